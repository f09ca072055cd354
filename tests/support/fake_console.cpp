/*
 * Feeds the key wait from a queue and records what it asks of the platform. Reads and
 * close-handler changes find their FakeConsole through the device's self pointer; Sleep receives
 * no context, so it goes through the file-wide pointer.
 */
#include "support/fake_console.h"

#include "platform/shared/virtual_keys.h"

namespace {

FakeConsole* current = nullptr;

int ReadKeyEvent(ConsoleDevice* device, ConsoleKeyEvent* event) {
  auto* console = static_cast<FakeConsole*>(device->self);
  ++console->reads;
  // Scripted events are played first even when endless is set, and whenEmpty then has no effect.
  if (console->events.empty() && console->endless) {
    *event = KeyDown('x', 45, 'X');
    return 1;
  }
  if (console->events.empty()) return console->whenEmpty;
  *event = console->events.front();
  console->events.pop_front();
  return 1;
}

void Sleep(int milliseconds) {
  ++current->sleeps;
  current->lastSleepMs = milliseconds;
  // Runs after the counters are updated, so the hook sees this sleep and can queue events for the
  // next read.
  if (current->onSleep) current->onSleep(*current);
}
// The screen's own console records it.
void SetCloseHandler(ScreenContext* screen, ConsoleNoticeHandler handler) {
  auto* console = static_cast<FakeConsole*>(Platform(screen).console->self);
  console->closeHandler = handler;
  console->closeHandlerScreen = screen;
  ++console->closeHandlerSets;
}
void NoBeep(int, int) {}
int NoPath(char*, int) { return 0; }

}  // namespace

FakeConsole::FakeConsole()
    : device{}, services{&device, nullptr,          NoBeep,         Sleep,
                         NoPath,  VirtualKeyToChar, SetCloseHandler} {
  device.self = this;
  device.readKeyEvent = ReadKeyEvent;
  current = this;
  // Made last, once the device behind the services is filled in.
  screen = NewOwnedScreen(&services);
}

ConsoleKeyEvent KeyDown(int character, int scanCode, int virtualKey, std::uint32_t modifiers) {
  return ConsoleKeyEvent{true, 1, character, scanCode, virtualKey, modifiers};
}
