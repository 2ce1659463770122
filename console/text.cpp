// String and integer primitives: blanks, pattern searches, parenthesis
// matching, code increment and line shifting.
#include "console/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace warble {
namespace {

// Space and NUL are both blanks: fixed-length records pad with either.
bool Blank(char c) { return c == ' ' || c == '\0'; }

// Whether the eight bytes at p are all blanks: a byte and 0xDF is 0 only
// for a space or a NUL. Records are mostly blank padding, which is
// stepped over eight bytes at a time.
bool EightBlanks(const char* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return (w & 0xDFDFDFDFDFDFDFDFULL) == 0;
}

// Whether pattern matches text at byte offset at ("?" matches anything).
bool MatchAt(std::string_view text, std::size_t at, std::string_view pattern) {
  // This length test lets the loop index text without a bounds check. An empty pattern would pass
  // at any offset within text, so both callers turn it away first.
  if (at + pattern.size() > text.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != text[at + i]) return false;
  }
  return true;
}

}  // namespace

// The cast keeps bytes 128-255 positive where char is signed; without it byte 255 would come out
// as -1, the answer for an empty string.
int AscOrNone(std::string_view s) { return s.empty() ? -1 : static_cast<unsigned char>(s.front()); }

int LeadingBlankCount(std::string_view s) {
  std::size_t n = 0;
  while (n + 8 <= s.size() && EightBlanks(s.data() + n)) n += 8;
  while (n < s.size() && Blank(s[n])) ++n;
  return static_cast<int>(n);
}

int IsBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), Blank) ? -1 : 0; }

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n >= 8 && EightBlanks(s.data() + n - 8)) n -= 8;
  while (n > 0 && Blank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view TrimBoth(std::string_view s) {
  s = TrimRight(s);
  return s.substr(static_cast<std::size_t>(LeadingBlankCount(s)));
}

std::string SqueezeBlanks(std::string s) {
  bool quoted = false;
  // out never runs ahead of the read position, so the string is compacted in place: a "b c" d
  // becomes a"b c"d. After an unclosed quote all later spaces stay.
  std::size_t out = 0;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) continue;
    s[out++] = c;
  }
  s.resize(out);
  return s;
}

void CapitalizeWords(std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((i == 0 || s[i - 1] == ' ') && s[i] >= 'a' && s[i] <= 'z')
      s[i] = static_cast<char>(s[i] - 'a' + 'A');
  }
}

void IncrementCode(std::string& s) {
  // The test comes before the decrement, so i runs from size - 1 down to 0 and an empty string
  // skips the loop. With A-9, the 9 wraps to 0, the dash is passed over and A steps to B, giving
  // B-0.
  for (std::size_t i = s.size(); i-- > 0;) {
    char& c = s[i];
    if (c == '9') {
      c = '0';
    } else if (c == 'Z') {
      c = 'A';
    } else if (c == 'z') {
      c = 'a';
    } else if ((c >= '0' && c < '9') || (c >= 'A' && c < 'Z') || (c >= 'a' && c < 'z')) {
      ++c;
      return;
    }
    // A wrapped character carries on to the left; anything else is skipped.
  }
}

int CountMatches(std::string_view text, std::string_view pattern) {
  // An empty pattern would match without moving at forward, and the loop would never end.
  if (pattern.empty()) return 0;
  int count = 0;
  std::size_t at = 0;
  while (at + pattern.size() <= text.size()) {
    if (MatchAt(text, at, pattern)) {
      ++count;
      at += pattern.size();
    } else {
      ++at;
    }
  }
  return count;
}

int FindLastMatch(int start, std::string_view text, std::string_view pattern) {
  // The length check also keeps the unsigned subtraction below from wrapping.
  if (pattern.empty() || pattern.size() > text.size()) return 0;
  const int lastPossible = static_cast<int>(text.size() - pattern.size()) + 1;
  int from = lastPossible;
  if (start != -1) {
    if (start < 1) return 0;
    from = std::min(start, lastPossible);
  }
  for (int p = from; p >= 1; --p) {
    if (MatchAt(text, static_cast<std::size_t>(p - 1), pattern)) return p;
  }
  return 0;
}

// For f(a(b)) the depth goes 1, 2, 1, 0 and the result is 7.
int MatchParen(std::string_view s) {
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') {
      ++depth;
    } else if (s[i] == ')') {
      --depth;
      if (depth == 0) return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

int LastNonEmptyLine(const std::vector<std::string>& lines, int n) {
  for (int k = std::min(n, static_cast<int>(lines.size())); k >= 1; --k) {
    if (!lines[static_cast<std::size_t>(k - 1)].empty()) return k;
  }
  return 0;
}

void ShiftLinesUp(std::vector<std::string>& lines, int k, int count) {
  const int size = static_cast<int>(lines.size());
  if (k < 1 || k > size || count <= 0) return;
  const int last = std::min(k + count, size);
  auto first = lines.begin() + (k - 1);
  // Rotates left by one: with A B C D, k = 2 and count = 2, last is 4 and the result is A C D B.
  std::rotate(first, first + 1, lines.begin() + last);
}

void ShiftLinesDown(std::vector<std::string>& lines, int k, std::string& v, int count) {
  const int size = static_cast<int>(lines.size());
  // Unlike in ShiftLinesUp, a count of 0 goes through: last equals k, and the swap alone exchanges
  // v with line k.
  if (k < 1 || k > size || count < 0) return;
  const int last = std::min(k + count, size);
  // The line pushed out at the bottom goes to v; v's text comes in at k.
  std::swap(v, lines[static_cast<std::size_t>(last - 1)]);
  auto first = lines.begin() + (k - 1);
  // The swap must come first, as this rotation carries v's text from the bottom slot up to k. With
  // A B C D, v = X, k = 2 and count = 2, the swap gives A B C X and the rotation A X B C, leaving
  // D in v.
  std::rotate(first, lines.begin() + (last - 1), lines.begin() + last);
}

int MaxInt(int a, int b) { return a > b ? a : b; }

int MinInt(int a, int b) { return a < b ? a : b; }

int ClampInt(int value, int low, int high) {
  // low is tested first, so it wins for a value below both bounds even if low exceeds high, a case
  // std::clamp leaves undefined.
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace warble
