// Opening the F6 pick list of 100 000 customers whose books are kept in
// PostgreSQL: the code list read through the database's store and sorted,
// its lines made, the first page's names read and the list drawn on the
// headless console and closed with Esc, timed next to one SELECT of that
// first page (the fifteen lowest accounts with their names, by the key's
// unique index) on the same server in the same run. Each iteration times
// one of each; the figures are the medians and the ratio (list / SELECT).
// The books are the 100 000 customers written into a data directory and
// copied into an empty database with warble database init and load (a
// database that holds them from an earlier run is used as it is).
//   pg_pick_list_bench   with WARBLE_BENCH_DATABASE set to the connection
//                        string of an empty database (a server of the
//                        tests' pg_server.sh will do); skipped without it
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/database_command.h"
#include "app/master_lookups.h"
#include "app/pick_lists.h"
#include "bench/bench_timing.h"
#include "console/display_config.h"
#include "console/headless_terminal.h"
#include "data/file_layouts.h"
#include "data/pg_connection.h"
#include "data/record_files.h"
#include "forms/screen_library.h"
#include "ui/picklist.h"

namespace {

using namespace warble;

constexpr int kRecords = 100000;
constexpr int kPageLines = 15;

std::string BenchDatabase() {
  const char* url = std::getenv("WARBLE_BENCH_DATABASE");
  return url != nullptr ? url : "";
}

// The customers' books: written into a data directory in a scrambled key
// order (so the sort does real work), then loaded into the database.
class CustomerBooks {
 public:
  CustomerBooks() {
    path_ = "/tmp/warble-pgbench-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr || chdir(path_.c_str()) != 0) std::abort();
    std::filesystem::copy_file(WARBLE_LIBRARY_QSL, "Warb15.QSL");
    std::filesystem::copy_file(WARBLE_LIBRARY_QFL, "Warb15.QFL");
    layout = LoadFileLayout("Warb15.QSL", "WBCUST");
    if (layout.RecordLength <= 0) std::abort();
    // Books loaded by an earlier run are used as they are.
    PgConnection db(BenchDatabase());
    if (db.Exec("SELECT to_regclass('\"WBCUST_records\"') IS NOT NULL").Cell(0, 0) == "t" &&
        db.Exec("SELECT count(*) FROM \"WBCUST_records\"").Cell(0, 0) == std::to_string(kRecords)) {
      return;
    }
    {
      RecordFiles files;
      const int data = files.OpenRecordFile(layout.DataFile, layout.RecordLength);
      files.BeginSave();
      for (int i = 0; i < kRecords; ++i) {
        std::string record = EmptyRecord(layout.Defs);
        char code[16];
        std::snprintf(code, sizeof code, "C%06d", (i * 7919) % kRecords);
        Put(record, layout.Key(), code);
        Put(record, layout.Name(), "Customer " + std::to_string(i));
        files.WriteFileRecord(data, i + 1, record);
      }
      files.CommitSave();
    }
    std::ostringstream out;
    std::ostringstream err;
    if (RunDatabaseCommand({"init", BenchDatabase()}, "Warb15.QSL", out, err) != 0 ||
        RunDatabaseCommand({"load", BenchDatabase()}, "Warb15.QSL", out, err) != 0) {
      std::fprintf(stderr, "%s", err.str().c_str());
      std::abort();
    }
  }
  ~CustomerBooks() {
    std::error_code ignored;
    if (chdir("/") == 0) std::filesystem::remove_all(path_, ignored);
  }
  CustomerBooks(const CustomerBooks&) = delete;
  CustomerBooks& operator=(const CustomerBooks&) = delete;

  FileLayout layout;

 private:
  static void Put(std::string& record, const RecordField& field, std::string text) {
    text.resize(field.Size, ' ');
    record.replace(field.At, field.Size, text);
  }
  std::string path_;
};

// The first page as one SELECT: the lowest accounts and their names.
double SelectPageSeconds(PgConnection& db) {
  const auto t0 = std::chrono::steady_clock::now();
  SqlResult page =
      db.Exec("SELECT record_no, key, \"NAME\" FROM \"WBCUST_records\" ORDER BY key LIMIT $1",
              {SqlText(std::to_string(kPageLines))});
  const double s = Seconds(std::chrono::steady_clock::now() - t0);
  // Account C000000 is the first record written.
  if (page.Rows() != kPageLines || page.Cell(0, 0) != "1") std::abort();
  return s;
}

void BM_CustomerPickListOnPostgresAgainstPageSelect(benchmark::State& state) {
  if (BenchDatabase().empty()) {
    state.SkipWithError("WARBLE_BENCH_DATABASE is not set");
    return;
  }
  static CustomerBooks books;
  RecordFiles files(OpenDatabaseStore(BenchDatabase(), "Warb15.QSL"));
  PgConnection plain(BenchDatabase());
  HeadlessConsole console;
  DisplayConfig config;
  FillDisplayConfig(config, Adapter::VgaColour, false);
  MasterFile master;
  master.Layout = books.layout;
  master.Data = files.OpenRecordFile(books.layout.DataFile, books.layout.RecordLength);
  master.Index = files.OpenRecordFile(books.layout.IndexFile, books.layout.EntryLength());
  SelectPageSeconds(plain);  // the table into the server's cache
  std::vector<double> lists;
  std::vector<double> selects;
  std::vector<double> ratios;
  for (auto _ : state) {
    console.terminal.Key("\x1b");
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<CodeListEntry> entries;
    std::vector<std::string> lines;
    PickPages pages;
    if (!CodeListPages(files, master, entries, lines, pages)) std::abort();
    const int chosen = PickFromList(std::move(lines), 1, 5, 10, config, &pages);
    const double l = Seconds(std::chrono::steady_clock::now() - t0);
    if (chosen != 0 || entries.size() != static_cast<size_t>(kRecords)) std::abort();
    const double s = SelectPageSeconds(plain);
    state.SetIterationTime(l);
    lists.push_back(l);
    selects.push_back(s);
    ratios.push_back(l / s);
  }
  const double list_ms = Median(lists) * 1000;
  const double select_ms = Median(selects) * 1000;
  const double ratio = Median(ratios);
  state.counters["list_ms"] = list_ms;
  state.counters["select_ms"] = select_ms;
  state.counters["ratio"] = ratio;
  std::fprintf(stderr,
               "pick list of %d customers on PostgreSQL (median of %zu): first page %.1f ms, "
               "SELECT of that page %.2f ms, ratio %.1f\n",
               kRecords, lists.size(), list_ms, select_ms, ratio);
}
BENCHMARK(BM_CustomerPickListOnPostgresAgainstPageSelect)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}  // namespace
