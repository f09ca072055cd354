// The text console of the process: a screen buffer of cells of which a band of rows, the visible
// window, is shown. Print requests made while no graphics screen is open land here.
#pragma once

#include <cstdint>

struct ScreenContext;

struct ConsoleInfo {
  int bufferColumns;
  int bufferRows;
  int windowTop;     // visible band, in buffer rows
  int windowBottom;  // inclusive
  int cursorX;
  int cursorY;
  std::uint16_t attribute;
};

// One keyboard event of the console.
struct ConsoleKeyEvent {
  bool keyDown;
  int repeatCount;
  int character;  // the byte the key typed (code page 866), 0 if none
  int scanCode;   // PC scan code
  int virtualKey;
  std::uint32_t modifiers;
};

// The console operations, carried out by a console device: the terminal, or the in-memory
// console of the tests. Every operation takes the device as its first argument.
struct ConsoleDevice {
  void* self;
  // The first console access: input switched to what the console needs to read single keys.
  void (*open)(ConsoleDevice* device);
  bool (*getInfo)(ConsoleDevice* device, ConsoleInfo* info);
  // n cells of row y from column x, each holding one byte and the attribute; true on success.
  bool (*writeCells)(ConsoleDevice* device, int x, int y, const std::uint8_t* bytes, int n,
                     std::uint16_t attribute);
  // Moves the rectangle to (destX, destY), filling the cells it leaves with blanks.
  void (*scrollRect)(ConsoleDevice* device, int left, int top, int right, int bottom, int destX,
                     int destY, std::uint16_t fillAttribute);
  // n blank cells in the attribute, from (x, y) on.
  void (*fillBlank)(ConsoleDevice* device, int x, int y, int n, std::uint16_t attribute);
  void (*setCursor)(ConsoleDevice* device, int x, int y);
  void (*setWindow)(ConsoleDevice* device, int left, int top, int right, int bottom);
  // The bytes as they are, for an output that is no console; bytes written, negative on failure.
  int (*writeRaw)(ConsoleDevice* device, const std::uint8_t* bytes, int n);
  // What the requests have drawn goes out. A device may gather the output of many requests;
  // this is called before anything waits (WaitForKey, the beep) and at the end.
  void (*flush)(ConsoleDevice* device);
  // One input event without waiting: 1 read, 0 none yet, -1 the input has ended.
  int (*readKeyEvent)(ConsoleDevice* device, ConsoleKeyEvent* event);
  // Sleeps until readKeyEvent may have something (an event, or the input's end), wakeInputWait
  // is called, or timeoutMs have passed (negative: no limit); at once when a wake came since the
  // last wait. It may also come back early for no reason: the caller looks and waits again.
  // nullptr on a device that cannot wait: the key wait then looks every 50 ms.
  void (*waitForInput)(ConsoleDevice* device, int timeoutMs);
  // Ends the wait in waitForInput, or the next one if none is under way. Any thread may call it.
  void (*wakeInputWait)(ConsoleDevice* device);
  // The console is given back: what was gathered goes out, the input's modes are as they were
  // before open, and a later open takes it again. nullptr where there is nothing to give back.
  void (*close)(ConsoleDevice* device);
};

// The visible window as last read: left 0, top, right = buffer columns - 1, bottom.
struct ConsoleWindow {
  std::int16_t left, top, right, bottom;
};

void ConsolePrintRequest(ScreenContext* screen, const std::uint8_t* bytes, int count);
void ConsoleTextSize(ScreenContext* screen, int* columns, int* rows);
// Sends what the console's requests have gathered; called before every wait.
void FlushConsoleOutput(ScreenContext* screen);
