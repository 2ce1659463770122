// Code page 437 <-> Unicode and UTF-8 conversions.
#include "console/cp437.h"

namespace warble {

namespace {

// Look-alike characters the PC code page drew with one of its own glyphs.
struct Alias {
  char32_t u;
  uint8_t c;
};
// Consulted only when encoding, after the exact glyph searches fail, so these mappings are
// one-way: two of the characters share byte 237.
constexpr Alias kAliases[] = {
    {U'\u03B2', 225},  // Greek beta, drawn as sharp s
    {U'\u03BC', 230},  // Greek mu, drawn as micro sign
    {U'\u2126', 234},  // ohm sign
    {U'\u2211', 228},  // n-ary sum
    {U'\u03D5', 237},  // phi symbol
    {U'\u2208', 238},  // element of
    {U'\u2205', 237},  // empty set
};

}  // namespace

// Returns the byte for `u`, or -1 when neither the glyph table nor the aliases have it. ASCII maps
// to itself, control codes included.
int UnicodeToCp437(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  for (int c = 128; c < 256; ++c) {
    if (kCp437ToUnicode[c] == u) return c;
  }
  // ASCII input has already returned, so this matches only the pictures assigned to bytes 1-31;
  // byte 127, outside both loops, is checked separately.
  for (int c = 1; c < 32; ++c) {
    if (kCp437ToUnicode[c] == u) return c;
  }
  if (u == kCp437ToUnicode[127]) return 127;
  for (const Alias& a : kAliases) {
    if (a.u == u) return a.c;
  }
  return -1;
}

// Surrogates and values past U+10FFFF become U+FFFD, so the output stays well formed. For example,
// U+2502 takes the three-byte branch and gives E2 94 82.
void AppendUtf8(std::string& out, char32_t u) {
  if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) u = 0xFFFD;
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // The cast keeps bytes from 128 up from turning negative where char is signed.
  for (char ch : text) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

// Takes one character off the front of `text`, which must not be empty. Malformed input costs
// exactly one byte and clears `ok`, so a calling loop always advances and can resynchronise at the
// next byte.
char32_t DecodeUtf8(std::string_view& text, bool& ok) {
  const auto b0 = static_cast<uint8_t>(text[0]);
  ok = false;
  int len = 0;
  char32_t u = 0;
  // Smallest value that needs this length: E0 80 AF decodes to 0x2F, below 0x800, and is refused.
  char32_t min = 0;
  if (b0 < 0x80) {
    text.remove_prefix(1);
    ok = true;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, u = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, u = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, u = b0 & 0x07, min = 0x10000;
  } else {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  if (text.size() < static_cast<size_t>(len)) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  for (int i = 1; i < len; ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if ((b & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return 0xFFFD;
    }
    u = (u << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  text.remove_prefix(len);
  ok = true;
  return u;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    bool ok = false;
    const char32_t u = DecodeUtf8(text, ok);
    // Each malformed step yields one '?', so a text ending in the cut-off pair E2 94 gives two.
    const int c = ok ? UnicodeToCp437(u) : -1;
    out.push_back(c < 0 ? '?' : static_cast<char>(c));
  }
  return out;
}

}  // namespace warble
