// The graphics screen's mode switch: mode numbers, depths, palettes, the state every switch
// starts from, the once-only defaults, the caption and the way back to the console.
#include "screen/graphics_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glyphs/default_glyphs.h"
#include "glyphs/glyph_sets.h"
#include "platform/sdl_window/sdl_window.h"
#include "screen/mode_table.h"
#include "screen/screen_layer.h"
#include "screen/text/install_glyphs.h"
#include "screen/text/print_rules.h"
#include "support/graphics_fixture.h"

namespace {

// Compares the three channels one by one. A failed check on it prints no colours by itself, so
// callers that need them add Show.
bool Same(const Rgb& a, const Rgb& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
std::string Show(const Rgb& c) {
  return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
         std::to_string(c.blue) + ")";
}

// ---- Palettes -------------------------------------------------------------------------------

TEST(Palettes, SixteenColourTableHasTheGivenEntries) {
  // The order follows bits: 1 adds 170 to blue, 2 to green, 4 to red, and 8 adds 85 to all three
  // channels. Entry 9 is thus {85, 85, 255}. Entry 6 is the exception: red and green would give
  // {170, 170, 0}, but its green is 85.
  const Rgb want[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  EXPECT_EQ(Palette16.count, 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(Same(Palette16.entries[i], want[i])) << i << " is " << Show(Palette16.entries[i]);
    // The 256-colour palette opens with the same sixteen colours, so a pixel value below 16 keeps
    // its colour there.
    EXPECT_TRUE(Same(Palette256.entries[i], want[i])) << "256-colour entry " << i;
  }
  EXPECT_EQ(Palette2.count, 2);
  EXPECT_TRUE(Same(Palette2.entries[0], {0, 0, 0}));
  EXPECT_TRUE(Same(Palette2.entries[1], {255, 255, 255}));
}

struct PaletteEntry {
  const PaletteTable* table;
  int entry;
  Rgb colour;
};

class GivenPaletteEntries : public ::testing::TestWithParam<PaletteEntry> {};

TEST_P(GivenPaletteEntries, Match) {
  const PaletteEntry& p = GetParam();
  EXPECT_TRUE(Same(p.table->entries[p.entry], p.colour))
      << "entry " << p.entry << " is " << Show(p.table->entries[p.entry]) << ", want "
      << Show(p.colour);
}

// In the 64-colour cases bits 0 to 2 act as 170 of blue, green and red, and bits 3 to 5 as 85 of
// the same. Entry 20 is 4 + 16, red 170 with green 85; entry 56 is the three weak bits, 85 in each
// channel. The 256-colour cases take both ends of the grey entries 16 to 31 and the black ones at
// 248 and 255.
INSTANTIATE_TEST_SUITE_P(
    SixtyFourAndTwoFiftySix, GivenPaletteEntries,
    ::testing::Values(
        PaletteEntry{&Palette64, 20, {170, 85, 0}}, PaletteEntry{&Palette64, 56, {85, 85, 85}},
        PaletteEntry{&Palette64, 63, {255, 255, 255}}, PaletteEntry{&Palette64, 7, {170, 170, 170}},
        PaletteEntry{&Palette256, 32, {0, 0, 255}}, PaletteEntry{&Palette256, 44, {255, 255, 0}},
        PaletteEntry{&Palette256, 104, {0, 0, 113}}, PaletteEntry{&Palette256, 247, {44, 48, 64}},
        PaletteEntry{&Palette256, 16, {0, 0, 0}}, PaletteEntry{&Palette256, 20, {56, 56, 56}},
        PaletteEntry{&Palette256, 31, {255, 255, 255}}, PaletteEntry{&Palette256, 248, {0, 0, 0}},
        PaletteEntry{&Palette256, 255, {0, 0, 0}}));

// ---- Mode numbers ---------------------------------------------------------------------------

class ModeNumbers : public GraphicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ModeNumbers, WithoutARowAreRefusedAndLeaveTheOpenScreenAsItWas) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  // Kept to be compared by address: a refused number must return 1 before the open screen is
  // closed or replaced.
  GraphicsScreen* before = CurrentGraphicsScreen(context);
  Print("A");
  const std::uint8_t pixelsBefore = Pixel(0, 0) | Pixel(1, 0) | Pixel(2, 0) | Pixel(3, 0);

  EXPECT_EQ(SetScreenMode(context, GetParam(), 8, 0, 0), 1);
  EXPECT_EQ(CurrentGraphicsScreen(context), before);
  EXPECT_TRUE(GraphicsScreenOpen(context));
  EXPECT_EQ(Screen().mode, 9);
  EXPECT_EQ(Screen().cursorColumn, 1);
  EXPECT_EQ(Pixel(0, 0) | Pixel(1, 0) | Pixel(2, 0) | Pixel(3, 0), pixelsBefore);
}

// With no screen open beforehand, a refusal must not leave one half open, or the character would
// miss the console's first cell.
TEST_P(ModeNumbers, WithoutARowLeaveTheConsoleInCharge) {
  EXPECT_EQ(SetScreenMode(context, GetParam(), 8, 0, 0), 1);
  EXPECT_FALSE(GraphicsScreenOpen(context));
  Print("x");
  EXPECT_EQ(platform.consoleRows[0][0], 'x');
}

// The numbers 3 to 6 are gaps inside the table and 22 lies just past the modes in use. INT_MIN has
// no positive counterpart in an int, so a lookup that negated its argument would overflow on it;
// INT_MIN + 1 and -22 can be negated and must be refused all the same.
INSTANTIATE_TEST_SUITE_P(Refused, ModeNumbers,
                         ::testing::Values(-1, 3, 4, 5, 6, 22, 23, 1000, INT_MAX, INT_MIN,
                                           INT_MIN + 1, -22));

// Every mode number with a row in the mode table.
std::vector<int> ModesOfTheTable() {
  std::vector<int> modes;
  // A row of width 0 stands for a number without a mode. The gaps 3 to 6 are left out this way,
  // and the lookup may be dereferenced for each number from 1 to ScreenModeCount.
  for (int mode = 1; mode <= ScreenModeCount; ++mode)
    if (FindScreenMode(mode)->width != 0) modes.push_back(mode);
  return modes;
}

class EveryMode : public GraphicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryMode, TakesItsRowAndStartsBlackWithTheCursorTopLeftAndWhiteOnBlack) {
  const int mode = GetParam();
  const ScreenMode& row = *FindScreenMode(mode);
  // A depth argument of 8 leaves each mode the depth of its row, which the depth check below
  // relies on.
  ASSERT_EQ(SetScreenMode(context, mode, 8, 0, 0), 0);
  GraphicsScreen& s = Screen();
  EXPECT_EQ(s.width, row.width);
  EXPECT_EQ(s.height, row.height);
  EXPECT_EQ(s.depth, row.depth);
  EXPECT_EQ(s.lineRepeat, row.lineRepeat);
  // The text grid is every whole cell of the picture.
  EXPECT_EQ(s.textColumns, s.width / 8);
  // Whole-number division: mode 9 has 640 / 8 = 80 columns and 350 / 14 = 25 rows. The counts
  // stored in the table row must agree with it.
  EXPECT_EQ(s.textRows, s.height / row.cellHeight);
  EXPECT_EQ(s.textColumns, row.textColumns);
  EXPECT_EQ(s.textRows, row.textRows);
  EXPECT_EQ(s.glyphTable, GraphicsGlyphTable(context, row.cellHeight));
  EXPECT_EQ(s.cursorColumn, 0);
  EXPECT_EQ(s.cursorRow, 0);
  EXPECT_FALSE(s.pendingLineFeed);
  // The text view counts rows from 1 and includes its last row, while cursorRow counts from 0. The
  // full grid of mode 9 is therefore {1, 25}, and its cursor rows run from 0 to 24.
  EXPECT_EQ(context->textView.first, 1);
  EXPECT_EQ(context->textView.last, row.textRows);
  EXPECT_EQ(s.background, 0u);
  // The starting foreground is the smaller of the mask and 15: mask 1 gives 1, masks 15 and 255
  // give 15.
  EXPECT_EQ(s.foreground, s.colourMask < 15 ? s.colourMask : 15u);
  // The foreground shows white, the background black.
  const Rgb fg = s.activePalette[s.foreground];
  EXPECT_TRUE(Same(s.activePalette[0], {0, 0, 0}));
  EXPECT_TRUE(Same(fg, {255, 255, 255})) << Show(fg);
  const std::uint8_t* page = PagePixels(&s, 0);
  // The bound is in bytes, pitch times height, so it covers page 0 at whatever pixel size the mode
  // has. ASSERT stops at the first wrong byte instead of reporting thousands.
  for (int i = 0; i < s.height * s.pitch; ++i)
    ASSERT_EQ(page[i], 0) << "byte " << i << " of a fresh screen is not black";
  int columns = 0, rows = 0;
  TextSize(context, &columns, &rows);
  EXPECT_EQ(columns, row.textColumns);
  EXPECT_EQ(rows, row.textRows);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryMode, ::testing::ValuesIn(ModesOfTheTable()));

// The two modes the demonstration shows, and the count of the table's modes.
TEST(ModeTable, HoldsTheDemonstrationsModesAndSeventeenInAll) {
  const ScreenMode& nine = *FindScreenMode(9);
  // Width and height are packed into one number, 640 * 1000 + 350 = 640350, which is unambiguous
  // while the height stays below 1000.
  EXPECT_EQ(nine.width * 1000 + nine.height, 640350);
  EXPECT_EQ(nine.depth, 4);
  EXPECT_EQ(nine.cellHeight, 14);
  const ScreenMode& eighteen = *FindScreenMode(18);
  EXPECT_EQ(eighteen.width * 1000 + eighteen.height, 640480);
  EXPECT_EQ(eighteen.depth, 8);
  EXPECT_EQ(eighteen.cellHeight, 16);
  // Numbers 1 to 21 less the four gaps 3 to 6 make seventeen.
  EXPECT_EQ(ModesOfTheTable().size(), 17u);
}

// Compares the resolved colours, not the map's numbers. The 64-colour table holds these colours in
// other places: its entry 20 is colour 6 here and its entry 56 is colour 8, so reading it without
// a map would show wrong colours.
TEST_F(GraphicsTest, ModeNineShowsTheSixteenColoursThroughItsMap) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  for (int i = 0; i < 16; ++i)
    EXPECT_TRUE(Same(Screen().activePalette[i], Palette16.entries[i]))
        << "pixel value " << i << " shows " << Show(Screen().activePalette[i]);
}

// Pixel value and palette entry are the same number in this mode, so the comparison runs straight
// through.
TEST_F(GraphicsTest, ModeEighteenShowsTheWholeTwoFiftySixColourPalette) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  for (int i = 0; i < 256; ++i)
    EXPECT_TRUE(Same(Screen().activePalette[i], Palette256.entries[i])) << i;
}

TEST_F(GraphicsTest, EachSwitchStartsAgainAfterTheOldScreenWasDrawnOn) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  FillGlyphPatterns();
  // 150 characters on 80 columns fill the first row and 70 cells of the second, so both the
  // picture and the cursor have left their starting state before the next switch.
  for (int i = 0; i < 30; ++i)
    PrintString(context, reinterpret_cast<const std::uint8_t*>("Hello"), 5, true);
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  GraphicsScreen& s = Screen();
  EXPECT_EQ(s.cursorColumn, 0);
  EXPECT_EQ(s.cursorRow, 0);
  // The view must follow the new grid: 480 / 16 = 30 rows, where mode 9 had 25.
  EXPECT_EQ(context->textView.last, 30);
  for (int i = 0; i < s.height * s.pitch; ++i) ASSERT_EQ(PagePixels(&s, 0)[i], 0) << i;
  Print("A");
  EXPECT_TRUE(CellShows(0, 0, 'A')) << "text starts again at pixel (0, 0)";
}

// ---- Depth ----------------------------------------------------------------------------------

struct DepthCase {
  // The depth argument goes into the switch; the fields after it are what the screen must then
  // report.
  int mode, depthArgument, depth, bytesPerPixel;
  std::uint32_t colourMask;
};

class DepthRule : public GraphicsTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthRule, OnlyModesAboveThirteenTakeTheArgument) {
  const DepthCase& d = GetParam();
  ASSERT_EQ(SetScreenMode(context, d.mode, d.depthArgument, 0, 0), 0);
  EXPECT_EQ(Screen().depth, d.depth);
  EXPECT_EQ(Screen().bytesPerPixel, d.bytesPerPixel);
  // Lines are packed without padding: 640 pixels of 4 bytes give a pitch of 2560.
  EXPECT_EQ(Screen().pitch, Screen().width * d.bytesPerPixel);
  EXPECT_EQ(Screen().colourMask, d.colourMask);
}

// Modes 9 and 13 keep their depth even when 32 is asked. Above 13, 15 counts as 16 and 24 as 32,
// while 7, 0 and INT_MIN fall back to 8. Four-bit pixels still take a whole byte each, and their
// mask of 15 keeps values inside the sixteen colours.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthRule,
    ::testing::Values(DepthCase{9, 8, 4, 1, 15}, DepthCase{9, 32, 4, 1, 15},
                      DepthCase{13, 32, 8, 1, 255}, DepthCase{18, 8, 8, 1, 255},
                      DepthCase{18, 7, 8, 1, 255}, DepthCase{18, 0, 8, 1, 255},
                      DepthCase{18, 15, 16, 2, 0xFFFF}, DepthCase{18, 16, 16, 2, 0xFFFF},
                      DepthCase{18, 24, 32, 4, 0xFFFFFFFF}, DepthCase{18, 32, 32, 4, 0xFFFFFFFF},
                      DepthCase{14, 16, 16, 2, 0xFFFF}, DepthCase{18, INT_MIN, 8, 1, 255}));

TEST_F(GraphicsTest, ThirtyTwoBitScreenDrawsWholePixelsInTheFullMask) {
  ASSERT_EQ(SetScreenMode(context, 18, 32, 0, 0), 0);
  GlyphTable& t = *GraphicsGlyphTable(context, 16);
  // A glyph row is found at code times cell height plus row; 'X' is 88, so its top row is byte
  // 1408.
  t.rowBytes['X' * 16 + 0] = 0x81;  // leftmost and rightmost pixel of the top row
  Print("X");
  const std::uint8_t* page = PagePixels(&Screen(), 0);
  std::uint32_t left, middle, right;
  std::memcpy(&left, page, 4);
  std::memcpy(&middle, page + 4, 4);
  // Pixel 7 starts at byte 7 * 4 = 28. Copying with memcpy reads whole pixels out of a byte buffer
  // without breaking alignment or aliasing rules.
  std::memcpy(&right, page + 28, 4);
  // A lit pixel fills the whole 32-bit mask here, not just the value 15 that the 8-bit screens
  // start with.
  EXPECT_EQ(left, 0xFFFFFFFFu);
  EXPECT_EQ(middle, 0u);
  EXPECT_EQ(right, 0xFFFFFFFFu);
}

TEST_F(GraphicsTest, PageCountsThatCannotBeHeldAreRefusedBeforeAnythingChanges) {
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  GraphicsScreen* before = CurrentGraphicsScreen(context);
  // INT_MAX pages of 32-bit pixels cannot be allocated, and their byte count does not fit an int.
  // The refusal must come before the old screen is closed, hence the address check.
  EXPECT_EQ(SetScreenMode(context, 21, 32, INT_MAX, 0), 1);
  EXPECT_EQ(CurrentGraphicsScreen(context), before);
  EXPECT_EQ(SetScreenMode(context, 9, 8, -5, 0), 0) << "pages below 1 mean 1";
  EXPECT_EQ(SetScreenMode(context, 9, 8, 4, 0), 0);
}

// ---- Caption --------------------------------------------------------------------------------

TEST_F(GraphicsTest, CaptionIsTheProgramFileNameWithoutDirectoriesAndExtension) {
  // The path has a dot in a directory and two in the name. Cutting after the last slash leaves
  // demo.v2.exe, and cutting at the last dot leaves demo.v2; the first dot would be the wrong
  // place.
  platform.programPath = "/opt/my.tools/demo.v2.exe";
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  EXPECT_STREQ(context->graphics.title, "demo.v2");
  platform.programPath = "/elsewhere/other";
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  EXPECT_STREQ(context->graphics.title, "demo.v2") << "kept from the first switch on";
  const OwnedScreen other = UseGraphicsTestPlatform(&platform);
  // This second screen shares the platform but has opened no graphics mode. Mode 0 succeeds on it
  // and leaves its title empty.
  ASSERT_EQ(SetScreenMode(other.get(), 0, 0, 0, 0), 0);
  EXPECT_STREQ(other->graphics.title, "") << "each screen has its own";
}

// ---- Defaults and installed glyphs ----------------------------------------------------------

bool TablesHold(ScreenContext* context, const std::uint8_t* rows8, const std::uint8_t* rows14,
                const std::uint8_t* rows16) {
  // Each table holds 256 glyphs of one byte a row, so 2048, 3584 and 4096 bytes. The lookups are
  // dereferenced unchecked because these three heights have tables from the start.
  return std::memcmp(GraphicsGlyphTable(context, 8)->rowBytes, rows8, 256 * 8) == 0 &&
         std::memcmp(GraphicsGlyphTable(context, 14)->rowBytes, rows14, 256 * 14) == 0 &&
         std::memcmp(GraphicsGlyphTable(context, 16)->rowBytes, rows16, 256 * 16) == 0;
}

TEST_F(GraphicsTest, AFreshScreenHoldsTheBuiltInGlyphsAndOnlyThoseHeights) {
  EXPECT_TRUE(TablesHold(context, DefaultGlyphs8x8.data(), DefaultGlyphs8x14.data(),
                         DefaultGlyphs8x16.data()));
  // Heights other than 8, 14 and 16 give a null pointer, so a caller with an arbitrary height must
  // check the result.
  for (int h : {0, 7, 9, 12, 15, 17, 32}) EXPECT_EQ(GraphicsGlyphTable(context, h), nullptr) << h;
}

TEST_F(GraphicsTest, GlyphsInstalledBeforeTheFirstSwitchStay) {
  InstallGlyphSets(context);
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  std::uint8_t rows8[256 * 8], rows14[256 * 14], rows16[256 * 16];
  // The sets keep each row in a 32-bit integer and the tables in a byte. They have to be narrowed
  // first, since memcmp on the sets themselves would compare different layouts.
  std::copy(Glyphs8x8.begin(), Glyphs8x8.end(), rows8);
  std::copy(Glyphs8x14.begin(), Glyphs8x14.end(), rows14);
  std::copy(Glyphs8x16.begin(), Glyphs8x16.end(), rows16);
  EXPECT_TRUE(TablesHold(context, rows8, rows14, rows16));
}

TEST_F(GraphicsTest, AFailedSwitchLeavesTheTablesAndALaterInstallationSurvives) {
  platform.services.window = nullptr;  // no window can be opened
  // Byte 7 is row 7 of code 0. The mark must outlive both the failed switch and the first
  // successful one, so neither may write the built-in glyphs over the tables.
  GraphicsGlyphTable(context, 16)->rowBytes[7] = 0x42;
  EXPECT_EQ(SetScreenMode(context, 9, 8, 0, 0), 1);
  EXPECT_FALSE(GraphicsScreenOpen(context));
  platform.services.window = SdlWindowBackend();
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  EXPECT_EQ(GraphicsGlyphTable(context, 16)->rowBytes[7], 0x42);
}

TEST_F(GraphicsTest, EachScreenHasTablesOfItsOwn) {
  const OwnedScreen other = UseGraphicsTestPlatform(&platform);
  InstallGlyphSets(other.get());
  EXPECT_TRUE(TablesHold(context, DefaultGlyphs8x8.data(), DefaultGlyphs8x14.data(),
                         DefaultGlyphs8x16.data()));
  // Different addresses show that the two screens share no storage, even on one platform.
  EXPECT_NE(GraphicsGlyphTable(other.get(), 16)->rowBytes,
            GraphicsGlyphTable(context, 16)->rowBytes);
}

TEST_F(GraphicsTest, InstalledGlyphsAreByteForByteTheSetsAndSurviveTheNineToEighteenSwitch) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  GraphicsScreen* screenBefore = CurrentGraphicsScreen(context);
  const int cursorBefore = Screen().cursorColumn;
  InstallGlyphSets(context);
  InstallGlyphSets(context);  // twice changes nothing
  EXPECT_EQ(CurrentGraphicsScreen(context), screenBefore);
  EXPECT_EQ(Screen().cursorColumn, cursorBefore);
  // Compares a whole table with its set, narrowing each integer to the byte it should have become.
  // ASSERT inside the lambda leaves only the lambda, so the test goes on with the next table.
  auto check = [this](int h, const std::int32_t* set, int n) {
    const GlyphTable& t = *GraphicsGlyphTable(context, h);
    EXPECT_EQ(t.cellHeight, h);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(t.rowBytes[i], static_cast<std::uint8_t>(set[i])) << h << " rows, byte " << i;
  };
  check(8, Glyphs8x8.data(), 2048);
  check(14, Glyphs8x14.data(), 3584);
  check(16, Glyphs8x16.data(), 4096);

  // Rows written after the first switch stay through later switches.
  GraphicsGlyphTable(context, 16)->rowBytes['Q' * 16 + 5] = 0xA5;
  // The address is kept across two mode switches and a return to the console, because code holding
  // rowBytes must be able to go on using it.
  std::uint8_t* storage = GraphicsGlyphTable(context, 16)->rowBytes;
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  ASSERT_EQ(SetScreenMode(context, 0, 0, 0, 0), 0);
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  EXPECT_EQ(GraphicsGlyphTable(context, 16)->rowBytes, storage) << "the storage never moves";
  EXPECT_EQ(GraphicsGlyphTable(context, 16)->rowBytes['Q' * 16 + 5], 0xA5);
  check(14, Glyphs8x14.data(), 3584);
}

// ---- Back to the console --------------------------------------------------------------------

TEST_F(GraphicsTest, ModeZeroClosesTheScreenAndPrintingGoesToTheConsole) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  // Closing counts as success and returns 0, whatever depth is passed with mode 0. From here on
  // the current screen is null.
  EXPECT_EQ(SetScreenMode(context, 0, 8, 0, 0), 0);
  EXPECT_FALSE(GraphicsScreenOpen(context));
  EXPECT_EQ(CurrentGraphicsScreen(context), nullptr);
  Print("ok");
  EXPECT_EQ(platform.consoleRows[0].substr(0, 2), "ok");
}

TEST_F(GraphicsTest, NoWindowLeavesTheConsoleInChargeAndReportsTheFailure) {
  platform.services.window = nullptr;
  // A null window back end makes the switch return 1 and leaves no screen behind, so printing
  // still reaches the console.
  EXPECT_EQ(SetScreenMode(context, 18, 8, 0, 0), 1);
  EXPECT_FALSE(GraphicsScreenOpen(context));
  Print("abc");
  EXPECT_EQ(platform.consoleRows[0].substr(0, 3), "abc");
}

TEST_F(GraphicsTest, NoDisplayCountsAsNoWindowUnlessTheDriverIsNamed) {
  // Without a display SDL would "open" an invisible window nobody can type into.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {
      {"SDL_VIDEODRIVER", "", false}, {"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}};
  // Each value is copied into a string before the variables are removed, as the pointer from
  // getenv need not stay valid after unsetenv.
  for (Saved& v : saved)
    if (const char* e = std::getenv(v.name)) v.value = e, v.set = true;
  for (Saved& v : saved) unsetenv(v.name);

  // Both results are taken into locals so that the environment is restored before anything is
  // checked. Later tests in this process need the dummy driver that main set.
  const int result = SetScreenMode(context, 9, 8, 0, 0);
  const bool open = GraphicsScreenOpen(context);
  // Variables that were unset at the start stay unset, so the environment ends as it began.
  for (Saved& v : saved)
    if (v.set) setenv(v.name, v.value.c_str(), 1);

  EXPECT_EQ(result, 1);
  EXPECT_FALSE(open);
  Print("z");
  EXPECT_EQ(platform.consoleRows[0][0], 'z');
}

TEST_F(GraphicsTest, EndHandlersCloseTheGraphicsScreen) {
  ASSERT_EQ(SetScreenMode(context, 9, 8, 0, 0), 0);
  // The second switch has already replaced one screen, so the handlers must close the one now
  // open, not the one from the first switch.
  ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
  RunEndHandlers(context);  // what EndProgram does before the process ends
  EXPECT_FALSE(GraphicsScreenOpen(context));
  EXPECT_EQ(CurrentGraphicsScreen(context), nullptr);
}

}  // namespace
