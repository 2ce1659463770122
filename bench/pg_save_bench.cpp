// A master save on the books kept in PostgreSQL against one bare INSERT and
// COMMIT on the same server in the same run: a new customer (the shipped
// WBCUST form) saved as the master screen saves it, one SaveTransaction of
// its record and key index entry (BEGIN, the books' advisory lock, the change
// log entry, the record's row with its key and typed columns, COMMIT), paired
// in each iteration with a row of the same bytes inserted by BEGIN, INSERT,
// COMMIT into a table of two columns. Reports both times and the ratio
// (counter "ratio": save time / insert time; the goal is at most 2).
// The server is the tests' throw-away one (tests/pg/pg_server.sh, on a
// socket under /tmp, fsync off as for the tests), started for the run and
// stopped at its end; where PostgreSQL is not installed the benchmark says
// so and skips.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/database_command.h"
#include "data/file_layouts.h"
#include "data/pg_connection.h"
#include "data/record_files.h"
#include "data/transaction.h"

#ifndef WARBLE_PG_SERVER_SH
#define WARBLE_PG_SERVER_SH "tests/pg/pg_server.sh"
#endif

namespace warble {
namespace {

// The run's server: its admin connection string, or "" when there is none.
class BenchServer {
 public:
  BenchServer() {
    char dir[] = "/tmp/warble-pgbench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    info_ = dir_ + "/server.info";
    const std::string start = "sh " WARBLE_PG_SERVER_SH " start " + info_ + " >/dev/null";
    if (std::system(start.c_str()) != 0) return;
    std::ifstream in(info_);
    std::string first;
    if (std::getline(in, first) && first != "skip") admin_ = first;
  }
  ~BenchServer() {
    const std::string stop = "sh " WARBLE_PG_SERVER_SH " stop " + info_;
    if (!info_.empty()) (void)std::system(stop.c_str());
    if (!dir_.empty()) (void)std::system(("rm -rf " + dir_).c_str());
  }
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  const std::string& Admin() const { return admin_; }
  // A new database of the server with the books' schema.
  std::string NewBooks(const std::string& name) const {
    PgConnection admin(admin_);
    admin.Exec("DROP DATABASE IF EXISTS " + QuoteIdentifier(name));
    admin.Exec("CREATE DATABASE " + QuoteIdentifier(name));
    const std::string url = admin_.substr(0, admin_.rfind("dbname=")) + "dbname=" + name;
    std::ostringstream out;
    std::ostringstream err;
    if (RunDatabaseCommand({"init", url}, WARBLE_LIBRARY_QSL, out, err) != 0) {
      std::fprintf(stderr, "%s", err.str().c_str());
      return {};
    }
    return url;
  }

 private:
  std::string dir_;
  std::string info_;
  std::string admin_;
};

BenchServer& Server() {
  static BenchServer server;
  return server;
}

void BM_MasterSaveAgainstInsertCommit(benchmark::State& state) {
  if (Server().Admin().empty()) {
    state.SkipWithError("PostgreSQL is not installed (or its server did not start)");
    return;
  }
  const std::string url = Server().NewBooks("warble_bench_save");
  if (url.empty()) {
    state.SkipWithError("the books' schema could not be made");
    return;
  }
  const FileLayout customers = LoadFileLayout(WARBLE_LIBRARY_QSL, "WBCUST");
  RecordFiles files;
  files.UseStore(OpenDatabaseStore(url, WARBLE_LIBRARY_QSL));
  const int data = files.OpenRecordFile(customers.DataFile, customers.RecordLength);
  const int index = files.OpenIndexFile(customers.IndexFile, customers.EntryLength());
  PgConnection bare(url);
  bare.Exec("CREATE TABLE bench_bare (n integer PRIMARY KEY, bytes bytea NOT NULL)");
  const RecordField key = customers.Key();
  using Clock = std::chrono::steady_clock;
  double saveSeconds = 0;
  double insertSeconds = 0;
  int n = 0;
  for (auto _ : state) {
    ++n;
    std::string record(static_cast<size_t>(customers.RecordLength), ' ');
    std::string code = "C" + std::to_string(n);
    code.resize(key.Size, ' ');
    record.replace(key.At, key.Size, code);
    const auto a = Clock::now();
    {
      SaveTransaction save(files);
      const int32_t recNo = files.WriteFileRecord(data, 0, record);
      files.WriteIndexEntry(index, recNo, recNo, IndexKeyOf(customers, record));
      save.Commit();
    }
    const auto b = Clock::now();
    bare.Exec("BEGIN");
    bare.Exec("INSERT INTO bench_bare (n, bytes) VALUES ($1, $2)",
              {SqlText(std::to_string(n)), SqlBinary(record)});
    bare.Exec("COMMIT");
    const auto c = Clock::now();
    saveSeconds += std::chrono::duration<double>(b - a).count();
    insertSeconds += std::chrono::duration<double>(c - b).count();
  }
  state.counters["save_us"] = benchmark::Counter(saveSeconds * 1e6 / n);
  state.counters["insert_us"] = benchmark::Counter(insertSeconds * 1e6 / n);
  state.counters["ratio"] = benchmark::Counter(insertSeconds > 0 ? saveSeconds / insertSeconds : 0);
}
BENCHMARK(BM_MasterSaveAgainstInsertCommit)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace warble
