// Date texts and day numbers.
#include "console/dates.h"

#include <gtest/gtest.h>

#include <string>

namespace warble {
namespace {

// The table fixes the numbering: 01-01-1980 is day 1, the day before it is 0, and earlier dates
// are negative. 1900 counts as a leap year, so 02-29-1900 is -29160 and 03-01-1900 is -29159. A
// day past the month's end rolls over as long as it is at most 31: 02-30-1993 equals 03-02-1993,
// while 01-32-1993 is refused. Day 00 steps back one day, except where that would fall before
// 01-01-1900.
TEST(DatesTest, DateToDaysTable) {
  // clang-format off
  const struct {
    const char* text;
    int days;
  } cases[] = {
      {"01-01-1980", 1},      {"12-31-1979", 0},      {"01-01-1900", -29219}, {"03-01-1900", -29159},
      {"02-29-1900", -29160}, {"11-17-2065", 31368},  {"11-18-2065", kBadDayNumber},
      {"02-30-1993", 4810},   {"03-02-1993", 4810},   {"13-01-1993", kBadDayNumber},
      {"00-10-1993", kBadDayNumber},                  {"01-32-1993", kBadDayNumber},
      {"03-00-1993", 4808},   {"02-28-1993", 4808},   {"03-15-1993", 4823},
      {"03/15/93", 4823},     {"031593", 4823},       {"03-15-93", 4823},
      {"03.15.93", 4823},     {"03-.15-.93", 4823},   {"03-15-1993  ", 4823},
      {"", kBadDayNumber},    {"03-15-9", kBadDayNumber}, {"03-15-199", kBadDayNumber},
      {"03-15-1899", kBadDayNumber}, {"01-00-1900", kBadDayNumber}, {"ab-cd-efgh", kBadDayNumber},
      {"03--15-93", kBadDayNumber}, {"01-01-2000", 7306},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(DateToDays(c.text), c.days) << c.text;
  // A two-digit year means 19xx.
  EXPECT_EQ(DateToDays("12-31-93"), DateToDays("12-31-1993"));
}

TEST(DatesTest, DaysToDateEdges) {
  EXPECT_EQ(DaysToDate(1), "01-01-1980");
  EXPECT_EQ(DaysToDate(0), "12-31-1979");
  EXPECT_EQ(DaysToDate(-29219), "01-01-1900");
  EXPECT_EQ(DaysToDate(-29160), "02-29-1900");
  EXPECT_EQ(DaysToDate(31368), "11-17-2065");
  // One day past either end gives ten percent signs, the width of a date text, instead of an error
  // code.
  EXPECT_EQ(DaysToDate(31369), "%%%%%%%%%%");
  EXPECT_EQ(DaysToDate(-29220), "%%%%%%%%%%");
  EXPECT_EQ(DaysToDate(-32767), "%%%%%%%%%%");
}

TEST(DatesTest, DaysToDateInvertsDateToDaysOverTheWholeRange) {
  // ASSERT ends the test at the first day that fails, so one wrong month rule does not print
  // thousands of messages.
  for (int d = kFirstDayNumber; d <= kLastDayNumber; ++d) {
    const std::string text = DaysToDate(d);
    ASSERT_EQ(DateToDays(text), d) << text;
    ASSERT_EQ(DmyToDays(DaysToDmy(d)), d) << DaysToDmy(d);
  }
}

TEST(DatesTest, DayFirstTexts) {
  EXPECT_EQ(DmyToDays("15-03-1993"), DateToDays("03-15-1993"));
  EXPECT_EQ(DaysToDmy(DmyToDays("15-03-1993")), "15-03-1993");
  EXPECT_EQ(DmyToDays("150393"), DateToDays("031593"));
  EXPECT_EQ(DmyToDays("15/03/93"), DateToDays("03/15/93"));
  EXPECT_EQ(DmyToDays(""), kBadDayNumber);
  // The day-first parser refuses trailing blanks, although DateToDays accepts "03-15-1993  ".
  EXPECT_EQ(DmyToDays("15-03-1993 "), kBadDayNumber);  // 11 characters
  EXPECT_EQ(DmyToDays("1-3"), kBadDayNumber);
  EXPECT_EQ(DmyToDays("1"), kBadDayNumber);
  EXPECT_EQ(DaysToDmy(40000), "%%%%%%%%%%");
}

}  // namespace
}  // namespace warble
