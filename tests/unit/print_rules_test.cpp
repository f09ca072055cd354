// The character output rules, on a recording screen.
#include "screen/text/print_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "screen/screen_layer.h"
#include "support/byte_rules.h"
#include "support/case_name.h"
#include "support/chart.h"
#include "support/recording_screen.h"

namespace {

std::string Code(int i) { return std::string(1, static_cast<char>(i)); }

// What row r of a chart shows from code `first` on, sixteen codes with two spaces each.
std::string ChartRow(int first) {
  std::string row;
  for (int i = first; i < first + 16; ++i) row += Code(i) + "  ";
  return row;
}

TEST(ChartLayout, EightyColumnsGivesTheDocumentedSeventeenRows) {
  RecordingScreen screen(80, 25);
  const OwnedScreen context = UseRecordingScreen(&screen);
  PrintCharacterChart(context.get());

  std::string first;
  for (int i = 0; i <= 6; ++i) first += Code(i) + "  ";
  first += std::string(34 - first.size(), ' ');  // code 7 beeps, 8 steps back, 9 tabs to 24
  EXPECT_EQ(screen.Row(0).substr(0, 34), first);
  EXPECT_EQ(screen.Row(0).substr(34), std::string(46, '.')) << "columns from 34 on untouched";

  EXPECT_EQ(screen.Row(1).substr(0, 8), "  " + Code(14) + "  " + Code(15) + "  ");
  for (int r = 2; r <= 16; ++r) {
    const int firstCode = 16 * (r - 1);
    EXPECT_EQ(screen.Row(r).substr(0, 48), ChartRow(firstCode)) << "row " << r;
  }
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 17);
  EXPECT_EQ(std::count(screen.events.begin(), screen.events.end(), "beep"), 1);
  EXPECT_TRUE(screen.scrolls.empty());
}

TEST(ChartLayout, FortyEightColumnsLeavesAnEmptyRowAfterEachFullRow) {
  RecordingScreen screen(48, 40);
  const OwnedScreen context = UseRecordingScreen(&screen);
  PrintCharacterChart(context.get());
  // Rows 0 and 1 as before; from code 16 on each chart row fills all 48 columns, the cursor
  // wraps, and the newline that follows moves one row further.
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ(screen.Row(2 + 2 * k), ChartRow(16 * (k + 1))) << "chart row " << k;
    EXPECT_EQ(screen.Row(3 + 2 * k), std::string(48, '.')) << "empty row after chart row " << k;
  }
  EXPECT_EQ(screen.cursorY, 32);
  EXPECT_EQ(screen.cursorX, 0);
}

TEST(BottomRightCell, DefersTheLineFeedToTheNextRequest) {
  RecordingScreen screen(10, 3);
  screen.cursorX = 7;
  screen.cursorY = 2;
  screen.Request("abc");
  EXPECT_TRUE(screen.scrolls.empty()) << "filling the bottom-right cell does not scroll";
  EXPECT_TRUE(screen.pendingLineFeed);
  EXPECT_EQ(screen.cursorX, 9);
  EXPECT_EQ(screen.cursorY, 2);

  screen.Request(std::string());  // an empty request changes nothing
  EXPECT_TRUE(screen.pendingLineFeed);
  EXPECT_TRUE(screen.scrolls.empty());

  screen.Request("x");
  ASSERT_EQ(screen.scrolls.size(), 1u);
  EXPECT_EQ(screen.scrolls[0].rows, 1);
  EXPECT_EQ(screen.Row(1), ".......abc");
  EXPECT_EQ(screen.Row(2), "x.........");
  EXPECT_FALSE(screen.pendingLineFeed);
  EXPECT_EQ(screen.cursorX, 1);
}

struct MoveCase {
  const char* name;
  int startX;
  std::string bytes;
  int endX, endY;
  std::string row0;
};

class ControlCodes : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ControlCodes, MoveTheCursorAsTheRulesSay) {
  const MoveCase& c = GetParam();
  RecordingScreen screen(16, 4);
  screen.cursorX = c.startX;
  screen.Request(c.bytes);
  EXPECT_EQ(screen.cursorX, c.endX);
  EXPECT_EQ(screen.cursorY, c.endY);
  EXPECT_EQ(screen.Row(0), c.row0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ControlCodes,
    ::testing::Values(MoveCase{"TabAtLeftWritesEight", 0, "\t", 8, 0, "        ........"},
                      MoveCase{"TabAtFiveWritesThree", 5, "\t", 8, 0, ".....   ........"},
                      MoveCase{"TabAtSevenWritesOne", 7, "\t", 8, 0, "....... ........"},
                      MoveCase{"TabWrapsItsSpaces", 14, "\t", 0, 1, "..............  "},
                      MoveCase{"BackspaceAtLeftDoesNothing", 0, "\b", 0, 0, "................"},
                      MoveCase{"BackspaceDoesNotErase", 0, "ab\b", 1, 0, "ab.............."},
                      MoveCase{"BackspaceNeverLeavesTheRow", 14, "ab\b", 0, 1, "..............ab"},
                      MoveCase{"CarriageReturnOverwrites", 0, "abc\rX", 1, 0, "Xbc............."},
                      MoveCase{"LineFeedReturnsTheCarriage", 5, "ab\n", 0, 1, ".....ab........."},
                      MoveCase{"BellMovesNothing", 3, "\a", 3, 0, "................"},
                      MoveCase{"OrdinaryControlBytesFillCells", 0,
                               std::string("\0\x0b\x0c\x7f\xff", 5), 5, 0,
                               std::string("\0\x0b\x0c\x7f\xff", 5) + "..........."}),
    CaseName());

TEST(Runs, LastColumnWrapsAtOnceSoANewlineLeavesAnEmptyRow) {
  RecordingScreen screen(4, 5);
  screen.Request("abcd");
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 1);
  screen.Request("\r\n");
  EXPECT_EQ(screen.cursorY, 2);
}

TEST(Runs, LineFeedsInTheBottomRowScrollOnceAtTheEnd) {
  RecordingScreen screen(8, 4);
  screen.cursorY = 3;
  screen.Request("\r\n");
  ASSERT_EQ(screen.scrolls.size(), 1u);
  EXPECT_EQ(screen.cursorY, 3);
  EXPECT_EQ(screen.cursorX, 0);

  screen.Request("\n\n\n");
  ASSERT_EQ(screen.scrolls.size(), 2u);
  EXPECT_EQ(screen.scrolls[1].rows, 3) << "three line feeds, one scroll of three rows";
}

TEST(Runs, BellSoundsBeforeTheCharactersAheadOfItAreWritten) {
  RecordingScreen screen(20, 2);
  screen.Request("ab\acd");
  EXPECT_EQ(screen.events, (std::vector<std::string>{"beep", "write"}));
  EXPECT_EQ(screen.Row(0).substr(0, 4), "abcd");
}

TEST(Runs, LongRequestsReachTheScreenInPiecesOfAtMost1024SplitAtRowEnds) {
  RecordingScreen screen(1000, 4);
  screen.cursorX = 990;
  screen.Request(std::string(2100, 'z'));
  std::vector<int> lengths;
  for (const auto& w : screen.writes) lengths.push_back(static_cast<int>(w.bytes.size()));
  // Run one is 1024 bytes: 10 fit in row 0, 1000 fill row 1, 14 start row 2. Run two, 1024:
  // 986 end row 2, 38 go on in row 3. The last 52 follow in row 3.
  EXPECT_EQ(lengths, (std::vector<int>{10, 1000, 14, 986, 38, 52}));
  for (int n : lengths) EXPECT_LE(n, 1024);
}

TEST(Runs, AFailedWriteDropsTheRestOfItsRunOnly) {
  RecordingScreen screen(4, 4);
  screen.failWritesFrom = 1;  // the second piece fails
  screen.Request("abcdef\rxy");
  EXPECT_EQ(screen.Row(0), "abcd");
  EXPECT_EQ(screen.Row(1), "....") << "the piece that failed is dropped";
  // CR goes to the left border of the cursor's row; the next run is written (and fails too).
  EXPECT_EQ(screen.cursorX, 0);
  EXPECT_EQ(screen.cursorY, 1);
}

// Long stretches of characters (every low byte that is a character among them) broken by
// every control code, in requests of every size around a full run and now and then of more than
// sixteen runs; every other round on a screen that takes whole rows in one write.
TEST(Runs, StretchesOfCharactersGiveTheWritesOfTheByteAtATimeRules) {
  std::mt19937 random(5);
  const std::uint8_t controls[] = {7, 8, 9, 10, 13};
  const std::uint8_t low[] = {0, 1, 6, 11, 12, 14, 127, 255};
  int rowsWrites = 0;
  for (int round = 0; round < 300; ++round) {
    const int columns = 1 + static_cast<int>(random() % 120), rows = 1 + random() % 30;
    RecordingScreen fast(columns, rows), plain(columns, rows);
    plain.rules = ByteAtATimeRequest;
    fast.wholeRows = round % 2 == 0;
    for (int request = 0; request < 6; ++request) {
      std::string bytes;
      const bool longRequest = request == 5 && round % 10 == 0;
      const int pieces = longRequest ? 9 : 1 + random() % 5;
      for (int p = 0; p < pieces; ++p) {
        const int stretch = longRequest         ? 2500 + random() % 1000
                            : random() % 4 == 0 ? 1020 + random() % 10
                                                : random() % 2100;
        // Low bytes often, or seldom enough that long blocks hold none.
        const unsigned lowOneIn = random() % 2 ? 8 : 300;
        for (int k = 0; k < stretch; ++k)
          bytes +=
              static_cast<char>(random() % lowOneIn == 0 ? low[random() % 8] : 'A' + random() % 50);
        // A long request's first control code comes after the rules' look ahead.
        if (longRequest ? p >= 6 : random() % 3 != 0)
          bytes += static_cast<char>(controls[random() % 5]);
      }
      fast.Request(bytes);
      plain.Request(bytes);
      ASSERT_EQ(fast.events, plain.events) << "round " << round << ", request " << request;
      ASSERT_EQ(fast.writes.size(), plain.writes.size());
      for (std::size_t w = 0; w < fast.writes.size(); ++w) {
        ASSERT_EQ(fast.writes[w].x, plain.writes[w].x) << "write " << w;
        ASSERT_EQ(fast.writes[w].y, plain.writes[w].y) << "write " << w;
        ASSERT_EQ(fast.writes[w].bytes, plain.writes[w].bytes) << "write " << w;
      }
      ASSERT_EQ(fast.cells, plain.cells);
      ASSERT_EQ(fast.cursorX, plain.cursorX);
      ASSERT_EQ(fast.cursorY, plain.cursorY);
      ASSERT_EQ(fast.pendingLineFeed, plain.pendingLineFeed);
    }
    rowsWrites += fast.rowsWrites;
  }
  EXPECT_GT(rowsWrites, 100) << "whole rows went out together";
}

// Whole rows go out together only where no scroll comes between them: from the left border,
// down to the bottom row at most; the piece before and after them, and rows below the bottom,
// one by one.
TEST(Runs, WholeRowsGoOutTogetherUpToTheBottomRow) {
  struct Case {
    const char* name;
    int x, y, count;
    std::vector<std::string> writes;  // "x,y:length" in order, one a row
    int rowsWrites;
  };
  const Case cases[] = {
      {"from mid-row over several rows, ending mid-row",
       3,
       0,
       7 + 3 * 10 + 2,
       {"3,0:7", "0,1:10", "0,2:10", "0,3:10", "0,4:2"},
       1},
      {"down to the last cell", 0, 2, 40, {"0,2:10", "0,3:10", "0,4:10", "0,5:10"}, 1},
      {"past the bottom: the rows below scroll in one by one",
       0,
       3,
       50,
       {"0,3:10", "0,4:10", "0,5:10", "0,5:10", "0,5:10"},
       1},
      {"one whole row is a plain write", 0, 5, 12, {"0,5:10", "0,5:2"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingScreen screen(10, 6);
    screen.wholeRows = true;
    screen.cursorX = c.x;
    screen.cursorY = c.y;
    screen.Request(std::string(static_cast<std::size_t>(c.count), 'q'));
    std::vector<std::string> writes;
    for (const auto& w : screen.writes)
      writes.push_back(std::to_string(w.x) + "," + std::to_string(w.y) + ":" +
                       std::to_string(w.bytes.size()));
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(screen.rowsWrites, c.rowsWrites);
  }
}

}  // namespace
