// Record files: a key lookup over an index of 100 000 entries (the wanted key
// is the last one, so every entry is compared, as a duplicate check does), the
// duplicate scan that reports every equal entry, and one save as a master
// screen makes it: the record with its memo and its index entry, each flushed
// to disk. The lookup and the scan are timed side by side with a plain read
// of the same index file (preads of 64 KiB into one buffer, the least any
// scan must do), each iteration one of each; they report both times and the
// ratio (counter "ratio": scan time / read time). The files live in a
// temporary directory under /tmp (or $WARBLE_BENCH_DIR, to measure a
// particular disk).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/record_files.h"

namespace {

using namespace warble;

constexpr int kEntries = 100000;

// A private data directory, entered for the benchmark's life.
class BenchDir {
 public:
  BenchDir() {
    const char* base = std::getenv("WARBLE_BENCH_DIR");
    path_ = std::string(base != nullptr ? base : "/tmp") + "/warble-bench-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr || chdir(path_.c_str()) != 0) std::abort();
  }
  ~BenchDir() {
    CloseAllFiles();
    for (const char* f : {"BENCH.NDX", "PRODUCT.DB", "PRODUCT.NOT", "PRODUCT.NDX"}) unlink(f);
    if (chdir("/") == 0) rmdir(path_.c_str());
  }

 private:
  std::string path_;
};

std::string KeyOf(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "K%06d", i);
  return key;
}

// Writes an index of kEntries 12-byte entries in one go and opens it.
int BuildIndex() {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(kEntries) * 12);
  for (int i = 1; i <= kEntries; ++i) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((i >> (8 * k)) & 0xFF));
    std::string key = KeyOf(i);
    key.resize(8, ' ');
    bytes += key;
  }
  FILE* f = std::fopen("BENCH.NDX", "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  return OpenIndexFile("BENCH.NDX", 12);
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The baseline: the index file read from start to end in 64 KiB preads.
double ReadSeconds(int fd, std::string& buffer) {
  const auto t0 = std::chrono::steady_clock::now();
  off_t at = 0;
  while (true) {
    const ssize_t got = pread(fd, buffer.data(), buffer.size(), at);
    if (got <= 0) break;
    at += got;
  }
  benchmark::DoNotOptimize(buffer.data());
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// Times scan() against the read baseline, one of each per iteration, and
// reports both and their ratio.
template <typename Scan>
void AgainstRead(benchmark::State& state, Scan&& scan) {
  const int fd = open("BENCH.NDX", O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::string buffer(size_t{64} * 1024, '\0');
  ReadSeconds(fd, buffer);  // into the page cache
  double scanned = 0;
  double read = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    scan();
    const double s = Seconds(std::chrono::steady_clock::now() - t0);
    state.SetIterationTime(s);
    scanned += s;
    read += ReadSeconds(fd, buffer);
  }
  close(fd);
  state.counters["scan_ms"] = benchmark::Counter(scanned * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["read_ms"] = benchmark::Counter(read * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = read > 0 ? scanned / read : 0;
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_FindKeyLastOf100000(benchmark::State& state) {
  BenchDir dir;
  const int ndx = BuildIndex();
  const std::string wanted = KeyOf(kEntries);
  const KeyTrim trim = state.range(0) == 0 ? KeyTrim::Right : KeyTrim::Both;
  AgainstRead(state, [&] {
    const int32_t rec = FindKey(ndx, 8, wanted, trim);
    if (rec != kEntries) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(rec);
  });
}
BENCHMARK(BM_FindKeyLastOf100000)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"fully_trimmed"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DuplicateScanOf100000(benchmark::State& state) {
  BenchDir dir;
  const int ndx = BuildIndex();
  const std::string wanted = KeyOf(kEntries / 2);
  AgainstRead(state, [&] {
    const std::vector<int32_t> equal = FindAllKeys(ndx, 8, wanted, KeyTrim::Right);
    if (equal.size() != 1) state.SkipWithError("duplicate scan went wrong");
    benchmark::DoNotOptimize(equal.data());
  });
}
BENCHMARK(BM_DuplicateScanOf100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One product saved with a memo and its index entry, appended, all flushed.
void BM_SaveRecordMemoIndex(benchmark::State& state) {
  BenchDir dir;
  FieldDefs defs(4);
  defs[0].FieldCount() = 3;
  defs[0].RecordLength() = 146;
  defs[1].FieldType = kUpperField;
  defs[1].Start = 1;
  defs[1].StoreLen = 8;
  defs[2].FieldType = kTextField;
  defs[2].Start = 9;
  defs[2].StoreLen = 134;
  defs[3].FieldType = kMemoField;
  defs[3].Start = 143;
  defs[3].StoreLen = 4;
  FormValues values(4);
  OpenFormFiles("PRODUCT", values, defs);
  const int ndx = OpenIndexFile("PRODUCT.NDX", 12);
  int i = 0;
  for (auto _ : state) {
    ++i;
    values[0][0] = KeyOf(i) + std::string(138, 'd');
    values[3][0] = "A note of a few words about product " + KeyOf(i) + ".";
    int32_t recNo = 0;
    WriteRecord(recNo, values, defs);
    WriteIndexEntry(ndx, recNo, recNo, KeyOf(i));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveRecordMemoIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
