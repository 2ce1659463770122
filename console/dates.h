// Conversion between date texts and the day numbers stored in data records.
// A day number is a 16-bit signed count: 1 is 1 January 1980, 0 is
// 31 December 1979, -29219 is 1 January 1900 and 31368 (17 November 2065) is
// the last. Every year divisible by 4 is a leap year here, 1900 included:
// the day numbers in the data files are counted that way.
// Relies on nothing but the standard library.
//
// Month-first text is read as MM DD YY or MM DD YYYY, two digits each (four
// for the year); before each digit one "/" or "-" may stand and after that
// one "." (03-15-1993, 03/15/93 and 031593 are all 15 March 1993). YY means
// 19YY. A day above the month's length is accepted and runs into the next
// month (02-30-1993 is 2 March 1993); day 0 is the last day of the previous
// month. Produced texts are always MM-DD-YYYY (ten characters).
#pragma once

#include <string>
#include <string_view>

namespace warble {

// Result of a date text that is not a valid date.
inline constexpr int kBadDayNumber = -32768;
// The first and the last valid day numbers.
inline constexpr int kFirstDayNumber = -29219;
inline constexpr int kLastDayNumber = 31368;

// Day number of a month-first date text; kBadDayNumber when invalid.
int DateToDays(std::string_view text);

// Month-first text MM-DD-YYYY of a day number; ten "%" when it is outside
// kFirstDayNumber .. kLastDayNumber.
std::string DaysToDate(int days);

// Day number of a day-first date text (DD MM YY[YY] with the same
// separators); kBadDayNumber when empty, longer than 10 characters or invalid.
int DmyToDays(std::string_view text);

// Day-first text DD-MM-YYYY of a day number; ten "%" when out of range.
std::string DaysToDmy(int days);

}  // namespace warble
