// Books of any size: the statements, the receipt screen's reads, the Paid
// flags of a receipt save and the three exports, each timed beside its
// floor or peer in the same run on generated books (bench/big_books.h) of
// 100 000 and 1 000 000 invoices (or the counts given on the command line):
//   statements, every customer   against one read of INVOI.DB and CUSTREC.DB
//   receipts' index made from the receipts   against one read of CUSTREC.DB
//   receipt list (1 000 open)    against finding the customer's invoices in INVOI.NDX
//   balances of one named invoice (what a line not yet read costs)   the same
//   receipt save: the record, the Paid flags and the receipts' index in one
//                                save, against a save of the same three files
//   F6 code list of the customers, from the records and from the index
//                                against one read of WBCUST.NDX
//   export csv / journal         against cp of what they wrote, and against
//                                that cp followed by a sync of the copy (the
//                                exports flush what they write)
//   export sqlite                against sqlite3 .import of the same CSV files
// Each figure is the median of a few runs (one for the exports at a million),
// printed with its peer and the ratio, and the peak memory an operation added
// to the process (VmHWM, reset before each). The files live under /tmp (or
// $WARBLE_BENCH_DIR), in the page cache. Not part of ctest: a million
// invoices take a minute to write and measure. `books_bench --write N DIR`
// only writes books of N invoices into DIR.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/big_books.h"
#include "data/balances.h"
#include "data/code_list.h"
#include "data/key_index.h"
#include "data/receipt_index.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "forms/byte_order.h"
#include "reports/exports.h"

namespace {

using namespace warble;

// Keeps a result from being optimised away.
volatile size_t g_sink = 0;
void benchmark_sink(size_t v) { g_sink = g_sink + v; }

// A memory figure of /proc/self/status in kB ("VmHWM": the peak resident
// size since the last ResetPeak, "VmRSS": the present one).
long StatusKb(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  const std::string pattern = std::string(key) + ": %ld";
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, pattern.c_str(), &kb) == 1) break;
  }
  std::fclose(f);
  return kb;
}
// Makes the peak the present resident size (Linux: clear_refs 5).
void ResetPeak() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return;
  std::fputs("5", f);
  std::fclose(f);
}

// Reads whole files in 1 MB blocks, the least any pass over them costs.
void ReadFiles(const std::vector<std::string>& names) {
  static std::vector<char> buf(size_t{1} << 20);
  for (const std::string& name : names) {
    const int fd = open(name.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    while (read(fd, buf.data(), buf.size()) > 0) {
    }
    close(fd);
  }
}

// The median seconds of runs of f, and the peak memory (kB) it added.
struct Timing {
  double Seconds = 0;
  long AddedKb = 0;
};
Timing Time(int runs, const std::function<void()>& f) {
  std::vector<double> times;
  long added = 0;
  for (int r = 0; r < runs; ++r) {
    ResetPeak();
    const long before = StatusKb("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    f();
    times.push_back(Seconds(std::chrono::steady_clock::now() - t0));
    added = std::max(added, StatusKb("VmHWM") - before);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], added};
}

void Row(const char* what, int n, const Timing& figure, const char* peer, const Timing& floor) {
  std::printf("%-34s %8d  %10.3f ms  %+8ld kB   %-30s %10.3f ms   ratio %7.2f\n", what, n,
              figure.Seconds * 1000, figure.AddedKb, peer, floor.Seconds * 1000,
              figure.Seconds / floor.Seconds);
  std::fflush(stdout);
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

void RunAt(int n, const std::string& qsl, const std::string& qfl) {
  const char* base = std::getenv("WARBLE_BENCH_DIR");
  std::string dir = std::string(base != nullptr ? base : "/tmp") + "/warble-books-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
  std::filesystem::copy_file(qsl, "Warb15.QSL");
  std::filesystem::copy_file(qfl, "Warb15.QFL");
  const bench::BigBookLayouts big("Warb15.QSL");
  if (!big.Usable() || !bench::WriteBigBooks(big, n)) std::abort();
  const ReceivableLayouts layouts = LoadReceivableLayouts("Warb15.QSL");
  RecordFiles files;
  const int runs = n >= 1000000 ? 3 : 5;
  ReadFiles({"INVOI.DB", "CUSTREC.DB", "INVOI.NDX", "WBCUST.DB", "WBCUST.NDX"});

  // Statements of every customer.
  size_t statements = 0;
  const Timing st =
      Time(runs, [&] { statements = ReadStatements(files, layouts, "", 10900).size(); });
  const Timing read = Time(runs, [] { ReadFiles({"INVOI.DB", "CUSTREC.DB"}); });
  Row("statements, every customer", n, st, "read of INVOI+CUSTREC", read);
  if (statements == 0) std::abort();

  // The receipts' index by invoice, made once from the receipts (what the
  // first reader after a change outside the program pays).
  const Timing made = Time(runs, [&] {
    std::filesystem::remove(kReceiptIndexFile);
    const ReceiptIndex index(files, layouts.Receipts);
    if (!index.Usable()) std::abort();
  });
  const Timing receiptsRead = Time(runs, [] { ReadFiles({"CUSTREC.DB"}); });
  Row("receipt index made", n, made, "read of CUSTREC", receiptsRead);

  // The receipt screen: its customer's open invoices, a named invoice's
  // balance, and a save's Paid flags.
  const int invoicesNo = files.OpenRecordFile("INVOI.DB", layouts.Invoices.RecordLength);
  const int indexNo = OpenKeyIndex(files, layouts.Invoices, invoicesNo);
  const RecordField account = layouts.Invoices.FieldNo(layouts.Invoices.AlsoKeyField);
  size_t open = 0;
  const Timing list = Time(runs, [&] {
    open = AccountOpenInvoices(files, layouts, indexNo, bench::kBusyAccount).size();
  });
  const Timing found = Time(runs, [&] {
    benchmark_sink(files
                       .FindAllKeys(indexNo, static_cast<int>(account.Size), bench::kBusyAccount,
                                    KeyTrim::Right, static_cast<int>(layouts.Invoices.Key().Size))
                       .size());
  });
  Row("receipt list of the busy customer", n, list, "its invoices found in INVOI.NDX", found);
  if (open == 0) std::abort();
  const Timing one = Time(
      runs, [&] { benchmark_sink(BalancesOfNumbers(files, layouts, indexNo, {"100002"}).size()); });
  Row("balance of one invoice not yet read", n, one, "its invoices found in INVOI.NDX", found);
  const int receiptsNo = files.OpenRecordFile("CUSTREC.DB", layouts.Receipts.RecordLength);
  std::string receipt;
  files.ReadFileRecord(receiptsNo, 1, receipt);
  // The screen saves with the balances it read for the receipt's list and
  // checks: the record, then the Paid flags of the invoices it pays on.
  std::vector<InvoiceBalance> after;
  for (auto& [number, b] : BalancesOfNumbers(files, layouts, indexNo, {"100001", "100002"}, 1))
    after.push_back(b);
  // Each run pays both invoices off or opens them again, so each writes
  // both flags, and the index's figures of both.
  int turn = 0;
  const std::string unpaid = receipt;
  std::string onDisk = receipt;
  std::string paid = receipt;
  const RecordField appl2 = layouts.Receipts.Field("APPL2");
  std::string bytes;
  le::PutDouble(bytes, after[1].TotalCents / 100.0);
  paid.replace(appl2.At, appl2.Size, bytes);
  const Timing save = Time(runs, [&] {
    ++turn;
    for (InvoiceBalance& b : after) b.PaidCents = turn % 2 == 0 ? b.TotalCents : 0;
    const std::string now = onDisk == unpaid ? paid : unpaid;
    SaveTransaction transaction(files);
    files.WriteFileRecord(receiptsNo, 1, now);
    if (SetPaidFlags(files, layouts, after) != 2) std::abort();
    KeepReceiptIndex(files, layouts.Receipts, 1, onDisk, now);
    transaction.Commit();
    onDisk = now;
  });
  // The floor of a save of the same three files: a record of each written
  // back as it is, one commit.
  std::string invoice;
  files.ReadFileRecord(invoicesNo, 2, invoice);
  const int receiptIndexNo = files.OpenIndexFile(kReceiptIndexFile, 24);
  std::string header;
  files.ReadFileRecord(receiptIndexNo, 1, header);
  // The saves kept the index: it still counts every receipt.
  if (le::S32(header, 0) != files.RecordFileCount(receiptsNo)) std::abort();
  const Timing flushes = Time(runs, [&] {
    SaveTransaction transaction(files);
    files.WriteFileRecord(receiptsNo, 1, onDisk);
    files.WriteFileRecord(invoicesNo, 2, invoice);
    files.WriteFileRecord(receiptIndexNo, 1, header);
    transaction.Commit();
  });
  files.CloseRecordFile(receiptIndexNo);
  Row("receipt save: record, flags, index", n, save, "a save of the same files", flushes);
  files.CloseAllFiles();

  // F6 on a customer field: the code list read from the customer file.
  const FileLayout customers = LoadFileLayout("Warb15.QSL", "WBCUST");
  const int customersNo = files.OpenRecordFile("WBCUST.DB", customers.RecordLength);
  const Timing codes =
      Time(runs, [&] { benchmark_sink(ReadCodeList(files, customers, customersNo).size()); });
  const Timing ndx = Time(runs, [] { ReadFiles({"WBCUST.NDX"}); });
  Row("F6 code list of the customers", n / 10, codes, "read of WBCUST.NDX", ndx);
  // The list as F6 reads a large master: codes from the index, sorted alone.
  const int customerIndexNo = files.OpenRecordFile("WBCUST.NDX", 4 + customers.KeyWidth);
  const Timing indexed =
      Time(runs, [&] { benchmark_sink(ReadCodeIndex(files, customers, customerIndexNo).size()); });
  Row("F6 code list from WBCUST.NDX", n / 10, indexed, "read of WBCUST.NDX", ndx);
  files.CloseAllFiles();

  // The exports, each against its peer on what it wrote.
  const int exportRuns = n >= 1000000 ? 1 : 3;
  std::vector<ExportSource> sources = LoadExportSources(files, "Warb15.QSL");
  Shell("rm -rf csv && mkdir csv");
  const Timing csv = Time(exportRuns, [&] { ExportCsv(sources, "csv", nullptr); });
  const Timing cpCsv = Time(exportRuns, [] { Shell("rm -rf csv-copy && cp -r csv csv-copy"); });
  Row("export csv", n, csv, "cp of its output", cpCsv);
  // The export flushes its files before it renames them into place, so an
  // old export is never lost to a half-written new one; cp does not.
  const Timing syncCsv =
      Time(exportRuns, [] { Shell("rm -rf csv-copy && cp -r csv csv-copy && sync csv-copy/*"); });
  Row("export csv", n, csv, "cp of its output, then sync", syncCsv);
  const Timing journal = Time(exportRuns, [&] { ExportJournal(sources, "books.journal"); });
  const Timing cpJournal = Time(exportRuns, [] { Shell("cp books.journal books-copy.journal"); });
  Row("export journal", n, journal, "cp of the journal", cpJournal);
  const Timing syncJournal = Time(
      exportRuns, [] { Shell("cp books.journal books-copy.journal && sync books-copy.journal"); });
  Row("export journal", n, journal, "cp of the journal, then sync", syncJournal);
  const Timing sqlite = Time(exportRuns, [&] { ExportSqlite(sources, "books.sqlite", nullptr); });
  if (Shell("command -v sqlite3 >/dev/null") == 0) {
    const Timing import = Time(exportRuns, [] {
      Shell(
          "rm -f import.sqlite; for f in csv/*.csv; do t=$(basename $f .csv); "
          "sqlite3 import.sqlite \".import --csv $f $t\"; done");
    });
    Row("export sqlite", n, sqlite, "sqlite3 .import of the CSVs", import);
  } else {
    std::printf("export sqlite %d: %.3f ms (sqlite3 is not installed: no peer)\n", n,
                sqlite.Seconds * 1000);
  }
  files.CloseAllFiles();
  if (chdir("/") != 0) std::abort();
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  // --write N DIR: only writes the books into DIR (with the library pair),
  // for comparing the program's output on them by hand.
  if (argc == 4 && std::string(argv[1]) == "--write") {
    if (chdir(argv[3]) != 0) return 1;
    std::filesystem::copy_file(WARBLE_LIBRARY_QSL, "Warb15.QSL");
    std::filesystem::copy_file(WARBLE_LIBRARY_QFL, "Warb15.QFL");
    const bench::BigBookLayouts big("Warb15.QSL");
    return big.Usable() && bench::WriteBigBooks(big, std::atoi(argv[2])) ? 0 : 1;
  }
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100000, 1000000};
  std::printf("%-34s %8s  %13s  %11s   %-30s %13s\n", "what", "records", "figure", "peak added",
              "peer", "peer figure");
  for (const int n : counts) RunAt(n, WARBLE_LIBRARY_QSL, WARBLE_LIBRARY_QFL);
  return 0;
}
