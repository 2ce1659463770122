// Record files: a key lookup over an index of 100 000 entries (the wanted key
// is the last one, so every entry is compared, as a duplicate check does), the
// duplicate scan that reports every equal entry, and one save as the product
// screen makes it (the shipped PRODUCT form: its record appended and its
// index entry written, each flushed to disk). The lookup and the scan are
// timed side by side with a plain read of the same index file (preads of
// 64 KiB into one buffer, the least any scan must do), each iteration one of
// each; they report both times and the ratio (counter "ratio": scan time /
// read time). The save is paired with the same bytes written to two plain
// files and flushed with fdatasync. The files live in a
// temporary directory under /tmp (or $WARBLE_BENCH_DIR, to measure a
// particular disk).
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

#include "bench/bench_timing.h"
#include "data/file_layouts.h"
#include "data/key_index.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "forms/screen_library.h"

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
    files.CloseAllFiles();
    for (const char* f :
         {"BENCH.NDX", "PRODUCT.DB", "PRODUCT.NOT", "PRODUCT.NDX", "BARE.DB", "BARE.NDX",
          "Warb15.QSL", "Warb15.QFL", "WARBLE.JNL", "WBCHANGE.LOG", "INVOI.DB", "INVOI.NDX",
          "INVOINO.DB", "LABEXP.DB", "MATEXP.DB", "ONE.DB"})
      unlink(f);
    if (chdir("/") == 0) rmdir(path_.c_str());
  }

  // The benchmark's open record files.
  RecordFiles files;

 private:
  std::string path_;
};

std::string KeyOf(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "K%06d", i);
  return key;
}

// Writes an index of kEntries 12-byte entries in one go and opens it.
int BuildIndex(RecordFiles& files) {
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
  return files.OpenIndexFile("BENCH.NDX", 12);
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
  const int ndx = BuildIndex(dir.files);
  const std::string wanted = KeyOf(kEntries);
  const KeyTrim trim = state.range(0) == 0 ? KeyTrim::Right : KeyTrim::Both;
  AgainstRead(state, [&] {
    const int32_t rec = dir.files.FindKey(ndx, 8, wanted, trim);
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
  const int ndx = BuildIndex(dir.files);
  const std::string wanted = KeyOf(kEntries / 2);
  AgainstRead(state, [&] {
    const std::vector<int32_t> equal = dir.files.FindAllKeys(ndx, 8, wanted, KeyTrim::Right);
    if (equal.size() != 1) state.SkipWithError("duplicate scan went wrong");
    benchmark::DoNotOptimize(equal.data());
  });
}
BENCHMARK(BM_DuplicateScanOf100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Writes all of bytes at offset and flushes the file to disk.
void BareWrite(int fd, const std::string& bytes, off_t offset) {
  if (pwrite(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()) ||
      fdatasync(fd) != 0)
    std::abort();
}

// One product saved as the product screen saves it, against the same record
// and index entry written to plain files with one fdatasync each, in turns.
void BM_SaveProductAgainstBareWrites(benchmark::State& state) {
  BenchDir dir;
  std::filesystem::copy_file(WARBLE_LIBRARY_QSL, "Warb15.QSL");
  std::filesystem::copy_file(WARBLE_LIBRARY_QFL, "Warb15.QFL");
  const FileLayout layout = LoadFileLayout("Warb15.QSL", "PRODUCT");
  if (layout.RecordLength <= 0 || !layout.Key()) {
    state.SkipWithError("the library has no PRODUCT form with a key");
    return;
  }
  FieldDefs defs = layout.Defs;
  FormValues values(defs.size());
  OpenFormFiles(dir.files, "PRODUCT", values, defs);
  const int ndx = OpenKeyIndex(dir.files, layout, defs[0].DataFileNo);
  const int bare_db = open("BARE.DB", O_RDWR | O_CREAT | O_TRUNC, 0644);
  const int bare_ndx = open("BARE.NDX", O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (bare_db < 0 || bare_ndx < 0) std::abort();
  const RecordField key = layout.Key();
  std::vector<double> saves;
  std::vector<double> bares;
  int i = 0;
  for (auto _ : state) {
    ++i;
    std::string record(static_cast<size_t>(layout.RecordLength), ' ');
    record.replace(key.At, std::min(key.Size, size_t{7}), KeyOf(i));
    values[0][0] = record;
    int32_t recNo = 0;
    const auto t0 = std::chrono::steady_clock::now();
    SaveKeyedRecord(dir.files, recNo, values, defs, layout, ndx);
    const auto t1 = std::chrono::steady_clock::now();
    if (recNo != i) state.SkipWithError("the save did not append");
    std::string entry(4, '\0');
    for (int k = 0; k < 4; ++k)
      entry[static_cast<size_t>(k)] = static_cast<char>((i >> (8 * k)) & 0xFF);
    entry += IndexKeyOf(layout, record);
    const auto t2 = std::chrono::steady_clock::now();
    BareWrite(bare_db, record, static_cast<off_t>(i - 1) * layout.RecordLength);
    BareWrite(bare_ndx, entry, static_cast<off_t>(i - 1) * layout.EntryLength());
    const auto t3 = std::chrono::steady_clock::now();
    saves.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    bares.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  close(bare_db);
  close(bare_ndx);
  const double save_us = Median(saves);
  const double bare_us = Median(bares);
  state.counters["save_us"] = save_us;
  state.counters["bare_us"] = bare_us;
  state.counters["ratio"] = save_us / bare_us;
  std::fprintf(stderr,
               "product save (median of %zu): %.1f us; bare writes with fdatasync: %.1f us; "
               "ratio %.2f\n",
               saves.size(), save_us, bare_us, save_us / bare_us);
}
BENCHMARK(BM_SaveProductAgainstBareWrites)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

// Saves as one transaction each (the journal, each changed file flushed
// once, the commit), against one write of an invoice-sized record with one
// fdatasync, in turns: a master save (a product appended with its index
// entry: 3 files with the change log, so 5 flushes) and an invoice save as
// F7 billing makes it (the invoice appended with its index entry, the next
// number, two products' stock, two labor and one material entry marked
// invoiced: 7 files with the change log, 9 flushes).
void BM_TransactionSavesAgainstOneWrite(benchmark::State& state) {
  BenchDir dir;
  std::filesystem::copy_file(WARBLE_LIBRARY_QSL, "Warb15.QSL");
  std::filesystem::copy_file(WARBLE_LIBRARY_QFL, "Warb15.QFL");
  const FileLayout layout = LoadFileLayout("Warb15.QSL", "PRODUCT");
  if (layout.RecordLength <= 0 || !layout.Key()) {
    state.SkipWithError("the library has no PRODUCT form with a key");
    return;
  }
  FieldDefs defs = layout.Defs;
  FormValues values(defs.size());
  OpenFormFiles(dir.files, "PRODUCT", values, defs);
  const int products = defs[0].DataFileNo;
  const int ndx = OpenKeyIndex(dir.files, layout, products);
  RecordFiles& files = dir.files;
  const int invoices = files.OpenRecordFile("INVOI.DB", 799);
  const int invoiceIndex = files.OpenIndexFile("INVOI.NDX", 22);
  const int labor = files.OpenRecordFile("LABEXP.DB", 256);
  const int material = files.OpenRecordFile("MATEXP.DB", 190);
  for (int r = 1; r <= 2; ++r) files.WriteFileRecord(labor, r, std::string(255, ' ') + "N");
  files.WriteFileRecord(material, 1, std::string(189, ' ') + "N");
  const int one = open("ONE.DB", O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (one < 0) std::abort();
  const RecordField key = layout.Key();
  std::vector<double> masters;
  std::vector<double> invoiceSaves;
  std::vector<double> writes;
  int i = 0;
  for (auto _ : state) {
    ++i;
    std::string record(static_cast<size_t>(layout.RecordLength), ' ');
    record.replace(key.At, std::min(key.Size, size_t{7}), KeyOf(i));
    values[0][0] = record;
    int32_t recNo = 0;
    const auto t0 = std::chrono::steady_clock::now();
    {
      SaveTransaction save(files);
      SaveKeyedRecord(files, recNo, values, defs, layout, ndx);
      save.Commit();
    }
    const auto t1 = std::chrono::steady_clock::now();
    {
      SaveTransaction save(files);
      const std::string number = KeyOf(i) + "   ";
      const int32_t n = files.WriteFileRecord(invoices, 0, number + std::string(789, ' '));
      files.WriteIndexEntry(invoiceIndex, n, n, number + "C100    ");
      const int numbers = files.OpenRecordFile("INVOINO.DB", 10);
      files.WriteFileRecord(numbers, 1, number);
      files.CloseRecordFile(numbers);
      for (int p = 1; p <= 2; ++p) files.WriteFileRecord(products, p, record);
      for (int r = 1; r <= 2; ++r) {
        files.WriteFileRecord(labor, r, std::string(255, ' ') + (i % 2 != 0 ? "Y" : "N"));
      }
      files.WriteFileRecord(material, 1, std::string(189, ' ') + (i % 2 != 0 ? "Y" : "N"));
      save.Commit();
    }
    const auto t2 = std::chrono::steady_clock::now();
    BareWrite(one, std::string(799, 'x'), static_cast<off_t>(i - 1) * 799);
    const auto t3 = std::chrono::steady_clock::now();
    masters.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    invoiceSaves.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    writes.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  close(one);
  const double master_us = Median(masters);
  const double invoice_us = Median(invoiceSaves);
  const double write_us = Median(writes);
  state.counters["master_us"] = master_us;
  state.counters["invoice_us"] = invoice_us;
  state.counters["write_us"] = write_us;
  state.counters["master_ratio"] = master_us / write_us;
  state.counters["invoice_ratio"] = invoice_us / write_us;
  std::fprintf(stderr,
               "transactions (median of %zu): master save %.1f us, invoice save %.1f us; one "
               "write with fdatasync %.1f us; ratios %.2f and %.2f\n",
               masters.size(), master_us, invoice_us, write_us, master_us / write_us,
               invoice_us / write_us);
}
BENCHMARK(BM_TransactionSavesAgainstOneWrite)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

}  // namespace
