// The text, number and date primitives the forms run on every keystroke and
// recalculation, each beside its peer from the C and C++ libraries in the
// same run (the *_Peer cases): printf's layout of the amount, to_chars and
// from_chars of the number, the calendar of <chrono> for the date, and a
// plain copy leaving the blanks out for the formula.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>

#include "console/dates.h"
#include "console/numbers.h"
#include "console/text.h"

namespace {

void BM_FormatNumberCurrency(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(warble::FormatNumber("$$######,.##", " 1234.567"));
}
BENCHMARK(BM_FormatNumberCurrency);

void BM_FormatNumberCurrency_Peer(benchmark::State& state) {
  char buf[32];
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "$%'10.2f", 1234.567);
    benchmark::DoNotOptimize(std::string(buf));
  }
}
BENCHMARK(BM_FormatNumberCurrency_Peer);

void BM_NumberTextRoundTrip(benchmark::State& state) {
  double v = 1234.5678;
  for (auto _ : state) {
    // Each result feeds the next pass, so the calls depend on one another and the number converted
    // keeps changing by the 0.01 step.
    v = warble::NumberValue(warble::NumberText(v)) + 0.01;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_NumberTextRoundTrip);

void BM_NumberTextRoundTrip_Peer(benchmark::State& state) {
  double v = 1234.5678;
  char buf[64];
  for (auto _ : state) {
    const auto written = std::to_chars(buf, buf + sizeof buf, v);
    const std::string text(buf, written.ptr);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    v = back + 0.01;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_NumberTextRoundTrip_Peer);

void BM_DateRoundTrip(benchmark::State& state) {
  int d = 4823;
  for (auto _ : state) {
    // The remainder plus 1 wraps the day number: an exact round trip takes 4823 to 4824, and 31000
    // back to 1.
    d = warble::DateToDays(warble::DaysToDate(d)) % 31000 + 1;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DateRoundTrip);

// The same day numbers through year, month and day and back, as text.
void BM_DateRoundTrip_Peer(benchmark::State& state) {
  using namespace std::chrono;
  int d = 4823;
  char buf[16];
  for (auto _ : state) {
    const year_month_day ymd{sys_days{days{d}}};
    std::snprintf(buf, sizeof buf, "%02u-%02u-%04d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
    unsigned m = 0;
    unsigned dd = 0;
    int y = 0;
    if (std::sscanf(buf, "%u-%u-%d", &m, &dd, &y) != 3) state.SkipWithError("no date read");
    const sys_days back{year{y} / month{m} / day{dd}};
    d = static_cast<int>(back.time_since_epoch().count()) % 31000 + 1;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DateRoundTrip_Peer);

const std::string kFormula =
    "F 12                     * ( 1 + F 13                     / 100 ) + \"A B\"";

void BM_SqueezeBlanks(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(warble::SqueezeBlanks(kFormula));
}
BENCHMARK(BM_SqueezeBlanks);

void BM_SqueezeBlanks_Peer(benchmark::State& state) {
  for (auto _ : state) {
    std::string out;
    std::copy_if(kFormula.begin(), kFormula.end(), std::back_inserter(out),
                 [](char c) { return c != ' '; });
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SqueezeBlanks_Peer);

}  // namespace
