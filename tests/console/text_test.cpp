// Blank handling, pattern searches, code increment and line shifting.
#include "console/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace warble {
namespace {

// Checks the text helpers by exact results, mostly with small tables. Positions and line numbers
// count from 1, so 0 can mean "not found", and the yes/no helper answers -1 or 0. Space and NUL
// both count as blanks in the trimming helpers, so strings with NULs are built with an explicit
// length; without it this one would end at its first NUL. The trims return views or counts, while
// the code increment, capitalizing and line shifts change their argument in place.
const std::string kNulPadded("ab \0 \0", 6);

TEST(TextTest, AscOrNoneGivesUnsignedCodeOrMinusOne) {
  EXPECT_EQ(AscOrNone(""), -1);
  EXPECT_EQ(AscOrNone("A1"), 65);
  // The byte is read as unsigned: where char is signed, a plain conversion would give -60, and
  // codes from 128 up could be confused with the -1 for an empty string.
  EXPECT_EQ(AscOrNone("\xC4"), 196);
  EXPECT_EQ(AscOrNone(std::string(1, '\0')), 0);
}

TEST(TextTest, SpaceAndNulAreBothBlanks) {
  EXPECT_EQ(LeadingBlankCount(std::string(" \0 x ", 5)), 3);
  EXPECT_EQ(LeadingBlankCount("x  "), 0);
  // An empty string counts as blank, and true is -1, so compare with 0 rather than with 1.
  EXPECT_EQ(IsBlank(""), -1);
  EXPECT_EQ(IsBlank(std::string(" \0 ", 3)), -1);
  EXPECT_EQ(IsBlank("  .  "), 0);
  EXPECT_EQ(TrimRight(kNulPadded), "ab");
  const std::string padded("\0 a b \0", 7);
  EXPECT_EQ(TrimBoth(padded), "a b");
  EXPECT_EQ(TrimBoth("    "), "");
}

// Trimming steps over blanks several at a time: for every length up to
// three such steps and every place of one character that is no blank
// (among spaces and NULs mixed), the trims are what a byte-by-byte look
// gives; bytes that share bits with a space or a NUL are no blanks.
TEST(TextTest, TrimsAreThoseOfABytewiseLookAtEveryLengthAndPlace) {
  for (const char mark : {'x', '@', '\xA0', '\xDF', '\x01', '\xFF'}) {
    for (size_t size = 0; size <= 26; ++size) {
      // The last place, at == size, puts no mark in the string, which covers the all-blank case
      // and, at size 0, the empty one.
      for (size_t at = 0; at <= size; ++at) {
        std::string s;
        for (size_t k = 0; k < size; ++k) s += k % 3 == 1 ? '\0' : ' ';
        if (at < size) s[at] = mark;
        // The expected ends come from plain loops. For size 5 and place 2 the string is space,
        // NUL, mark, space, NUL, giving lead 2 and end 3.
        size_t lead = 0;
        while (lead < s.size() && (s[lead] == ' ' || s[lead] == '\0')) ++lead;
        size_t end = s.size();
        while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0')) --end;
        EXPECT_EQ(LeadingBlankCount(s), static_cast<int>(lead)) << size << " " << at;
        EXPECT_EQ(TrimRight(s).size(), end) << size << " " << at;
        EXPECT_EQ(TrimBoth(s), at < size ? std::string_view(&s[at], 1) : std::string_view())
            << size << " " << at;
      }
    }
  }
}

TEST(TextTest, TrimReturnsViewOfTheArgument) {
  const std::string s = "  abc  ";
  std::string_view v = TrimBoth(s);
  // The view points into s, two characters in, with no copy made, so it is valid only as long as s
  // lives unchanged.
  EXPECT_EQ(v.data(), s.data() + 2);
  EXPECT_EQ(v.size(), 3U);
}

TEST(TextTest, SqueezeBlanksKeepsQuotedBlanks) {
  EXPECT_EQ(SqueezeBlanks(" A + \" x y \" = B "), "A+\" x y \"=B");
  // A quote that is never closed protects the rest of the string, so the blank in "d e" stays.
  EXPECT_EQ(SqueezeBlanks("\"a b\" c \"d e"), "\"a b\"c\"d e");
  EXPECT_EQ(SqueezeBlanks("   "), "");
}

TEST(TextTest, CapitalizeWordsAfterSpacesOnly) {
  std::string s = "john q. public-smith  jr";
  CapitalizeWords(s);
  EXPECT_EQ(s, "John Q. Public-smith  Jr");
  std::string t = "1st avenue";
  CapitalizeWords(t);
  EXPECT_EQ(t, "1st Avenue");
}

// The carry runs from right to left and each character stays in its class: 9 wraps to 0, Z to A, z
// to a, and other characters are stepped over. For "INV-999" the three nines become zeros, the
// hyphen is skipped and V becomes W. A carry out of the front is dropped, so the length never
// grows: "99" gives "00".
TEST(TextTest, IncrementCodeTable) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"A0099", "A0100"}, {"INV-999", "INW-000"}, {"ZZ9", "AA0"},
      {"99", "00"},       {"az", "ba"},           {"R-0001-", "R-0002-"},
      {"", ""},           {"--", "--"},           {"a9Z", "b0A"},
      {"Y", "Z"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    IncrementCode(s);
    EXPECT_EQ(s, c.out) << "from " << c.in;
  }
}

TEST(TextTest, CountMatchesIsNonOverlappingWithWildcard) {
  EXPECT_EQ(CountMatches("a(b(c))", "("), 2);
  EXPECT_EQ(CountMatches("aaaa", "aa"), 2);
  // "?" stands for one character, so the match is "b2".
  EXPECT_EQ(CountMatches("a1b2c3", "?2"), 1);
  EXPECT_EQ(CountMatches("abc", ""), 0);
  EXPECT_EQ(CountMatches("ab", "abc"), 0);
}

// The start is the highest position that may match, itself included: start 2 finds the blank at 2,
// start 1 finds nothing. -1 searches from the end. In "abcabc" the last c has no character after
// it for the "?", so the answer is 3.
TEST(TextTest, FindLastMatchTable) {
  const struct {
    int start;
    const char* text;
    const char* pattern;
    int expected;
  } cases[] = {
      {-1, "a b c", " ", 4}, {3, "a b c", " ", 2}, {2, "a b c", " ", 2},    {1, "a b c", " ", 0},
      {99, "a b c", " ", 4}, {0, "a b c", " ", 0}, {-1, "abcabc", "c?", 3}, {-1, "ab", "abc", 0},
      {-1, "abc", "", 0},    {-1, "x", "?", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindLastMatch(c.start, c.text, c.pattern), c.expected)
        << c.start << " '" << c.text << "' '" << c.pattern << "'";
  }
}

TEST(TextTest, MatchParenFindsTheClosingOne) {
  // The depth goes 1, 2, 1 and reaches 0 at the seventh character.
  EXPECT_EQ(MatchParen("(a(b)c)d"), 7);
  EXPECT_EQ(MatchParen("(a(b"), 0);
  EXPECT_EQ(MatchParen("x)"), 0);  // count goes to -1, never back to 0
  EXPECT_EQ(MatchParen(""), 0);
}

// The second argument is both the line to start from and an upper limit, and it is cut to the
// number of lines.
TEST(TextTest, LastNonEmptyLineScansDownFromN) {
  std::vector<std::string> lines = {"a", "", "c", "", ""};
  EXPECT_EQ(LastNonEmptyLine(lines, 5), 3);
  EXPECT_EQ(LastNonEmptyLine(lines, 2), 1);
  EXPECT_EQ(LastNonEmptyLine(lines, 99), 3);
  EXPECT_EQ(LastNonEmptyLine({"", " "}, 2), 2);  // a blank line is not empty
  EXPECT_EQ(LastNonEmptyLine({"", ""}, 2), 0);
  EXPECT_EQ(LastNonEmptyLine(lines, 0), 0);
}

TEST(TextTest, ShiftLinesUpRotatesLineKToTheEnd) {
  std::vector<std::string> lines = {"1", "2", "3", "4", "5"};
  ShiftLinesUp(lines, 2, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "3", "4", "2", "5"}));
  ShiftLinesUp(lines, 4, 10);  // cut at the last line
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "3", "4", "5", "2"}));
  // Line numbers 0 and 6 lie outside the five lines, so neither call changes anything.
  ShiftLinesUp(lines, 0, 2);
  ShiftLinesUp(lines, 6, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "3", "4", "5", "2"}));
}

TEST(TextTest, ShiftLinesDownInsertsVAndReturnsThePushedOutLine) {
  std::vector<std::string> lines = {"1", "2", "3", "4", "5"};
  std::string v = "new";
  ShiftLinesDown(lines, 2, v, 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "new", "2", "3", "4"}));
  EXPECT_EQ(v, "5");
  v = "x";
  ShiftLinesDown(lines, 5, v, 0);
  EXPECT_EQ(lines.back(), "x");
  EXPECT_EQ(v, "4");
  v = "y";
  ShiftLinesDown(lines, 4, v, 9);  // cut at the last line
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "new", "2", "y", "3"}));
  EXPECT_EQ(v, "x");
}

TEST(TextTest, IntegerHelpers) {
  EXPECT_EQ(MaxInt(-3, 2), 2);
  EXPECT_EQ(MinInt(-3, 2), -3);
  EXPECT_EQ(ClampInt(5, 1, 4), 4);
  EXPECT_EQ(ClampInt(-5, 1, 4), 1);
  EXPECT_EQ(ClampInt(3, 1, 4), 3);
}

}  // namespace
}  // namespace warble
