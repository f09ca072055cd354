/*
 * Runs the print rules over a grid of cells and logs what they do. Request builds a PrintTarget
 * whose callbacks write to the RecordingScreen held as its context, then keeps the cursor for the
 * next request. Through UseRecordingScreen a screen context's prints arrive here too, by way of a
 * file-level pointer.
 */
#include "support/recording_screen.h"

#include <cstdlib>

#include "screen/screen_context.h"

namespace {

RecordingScreen* current = nullptr;

int RecordWrite(PrintTarget* t, const std::uint8_t* bytes, int n) {
  auto* s = static_cast<RecordingScreen*>(t->context);
  // The list's size is the index of this write. Failures are recorded as well, so indexes go on
  // counting, but they add no event and leave the cells alone.
  if (s->failWritesFrom >= 0 && static_cast<int>(s->writes.size()) >= s->failWritesFrom) {
    s->writes.push_back({t->x, t->y, "<failed>"});
    return 0;
  }
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  s->writes.push_back({t->x, t->y, text});
  s->events.push_back("write");
  s->cells[t->y].replace(static_cast<size_t>(t->x), static_cast<size_t>(n), text);
  return 1;
}

int RecordWriteRows(PrintTarget* t, const std::uint8_t* bytes, int rows) {
  auto* s = static_cast<RecordingScreen*>(t->context);
  s->rowsWrites++;
  const int width = t->right + 1 - t->left, y = t->y;
  int ok = 1;
  // The rows lie one after another in bytes. RecordWrite places text at t->y, so y is stepped for
  // each row and put back afterwards; the first failure ends the loop.
  for (int r = 0; r < rows && ok == 1; ++r, ++t->y) ok = RecordWrite(t, bytes + r * width, width);
  t->y = y;
  return ok;
}

void RecordScroll(PrintTarget* t, int, int top, int, int bottom, int rows) {
  auto* s = static_cast<RecordingScreen*>(t->context);
  s->scrolls.push_back({rows});
  s->events.push_back("scroll");
  // Going downwards, each source row is read before it is overwritten. Scrolling rows 0 to 24 by 2
  // puts row 24 into row 22 and dots into 23 and 24.
  for (int y = top; y <= bottom; ++y)
    s->cells[y] = y + rows <= bottom ? s->cells[y + rows] : std::string(s->columns, '.');
  t->y = t->bottom;
}

void RecordBeep(PrintTarget* t) {
  static_cast<RecordingScreen*>(t->context)->events.push_back("beep");
}

void NoBeep(int, int) {}
void Sleep(int) {}
int NoPath(char*, int) { return 0; }
int NoChar(int) { return 0; }
void NoHandler(ScreenContext*, ConsoleNoticeHandler) {}

void PrintToCurrent(ScreenContext*, const std::uint8_t* bytes, int count) {
  if (count > 0) current->Request(bytes, count);
}
void NoWait(ScreenContext*) {}
void NoClear(ScreenContext*, int) {}
void NoPlace(ScreenContext*, int, int) {}
void Size(ScreenContext*, int* columns, int* rows) {
  *columns = current->columns;
  *rows = current->rows;
}

const PlatformServices services = {nullptr, nullptr, NoBeep, Sleep, NoPath, NoChar, NoHandler};
const ScreenOperations operations = {PrintToCurrent, NoWait, NoClear, NoPlace, Size};

}  // namespace

RecordingScreen::RecordingScreen(int c, int r)
    : columns(c),
      rows(r),
      cells(static_cast<size_t>(r), std::string(static_cast<size_t>(c), '.')) {}

void RecordingScreen::Request(const std::string& bytes) {
  Request(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

void RecordingScreen::Request(const std::uint8_t* bytes, int count) {
  // An empty request leaves the cursor and the pending line feed as they were.
  if (count == 0) return;
  PrintTarget t{this, RecordScroll, RecordWrite, RecordBeep, 0,
                0,    columns - 1,  rows - 1,    cursorX,    cursorY};
  if (wholeRows) t.writeRows = RecordWriteRows;
  // The flag is passed by address because the target lasts for one request only, while a pending
  // line feed must carry over to the next.
  rules(&t, &pendingLineFeed, bytes, count);
  cursorX = t.x;
  cursorY = t.y;
}

OwnedScreen UseRecordingScreen(RecordingScreen* screen) {
  current = screen;
  OwnedScreen context = NewOwnedScreen(&services);
  RouteScreenOperations(context.get(), &operations);
  return context;
}
