#include "support/recording_screen.h"

#include <cstdlib>

#include "screen/screen_layer.h"

namespace {

RecordingScreen* current = nullptr;

int RecordWrite(PrintTarget* t, const std::uint8_t* bytes, int n) {
  auto* s = static_cast<RecordingScreen*>(t->context);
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

void RecordScroll(PrintTarget* t, int, int top, int, int bottom, int rows) {
  auto* s = static_cast<RecordingScreen*>(t->context);
  s->scrolls.push_back({rows});
  s->events.push_back("scroll");
  for (int y = top; y <= bottom; ++y)
    s->cells[y] = y + rows <= bottom ? s->cells[y + rows] : std::string(s->columns, '.');
  t->y = t->bottom;
}

void Beep(int, int) {
  if (current) current->events.push_back("beep");
}
void Sleep(int) {}
int NoPath(char*, int) { return 0; }
int NoChar(int) { return 0; }
void NoHandler(int (*)(int)) {}
[[noreturn]] void Exit(int code) { std::exit(code); }

void PrintToCurrent(const std::uint8_t* bytes, int count) {
  if (count > 0) current->Request(bytes, count);
}
void NoWait() {}
void NoClear(int) {}
void NoPlace(int, int) {}
void Size(int* columns, int* rows) {
  *columns = current->columns;
  *rows = current->rows;
}

const PlatformServices services = {nullptr, nullptr, Beep, Sleep, NoPath, NoChar, NoHandler, Exit};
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
  if (count == 0) return;
  PrintTarget t{this, RecordScroll, RecordWrite, 0, 0, columns - 1, rows - 1, cursorX, cursorY};
  rules(&t, &pendingLineFeed, bytes, count);
  cursorX = t.x;
  cursorY = t.y;
}

void UseRecordingScreen(RecordingScreen* screen) {
  current = screen;
  InstallPlatformServices(&services);
  RouteScreenOperations(&operations);
}
