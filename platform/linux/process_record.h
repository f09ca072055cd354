// What is one per process however many screens it has, in one record: the terminal that signals
// and the exit give back and how signals are handled, the display the windows live on, the sound
// device's tone, and the redirection of standard error. Signal handlers and exit handlers read
// it, so it is there from before the program's first line to after its last.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "screen/screen_layer.h"

struct ScreenContext;
struct Terminal;
struct WindowHost;
struct _XDisplay;  // Xlib's Display

struct ProcessRecord {
  // platform/terminal/terminal.cpp
  struct TerminalSignals {
    // The terminal opened last, which in the program is the only one: signals, the bell and the
    // exit act on it.
    std::atomic<Terminal*> activeTerminal{nullptr};
    // Read by the hang-up signal's handler and the notifier thread, set by the program's thread;
    // the lock keeps a handler from running while it is changed.
    std::atomic<ConsoleNoticeHandler> closeHandler{nullptr};
    std::mutex closeLock;
    ScreenContext* closeScreen = nullptr;
    int notifyPipe[2] = {-1, -1};
    std::once_flag notifierStarted;
    // Counts the SIGCONTs, so that a stop can tell whether it happened.
    std::atomic<unsigned> continues{0};
    // Whether opening a terminal installs the signal handlers (a program may keep its own), and
    // whether Ctrl+C then goes to the close handler as notification 0 instead of ending the
    // process.
    std::atomic<bool> handlersWanted{true};
    std::atomic<bool> interruptsNotified{false};
    std::once_flag exitHandled, handlersInstalled;
  } terminal;

  // platform/sdl_window/sdl_window.cpp: the X display, reached through dlopen, with its
  // process-wide error handlers.
  struct Display {
    void* xlib = nullptr;
    int (*connectionNumber)(_XDisplay*) = nullptr;
    int (*eventsQueued)(_XDisplay*, int) = nullptr;
    // The connection of SDL's video, which stays the same for the run once its handlers are in
    // place.
    _XDisplay* watched = nullptr;
    int (*putBackEvent)(_XDisplay*, union _XEvent*) = nullptr;
    // Once the display has gone, no window opens again.
    std::atomic<bool> gone{false};
    // Whether its first connection answered in time; one that did not is no display for the
    // run. Read and set by the windows' threads, one at a time.
    bool answered = false, unanswered = false;
    // The host of the one window open on the display; Xlib's handlers report to it.
    std::mutex hostLock;
    WindowHost* openHost = nullptr;
    // The window that a switch leaves on the display until the next one has shown its first
    // picture; nullptr without one. Touched by the window that holds the display.
    void* leavingWindow = nullptr;
  } display;

  // platform/linux/beep.cpp: one tone at a time, made once per frequency, length and rate.
  struct Sound {
    std::mutex lock;
    std::vector<float> samples;
    int frequency = 0, durationMs = 0, rate = 0;
  } sound;

  // platform/linux/quiet_stderr.cpp: nested and concurrent holds share one redirection.
  struct QuietStderr {
    std::mutex lock;
    int holders = 0;
    int saved = -1;
    bool quiet = false;  // the first holder's redirection was made
  } quietStderr;
};

ProcessRecord& Process();
