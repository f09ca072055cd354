// The program's entry in the browser, and the platform's services on the page: waits that give
// the browser its turn, the beep through Web Audio, and an end that leaves the last screen.
#include <emscripten.h>

#include <cstring>

#include "demo/demonstration.h"
#include "platform/virtual_keys.h"
#include "platform/web/web_platform.h"
#include "screen/screen_layer.h"

namespace {

// Gives the browser the time: timers, key events and painting go on, and the program carries
// on afterwards. The open window is shown before and after, as its thread would meanwhile.
void Rest(int milliseconds) {
  PresentOpenWindow();
  emscripten_sleep(milliseconds > 0 ? static_cast<unsigned>(milliseconds) : 0);
  PresentOpenWindow();
}

// Only the key waits sleep: each call tells the page the program is waiting, with its screen
// drawn.
void SleepMs(int milliseconds) {
  glifoza_resting();
  Rest(milliseconds);
}

// The tone, or a flash of the page where the browser allows no sound yet; either way the program
// pauses for its length.
void Beep(int frequency, int durationMs) {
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
void SetConsoleCloseHandler(int (*)(int)) {}

// The last screen stays on the page, which says the run has ended; the program stops for good.
[[noreturn]] void ExitProcess(int code) {
  glifoza_ended(code);
  emscripten_force_exit(code);
  for (;;) emscripten_sleep(1u << 30);  // not reached: the exit unwinds the program
}

}  // namespace

const PlatformServices* WebPlatformServices() {
  static const PlatformServices services = {
      PageConsole(),    CanvasWindowBackend(),  Beep,        SleepMs, ProgramPath,
      VirtualKeyToChar, SetConsoleCloseHandler, ExitProcess,
  };
  return &services;
}

int main(int argc, char** argv) {
  InstallPlatformServices(WebPlatformServices());
  RunDemonstration(argc, argv);
}
