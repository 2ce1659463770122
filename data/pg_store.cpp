// The books in PostgreSQL as the store below RecordFiles (see pg_store.h).
#include "data/pg_store.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "console/error.h"
#include "data/change_log.h"
#include "data/transaction.h"
#include "forms/byte_order.h"

namespace warble {

namespace {

using FileChange = PendingSave::FileChange;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The integer of a binary result cell (int4 or int8, big-endian).
int64_t BinaryInt(const std::string& cell) {
  uint64_t v = 0;
  for (const char c : cell) v = v << 8 | static_cast<uint8_t>(c);
  if (cell.size() == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
  return static_cast<int64_t>(v);
}

int64_t TextInt(const std::string& cell) { return cell.empty() ? 0 : std::stoll(cell); }

SqlValue Number(int64_t n) { return SqlText(std::to_string(n)); }

// Whether key holds nothing but blanks and NULs (stored as NULL).
bool BlankKey(std::string_view key) {
  return key.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

enum class Kind { Records, Index, Notes, ChangeLog, Whole };

// An open file of the store.
struct OpenEntry {
  Kind kind = Kind::Whole;
  std::string name;                      // as warble_files names it
  const PgRecordTable* table = nullptr;  // Records and Index
  int unit = 1;
};

// The bytes a change gives the range [from, to) of a file whose committed
// bytes there are committed (read from from on).
std::string Patched(const FileChange& change, int64_t from, int64_t to, std::string committed) {
  to = std::min(to, change.length);
  if (to <= from) return {};
  const auto size = static_cast<size_t>(to - from);
  // What the store still holds for the save lies below its shortest cut;
  // past it, bytes the save did not write are zeros.
  const int64_t kept = std::min(change.minLength, from + static_cast<int64_t>(committed.size()));
  committed.resize(kept > from ? static_cast<size_t>(kept - from) : 0);
  committed.resize(size, '\0');
  for (const auto& [at, bytes] : change.runs) {
    const int64_t end = at + static_cast<int64_t>(bytes.size());
    if (end <= from || at >= to) continue;
    const int64_t a = std::max(at, from);
    const int64_t b = std::min(end, to);
    std::copy(bytes.begin() + (a - at), bytes.begin() + (b - at), committed.begin() + (a - from));
  }
  return committed;
}

// A save's begin, its lock on the books and then (seeing every save
// committed before the lock was granted) the change log's last entry: its
// save number and where it ends. One round trip.
std::string BeginWithLock() {
  return "BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kBooksLockKey) +
         "); SELECT save_no, position + length(entry) FROM warble_change_log ORDER BY position "
         "DESC LIMIT 1";
}

class PgStore final : public FileStore {
 public:
  PgStore(std::unique_ptr<PgConnection> db, std::vector<PgRecordTable> tables)
      : db_(std::move(db)), tables_(std::move(tables)) {}

  ~PgStore() override {
    if (inSave_) {
      try {
        db_->Exec("ROLLBACK");
      } catch (const DatabaseError&) {
        // The server ends the transaction with the connection.
      }
    }
  }
  PgStore(const PgStore&) = delete;
  PgStore& operator=(const PgStore&) = delete;
  PgStore(PgStore&&) = delete;
  PgStore& operator=(PgStore&&) = delete;

  PgConnection* Database() override { return db_.get(); }

  void Open(std::string_view name, int unit, bool mustExist, bool /*readOnly*/,
            StoredFile& f) override {
    Guard([&] {
      std::optional<std::pair<std::string, std::string>> row = FindFile(name);
      if (!row) {
        if (mustExist) {
          throw RuntimeError(kErrFileNotFound, std::string(name) + " is not in the books");
        }
        db_->Exec(
            "INSERT INTO warble_files (name, kind) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING",
            {SqlText(std::string(name)), SqlText(KindOfNewFile(name))});
        row = FindFile(name);
        if (!row) throw RuntimeError(kErrFileNotFound, std::string(name) + " could not be made");
      }
      OpenEntry o;
      o.name = row->first;
      o.unit = unit;
      const std::string& kind = row->second;
      if (kind == "records" || kind == "error log") {
        o.table = TableOfFile(o.name, false);
        if (o.table != nullptr) o.kind = Kind::Records;
      } else if (kind == "index") {
        o.table = TableOfFile(o.name, true);
        if (o.table != nullptr && !HoldsBytes(o.name)) o.kind = Kind::Index;
      } else if (kind == "notes") {
        o.kind = Kind::Notes;
      } else if (kind == "change log") {
        o.kind = Kind::ChangeLog;
      }
      const int handle = nextHandle_++;
      open_[handle] = o;
      known_[o.name] = o;
      f.handle = handle;
      f.name = o.name;
    });
  }

  void Close(StoredFile& f) noexcept override {
    open_.erase(f.handle);
    f.handle = -1;
  }

  bool Exists(std::string_view name) const override {
    bool found = false;
    Guard([&] { found = FindFile(name).has_value(); });
    return found;
  }

  int64_t Length(const StoredFile& f) const override {
    int64_t length = 0;
    Guard([&] {
      const OpenEntry& o = OpenOf(f);
      // Inside a save no other save changes the books (the advisory lock),
      // so a length once read stays true until the commit.
      if (inSave_) {
        auto it = savedLengths_.find(o.name);
        if (it != savedLengths_.end()) {
          length = it->second;
          return;
        }
      }
      if (inSave_ && o.kind == Kind::Index) {
        // The index has an entry per record: the records' length tells it.
        auto records = savedLengths_.find(o.table->File);
        if (records != savedLengths_.end() && o.table->RecordLength > 0) {
          length = records->second / o.table->RecordLength * o.unit;
          savedLengths_[o.name] = length;
          return;
        }
      }
      length = LengthOf(o);
      if (inSave_) savedLengths_[o.name] = length;
    });
    return length;
  }

  size_t Read(const StoredFile& f, char* buf, size_t count, int64_t offset) const override {
    std::string bytes;
    Guard([&] { bytes = ReadRange(OpenOf(f), offset, offset + static_cast<int64_t>(count)); });
    std::copy(bytes.begin(), bytes.end(), buf);
    return bytes.size();
  }

  void Write(const StoredFile& f, std::string_view bytes, int64_t offset, int64_t /*keepLength*/,
             bool /*extends*/, bool /*flush*/) override {
    Alone(f, [&](FileChange& change) {
      change.runs.emplace(offset, std::string(bytes));
      change.length = std::max(change.length, offset + static_cast<int64_t>(bytes.size()));
    });
  }

  void Cut(const StoredFile& f, int64_t length) override {
    Alone(f, [&](FileChange& change) {
      change.minLength = std::min(change.minLength, length);
      change.length = length;
    });
  }

  void Flush(const StoredFile& /*f*/) override {}

  void BeginSave() override {
    listedInSave_ = false;
    savedLengths_.clear();
    Guard([&] {
      inSave_ = true;
      TakeLogEnd(db_->ExecFixed(BeginWithLock()));
    });
  }

  void CommitSave(PendingSave& save) override {
    Guard([&] {
      AppendChangeLog(save);
      ApplyAll(save.Files());
      db_->Exec("COMMIT");
      inSave_ = false;
      changeLogListed_ = changeLogListed_ || listedInSave_;
      savedLengths_.clear();
    });
  }

  void AbandonSave() noexcept override {
    savedLengths_.clear();
    if (!inSave_) return;
    inSave_ = false;
    try {
      db_->Exec("ROLLBACK");
    } catch (const DatabaseError&) {
      // A connection that is gone took the transaction with it.
    }
  }

 private:
  // Runs body, a failure of the database a RuntimeError; a failed save is
  // rolled back.
  template <typename Body>
  void Guard(Body&& body) const {
    try {
      body();
    } catch (const DatabaseError& e) {
      const bool lost = !db_->Connected();
      savedLengths_.clear();
      if (inSave_) {
        inSave_ = false;
        try {
          if (!lost) db_->Exec("ROLLBACK");
        } catch (const DatabaseError&) {
          // Nothing more to undo: the server drops the transaction.
        }
      }
      throw RuntimeError(lost ? kErrDatabaseLost : kErrDatabaseRefused, e.what());
    }
  }

  // A write outside a save: one change applied as a transaction of its own
  // (or as part of the save under way).
  template <typename Change>
  void Alone(const StoredFile& f, Change&& change) {
    Guard([&] {
      const OpenEntry& o = OpenOf(f);
      const bool own = !inSave_;
      if (own) {
        inSave_ = true;
        TakeLogEnd(db_->ExecFixed(BeginWithLock()));
      }
      FileChange c;
      c.path = o.name;
      c.diskLength = LengthOf(o);
      c.minLength = c.diskLength;
      c.length = c.diskLength;
      change(c);
      Apply(o, c);
      savedLengths_.erase(o.name);
      if (own) {
        db_->Exec("COMMIT");
        inSave_ = false;
      }
    });
  }

  std::optional<std::pair<std::string, std::string>> FindFile(std::string_view name) const {
    SqlResult r = db_->Exec("SELECT name, kind FROM warble_files WHERE upper(name) = $1",
                            {SqlText(Upper(name))});
    if (r.Rows() == 0) return std::nullopt;
    return std::make_pair(r.Cell(0, 0), r.Cell(0, 1));
  }

  bool HoldsBytes(const std::string& name) const {
    return db_->Exec("SELECT bytes IS NOT NULL FROM warble_files WHERE name = $1", {SqlText(name)})
               .Cell(0, 0) == "t";
  }

  std::string KindOfNewFile(std::string_view name) const {
    const std::string upper = Upper(name);
    for (const PgRecordTable& t : tables_) {
      if (upper == Upper(t.File)) return t.Table == "warble_error_log" ? "error log" : "records";
      if (!t.IndexFile.empty() && upper == Upper(t.IndexFile)) return "index";
    }
    if (upper.ends_with(".NOT")) return "notes";
    if (upper == kChangeLogFile) return "change log";
    return "file";
  }

  const PgRecordTable* TableOfFile(const std::string& name, bool index) const {
    const std::string upper = Upper(name);
    for (const PgRecordTable& t : tables_) {
      if (!index && upper == Upper(t.File)) return &t;
      if (index && !t.IndexFile.empty() && upper == Upper(t.IndexFile)) return &t;
    }
    return nullptr;
  }

  const OpenEntry& OpenOf(const StoredFile& f) const {
    auto it = open_.find(f.handle);
    if (it == open_.end()) throw RuntimeError(kErrBadFileNumber, f.name + " is not open");
    return it->second;
  }

  // A file this run opened, by name: a save may commit a file its screen
  // closed before the commit.
  const OpenEntry* OpenByName(const std::string& name) const {
    auto it = known_.find(name);
    return it == known_.end() ? nullptr : &it->second;
  }

  // The change log's last entry as the save's begin read it.
  void TakeLogEnd(const SqlResult& last) {
    const bool any = last.Rows() == 1;
    lastSaveNo_ = any && !last.IsNull(0, 0) ? TextInt(last.Cell(0, 0)) : 0;
    logEnd_ = any ? TextInt(last.Cell(0, 1)) : 0;
  }

  // ---- Reading ----

  int64_t LengthOf(const OpenEntry& o) const {
    switch (o.kind) {
      case Kind::Records: {
        SqlResult r = db_->Exec("SELECT coalesce((SELECT max(record_no) FROM " +
                                    QuoteIdentifier(o.table->Table) +
                                    "), 0), coalesce((SELECT length(bytes) FROM warble_files "
                                    "WHERE name = $1), 0)",
                                {SqlText(o.name)});
        return TextInt(r.Cell(0, 0)) * o.table->RecordLength + TextInt(r.Cell(0, 1));
      }
      case Kind::Index: {
        SqlResult r =
            db_->Exec("SELECT coalesce(max(record_no), 0) FROM " + QuoteIdentifier(o.table->Table));
        return TextInt(r.Cell(0, 0)) * o.unit;
      }
      case Kind::Notes: {
        SqlResult r = db_->Exec(
            "SELECT position - 1 + length(note) + CASE WHEN whole THEN 2 ELSE 0 END "
            "FROM warble_notes WHERE file = $1 ORDER BY position DESC LIMIT 1",
            {SqlText(o.name)});
        return r.Rows() == 0 ? 0 : TextInt(r.Cell(0, 0));
      }
      case Kind::ChangeLog: {
        SqlResult r = db_->Exec(
            "SELECT position + length(entry) FROM warble_change_log ORDER BY position DESC "
            "LIMIT 1");
        return r.Rows() == 0 ? 0 : TextInt(r.Cell(0, 0));
      }
      case Kind::Whole: break;
    }
    SqlResult r = db_->Exec("SELECT coalesce(length(bytes), 0) FROM warble_files WHERE name = $1",
                            {SqlText(o.name)});
    return r.Rows() == 0 ? 0 : TextInt(r.Cell(0, 0));
  }

  // The committed bytes [from, to) of the file (fewer at its end).
  std::string ReadRange(const OpenEntry& o, int64_t from, int64_t to) const {
    if (to <= from || from < 0) return {};
    switch (o.kind) {
      case Kind::Records: return ReadRecords(o, from, to);
      case Kind::Index: return ReadIndex(o, from, to);
      case Kind::Notes:
        return ReadEntries(
            "SELECT position - 1, CASE WHEN whole THEN "
            "substring(int2send(length(note)::int2) from 2 for 1) || "
            "substring(int2send(length(note)::int2) from 1 for 1) || note ELSE note END "
            "FROM warble_notes WHERE file = $1 AND position - 1 < $3 AND position - 1 + "
            "length(note) + CASE WHEN whole THEN 2 ELSE 0 END > $2 ORDER BY position",
            {SqlText(o.name), Number(from), Number(to)}, from, to);
      case Kind::ChangeLog:
        return ReadEntries(
            "SELECT position, entry FROM warble_change_log WHERE position < $2 AND "
            "position + length(entry) > $1 ORDER BY position",
            {Number(from), Number(to)}, from, to);
      case Kind::Whole: break;
    }
    SqlResult r = db_->Exec(
        "SELECT substring(bytes from $2 for $3) FROM warble_files WHERE name = $1 AND bytes IS "
        "NOT NULL",
        {SqlText(o.name), Number(from + 1), Number(to - from)}, true);
    return r.Rows() == 0 ? std::string() : r.Cell(0, 0);
  }

  std::string ReadRecords(const OpenEntry& o, int64_t from, int64_t to) const {
    const int unit = o.table->RecordLength;
    const int64_t first = from / unit + 1;
    const int64_t last = (to - 1) / unit + 1;
    SqlResult r = db_->Exec("SELECT record_no, record FROM " + QuoteIdentifier(o.table->Table) +
                                " WHERE record_no BETWEEN $1 AND $2 ORDER BY record_no",
                            {Number(first), Number(last)}, true);
    std::string whole;
    int64_t next = first;
    for (int i = 0; i < r.Rows(); ++i) {
      if (BinaryInt(r.Cell(i, 0)) != next) break;  // no gaps: the rows end here
      std::string record = r.Cell(i, 1);
      record.resize(static_cast<size_t>(unit), '\0');
      whole += record;
      ++next;
    }
    if (next <= last) {
      // The rows ended before the range: a torn tail may follow them.
      SqlResult tail = db_->Exec(
          "SELECT bytes FROM warble_files WHERE name = $1 AND bytes IS NOT NULL AND "
          "(SELECT coalesce(max(record_no), 0) FROM " +
              QuoteIdentifier(o.table->Table) + ") = $2",
          {SqlText(o.name), Number(next - 1)}, true);
      if (tail.Rows() == 1) whole += tail.Cell(0, 0);
    }
    const int64_t base = (first - 1) * unit;
    const auto skip = static_cast<size_t>(from - base);
    if (skip >= whole.size()) return {};
    return whole.substr(skip, static_cast<size_t>(to - from));
  }

  std::string ReadIndex(const OpenEntry& o, int64_t from, int64_t to) const {
    const int unit = o.unit;
    const int64_t first = from / unit + 1;
    const int64_t last = (to - 1) / unit + 1;
    SqlResult r = db_->Exec("SELECT record_no, key, CASE WHEN key IS NULL THEN record END FROM " +
                                QuoteIdentifier(o.table->Table) +
                                " WHERE record_no BETWEEN $1 AND $2 ORDER BY record_no",
                            {Number(first), Number(last)}, true);
    std::string whole;
    int64_t next = first;
    for (int i = 0; i < r.Rows(); ++i) {
      const int64_t recNo = BinaryInt(r.Cell(i, 0));
      if (recNo != next) break;
      std::string key = r.IsNull(i, 1) ? o.table->KeyOf(r.Cell(i, 2)) : r.Cell(i, 1);
      key.resize(static_cast<size_t>(unit - 4), ' ');
      le::Put32(whole, static_cast<uint32_t>(recNo));
      whole += key;
      ++next;
    }
    const auto skip = static_cast<size_t>(from - (first - 1) * unit);
    if (skip >= whole.size()) return {};
    return whole.substr(skip, static_cast<size_t>(to - from));
  }

  // The bytes [from, to) of a stream kept as entries: rows of (offset of
  // the entry, its bytes).
  std::string ReadEntries(const std::string& sql, const std::vector<SqlValue>& params, int64_t from,
                          int64_t to) const {
    SqlResult r = db_->Exec(sql, params, true);
    std::string out;
    int64_t at = from;
    for (int i = 0; i < r.Rows(); ++i) {
      const int64_t start = BinaryInt(r.Cell(i, 0));
      const std::string bytes = r.Cell(i, 1);
      if (start > at) break;  // a gap: the stream is not whole there
      const auto skip = static_cast<size_t>(at - start);
      if (skip >= bytes.size()) continue;
      const size_t take = std::min(bytes.size() - skip, static_cast<size_t>(to - at));
      out.append(bytes, skip, take);
      at += static_cast<int64_t>(take);
      if (at >= to) break;
    }
    return out;
  }

  // ---- Writing ----

  void AppendChangeLog(PendingSave& save) {
    const auto readBefore = [this](const std::string& path, int64_t offset, size_t count) {
      const OpenEntry* o = OpenByName(path);
      if (o == nullptr) return std::string();
      return ReadRange(*o, offset, offset + static_cast<int64_t>(count));
    };
    // Saves count up as the log grows: the next is one past its last entry's.
    const auto transaction = static_cast<uint32_t>(lastSaveNo_ + 1);
    const std::string log = save.TakeChangeLog(transaction, readBefore);
    if (log.empty()) return;
    if (!changeLogListed_) {
      db_->Exec(
          "INSERT INTO warble_files (name, kind) VALUES ($1, 'change log') "
          "ON CONFLICT (name) DO NOTHING",
          {SqlText(kChangeLogFile)});
      listedInSave_ = true;
    }
    int64_t position = logEnd_;
    size_t at = 0;
    while (at < log.size()) {
      size_t length = 0;
      const std::optional<ChangeEntry> e =
          DecodeChangeEntry(std::string_view(log).substr(at), length);
      if (!e || length == 0) break;
      db_->Exec(
          "INSERT INTO warble_change_log (position, save_no, kind, operator, terminal, "
          "data_file, entry) VALUES ($1, $2, $3, encode($4, 'escape'), encode($5, 'escape'), "
          "encode($6, 'escape'), $7)",
          {Number(position), Number(e->Transaction),
           SqlText(std::string(1, static_cast<char>(e->Kind))), SqlBinary(e->Operator),
           SqlBinary(e->Terminal), SqlBinary(e->File), SqlBinary(log.substr(at, length))});
      position += static_cast<int64_t>(length);
      at += length;
    }
  }

  void ApplyAll(const std::vector<FileChange>& changes) {
    // The notes first: a record's typed memo column reads its note.
    for (const int pass : {0, 1}) {
      for (const FileChange& c : changes) {
        const OpenEntry* o = OpenByName(c.path);
        if (o == nullptr) {
          throw RuntimeError(kErrBadFileNumber, c.path + " was closed before its save");
        }
        if ((o->kind == Kind::Notes) == (pass == 0)) Apply(*o, c);
      }
    }
  }

  void Apply(const OpenEntry& o, const FileChange& c) {
    switch (o.kind) {
      case Kind::Records: ApplyRecords(o, c); return;
      case Kind::Index: return;  // the records' key column is the index
      case Kind::Notes: ApplyNotes(o, c); return;
      case Kind::ChangeLog:
        throw RuntimeError(kErrAccessDenied, "the change log is written by the saves only");
      case Kind::Whole: break;
    }
    const std::string bytes = Patched(c, 0, c.length, ReadRange(o, 0, c.length));
    db_->Exec("UPDATE warble_files SET bytes = $2 WHERE name = $1",
              {SqlText(o.name), SqlBinary(bytes)});
  }

  void ApplyRecords(const OpenEntry& o, const FileChange& c) {
    const PgRecordTable& t = *o.table;
    const int64_t unit = t.RecordLength;
    const int64_t oldCount = c.diskLength / unit;
    const int64_t newCount = c.length / unit;
    std::set<int64_t> touched;
    for (const auto& [at, bytes] : c.runs) {
      const int64_t end = at + static_cast<int64_t>(bytes.size());
      for (int64_t n = at / unit + 1; (n - 1) * unit < end; ++n) touched.insert(n);
    }
    // Records cut off and then written again read as zeros where not written.
    for (int64_t n = c.minLength / unit + 1; n <= std::min(oldCount, newCount); ++n) {
      touched.insert(n);
    }
    const std::string table = QuoteIdentifier(t.Table);
    // Deletes first, so a key moved into a record from one removed is not
    // refused as a duplicate.
    if (newCount < oldCount) {
      db_->Exec("DELETE FROM " + table + " WHERE record_no > $1", {Number(newCount)});
    }
    std::string upsert = "INSERT INTO " + table + " (record_no, record";
    std::string values = "$1, $2";
    std::string update = "record = EXCLUDED.record";
    int slot = 3;
    if (t.Keyed) {
      upsert += ", key";
      values += ", $" + std::to_string(slot++);
      update += ", key = EXCLUDED.key";
    }
    for (const std::string& column : t.Columns) {
      const std::string q = QuoteIdentifier(column);
      upsert += ", " + q;
      values += ", $" + std::to_string(slot++);
      update += ", ";
      update += q;
      update += " = EXCLUDED.";
      update += q;
    }
    upsert += ") VALUES (" + values + ") ON CONFLICT (record_no) DO UPDATE SET " + update;
    const bool hasMemo = !t.Columns.empty() && t.MemoAt >= 0 && !t.NotesFile.empty();
    if (!touched.empty()) {
      const int64_t first = *touched.begin();
      const int64_t last = std::min(*touched.rbegin(), newCount);
      const std::string committed =
          first <= std::min(last, oldCount)
              ? ReadRecords(o, (first - 1) * unit, std::min(last, oldCount) * unit)
              : std::string();
      for (const int64_t n : touched) {
        if (n > newCount) break;
        const int64_t from = (n - 1) * unit;
        const auto inCommitted = static_cast<size_t>(from - (first - 1) * unit);
        std::string before = inCommitted < committed.size()
                                 ? committed.substr(inCommitted, static_cast<size_t>(unit))
                                 : std::string();
        const std::string record = Patched(c, from, from + unit, std::move(before));
        std::vector<SqlValue> params{Number(n), SqlBinary(record)};
        if (t.Keyed) {
          std::string key = t.KeyOf(record);
          params.push_back(BlankKey(key) ? SqlNull() : SqlBinary(std::move(key)));
        }
        if (!t.Columns.empty()) {
          std::string memo;
          const int32_t p = hasMemo && static_cast<size_t>(t.MemoAt) + 4 <= record.size()
                                ? le::S32(record, static_cast<size_t>(t.MemoAt))
                                : 0;
          if (p > 0) {
            if (const OpenEntry* notes = NotesOf(t)) memo = NoteAt(*notes, p);
          }
          for (SqlValue& v : t.Typed(record, memo)) params.push_back(std::move(v));
        }
        db_->Exec(upsert, params);
      }
    }
    // Bytes past the whole records stay with the file's row.
    const int64_t oldTail = c.diskLength - oldCount * unit;
    const int64_t newTail = c.length - newCount * unit;
    if (oldTail > 0 || newTail > 0) {
      const int64_t from = newCount * unit;
      std::string committedTail;
      if (from < c.diskLength) committedTail = ReadRecords(o, from, c.diskLength);
      const std::string tail = Patched(c, from, c.length, std::move(committedTail));
      db_->Exec("UPDATE warble_files SET bytes = $2 WHERE name = $1",
                {SqlText(o.name), tail.empty() ? SqlNull() : SqlBinary(tail)});
    }
  }

  // The notes file of a table, opened for the store's own reads.
  const OpenEntry* NotesOf(const PgRecordTable& t) {
    auto it = notesOpen_.find(t.NotesFile);
    if (it != notesOpen_.end()) return &it->second;
    const std::optional<std::pair<std::string, std::string>> row = FindFile(t.NotesFile);
    if (!row || row->second != "notes") return nullptr;
    OpenEntry o;
    o.kind = Kind::Notes;
    o.name = row->first;
    return &notesOpen_.emplace(t.NotesFile, o).first->second;
  }

  // The note at 1-based position p, as the record files read it.
  std::string NoteAt(const OpenEntry& notes, int32_t p) const {
    if (p <= 0) return {};
    const std::string word = ReadRange(notes, p - 1, p + 1);
    if (word.size() < 2) return {};
    const int16_t l = le::S16(word, 0);
    if (l <= 0) return {};
    return ReadRange(notes, p + 1, p + 1 + l);
  }

  // A notes file's change: its entries from the one the change starts in
  // are parsed again from the new bytes as the load parses them, until an
  // entry starts where one started before past the last changed byte (the
  // rest is as it was).
  void ApplyNotes(const OpenEntry& o, const FileChange& c) {
    int64_t changedFrom = c.minLength < c.diskLength ? c.minLength : c.length;
    int64_t changedTo = c.minLength < c.diskLength ? c.diskLength : 0;
    for (const auto& [at, bytes] : c.runs) {
      changedFrom = std::min(changedFrom, at);
      changedTo = std::max(changedTo, at + static_cast<int64_t>(bytes.size()));
    }
    if (c.length != c.diskLength) {
      changedFrom = std::min(changedFrom, std::min(c.length, c.diskLength));
      changedTo = std::max(changedTo, std::max(c.length, c.diskLength));
    }
    if (changedTo <= changedFrom) return;
    SqlResult row = db_->Exec(
        "SELECT position - 1 FROM warble_notes WHERE file = $1 AND position - 1 <= $2 "
        "ORDER BY position DESC LIMIT 1",
        {SqlText(o.name), Number(changedFrom)});
    int64_t start = row.Rows() == 0 ? 0 : TextInt(row.Cell(0, 0));
    if (start > changedFrom) start = changedFrom;
    // An entry is at most 2 + 32767 bytes: a window that far past the
    // change nearly always reaches an old start again.
    for (int64_t windowEnd = std::min(c.length, changedTo + int64_t{2} * 32769);;
         windowEnd = c.length) {
      SqlResult old = db_->Exec(
          "SELECT position - 1 FROM warble_notes WHERE file = $1 AND position - 1 >= $2 AND "
          "position - 1 <= $3 ORDER BY position",
          {SqlText(o.name), Number(changedTo), Number(windowEnd)});
      std::set<int64_t> oldStarts;
      for (int i = 0; i < old.Rows(); ++i) oldStarts.insert(TextInt(old.Cell(i, 0)));
      const std::string bytes =
          Patched(c, start, windowEnd, ReadRange(o, start, std::min(windowEnd, c.diskLength)));
      std::vector<std::pair<int64_t, std::pair<std::string, bool>>> entries;
      int64_t at = start;
      int64_t stop = -1;
      while (at < windowEnd) {
        if (at >= changedTo && oldStarts.count(at) != 0) {
          stop = at;
          break;
        }
        const auto rel = static_cast<size_t>(at - start);
        size_t size = bytes.size() - rel;
        bool whole = false;
        if (size >= 2) {
          const int16_t length = le::S16(bytes, rel);
          if (length >= 0 && rel + 2 + static_cast<size_t>(length) <= bytes.size()) {
            whole = true;
            size = 2 + static_cast<size_t>(length);
          }
        }
        if (!whole && windowEnd < c.length) break;  // may run on past the window
        entries.push_back(
            {at, {whole ? bytes.substr(rel + 2, size - 2) : bytes.substr(rel), whole}});
        at += static_cast<int64_t>(size);
      }
      if (stop < 0 && windowEnd < c.length) continue;  // no old start reached: all of it
      db_->Exec(stop < 0 ? "DELETE FROM warble_notes WHERE file = $1 AND position - 1 >= $2"
                         : "DELETE FROM warble_notes WHERE file = $1 AND position - 1 >= $2 AND "
                           "position - 1 < $3",
                stop < 0 ? std::vector<SqlValue>{SqlText(o.name), Number(start)}
                         : std::vector<SqlValue>{SqlText(o.name), Number(start), Number(stop)});
      for (const auto& [position, entry] : entries) {
        db_->Exec("INSERT INTO warble_notes (file, position, note, whole) VALUES ($1, $2, $3, $4)",
                  {SqlText(o.name), Number(position + 1), SqlBinary(entry.first),
                   SqlText(entry.second ? "true" : "false")});
      }
      return;
    }
  }

  std::unique_ptr<PgConnection> db_;
  std::vector<PgRecordTable> tables_;
  std::map<int, OpenEntry> open_;
  std::map<std::string, OpenEntry> known_;
  std::map<std::string, OpenEntry> notesOpen_;
  int nextHandle_ = 1;
  mutable bool inSave_ = false;
  // The lengths read inside the open save, by file name.
  mutable std::map<std::string, int64_t> savedLengths_;
  // Whether warble_files is known to list the change log.
  bool changeLogListed_ = false;
  bool listedInSave_ = false;
  // The change log's last save number and its end, read at the save's begin.
  int64_t lastSaveNo_ = 0;
  int64_t logEnd_ = 0;
};

}  // namespace

std::unique_ptr<FileStore> MakePgStore(std::unique_ptr<PgConnection> db,
                                       std::vector<PgRecordTable> tables) {
  return std::make_unique<PgStore>(std::move(db), std::move(tables));
}

}  // namespace warble
