// The back ends a screen can open on, as one table per platform: the desktop's window, terminal
// and headless screen on Linux; the Windows console, the GDI window and headless on Windows; the
// canvas, text grid and headless on a web page. The public interface chooses among the entries
// by their names and what they can do, never by which platform built them.
#pragma once

#include <cstddef>
#include <span>

#include "screen/screen_layer.h"

// What glz_open asks of a back end for one screen.
struct BackendRequest {
  int columns, rows;      // the size of a console of the screen's own; 0 for the default 80 x 25
  bool installHandlers;   // the process's console: install the handlers that give it back
  bool interruptsAsKeys;  // Ctrl+C comes as a key instead of ending the process
};

// One back end's answer: the services the screen layer runs the screen on, and what the screen
// owns of the back end (freed with it; null where it shares the process's devices).
struct OpenedBackend {
  PlatformServices services{};
  void* own = nullptr;
  void (*release)(void* own) = nullptr;
};

struct BackendEntry {
  const char* name;         // as GLIFOZA_BACKEND names it: the same word on every platform
  const char* description;  // what it is on this platform
  int backend;              // the public interface's number for it (a glz_backend)
  // Whether it can open here now (a display is named, the window library loads, ...).
  bool (*available)();
  const char* unavailable;  // why not, as glz_open's message says it
  // The services of one screen; false where it could not be had after all.
  bool (*open)(const BackendRequest& request, OpenedBackend* out);
  bool picture;      // graphics modes show their picture (otherwise they are shown as text)
  bool keys;         // keys come from a person (otherwise only those the program stores)
  bool usesConsole;  // takes the process's console: one screen at a time
  bool automatic;    // tried, in table order, when the program and the user name none
};

// This platform's back ends, in the order the automatic choice tries them.
std::span<const BackendEntry> BackendTable();

// The headless entry, the same on every platform (platform/headless): a console of its own in
// memory, graphics modes drawn into a framebuffer nobody sees, and only the keys the program
// stores.
bool HeadlessAvailable();
bool OpenHeadlessBackend(const BackendRequest& request, OpenedBackend* out);
inline constexpr BackendEntry kHeadlessBackend = {
    .name = "headless",
    .description = "no display: a console in memory, pictures in a framebuffer",
    .backend = 3,
    .available = HeadlessAvailable,
    .unavailable = "the headless back end cannot open",
    .open = OpenHeadlessBackend,
    .picture = true,
    .keys = false,
    .usesConsole = false,
    .automatic = false,
};
