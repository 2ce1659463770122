// The labor expense report over a LABEXP.DB of 1 000 000 records (256 MB),
// against a plain sequential read of the same file in this process (1 MiB
// blocks, as cat reads), run in pairs: each report is timed next to one read,
// their order alternating, and the figure is the median of the pairs' ratios.
// Twenty jobs are spread over the file and the report asks for one of them
// over half its dates, so it prints about 25 000 detail lines to the printer
// sink, here /dev/null. Both read a file that is in the page cache (one
// warming read first), so the ratio is the report's own work per byte
// against the cheapest possible scan. The file lives in a temporary
// directory under /tmp (or $WARBLE_BENCH_DIR).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "console/headless_terminal.h"
#include "reports/listings.h"

namespace {

using namespace warble;

constexpr int kRecords = 1000000;
// The record length of LABEXP.DB.
constexpr int kLaborRecordLength = 256;

// Puts a little-endian value of size bytes at offset at.
void PutLe(std::string& r, size_t at, uint64_t v, int size) {
  for (int i = 0; i < size; ++i)
    r[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A data directory with the labor file, entered for the benchmark's life.
class LaborFile {
 public:
  LaborFile() {
    const char* base = std::getenv("WARBLE_BENCH_DIR");
    path_ = std::string(base != nullptr ? base : "/tmp") + "/warble-bench-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr || chdir(path_.c_str()) != 0) std::abort();
    const int fd = open("LABEXP.DB", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    std::string block;
    const int perBlock = 4096;
    for (int n = 0; n < kRecords; n += perBlock) {
      block.clear();
      for (int k = n; k < n + perBlock && k < kRecords; ++k) {
        std::string r(static_cast<size_t>(kLaborRecordLength), ' ');
        char job[16];
        std::snprintf(job, sizeof job, "JOB%02d", k % 20);
        r.replace(1, 5, job);
        PutLe(r, 9, static_cast<uint16_t>(4000 + k % 3000), 2);
        r.replace(179, 4, "E100");
        r.replace(187, 14, "Worker Example");
        PutLe(r, 231, std::bit_cast<uint64_t>(12.5 + k % 7), 8);
        PutLe(r, 247, std::bit_cast<uint64_t>(15.75 + k % 7), 8);
        block += r;
      }
      if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::abort();
    }
    close(fd);
    setenv("WARBLE_PRINTER", "/dev/null", 1);
    // The report finds the record's fields in its form.
    std::filesystem::copy_file(WARBLE_LIBRARY_QSL, "Warb15.QSL");
    std::filesystem::copy_file(WARBLE_LIBRARY_QFL, "Warb15.QFL");
  }
  ~LaborFile() {
    unlink("LABEXP.DB");
    unlink("Warb15.QSL");
    unlink("Warb15.QFL");
    if (chdir("/") == 0) rmdir(path_.c_str());
  }
  LaborFile(const LaborFile&) = delete;
  LaborFile& operator=(const LaborFile&) = delete;

 private:
  std::string path_;
};

// One sequential read of the whole file in 1 MiB blocks, timed.
double ReadSeconds() {
  static std::vector<char> buf(1 << 20);
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = open("LABEXP.DB", O_RDONLY);
  if (fd < 0) std::abort();
  int64_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buf.data(), buf.size());
    if (n < 0) std::abort();
    if (n == 0) break;
    total += n;
  }
  close(fd);
  benchmark::DoNotOptimize(total);
  if (total != int64_t{kRecords} * kLaborRecordLength) std::abort();
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// The report of one job over half its dates (state.range(0) = 1) or of a job
// that is not on file (0: the scan alone, nothing printed but the frame),
// each paired with a plain read of the same file.
void BM_LaborExpenseReportAgainstRead(benchmark::State& state) {
  static LaborFile file;
  HeadlessConsole console;
  RecordFiles files;
  const ReportSource source{files};
  ReadSeconds();  // into the page cache
  const char* job = state.range(0) != 0 ? "JOB07" : "NOJOB";
  std::vector<double> reports;
  std::vector<double> reads;
  std::vector<double> ratios;
  for (auto _ : state) {
    const bool read_first = reports.size() % 2 == 1;
    const double before = read_first ? ReadSeconds() : 0;
    const auto t0 = std::chrono::steady_clock::now();
    PrintLaborExpense(source, "LABEXP", job, "01-01-1991", "12-31-1995");
    const double r = Seconds(std::chrono::steady_clock::now() - t0);
    const double plain = read_first ? before : ReadSeconds();
    state.SetIterationTime(r);
    reports.push_back(r);
    reads.push_back(plain);
    ratios.push_back(r / plain);
  }
  const double report_ms = Median(reports) * 1000;
  const double read_ms = Median(reads) * 1000;
  const double ratio = Median(ratios);
  state.counters["report_ms"] = report_ms;
  state.counters["read_ms"] = read_ms;
  state.counters["ratio"] = ratio;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRecords * kLaborRecordLength);
  std::fprintf(stderr,
               "labor expense report (%s, median of %zu pairs): report %.1f ms, plain read %.1f "
               "ms, ratio %.2f\n",
               state.range(0) != 0 ? "one job printed" : "no job on file", reports.size(),
               report_ms, read_ms, ratio);
}
BENCHMARK(BM_LaborExpenseReportAgainstRead)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace
