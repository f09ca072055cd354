// The platform's services on the page: waits that give the browser its turn, the beep through
// Web Audio. A program's main returns as anywhere else; the page learns of the end from it (the
// demonstration's page calls main itself, demo/page_main.cpp).
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/shared/backend_table.h"
#include "platform/shared/virtual_keys.h"
#include "platform/web/web_platform.h"
#include "screen/keys/key_buffer.h"
#include "screen/screen_layer.h"

namespace {

// Until the page has queued a key event, or for timeoutMs (without end when negative).
EM_ASYNC_JS(void, glifoza_wait_for_input, (int timeoutMs), { await GlifozaPage.input(timeoutMs); });

// Gives the browser the time: timers, key events and painting go on, and the program carries
// on afterwards. The open window is shown before and after, as its thread would meanwhile.
void Rest(int milliseconds) {
  ServeCanvasTurn();
  emscripten_sleep(milliseconds > 0 ? static_cast<unsigned>(milliseconds) : 0);
  ServeCanvasTurn();
}

// Only the key waits sleep: each call tells the page the program is waiting, with its screen
// drawn.
void SleepMs(int milliseconds) {
  glifoza_resting();
  Rest(milliseconds);
}

// The key waits: the window's turn takes the page's keys, and until one of them is stored (or,
// with no window open, until the page has a key for the console) the program rests with no
// timer running; the page wakes it with the next key event.
void WaitForKeySignalOnPage(ScreenContext* screen, std::uint64_t seen, int timeoutMs) {
  const double deadline = emscripten_get_now() + timeoutMs;
  for (;;) {
    ServeCanvasTurn();
    if (KeySignalCount(screen) != seen || glifoza_input_pending()) return;
    int left = -1;
    if (timeoutMs >= 0) {
      left = static_cast<int>(deadline - emscripten_get_now());
      if (left <= 0) return;
    }
    glifoza_resting();
    glifoza_wait_for_input(left);
  }
}

// The tone, or a flash of the page where the browser allows no sound yet; either way the program
// pauses for its length. A beep of a graphics print sounds once the print is over, as on the
// desktop. What is drawn so far is shown first: the pause must not hold back a screen's first
// cells.
void Beep(int frequency, int durationMs) {
  ServeCanvasTurn();
  glifoza_beep(frequency, durationMs);
  Rest(durationMs);
}

int ProgramPath(char* buffer, int size) {
  static constexpr char kName[] = "glifoza";
  if (size <= 0) return 0;
  const int n =
      static_cast<int>(sizeof kName - 1) < size - 1 ? static_cast<int>(sizeof kName - 1) : size - 1;
  std::memcpy(buffer, kName, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

// A page is not closed under a running program the way a terminal is: no notification comes.
void SetConsoleCloseHandler(ScreenContext*, ConsoleNoticeHandler) {}

// The page's back ends: its canvas is the window, its text grid the terminal; a page has always
// got both, and no signals.
const PlatformServices* PageServices(bool window) {
  static const PlatformServices services = {
      PageConsole(),
      CanvasWindowBackend(),
      Beep,
      SleepMs,
      ProgramPath,
      VirtualKeyToChar,
      SetConsoleCloseHandler,
      WindowServing::InTurns,
      WaitForKeySignalOnPage,
  };
  static const PlatformServices textOnly = [] {
    PlatformServices text = services;
    text.window = nullptr;
    return text;
  }();
  return window ? &services : &textOnly;
}

bool CanvasAlwaysThere() { return true; }
bool OpenCanvas(const BackendRequest&, OpenedBackend* out) {
  out->services = *PageServices(true);
  return true;
}
bool OpenTextGrid(const BackendRequest&, OpenedBackend* out) {
  out->services = *PageServices(false);
  return true;
}

constexpr BackendEntry kPageBackends[] = {
    {
        .name = "window",
        .description = "the page's canvas",
        .backend = 1,
        .available = CanvasAlwaysThere,
        .unavailable = "no canvas on the page",
        .open = OpenCanvas,
        .picture = true,
        .keys = true,
        .usesConsole = true,
        .automatic = true,
    },
    {
        .name = "terminal",
        .description = "the page's text grid",
        .backend = 2,
        .available = CanvasAlwaysThere,
        .unavailable = "no text grid on the page",
        .open = OpenTextGrid,
        .picture = false,
        .keys = true,
        .usesConsole = true,
        .automatic = true,
    },
    kHeadlessBackend,
};

}  // namespace

std::span<const BackendEntry> BackendTable() { return kPageBackends; }
