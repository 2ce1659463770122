// CSV, SQLite and journal exports (see exports.h).
#include "reports/exports.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "console/files.h"
#include "console/os_file.h"
#include "data/record_files.h"

namespace warble {

namespace {

std::string SystemReason(int errnoValue) { return std::strerror(errnoValue); }

// A temporary name beside path, unique to this process.
std::string TemporaryName(const std::string& path) {
  return path + ".tmp-" + std::to_string(static_cast<long>(getpid()));
}

void ReportProgress(std::ostream* progress, const ExportSource& source, int32_t done) {
  if (progress == nullptr || source.RecordCount <= kProgressRecords) return;
  if (done % kProgressRecords != 0 && done != source.RecordCount) return;
  *progress << source.Layout.Name << ": " << done << " of " << source.RecordCount << " records\n";
  progress->flush();
}

// ---- CSV --------------------------------------------------------------------

bool NeedsQuotes(const std::string& cell) {
  return cell.find_first_of(",\"\r\n") != std::string::npos;
}

// Appends a cell, quoted where RFC 4180 needs it.
void AppendCsvCell(std::string& line, const std::string& cell) {
  if (!NeedsQuotes(cell)) {
    line += cell;
    return;
  }
  line += '"';
  for (char ch : cell) {
    if (ch == '"') line += '"';
    line += ch;
  }
  line += '"';
}

// ---- SQLite -------------------------------------------------------------------

std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

const char* SqlType(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer: return "INTEGER";
    case ColumnKind::Real: return "REAL";
    default: return "TEXT";
  }
}

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

void Exec(sqlite3* db, const std::string& sql, const std::string& file) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw ExportError("cannot write " + file + ": " + why);
  }
}

void WriteSqliteTables(sqlite3* db, const std::vector<ExportSource>& sources,
                       const std::string& file, std::ostream* progress) {
  Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", file);
  for (const ExportSource& source : sources) {
    const ExportLayout& layout = source.Layout;
    std::string create =
        "CREATE TABLE " + QuotedName(layout.Name) + " (record_no INTEGER PRIMARY KEY";
    std::string insert = "INSERT INTO " + QuotedName(layout.Name) + " VALUES (?";
    for (const ExportColumn& column : layout.Columns) {
      create += ", " + QuotedName(column.Name) + " " + SqlType(column.Kind);
      insert += ", ?";
    }
    Exec(db, create + ")", file);
    if (layout.KeyColumn >= 0) {
      const std::string& key = layout.Columns[static_cast<size_t>(layout.KeyColumn)].Name;
      Exec(db,
           "CREATE INDEX " + QuotedName(layout.Name + "_" + key) + " ON " +
               QuotedName(layout.Name) + " (" + QuotedName(key) + ")",
           file);
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &raw, nullptr) != SQLITE_OK) {
      throw ExportError("cannot write " + file + ": " + sqlite3_errmsg(db));
    }
    std::unique_ptr<sqlite3_stmt, StatementCloser> statement(raw);
    int32_t done = 0;
    source.Scan([&](int32_t recNo, const ExportRow& row) {
      sqlite3_stmt* st = statement.get();
      sqlite3_reset(st);
      sqlite3_bind_int64(st, 1, recNo);
      for (size_t c = 0; c < layout.Columns.size(); ++c) {
        const int slot = static_cast<int>(c) + 2;
        const ExportCell empty;
        const ExportCell& cell = c < row.size() ? row[c] : empty;
        switch (layout.Columns[c].Kind) {
          case ColumnKind::Integer:
            if (cell.Empty) {
              sqlite3_bind_null(st, slot);
            } else {
              sqlite3_bind_int64(st, slot, std::llround(cell.Number));
            }
            break;
          case ColumnKind::Real:
            if (cell.Empty) {
              sqlite3_bind_null(st, slot);
            } else {
              sqlite3_bind_double(st, slot, cell.Number);
            }
            break;
          case ColumnKind::Date:
            if (cell.Empty) {
              sqlite3_bind_null(st, slot);
            } else {
              sqlite3_bind_text(st, slot, cell.Text.c_str(), -1, SQLITE_TRANSIENT);
            }
            break;
          case ColumnKind::Text:
            sqlite3_bind_text(st, slot, cell.Text.c_str(), -1, SQLITE_TRANSIENT);
            break;
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) {
        throw ExportError("cannot write " + file + ": " + sqlite3_errmsg(db));
      }
      ReportProgress(progress, source, ++done);
    });
  }
  Exec(db, "COMMIT", file);
}

// ---- Journal ------------------------------------------------------------------

// The rows of one source, held for the journal's look-ups.
struct HeldTable {
  const ExportLayout* Layout = nullptr;
  std::vector<ExportRow> Rows;

  const ExportCell& Cell(const ExportRow& row, std::string_view name) const {
    static const ExportCell empty;
    if (Layout == nullptr) return empty;
    const int c = FindColumn(*Layout, name);
    return c >= 0 && static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : empty;
  }
  const std::string& Text(const ExportRow& row, std::string_view name) const {
    return Cell(row, name).Text;
  }
  // An amount in cents (0 when empty).
  int64_t Cents(const ExportRow& row, std::string_view name) const {
    const ExportCell& cell = Cell(row, name);
    return cell.Empty ? 0 : std::llround(cell.Number * 100.0);
  }
};

HeldTable Hold(const std::vector<ExportSource>& sources, std::string_view name) {
  HeldTable table;
  for (const ExportSource& source : sources) {
    if (source.Layout.Name != name) continue;
    table.Layout = &source.Layout;
    source.Scan([&](int32_t, const ExportRow& row) { table.Rows.push_back(row); });
    break;
  }
  return table;
}

// Text in which every run of white space is one blank and the characters
// listed in bad are replaced by with.
std::string Tidy(std::string_view text, std::string_view bad, char with) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += bad.find(c) != std::string_view::npos ? with : c;
  }
  return out;
}

// One part of an account name: no ':' (it would start a sub-account), no
// comment character, single blanks (two end the account name).
std::string AccountPart(std::string_view code) {
  std::string part = Tidy(code, ":;", '-');
  return part.empty() ? "unknown" : part;
}

std::string Amount(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t a = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string frac = std::to_string(a % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return std::string("$") + (negative ? "-" : "") + std::to_string(a / 100) + "." + frac;
}

struct Transaction {
  std::string Date;
  int Kind = 0;  // order among documents of one day
  std::string Text;
};

class JournalWriter {
 public:
  // Starts a transaction: date (ISO, "" for none), code, payee and note.
  void Begin(const std::string& date, int kind, std::string_view code, std::string_view payee,
             std::string_view note) {
    Transaction t;
    t.Date = date.empty() ? "1980-01-01" : date;
    t.Kind = kind;
    const std::string tidyCode = Tidy(code, "()", '-');
    std::string tidyPayee = Tidy(Tidy(payee, ";", ','), "|", '/');
    if (tidyPayee.empty()) tidyPayee = tidyCode.empty() ? "unnamed" : tidyCode;
    t.Text = t.Date;
    if (!tidyCode.empty()) t.Text += " (" + tidyCode + ")";
    t.Text += " " + tidyPayee + " | " + Tidy(Tidy(note, ";", ','), "|", '/');
    if (date.empty()) t.Text += "  ; undated:";
    t.Text += "\n";
    transactions_.push_back(std::move(t));
  }
  // Adds a posting to the transaction begun last.
  void Post(const std::string& account, int64_t cents, std::string_view comment = {}) {
    accounts_.insert(account);
    std::string line = "    " + account;
    const std::string amount = Amount(cents);
    // Amounts end in column 52; a longer account keeps two blanks before its.
    const size_t used = line.size() + amount.size();
    line += std::string(used + 2 < 52 ? 52 - used : 2, ' ') + amount;
    if (!comment.empty()) line += "  ; " + std::string(comment);
    transactions_.back().Text += line + "\n";
  }
  // Adds a comment line to the transaction begun last.
  void Comment(std::string_view text) {
    transactions_.back().Text += "    ; " + std::string(text) + "\n";
  }

  std::string Text(const std::string& company) {
    std::stable_sort(transactions_.begin(), transactions_.end(),
                     [](const Transaction& a, const Transaction& b) {
                       return a.Date != b.Date ? a.Date < b.Date : a.Kind < b.Kind;
                     });
    std::string out = "; The books of " + (company.empty() ? std::string("the company") : company) +
                      ", written by Warble Ledger.\n\ncommodity $1,000.00\n\n";
    for (const std::string& account : accounts_) out += "account " + account + "\n";
    for (const Transaction& t : transactions_) out += "\n" + t.Text;
    return out;
  }

 private:
  std::vector<Transaction> transactions_;
  std::set<std::string> accounts_;
};

// Transactions of one day in the order money moves: documents that create
// a balance before the ones that settle it.
enum Kind { kInvoiceKind, kReceivedKind, kReceiptKind, kPaymentKind, kOrderKind };

// A data or notes file name that is there but is no file (a folder, a
// device) is refused by name: exporting it as empty would lose its records
// without a word.
void RefuseNonFile(const std::string& name) {
  const std::string path = ResolveFileName(name);
  struct stat st {};
  if (OsStat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw ExportError("cannot read " + path + ": " + SystemReason(errno));
  }
  if (S_ISDIR(st.st_mode)) throw ExportError("cannot read " + path + ": it is a folder");
  if (!S_ISREG(st.st_mode)) throw ExportError("cannot read " + path + ": it is not a data file");
}

}  // namespace

std::vector<ExportSource> LoadExportSources(RecordFiles& files, const std::string& library) {
  std::vector<ExportSource> sources;
  for (const FileEntry& entry : FileEntries()) {
    auto file = std::make_shared<const FileLayout>(LoadFileLayout(library, entry.Form));
    if (file->RecordLength <= 0) {
      throw ExportError("the screen library " + library + " has no usable form " + file->Form);
    }
    ExportSource source;
    source.Layout = LayoutOfFile(*file);
    RefuseNonFile(file->DataFile);
    if (FirstMemoField(file->Defs) != 0) RefuseNonFile(file->Form + ".NOT");
    if (FileExists(file->DataFile) != 0) {
      const int fileNo = files.OpenRecordFileToRead(file->DataFile, file->RecordLength);
      source.RecordCount = files.RecordFileCount(fileNo);
      files.CloseRecordFile(fileNo);
    }
    source.Scan = [&files, file, layout = source.Layout](
                      const std::function<void(int32_t, const ExportRow&)>& visit) {
      // A file that is not there has no records; opening it would create it.
      if (FileExists(file->DataFile) == 0) return;
      const int dataNo = files.OpenRecordFileToRead(file->DataFile, file->RecordLength);
      const int memo = FirstMemoField(file->Defs);
      const std::string notes = file->Form + ".NOT";
      int notesNo = 0;
      try {
        if (memo != 0 && FileExists(notes) != 0) notesNo = files.OpenRecordFileToRead(notes, 1);
        const RecordField memoField = file->FieldNo(memo);
        // The fields that hold amounts: bytes no amount can be are named,
        // never written as a number.
        std::vector<std::pair<RecordField, std::string>> amounts;
        for (const ExportColumn& column : layout.Columns) {
          if (column.Kind == ColumnKind::Real)
            amounts.emplace_back(file->FieldNo(column.Field), column.Name);
        }
        files.ScanRecords(dataNo, 1, [&](int32_t recNo, std::string_view record) {
          for (const auto& [field, name] : amounts) {
            if (FieldAmountDamaged(record, field)) {
              throw ExportError(file->DataFile + " record " + std::to_string(recNo) +
                                ": the amount " + name + " is damaged (no money amount)");
            }
          }
          std::string text;
          const std::string_view position = FieldBytes(record, memoField);
          if (notesNo != 0 && position.size() == 4) {
            uint32_t p = 0;
            for (int k = 3; k >= 0; --k)
              p = p << 8 | static_cast<uint8_t>(position[static_cast<size_t>(k)]);
            text = files.ReadNote(notesNo, static_cast<int32_t>(p));
          }
          visit(recNo, DecodeRecord(layout, *file, record, text));
          return true;
        });
      } catch (...) {
        files.CloseRecordFile(notesNo);
        files.CloseRecordFile(dataNo);
        throw;
      }
      files.CloseRecordFile(notesNo);
      files.CloseRecordFile(dataNo);
    };
    sources.push_back(std::move(source));
  }
  return sources;
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) line += ',';
    AppendCsvCell(line, cells[c]);
  }
  return line + "\r\n";
}

ExportOutput::ExportOutput(std::string path) : path_(std::move(path)) {
  struct stat st {};
  if (OsStat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw ExportError("cannot write " + path_ + ": it is a folder");
  }
  // A device, a pipe or a socket is not a file to be replaced: the export
  // goes to it as it is (a renamed file would take the node's place).
  direct_ = OsStat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  written_ = direct_ ? path_ : TemporaryName(path_);
  fd_ = direct_ ? OsOpen(written_.c_str(), O_WRONLY | O_CLOEXEC)
                : OsOpen(written_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) throw ExportError("cannot write " + path_ + ": " + SystemReason(errno));
  buffer_.reserve(kBufferBytes);
}

ExportOutput::~ExportOutput() {
  if (fd_ < 0) return;
  (void)OsClose(fd_);
  if (!direct_) unlink(written_.c_str());
}

void ExportOutput::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferBytes) {
    Drain();
    if (bytes.size() >= kBufferBytes) {
      Put(bytes);
      return;
    }
  }
  buffer_.append(bytes);
}

void ExportOutput::Drain() {
  Put(buffer_);
  buffer_.clear();
}

void ExportOutput::Put(std::string_view bytes) {
  if (!bytes.empty() && !OsWriteAll(fd_, bytes.data(), bytes.size())) {
    throw ExportError("cannot write " + path_ + ": " + SystemReason(errno));
  }
}

void ExportOutput::Commit() {
  Drain();
  // A device or pipe may not keep data to flush (EINVAL): what it took is
  // what it has.
  if (OsDataSync(fd_) != 0 && !(direct_ && (errno == EINVAL || errno == EROFS))) {
    throw ExportError("cannot write " + path_ + ": " + SystemReason(errno));
  }
  const int fd = std::exchange(fd_, -1);
  if (OsClose(fd) != 0) {
    const int why = errno;
    if (!direct_) unlink(written_.c_str());
    throw ExportError("cannot write " + path_ + ": " + SystemReason(why));
  }
  if (!direct_ && std::rename(written_.c_str(), path_.c_str()) != 0) {
    const int why = errno;
    unlink(written_.c_str());
    throw ExportError("cannot write " + path_ + ": " + SystemReason(why));
  }
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  ExportOutput out(path);
  out.Write(bytes);
  out.Commit();
}

void AppendCsvLine(std::string& line, const ExportRow& row) {
  for (size_t c = 0; c < row.size(); ++c) {
    if (c > 0) line += ',';
    AppendCsvCell(line, row[c].Text);
  }
  line += "\r\n";
}

void ExportCsv(const std::vector<ExportSource>& sources, const std::string& folder,
               std::ostream* progress) {
  struct stat st {};
  if (OsStat(folder.c_str(), &st) != 0) {
    if (mkdir(folder.c_str(), 0755) != 0) {
      throw ExportError("cannot create the folder " + folder + ": " + SystemReason(errno));
    }
  } else if (!S_ISDIR(st.st_mode)) {
    throw ExportError(folder + " is not a folder");
  }
  for (const ExportSource& source : sources) {
    std::vector<std::string> cells;
    for (const ExportColumn& column : source.Layout.Columns) cells.push_back(column.Name);
    // One record at a time, straight into the file that is renamed at the end.
    ExportOutput out(folder + "/" + source.Layout.Name + ".csv");
    out.Write(CsvLine(cells));
    std::string line;
    int32_t done = 0;
    source.Scan([&](int32_t, const ExportRow& row) {
      line.clear();
      AppendCsvLine(line, row);
      out.Write(line);
      ReportProgress(progress, source, ++done);
    });
    out.Commit();
  }
}

void ExportSqlite(const std::vector<ExportSource>& sources, const std::string& file,
                  std::ostream* progress) {
  struct stat st {};
  if (OsStat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A database is a file that is read back by offsets: it cannot go to a
    // device or a pipe, and a renamed file would take the node's place.
    throw ExportError("cannot write " + file + ": it is " +
                      (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file") +
                      "; the SQLite export writes a file");
  }
  const std::string temporary = TemporaryName(file);
  unlink(temporary.c_str());
  try {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(temporary.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (opened != SQLITE_OK) {
      throw ExportError("cannot write " + file + ": " +
                        (raw != nullptr ? sqlite3_errmsg(raw) : "out of memory"));
    }
    WriteSqliteTables(db.get(), sources, file, progress);
    if (sqlite3_close(db.release()) != SQLITE_OK) throw ExportError("cannot write " + file);
    // The database was written without a rollback journal; it is made
    // durable here, before it replaces the old one.
    const int fd = OsOpen(temporary.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && OsDataSync(fd) == 0;
    if (fd >= 0) OsClose(fd);
    if (!synced) throw ExportError("cannot write " + file + ": " + SystemReason(errno));
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
      throw ExportError("cannot write " + file + ": " + SystemReason(errno));
    }
  } catch (...) {
    unlink(temporary.c_str());
    throw;
  }
}

std::string JournalText(const std::vector<ExportSource>& sources) {
  const HeldTable company = Hold(sources, "COMPINF");
  const HeldTable customers = Hold(sources, "WBCUST");
  const HeldTable vendors = Hold(sources, "VENDOR");
  const HeldTable invoices = Hold(sources, "INVOI");
  const HeldTable receipts = Hold(sources, "CUSTREC");
  const HeldTable payments = Hold(sources, "VENDPAY");
  const HeldTable received = Hold(sources, "MERCREC");
  const HeldTable orders = Hold(sources, "PURCH");

  std::map<std::string, std::string> customerName;
  for (const ExportRow& row : customers.Rows) {
    customerName.emplace(customers.Text(row, "ACCT"), customers.Text(row, "NAME"));
  }
  std::map<std::string, std::string> vendorName;
  for (const ExportRow& row : vendors.Rows) {
    vendorName.emplace(vendors.Text(row, "CODE"), vendors.Text(row, "NAME"));
  }
  auto nameOf = [](const std::map<std::string, std::string>& names, const std::string& code,
                   const std::string& onDocument) {
    if (!onDocument.empty()) return onDocument;
    const auto found = names.find(code);
    return found != names.end() ? found->second : code;
  };

  JournalWriter journal;
  // The customer each invoice number belongs to, for the receipts that pay it.
  std::map<std::string, std::string> invoiceCustomer;
  for (const ExportRow& row : invoices.Rows) {
    const std::string& number = invoices.Text(row, "INVNO");
    const std::string& account = invoices.Text(row, "ACCT");
    invoiceCustomer.emplace(number, account);
    const int64_t total = invoices.Cents(row, "TOTAL");
    const int64_t tax = invoices.Cents(row, "TAX");
    journal.Begin(invoices.Text(row, "INVDATE"), kInvoiceKind, number,
                  nameOf(customerName, account, invoices.Text(row, "BNAME")), "invoice");
    journal.Post("assets:receivable:" + AccountPart(account), total);
    // Sales take what the tax leaves of the total, so the invoice balances
    // to the cent whatever the rounding of its lines.
    journal.Post("income:sales", -(total - tax));
    if (tax != 0) journal.Post("liabilities:sales tax", -tax);
  }

  for (const ExportRow& row : receipts.Rows) {
    const std::string& account = receipts.Text(row, "ACCT");
    const int64_t amount = receipts.Cents(row, "AMOUNT");
    std::string note = "receipt";
    if (!receipts.Text(row, "CHECKNO").empty()) note += ", check " + receipts.Text(row, "CHECKNO");
    journal.Begin(receipts.Text(row, "RCPTDT"), kReceiptKind, receipts.Text(row, "REC"),
                  nameOf(customerName, account, receipts.Text(row, "NAME")), note);
    journal.Post("assets:bank", amount);
    int64_t applied = 0;
    for (int j = 1;
         receipts.Layout != nullptr && FindColumn(*receipts.Layout, "INV" + std::to_string(j)) >= 0;
         ++j) {
      const std::string& invoice = receipts.Text(row, "INV" + std::to_string(j));
      const int64_t paid = receipts.Cents(row, "APPL" + std::to_string(j));
      if (paid == 0) continue;
      const auto owner = invoiceCustomer.find(invoice);
      const std::string& payer = owner != invoiceCustomer.end() ? owner->second : account;
      journal.Post("assets:receivable:" + AccountPart(payer), -paid,
                   "invoice:" + Tidy(invoice, ",;", '-'));
      applied += paid;
    }
    if (amount != applied)
      journal.Post("liabilities:customer credit:" + AccountPart(account), -(amount - applied));
  }

  for (const ExportRow& row : payments.Rows) {
    const std::string& vendor = payments.Text(row, "VENDOR");
    const int64_t paid = payments.Cents(row, "PAID");
    const int64_t discount = payments.Cents(row, "DISCOUNT");
    std::string note = "payment";
    if (!payments.Text(row, "VINVNO").empty())
      note += ", their invoice " + payments.Text(row, "VINVNO");
    if (!payments.Text(row, "CHECKNO").empty()) note += ", check " + payments.Text(row, "CHECKNO");
    journal.Begin(payments.Text(row, "PAYDATE"), kPaymentKind, payments.Text(row, "PAY"),
                  nameOf(vendorName, vendor, payments.Text(row, "VNAME")), note);
    journal.Post("liabilities:payable:" + AccountPart(vendor), paid + discount);
    journal.Post("assets:bank", -paid);
    if (discount != 0) journal.Post("income:purchase discounts", -discount);
  }

  for (const ExportRow& row : received.Rows) {
    const std::string& vendor = received.Text(row, "VENDOR");
    const int64_t total = received.Cents(row, "TOTAL");
    const int64_t freight = received.Cents(row, "FREIGHT");
    std::string note = "inventory received";
    if (!received.Text(row, "VINVNO").empty())
      note += ", their invoice " + received.Text(row, "VINVNO");
    if (!received.Text(row, "PONO").empty()) note += ", order " + received.Text(row, "PONO");
    journal.Begin(received.Text(row, "RCVDATE"), kReceivedKind, received.Text(row, "RCVNO"),
                  nameOf(vendorName, vendor, received.Text(row, "VNAME")), note);
    // Stock is carried at cost: the goods at cost when the document holds
    // them, else its lines' own amounts (the total less freight).
    const bool atCost = !received.Cell(row, "GOODSCST").Empty;
    const int64_t goods = atCost ? received.Cents(row, "GOODSCST") : total - freight;
    journal.Post("assets:inventory", goods);
    if (freight != 0) journal.Post("expenses:freight", freight);
    journal.Post("liabilities:payable:" + AccountPart(vendor), -(goods + freight));
  }

  for (const ExportRow& row : orders.Rows) {
    const std::string& vendor = orders.Text(row, "VENDOR");
    journal.Begin(orders.Text(row, "PODATE"), kOrderKind, orders.Text(row, "PONO"),
                  nameOf(vendorName, vendor, orders.Text(row, "VNAME")), "purchase order");
    journal.Comment("ordered for " + Amount(orders.Cents(row, "TOTAL")) +
                    "; nothing is owed until the goods are received");
  }

  const std::string companyName = company.Rows.empty()
                                      ? std::string()
                                      : Tidy(company.Text(company.Rows.front(), "NAME"), "", ' ');
  return journal.Text(companyName);
}

void ExportJournal(const std::vector<ExportSource>& sources, const std::string& file) {
  WriteFileAtomically(file, JournalText(sources));
}

}  // namespace warble
