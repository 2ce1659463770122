// CSV, SQLite and journal exports (see exports.h).
#include "reports/exports.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "console/cp437.h"
#include "console/dates.h"
#include "console/file_names.h"
#include "console/os_file.h"
#include "console/text.h"
#include "data/change_log.h"
#include "data/order_receipts.h"
#include "data/record_files.h"
#include "data/vendor_bills.h"
#include "data/voids.h"
#include "forms/byte_order.h"
#include "reports/change_history.h"

namespace warble {

namespace {

// Writes the decoded tables out in three forms: one CSV file per source, one SQLite database, and
// a double-entry journal text. LoadExportSources pairs each form's layout with a Scan function
// that opens the data file, decodes record after record, hands each row to a callback and closes
// the file again. The CSV and SQLite writers work row by row over Scan, while the journal first
// holds its tables in memory to look up names and invoices. Output goes to a temporary file that
// is renamed over the target at the end, so a file that cannot be finished leaves its old version
// in place.
std::string SystemReason(int errnoValue) { return std::strerror(errnoValue); }

// A temporary name beside path, unique to this process.
std::string TemporaryName(const std::string& path) {
  // The name stays in the target's folder because rename can replace a file only within one file
  // system.
  return path + ".tmp-" + std::to_string(static_cast<long>(getpid()));
}

void ReportProgress(std::ostream* progress, const ExportSource& source, int32_t done) {
  if (progress == nullptr || source.RecordCount <= kProgressRecords) return;
  if (done % kProgressRecords != 0 && done != source.RecordCount) return;
  *progress << source.Layout.Name << ": " << done << " of " << source.RecordCount << " records\n";
  progress->flush();
}

// ---- CSV --------------------------------------------------------------------

bool NeedsQuotes(std::string_view cell) {
  // One pass over the cell (find_first_of searches the set for each of
  // its characters).
  return std::any_of(cell.begin(), cell.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

// Appends a cell (after an apostrophe, when mark is set), quoted where RFC
// 4180 needs it.
void AppendCsvCell(std::string& line, std::string_view cell, bool mark = false) {
  if (!NeedsQuotes(cell)) {
    if (mark) line += '\'';
    line += cell;
    return;
  }
  line += '"';
  if (mark) line += '\'';
  // Each quote doubled.
  size_t from = 0;
  for (size_t q = cell.find('"'); q != std::string_view::npos; q = cell.find('"', from)) {
    line.append(cell.substr(from, q + 1 - from));
    line += '"';
    from = q + 1;
  }
  line.append(cell.substr(from));
  line += '"';
}

// Whether a cell of column goes out with an apostrophe before it (see
// SpreadsheetText).
bool NeedsApostrophe(const ExportColumn& column, const ExportCell& cell) {
  const std::string& text = cell.Text;
  // A date column may hold a text that is no date; numbers are numbers.
  if (column.Kind == ColumnKind::Integer || column.Kind == ColumnKind::Real || text.empty())
    return false;
  const bool formula = std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
  const bool zeroLedNumber = text.size() > 1 && text[0] == '0' &&
                             text.find_first_not_of("0123456789") == std::string::npos;
  return formula || zeroLedNumber;
}

// ---- SQLite -------------------------------------------------------------------

std::string QuotedName(const std::string& name) {
  // Form and field names go into the SQL text, where they cannot be bound as parameters. A quote
  // inside is doubled, so a"b becomes "a""b".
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
// A connection with an open statement refuses to close, so each statement has to be finalized
// before the checked sqlite3_close in ExportSqlite. Its scope ends with its table.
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
            // Empty text is NULL, as an empty number or date is.
            if (cell.Empty) {
              sqlite3_bind_null(st, slot);
            } else {
              sqlite3_bind_text(st, slot, cell.Text.c_str(), -1, SQLITE_TRANSIENT);
            }
            break;
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) {
        throw ExportError("cannot write " + file + ": " + sqlite3_errmsg(db));
      }
      ReportProgress(progress, source, ++done);
    });
    // The key's index is built once the rows are in: one sort, instead of
    // an insert at a random place of a growing index for every row.
    if (layout.KeyColumn >= 0) {
      const std::string& key = layout.Columns[static_cast<size_t>(layout.KeyColumn)].Name;
      Exec(db,
           "CREATE INDEX " + QuotedName(layout.Name + "_" + key) + " ON " +
               QuotedName(layout.Name) + " (" + QuotedName(key) + ")",
           file);
    }
  }
  Exec(db, "COMMIT", file);
}

const ExportSource* FindSource(const std::vector<ExportSource>& sources, std::string_view name);

// ---- SQLite views -------------------------------------------------------------

// A view of one row per line of a document table: the document's record
// number and its Head columns, the line's number as LINE, then a column
// per stem (CODE for CODE1, CODE2, ...), for each line where a stem of
// Checked holds a value (a text, or a number other than 0).
struct LineView {
  const char* Name;
  const char* Table;
  std::vector<const char*> Head;
  std::vector<const char*> Stems;
  std::vector<const char*> Checked;
};

const std::vector<LineView>& LineViews() {
  static const std::vector<LineView> views = {
      {"INVOICE_LINES",
       "INVOI",
       {"INVNO", "INVDATE", "ACCT"},
       {"CODE", "DESC", "QTY", "PRICE", "AMT"},
       {"CODE", "DESC", "QTY", "AMT"}},
      {"PO_LINES",
       "PURCH",
       {"PONO", "PODATE", "VENDOR"},
       {"CODE", "DESC", "QTY", "PRICE", "AMT"},
       {"CODE", "DESC", "QTY", "AMT"}},
      {"RECEIPT_APPLICATIONS",
       "CUSTREC",
       {"REC", "RCPTDT", "ACCT"},
       {"INV", "IDATE", "ITOT", "APPL", "BAL", "PAID"},
       {"INV", "APPL"}},
      {"RECEIVED_LINES",
       "MERCREC",
       {"RCVNO", "RCVDATE", "VENDOR", "PONO"},
       {"CODE", "DESC", "QTY", "U", "PRICE", "AMT"},
       {"CODE", "DESC", "QTY", "AMT"}},
  };
  return views;
}

// The SELECT of a line view over layout; "" when the table lacks a column
// of its head or has no first line.
std::string LineViewSelect(const LineView& view, const ExportLayout& layout) {
  for (const char* head : view.Head) {
    if (FindColumn(layout, head) < 0) return {};
  }
  std::string select;
  for (int n = 1; FindColumn(layout, view.Stems[0] + std::to_string(n)) >= 0; ++n) {
    const std::string number = std::to_string(n);
    std::string columns = "record_no";
    for (const char* head : view.Head) columns += ", " + QuotedName(head);
    columns += ", " + number + " AS LINE";
    for (const char* stem : view.Stems) {
      const bool has = FindColumn(layout, stem + number) >= 0;
      columns += ", " + (has ? QuotedName(stem + number) : std::string("NULL")) + " AS " +
                 QuotedName(stem);
    }
    // NULLIF(x, 0) leaves a text as it is: a text is never equal to 0.
    std::string any;
    for (const char* stem : view.Checked) {
      if (FindColumn(layout, stem + number) >= 0)
        any += "NULLIF(" + QuotedName(stem + number) + ", 0), ";
    }
    if (!select.empty()) select += " UNION ALL ";
    select += "SELECT ";
    select += columns;
    select += " FROM ";
    select += QuotedName(layout.Name);
    select += " WHERE COALESCE(";
    select += any;
    select += "NULL, NULL) IS NOT NULL";
  }
  return select;
}

// The view BILLED_ENTRIES: a row per labor or material entry an invoice
// billed (KIND labor or material, ENTRY its record number, ACCT, ENTRYDT,
// CODE the employee or material, TOTAL), with the invoice's number and
// line from the billed-by table and the invoice's record number (INVOICE,
// NULL when no invoice of that number is on file).
std::string BilledEntriesSelect(const std::vector<ExportSource>& sources) {
  if (FindSource(sources, "INVOI") == nullptr) return {};
  std::string select;
  for (const auto& [kind, table, billed, code] :
       {std::tuple{"labor", "LABEXP", "LABBILL", "EMPNO"},
        std::tuple{"material", "MATEXP", "MATBILL", "MATL"}}) {
    const ExportSource* entries = FindSource(sources, table);
    if (entries == nullptr || FindSource(sources, billed) == nullptr) continue;
    for (const char* column : {"ACCT", "ENTRYDT", code, "TOTAL"}) {
      if (FindColumn(entries->Layout, column) < 0) return {};
    }
    if (!select.empty()) select += " UNION ALL ";
    select += std::string("SELECT '") + kind + "' AS KIND, e.record_no AS ENTRY, e.ACCT AS ACCT, " +
              "e.ENTRYDT AS ENTRYDT, e." + QuotedName(code) +
              " AS CODE, e.TOTAL AS TOTAL, b.INVNO AS INVNO, b.LINE AS LINE, i.record_no AS " +
              "INVOICE FROM " + QuotedName(table) + " e JOIN " + QuotedName(billed) +
              " b ON b.record_no = e.record_no LEFT JOIN INVOI i ON i.INVNO = b.INVNO WHERE " +
              "b.INVNO IS NOT NULL";
  }
  return select;
}

// Creates the views of the tables written: the lines of the documents one
// row each, and the billed entries with their invoices.
void WriteSqliteViews(sqlite3* db, const std::vector<ExportSource>& sources,
                      const std::string& file) {
  for (const LineView& view : LineViews()) {
    const ExportSource* source = FindSource(sources, view.Table);
    if (source == nullptr) continue;
    const std::string select = LineViewSelect(view, source->Layout);
    if (!select.empty()) Exec(db, "CREATE VIEW " + QuotedName(view.Name) + " AS " + select, file);
  }
  const std::string billed = BilledEntriesSelect(sources);
  if (!billed.empty()) Exec(db, "CREATE VIEW BILLED_ENTRIES AS " + billed, file);
}

// ---- Journal ------------------------------------------------------------------

// FindColumn's answers for one layout, each found once: the journal looks
// a handful of names up in every document of a file.
class ColumnCache {
 public:
  explicit ColumnCache(const ExportLayout& layout) : layout_(layout) {}
  int Find(std::string_view name) const {
    const auto found = found_.find(name);
    if (found != found_.end()) return found->second;
    const int c = FindColumn(layout_, name);
    found_.emplace(std::string(name), c);
    return c;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  const ExportLayout& layout_;
  mutable std::unordered_map<std::string, int, Hash, std::equal_to<>> found_;
};

// The columns of one source by name, for the journal's look-ups (through
// Columns, when it is given, as FindColumn would find them).
struct TableView {
  const ExportLayout* Layout = nullptr;
  const ColumnCache* Columns = nullptr;
  // While set, the cells come from it, not from the row given.
  LazyRow* Lazy = nullptr;

  const ExportCell& Cell(const ExportRow& row, std::string_view name) const {
    static const ExportCell empty;
    if (Layout == nullptr) return empty;
    const int c = Column(name);
    if (c < 0) return empty;
    const auto k = static_cast<size_t>(c);
    if (Lazy != nullptr) return k < Layout->Columns.size() ? Lazy->Cell(k) : empty;
    return k < row.size() ? row[k] : empty;
  }
  const std::string& Text(const ExportRow& row, std::string_view name) const {
    return Cell(row, name).Text;
  }
  // The column named name, or -1.
  int Column(std::string_view name) const {
    if (Layout == nullptr) return -1;
    return Columns != nullptr ? Columns->Find(name) : FindColumn(*Layout, name);
  }
  // An amount in cents (0 when empty).
  int64_t Cents(const ExportRow& row, std::string_view name) const {
    const ExportCell& cell = Cell(row, name);
    return cell.Empty ? 0 : std::llround(cell.Number * 100.0);
  }
};

const ExportSource* FindSource(const std::vector<ExportSource>& sources, std::string_view name) {
  for (const ExportSource& source : sources) {
    if (source.Layout.Name == name) return &source;
  }
  return nullptr;
}

// Rows of a source by record number, for the journal's second pass: read
// through the source's own reader (a block at a time), or, for a source
// that has none, from its rows held once.
class RowReader {
 public:
  explicit RowReader(const ExportSource& source) {
    if (source.OpenReader) {
      read_ = source.OpenReader();
      return;
    }
    auto held = std::make_shared<std::vector<ExportRow>>();
    source.Scan([&held](int32_t, const ExportRow& row) { held->push_back(row); });
    read_ = [held](int32_t recNo, ExportRow& row) {
      if (recNo < 1 || static_cast<size_t>(recNo) > held->size()) return false;
      row = (*held)[static_cast<size_t>(recNo - 1)];
      return true;
    };
  }
  bool Read(int32_t recNo, ExportRow& row) const { return read_(recNo, row); }

 private:
  std::function<bool(int32_t, ExportRow&)> read_;
};

// Text in which every run of white space is one blank and the characters
// listed in bad are replaced by with.
std::string Tidy(std::string_view text, std::string_view bad, char with) {
  // A run of blanks is only remembered, and written when another character follows, so none is
  // left at either end. With bad ";" and with ',', the text " A  B;C " becomes "A B,C".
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
  // Negating in unsigned arithmetic is defined even for the smallest int64_t, whose positive value
  // does not fit. For cents -5, a is 5, the fraction is padded to 05 and the text is $-0.05.
  const uint64_t a = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string frac = std::to_string(a % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return std::string("$") + (negative ? "-" : "") + std::to_string(a / 100) + "." + frac;
}

// Transactions of one day in the order money moves: documents that create
// a balance before the ones that settle it.
enum Kind {
  kInvoiceKind,
  kReceivedKind,
  kBillKind,
  kReceiptKind,
  kPaymentKind,
  kOrderKind,
  kLaborKind,
  kMaterialKind
};

// A document's number as the journal's code, prefixed by its kind: the
// numbering of each kind is its own, so receipt 00003 and payment 00003
// would otherwise be one code. A number that already starts with its
// kind's prefix keeps it once.
std::string KindCode(int kind, std::string_view number) {
  static constexpr std::array<std::string_view, 8> kPrefixes = {"INV", "RCV", "BILL-", "RCP",
                                                                "PAY", "PO",  "LAB",   "MAT"};
  if (number.empty() || kind < 0 || static_cast<size_t>(kind) >= kPrefixes.size())
    return std::string(number);
  const std::string_view prefix = kPrefixes[static_cast<size_t>(kind)];
  bool has = number.size() >= prefix.size();
  for (size_t k = 0; has && k < prefix.size(); ++k)
    has = std::toupper(static_cast<unsigned char>(number[k])) == prefix[k];
  return has ? std::string(number) : std::string(prefix) + std::string(number);
}

// Texts by key, the first text of a key kept, held compactly: the keys
// and texts stand one after another in one text, found through an open
// hash table. The books may hold millions of invoices and customers, and
// the journal needs little of each.
class CompactTexts {
 public:
  // Room for about count keys.
  void Reserve(size_t count) {
    if (count + count / 4 + 1 > slots_.size()) Rehash(count + count / 4 + 1);
    entries_.reserve(count);
  }
  // Notes key's text, unless key has one already.
  void Add(std::string_view key, std::string_view text) {
    if (4 * (entries_.size() + 1) > 3 * slots_.size())
      Rehash(std::max<size_t>(16, 2 * slots_.size()));
    const size_t at = Slot(key);
    if (slots_[at] != 0) return;
    if (bytes_.size() + key.size() + text.size() > UINT32_MAX || key.size() > UINT16_MAX ||
        text.size() > UINT16_MAX)
      throw ExportError("the books hold more names than the journal can keep");
    entries_.push_back({static_cast<uint32_t>(bytes_.size()), static_cast<uint16_t>(key.size()),
                        static_cast<uint16_t>(text.size())});
    bytes_.append(key);
    bytes_.append(text);
    slots_[at] = static_cast<uint32_t>(entries_.size());
  }
  // key's text, or none.
  std::optional<std::string_view> Find(std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const uint32_t n = slots_[Slot(key)];
    if (n == 0) return std::nullopt;
    return Text(entries_[n - 1]);
  }
  // Visits every key in the order they were added.
  void ForEachKey(const std::function<void(std::string_view)>& visit) const {
    for (const Entry& e : entries_) visit(Key(e));
  }
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    uint32_t At;  // the key's place in bytes_; its text follows it
    uint16_t KeySize;
    uint16_t TextSize;
  };
  std::string_view Key(const Entry& e) const {
    return std::string_view(bytes_).substr(e.At, e.KeySize);
  }
  std::string_view Text(const Entry& e) const {
    return std::string_view(bytes_).substr(e.At + e.KeySize, e.TextSize);
  }
  // The slot of key, or the empty slot where it would go.
  size_t Slot(std::string_view key) const {
    for (size_t at = std::hash<std::string_view>{}(key) % slots_.size();;
         at = at + 1 == slots_.size() ? 0 : at + 1) {
      const uint32_t n = slots_[at];
      if (n == 0 || Key(entries_[n - 1]) == key) return at;
    }
  }
  void Rehash(size_t slots) {
    slots_.assign(slots, 0);
    for (size_t k = 0; k < entries_.size(); ++k)
      slots_[Slot(Key(entries_[k]))] = static_cast<uint32_t>(k + 1);
  }
  std::string bytes_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // 1 + an index of entries_, 0 for none
};

// The transactions as the journal makes them: a first pass only notes each
// document's date, kind and record and the accounts it posts to; the
// second writes the text of one transaction at a time, in date order.
class JournalWriter {
 public:
  // One document of a source, by its date (ISO) and kind.
  struct Entry {
    std::array<char, 10> Date{};
    uint8_t Kind = 0;
    uint8_t Source = 0;
    int32_t RecNo = 0;
  };

  // Postings dated before opening (ISO) are summed per account by the
  // first pass, for the opening transaction; "" sums none.
  void OpenAt(const std::string& opening) { opening_ = opening; }
  // Notes the source and record of the documents begun from now on.
  void From(uint8_t source, int32_t recNo) {
    source_ = source;
    recNo_ = recNo;
  }
  // Starts a transaction: date (ISO, "" for none), code, payee and note.
  void Begin(const std::string& date, int kind, std::string_view code, std::string_view payee,
             std::string_view note) {
    const std::string_view shown = date.empty() ? std::string_view("1980-01-01") : date;
    if (!writing_) {
      Entry e;
      std::copy_n(shown.begin(), std::min<size_t>(shown.size(), e.Date.size()), e.Date.begin());
      e.Kind = static_cast<uint8_t>(kind);
      e.Source = source_;
      e.RecNo = recNo_;
      if (countDays_) {
        ++days_[e.Date];
      } else {
        entries_.push_back(e);
      }
      before_ = !opening_.empty() && std::string_view(shown) < std::string_view(opening_);
      return;
    }
    std::copy_n(shown.begin(), std::min<size_t>(shown.size(), begun_.Date.size()),
                begun_.Date.begin());
    begun_.Kind = static_cast<uint8_t>(kind);
    const std::string tidyCode = Tidy(KindCode(kind, code), "()", '-');
    std::string tidyPayee = Tidy(Tidy(payee, ";", ','), "|", '/');
    if (tidyPayee.empty()) tidyPayee = tidyCode.empty() ? "unnamed" : tidyCode;
    text_ += "\n";
    text_ += shown;
    if (!tidyCode.empty()) text_ += " (" + tidyCode + ")";
    text_ += " " + tidyPayee + " | " + Tidy(Tidy(note, ";", ','), "|", '/');
    if (date.empty()) text_ += "  ; undated:";
    text_ += "\n";
  }
  // Adds a posting to the transaction begun last.
  void Post(const std::string& account, int64_t cents, std::string_view comment = {}) {
    if (!writing_) {
      accounts_.Add(account, {});
      if (before_) balances_[account] += cents;
      if (account == "assets:inventory") inventory_ += cents;
      return;
    }
    std::string line = "    " + account;
    const std::string amount = Amount(cents);
    // Amounts end in column 52; a longer account keeps two blanks before its.
    const size_t used = line.size() + amount.size();
    line += std::string(used + 2 < 52 ? 52 - used : 2, ' ') + amount;
    if (!comment.empty()) line += "  ; " + std::string(comment);
    text_ += line + "\n";
  }
  // Adds a comment line to the transaction begun last.
  void Comment(std::string_view text) {
    if (writing_) text_ += "    ; " + std::string(text) + "\n";
  }

  // The documents in the order of the journal: by date, then by kind, the
  // documents of one kind and day in file order.
  std::vector<Entry>& SortedEntries() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return a.Date != b.Date ? a.Date < b.Date : a.Kind < b.Kind;
    });
    return entries_;
  }
  // The journal's opening: the company and every account posted to.
  std::string Heading(const std::string& company) const {
    std::string out = "; The books of " + (company.empty() ? std::string("the company") : company) +
                      ", written by Warble Ledger.\n\ncommodity $1,000.00\n\n";
    std::vector<std::string_view> sorted;
    sorted.reserve(accounts_.Size());
    accounts_.ForEachKey([&sorted](std::string_view account) { sorted.push_back(account); });
    std::sort(sorted.begin(), sorted.end());
    for (const std::string_view account : sorted) {
      out += "account ";
      out += account;
      out += "\n";
    }
    return out;
  }
  // Declares an account no document posts to (the opening's).
  void Declare(const std::string& account) { accounts_.Add(account, {}); }
  // What the documents dated before the opening posted, per account.
  const std::map<std::string, int64_t>& BalancesBefore() const { return balances_; }
  // What every document posted to assets:inventory.
  int64_t InventoryPosted() const { return inventory_; }
  // From now on Begin, Post and Comment write the transaction's text.
  void StartWriting() { writing_ = true; }
  // The day and kind of the transaction begun last while writing.
  const Entry& Begun() const { return begun_; }
  // From now on the first pass counts the documents of each day instead
  // of noting each document (SortedEntries stays empty).
  void CountDaysOnly() { countDays_ = true; }
  // The documents of each day, as CountDaysOnly counted them.
  const std::map<std::array<char, 10>, size_t>& Days() const { return days_; }
  std::string& Text() { return text_; }

 private:
  bool writing_ = false;
  std::string opening_;
  bool before_ = false;  // the document begun last is dated before opening_
  std::map<std::string, int64_t> balances_;
  int64_t inventory_ = 0;
  uint8_t source_ = 0;
  int32_t recNo_ = 0;
  std::vector<Entry> entries_;
  bool countDays_ = false;
  std::map<std::array<char, 10>, size_t> days_;
  Entry begun_;
  // Hashed: every posting of the first pass looks its account up here.
  CompactTexts accounts_;
  std::string text_;
};

// The money documents, in the order the first pass reads them.
enum JournalSource : uint8_t {
  kInvoices,
  kReceipts,
  kPayments,
  kReceived,
  kOrders,
  kLabor,
  kMaterial,
  kVendorBills,
  kSourceCount
};
constexpr std::array<const char*, kSourceCount> kJournalSources = {
    "INVOI", "CUSTREC", "VENDPAY", "MERCREC", "PURCH", "LABEXP", "MATEXP", "VENDBILL"};

// The phase of a material entry: the entry's record has no room for one,
// so MATPHASE keeps it in the record of the same number. Read by record
// number as the entries are, so in file order beside the material file
// (a block at a time) and one record each when the journal goes by date.
class MaterialPhases {
 public:
  explicit MaterialPhases(const ExportSource& source) : reader_(source), view_{&source.Layout} {}
  // The phase of material entry recNo, none past the end of the file.
  std::string Of(int32_t recNo) {
    if (!reader_.Read(recNo, row_)) return {};
    return view_.Text(row_, "PHASE");
  }

 private:
  RowReader reader_;
  TableView view_;
  ExportRow row_;
};

// What the transactions of the journal look up: names by code, and the
// customer each invoice number belongs to (for the receipts that pay it).
// (Hashed: the second pass looks a name up for every document.)
using NamesByCode = std::unordered_map<std::string, std::string>;
struct JournalLookups {
  CompactTexts CustomerName;
  NamesByCode VendorName;
  CompactTexts InvoiceCustomer;
  // Vendors with a bill on file: goods received or a vendor bill.
  std::unordered_set<std::string> VendorsReceivedFrom;
  // The payments that apply anything to a bill, by number.
  std::unordered_set<std::string> PaymentsApplied;
  std::map<std::string, int64_t> ProductCost;  // a product's cost a unit, in cents
  // The invoice lines (number, line) that bill a material entry: the
  // entry took the goods out of stock, so the sale does not again.
  std::set<std::pair<std::string, int>> MaterialBilledLines;
  // Per invoice number of a progress bill, the retainage its application
  // added to what the customer holds (its retainage less the previous
  // application's); the numbers of the retainage invoices.
  std::map<std::string, int64_t> ProgressRetainage;
  std::set<std::string> RetainageInvoices;
  // The phase of each material entry, kept beside the entries.
  std::unique_ptr<MaterialPhases> MaterialPhase;
};

std::string NameOf(const NamesByCode& names, const std::string& code,
                   const std::string& onDocument) {
  if (!onDocument.empty()) return onDocument;
  const auto found = names.find(code);
  return found != names.end() ? found->second : code;
}
std::string NameOf(const CompactTexts& names, const std::string& code,
                   const std::string& onDocument) {
  if (!onDocument.empty()) return onDocument;
  return std::string(names.Find(code).value_or(code));
}

void InvoiceDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                     const JournalLookups& look) {
  const std::string& number = t.Text(row, "INVNO");
  const std::string& account = t.Text(row, "ACCT");
  const int64_t total = t.Cents(row, "TOTAL");
  const int64_t tax = t.Cents(row, "TAX");
  journal.Begin(t.Text(row, "INVDATE"), kInvoiceKind, number,
                NameOf(look.CustomerName, account, t.Text(row, "BNAME")), "invoice");
  journal.Post("assets:receivable:" + AccountPart(account), total);
  const std::string retainage = "assets:receivable:retainage:" + AccountPart(account);
  if (look.RetainageInvoices.count(number) != 0) {
    // Retainage billed was earned and posted as sales by the progress
    // bills: it only moves from the retainage held to what is due.
    journal.Post(retainage, -(total - tax));
    if (tax != 0) journal.Post("liabilities:sales tax", -tax);
    return;
  }
  // A progress bill's sales are the work earned: what it bills now and the
  // retainage the customer holds back of it.
  int64_t held = 0;
  if (const auto p = look.ProgressRetainage.find(number); p != look.ProgressRetainage.end())
    held = p->second;
  if (held != 0) journal.Post(retainage, held);
  // Sales take what the tax leaves of the total, so the invoice balances
  // to the cent whatever the rounding of its lines.
  journal.Post("income:sales", -(total - tax + held));
  if (tax != 0) journal.Post("liabilities:sales tax", -tax);
  // Goods sold from stock leave it at their cost: the cost of goods sold.
  int64_t cost = 0;
  for (int n = 1; t.Column("CODE" + std::to_string(n)) >= 0; ++n) {
    const std::string line = std::to_string(n);
    const auto product = look.ProductCost.find(t.Text(row, "CODE" + line));
    if (product == look.ProductCost.end()) continue;
    if (look.MaterialBilledLines.count({number, n}) != 0) continue;
    const ExportCell& quantity = t.Cell(row, "QTY" + line);
    if (quantity.Empty) continue;
    cost += std::llround(quantity.Number * static_cast<double>(product->second));
  }
  if (cost != 0) {
    journal.Post("expenses:cost of goods sold", cost);
    journal.Post("assets:inventory", -cost);
  }
}

void ReceiptDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                     const JournalLookups& look) {
  const std::string& account = t.Text(row, "ACCT");
  const int64_t amount = t.Cents(row, "AMOUNT");
  std::string note = "receipt";
  if (!t.Text(row, "CHECKNO").empty()) note += ", check " + t.Text(row, "CHECKNO");
  journal.Begin(t.Text(row, "RCPTDT"), kReceiptKind, t.Text(row, "REC"),
                NameOf(look.CustomerName, account, t.Text(row, "NAME")), note);
  journal.Post("assets:bank", amount);
  int64_t applied = 0;
  for (int j = 1; t.Layout != nullptr && t.Column("INV" + std::to_string(j)) >= 0; ++j) {
    const std::string& invoice = t.Text(row, "INV" + std::to_string(j));
    const int64_t paid = t.Cents(row, "APPL" + std::to_string(j));
    if (paid == 0) continue;
    const std::string_view payer = look.InvoiceCustomer.Find(invoice).value_or(account);
    journal.Post("assets:receivable:" + AccountPart(payer), -paid,
                 "invoice:" + Tidy(invoice, ",;", '-'));
    applied += paid;
  }
  if (amount != applied)
    journal.Post("liabilities:customer credit:" + AccountPart(account), -(amount - applied));
}

void PaymentDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                     const JournalLookups& look) {
  const std::string& vendor = t.Text(row, "VENDOR");
  const int64_t paid = t.Cents(row, "PAID");
  const int64_t discount = t.Cents(row, "DISCOUNT");
  std::string note = "payment";
  if (!t.Text(row, "VINVNO").empty()) note += ", their invoice " + t.Text(row, "VINVNO");
  if (!t.Text(row, "CHECKNO").empty()) note += ", check " + t.Text(row, "CHECKNO");
  journal.Begin(t.Text(row, "PAYDATE"), kPaymentKind, t.Text(row, "PAY"),
                NameOf(look.VendorName, vendor, t.Text(row, "VNAME")), note);
  // A payment with an expense account that applies nothing to a bill, to
  // a vendor that never billed us (rent, a utility), is that expense: there
  // is no payable to clear, and debiting one would show the vendor owing
  // us. Every other payment clears what the vendor is owed, as the
  // payables count it.
  const std::string& expense = t.Text(row, "EXPACCT");
  if (!expense.empty() && look.VendorsReceivedFrom.count(vendor) == 0 &&
      look.PaymentsApplied.count(t.Text(row, "PAY")) == 0) {
    journal.Post("expenses:" + AccountPart(expense), paid + discount);
  } else {
    journal.Post("liabilities:payable:" + AccountPart(vendor), paid + discount);
  }
  journal.Post("assets:bank", -paid);
  if (discount != 0) journal.Post("income:purchase discounts", -discount);
}

void ReceivedDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                      const JournalLookups& look) {
  const std::string& vendor = t.Text(row, "VENDOR");
  const int64_t total = t.Cents(row, "TOTAL");
  const int64_t freight = t.Cents(row, "FREIGHT");
  std::string note = "inventory received";
  if (!t.Text(row, "VINVNO").empty()) note += ", their invoice " + t.Text(row, "VINVNO");
  if (!t.Text(row, "PONO").empty()) note += ", order " + t.Text(row, "PONO");
  journal.Begin(t.Text(row, "RCVDATE"), kReceivedKind, t.Text(row, "RCVNO"),
                NameOf(look.VendorName, vendor, t.Text(row, "VNAME")), note);
  // Stock is carried at cost: the goods at cost when the document holds
  // them, else its lines' own amounts (the total less freight).
  const bool atCost = !t.Cell(row, "GOODSCST").Empty;
  const int64_t goods = atCost ? t.Cents(row, "GOODSCST") : total - freight;
  journal.Post("assets:inventory", goods);
  if (freight != 0) journal.Post("expenses:freight", freight);
  journal.Post("liabilities:payable:" + AccountPart(vendor), -(goods + freight));
}

void OrderDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                   const JournalLookups& look) {
  const std::string& vendor = t.Text(row, "VENDOR");
  journal.Begin(t.Text(row, "PODATE"), kOrderKind, t.Text(row, "PONO"),
                NameOf(look.VendorName, vendor, t.Text(row, "VNAME")), "purchase order");
  journal.Comment("ordered for " + Amount(t.Cents(row, "TOTAL")) +
                  "; nothing is owed until the goods are received");
}

// The tags of a job cost posting: its job and, where the entry keeps one,
// its phase, so that hledger's tag:job=HARPER is the job's cost.
std::string JobTags(std::string_view account, std::string_view phaseKept) {
  std::string tags = "job:" + AccountPart(Tidy(account, ",", '-'));
  const std::string phase = Tidy(phaseKept, ",;", '-');
  if (!phase.empty()) tags += ", phase:" + phase;
  return tags;
}
std::string JobTags(const TableView& t, const ExportRow& row) {
  return JobTags(t.Text(row, "ACCT"), t.Text(row, "PHASE"));
}

// A vendor bill is owed from its date: its expense account (a job's cost,
// tagged with the job and phase as the labor and material are, when the bill
// is charged to a job) against what the vendor is owed. The markup is what
// billing adds, not a cost.
void VendorBillDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                        const JournalLookups& look) {
  const int64_t amount = t.Cents(row, "AMOUNT");
  if (amount == 0) return;
  const std::string& vendor = t.Text(row, "VENDOR");
  std::string note = "bill";
  if (!t.Text(row, "DESC").empty()) note += ", " + t.Text(row, "DESC");
  const bool job = !t.Text(row, "ACCT").empty();
  if (job) {
    note += ", job " + t.Text(row, "ACCT");
    if (!t.Text(row, "PHASE").empty()) note += ", phase " + t.Text(row, "PHASE");
  }
  journal.Begin(t.Text(row, "BILLDATE"), kBillKind, t.Text(row, "BILLNO"),
                NameOf(look.VendorName, vendor, t.Text(row, "VNAME")), note);
  const std::string& expense = t.Text(row, "EXPACCT");
  std::string account = "expenses:" + AccountPart(expense);
  if (expense.empty())
    account = job ? "expenses:job costs:subcontract and other" : "expenses:other";
  journal.Post(account, amount, job ? JobTags(t, row) : std::string());
  journal.Post("liabilities:payable:" + AccountPart(vendor), -amount);
}

// The job and phase an entry's note names.
std::string JobNote(std::string_view what, const TableView& t, const ExportRow& row) {
  std::string note = std::string(what) + ", job " + t.Text(row, "ACCT");
  if (!t.Text(row, "PHASE").empty()) note += ", phase " + t.Text(row, "PHASE");
  return note;
}

// A labor entry's cost: the wages and the workman's compensation on them,
// owed to payroll (which is kept outside the program). The markup is what
// billing adds, not a cost.
void LaborDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                   int32_t recNo) {
  const int64_t wages = t.Cents(row, "LABOR");
  const int64_t comp = t.Cents(row, "BURDEN");
  if (wages == 0 && comp == 0) return;
  const std::string& employee = t.Text(row, "EMPNO");
  const std::string& name = t.Text(row, "EMPNAME");
  journal.Begin(t.Text(row, "ENTRYDT"), kLaborKind, std::to_string(recNo),
                name.empty() ? employee : name, JobNote("labor", t, row));
  const std::string tags = JobTags(t, row);
  if (wages != 0) journal.Post("expenses:job costs:labor", wages, tags);
  if (comp != 0) journal.Post("expenses:job costs:workman's comp", comp, tags);
  journal.Post("liabilities:accrued payroll", -(wages + comp));
}

// A material entry's cost: goods of a product code come out of stock, other
// material is owed to whoever supplied it (accrued until the bill is on
// file). The markup is not a cost.
void MaterialDocument(JournalWriter& journal, const TableView& t, const ExportRow& row,
                      int32_t recNo, const JournalLookups& look) {
  const int64_t cost = t.Cents(row, "MATAMT");
  if (cost == 0) return;
  const std::string& code = t.Text(row, "MATL");
  const std::string& job = t.Text(row, "ACCT");
  journal.Begin(t.Text(row, "ENTRYDT"), kMaterialKind, std::to_string(recNo),
                NameOf(look.CustomerName, job, t.Text(row, "CUSTNAME")),
                JobNote("material " + code, t, row));
  const std::string phase =
      look.MaterialPhase != nullptr ? look.MaterialPhase->Of(recNo) : std::string();
  journal.Post("expenses:job costs:material", cost, JobTags(job, phase));
  const bool stock = look.ProductCost.count(code) != 0;
  journal.Post(stock ? "assets:inventory" : "liabilities:accrued costs", -cost);
}

// The transaction of one document of a money source.
void JournalDocument(JournalWriter& journal, JournalSource source, const TableView& t,
                     const ExportRow& row, int32_t recNo, const JournalLookups& look) {
  switch (source) {
    case kInvoices: InvoiceDocument(journal, t, row, look); return;
    case kReceipts: ReceiptDocument(journal, t, row, look); return;
    case kPayments: PaymentDocument(journal, t, row, look); return;
    case kReceived: ReceivedDocument(journal, t, row, look); return;
    case kOrders: OrderDocument(journal, t, row, look); return;
    case kLabor: LaborDocument(journal, t, row, recNo); return;
    case kMaterial: MaterialDocument(journal, t, row, recNo, look); return;
    case kVendorBills: VendorBillDocument(journal, t, row, look); return;
    case kSourceCount: return;
  }
}

// Names by code from the NAME column of a master source.
template <typename Names>
void ReadNames(const std::vector<ExportSource>& sources, std::string_view form,
               std::string_view code, Names& into) {
  const ExportSource* source = FindSource(sources, form);
  if (source == nullptr) return;
  const ColumnCache columns(source->Layout);
  const TableView t{&source->Layout, &columns};
  source->Scan([&](int32_t, const ExportRow& row) {
    if constexpr (std::is_same_v<Names, CompactTexts>) {
      into.Add(t.Text(row, code), t.Text(row, "NAME"));
    } else {
      into.emplace(t.Text(row, code), t.Text(row, "NAME"));
    }
  });
}

// The progress bills' retainage and the retainage invoices, from the
// applications and the retainage billed.
void ReadProgressRetainage(const std::vector<ExportSource>& sources, JournalLookups& look) {
  if (const ExportSource* apps = FindSource(sources, "PROGBILL")) {
    const TableView t{&apps->Layout};
    // Per job, each application's number, invoice and retainage.
    std::map<std::string, std::map<int64_t, std::pair<std::string, int64_t>>> byJob;
    apps->Scan([&](int32_t, const ExportRow& row) {
      byJob[t.Text(row, "ACCT")][t.Cents(row, "APP")] = {t.Text(row, "INVNO"),
                                                         t.Cents(row, "RETAIN")};
    });
    for (const auto& [job, numbered] : byJob) {
      int64_t before = 0;
      for (const auto& [number, bill] : numbered) {
        look.ProgressRetainage[bill.first] += bill.second - before;
        before = bill.second;
      }
    }
  }
  if (const ExportSource* bills = FindSource(sources, "RETAINBL")) {
    const TableView t{&bills->Layout};
    bills->Scan([&](int32_t, const ExportRow& row) {
      look.RetainageInvoices.insert(t.Text(row, "INVNO"));
    });
  }
}

// The account the opening balances stand against.
constexpr const char* kOpeningAccount = "equity:opening balances";

// The stock on hand at cost, in cents: each product's count (an empty one
// counts none) at its cost; none when the books keep no on-hand counts.
std::optional<int64_t> StockAtCost(const std::vector<ExportSource>& sources) {
  const ExportSource* products = FindSource(sources, "PRODUCT");
  if (products == nullptr || FindColumn(products->Layout, "ONHAND") < 0) return std::nullopt;
  const TableView t{&products->Layout};
  int64_t cents = 0;
  products->Scan([&](int32_t, const ExportRow& row) {
    const ExportCell& count = t.Cell(row, "ONHAND");
    if (!count.Empty)
      cents += std::llround(count.Number * static_cast<double>(t.Cents(row, "COST")));
  });
  return cents;
}

// The transactions of large books, made in file order and put in date
// order without reading the documents again out of order: each goes to
// the group of days it falls in, a group kept in memory until it holds a
// block and then in its own temporary file; the groups are written out
// one by one, each put in order in memory. Within a group transactions
// keep the order they came in, so one day's documents of one kind stay in
// file order.
class SpilledTransactions {
 public:
  // Groups of days, each beginning at the day of first (ascending).
  explicit SpilledTransactions(std::vector<std::array<char, 10>> first) : first_(std::move(first)) {
    if (first_.empty()) first_.emplace_back();  // one group, of every day
    groups_.resize(first_.size());
  }
  SpilledTransactions(const SpilledTransactions&) = delete;
  SpilledTransactions& operator=(const SpilledTransactions&) = delete;
  ~SpilledTransactions() {
    for (Group& g : groups_) {
      if (g.File != nullptr) std::fclose(g.File);
    }
  }

  // Adds the text of a transaction of day and kind.
  void Add(const std::array<char, 10>& day, uint8_t kind, std::string_view text) {
    const auto after = std::upper_bound(first_.begin(), first_.end(), day);
    Group& g =
        groups_[after == first_.begin() ? 0 : static_cast<size_t>(after - first_.begin() - 1)];
    g.Held.append(day.data(), day.size());
    g.Held += static_cast<char>(kind);
    le::Put32(g.Held, static_cast<uint32_t>(text.size()));
    g.Held.append(text);
    if (g.Held.size() >= kBlockBytes) Spill(g);
  }

  // Writes every transaction through write: by day, then kind, then as
  // they came.
  void WriteOut(const std::function<void(std::string_view)>& write) {
    std::string bytes;
    struct Piece {
      std::string_view Day;
      uint8_t Kind;
      std::string_view Text;
    };
    std::vector<Piece> pieces;
    for (Group& g : groups_) {
      bytes.clear();
      if (g.File != nullptr) {
        Spill(g);
        const long size = std::ftell(g.File);
        if (size > 0) bytes.reserve(static_cast<size_t>(size));
        std::rewind(g.File);
        char block[65536];
        size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, g.File)) > 0) bytes.append(block, n);
        if (std::ferror(g.File) != 0) Fail();
        std::fclose(std::exchange(g.File, nullptr));
      } else {
        bytes.swap(g.Held);
      }
      std::string().swap(g.Held);
      pieces.clear();
      for (size_t at = 0; at + kHeadBytes <= bytes.size();) {
        const std::string_view view(bytes);
        const size_t length = le::U32(view, at + 11);
        pieces.push_back({view.substr(at, 10), static_cast<uint8_t>(view[at + 10]),
                          view.substr(at + kHeadBytes, length)});
        at += kHeadBytes + length;
      }
      std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.Day != b.Day ? a.Day < b.Day : a.Kind < b.Kind;
      });
      for (const Piece& p : pieces) write(p.Text);
    }
  }

 private:
  static constexpr size_t kBlockBytes = size_t{32} << 10;
  static constexpr size_t kHeadBytes = 15;  // the day, the kind, the text's length
  struct Group {
    std::string Held;
    std::FILE* File = nullptr;
  };
  [[noreturn]] static void Fail() {
    throw ExportError("cannot write the journal's temporary files: " + SystemReason(errno));
  }
  static void Spill(Group& g) {
    if (g.File == nullptr) {
      g.File = std::tmpfile();
      if (g.File == nullptr) Fail();
    }
    if (std::fwrite(g.Held.data(), 1, g.Held.size(), g.File) != g.Held.size()) Fail();
    g.Held.clear();
  }
  std::vector<std::array<char, 10>> first_;
  std::vector<Group> groups_;
};

// Visits every document of source as Scan does; through a row decoded a
// cell at a time, which t gives while the visit lasts, when the source
// reads so.
void ScanDocuments(const ExportSource& source, TableView& t,
                   const std::function<void(int32_t, const ExportRow&)>& visit) {
  if (!source.ScanLazily) {
    source.Scan(visit);
    return;
  }
  static const ExportRow kNoCells;
  struct Restore {
    TableView& View;
    ~Restore() { View.Lazy = nullptr; }
  } restore{t};
  source.ScanLazily([&](int32_t recNo, LazyRow& row) {
    t.Lazy = &row;
    visit(recNo, kNoCells);
  });
}

// Books of more documents than this have their transactions spilled
// (SpilledTransactions), a group of days of about this many at a time.
constexpr size_t kSpilledGroupEntries = 16384;

// Writes the journal of sources through write, a piece at a time.
void WriteJournal(const std::vector<ExportSource>& sources, const JournalOptions& options,
                  const std::function<void(std::string_view)>& write) {
  JournalLookups look;
  std::string companyName;
  if (const ExportSource* company = FindSource(sources, "COMPINF")) {
    const TableView t{&company->Layout};
    bool first = true;
    company->Scan([&](int32_t, const ExportRow& row) {
      if (first) companyName = Tidy(t.Text(row, "NAME"), "", ' ');
      first = false;
    });
  }
  ReadNames(sources, "WBCUST", "ACCT", look.CustomerName);
  ReadNames(sources, "VENDOR", "CODE", look.VendorName);
  ReadProgressRetainage(sources, look);
  for (const char* billed : {"MERCREC", "VENDBILL"}) {
    if (const ExportSource* bills = FindSource(sources, billed)) {
      const TableView t{&bills->Layout};
      bills->Scan([&](int32_t, const ExportRow& row) {
        look.VendorsReceivedFrom.insert(t.Text(row, "VENDOR"));
      });
    }
  }
  if (const ExportSource* applied = FindSource(sources, "PAYAPPL")) {
    const TableView t{&applied->Layout};
    applied->Scan([&](int32_t, const ExportRow& row) {
      for (int j = 1; t.Column("APPL" + std::to_string(j)) >= 0; ++j) {
        const std::string n = std::to_string(j);
        if (t.Text(row, "BILL" + n).empty()) continue;
        if (t.Cents(row, "APPL" + n) != 0 || t.Cents(row, "DISC" + n) != 0) {
          look.PaymentsApplied.insert(t.Text(row, "PAY"));
          break;
        }
      }
    });
  }
  if (const ExportSource* products = FindSource(sources, "PRODUCT")) {
    const TableView t{&products->Layout};
    products->Scan([&](int32_t, const ExportRow& row) {
      // The first product of a code is the one the lookups find.
      look.ProductCost.emplace(t.Text(row, "CODE"), t.Cents(row, "COST"));
    });
  }
  if (const ExportSource* phases = FindSource(sources, "MATPHASE"))
    look.MaterialPhase = std::make_unique<MaterialPhases>(*phases);
  if (const ExportSource* billed = FindSource(sources, "MATBILL")) {
    const TableView t{&billed->Layout};
    billed->Scan([&](int32_t, const ExportRow& row) {
      const ExportCell& line = t.Cell(row, "LINE");
      if (!line.Empty && !t.Text(row, "INVNO").empty())
        look.MaterialBilledLines.insert({t.Text(row, "INVNO"), static_cast<int>(line.Number)});
    });
  }

  // A voided document posts nothing.
  std::set<std::pair<std::string, int32_t>> voided;
  if (const ExportSource* voids = FindSource(sources, "VOIDED")) {
    const TableView t{&voids->Layout};
    voids->Scan([&](int32_t, const ExportRow& row) {
      const int32_t recNo = std::atoi(t.Text(row, "RECORD").c_str());
      voided.emplace(t.Text(row, "FORM"), recNo);
    });
  }

  // First pass: each document's place and the accounts it posts to, and
  // the customer of each invoice number.
  JournalWriter journal;
  journal.OpenAt(options.Opening);
  std::array<const ExportSource*, kSourceCount> docs{};
  size_t records = 0;
  for (uint8_t k = 0; k < kSourceCount; ++k) {
    docs[k] = FindSource(sources, kJournalSources[k]);
    if (docs[k] != nullptr) records += static_cast<size_t>(std::max(docs[k]->RecordCount, 0));
  }
  // Large books are read twice in file order, their transactions put in
  // date order by SpilledTransactions; the first pass then only counts the
  // documents of each day. (Sources without a reader give their rows held,
  // in date order: the journal such rows make is the same.)
  const bool spill = records > kSpilledGroupEntries &&
                     std::all_of(docs.begin(), docs.end(), [](const ExportSource* d) {
                       return d == nullptr || static_cast<bool>(d->OpenReader);
                     });
  if (spill) journal.CountDaysOnly();
  if (docs[kInvoices] != nullptr)
    look.InvoiceCustomer.Reserve(static_cast<size_t>(std::max(docs[kInvoices]->RecordCount, 0)));
  std::array<std::unique_ptr<ColumnCache>, kSourceCount> columns;
  std::array<TableView, kSourceCount> views{};
  for (uint8_t k = 0; k < kSourceCount; ++k) {
    if (docs[k] == nullptr) continue;
    columns[k] = std::make_unique<ColumnCache>(docs[k]->Layout);
    views[k] = TableView{&docs[k]->Layout, columns[k].get()};
    const TableView& t = views[k];
    const auto source = static_cast<JournalSource>(k);
    ScanDocuments(*docs[k], views[k], [&](int32_t recNo, const ExportRow& row) {
      if (voided.count({kJournalSources[k], recNo}) != 0) return;
      if (source == kInvoices) {
        look.InvoiceCustomer.Add(t.Text(row, "INVNO"), t.Text(row, "ACCT"));
      }
      journal.From(k, recNo);
      JournalDocument(journal, source, t, row, recNo, look);
    });
  }
  const std::vector<JournalWriter::Entry>& entries = journal.SortedEntries();
  // The opening: the balances of the books on the first day the journal
  // shows, so a journal of one year stands on its own. The stock is
  // carried at the cost the product file has on hand less what the
  // documents moved; the receivables, payables and the other balances are
  // what the documents before that day left; the rest is equity.
  std::string opening = options.Opening;
  const std::map<std::array<char, 10>, size_t>& days = journal.Days();
  if (opening.empty() && !entries.empty())
    opening.assign(entries.front().Date.begin(), entries.front().Date.end());
  if (opening.empty() && !days.empty())
    opening.assign(days.begin()->first.begin(), days.begin()->first.end());
  std::map<std::string, int64_t> openingBalances;
  for (const auto& [account, cents] : journal.BalancesBefore()) {
    if (cents != 0 && (account.starts_with("assets:") || account.starts_with("liabilities:")))
      openingBalances[account] += cents;
  }
  if (const std::optional<int64_t> stock = StockAtCost(sources))
    openingBalances["assets:inventory"] += *stock - journal.InventoryPosted();
  std::erase_if(openingBalances, [](const auto& b) { return b.second == 0; });
  if (!opening.empty() && !openingBalances.empty()) journal.Declare(kOpeningAccount);
  write(journal.Heading(companyName));
  journal.StartWriting();
  std::string& text = journal.Text();
  if (!opening.empty() && !openingBalances.empty()) {
    text.clear();
    journal.Begin(opening, -1, "", "Opening balances",
                  "stock at cost and the balances before " + opening);
    int64_t total = 0;
    for (const auto& [account, cents] : openingBalances) {
      journal.Post(account, cents);
      total += cents;
    }
    journal.Post(kOpeningAccount, -total);
    write(text);
  }
  // Second pass, on large books: the documents read again in file order,
  // each transaction made as its record is read and put in date order by
  // SpilledTransactions, in groups of whole days.
  if (spill) {
    std::vector<std::array<char, 10>> first;
    size_t inGroup = 0;
    for (const auto& [day, count] : days) {
      if (first.empty() || inGroup >= kSpilledGroupEntries) {
        first.push_back(day);
        inGroup = 0;
      }
      inGroup += count;
    }
    SpilledTransactions spilled(std::move(first));
    const std::string_view from = options.Opening;
    for (uint8_t k = 0; k < kSourceCount; ++k) {
      if (docs[k] == nullptr) continue;
      ScanDocuments(*docs[k], views[k], [&](int32_t recNo, const ExportRow& row) {
        if (voided.count({kJournalSources[k], recNo}) != 0) return;
        text.clear();
        JournalDocument(journal, static_cast<JournalSource>(k), views[k], row, recNo, look);
        if (text.empty()) return;
        const JournalWriter::Entry& begun = journal.Begun();
        if (!from.empty() && std::string_view(begun.Date.data(), begun.Date.size()) < from) return;
        spilled.Add(begun.Date, begun.Kind, text);
      });
    }
    spilled.WriteOut(write);
    return;
  }
  // Second pass: one document read and written at a time, in date order,
  // from the opening day on.
  std::array<std::unique_ptr<RowReader>, kSourceCount> readers;
  ExportRow row;
  for (const JournalWriter::Entry& e : entries) {
    if (!options.Opening.empty() &&
        std::string_view(e.Date.data(), e.Date.size()) < std::string_view(options.Opening))
      continue;
    const ExportSource* source = docs[e.Source];
    if (!readers[e.Source]) readers[e.Source] = std::make_unique<RowReader>(*source);
    if (!readers[e.Source]->Read(e.RecNo, row)) continue;
    text.clear();
    JournalDocument(journal, static_cast<JournalSource>(e.Source), views[e.Source], row, e.RecNo,
                    look);
    write(text);
  }
}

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

// A source's data file (and notes file) opened to read, closed again when
// the object goes, with the decoding of one record into its row.
class OpenSourceFiles {
 public:
  OpenSourceFiles(RecordFiles& files, const FileLayout& file, const ExportLayout& layout,
                  bool withIds)
      : files_(files), file_(file), layout_(layout), withIds_(withIds), decoder_(layout, file) {
    DataNo = files.OpenRecordFileToRead(file.DataFile, file.RecordLength);
    const int memo = FirstMemoField(file.Defs);
    const std::string notes = file.Form + ".NOT";
    try {
      if (memo != 0 && files.Exists(notes)) notesNo_ = files.OpenRecordFileToRead(notes, 1);
    } catch (...) {
      files.CloseRecordFile(DataNo);
      throw;
    }
    memoField_ = file.FieldNo(memo);
    // The fields that hold amounts: bytes no amount can be are named,
    // never written as a number.
    for (const ExportColumn& column : layout.Columns) {
      if (column.Kind == ColumnKind::Real)
        amounts_.emplace_back(file.FieldNo(column.Field), column.Name);
    }
  }
  ~OpenSourceFiles() {
    files_.CloseRecordFile(notesNo_);
    files_.CloseRecordFile(DataNo);
  }
  OpenSourceFiles(const OpenSourceFiles&) = delete;
  OpenSourceFiles& operator=(const OpenSourceFiles&) = delete;

  // The row of record recNo (its bytes record), valid until the next call.
  const ExportRow& Row(int32_t recNo, std::string_view record) {
    Row(recNo, record, row_);
    return row_;
  }
  // The row of record recNo into row.
  void Row(int32_t recNo, std::string_view record, ExportRow& row) const {
    CheckAmounts(recNo, record);
    decoder_.Decode(record, MemoText(record), row);
    if (!withIds_) {
      for (size_t c = 0; c < row.size() && c < layout_.Columns.size(); ++c) {
        if (layout_.Columns[c].Identity) row[c].Text = MaskedIdentity(row[c].Text);
      }
    }
  }

  // The rows of these files as LazyRows: each cell decoded as Row would,
  // when it is first asked for.
  class Lazy : public LazyRow {
   public:
    explicit Lazy(const OpenSourceFiles& open)
        : open_(open), row_(open.layout_.Columns.size()), stamp_(row_.size(), 0) {}
    // Makes this the row of record recNo (its bytes record, which must stay
    // as they are while the row is used); a damaged amount throws as Row does.
    void Reset(int32_t recNo, std::string_view record) {
      open_.CheckAmounts(recNo, record);
      record_ = record;
      ++turn_;
    }
    const ExportCell& Cell(size_t c) override {
      ExportCell& cell = row_[c];
      if (stamp_[c] == turn_) return cell;
      stamp_[c] = turn_;
      const OpenSourceFiles& o = open_;
      o.decoder_.DecodeCell(c, record_, o.decoder_.ShowsMemo(c) ? o.MemoText(record_) : "", cell);
      if (!o.withIds_ && o.layout_.Columns[c].Identity) cell.Text = MaskedIdentity(cell.Text);
      return cell;
    }

   private:
    const OpenSourceFiles& open_;
    std::string_view record_;
    ExportRow row_;
    std::vector<uint32_t> stamp_;  // the turn each cell was decoded in
    uint32_t turn_ = 0;
  };

  int DataNo = 0;

 private:
  // Bytes no amount can be are named, never written as a number.
  void CheckAmounts(int32_t recNo, std::string_view record) const {
    for (const auto& [field, name] : amounts_) {
      if (FieldAmountDamaged(record, field)) {
        throw ExportError(file_.DataFile + " record " + std::to_string(recNo) + ": the amount " +
                          name + " is damaged (no money amount)");
      }
    }
  }
  // The text of the record's note ("" for none).
  std::string MemoText(std::string_view record) const {
    const std::string_view position = FieldBytes(record, memoField_);
    if (notesNo_ == 0 || position.size() != 4) return {};
    uint32_t p = 0;
    for (int k = 3; k >= 0; --k)
      p = p << 8 | static_cast<uint8_t>(position[static_cast<size_t>(k)]);
    return files_.ReadNote(notesNo_, static_cast<int32_t>(p));
  }

  RecordFiles& files_;
  const FileLayout& file_;
  const ExportLayout& layout_;
  bool withIds_ = false;
  int notesNo_ = 0;
  RecordField memoField_;
  std::vector<std::pair<RecordField, std::string>> amounts_;
  RecordDecoder decoder_;
  ExportRow row_;
};

// The error log has no form: its 25-byte records are the date of the error
// (MM-DD-YYYY and two blanks), its time (HH:MM:SS and two blanks) and the
// error number as text, written by the error trap.
constexpr int kErrorLogLength = 25;
constexpr const char* kErrorLogFile = "ERCODE.DB";

ExportRow ErrorLogRow(std::string_view record) {
  ExportRow row(3);
  const int days = DateToDays(TrimBoth(record.substr(0, 12)));
  row[0].Text = days != kBadDayNumber ? IsoDate(days) : Cp437ToUtf8(TrimBoth(record.substr(0, 12)));
  row[1].Text = Cp437ToUtf8(TrimBoth(record.substr(12, 10)));
  const std::string number(TrimBoth(record.substr(22, 3)));
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  if (!number.empty() && end != nullptr && *end == '\0') {
    row[2].Text = std::to_string(value);
    row[2].Number = static_cast<double>(value);
  }
  for (ExportCell& cell : row) cell.Empty = cell.Text.empty();
  return row;
}

// A source of a file of fixed-length records that has no form: its
// columns, and each record's row made by rowOf.
ExportSource PlainRecordSource(RecordFiles& files, const std::string& name, const std::string& file,
                               int recordLength, std::vector<ExportColumn> columns,
                               ExportRow (*rowOf)(std::string_view)) {
  ExportSource source;
  source.Layout.Name = name;
  source.Layout.Columns = std::move(columns);
  RefuseNonFile(file);
  if (files.Exists(file)) {
    const int fileNo = files.OpenRecordFileToRead(file, recordLength);
    source.RecordCount = files.RecordFileCount(fileNo);
    files.CloseRecordFile(fileNo);
  }
  source.Scan = [&files, file, recordLength,
                 rowOf](const std::function<void(int32_t, const ExportRow&)>& visit) {
    if (!files.Exists(file)) return;
    const int fileNo = files.OpenRecordFileToRead(file, recordLength);
    try {
      files.ScanRecords(fileNo, 1, [&visit, rowOf](int32_t recNo, std::string_view record) {
        visit(recNo, rowOf(record));
        return true;
      });
    } catch (...) {
      files.CloseRecordFile(fileNo);
      throw;
    }
    files.CloseRecordFile(fileNo);
  };
  return source;
}

ExportSource ErrorLogSource(RecordFiles& files) {
  return PlainRecordSource(files, "ERCODE", kErrorLogFile, kErrorLogLength,
                           {{"DATE", ColumnKind::Date, 1},
                            {"TIME", ColumnKind::Text, 2},
                            {"ERROR", ColumnKind::Integer, 3}},
                           ErrorLogRow);
}

// Which invoice billed each labor or material entry, kept beside the entry
// files (LABBILL.DB, MATBILL.DB) at the entry's own record number: the
// invoice's number (10 bytes) and the line that bills it (2 digits). A
// record of blanks names no invoice.
constexpr int kBilledByLength = 12;

ExportRow BilledByRow(std::string_view record) {
  ExportRow row(2);
  row[0].Text = Cp437ToUtf8(TrimBoth(record.substr(0, 10)));
  const std::string line(TrimBoth(record.substr(10, 2)));
  char* end = nullptr;
  const long value = std::strtol(line.c_str(), &end, 10);
  if (!line.empty() && end != nullptr && *end == '\0' && value > 0) {
    row[1].Text = std::to_string(value);
    row[1].Number = static_cast<double>(value);
  }
  for (ExportCell& cell : row) cell.Empty = cell.Text.empty();
  return row;
}

// The table NAME of the billed-by file NAME.DB: INVNO and LINE, its record
// numbers those of the entries.
ExportSource BilledBySource(RecordFiles& files, const std::string& name) {
  return PlainRecordSource(files, name, name + ".DB", kBilledByLength,
                           {{"INVNO", ColumnKind::Text, 1}, {"LINE", ColumnKind::Integer, 2}},
                           BilledByRow);
}

// The voided documents of VOIDED.DB (data/voids.h): the form, the record
// and the number of each, and the day it was voided.
ExportRow VoidRow(std::string_view record) {
  const VoidedDocument v = DecodeVoid(record);
  ExportRow row(4);
  row[0].Text = Cp437ToUtf8(v.Form);
  if (v.RecNo >= 1) {
    row[1].Text = std::to_string(v.RecNo);
    row[1].Number = static_cast<double>(v.RecNo);
  }
  row[2].Text = Cp437ToUtf8(v.Number);
  if (v.Day != kNullDate) row[3].Text = IsoDate(v.Day);
  for (ExportCell& cell : row) cell.Empty = cell.Text.empty();
  return row;
}

ExportSource VoidSource(RecordFiles& files) {
  return PlainRecordSource(files, "VOIDED", kVoidFile, kVoidLength,
                           {{"FORM", ColumnKind::Text, 1},
                            {"RECORD", ColumnKind::Integer, 2},
                            {"NUMBER", ColumnKind::Text, 3},
                            {"DATE", ColumnKind::Date, 4}},
                           VoidRow);
}

// The due dates of goods received (MERCDUE.DB, data/vendor_bills.h): a row
// per delivery, its record numbers those of the deliveries.
ExportRow ReceivedDueRow(std::string_view record) {
  ExportRow row(1);
  const int day = le::S16(record, 0);
  if (day != kNullDate && day >= kFirstDayNumber && day <= kLastDayNumber)
    row[0].Text = IsoDate(day);
  row[0].Empty = row[0].Text.empty();
  return row;
}

// What came in per line of each purchase order (PURCHRCV.DB,
// data/order_receipts.h): RCVD1..RCVD7, its record numbers those of the
// orders; a record that keeps nothing is a row of empty cells.
ExportRow OrderReceivedRow(std::string_view record) {
  ExportRow row(kOrderLines);
  const bool kept = le::U32(record, 0) != kNullSingleBits;
  for (size_t j = 0; j < row.size(); ++j) {
    const float q = std::bit_cast<float>(le::U32(record, 4 * j));
    ExportCell& cell = row[j];
    if (kept && std::isfinite(q)) {
      char text[32];
      const auto done = std::to_chars(text, text + sizeof text, q);
      cell.Text.assign(text, done.ptr);
      cell.Number = q;
    }
    cell.Empty = cell.Text.empty();
  }
  return row;
}

ExportSource OrderReceivedSource(RecordFiles& files) {
  std::vector<ExportColumn> columns;
  for (int j = 1; j <= kOrderLines; ++j)
    columns.push_back({"RCVD" + std::to_string(j), ColumnKind::Real, j});
  return PlainRecordSource(files, "PURCHRCV", kOrderReceivedFile, kOrderReceivedLength,
                           std::move(columns), OrderReceivedRow);
}

}  // namespace

ExportSource ChangeLogSource(const std::string& library, bool withIds) {
  ExportSource source;
  source.Layout.Name = "WBCHANGE";
  const std::pair<const char*, ColumnKind> columns[] = {
      {"SAVE", ColumnKind::Integer},   {"KIND", ColumnKind::Text},
      {"DATE", ColumnKind::Date},      {"TIME", ColumnKind::Text},
      {"OPERATOR", ColumnKind::Text},  {"TERMINAL", ColumnKind::Text},
      {"FILE", ColumnKind::Text},      {"RECORD", ColumnKind::Integer},
      {"UNDOES", ColumnKind::Integer}, {"FIELD", ColumnKind::Text},
      {"BEFORE", ColumnKind::Text},    {"AFTER", ColumnKind::Text},
  };
  for (const auto& [name, kind] : columns) source.Layout.Columns.push_back({name, kind, 0});
  source.Scan = [library, withIds](const std::function<void(int32_t, const ExportRow&)>& visit) {
    std::map<std::string, ChangeForm> forms;
    int32_t rowNo = 0;
    const auto text = [](std::string_view t) {
      ExportCell c;
      c.Text = Cp437ToUtf8(TrimBoth(t));
      c.Empty = c.Text.empty();
      return c;
    };
    const auto number = [](double v) {
      ExportCell c;
      c.Empty = false;
      c.Number = v;
      c.Text = std::to_string(static_cast<int64_t>(v));
      return c;
    };
    const auto kindText = [](ChangeKind k) {
      switch (k) {
        case ChangeKind::Added: return "added";
        case ChangeKind::Changed: return "changed";
        case ChangeKind::Undone: return "undone";
        case ChangeKind::NoteChanged: return "note changed";
        case ChangeKind::NoteUndone: return "note undone";
      }
      return "";
    };
    try {
      ForEachChange(ChangeLogPath(), [&](const ChangeEntry& e) {
        auto found = forms.find(e.File);
        if (found == forms.end()) {
          found = forms.emplace(e.File, LoadChangeForm(library, e.File, true)).first;
        }
        ExportRow row = {number(e.Transaction),
                         text(kindText(e.Kind)),
                         {},
                         text(e.Time),
                         text(e.Operator),
                         text(e.Terminal),
                         text(e.File),
                         number(e.RecNo),
                         e.Undoes != 0 ? number(e.Undoes) : ExportCell{},
                         {},
                         {},
                         {}};
        const int day = DateToDays(e.Date);
        row[2].Text = day != kBadDayNumber ? IsoDate(day) : std::string();
        row[2].Empty = row[2].Text.empty();
        // A row per field the entry changed; a note's texts in one row.
        std::vector<FieldChange> changes;
        if (IsNoteChange(e.Kind)) {
          changes.push_back({"NOTES", e.Before, e.After});
        } else {
          changes = ChangedFields(found->second, e.Before, e.After);
        }
        if (changes.empty()) changes.emplace_back();
        for (const FieldChange& c : changes) {
          row[9] = text(c.Label);
          row[10] = text(c.Before);
          row[11] = text(c.After);
          if (!withIds && (row[9].Text == "SSN" || row[9].Text == "TAXID")) {
            row[10].Text = MaskedIdentity(row[10].Text);
            row[11].Text = MaskedIdentity(row[11].Text);
          }
          visit(++rowNo, row);
        }
        return true;
      });
    } catch (const RuntimeError& error) {
      throw ExportError(std::string("cannot read the change log ") + kChangeLogFile + ": " +
                        error.what());
    }
  };
  return source;
}

std::vector<ExportSource> LoadExportSources(RecordFiles& files, const std::string& library,
                                            bool withIds) {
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
    if (files.Exists(file->DataFile)) {
      const int fileNo = files.OpenRecordFileToRead(file->DataFile, file->RecordLength);
      source.RecordCount = files.RecordFileCount(fileNo);
      files.CloseRecordFile(fileNo);
    }
    source.Scan = [&files, file, layout = source.Layout,
                   withIds](const std::function<void(int32_t, const ExportRow&)>& visit) {
      // A file that is not there has no records; opening it would create it.
      if (!files.Exists(file->DataFile)) return;
      OpenSourceFiles open(files, *file, layout, withIds);
      files.ScanRecords(open.DataNo, 1, [&](int32_t recNo, std::string_view record) {
        visit(recNo, open.Row(recNo, record));
        return true;
      });
    };
    source.ScanLazily = [&files, file, layout = source.Layout,
                         withIds](const std::function<void(int32_t, LazyRow&)>& visit) {
      if (!FileExists(file->DataFile)) return;
      OpenSourceFiles open(files, *file, layout, withIds);
      OpenSourceFiles::Lazy row(open);
      files.ScanRecords(open.DataNo, 1, [&](int32_t recNo, std::string_view record) {
        row.Reset(recNo, record);
        visit(recNo, row);
        return true;
      });
    };
    source.OpenReader = [&files, file, layout = source.Layout, withIds]() {
      std::function<bool(int32_t, ExportRow&)> read = [](int32_t, ExportRow&) { return false; };
      if (!files.Exists(file->DataFile)) return read;
      // Reads a block of records at a time: the journal asks for them mostly
      // in file order.
      struct Cached {
        OpenSourceFiles Open;
        std::string Block;
        int32_t First = 0;  // the block's first record (0: none read)
        int32_t Last = 0;   // the record read last
        Cached(RecordFiles& f, const FileLayout& l, const ExportLayout& e, bool ids)
            : Open(f, l, e, ids) {}
      };
      auto cache = std::make_shared<Cached>(files, *file, layout, withIds);
      const size_t unit = static_cast<size_t>(file->RecordLength);
      read = [&files, cache, unit](int32_t recNo, ExportRow& row) {
        Cached& c = *cache;
        const size_t have = c.Block.size() / unit;
        if (c.First == 0 || recNo < c.First || static_cast<size_t>(recNo - c.First) >= have) {
          c.Block.clear();
          c.First = recNo;
          // A block ahead only while the records come in file order: a
          // journal of documents out of date order reads one record each.
          const size_t bytes = recNo == c.Last + 1 ? size_t{64} * 1024 : unit;
          files.ScanRecordBlocks(c.Open.DataNo, recNo, bytes,
                                 [&c](int32_t, std::string_view records) {
                                   c.Block.assign(records);
                                   return false;
                                 });
          if (c.Block.size() < unit) return false;
        }
        c.Last = recNo;
        const size_t at = static_cast<size_t>(recNo - c.First) * unit;
        c.Open.Row(recNo, std::string_view(c.Block).substr(at, unit), row);
        return true;
      };
      return read;
    };
    sources.push_back(std::move(source));
  }
  sources.push_back(ErrorLogSource(files));
  sources.push_back(BilledBySource(files, "LABBILL"));
  sources.push_back(BilledBySource(files, "MATBILL"));
  sources.push_back(VoidSource(files));
  sources.push_back(PlainRecordSource(files, "MERCDUE", kReceivedDueFile, kReceivedDueLength,
                                      {{"DUEDATE", ColumnKind::Date, 1}}, ReceivedDueRow));
  sources.push_back(OrderReceivedSource(files));
  sources.push_back(ChangeLogSource(library, withIds));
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
  if (fd_ >= 0) (void)OsClose(fd_);
  if (!direct_ && !committed_) unlink(written_.c_str());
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
  StartWriteBack();
}

void ExportOutput::StartWriteBack() {
  // The disk writes what is done while the rest is made; Commit's flush
  // then waits only for the tail. Where the file system cannot, Commit's
  // flush does it all, as before.
  if (direct_ || fd_ < 0 || written_bytes_ == started_bytes_) return;
  (void)sync_file_range(fd_, static_cast<off_t>(started_bytes_),
                        static_cast<off_t>(written_bytes_ - started_bytes_), SYNC_FILE_RANGE_WRITE);
  started_bytes_ = written_bytes_;
}

void ExportOutput::Finish() {
  Drain();
  std::string().swap(buffer_);
}

void ExportOutput::Put(std::string_view bytes) {
  if (!bytes.empty() && !OsWriteAll(fd_, bytes.data(), bytes.size())) {
    throw ExportError("cannot write " + path_ + ": " + SystemReason(errno));
  }
  written_bytes_ += bytes.size();
}

void ExportOutput::Flush() {
  if (fd_ < 0) return;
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
    committed_ = true;  // nothing is left to remove
    throw ExportError("cannot write " + path_ + ": " + SystemReason(why));
  }
}

void ExportOutput::Commit() {
  Flush();
  if (committed_) return;
  committed_ = true;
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

std::string SpreadsheetText(const ExportColumn& column, const ExportCell& cell) {
  return NeedsApostrophe(column, cell) ? "'" + cell.Text : cell.Text;
}

void AppendCsvLine(std::string& line, const ExportLayout& layout, const ExportRow& row) {
  static const ExportColumn plain;
  for (size_t c = 0; c < row.size(); ++c) {
    if (c > 0) line += ',';
    // Most cells of a wide record are empty: nothing to quote or mark.
    if (row[c].Text.empty()) continue;
    const ExportColumn& column = c < layout.Columns.size() ? layout.Columns[c] : plain;
    AppendCsvCell(line, row[c].Text, NeedsApostrophe(column, row[c]));
  }
  line += "\r\n";
}

void ExportCsv(const std::vector<ExportSource>& sources, const std::string& folder,
               std::ostream* progress, const CsvOptions& options) {
  struct stat st {};
  if (OsStat(folder.c_str(), &st) != 0) {
    if (mkdir(folder.c_str(), 0755) != 0) {
      throw ExportError("cannot create the folder " + folder + ": " + SystemReason(errno));
    }
  } else if (!S_ISDIR(st.st_mode)) {
    throw ExportError(folder + " is not a folder");
  }
  // Every file is written before any is flushed and renamed: the flushes
  // go out together, and a failure leaves every old file as it was.
  std::vector<std::unique_ptr<ExportOutput>> outputs;
  outputs.reserve(sources.size());
  for (const ExportSource& source : sources) {
    std::vector<std::string> cells;
    for (const ExportColumn& column : source.Layout.Columns) cells.push_back(column.Name);
    // One record at a time, straight into the file that is renamed at the end.
    ExportOutput& out = *outputs.emplace_back(
        std::make_unique<ExportOutput>(folder + "/" + source.Layout.Name + ".csv"));
    if (options.Bom) out.Write(kUtf8Bom);
    out.Write(CsvLine(cells));
    std::string line;
    int32_t done = 0;
    source.Scan([&](int32_t, const ExportRow& row) {
      line.clear();
      AppendCsvLine(line, source.Layout, row);
      out.Write(line);
      ReportProgress(progress, source, ++done);
    });
    out.Finish();
  }
  // The flushes first, then the renames: a rename between two flushes
  // would make the next one wait for the file system's own journal.
  for (const std::unique_ptr<ExportOutput>& out : outputs) out->Flush();
  for (const std::unique_ptr<ExportOutput>& out : outputs) out->Commit();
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
    WriteSqliteViews(db.get(), sources, file);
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

std::string JournalText(const std::vector<ExportSource>& sources, const JournalOptions& options) {
  std::string out;
  WriteJournal(sources, options, [&out](std::string_view piece) { out += piece; });
  return out;
}

void ExportJournal(const std::vector<ExportSource>& sources, const std::string& file,
                   const JournalOptions& options) {
  ExportOutput out(file);
  WriteJournal(sources, options, [&out](std::string_view piece) { out.Write(piece); });
  out.Commit();
}

}  // namespace warble
