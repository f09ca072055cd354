// Placeholder until the key wait lands: waits end at once.
#include "screen/key_wait.h"

#include <cstdlib>

#include "screen/screen_layer.h"

void WaitForKey() { CurrentScreen().waitForKey(); }
void ConsoleWaitForKey() {}
void GraphicsWaitForKey() {}

void EndProgram(std::int32_t exitCode) {
  RunEndHandlers();
  Platform().exitProcess(exitCode);
  std::abort();  // an exit that came back
}
