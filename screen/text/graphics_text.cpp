// Text on the graphics screen: the screen's write and scroll for the output rules, its print
// request, clear, cursor placement and text size. Everything here runs on the program's thread
// with the screen's lock held while it touches the framebuffer.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "screen/graphics_screen.h"
#include "screen/pixels/cell_blit.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/text/print_rules.h"
#include "screen/window/screen_window.h"

namespace {

// What a request hands the rules behind PrintTarget.context: the screen, what drawing a cell
// needs (read once a request: nothing else changes the screen while the request holds the
// lock), the framebuffer lines it changed, [first, end), and the beeps it asked for.
struct DrawContext {
  GraphicsScreen* screen;
  std::uint8_t* page;
  std::size_t pitch;
  const std::uint8_t* glyphRows;
  int cellHeight;
  int first, end;
  int beeps;
};

void Widen(DrawContext* c, int first, int end) {
  if (c->first == c->end) {
    c->first = first;
    c->end = end;
    return;
  }
  c->first = std::min(c->first, first);
  c->end = std::max(c->end, end);
}

// n pixels of one line in one colour.
void FillPixels(std::uint8_t* at, int n, int bytesPerPixel, std::uint32_t value) {
  if (bytesPerPixel == 1) {
    std::memset(at, static_cast<int>(value & 0xFF), static_cast<std::size_t>(n));
  } else if (bytesPerPixel == 2) {
    const auto v = static_cast<std::uint16_t>(value);
    for (int i = 0; i < n; ++i) std::memcpy(at + 2 * i, &v, 2);
  } else {
    for (int i = 0; i < n; ++i) std::memcpy(at + 4 * i, &value, 4);
  }
}

void FillLines(GraphicsScreen* s, int first, int end, int pixels) {
  std::uint8_t* page = PagePixels(s, s->workPage);
  for (int line = first; line < end; ++line)
    FillPixels(page + static_cast<std::size_t>(line) * s->pitch, pixels, s->bytesPerPixel,
               s->background);
}

int GraphicsWrite(PrintTarget* t, const std::uint8_t* bytes, int n) {
  auto* c = static_cast<DrawContext*>(t->context);
  GraphicsScreen* s = c->screen;
  const int h = c->cellHeight;
  const int bpp = s->bytesPerPixel;
  const std::size_t pitch = c->pitch;
  std::uint8_t* cell = c->page + static_cast<std::size_t>(t->y) * h * pitch +
                       static_cast<std::size_t>(t->x) * 8 * bpp;
  const std::uint8_t* rows = c->glyphRows;

  if (n == 1 && bytes[0] == 255) {
    // A lone 255 is an underline mark on the cell's bottom pixel row; the rest of the cell stays.
    FillPixels(cell + (h - 1) * pitch, 8, bpp, s->foreground);
  } else {
    CellRun run{cell, pitch, rows, h, bytes, n, s->foreground, s->background, s->expandedRows};
    run.bytesPerPixel = bpp;
    DrawCellRun(run);
  }
  Widen(c, t->y * h, t->y * h + h);
  return 1;
}

// Whole rows in one drawing call; rows of at least two cells, so none of them is a lone 255.
int GraphicsWriteRows(PrintTarget* t, const std::uint8_t* bytes, int rows) {
  auto* c = static_cast<DrawContext*>(t->context);
  GraphicsScreen* s = c->screen;
  const int h = c->cellHeight;
  CellRun run{c->page + static_cast<std::size_t>(t->y) * h * c->pitch,
              c->pitch,
              c->glyphRows,
              h,
              bytes,
              t->right + 1 - t->left,
              s->foreground,
              s->background,
              s->expandedRows,
              rows,
              s->bytesPerPixel};
  DrawCellRun(run);
  Widen(c, t->y * h, (t->y + rows) * h);
  return 1;
}

void GraphicsScroll(PrintTarget* t, int left, int top, int right, int bottom, int rows) {
  auto* c = static_cast<DrawContext*>(t->context);
  GraphicsScreen* s = c->screen;
  const int h = c->cellHeight;
  const int first = top * h;
  const int end = (bottom + 1) * h;
  const long long shift = static_cast<long long>(rows) * h;
  // The area always starts at pixel column 0 on this screen.
  const int pixels = (right + 1 - left) * 8;
  const std::size_t bytes = static_cast<std::size_t>(pixels) * s->bytesPerPixel;
  std::uint8_t* page = c->page;
  const std::size_t pitch = c->pitch;

  if (shift < end - first) {
    const int moved = static_cast<int>(shift);
    for (int line = first; line < end - moved; ++line)
      std::memcpy(page + line * pitch, page + (line + moved) * pitch, bytes);
    FillLines(s, end - moved, end, pixels);
  } else {
    FillLines(s, first, end, pixels);
  }
  Widen(c, first, end);
  t->y = bottom;
}

// A beep waits until the request has let go of the lock, so the window is not stopped for the
// length of the tone.
void GraphicsBeep(PrintTarget* t) { static_cast<DrawContext*>(t->context)->beeps++; }

// The text view as rows of this screen, 0-based and inside the grid.
void ViewRows(const TextView& view, const GraphicsScreen* s, int* top, int* bottom) {
  *top = std::clamp(view.first - 1, 0, s->textRows - 1);
  *bottom = std::clamp(view.last - 1, *top, s->textRows - 1);
}

void MoveCursor(GraphicsScreen* s, int row, int column) {
  s->pendingLineFeed = false;
  if (column >= 1) s->cursorColumn = column - 1;
  if (row >= 1) s->cursorRow = row - 1;
}

}  // namespace

namespace {

// The marks of one cell row's window lines, 8 to 32 of them, in two overlapping stores.
void MarkCellRow(GraphicsScreen* s, int first, int lines) {
  static constexpr std::uint8_t kMarked[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const int n = lines * s->lineRepeat;
  std::uint8_t* marks = s->changedLines.get() + first * s->lineRepeat;
  if (n >= 8 && n <= 16) {
    std::memcpy(marks, kMarked, 8);
    std::memcpy(marks + n - 8, kMarked, 8);
  } else if (n > 16 && n <= 32) {
    std::memcpy(marks, kMarked, 16);
    std::memcpy(marks + n - 16, kMarked, 16);
  } else {
    std::memset(marks, 1, static_cast<std::size_t>(n));
  }
  if (s->window) WakeScreenWindow(s->window);
}

// A request of one character that lands in a cell, the commonest print of all, without the
// rules' set-up: its cell is drawn at the cursor, and the cursor moves one cell on, to the next
// row after the last column, or stays in the bottom-right cell with the line feed deferred, as
// the rules would have it. False, with nothing done, for what it does not cover: a control code,
// the lone 255, a deferred line feed, pixels wider than a byte.
bool PrintLoneCharacter(const TextView& view, GraphicsScreen* s, std::uint8_t b) {
  if (!WrittenIntoACell(b) || b == 255 || s->pendingLineFeed || s->bytesPerPixel != 1) return false;
  const int h = s->glyphTable->cellHeight;
  const std::uint8_t* glyph = s->glyphTable->rowBytes + b * h;
  int top = 0, bottom = 0;
  ViewRows(view, s, &top, &bottom);
  const int right = s->textColumns - 1;
  const int x = std::clamp(s->cursorColumn, 0, right);
  const int y = std::clamp(s->cursorRow, 0, bottom);
  const std::size_t pitch = static_cast<std::size_t>(s->pitch);
  std::uint8_t* cell = PagePixels(s, s->workPage) + static_cast<std::size_t>(y) * h * pitch +
                       static_cast<std::size_t>(x) * 8;
  if (GlyphCellHeightIndex(h) < 0) return false;
  LoneCellFormFor(ActivePixelPath(), h)(cell, pitch, glyph, s->expandedRows,
                                        static_cast<std::uint8_t>(s->foreground),
                                        static_cast<std::uint8_t>(s->background));
  if (x < right) {
    s->cursorColumn = x + 1;
    s->cursorRow = y;
  } else if (y < bottom) {
    s->cursorColumn = 0;
    s->cursorRow = y + 1;
  } else {
    s->cursorColumn = right;
    s->cursorRow = y;
    s->pendingLineFeed = true;
  }
  if (s->workPage == s->visiblePage) MarkCellRow(s, y * h, h);
  return true;
}

}  // namespace

void GraphicsPrintRequest(ScreenContext* c, const std::uint8_t* bytes, int count) {
  // Looked at here rather than in a wrapper: a print is the commonest operation of all.
  if (c->graphics.displayLost.load(std::memory_order_acquire) && LeaveLostDisplay(c))
    return CurrentScreen(c).printRequest(c, bytes, count);
  if (count == 0) return;
  DrawContext context{};
  {
    std::lock_guard<ScreenLock> hold(c->lock);
    GraphicsScreen* s = c->graphics.open;
    if (!s) return;
    if (count == 1 && PrintLoneCharacter(c->textView, s, bytes[0])) return;

    context.screen = s;
    context.page = PagePixels(s, s->workPage);
    context.pitch = static_cast<std::size_t>(s->pitch);
    context.glyphRows = s->glyphTable->rowBytes;
    context.cellHeight = s->glyphTable->cellHeight;
    PrintTarget target{};
    target.context = &context;
    target.scroll = GraphicsScroll;
    target.write = GraphicsWrite;
    target.beep = GraphicsBeep;
    target.left = 0;
    target.right = s->textColumns - 1;
    if (s->textColumns > 1) target.writeRows = GraphicsWriteRows;
    ViewRows(c->textView, s, &target.top, &target.bottom);
    target.x = std::clamp(s->cursorColumn, 0, target.right);
    target.y = std::clamp(s->cursorRow, 0, target.bottom);
    RunPrintRequest(&target, &s->pendingLineFeed, bytes, count);

    s->cursorColumn = target.x;
    s->cursorRow = target.y;
    if (s->workPage == s->visiblePage) MarkChangedLines(s, context.first, context.end);
  }
  for (; context.beeps > 0; --context.beeps) Platform(c).beep(BeepFrequency, BeepDuration);
}

void GraphicsClearScreen(ScreenContext* c, int argument) {
  std::lock_guard<ScreenLock> hold(c->lock);
  GraphicsScreen* s = CurrentGraphicsScreen(c);
  if (!s) return;
  const TextView& view = c->textView;
  int top = 0, bottom = 0;
  ViewRows(view, s, &top, &bottom);
  if (argument == ClearWholeScreen) {
    const bool wholeGrid = view.first == 1 && view.last == s->textRows;
    argument = wholeGrid ? 0 : 2;
  }

  int first = 0, end = s->height;
  switch (argument) {
    case 0:
      FillLines(s, 0, s->height, s->width);
      MoveCursor(s, top + 1, 1);
      break;
    case 2: {
      const int h = s->glyphTable->cellHeight;
      first = top * h;
      end = (bottom + 1) * h;
      FillLines(s, first, end, s->width);
      MoveCursor(s, top + 1, 1);
      break;
    }
    case 1:
      // No graphics area smaller than the page exists here; the cursor stays.
      FillLines(s, 0, s->height, s->width);
      break;
    default:
      return;
  }
  if (s->workPage == s->visiblePage) MarkChangedLines(s, first, end);
}

void GraphicsPlaceCursor(ScreenContext* c, int row, int column) {
  std::lock_guard<ScreenLock> hold(c->lock);
  if (GraphicsScreen* s = CurrentGraphicsScreen(c)) MoveCursor(s, row, column);
}

void GraphicsTextSize(ScreenContext* c, int* columns, int* rows) {
  GraphicsScreen* s = CurrentGraphicsScreen(c);
  *columns = s ? s->textColumns : 0;
  *rows = s ? s->textRows : 0;
}
