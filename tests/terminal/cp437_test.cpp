// Code page 437 as Unicode and back.
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using terminal::Cp437ToUnicode;
using terminal::UnicodeToCp437;

TEST(Cp437, EveryUpperGlyphTypedBackGivesItsByte) {
  for (int ch = 0x80; ch < 0x100; ++ch) {
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode[ch], back)) << ch;
    EXPECT_EQ(back, ch);
  }
}

TEST(Cp437, AsciiIsItself) {
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    EXPECT_EQ(Cp437ToUnicode[ch], static_cast<char32_t>(ch));
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(static_cast<char32_t>(ch), back));
    EXPECT_EQ(back, ch);
  }
}

TEST(Cp437, NoTwoBytesShareAGlyphExceptTheBlankOfZero) {
  std::set<char32_t> seen;
  for (int ch = 1; ch < 0x100; ++ch) EXPECT_TRUE(seen.insert(Cp437ToUnicode[ch]).second) << ch;
  EXPECT_EQ(Cp437ToUnicode[0], U' ');
}

TEST(Cp437, TheGlyphsScreensAreDrawnWith) {
  struct Case {
    uint8_t Ch;
    char32_t Glyph;
  };
  constexpr Case cases[] = {
      {0x01, U'\u263A'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x18, U'\u2191'},
      {0x19, U'\u2193'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x7F, U'\u2302'},
      {0x82, U'\u00E9'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'},
      {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xC4, U'\u2500'},
      {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xD9, U'\u2518'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xF8, U'\u00B0'}, {0xFE, U'\u25A0'},
      {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode[c.Ch], c.Glyph) << static_cast<int>(c.Ch);
}

TEST(Cp437, ControlPicturesAndForeignCharactersAreNotTypedInput) {
  uint8_t ch = 0;
  EXPECT_FALSE(UnicodeToCp437(U'\u263A', ch));  // the picture of 01h
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC', ch));  // euro sign
  EXPECT_FALSE(UnicodeToCp437(U'\uFFFD', ch));
}

TEST(Cp437, GreekLettersTypedAsSuchFindThePcGlyphs) {
  uint8_t ch = 0;
  ASSERT_TRUE(UnicodeToCp437(U'\u03B2', ch));
  EXPECT_EQ(ch, 0xE1);
  ASSERT_TRUE(UnicodeToCp437(U'\u03BC', ch));
  EXPECT_EQ(ch, 0xE6);
}

TEST(Cp437, GlyphsAreWrittenAsUtf8) {
  std::string text;
  terminal::AppendCp437Glyph(text, 'A');
  terminal::AppendCp437Glyph(text, 0x82);
  terminal::AppendCp437Glyph(text, 0xB0);
  terminal::AppendUtf8(text, U'\U0001F600');
  EXPECT_EQ(text, "A\xc3\xa9\xe2\x96\x91\xf0\x9f\x98\x80");
}

}  // namespace
