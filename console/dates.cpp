// Date texts to and from day numbers (1 = 1 January 1980).
#include "console/dates.h"

#include <array>
#include <cstddef>
#include <utility>

namespace warble {
namespace {

// Days before each month in a common year.
constexpr std::array<int, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Day number of year 1900 + y, month 1-12, day 0-31, with every fourth year
// (1900 included) a leap year.
int DayNumber(int y, int month, int day) {
  int q = y >= 80 ? (y - 77) / 4 : (y - 80) / 4;  // both truncate toward zero
  int days = (y - 80) * 365 + q + kDaysBefore[static_cast<std::size_t>(month - 1)] + day;
  if (y % 4 == 0 && month > 2) ++days;
  return days;
}

// Reads the digits of a date text one at a time, each optionally preceded
// by one "/" or "-" and then one ".".
class DigitReader {
 public:
  explicit DigitReader(std::string_view text) : text_(text) {}
  // The next digit's value, or -1 when the text ends or holds no digit there.
  int Next() {
    if (pos_ < text_.size() && (text_[pos_] == '/' || text_[pos_] == '-')) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') ++pos_;
    if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') return -1;
    return text_[pos_++] - '0';
  }
  // Whether characters remain.
  bool More() const { return pos_ < text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Two digits as a number, or -1.
int TwoDigits(DigitReader& reader) {
  int a = reader.Next();
  if (a < 0) return -1;
  int b = reader.Next();
  if (b < 0) return -1;
  return a * 10 + b;
}

// Exchanges characters a and b (0-based) with c and d.
void SwapPairs(std::string& s, std::size_t a, std::size_t c) {
  std::swap(s[a], s[c]);
  std::swap(s[a + 1], s[c + 1]);
}

}  // namespace

int DateToDays(std::string_view text) {
  // A date field's text is padded on the right; the padding is not a digit.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  DigitReader reader(text);
  const int month = TwoDigits(reader);
  const int day = TwoDigits(reader);
  int year = TwoDigits(reader);
  if (month < 1 || month > 12 || day < 0 || day > 31 || year < 0) return kBadDayNumber;
  if (reader.More()) {
    const int low = TwoDigits(reader);
    if (low < 0) return kBadDayNumber;
    year = year * 100 + low;
  } else {
    year += 1900;
  }
  if (year < 1900 || year > 2065) return kBadDayNumber;
  const int days = DayNumber(year - 1900, month, day);
  // Day 0 of January 1900 would fall before the first day the numbers cover.
  if (days < kFirstDayNumber || days > kLastDayNumber) return kBadDayNumber;
  return days;
}

std::string DaysToDate(int days) {
  if (days < kFirstDayNumber || days > kLastDayNumber) return std::string(10, '%');
  // Estimate the year, then settle it against the first day of the years.
  int y = 80 + (days - 1) * 4 / 1461;
  if (days - 1 < 0 && ((days - 1) * 4) % 1461 != 0) --y;  // floor for negatives
  while (y > 0 && DayNumber(y, 1, 1) > days) --y;
  while (y < 165 && DayNumber(y + 1, 1, 1) <= days) ++y;
  const bool leap = y % 4 == 0;
  const int dayOfYear = days - DayNumber(y, 1, 1);  // 0-based
  int month = 12;
  while (month > 1) {
    int before = kDaysBefore[static_cast<std::size_t>(month - 1)] + (leap && month > 2 ? 1 : 0);
    if (dayOfYear >= before) break;
    --month;
  }
  const int day = dayOfYear - kDaysBefore[static_cast<std::size_t>(month - 1)] -
                  (leap && month > 2 ? 1 : 0) + 1;
  const int year = 1900 + y;
  std::string out = "00-00-0000";
  out[0] = static_cast<char>('0' + month / 10);
  out[1] = static_cast<char>('0' + month % 10);
  out[3] = static_cast<char>('0' + day / 10);
  out[4] = static_cast<char>('0' + day % 10);
  out[6] = static_cast<char>('0' + year / 1000);
  out[7] = static_cast<char>('0' + year / 100 % 10);
  out[8] = static_cast<char>('0' + year / 10 % 10);
  out[9] = static_cast<char>('0' + year % 10);
  return out;
}

int DmyToDays(std::string_view text) {
  if (text.empty() || text.size() > 10) return kBadDayNumber;
  std::string s(text);
  // With a separator after the day the month stands at 4-5, else at 3-4.
  if (s.size() >= 3 && s[2] < '0') {
    if (s.size() < 5) return kBadDayNumber;
    SwapPairs(s, 0, 3);
  } else {
    if (s.size() < 4) return kBadDayNumber;
    SwapPairs(s, 0, 2);
  }
  return DateToDays(s);
}

std::string DaysToDmy(int days) {
  std::string s = DaysToDate(days);
  if (s[0] != '%') SwapPairs(s, 0, 3);
  return s;
}

}  // namespace warble
