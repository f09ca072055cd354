// The page's keyboard: the browser's key events, queued by the page, turned into the graphics
// window's messages and the console's key events. Both then go through the screen layer's key
// translation, as the desktop window's and the terminal's do.
#pragma once

#include "screen/console_screen.h"
#include "screen/window/window_messages.h"

// One key event as the page saw it.
struct PageKeyEvent {
  bool down;
  bool repeat;
  int typed;      // the character the key types with the keyboard's state (Unicode), 0 if none
  char code[24];  // the key's place on the keyboard, in the browser's names ("KeyA", "Enter")
  bool shift, leftControl, rightControl, leftAlt, rightAlt, capsLock, numLock;
};

// Takes the oldest queued event; false when none is waiting.
bool NextPageKeyEvent(PageKeyEvent* event);

// The messages one event gives: a key message, followed on a key press by the character message
// of what it types. Returns how many were stored (at most max).
int WindowMessagesOf(const PageKeyEvent& event, WindowMessage* out, int max);
KeyboardState KeyboardStateOf(const PageKeyEvent& event);

ConsoleKeyEvent ConsoleKeyEventOf(const PageKeyEvent& event);
