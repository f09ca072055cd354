// The key wait and the orderly end of the program.
#pragma once

#include <cstdint>

#include "screen/screen_layer.h"

struct ScreenContext;

// Holds the caller until a key press (or a close request) has been registered on the current
// screen, and clears that registration.
void WaitForKey(ScreenContext* screen);
// The two screens' own waits, installed with their other operations.
void ConsoleWaitForKey(ScreenContext* screen);
void GraphicsWaitForKey(ScreenContext* screen);

// The platform's console notices: the close is a key (1, taken), and so is an interrupt while
// the program takes interrupts as keys; any other interrupt keeps its default action (0).
int ConsoleCloseHandler(ScreenContext* screen, ConsoleNotice notice);

// What ends a wait for one key event.
enum class KeyEventKind { None, Key, Close, DisplayLost, Interrupt, Wake, NoInput };

struct KeyEvent {
  KeyEventKind kind;
  std::int32_t code;  // the stored key code (Key only)
  int scanCode;       // the PC scan code, 0 if not known
  std::uint32_t modifiers;
};

// Takes the oldest key stored for the current screen, waiting up to timeoutMs for one (0 only
// looks, negative waits for ever). None when the time passed; NoInput at once when no key can
// come any more (the console's input ended) and none is stored.
KeyEvent WaitForKeyEvent(ScreenContext* screen, int timeoutMs);
// Ends the current or the next wait of either kind (WaitForKey too); any thread may call it.
void WakeKeyWaits(ScreenContext* screen);
// Drops the codes still stored for the current screen: the demonstration's wait reads none, so
// keys that came together end one wait.
void DropStoredKeys(ScreenContext* screen);
// True once the console's input has ended (or the console was closed): no key comes from it.
bool ConsoleInputEnded(const ScreenContext* screen);
// True when a code is stored for the current screen and not yet taken.
bool KeysStored(ScreenContext* screen);

// What Ctrl+C stores when interrupts come as keys (SetInterruptsAsKeys): no key gives it.
inline constexpr std::int32_t InterruptRequestKey = -2;
// Ctrl+C (the platform's notification 0) stores InterruptRequestKey instead of keeping its
// default action.
void SetInterruptsAsKeys(ScreenContext* screen, bool asKeys);
