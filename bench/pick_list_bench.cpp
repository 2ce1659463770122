// Opening the F6 pick list of a customer file of 100 000 records: the code
// list read from its index and sorted, its lines made, the names of the
// first page read, and the list shown on the headless console and closed
// with Esc, timed next to one plain read of
// the file's key index WBCUST.NDX (1.2 MB), the least any list of the codes
// must read. Each iteration times one of each; the figures are the medians
// and the ratio (list / index read). Codes are written in an order that is
// not sorted, so the sort does real work. The files live in a temporary
// directory under /tmp (or $WARBLE_BENCH_DIR), in the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/pick_lists.h"
#include "bench/bench_timing.h"
#include "console/display_config.h"
#include "console/headless_terminal.h"
#include "data/record_files.h"
#include "forms/screen_library.h"
#include "ui/picklist.h"

namespace {

using namespace warble;

constexpr int kRecords = 100000;

// A data directory with the customer file and its index.
class CustomerFiles {
 public:
  CustomerFiles() {
    const char* base = std::getenv("WARBLE_BENCH_DIR");
    path_ = std::string(base != nullptr ? base : "/tmp") + "/warble-bench-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr || chdir(path_.c_str()) != 0) std::abort();
    std::filesystem::copy_file(WARBLE_LIBRARY_QSL, "Warb15.QSL");
    std::filesystem::copy_file(WARBLE_LIBRARY_QFL, "Warb15.QFL");
    layout = LoadFileLayout("Warb15.QSL", "WBCUST");
    if (layout.RecordLength <= 0) std::abort();
    std::string db;
    std::string ndx;
    db.reserve(static_cast<size_t>(kRecords) * static_cast<size_t>(layout.RecordLength));
    for (int i = 0; i < kRecords; ++i) {
      std::string record = EmptyRecord(layout.Defs);
      // A scrambled order: i * 7919 runs over every number below 100 000.
      char code[16];
      std::snprintf(code, sizeof code, "C%06d", (i * 7919) % kRecords);
      std::string key(code);
      key.resize(layout.Key().Size, ' ');
      record.replace(layout.Key().At, key.size(), key);
      std::string name = "Customer " + std::to_string(i);
      name.resize(layout.Name().Size, ' ');
      record.replace(layout.Name().At, name.size(), name);
      db += record;
      for (int k = 0; k < 4; ++k) ndx.push_back(static_cast<char>(((i + 1) >> (8 * k)) & 0xFF));
      ndx += key.substr(0, static_cast<size_t>(layout.KeyWidth));
    }
    Write("WBCUST.DB", db);
    Write("WBCUST.NDX", ndx);
  }
  ~CustomerFiles() {
    recordFiles.CloseAllFiles();
    for (const char* f : {"WBCUST.DB", "WBCUST.NDX", "Warb15.QSL", "Warb15.QFL"}) unlink(f);
    if (chdir("/") == 0) rmdir(path_.c_str());
  }
  CustomerFiles(const CustomerFiles&) = delete;
  CustomerFiles& operator=(const CustomerFiles&) = delete;

  FileLayout layout;
  RecordFiles recordFiles;  // the files the pick list reads through

 private:
  static void Write(const char* name, const std::string& bytes) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    close(fd);
  }
  std::string path_;
};

// One read of the whole index file in a single buffer, timed.
double ReadIndexSeconds() {
  static std::vector<char> buf(size_t{2} << 20);
  const auto t0 = std::chrono::steady_clock::now();
  const int fd = open("WBCUST.NDX", O_RDONLY);
  if (fd < 0) std::abort();
  size_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buf.data() + total, buf.size() - total);
    if (n < 0) std::abort();
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  close(fd);
  benchmark::DoNotOptimize(buf.data());
  if (total != size_t{kRecords} * 12) std::abort();
  return Seconds(std::chrono::steady_clock::now() - t0);
}

void BM_CustomerPickListAgainstIndexRead(benchmark::State& state) {
  static CustomerFiles files;
  HeadlessConsole console;
  DisplayConfig config;
  FillDisplayConfig(config, Adapter::VgaColour, false);
  MasterFile master;
  master.Layout = files.layout;
  master.Data = files.recordFiles.OpenRecordFile(files.layout.DataFile, files.layout.RecordLength);
  master.Index = files.recordFiles.OpenRecordFile("WBCUST.NDX", 4 + files.layout.KeyWidth);
  ReadIndexSeconds();  // into the page cache
  std::vector<double> lists;
  std::vector<double> reads;
  std::vector<double> ratios;
  for (auto _ : state) {
    console.terminal.Key("\x1b");
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<CodeListEntry> entries;
    std::vector<std::string> lines;
    PickPages pages;
    if (!CodeListPages(files.recordFiles, master, entries, lines, pages)) std::abort();
    const int chosen = PickFromList(std::move(lines), kRecords / 2, 5, 10, config, &pages);
    const double l = Seconds(std::chrono::steady_clock::now() - t0);
    if (chosen != 0 || entries.size() != static_cast<size_t>(kRecords)) std::abort();
    const double plain = ReadIndexSeconds();
    state.SetIterationTime(l);
    lists.push_back(l);
    reads.push_back(plain);
    ratios.push_back(l / plain);
  }
  const double list_ms = Median(lists) * 1000;
  const double read_ms = Median(reads) * 1000;
  const double ratio = Median(ratios);
  state.counters["list_ms"] = list_ms;
  state.counters["index_read_ms"] = read_ms;
  state.counters["ratio"] = ratio;
  std::fprintf(stderr,
               "pick list of %d customers (median of %zu): open %.1f ms, index read %.2f ms, "
               "ratio %.1f\n",
               kRecords, lists.size(), list_ms, read_ms, ratio);
}
BENCHMARK(BM_CustomerPickListAgainstIndexRead)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}  // namespace
