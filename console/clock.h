// The clock the console times everything by: a tick counter (18.2 ticks a
// second since midnight, the unit the program's effects and waits are given
// in), seconds since midnight, and today's date. A real
// clock reads the system's local time and sleeps for real; the virtual clock of
// the tests moves only when the program waits or the test moves it, so display
// effects and waits take no real time and a test can start just before
// midnight. Relies on the standard library and POSIX time only.
#pragma once

#include <cstdint>

namespace warble {

// One reading of the clock: the local date and the time of day.
struct ClockReading {
  int year = 1980;
  int month = 1;                  // 1-12
  int day = 1;                    // 1-31
  int64_t ms_since_midnight = 0;  // 0 .. 86'399'999
};

// Milliseconds in a day, and the PC's ticks in a day (18.2065 a second).
inline constexpr int64_t kMsPerDay = 86'400'000;
inline constexpr int64_t kTicksPerDay = 1'573'040;

// The tick count (since midnight) of a time of day in milliseconds.
inline int32_t TicksAt(int64_t ms_since_midnight) {
  return static_cast<int32_t>(ms_since_midnight * kTicksPerDay / kMsPerDay);
}

// The time of day in milliseconds at which tick `tick` begins.
inline int64_t TickStartMs(int64_t tick) {
  return (tick * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay;
}

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local date and time of day.
  virtual ClockReading Now() = 0;
  // Lets `ms` milliseconds pass (0 or less returns at once).
  virtual void Sleep(int64_t ms) = 0;
};

// The system's local time; Sleep really sleeps.
class RealClock : public Clock {
 public:
  // Reads the local time of the system clock.
  ClockReading Now() override;
  // Sleeps the thread for `ms` milliseconds.
  void Sleep(int64_t ms) override;
};

// A clock that stands still until told to move. Starts at 01-01-2000 09:00:00.
class VirtualClock : public Clock {
 public:
  // The virtual date and time.
  ClockReading Now() override;
  // Moves the clock on by `ms` instead of waiting.
  void Sleep(int64_t ms) override { Advance(ms); }
  // Moves the clock on by `ms` milliseconds, across midnight into the next day.
  void Advance(int64_t ms);
  // Sets the time of day, keeping the date.
  void SetTimeOfDay(int hour, int minute, int second, int ms = 0);
  // Sets the date, keeping the time of day (the date is not checked beyond
  // month 1-12 and a day that month has; a bad one is ignored).
  void SetDate(int year, int month, int day);

 private:
  ClockReading now_{2000, 1, 1, 9LL * 3'600'000};
};

}  // namespace warble
