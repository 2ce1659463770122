// Number texts, picture masks and factorials.
#include "console/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace warble {
namespace {

// Checks the way from doubles to printed text and back: NumberText writes a value, NumberValue
// reads one, and FormatNumber lays such a text out in a picture mask. Tables pin the exact
// strings, while a seeded random run and the largest doubles test how closely values survive the
// trip. Factorial is checked against known values and its own recurrence.
TEST(NumbersTest, FormatNumberTable) {
  // A number text normally starts with a sign slot, blank or minus. In the first row the comma
  // before the point asks for thousands separators and the doubled dollar prints one sign next to
  // the digits: .567 rounds to .57 and the result is padded to the mask's 12 characters. A value
  // that does not fit keeps the width and starts with a percent sign.
  const struct {
    const char* mask;
    const char* number;
    const char* expected;
  } cases[] = {
      {"$$######,.##", " 1234.567", "   $1,234.57"},
      {"###,.##", "-12.5", " -12.50"},
      {"###,.##", " .996", "   1.00"},
      {"##,.##", " 999.99", "999.99"},
      {"#####", " 12", "   12"},
      {"#####", " 12.5", "   13"},
      {"#####", " 12.49", "   12"},
      {"##.#", " 9.96", "10.0"},
      {"+###.#", " 5", "  +5.0"},
      {"+###.#", "-5", "  -5.0"},
      {"**####.##", " 12.3", "****12.30"},
      {"**$####.##", " 12.3", "****$12.30"},
      {"#########", " 1234567", "  1234567"},
      {"#,##,##,###", " 1234567", "    1234567"},  // two commas: no separators
      {"#########,.##", " 1234567", " 1,234,567.00"},
      {"#####.##", " 1.5E+3", " 1500.00"},
      {"#####.##", " 1.5D+03", " 1500.00"},
      {"###.####", " 1.5E-03", "  0.0015"},
      {"###.##", " 1E-05", "  0.00"},
      {".##", " .5", ".50"},
      {"###", " 0", "  0"},
      {"###.##", " 007.5", "  7.50"},
      {"###.##", "12.5", " 12.50"},  // no sign slot
      {"####", " 1E+300", "%000"},
      {"####", " INF", "%%%%"},
      {"", " 5", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.mask, c.number), c.expected) << c.mask << " / '" << c.number << "'";
  }
}

TEST(NumbersTest, FormatNumberOverflowStartsWithPercentAndKeepsWidth) {
  const std::string r = FormatNumber("##,.##", " 1999.99");
  EXPECT_EQ(r.size(), 6U);
  EXPECT_EQ(r[0], '%');
  const std::string s = FormatNumber("$$####.##", "-123456");
  EXPECT_EQ(s.size(), 9U);
  EXPECT_EQ(s[0], '%');
}

TEST(NumbersTest, NumberTextForm) {
  // Whole numbers stay in plain digits up to 16 of them, and 1e16, with 17, takes an exponent. No
  // more digits are written than reading back needs: 0.1 is .1, but 0.1 + 0.2 takes 17.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {5, " 5"},
      {-5, "-5"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {1234.5, " 1234.5"},
      {100, " 100"},
      {0.1, " .1"},
      {0.1 + 0.2, " .30000000000000004"},
      {1e15, " 1000000000000000"},
      {9999999999999998.0, " 9999999999999998"},
      {1e16, " 1E+16"},
      {1.5e-7, " 1.5E-07"},
      {0.00001, " .00001"},
      {-1.25e-6, "-1.25E-06"},
      {1e100, " 1E+100"},
      {std::numeric_limits<double>::infinity(), " INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), " NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(NumbersTest, NumberTextReadsBackExactlyAndFitsASlot) {
  std::mt19937_64 rng(1993);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    // Random bits reach very large and very small exponents alike; the infinities and NaNs among
    // them are skipped.
    const double v = std::bit_cast<double>(bits);
    if (!std::isfinite(v)) continue;
    const std::string text = NumberText(v);
    // Sign, point, 17 digits and a four-character exponent make 23; an exponent such as E+308
    // takes one more, which leaves room for 16 digits.
    ASSERT_LE(text.size(), 23U) << text;
    const double back = NumberValue(text);
    if (std::fabs(std::log10(std::fabs(v) + 1e-320)) < 99) {
      ASSERT_EQ(back, v) << text;
    } else {
      ASSERT_NEAR(back / v, 1.0, 1e-15) << text;  // 16 digits with a 3-digit exponent
    }
    ASSERT_EQ(NumberText(back).substr(0, 1), text.substr(0, 1));
  }
  EXPECT_EQ(NumberValue(NumberText(123.456)), 123.456);
  EXPECT_EQ(NumberValue(NumberText(-0.1)), -0.1);
  // The largest doubles: 16 rounded digits would read back as infinity.
  double top = std::numeric_limits<double>::max();
  for (int i = 0; i < 4; ++i, top = std::nextafter(top, 0.0)) {
    for (const double v : {top, -top}) {
      const std::string text = NumberText(v);
      const double back = NumberValue(text);
      ASSERT_TRUE(std::isfinite(back)) << text;
      EXPECT_LE(text.size(), 23U) << text;
      EXPECT_NEAR(back / v, 1.0, 1e-15) << text;
    }
  }
  // The maximum is about 1.7976931348623157E+308; rounding it to 16 digits would end in 316,
  // beyond any finite double, so the text ends in 315.
  EXPECT_EQ(NumberText(std::numeric_limits<double>::max()), " 1.797693134862315E+308");
}

TEST(NumbersTest, NumberValueTable) {
  // Reading skips leading blanks and stops at the first character that cannot belong to a number.
  // 7E+ keeps the 7 because its exponent has no digits, and "- 5" gives 0 because a blank follows
  // the sign.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},      {"   ", 0},    {"abc", 0},          {" 12", 12},      {"-12.5xyz", -12.5},
      {"+.5", 0.5}, {".", 0},      {"1.5E+3", 1500},    {"2D-4", 2e-4},   {"1e3", 1000},
      {"7E", 7},    {"7E+", 7},    {"1.2.3", 1.2},      {"  -0012", -12}, {"1 2", 1},
      {"\t3", 3},   {"1E-400", 0}, {"0.000E+99999", 0}, {"- 5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberValue(c.text), c.value) << "'" << c.text << "'";
  EXPECT_EQ(NumberValue("1E999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumberValue("-.0001E+400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumberValue(std::string(400, '9')), std::numeric_limits<double>::infinity());
}

TEST(NumbersTest, FactorialTable) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(1), 1);
  EXPECT_EQ(Factorial(10), 3628800);
  EXPECT_EQ(Factorial(20), 2432902008176640000.0);
  EXPECT_EQ(Factorial(25), NumberValue("15511210043330985984000000"));
  EXPECT_NEAR(Factorial(170) / 7.2574156153079989e306, 1.0, 1e-15);
  EXPECT_EQ(NumberText(Factorial(170)).substr(0, 7), " 7.2574");
  // 170! is the last to fit in a double; -1 marks arguments on either side of 0 to 170.
  EXPECT_EQ(Factorial(171), -1);
  EXPECT_EQ(Factorial(-1), -1);
  for (int n = 1; n <= 170; ++n)
    ASSERT_NEAR(Factorial(n) / (n * Factorial(n - 1)), 1.0, 1e-15) << n;
}

}  // namespace
}  // namespace warble
