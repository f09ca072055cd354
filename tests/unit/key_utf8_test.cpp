// The one UTF-8 decoder that the terminal's keys, the window's text input and the compile-time
// texts share: only the shortest form of a code point is a character; what is no character
// gives U+FFFD and lets the byte that broke it start the next one.
#include <gtest/gtest.h>

#include <string>

#include "glyphs/code_page_866.h"
#include "support/case_name.h"

namespace {

// An input and the decoding expected of its first character only; bytes after that character must
// not change the result.
struct Utf8Case {
  const char* name;
  std::string bytes;
  char32_t character;
  // For broken input this is how many bytes to skip before decoding resumes, and it is at least 1
  // in each case below.
  int length;
  // True when the input ends while its bytes could still begin a character: E2 82 alone sets it,
  // E2 82 followed by 'a' does not.
  bool cutShort;
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTheCharacterAndItsLength) {
  const Utf8Case& c = GetParam();
  const Utf8Character decoded = DecodeUtf8(c.bytes.data(), static_cast<int>(c.bytes.size()));
  EXPECT_EQ(static_cast<std::uint32_t>(decoded.character), static_cast<std::uint32_t>(c.character));
  EXPECT_EQ(decoded.length, c.length);
  EXPECT_EQ(decoded.cutShort, c.cutShort);
}

constexpr char32_t kNone = U'\uFFFD';

// A broken sequence is as long as its still valid start. After E0 only A0 to BF may follow, so E0
// 80 AF breaks at its second byte and gives 1, while E2 82 'a' gives 2. That literal is split
// because \x82a would read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Decoding,
    testing::Values(Utf8Case{"Ascii", "a", U'a', 1, false},
                    Utf8Case{"TwoBytes", "ж", U'ж', 2, false},
                    Utf8Case{"ThreeBytes", "№", U'№', 3, false},
                    Utf8Case{"FourBytes", "\xf0\x9f\x98\x80", U'\U0001F600', 4, false},
                    Utf8Case{"LastCodePoint", "\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4, false},
                    Utf8Case{"OnlyTheFirstCharacter", "жa", U'ж', 2, false},
                    Utf8Case{"OverlongTwoBytes", "\xc0\xaf", kNone, 1, false},
                    Utf8Case{"OverlongThreeBytes", "\xe0\x80\xaf", kNone, 1, false},
                    Utf8Case{"OverlongFourBytes", "\xf0\x80\x80\xaf", kNone, 1, false},
                    Utf8Case{"Surrogate", "\xed\xa0\x80", kNone, 1, false},
                    Utf8Case{"PastTheLastCodePoint", "\xf4\x90\x80\x80", kNone, 1, false},
                    Utf8Case{"NoLeadByte", "\xf5\x80\x80\x80", kNone, 1, false},
                    Utf8Case{"LoneContinuation", "\x80", kNone, 1, false},
                    Utf8Case{"BrokenByAscii",
                             "\xe2\x82"
                             "a",
                             kNone, 2, false},
                    Utf8Case{"CutShort", "\xe2\x82", kNone, 2, true},
                    Utf8Case{"LeadAlone", "\xd0", kNone, 1, true}),
    CaseName());

// The text is 2 + 2 + 1 + 3 = 8 bytes in UTF-8 but 4 once converted, one byte per character;
// constexpr makes the conversion run at compile time.
TEST(Cp866Text, StoresSourceTextAsCodePage866) {
  constexpr Cp866Text text = u8"Ёж ☺";
  static_assert(text.length == 4);
  EXPECT_EQ(text.bytes[0], 0xF0);
  EXPECT_EQ(text.bytes[1], 0xA6);
  EXPECT_EQ(text.bytes[2], ' ');
  EXPECT_EQ(text.bytes[3], 0x01);
}

}  // namespace
