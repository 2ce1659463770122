// The exports of the books for other programs: one CSV file per data file
// (RFC 4180, header of field names), one SQLite database with a typed table
// per data file, and an hledger journal of the money documents. Each reads
// its data files through ExportSource (whole records only) and writes its
// target so that a failure leaves the old target as it was: files are
// written under a temporary name and renamed into place. A failure throws
// ExportError with a message for the operator.
// Relies on export_table.h, the record files, console/os_file.h and
// libsqlite3.
//
// The journal (hledger's format, amounts in dollars and cents):
//   invoice           assets:receivable:ACCT against income:sales and
//                     liabilities:sales tax
//   receipt           assets:bank against assets:receivable:ACCT, one posting
//                     per invoice paid (tagged invoice:NUMBER, the invoice's own
//                     customer); what is not applied to an invoice goes to
//                     liabilities:customer credit:ACCT, so the receivable of a
//                     customer is exactly what the customer's invoices still owe
//   vendor payment    liabilities:payable:VENDOR against assets:bank, and a
//                     discount taken to income:purchase discounts; a payment
//                     with an expense account (EXPACCT) to a vendor with no
//                     goods received on file debits expenses:EXPACCT instead
//   inventory received  assets:inventory (the goods at cost, GOODSCST; the
//                     line amounts where a document has none) and
//                     expenses:freight against liabilities:payable:VENDOR
//   a voided document (data/voids.h) posts nothing and is not listed
//   purchase order    a transaction without postings: an order owes nothing
//                     until the goods arrive, so it is on record but moves no
//                     balance (its total is in the comment)
//   invoice lines of stock  expenses:cost of goods sold against
//                     assets:inventory, the quantity at the product's cost;
//                     a line that bills a material entry (MATBILL) has left
//                     stock with the entry and posts nothing
//   labor entry       expenses:job costs:labor (LABOR) and expenses:job
//                     costs:workman's comp (BURDEN) against liabilities:
//                     accrued payroll (the payroll is kept elsewhere)
//   material entry    expenses:job costs:material (MATAMT) against
//                     assets:inventory for a product code, else liabilities:
//                     accrued costs
// The markup of an entry is what billing adds, not a cost: it is not posted.
// Each job cost posting is tagged job:ACCT and, where the entry keeps one,
// phase:PHASE, so hledger's tag:job=ACCT totals a job's cost.
// Document numbers prefixed by kind are the transaction codes (INV1005,
// RCP00003, PAY00003, PO0003, RCV0003; LAB and MAT with the entry's record
// number), customer, vendor and employee names the
// payees. A document without a date is dated 1980-01-01 and tagged undated.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_files.h"
#include "reports/export_table.h"

namespace warble {

// Any failure of an export: the message says what could not be done.
// A data file that is there but no file (a folder), and a stored amount
// that no money can be (not finite, or beyond 1e13), are failures naming the
// file (and the record).
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Files with more records than this report their progress.
inline constexpr int32_t kProgressRecords = 10000;

// A record's row whose cells are decoded when they are first asked for:
// the journal reads a few of a document's many fields.
class LazyRow {
 public:
  virtual ~LazyRow() = default;
  // The cell of column c of the source's layout, as Scan's row holds it.
  virtual const ExportCell& Cell(size_t c) = 0;
};

// One data file as the exports read it.
struct ExportSource {
  ExportLayout Layout;
  int32_t RecordCount = 0;
  // Visits every whole record's row in record order (record numbers from 1).
  std::function<void(const std::function<void(int32_t recNo, const ExportRow& row)>&)> Scan;
  // Opens a reader of single rows by record number (false past the end),
  // which keeps its files open while it lives; may be empty, when the
  // journal holds the rows Scan gives instead.
  std::function<std::function<bool(int32_t recNo, ExportRow& row)>()> OpenReader;
  // Visits every whole record as Scan does, each as a LazyRow (valid during
  // the visit); may be empty, when the journal takes Scan's rows instead.
  std::function<void(const std::function<void(int32_t recNo, LazyRow& row)>&)> ScanLazily;
};

// A source for every file of the table of files (data/file_layouts.h), its
// layout read from the screen library (the .QSL path or base name), then
// one named ERCODE for the error log ERCODE.DB (columns DATE, TIME and
// ERROR, the error number), LABBILL and MATBILL for the files that say which
// invoice billed each labor and material entry (INVNO and LINE, at the
// entry's record number) and VOIDED for the voided documents of VOIDED.DB
// (FORM, RECORD, NUMBER, DATE; data/voids.h). A form the library lacks is an ExportError. A
// data file that does not exist is exported as empty and is not created;
// nothing is written in the data directory, and no lock is taken. The
// sources open their files among files, which must outlive them.
// Every source ends with the change log's (ChangeLogSource). Social security
// numbers and tax ids are masked (MaskedIdentity) unless withIds.
std::vector<ExportSource> LoadExportSources(RecordFiles& files, const std::string& library,
                                            bool withIds = false);

// The change log WBCHANGE.LOG of the data directory as the table WBCHANGE:
// a row per field each entry changed (SAVE, KIND added / changed / undone /
// note changed / note undone, DATE, TIME, OPERATOR, TERMINAL, FILE, RECORD,
// UNDOES the save an undo gave back, FIELD by its name in the form, BEFORE
// and AFTER as the screen shows them), one row for an entry that changed no
// field. The journal export has no use for it. A log that cannot be read is
// an ExportError.
// An SSN or TAXID field's texts are masked as in the data files unless withIds.
ExportSource ChangeLogSource(const std::string& library, bool withIds = false);

// How the CSV files are written.
struct CsvOptions {
  // Each file starts with the UTF-8 byte order mark, without which
  // spreadsheet programs read the text as Windows-1252 (Café as CafÃ©).
  bool Bom = true;
};

// The UTF-8 byte order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Writes FOLDER/NAME.csv for every source (the folder is created when
// missing). progress (may be null) gets a line per 10 000 records of a file
// larger than kProgressRecords.
void ExportCsv(const std::vector<ExportSource>& sources, const std::string& folder,
               std::ostream* progress, const CsvOptions& options = {});

// One CSV line (CRLF included) of cells, quoted where RFC 4180 needs it.
std::string CsvLine(const std::vector<std::string>& cells);

// Writes the SQLite database file: a table per source named after it, a
// column record_no (INTEGER PRIMARY KEY, the record number) and a typed
// column per field, an index on the key column. Replaces file atomically.
void ExportSqlite(const std::vector<ExportSource>& sources, const std::string& file,
                  std::ostream* progress);

// The journal's text from the sources named INVOI, CUSTREC, VENDPAY, MERCREC,
// PURCH, LABEXP, MATEXP, PRODUCT, MATBILL, WBCUST, VENDOR and COMPINF (any of
// them may be missing). A first
// pass over the documents keeps only each one's date, kind and record
// number, the accounts posted to and the customer of each invoice number;
// the second reads and writes one document at a time in date order.
// It opens with a transaction of the opening balances against equity:
// opening balances, dated the opening day (the first document's date when
// none is given): the stock at cost (the product file's on hand at cost
// less what the documents moved in and out of assets:inventory) and the
// balances of the asset and liability accounts that the documents dated
// before that day left; those documents are not written.
struct JournalOptions {
  std::string Opening;  // the first day the journal shows, ISO; "" the first document's
};
std::string JournalText(const std::vector<ExportSource>& sources,
                        const JournalOptions& options = {});

// Writes JournalText to file as it is made, replacing it atomically.
void ExportJournal(const std::vector<ExportSource>& sources, const std::string& file,
                   const JournalOptions& options = {});

// Where an export's bytes go: a file of path is written under a temporary
// name beside it, in large writes, flushed and renamed into place by Commit
// (dropped, when Commit is not reached); a path that is a device, a pipe or
// a socket is written to directly, as it is no file to replace; a folder is
// refused. Every failure is an ExportError naming path.
class ExportOutput {
 public:
  explicit ExportOutput(std::string path);
  ~ExportOutput();
  ExportOutput(const ExportOutput&) = delete;
  ExportOutput& operator=(const ExportOutput&) = delete;

  void Write(std::string_view bytes);
  // Writes out what is buffered, lets the buffer go and starts the disk's
  // write-back of the file, which stays open for Commit: an export of many
  // files finishes each, then commits them all, so the disk writes them
  // together instead of waiting on each file's flush in turn.
  void Finish();
  // Writes out what is buffered, flushes the file to disk and closes it,
  // which Commit does first when it was not done.
  void Flush();
  void Commit();

 private:
  static constexpr size_t kBufferBytes = size_t{1} << 20;
  void Drain();
  void StartWriteBack();
  void Put(std::string_view bytes);

  std::string path_;
  std::string written_;  // the temporary name, or path_ itself when direct
  bool direct_ = false;
  int fd_ = -1;
  std::string buffer_;
  bool committed_ = false;    // renamed into place, or nothing left to remove
  size_t written_bytes_ = 0;  // written to the file so far
  size_t started_bytes_ = 0;  // of which the disk was asked to write back
};

// Writes bytes to path through ExportOutput; ExportError on any failure
// (nothing left behind).
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// What a CSV file holds for a cell of column: its text, except that a text
// a spreadsheet would take for a formula (starting with =, +, -, @, a tab or
// a carriage return) or for a number (digits with a leading zero, a code or
// a ZIP) gets an apostrophe before it, which spreadsheets read as "this is
// text". Numbers are as they are.
std::string SpreadsheetText(const ExportColumn& column, const ExportCell& cell);

// Appends the CSV line of a row's cells of layout (CsvLine's bytes of their
// SpreadsheetText) to line.
void AppendCsvLine(std::string& line, const ExportLayout& layout, const ExportRow& row);

}  // namespace warble
