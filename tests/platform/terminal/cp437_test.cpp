/*
 * Checks the mapping from code page 437 bytes to Unicode, first against tables of block, arrow and
 * line-drawing glyphs, then over all 256 codes, and last in its UTF-8 form.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

struct Glyph {
  uint8_t code;
  char32_t unicode;
};

TEST(Cp437, TheCodesTheScreensUse) {
  const Glyph table[] = {
      {0xDB, U'\u2588'}, {0xDC, U'\u2584'}, {0xDF, U'\u2580'}, {0xB2, U'\u2593'}, {0xAE, U'\u00AB'},
      {0xAF, U'\u00BB'}, {7, U'\u2022'},    {22, U'\u25AC'},   {30, U'\u25B2'},   {31, U'\u25BC'},
  };
  for (const Glyph& g : table) EXPECT_EQ(cp437::to_unicode(g.code), g.unicode) << int(g.code);
}

TEST(Cp437, SingleAndDoubleBoxLines) {
  const Glyph table[] = {
      {0xC4, U'\u2500'}, {0xB3, U'\u2502'}, {0xDA, U'\u250C'}, {0xBF, U'\u2510'}, {0xC0, U'\u2514'},
      {0xD9, U'\u2518'}, {0xC3, U'\u251C'}, {0xB4, U'\u2524'}, {0xC2, U'\u252C'}, {0xC1, U'\u2534'},
      {0xC5, U'\u253C'}, {0xCD, U'\u2550'}, {0xBA, U'\u2551'}, {0xC9, U'\u2554'}, {0xBB, U'\u2557'},
      {0xC8, U'\u255A'}, {0xBC, U'\u255D'}, {0xCC, U'\u2560'}, {0xB9, U'\u2563'}, {0xCB, U'\u2566'},
      {0xCA, U'\u2569'}, {0xCE, U'\u256C'},
  };
  for (const Glyph& g : table) EXPECT_EQ(cp437::to_unicode(g.code), g.unicode) << int(g.code);
}

TEST(Cp437, NoCodeGivesAControlCharacter) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    char32_t u = cp437::to_unicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << code;
  }
}

TEST(Cp437, Utf8Form) {
  std::string out;
  cp437::append_utf8(out, 'A');
  cp437::append_utf8(out, 0xDB);
  cp437::append_utf8(out, 0x82);
  // Each call adds to the string: one byte for A, three for U+2588 (E2 96 88) and two for U+00E9
  // (C3 A9).
  EXPECT_EQ(out, "A\xE2\x96\x88\xC3\xA9");
}

}  // namespace
