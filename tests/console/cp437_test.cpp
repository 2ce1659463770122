// Code page 437 table and UTF-8 conversions.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace warble {
namespace {

TEST(Cp437, GlyphsOfKnownBytes) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {10, U'\u25D9'},  {20, U'\u00B6'},
      {27, U'\u2190'},  {31, U'\u25BC'},  {65, U'A'},       {127, U'\u2302'}, {128, U'\u00C7'},
      {179, U'\u2502'}, {184, U'\u2555'}, {196, U'\u2500'}, {201, U'\u2554'}, {213, U'\u2552'},
      {217, U'\u2518'}, {218, U'\u250C'}, {219, U'\u2588'}, {236, U'\u221E'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
  }
}

TEST(Cp437, NoByteShowsAsAControlCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_GE(u, 0x20u) << b;
    EXPECT_FALSE(u >= 0x7F && u < 0xA0) << b;
    if (b != 0) seen.insert(u);
  }
  // Every byte but the blank 0 has a glyph of its own.
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Cp437, ReverseMappingRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U'\n'), 10);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in the code page
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
}

TEST(Cp437, Utf8Conversions) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB A\x01"), "╔═╗ A☺");
  EXPECT_EQ(Utf8ToCp437("╔═╗ A☺"), "\xC9\xCD\xBB A\x01");
  EXPECT_EQ(Utf8ToCp437("line\nnext"), "line\nnext");
  // Characters the code page lacks and malformed bytes read as '?'.
  EXPECT_EQ(Utf8ToCp437("a\xE2\x82\254b"), "a?b");
  EXPECT_EQ(Utf8ToCp437("a\377b\xC3"), "a?b?");
  EXPECT_EQ(Utf8ToCp437("\xC0\x80"), "??");       // overlong NUL
  EXPECT_EQ(Utf8ToCp437("\xED\xA0\x80"), "???");  // surrogate
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ");
}

}  // namespace
}  // namespace warble
