// The text, number and date primitives the forms run on every keystroke and
// recalculation, and line reads of a form-definition file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "console/dates.h"
#include "console/files.h"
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
    // Each result feeds the next pass, so the calls depend on one another and the number converted
    // keeps changing by the 0.01 step.
    v = warble::NumberValue(warble::NumberText(v)) + 0.01;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_NumberTextRoundTrip);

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

void BM_SqueezeBlanks(benchmark::State& state) {
  // Built once outside the loop, so that constructing the string is not timed.
  const std::string formula =
      "F 12                     * ( 1 + F 13                     / 100 ) + \"A B\"";
  for (auto _ : state) benchmark::DoNotOptimize(warble::SqueezeBlanks(formula));
}
BENCHMARK(BM_SqueezeBlanks);

// Reading a form file of 2000 lines of 80 characters with the loader's
// 194-byte buffer.
void BM_FileReadLine(benchmark::State& state) {
  // A writable array, because mkstemp replaces the X characters in place; FileOpen and unlink then
  // use the resulting path.
  char name[] = "/tmp/warble-bench-XXXXXX";
  const int fd = mkstemp(name);
  std::string line(80, 'x');
  line += "\r\n";
  for (int i = 0; i < 2000; ++i) (void)!write(fd, line.data(), line.size());
  close(fd);
  std::string buffer(194, ' ');
  for (auto _ : state) {
    // Opening and closing inside the timed loop makes each pass read from the first line again.
    int h = -1;
    warble::FileOpen(name, h);
    int lines = 0;
    while (true) {
      benchmark::DoNotOptimize(warble::FileReadLine(h, buffer));
      // Tested after the read, so the read that fails is not counted.
      if (warble::FileError()) break;
      ++lines;
    }
    warble::FileClose(h);
    benchmark::DoNotOptimize(lines);
  }
  // Must match the number of lines written above, since it does not come from the count in the
  // loop.
  state.SetItemsProcessed(state.iterations() * 2000);
  unlink(name);
}
BENCHMARK(BM_FileReadLine);

}  // namespace
