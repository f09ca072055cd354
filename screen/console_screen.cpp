#include "screen/console_screen.h"

#include <cstring>

#include "screen/screen_context.h"
#include "screen/text/print_rules.h"

namespace {

constexpr std::uint8_t kBellCode = 7;

// Lives on the stack of one ConsolePrintRequest, so a callback must not keep a pointer to it.
struct ConsoleContext {
  ScreenContext* screen;
  std::int32_t windowBottom;  // the visible band's last row at the request's start
  std::int32_t bufferColumns, bufferRows;
  std::uint16_t attribute;
  ConsoleDevice* device;
  // Decided once, before printing; a later slide of the area leaves it unchanged.
  bool viewSet;  // the print area's rows differ from the visible window's
};

ConsoleDevice* Device(const ScreenContext* screen) { return Platform(screen).console; }

void ReadConsoleWindow(ScreenContext* screen) {
  ConsoleDevice* device = Device(screen);
  ConsoleInfo info{};
  screen->console.windowKnown = device->getInfo(device, &info);
  if (screen->console.windowKnown) {
    screen->console.window = {0, static_cast<std::int16_t>(info.windowTop),
                              static_cast<std::int16_t>(info.bufferColumns - 1),
                              static_cast<std::int16_t>(info.windowBottom)};
  } else {
    screen->console.window = {0, 0, 0, 0};
  }
}

// The flag makes the open happen once per screen, and FlushConsoleOutput does nothing until it is
// set.
void FirstAccess(ScreenContext* screen) {
  if (screen->console.accessed) return;
  screen->console.accessed = true;
  Device(screen)->open(Device(screen));
  ReadConsoleWindow(screen);
}

// No console (the output goes elsewhere), or one without a cell. A console of one row or one
// column is a console still: its cells show the last of the text.
bool ConsoleWindowEmpty(const ScreenContext* screen) {
  const ConsoleWindow& window = screen->console.window;
  return !screen->console.windowKnown || window.right < window.left || window.bottom < window.top;
}

// No console to draw on: the bytes go out as they are, the rest after a short write.
void WriteUnchanged(ConsoleDevice* device, const std::uint8_t* bytes, int count) {
  while (count > 0) {
    const int written = device->writeRaw(device, bytes, count);
    // Without this stop a device that accepts nothing would loop forever; the remaining bytes are
    // dropped.
    if (written <= 0) return;
    bytes += written;
    count -= written;
  }
}

// Both columns are inclusive: 0 to 79 blanks 80 cells.
void BlankRow(ConsoleContext* c, int left, int right, int row) {
  c->device->fillBlank(c->device, left, row, right + 1 - left, c->attribute);
}

int ConsoleWrite(PrintTarget* t, const std::uint8_t* bytes, int n) {
  auto* c = static_cast<ConsoleContext*>(t->context);
  return c->device->writeCells(c->device, t->x, t->y, bytes, n, c->attribute) ? 1 : 0;
}

// The bell sounds at once, in its place among the bytes.
void ConsoleBeep(PrintTarget* t) {
  auto* c = static_cast<ConsoleContext*>(t->context);
  Platform(c->screen).beep(BeepFrequency, BeepDuration);
}

void ConsoleScroll(PrintTarget* t, int left, int top, int right, int bottom, int rows) {
  auto* c = static_cast<ConsoleContext*>(t->context);
  if (!c->viewSet) {
    // With 300 buffer rows and bottom at 24, a scroll by 1 has room for 275, so the area becomes
    // one row lower and no cell is moved.
    if (bottom + 1 < c->bufferRows) {
      // Slide the print area down over the buffer first; the window follows at the request's end.
      const int room = c->bufferRows - 1 - bottom;
      const int m = rows < room ? rows : room;
      t->top += m;
      t->bottom += m;
      top = t->top;
      bottom = t->bottom;
      rows -= m;
      if (rows == 0) {
        t->y = t->bottom;
        return;
      }
    }
    // Nothing would survive such a shift, and the source rectangle below would have no rows.
    if (rows >= c->bufferRows) {
      for (int row = top; row <= bottom; ++row) BlankRow(c, left, right, row);
    } else {
      // At the buffer's end the whole buffer moves up, including rows above the print area.
      c->device->scrollRect(c->device, 0, rows, c->bufferColumns - 1, c->bufferRows - 1, 0, 0,
                            c->attribute);
      // For 25 rows moved by 20, source rows 20-24 land on 0-4; rows 5-19 are in neither
      // rectangle, so 5-24 are blanked here.
      if (rows > c->bufferRows - rows)
        for (int row = c->bufferRows - rows; row < c->bufferRows; ++row)
          BlankRow(c, left, right, row);
    }
  } else {
    // A separate view scrolls only inside its own rows. With rows 5-14 moved by 7, rows 12-14 land
    // on 5-7 and the loop blanks 8-14.
    const int height = bottom + 1 - top;
    if (rows < height) {
      c->device->scrollRect(c->device, left, top + rows, right, bottom, left, top, c->attribute);
      if (rows > height - rows)
        for (int row = bottom + 1 - rows; row <= bottom; ++row) BlankRow(c, left, right, row);
    } else {
      for (int row = top; row <= bottom; ++row) BlankRow(c, left, right, row);
    }
  }
  t->y = t->bottom;
}

}  // namespace

void ConsolePrintRequest(ScreenContext* screen, const std::uint8_t* bytes, int count) {
  if (count == 0) return;
  FirstAccess(screen);
  // A terminal resized since the last request has another window already.
  ReadConsoleWindow(screen);
  ConsoleDevice* device = Device(screen);
  const ConsoleWindow& window = screen->console.window;
  if (ConsoleWindowEmpty(screen)) {
    WriteUnchanged(device, bytes, count);
    return;
  }

  // The device may still hold what earlier requests drew: it is seen before the bell sounds.
  if (std::memchr(bytes, kBellCode, static_cast<size_t>(count)) != nullptr) device->flush(device);

  const int windowTop = window.top;
  const int windowRows = window.bottom - window.top + 1;
  TextView& view = screen->textView;
  if (view.last == 0) view.last = windowRows;

  ConsoleContext context{};
  context.screen = screen;
  context.device = device;
  context.windowBottom = windowTop + windowRows - 1;

  ConsoleInfo info{};
  const bool haveInfo = device->getInfo(device, &info);
  if (haveInfo) {
    context.bufferColumns = info.bufferColumns;
    context.bufferRows = info.bufferRows;
    context.attribute = info.attribute;
  } else {
    context.bufferColumns = 80;
    context.bufferRows = 25;
    context.attribute = 7;
  }

  PrintTarget target{};
  target.context = &context;
  target.write = ConsoleWrite;
  target.scroll = ConsoleScroll;
  target.beep = ConsoleBeep;
  target.left = 0;
  target.right = window.right;
  target.top = windowTop + view.first - 1;
  target.bottom = windowTop + view.last - 1;
  // A view kept from a taller screen never reaches past the buffer.
  if (target.bottom > context.bufferRows - 1) target.bottom = context.bufferRows - 1;
  if (target.top > target.bottom) target.top = target.bottom;
  context.viewSet = target.top != windowTop || context.windowBottom != target.bottom;

  if (haveInfo) {
    target.x = info.cursorX;
    target.y = info.cursorY;
  } else {
    target.x = target.left;
    target.y = target.top;
  }
  if (target.x < target.left) target.x = target.left;
  if (target.x > target.right) target.x = target.right;

  RunPrintRequest(&target, &screen->console.pendingLineFeed, bytes, count);

  device->setCursor(device, target.x, target.y);
  if (target.top != windowTop && !context.viewSet)
    device->setWindow(device, target.left, target.top, target.right, target.bottom);
  ReadConsoleWindow(screen);
}

void FlushConsoleOutput(ScreenContext* screen) {
  if (!screen->console.accessed) return;
  ConsoleDevice* device = Device(screen);
  if (device && device->flush) device->flush(device);
}

void ConsoleTextSize(ScreenContext* screen, int* columns, int* rows) {
  // Asked before anything was printed, the console is opened to tell.
  FirstAccess(screen);
  ReadConsoleWindow(screen);
  const ConsoleWindow& window = screen->console.window;
  *columns = window.right + 1;
  *rows = window.bottom - window.top + 1;
}
