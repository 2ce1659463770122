// The virtual clock's calendar and the tick arithmetic.
#include "console/clock.h"

#include <gtest/gtest.h>

namespace warble {
namespace {

// Exercises a clock that moves only when told to, the conversion between milliseconds since
// midnight and tick numbers, and the clock that reads the system time. The calendar cases step
// over a midnight and compare the new date. The tick cases pin both sides of tick boundaries,
// where a rounding slip would show. The system clock can only be held to ranges, since its
// readings differ from run to run.
TEST(VirtualClock, AdvancesAcrossMidnightMonthAndYearEnds) {
  struct Case {
    int y, m, d;
    int ey, em, ed;
  };
  // clang-format off
  const Case cases[] = {
      {2026, 12, 22, 2026, 12, 23}, {2026, 12, 31, 2027, 1, 1}, {2027, 2, 28, 2027, 3, 1},
      {2028, 2, 28, 2028, 2, 29},   {2028, 2, 29, 2028, 3, 1},  {2100, 2, 28, 2100, 3, 1},
      {2000, 2, 28, 2000, 2, 29},   {2027, 4, 30, 2027, 5, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    VirtualClock clock;
    clock.SetDate(c.y, c.m, c.d);
    clock.SetTimeOfDay(23, 59, 59, 999);
    // The first millisecond completes the day and the second leaves 1 on the new one, so date and
    // time must roll over together.
    clock.Advance(2);
    const ClockReading r = clock.Now();
    EXPECT_EQ(r.year, c.ey) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(r.month, c.em) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(r.day, c.ed) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(r.ms_since_midnight, 1);
  }
}

TEST(VirtualClock, StandsStillUntilMovedAndIgnoresBadSettings) {
  VirtualClock clock;
  const ClockReading a = clock.Now();
  EXPECT_EQ(clock.Now().ms_since_midnight, a.ms_since_midnight);
  clock.Sleep(1500);
  EXPECT_EQ(clock.Now().ms_since_midnight, a.ms_since_midnight + 1500);
  clock.Advance(-20);
  EXPECT_EQ(clock.Now().ms_since_midnight, a.ms_since_midnight + 1500);
  // 2027 has no 29 February. A refused setting must leave the earlier date and time whole, which
  // the comparisons with the first reading check.
  clock.SetDate(2027, 2, 29);
  clock.SetDate(2027, 13, 1);
  clock.SetTimeOfDay(24, 0, 0);
  clock.SetTimeOfDay(10, 60, 0);
  const ClockReading b = clock.Now();
  EXPECT_EQ(b.year, a.year);
  EXPECT_EQ(b.month, a.month);
  EXPECT_EQ(b.day, a.day);
  EXPECT_EQ(b.ms_since_midnight, a.ms_since_midnight + 1500);
  clock.Advance(3 * kMsPerDay);
  // Holds only while the clock's starting day is at least three days before the end of its month.
  EXPECT_EQ(clock.Now().day, a.day + 3);
}

TEST(Ticks, EighteenPointTwoASecondFromMidnight) {
  struct Case {
    int64_t ms;
    int32_t tick;
  };
  // clang-format off
  const Case cases[] = {{0, 0},         {54, 0},         {55, 1},
                        {1000, 18},     {10'000, 182},   {3'600'000, 65543},
                        {kMsPerDay - 1, 1573039}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(TicksAt(c.ms), c.tick) << c.ms;
  for (int64_t t : {1, 2, 18, 1000, 1573039}) {
    // A tick's start is its first whole millisecond: 55 gives tick 1 and 54 still gives tick 0.
    EXPECT_EQ(TicksAt(TickStartMs(t)), t);
    EXPECT_EQ(TicksAt(TickStartMs(t) - 1), t - 1);
  }
}

TEST(RealClock, ReadsAPlausibleLocalTimeAndSleeps) {
  RealClock clock;
  const ClockReading r = clock.Now();
  EXPECT_GE(r.year, 2020);
  EXPECT_GE(r.month, 1);
  EXPECT_LE(r.month, 12);
  EXPECT_GE(r.ms_since_midnight, 0);
  EXPECT_LT(r.ms_since_midnight, kMsPerDay);
  const ClockReading before = clock.Now();
  clock.Sleep(20);
  const ClockReading after = clock.Now();
  // Unless midnight fell in between, at least the sleep has passed.
  if (after.day == before.day) {
    EXPECT_GE(after.ms_since_midnight - before.ms_since_midnight, 19);
  }
}

}  // namespace
}  // namespace warble
