// Text on the graphics screen: cells drawn pixel for pixel from the glyph tables, the lone 255
// mark, scrolling, clearing, cursor placement, the changed-line marks, and a fuzz run that
// must never write outside the framebuffer (run it under AddressSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "glyphs/code_page_866.h"
#include "screen/graphics_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/text/print_rules.h"
#include "support/chart.h"
#include "support/demonstration_grid.h"
#include "support/graphics_fixture.h"

namespace {

// Adds whole-picture checks to the graphics fixture: one against a grid of expected codes, one as
// a copy of the page bytes for comparing before and after.
class GraphicsText : public GraphicsTest {
 protected:
  // Compares every pixel of the screen with what the grid's cells must show.
  ::testing::AssertionResult ScreenShows(const std::vector<std::vector<int>>& grid) {
    GraphicsScreen& s = Screen();
    const int h = s.glyphTable->cellHeight;
    for (int row = 0; row < s.textRows; ++row)
      for (int column = 0; column < s.textColumns; ++column) {
        // A code of 0 or more is a glyph, kUntouched is a cell nothing was drawn in, and another
        // negative value is the mark of a lone 255. kUntouched has to be negative to reach its
        // branch. The grid needs at least textRows rows of textColumns codes, since it is indexed
        // without a check.
        const int code = grid[row][column];
        ::testing::AssertionResult ok = ::testing::AssertionSuccess();
        if (code >= 0) {
          ok = CellShows(column, row, code);
        } else if (code == kUntouched) {
          ok = CellIsBackground(column, row);
        } else {
          for (int r = 0; r < h; ++r)
            for (int k = 0; k < 8; ++k) {
              // The mark lights only the last pixel row of the cell: row 13 of 14 or row 15 of 16.
              const std::uint32_t want = r == h - 1 ? s.foreground : s.background;
              if (Pixel(column * 8 + k, row * h + r) != want)
                return ::testing::AssertionFailure() << "mark cell (" << column << ", " << row
                                                     << ") pixel (" << k << ", " << r << ")";
            }
        }
        if (!ok) return ok;
      }
    // Nothing below the text grid either.
    for (int y = s.textRows * h; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (Pixel(x, y) != s.background)
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") below the grid";
    return ::testing::AssertionSuccess();
  }

  void PrintPromptScreen() {
    PrintCharacterChart(context);
    PrintNewline(context);
    PrintString(context, kPromptText.data(), kPromptText.length, true);
  }

  // Returns a copy of page 0, so later drawing does not alter it. Indexing it as y * pitch + x is
  // right only at one byte a pixel, as in the tests that do so.
  std::vector<std::uint8_t> Picture() {
    GraphicsScreen& s = Screen();
    const std::uint8_t* p = PagePixels(&s, 0);
    return std::vector<std::uint8_t>(p, p + s.height * s.pitch);
  }
};

TEST_F(GraphicsText, ChartOnTheSixFortyByThreeFiftyScreenMatchesTheGlyphTablesPixelForPixel) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  FillGlyphPatterns();
  PrintPromptScreen();
  EXPECT_TRUE(ScreenShows(ChartScreenGrid(80, 25)));
  // The cursor counts from 0, so this is the first column of the twentieth row. The chart and the
  // prompt together must beep exactly once.
  EXPECT_EQ(Screen().cursorColumn, 0);
  EXPECT_EQ(Screen().cursorRow, 19);
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(GraphicsText, ChartAfterTheSwitchToSixFortyByFourEightyUsesTheSixteenRowCells) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  FillGlyphPatterns();
  PrintPromptScreen();
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  // The glyph patterns are not filled again: the tables outlive the switch, and the 16-row table
  // takes over from the 14-row one. The cursor ends in row 19 as before because it counts cells,
  // not pixels.
  PrintPromptScreen();
  EXPECT_EQ(Screen().glyphTable->cellHeight, 16);
  EXPECT_TRUE(ScreenShows(ChartScreenGrid(80, 30)));
  EXPECT_EQ(Screen().cursorRow, 19);
}

TEST_F(GraphicsText, ClosingScreenShowsTheCreditFromTheTopLeftAfterTheClear) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  FillGlyphPatterns();
  // Something must be on the page first, or the all-zero check after the clear would prove
  // nothing.
  PrintPromptScreen();
  ClearScreen(context);
  EXPECT_EQ(Screen().cursorColumn, 0);
  EXPECT_EQ(Screen().cursorRow, 0);
  EXPECT_FALSE(Screen().pendingLineFeed);
  for (std::uint8_t p : Picture()) ASSERT_EQ(p, 0);
  PrintString(context, kCreditText.data(), kCreditText.length, true);
  PrintNewline(context);
  PrintString(context, kPromptText.data(), kPromptText.length, true);
  EXPECT_TRUE(ScreenShows(CreditScreenGrid(80, 30)));
}

TEST_F(GraphicsText, LoneTwoFiftyFiveIsABottomLineAndKeepsTheRestOfTheCell) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  FillGlyphPatterns();
  Print("A");
  const std::vector<std::uint8_t> before = Picture();
  // Goes back to the cell of the A, so that the lone 255 is printed over existing pixels.
  PlaceCursor(context, 1, 1);
  Print("\xff");
  const int pitch = Screen().pitch;
  // The mark paints no background. Rows 0 to 12 must still hold the A; only row 13 turns to the
  // foreground, 15. The cursor advances as for other characters.
  for (int r = 0; r < 13; ++r)
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(Pixel(k, r), before[r * pitch + k]) << "row " << r << " of the cell changed";
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Pixel(k, 13), 15) << "bottom row pixel " << k;
  EXPECT_EQ(Screen().cursorColumn, 1);
}

TEST_F(GraphicsText, TwoTwoFiftyFivesInOneRequestAreTwoGlyphCells) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  FillGlyphPatterns();
  // The mark depends on 255 being the whole request. Two in one request go the ordinary way and
  // show glyph 255 in both cells.
  Print("\xff\xff");
  EXPECT_TRUE(CellShows(0, 0, 255));
  EXPECT_TRUE(CellShows(1, 0, 255));
}

// What a text leaves behind: the picture, the cursor, the deferred line feed, the marked lines
// and the beeps. A request marks one band from its first changed line to its last, so the marks
// of one request may hold more lines than those of its characters one by one.
struct TextOutcome {
  std::vector<std::uint8_t> picture, marks;
  int column, row;
  bool pendingLineFeed;
  int beeps;
  bool operator==(const TextOutcome&) const = default;
};

struct OneByOneCase {
  const char* name;
  int mode;
  TextView view;  // {1, 0}: the whole grid
  // Counted from 1, as PlaceCursor takes them.
  int row, column;
  std::string text;
  int foreground = -1, background = -1;  // -1: the screen's own
};

std::string Printable(int n, int from) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    // 7 shares no factor with 256, so the codes go through all 256 values before one repeats,
    // whatever the start.
    const int code = (from + i * 7) % 256;
    // Every code but the five that move or beep, and 255, which alone is a mark.
    const bool special = code == 7 || code == 8 || code == 9 || code == 10 || code == 13;
    // A replaced code becomes a letter chosen by position. From 0, the second code is 7 and so
    // turns into 'b'. Code 255 must go, because it would be a mark when printed alone and a glyph
    // within a longer request.
    text += static_cast<char>(special || code == 255 ? 'a' + i % 26 : code);
  }
  return text;
}

// A text printed one character a request leaves what the same text in one request leaves.
TEST_F(GraphicsText, OneCharacterARequestLeavesWhatOneRequestLeaves) {
  // The first case prints 2485 characters on 2400 cells. The 85 left over fill one more row and
  // five cells of another, so the picture scrolls twice and the cursor ends in column 5, counted
  // from 0.
  const OneByOneCase cases[] = {
      {"a screenful and more, wrapping at each row end and scrolling after the last cell",
       18,
       {1, 0},
       1,
       1,
       Printable(80 * 30 + 85, 0)},
      {"the last cell, then more", 18, {1, 0}, 30, 80, "Z" + Printable(3, 40)},
      {"the last cell, a step back and a character", 18, {1, 0}, 30, 80, "Z\bY"},
      {"the last column of a middle row", 18, {1, 0}, 5, 80, Printable(3, 90)},
      {"control codes among the characters",
       18,
       {1, 0},
       1,
       1,
       "ab\tc\r\nd\be\af\n\n\rg\x01\x0b\x0c\x1b" + Printable(70, 3) + "\t\tz"},
      {"a narrow view, wrapping and scrolling inside it", 18, {5, 10}, 10, 78, Printable(200, 11)},
      {"fourteen-row cells past the last cell", 9, {1, 0}, 25, 79, Printable(100, 200)},
      {"whole rows from mid-row on, ending mid-row", 18, {1, 0}, 3, 41, Printable(80 * 5 + 17, 5)},
      {"whole rows down to the last cell", 18, {1, 0}, 26, 1, Printable(80 * 5, 9)},
      {"whole rows, a scroll inside the request, whole rows again",
       18,
       {1, 0},
       27,
       1,
       Printable(80 * 3, 1) + "\n\n" + Printable(80 * 2 + 5, 2) + "\r\n" + Printable(80, 3)},
      {"whole rows of a narrow view", 18, {5, 12}, 6, 1, Printable(80 * 4 + 10, 4)},
      {"eight-row cells, fifty columns, whole rows", 15, {1, 0}, 2, 7, Printable(50 * 40, 6)},
      // Colours other than the screen's own, up to the last column and the last row.
      {"sixteen-row cells in 256 colours over the last cell",
       18,
       {1, 0},
       29,
       75,
       Printable(90, 13),
       200,
       37},
      {"fourteen-row cells in 16 colours, the last column of the last row",
       9,
       {1, 0},
       25,
       80,
       "Q" + Printable(6, 21),
       12,
       1},
      {"two colours swapped, the last row", 10, {1, 0}, 25, 1, Printable(85, 31), 0, 1},
      {"eight-row cells in 256 colours, the last column of every row",
       15,
       {1, 0},
       30,
       50,
       Printable(50 * 8 + 1, 2),
       0x80,
       0x7F},
  };
  for (const OneByOneCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextOutcome outcome[2];
    // Outcome 0 is the text in one request, outcome 1 the same text character by character.
    // Switching the mode at the start of each pass gives both the same fresh screen.
    for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
      ASSERT_EQ(SetScreenMode(context, c.mode, 8, 0, 0), 0);
      FillGlyphPatterns();
      GraphicsScreen& s = Screen();
      if (c.foreground >= 0) {
        // Both colours and the glyph rows expanded after them change under one hold of the lock,
        // so the window thread does not meet a half-made change. The hold ends before the page is
        // cleared.
        std::lock_guard<ScreenLock> hold(context->lock);
        s.foreground = static_cast<std::uint32_t>(c.foreground);
        s.background = static_cast<std::uint32_t>(c.background);
        ExpandGlyphRows(&s);
      }
      if (c.foreground >= 0) ClearScreen(context);  // the whole page in the new background
      // Set after the clear, because with a narrow view the clear without an argument would blank
      // only the rows of the view.
      if (c.view.last != 0) context->textView = c.view;
      // Comes last of the preparations: a clear moves the cursor home, and a position is judged
      // against the view in force. The row and column of a case must therefore lie inside its
      // view.
      ASSERT_TRUE(PlaceCursor(context, c.row, c.column));
      // Held throughout, so that the window takes no marks away meanwhile.
      std::lock_guard<ScreenLock> hold(context->lock);
      const int windowLines = s.height * s.lineRepeat;
      // Marks left by the switch and the clear are wiped, so those found afterwards belong to the
      // text alone. There is one mark for each window line, which is lineRepeat for each picture
      // line.
      std::fill(s.changedLines.get(), s.changedLines.get() + windowLines, 0);
      // The platform's count runs on through all cases, so only the difference belongs to this
      // pass.
      const int beepsBefore = platform.beeps;
      if (oneByOne) {
        // A string of length 1 keeps a zero byte, which some of the texts contain; a plain C
        // string would end there and print nothing.
        for (char b : c.text) Print(std::string(1, b));
      } else {
        Print(c.text);
      }
      outcome[oneByOne] = {
          Picture(),         {s.changedLines.get(), s.changedLines.get() + windowLines},
          s.cursorColumn,    s.cursorRow,
          s.pendingLineFeed, platform.beeps - beepsBefore};
    }
    const TextOutcome &bulk = outcome[0], &single = outcome[1];
    EXPECT_TRUE(single.picture == bulk.picture);
    // Every line that shows something is marked, and only lines the request would mark.
    const GraphicsScreen& s = Screen();
    for (int line = 0; line < s.height; ++line) {
      const auto from = single.picture.begin() + static_cast<std::ptrdiff_t>(line) * s.pitch;
      // The page was one even background before the text, so a pixel of another value was drawn by
      // it. Stepping over width bytes is right because these cases run at one byte a pixel.
      const bool drawn = std::any_of(from, from + s.width, [&](std::uint8_t p) {
        return p != static_cast<std::uint8_t>(s.background);
      });
      const int mark = single.marks[line * s.lineRepeat];
      EXPECT_TRUE(mark || !drawn) << "line " << line << " is drawn and not marked";
      // This holds one way only: a line marked by the single characters must be marked by the one
      // request, whose band may also take in lines between them.
      EXPECT_TRUE(!mark || bulk.marks[line * s.lineRepeat]) << "line " << line;
    }
    EXPECT_EQ(single.column, bulk.column);
    EXPECT_EQ(single.row, bulk.row);
    EXPECT_EQ(single.pendingLineFeed, bulk.pendingLineFeed);
    EXPECT_EQ(single.beeps, bulk.beeps);
  }
}

TEST_F(GraphicsText, CellsAreOpaqueAndReadTheTableAtTheMomentOfDrawing) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  FillGlyphPatterns();
  Print("A");
  PlaceCursor(context, 1, 1);
  Print("B");
  EXPECT_TRUE(CellShows(0, 0, 'B')) << "a new glyph fully replaces the old one";

  const std::vector<std::uint8_t> drawn = Picture();
  GlyphTable& t = *GraphicsGlyphTable(context, 14);
  // Inverts the fourteen rows of 'B', from byte 66 * 14 = 924 on, while one B is already on the
  // screen.
  for (int r = 0; r < 14; ++r) t.rowBytes['B' * 14 + r] ^= 0xFF;
  EXPECT_EQ(Picture(), drawn) << "changing the table redraws nothing";
  Print("B");
  EXPECT_TRUE(CellShows(1, 0, 'B'));
  // Both cells hold a B, but the inverted row flips the leftmost pixel, so the two cells must
  // differ there.
  EXPECT_NE(Pixel(8, 0), Pixel(0, 0)) << "the later cell uses the changed rows";
}

TEST_F(GraphicsText, BitZeroIsTheLeftmostPixel) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  GlyphTable& t = *GraphicsGlyphTable(context, 16);
  // Sets bit 0 alone in each row. Read in the other bit order, the lit column would be pixel 7
  // instead of pixel 0.
  for (int r = 0; r < 16; ++r) t.rowBytes['L' * 16 + r] = 0x01;
  Print("L");
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(Pixel(0, r), 15);
    for (int k = 1; k < 8; ++k) EXPECT_EQ(Pixel(k, r), 0);
  }
}

TEST_F(GraphicsText, LineFeedInTheBottomRowOfModeNineMovesThePictureUpFourteenLines) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  FillGlyphPatterns();
  // Each row gets its own letter, from 'B' in row 1 to 'Z' in row 25, so a move by the wrong
  // number of rows shows up as a wrong picture.
  for (int row = 1; row <= 25; ++row) {
    PlaceCursor(context, row, 1);
    Print(std::string(80, static_cast<char>('A' + row)));
  }
  const std::vector<std::uint8_t> before = Picture();
  // The full last row has left a deferred line feed. Placing the cursor clears it, so the newline
  // scrolls once and not twice.
  PlaceCursor(context, 25, 1);
  PrintNewline(context);
  const std::vector<std::uint8_t> after = Picture();
  const int pitch = Screen().pitch;
  for (int y = 0; y < 336; ++y)
    ASSERT_TRUE(std::equal(after.begin() + y * pitch, after.begin() + (y + 1) * pitch,
                           before.begin() + (y + 14) * pitch))
        << "line " << y << " is not old line " << y + 14;
  for (int y = 336; y < 350; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(after[y * pitch + x], 0) << "line " << y;
  EXPECT_EQ(Screen().cursorColumn, 0);
  EXPECT_EQ(Screen().cursorRow, 24);
}

TEST_F(GraphicsText, BottomRightCellDefersTheScrollToTheNextRequest) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  FillGlyphPatterns();
  PlaceCursor(context, 1, 1);
  Print("T");
  PlaceCursor(context, 30, 80);
  Print("Z");
  EXPECT_TRUE(CellShows(0, 0, 'T')) << "no scroll yet";
  EXPECT_TRUE(CellShows(79, 29, 'Z'));
  // After the last cell there is no next place, so the cursor stays on that cell and the flag
  // records the line feed still owed.
  EXPECT_TRUE(Screen().pendingLineFeed);
  EXPECT_EQ(Screen().cursorColumn, 79);
  EXPECT_EQ(Screen().cursorRow, 29);
  // The owed line feed runs before this character is drawn. The picture moves up 16 lines, Z goes
  // from row 29 to 28, T leaves at the top, and Y lands in the first column of the free row.
  Print("Y");
  EXPECT_TRUE(CellShows(0, 29, 'Y'));
  EXPECT_TRUE(CellShows(79, 28, 'Z')) << "the picture moved up one cell height";
  EXPECT_TRUE(CellIsBackground(0, 0));
}

TEST_F(GraphicsText, ThreeLineFeedsFromTheBottomRowScrollThreeRows) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  FillGlyphPatterns();
  PlaceCursor(context, 30, 1);
  Print("Q");
  // Q stands in row 29, counted from 0, and each feed from the bottom row moves it up one, so it
  // ends in row 26.
  Print("\n\n\n");
  EXPECT_TRUE(CellShows(0, 26, 'Q'));
  EXPECT_EQ(Screen().cursorRow, 29);
}

TEST_F(GraphicsText, ScrollOfTheWholeAreaOrMoreBlanksIt) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  FillGlyphPatterns();
  Print("W");
  PlaceCursor(context, 25, 1);
  // Forty feeds of 14 lines come to 560, more than the 350 lines of the picture. A scroll this
  // long has no lines left to move and must blank the area without reading past it.
  Print(std::string(40, '\n'));
  for (std::uint8_t p : Picture()) ASSERT_EQ(p, 0);
  EXPECT_EQ(Screen().cursorRow, 24);
}

// ---- ClearScreen ----------------------------------------------------------------------------

class ClearForms : public GraphicsText {
 protected:
  // Leaves five '#' at the start of each of the 25 rows and the cursor at row 10, column 7, which
  // the tests read as (9, 6) counted from 0.
  void SetUp() override {
    GraphicsText::SetUp();
    ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
    FillGlyphPatterns();
    for (int row = 1; row <= 25; ++row) {
      PlaceCursor(context, row, 1);
      Print("#####");
    }
    PlaceCursor(context, 10, 7);
  }
  // Takes picture lines from first up to but not including end. The width is that of mode 9, the
  // mode SetUp opens.
  bool LinesBlack(int first, int end) {
    for (int y = first; y < end; ++y)
      for (int x = 0; x < 640; ++x)
        if (Pixel(x, y) != 0) return false;
    return true;
  }
};

TEST_F(ClearForms, WithoutArgumentAndZeroClearAllAndHomeTheCursor) {
  // ClearWholeScreen stands here for the call without an argument, so both ways of asking for a
  // full clear go through the same checks.
  for (int argument : {ClearWholeScreen, 0}) {
    PlaceCursor(context, 25, 80);
    Print("x");  // leaves a deferred line feed
    PlaceCursor(context, 10, 7);
    Print("y");
    if (argument == ClearWholeScreen)
      ClearScreen(context);
    else
      ClearScreen(context, argument);
    EXPECT_TRUE(LinesBlack(0, 350)) << argument;
    EXPECT_EQ(Screen().cursorColumn, 0);
    EXPECT_EQ(Screen().cursorRow, 0);
    EXPECT_FALSE(Screen().pendingLineFeed);
    // Puts something on the page again before the next round of the loop.
    Print("#");
  }
}

TEST_F(ClearForms, OneClearsAllAndLeavesTheCursor) {
  ClearScreen(context, 1);
  EXPECT_TRUE(LinesBlack(0, 350));
  // Still the place where SetUp left the cursor; form 1 blanks the same lines as form 0 but does
  // not move it.
  EXPECT_EQ(Screen().cursorColumn, 6);
  EXPECT_EQ(Screen().cursorRow, 9);
}

TEST_F(ClearForms, TwoAndANarrowViewClearOnlyTheViewRows) {
  context->textView = {3, 5};
  ClearScreen(context, 2);
  EXPECT_TRUE(LinesBlack(2 * 14, 5 * 14));
  EXPECT_TRUE(CellShows(0, 1, '#'));
  EXPECT_TRUE(CellShows(0, 5, '#'));
  EXPECT_EQ(Screen().cursorRow, 2);
  EXPECT_EQ(Screen().cursorColumn, 0);

  context->textView = {8, 9};
  ClearScreen(context);  // a narrow view turns the form without argument into 2
  EXPECT_TRUE(LinesBlack(7 * 14, 9 * 14));
  EXPECT_TRUE(CellShows(0, 6, '#'));
  EXPECT_TRUE(CellShows(0, 9, '#'));
  EXPECT_EQ(Screen().cursorRow, 7);
}

TEST_F(ClearForms, OtherArgumentsAreIllegalAndChangeNothing) {
  const std::vector<std::uint8_t> before = Picture();
  for (int argument : {3, -2, 100}) {
    // An illegal argument returns false and must be turned down before a line is blanked or the
    // cursor moved.
    EXPECT_FALSE(ClearScreen(context, argument));
  }
  EXPECT_EQ(Picture(), before);
  EXPECT_EQ(Screen().cursorRow, 9);
}

// ---- PlaceCursor ----------------------------------------------------------------------------

struct CursorCase {
  int row, column;
  bool legal;
  int wantRow, wantColumn;  // 0-based, from a start at (4, 9)
};

class PlaceCursorCases : public GraphicsTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(PlaceCursorCases, MovesInsideTheViewAndRefusesOutside) {
  const CursorCase& c = GetParam();
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  PlaceCursor(context, 5, 10);
  PlaceCursor(context, 25, 80);
  Print("e");  // a pending line feed, which a legal placement clears
  ASSERT_TRUE(Screen().pendingLineFeed);
  PlaceCursor(context, 5, 10);
  Print("e");
  PlaceCursor(context, 25, 80);
  Print("e");
  // The cursor is set directly because PlaceCursor would clear the pending line feed. Each case
  // thus starts at (4, 9) with the flag still set.
  Screen().cursorRow = 4;
  Screen().cursorColumn = 9;

  EXPECT_EQ(PlaceCursor(context, c.row, c.column), c.legal);
  // A refused placement must leave the flag standing as well as the cursor.
  EXPECT_EQ(Screen().pendingLineFeed, !c.legal);
  EXPECT_EQ(Screen().cursorRow, c.wantRow);
  EXPECT_EQ(Screen().cursorColumn, c.wantColumn);
}

// A 0 keeps that coordinate: {0, 3} from (4, 9) gives (4, 2), and {7, 0} gives (6, 9). Even {0,
// 0}, which moves nothing, is legal and so drops the pending line feed. The grid has 25 rows and
// 80 columns, so 26 and 81 are the first values outside; the extreme integers would overflow a
// careless subtraction or addition.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceCursorCases,
    ::testing::Values(CursorCase{1, 1, true, 0, 0}, CursorCase{25, 80, true, 24, 79},
                      CursorCase{0, 0, true, 4, 9}, CursorCase{0, 3, true, 4, 2},
                      CursorCase{7, 0, true, 6, 9}, CursorCase{26, 1, false, 4, 9},
                      CursorCase{1, 81, false, 4, 9}, CursorCase{-1, 1, false, 4, 9},
                      CursorCase{1, -1, false, 4, 9}, CursorCase{26, 81, false, 4, 9},
                      CursorCase{INT32_MIN, INT32_MAX, false, 4, 9}));

TEST_F(GraphicsTest, PlaceCursorOutsideANarrowViewIsRefused) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  context->textView = {5, 10};
  // Row 4 is on the grid but above the view, so it is refused and the cursor stays in row 0, where
  // the switch put it. Row 10, the last of the view, is still accepted.
  EXPECT_FALSE(PlaceCursor(context, 4, 1));
  EXPECT_EQ(Screen().cursorRow, 0);
  EXPECT_TRUE(PlaceCursor(context, 10, 1));
  EXPECT_EQ(Screen().cursorRow, 9);
}

// ---- Changed lines --------------------------------------------------------------------------

TEST_F(GraphicsTest, ARequestMarksExactlyTheLinesOfTheRowsItTouched) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  // The window thread clears marks as it shows them: hold it off while looking.
  std::lock_guard<ScreenLock> hold(context->lock);
  GraphicsScreen& s = Screen();
  // Collects the numbers of the marked window lines, in rising order so that they compare directly
  // with the expected list.
  auto marked = [&s] {
    std::vector<int> lines;
    for (int y = 0; y < s.height * s.lineRepeat; ++y)
      if (s.changedLines[y]) lines.push_back(y);
    return lines;
  };
  std::fill_n(s.changedLines.get(), 350, 0);
  PlaceCursor(context, 4, 1);
  Print("ab");
  std::vector<int> want;
  for (int y = 3 * 14; y < 4 * 14; ++y) want.push_back(y);
  EXPECT_EQ(marked(), want);

  std::fill_n(s.changedLines.get(), 350, 0);
  PlaceCursor(context, 4, 80);
  Print("cd");  // wraps into row 5
  want.clear();
  for (int y = 3 * 14; y < 5 * 14; ++y) want.push_back(y);
  EXPECT_EQ(marked(), want);

  std::fill_n(s.changedLines.get(), 350, 0);
  Print("\a\r");  // a beep and a move draw nothing
  EXPECT_TRUE(marked().empty());
}

// ---- Fuzz -----------------------------------------------------------------------------------

TEST_F(GraphicsTest, RandomRequestsCursorsAndViewsNeverLeaveTheFramebuffer) {
  // The seed is fixed and the sequence of mt19937 is set by the standard, so a failing run can be
  // repeated exactly.
  std::mt19937 random(866);
  const int modes[] = {1, 2, 9, 13, 15, 18, 19};
  for (int round = 0; round < 12; ++round) {
    const int mode = modes[round % 7];
    // Depth turns over every three rounds and the mode every seven, so no pair repeats in twelve
    // rounds: mode 15 runs at 16 bits in round 4 and at 8 in round 11. The modes up to 13 keep
    // their own depth.
    const int depth = round % 3 == 0 ? 32 : round % 3 == 1 ? 16 : 8;
    ASSERT_EQ(SetScreenMode(context, mode, depth, 1, 0), 0);
    FillGlyphPatterns();
    GraphicsScreen& s = Screen();
    for (int step = 0; step < 400; ++step) {
      // Values 3 to 5 fall to the default, so about half the steps print.
      switch (random() % 6) {
        case 0: {
          const int first = 1 + static_cast<int>(random() % s.textRows);
          // The last row is drawn from first to the bottom of the grid, so the view is never empty
          // or too long. With first at 25 of 25 the remainder is taken by 1 and the view is that
          // single row.
          context->textView = {first,
                               first + static_cast<int>(random() % (s.textRows - first + 1))};
          break;
        }
        case 1:
          // Rows run from -1 to textRows + 1 and columns likewise, which mixes refused places, the
          // 0 that keeps a coordinate, and legal ones.
          PlaceCursor(context, static_cast<int>(random() % (s.textRows + 3)) - 1,
                      static_cast<int>(random() % (s.textColumns + 3)) - 1);
          break;
        case 2:
          // Arguments from -1 to 3 include the illegal 3.
          ClearScreen(context, static_cast<int>(random() % 5) - 1);
          break;
        default: {
          // Up to 2999 bytes, enough to overfill a grid of 80 by 25, which has 2000 cells, and to
          // scroll within one request.
          std::string bytes(random() % 3000, '\0');
          for (char& b : bytes) {
            const unsigned r = random() % 10;
            // About three bytes in ten come from the five special codes, far more than chance
            // would give, so wraps, steps back and scrolls meet often. The rest may be any byte,
            // zero included.
            b = static_cast<char>(r < 3 ? "\r\n\t\b\xff"[random() % 5] : random() % 256);
          }
          Print(bytes);
        }
      }
      // Checked after each step, refused ones too: the cursor has to be a real cell of the grid,
      // never one past the last column or row, because the next character is drawn there.
      ASSERT_GE(s.cursorColumn, 0);
      ASSERT_LT(s.cursorColumn, s.textColumns);
      ASSERT_GE(s.cursorRow, 0);
      ASSERT_LT(s.cursorRow, s.textRows);
    }
  }
}

}  // namespace
