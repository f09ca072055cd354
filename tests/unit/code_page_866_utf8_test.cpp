// UTF-8 text into code page 866 codes for printing, and key codes back into UTF-8: every
// character one code, the controls kept as controls, the PC symbols at their codes, what the code
// page lacks as the replacement code, and text that is not UTF-8 refused whole.
#include "glyphs/code_page_866_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphs/code_page_866.h"
#include "support/case_name.h"

namespace {

// The output has one byte more than the text: a character takes at least one byte of UTF-8 and
// gives one code, so the codes fit, and an empty text still has a real buffer to pass. Only the
// first r.length bytes come back, so a refused text must report length 0 to look empty here. The
// 0xAA fill shows up if the length claims more than was written.
std::vector<int> Codes(std::string_view text, Utf8Conversion* result = nullptr) {
  std::vector<std::uint8_t> out(text.size() + 1, 0xAA);
  const Utf8Conversion r = Utf8ToCp866(text, out.data());
  if (result) *result = r;
  return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.length)};
}

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<int> codes;
};

class Utf8ToCodes : public testing::TestWithParam<GoodCase> {};

TEST_P(Utf8ToCodes, GivesOneCodeEachCharacter) {
  Utf8Conversion r{};
  EXPECT_EQ(Codes(GetParam().text, &r), GetParam().codes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.fault, nullptr);
}

constexpr int R = ReplacementCode;

// The codes do not tell a control from its picture: "\r" and ♪ both give 13, DEL and ⌂ both 127.
// Nothing is composed either, so "е" followed by U+0301 gives two codes, 0xA5 and the replacement,
// while the four bytes of U+1F600 give just one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToCodes,
    testing::Values(GoodCase{"Empty", "", {}},
                    GoodCase{"Russian",
                             "Привет, мир",
                             {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, ',', ' ', 0xAC, 0xA8, 0xE0}},
                    GoodCase{"UkrainianAndBelarusian",
                             "ЁёЄєЇїЎў№",
                             {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xFC}},
                    GoodCase{"ControlsStayControls", "a\nb\r\t\a\b", {'a', 10, 'b', 13, 9, 7, 8}},
                    GoodCase{"EveryOtherControlAndDelete", "\x01\x1b\x1f\x7f", {1, 27, 31, 127}},
                    GoodCase{"PcSymbolsAtTheirCodes", "☺♥♪►▼⌂", {1, 3, 13, 16, 31, 127}},
                    GoodCase{"BoxDrawingAndBlocks", "╔═╗█░", {0xC9, 0xCD, 0xBB, 0xDB, 0xB0}},
                    GoodCase{"NoBreakSpaceIs255", "\u00A0", {255}},
                    GoodCase{"MissingCharacterKeepsItsNeighbours", "a€b", {'a', R, 'b'}},
                    GoodCase{"FourByteCharacterIsOneCode", "x\U0001F600y", {'x', R, 'y'}},
                    GoodCase{"CombiningMarkIsACodeOfItsOwn", "е\u0301", {0xA5, R}},
                    GoodCase{"ReplacementCharacterItself", "\uFFFD", {R}},
                    GoodCase{"LastCodePoint", "\U0010FFFF", {R}},
                    GoodCase{"LatinAccentedLetterIsMissing", "é", {R}}),
    CaseName());

// The offset counts bytes, not characters: in "мир\xd0" three letters of two bytes each put the
// fault at 6. The text is a std::string so that it can hold a NUL, and the fault is one so that
// the comparison goes by content rather than by pointer.
struct BadCase {
  const char* name;
  std::string text;
  std::size_t offset;
  std::string fault;
};

class BrokenUtf8 : public testing::TestWithParam<BadCase> {};

// The null check has to be an ASSERT, since the comparison after it would read through the
// pointer.
TEST_P(BrokenUtf8, IsRefusedWholeWithWhereAndWhy) {
  Utf8Conversion r{};
  EXPECT_TRUE(Codes(GetParam().text, &r).empty());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.offset, GetParam().offset);
  ASSERT_NE(r.fault, nullptr);
  EXPECT_EQ(r.fault, GetParam().fault);
}

// The offset is that of the first byte of the faulty character, not of the byte that exposes it:
// "\xe2\x82z" is reported at 0 although the z stands at 2. "\xc0\x80" counts as overlong, not as a
// NUL. When adding cases, remember that a hex escape swallows every hex digit after it, so a
// letter from a to f cannot directly follow one in the same literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, BrokenUtf8,
    testing::Values(
        BadCase{"EmbeddedNul", std::string("ab\0c", 4), 2, "a NUL"},
        BadCase{"OverlongTwoBytes", "ok\xc0\xaf", 2, "an overlong form"},
        BadCase{"OverlongThreeBytes", "\xe0\x80\xaf", 0, "an overlong form"},
        BadCase{"OverlongFourBytes", "ж\xf0\x80\x80\xaf", 2, "an overlong form"},
        BadCase{"OverlongNul", "\xc0\x80", 0, "an overlong form"},
        BadCase{"Surrogate", "\xed\xa0\x80", 0, "a surrogate"},
        BadCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", 0, "a code point past U+10FFFF"},
        BadCase{"ByteOfNoSequence", "a\xff", 1, "a byte that UTF-8 never holds"},
        BadCase{"LoneContinuation", "\x80z", 0, "a continuation byte with no lead byte"},
        BadCase{"CutShortAtTheEnd", "мир\xd0", 6, "a character cut short by the end of the text"},
        BadCase{"FourBytesCutShort", "\xf0\x9f\x98", 0,
                "a character cut short by the end of the text"},
        BadCase{"BrokenByAscii", "\xe2\x82z", 0,
                "a character broken off by a byte that cannot continue it"},
        BadCase{"Latin1NotUtf8", "caf\xe9!", 3,
                "a character broken off by a byte that cannot continue it"},
        BadCase{"FaultAfterGoodTextStillRefusesAll", "Привет\xed\xbf\xbf", 12, "a surrogate"}),
    CaseName());

TEST(Cp866Characters, EachCodeComesBackFromItsCharacter) {
  // Code 0 is drawn as a space but stands for no character: the space gives 32.
  EXPECT_EQ(Cp866CodeOfCharacter(U' '), 32);
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(Cp866CodeOfCharacter(CodePage866[code]), code) << "code " << code;
  // The controls are a second way to codes 1 to 31, beside the table's pictures tried above.
  for (char32_t control = 1; control < 32; ++control)
    EXPECT_EQ(Cp866CodeOfCharacter(control), control);
}

// A character counts as mapped when its code is not R, so ■, whose own code is R, looks missing
// and is taken off: 255 + 32 - 1 = 286. The sum also relies on the table having no character
// twice, which the round trip in the test above proves. Surrogate values are in the loop too and
// must come out as R.
TEST(Cp866Characters, OnlyTheCodePagesCharactersAndTheControlsHaveCodes) {
  int mapped = 0;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) mapped += Cp866CodeOfCharacter(c) != R;
  // 255 characters of the table (codes 1-255), the 31 controls and DEL, and the table's ■
  // itself at 254.
  EXPECT_EQ(mapped, 255 + 32 - 1);
}

struct KeyCase {
  const char* name;
  int code;
  std::string text;
};

class KeyText : public testing::TestWithParam<KeyCase> {};

// The x's are there to expose a missing terminator, because they would then trail the text. The
// initialiser needs five chars, so this compiles only while Cp866Utf8Size is at least 4. The
// length is in bytes: 2 for "й", 3 for "№".
TEST_P(KeyText, IsTheCharacterTheKeyTyped) {
  char out[Cp866Utf8Size + 1] = "xxxx";
  const int length = Cp866KeyText(static_cast<std::uint8_t>(GetParam().code), out);
  EXPECT_EQ(std::string(out), GetParam().text);
  EXPECT_EQ(length, static_cast<int>(GetParam().text.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, KeyText,
    testing::Values(KeyCase{"NothingForCodeZero", 0, ""}, KeyCase{"Enter", 13, "\r"},
                    KeyCase{"Escape", 27, "\x1b"}, KeyCase{"Backspace", 8, "\b"},
                    KeyCase{"CtrlA", 1, "\x01"}, KeyCase{"Delete", 127, "\x7f"},
                    KeyCase{"Letter", 'q', "q"}, KeyCase{"Cyrillic", 0xA9, "й"},
                    KeyCase{"NumeroSign", 0xFC, "№"}, KeyCase{"NoBreakSpace", 0xFF, "\u00A0"}),
    CaseName());

// Code 0 is left out because its key text is empty and would print as no code at all. The others
// go round whole, for example 0xA9 to "й" and back. The buffer has no spare byte here, unlike the
// one in KeyText.
TEST(Cp866KeyTexts, PrintBackAsTheirCodes) {
  for (int code = 1; code < 256; ++code) {
    char out[Cp866Utf8Size];
    const int length = Cp866KeyText(static_cast<std::uint8_t>(code), out);
    EXPECT_EQ(Codes(std::string_view(out, static_cast<std::size_t>(length))),
              std::vector<int>{code});
  }
}

}  // namespace
