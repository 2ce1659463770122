// The real clock reads local time from the system; the virtual one counts on
// from whatever the test set.
#include "console/clock.h"

#include <time.h>

#include <cerrno>

namespace warble {
namespace {

// Whether `year` is a leap year of the Gregorian calendar.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The number of days of `month` in `year`.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeap(year)) return 29;
  return kDays[month - 1];
}

}  // namespace

ClockReading RealClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  tm local{};
  localtime_r(&secs, &local);
  ClockReading r;
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  // A leap second (tm_sec 60) is folded into the last second of the minute.
  const int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
  r.ms_since_midnight =
      (local.tm_hour * 3600LL + local.tm_min * 60LL + sec) * 1000 + ts.tv_nsec / 1'000'000;
  return r;
}

void RealClock::Sleep(int64_t ms) {
  if (ms <= 0) return;
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1'000'000)};
  timespec rem{};
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

ClockReading VirtualClock::Now() { return now_; }

void VirtualClock::Advance(int64_t ms) {
  if (ms <= 0) return;
  now_.ms_since_midnight += ms;
  while (now_.ms_since_midnight >= kMsPerDay) {
    now_.ms_since_midnight -= kMsPerDay;
    if (++now_.day > DaysInMonth(now_.year, now_.month)) {
      now_.day = 1;
      if (++now_.month > 12) {
        now_.month = 1;
        ++now_.year;
      }
    }
  }
}

void VirtualClock::SetTimeOfDay(int hour, int minute, int second, int ms) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 ||
      ms > 999)
    return;
  now_.ms_since_midnight = ((hour * 60LL + minute) * 60 + second) * 1000 + ms;
}

void VirtualClock::SetDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return;
  now_.year = year;
  now_.month = month;
  now_.day = day;
}

}  // namespace warble
