// The console screen over an in-memory console: the text-mode screen as a desktop console shows
// it, and the bytes as a redirected output receives them.
#include <gtest/gtest.h>

#include <string>

#include "demo/demonstration_texts.h"
#include "glyphs/code_page_866.h"
#include "screen/screen_layer.h"
#include "screen/text/print_rules.h"
#include "support/chart.h"
#include "support/test_console.h"

namespace {

constexpr Cp866Text kTitle = DemonstrationTitle;

// The title ends with a newline, so the chart starts at column 0 of the next row.
void PrintFirstScreen(ScreenContext* screen) {
  PrintString(screen, kTitle.data(), kTitle.length, true);
  PrintCharacterChart(screen);
}

// The count-and-character constructor keeps code 0 as a real one-byte string; built from a C
// string it would be empty.
std::string Code(int i) { return std::string(1, static_cast<char>(i)); }

// The 17 chart rows as the first screen shows them from column 0, 48 columns each.
std::vector<std::string> ExpectedChart() {
  std::vector<std::string> rows;
  std::string first;
  // Codes 7 to 10 are acted on instead of drawn (bell, backspace, tab, line feed), so only 0 to 6
  // show: 7 × 3 = 21 columns, padded to 48.
  for (int i = 0; i <= 6; ++i) first += Code(i) + "  ";
  rows.push_back(first + std::string(48 - first.size(), ' '));
  // After the line feed, codes 11 and 12 are drawn at columns 2 and 5. The carriage return of code
  // 13 then goes back to column 0, and 14 and 15 overwrite them in those same columns.
  rows.push_back("  " + Code(14) + "  " + Code(15) + "  " + std::string(40, ' '));
  // From here every code is drawn, 16 to a row and 3 columns each, which is exactly 48 columns;
  // row 1 holds codes 16 to 31.
  for (int r = 1; r < 16; ++r) {
    std::string row;
    for (int i = 16 * r; i < 16 * r + 16; ++i) row += Code(i) + "  ";
    rows.push_back(row);
  }
  return rows;
}

void ExpectFirstScreenAt(const TestConsole& console, int titleRow) {
  EXPECT_EQ(console.Row(titleRow).substr(0, 15),
            std::string(reinterpret_cast<const char*>(kTitle.data()), 15));
  const auto chart = ExpectedChart();
  for (int r = 0; r < 17; ++r)
    EXPECT_EQ(console.Row(titleRow + 1 + r).substr(0, 48), chart[r]) << "chart row " << r;
}

TEST(ConsoleScreen, FreshConsoleShowsTitleAndChartWithoutScrolling) {
  TestConsole console(80, 25, 25);
  const OwnedScreen screen = UseMemoryConsole(&console);
  PrintFirstScreen(screen.get());
  ExpectFirstScreenAt(console, 0);
  EXPECT_EQ(console.cursorX, 0);
  // The title takes row 0 and the chart rows 1 to 17, and the last newline leaves the cursor on
  // 18.
  EXPECT_EQ(console.cursorY, 18);
  EXPECT_EQ(console.scrollCalls, 0);
  EXPECT_EQ(console.windowTop, 0);
  // The one beep is code 7 of the chart.
  EXPECT_EQ(console.beeps, 1);
  EXPECT_EQ(console.opens, 1) << "the console is set up once, at the first request";
  EXPECT_EQ(console.attributes[0][0], 0x1E) << "cells take the console's current attribute";
}

// The first screen printed from row 20 of a buffer with a 25-row window: a taller buffer lets the
// window slide down over it, one as tall as its window moves its content up.
TEST(ConsoleScreen, FromRow20TheWindowSlidesOrTheContentMovesUpAndNothingElseIsLost) {
  struct RowMark {
    int row;
    char mark;
  };
  struct Case {
    const char* what;
    int bufferRows;
    int titleRow, cursorY, windowTop;
    RowMark kept[2];
    int scrollCalls;  // -1: not counted
  };
  // Starting at row 20, the title and 17 chart rows end with the cursor on row 38. A 25-row window
  // reaching down to 38 has its top at 14. Where the buffer ends at row 24, the content must
  // instead rise by 38 - 24 = 14 rows, which puts the title on 6 and mark 'O', once on row 14, on
  // 0.
  const Case cases[] = {
      // The window shows rows 14 to 38; nothing above is lost and sliding copies nothing.
      {"a tall buffer", 300, 20, 38, 14, {{0, 'A'}, {19, 'T'}}, 0},
      // The fourteen rows that were on top are gone; the row that was 14 is now row 0.
      {"a buffer as tall as its window", 25, 6, 24, 0, {{0, 'O'}, {5, 'T'}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole console(80, c.bufferRows, 25);
    console.FillWithRowMarks(20);
    console.cursorY = 20;
    const OwnedScreen screen = UseMemoryConsole(&console);
    PrintFirstScreen(screen.get());
    ExpectFirstScreenAt(console, c.titleRow);
    EXPECT_EQ(console.cursorX, 0);
    EXPECT_EQ(console.cursorY, c.cursorY);
    EXPECT_EQ(console.windowTop, c.windowTop);
    for (const RowMark& kept : c.kept)
      EXPECT_EQ(console.Row(kept.row), std::string(80, kept.mark)) << "row " << kept.row;
    if (c.scrollCalls >= 0) {
      EXPECT_EQ(console.scrollCalls, c.scrollCalls);
    }
  }
}

// A full chart row of 48 columns fills the line, so the cursor has already wrapped when the row's
// newline comes, and that newline leaves a blank row. The first two chart rows are shorter and
// take rows 1 and 2; the 15 full ones then stand on 3, 5, up to 31, each with a blank below, and
// the cursor ends on 33. The buffer's 60 rows keep scrolling out of it.
TEST(ConsoleScreen, FortyEightColumnsLeaveAnEmptyRowAfterEachChartRow) {
  TestConsole console(48, 60, 60);
  const OwnedScreen screen = UseMemoryConsole(&console);
  PrintFirstScreen(screen.get());
  const auto chart = ExpectedChart();
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(console.Row(3 + 2 * k), chart[2 + k]);
    EXPECT_EQ(console.Row(4 + 2 * k), std::string(48, ' '));
  }
  EXPECT_EQ(console.cursorY, 33);
}

// Four characters from column 6 fill columns 6 to 9, the last cell included, and the cursor stays
// on that cell. The wrap is still owed: "!" must first scroll the window and then start at column
// 0, not overwrite the z.
TEST(ConsoleScreen, BottomRightCellLeavesTheWindowUnscrolledUntilTheNextRequest) {
  TestConsole console(10, 5, 5);
  console.cursorX = 6;
  console.cursorY = 4;
  const OwnedScreen screen = UseMemoryConsole(&console);
  const std::string text = "wxyz";
  PrintString(screen.get(), reinterpret_cast<const std::uint8_t*>(text.data()), 4, false);
  EXPECT_EQ(console.cursorX, 9);
  EXPECT_EQ(console.cursorY, 4);
  EXPECT_EQ(console.scrollCalls, 0);
  PrintString(screen.get(), reinterpret_cast<const std::uint8_t*>("!"), 1, false);
  EXPECT_EQ(console.scrollCalls, 1);
  EXPECT_EQ(console.Row(3), "      wxyz");
  EXPECT_EQ(console.Row(4).substr(0, 2), "! ");
}

TEST(ConsoleScreen, ANarrowerTextViewScrollsOnlyItsOwnRows) {
  TestConsole console(20, 10, 10);
  console.FillWithRowMarks(10);
  const OwnedScreen screen = UseMemoryConsole(&console);
  // The console is set up at the first request, so this print gets that done before the view and
  // cursor are put in place. No expectation reads the row it writes to.
  PrintString(screen.get(), reinterpret_cast<const std::uint8_t*>("x"), 1, false);  // first access
  screen->textView = TextView{3, 5};  // rows 2-4 (0-based)
  console.cursorX = 0;
  console.cursorY = 4;
  // A newline on the view's last row drops its top row, 'C', moves 'D' and 'E' up one and blanks
  // row 4, while the cursor stays there.
  PrintNewline(screen.get());
  EXPECT_EQ(console.Row(1), std::string(20, 'B')) << "above the view untouched";
  EXPECT_EQ(console.Row(2), std::string(20, 'D'));
  EXPECT_EQ(console.Row(3), std::string(20, 'E'));
  EXPECT_EQ(console.Row(4), std::string(20, ' '));
  EXPECT_EQ(console.Row(5), std::string(20, 'F')) << "below the view untouched";
  EXPECT_EQ(console.cursorY, 4);
  EXPECT_EQ(console.windowTop, 0);
}

TEST(RedirectedOutput, ReceivesExactlyTheRequestedBytes) {
  TestConsole console(80, 25, 25);
  console.isConsole = false;
  const OwnedScreen screen = UseMemoryConsole(&console);
  PrintFirstScreen(screen.get());
  std::string expected(reinterpret_cast<const char*>(kTitle.data()), 15);
  expected += "\r\n";
  for (int i = 0; i < 256; ++i) {
    expected += Code(i) + "  ";
    if ((i + 1) % 16 == 0) expected += "\r\n";
  }
  // 15 title bytes and a line end make 17, 256 codes of 3 bytes make 768, and 16 line ends make
  // 32: 817 in all. Codes such as 7 and 10 pass through as plain bytes.
  EXPECT_EQ(console.raw.size(), 817u);
  EXPECT_EQ(console.raw, expected);
  EXPECT_EQ(console.beeps, 0) << "no byte is acted on";
}

TEST(RedirectedOutput, AFailedWriteEndsThatRequestSilently) {
  TestConsole console(80, 25, 25);
  console.isConsole = false;
  // The limit falls inside the 15-byte title, so the chart's requests also run against an output
  // that is already full, and they must neither add a byte nor stop the program.
  console.rawLimit = 10;
  const OwnedScreen screen = UseMemoryConsole(&console);
  PrintFirstScreen(screen.get());
  EXPECT_EQ(console.raw.size(), 10u);
}

}  // namespace

namespace {

// A console of one row, one column or one cell is a console still: its cells show the last of a
// long text, and nothing goes out as raw bytes.
TEST(ConsoleScreen, AConsoleOfOneRowOrOneColumnShowsTheLastCharacters) {
  struct Shape {
    int columns, rows;
    std::vector<std::string> want;  // the rows after "abcdefgh" 1000 times
  };
  const Shape shapes[] = {
      {80, 1, {[] {
         std::string row;
         for (int i = 0; i < 10; ++i) row += "abcdefgh";
         return row;
       }()}},
      {1, 3, {"f", "g", "h"}},
      {1, 1, {"h"}},
      {3, 1, {"gh "}},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.columns) + "x" + std::to_string(shape.rows));
    TestConsole console(shape.columns, shape.rows, shape.rows);
    const OwnedScreen screen = UseMemoryConsole(&console);
    const std::string text = "abcdefgh";
    for (int i = 0; i < 1000; ++i)  // many times over: the cells keep only the last
      PrintString(screen.get(), reinterpret_cast<const std::uint8_t*>(text.data()),
                  static_cast<int>(text.size()), false);
    for (int y = 0; y < shape.rows; ++y) EXPECT_EQ(console.Row(y), shape.want[y]) << "row " << y;
    EXPECT_EQ(console.raw, "") << "bytes written as they are";
  }
}

}  // namespace
