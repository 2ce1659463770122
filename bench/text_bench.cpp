// The text, number and date primitives the forms run on every keystroke and
// recalculation.
#include <benchmark/benchmark.h>

#include <string>

#include "console/dates.h"
#include "console/numbers.h"
#include "console/text.h"

namespace {

void BM_FormatNumberCurrency(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(warble::FormatNumber("$$######,.##", " 1234.567"));
}
BENCHMARK(BM_FormatNumberCurrency);

void BM_NumberTextRoundTrip(benchmark::State& state) {
  double v = 1234.5678;
  for (auto _ : state) {
    v = warble::NumberValue(warble::NumberText(v)) + 0.01;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_NumberTextRoundTrip);

void BM_DateRoundTrip(benchmark::State& state) {
  int d = 4823;
  for (auto _ : state) {
    d = warble::DateToDays(warble::DaysToDate(d)) % 31000 + 1;
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DateRoundTrip);

void BM_SqueezeBlanks(benchmark::State& state) {
  const std::string formula =
      "F 12                     * ( 1 + F 13                     / 100 ) + \"A B\"";
  for (auto _ : state) benchmark::DoNotOptimize(warble::SqueezeBlanks(formula));
}
BENCHMARK(BM_SqueezeBlanks);

}  // namespace
