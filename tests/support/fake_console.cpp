#include "support/fake_console.h"

#include "platform/virtual_keys.h"
#include "screen/key_wait.h"
#include "screen/screen_layer.h"

namespace {

FakeConsole* current = nullptr;

int ReadKeyEvent(ConsoleDevice* device, ConsoleKeyEvent* event) {
  auto* console = static_cast<FakeConsole*>(device->self);
  ++console->reads;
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
  if (current->onSleep) current->onSleep(*current);
}
void SetCloseHandler(int (*handler)(int)) {
  current->closeHandler = handler;
  ++current->closeHandlerSets;
}
void NoBeep(int, int) {}
int NoPath(char*, int) { return 0; }
[[noreturn]] void Exit(int code) {
  current->exitCode = code;
  throw ProcessExit{code};
}

const PlatformServices services = {nullptr, nullptr,          NoBeep,          Sleep,
                                   NoPath,  VirtualKeyToChar, SetCloseHandler, Exit};

}  // namespace

FakeConsole::FakeConsole() : device{} {
  device.self = this;
  device.readKeyEvent = ReadKeyEvent;
}

void UseFakeConsole(FakeConsole* console) {
  current = console;
  static PlatformServices withConsole;
  withConsole = services;
  withConsole.console = &console->device;
  InstallPlatformServices(&withConsole);
  RouteScreenOperations(nullptr);
  ResetKeyWait();
}

ConsoleKeyEvent KeyDown(int character, int scanCode, int virtualKey, std::uint32_t modifiers) {
  return ConsoleKeyEvent{true, 1, character, scanCode, virtualKey, modifiers};
}
