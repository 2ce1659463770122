// `warble database` (see database_command.h).
#include "app/database_command.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "app/error_trap.h"
#include "console/error.h"
#include "data/change_log.h"
#include "data/file_layouts.h"
#include "data/pg_connection.h"
#include "data/pg_store.h"
#include "data/record_files.h"
#include "data/record_holds.h"
#include "data/transaction.h"
#include "reports/export_table.h"

namespace warble {

namespace {

// Moves the books between the files of the current directory and a PostgreSQL database, and opens
// such a database as a file store. Layouts read from the screen library shape the work: Init makes
// one table per form, Load fills the tables and Dump writes the files back. A record is stored as
// its raw bytes beside typed columns; Dump rebuilds from the raw bytes, while the views show the
// typed columns. The table warble_files lists the loaded files by kind, and Dump follows that
// list. The order is init, load, dump, and the schema is checked at the start of all three.
constexpr char kProgramName[] = "Warble Ledger";
// Ends in .DB, so BooksFile accepts it, but Load asks FormOfFile first: this name is reached only
// when no form claims it as its data file.
constexpr char kErrorLogFile[] = "ERCODE.DB";

// A failure of the command, its message for the operator.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Upper(std::string_view text);

// Whether two file names are the same, case ignored, as the data directory
// matches them.
bool SameName(std::string_view a, std::string_view b);

// Changes only the ASCII letters a to z, by arithmetic and without the locale, so other bytes of a
// name stay as they are and matching does not depend on the machine's settings.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

// Reads four bytes with the lowest first, by walking from the highest byte down: 01 02 00 00 gives
// 513. The view's index is unchecked, so the caller must make sure that at + 4 lies within bytes.
uint32_t ReadU32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k)
    v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(k)]);
  return v;
}

// The reverse of ReadU32, lowest byte first: 258 is appended as 02 01 00 00.
void AppendU32(std::string& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  // Binary mode matters: record lengths and note positions are byte counts, and a translated line
  // end would shift them.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CommandError("cannot read " + path.filename().string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Pushes the buffered bytes out before the stream is tested; a full disk might otherwise show
  // only when the destructor closes the file, where nothing reports it.
  out.flush();
  if (!out) throw CommandError("cannot write " + name + " in this directory");
}

// One data file of the table of files, as its form lays it out.
struct FormFile {
  FileLayout File;
  // The order of these columns is a contract: the table, the insert statement and the values from
  // AppendTypedValues all follow it.
  ExportLayout Columns;
  std::string Table;  // FORM_records
};

std::vector<FormFile> LoadFormFiles(const std::string& library) {
  std::vector<FormFile> forms;
  for (const FileEntry& entry : FileEntries()) {
    FormFile f;
    f.File = LoadFileLayout(library, entry.Form);
    // Later code divides file sizes by RecordLength, so a layout without a positive length stops
    // the command here.
    if (f.File.RecordLength <= 0) {
      throw CommandError("the screen library has no form " + std::string(entry.Form));
    }
    f.Columns = LayoutOfFile(f.File);
    f.Table = f.File.Form + "_records";
    forms.push_back(std::move(f));
  }
  return forms;
}

// Finds the form whose data file, or with index set whose index file, has this name in any case;
// null when there is none. The pointer leads into forms, so it holds only while that vector is
// alive and unchanged.
const FormFile* FormOfFile(const std::vector<FormFile>& forms, std::string_view name, bool index) {
  const std::string upper = Upper(name);
  for (const FormFile& f : forms) {
    if (!index && upper == Upper(f.File.DataFile)) return &f;
    // A form without an index has an empty IndexFile, which must not be taken for a name.
    if (index && !f.File.IndexFile.empty() && upper == Upper(f.File.IndexFile)) return &f;
  }
  return nullptr;
}

// A kind without a case of its own also ends up as text.
const char* SqlType(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer: return "bigint";
    case ColumnKind::Real: return "double precision";
    case ColumnKind::Date: return "date";
    case ColumnKind::Text: break;
  }
  return "text";
}

// ---- The schema --------------------------------------------------------------

enum class SchemaState { Empty, Ours, NoBooksSchema };

// What the database holds: nothing, our schema (its version checked), or
// tables of another program (a CommandError).
SchemaState ReadSchemaState(PgConnection& db) {
  // to_regclass yields NULL for a missing table where a plain SELECT would raise an error, so this
  // question can be put to an empty database.
  SqlResult ours = db.Exec("SELECT to_regclass('warble_schema') IS NOT NULL");
  if (ours.Cell(0, 0) == "t") {
    SqlResult row = db.Exec("SELECT program, version FROM warble_schema");
    // The row count comes first, so the cell is read only when there is exactly one row.
    if (row.Rows() != 1 || row.Cell(0, 0) != kProgramName) {
      throw CommandError("the database at " + db.Where() +
                         " belongs to another program (its warble_schema is not ours)");
    }
    const int version = std::atoi(row.Cell(0, 1).c_str());
    // Only a higher version is refused; an equal or lower one goes on as Ours.
    if (version > kSchemaVersion) {
      throw CommandError("the database at " + db.Where() + " has schema version " +
                         std::to_string(version) + ", newer than this program's " +
                         std::to_string(kSchemaVersion) + ": use a newer warble");
    }
    return SchemaState::Ours;
  }
  // Views are listed in information_schema.tables too, so a single table or view in the current
  // schema is enough to make the database count as not empty.
  SqlResult tables = db.Exec(
      "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()");
  return tables.Cell(0, 0) == "0" ? SchemaState::Empty : SchemaState::NoBooksSchema;
}

// Returns only for Ours; both other states leave by an exception, so callers may use the warble_
// tables right after it.
void RequireOurSchema(PgConnection& db) {
  switch (ReadSchemaState(db)) {
    case SchemaState::Ours: return;
    case SchemaState::Empty:
      throw CommandError("the database at " + db.Where() +
                         " has no schema of ours: make it with warble database init first");
    case SchemaState::NoBooksSchema: break;
  }
  throw CommandError("the database at " + db.Where() + " holds tables of another program");
}

// Load adds a row to warble_files for each file it takes in, so any row means books. After loading
// a directory without books files the table is still empty, and a later load is accepted.
bool HoldsBooks(PgConnection& db) {
  return db.Exec("SELECT EXISTS (SELECT 1 FROM warble_files)").Cell(0, 0) == "t";
}

int Init(PgConnection& db, const std::vector<FormFile>& forms, std::ostream& out) {
  switch (ReadSchemaState(db)) {
    case SchemaState::Ours:
      throw CommandError("the database at " + db.Where() + " holds the schema already");
    case SchemaState::NoBooksSchema:
      throw CommandError("the database at " + db.Where() +
                         " holds tables of another program: init wants an empty database");
    case SchemaState::Empty: break;
  }
  // PostgreSQL runs CREATE statements inside transactions, so a failure before the COMMIT leaves
  // no half-made schema that the next init would refuse.
  db.Exec("BEGIN");
  db.Exec("CREATE TABLE warble_schema (program text NOT NULL, version integer NOT NULL)");
  db.Exec("INSERT INTO warble_schema (program, version) VALUES ($1, $2)",
          {SqlText(kProgramName), SqlText(std::to_string(kSchemaVersion))});
  // What bytes holds depends on kind: the torn tail of a data file or error log, or the content of
  // a file kept whole. NULL means that nothing extra was kept, and for an index that it can be
  // made from its records.
  db.Exec("CREATE TABLE warble_files (name text PRIMARY KEY, kind text NOT NULL, bytes bytea)");
  // position is the 1-based byte offset of the entry in its notes file, the same number a record's
  // memo field holds. whole tells an entry with a valid length from leftover bytes.
  db.Exec(
      "CREATE TABLE warble_notes (file text NOT NULL, position integer NOT NULL, "
      "note bytea NOT NULL, whole boolean NOT NULL, PRIMARY KEY (file, position))");
  // position is the 0-based byte offset in the log. The columns between it and entry may be NULL,
  // because torn bytes have no save number, kind or names.
  db.Exec(
      "CREATE TABLE warble_change_log (position bigint PRIMARY KEY, save_no bigint, kind text, "
      "operator text, terminal text, data_file text, entry bytea NOT NULL)");
  db.Exec("CREATE TABLE warble_error_log (record_no integer PRIMARY KEY, record bytea NOT NULL)");
  MakeHoldTable(db);
  for (const FormFile& f : forms) {
    std::string create = "CREATE TABLE " + QuoteIdentifier(f.Table) +
                         " (record_no integer PRIMARY KEY, record bytea NOT NULL, key bytea";
    // The view gets the record number and the typed columns but leaves out the raw record and key.
    std::string view = "CREATE VIEW " + QuoteIdentifier(f.File.Form) + " AS SELECT record_no";
    for (const ExportColumn& c : f.Columns.Columns) {
      create += ", " + QuoteIdentifier(c.Name) + " " + SqlType(c.Kind);
      view += ", " + QuoteIdentifier(c.Name);
    }
    db.Exec(create + ")");
    db.Exec(view + " FROM " + QuoteIdentifier(f.Table));
    // A unique index in PostgreSQL lets many NULLs stand side by side. LoadRecords stores a blank
    // key as NULL, so several records without a key fit, while two records with the same real key
    // are refused.
    if (!f.File.IndexFile.empty()) {
      db.Exec("CREATE UNIQUE INDEX " + QuoteIdentifier(f.File.Form + "_key") + " ON " +
              QuoteIdentifier(f.Table) + " (key)");
    }
  }
  db.Exec("COMMIT");
  out << "warble database: made the schema (version " << kSchemaVersion << ", " << forms.size()
      << " data files with their views) in " << db.Where() << "\n";
  return 0;
}

// ---- Load -----------------------------------------------------------------

// The note at 1-based position p of a notes file's bytes, as the record
// files read it.
std::string NoteAt(std::string_view notes, int64_t p) {
  // Both length bytes must lie inside the file. With 10 bytes, p = 9 is the last position
  // accepted; p = 10 would need an eleventh byte. Zero and negative positions mean no note.
  if (p <= 0 || static_cast<size_t>(p) + 1 > notes.size()) return {};
  const auto at = static_cast<size_t>(p - 1);
  // The length is a signed 16-bit number, low byte first, so stored values from 8000 hex up turn
  // negative and count as no note.
  const auto length = static_cast<int16_t>(static_cast<uint8_t>(notes[at]) |
                                           static_cast<uint8_t>(notes[at + 1]) << 8);
  if (length < 0) return {};
  // A length running past the end is cut to what is there: with at = 4, 10 bytes in all and a
  // stored length of 9, four bytes are returned.
  const size_t n = std::min(static_cast<size_t>(length), notes.size() - at - 2);
  return std::string(notes.substr(at + 2, n));
}

// The length-prefixed text of a change log entry at at, advancing at.
std::string LogText(std::string_view entry, size_t& at) {
  if (at >= entry.size()) return {};
  const size_t n = static_cast<uint8_t>(entry[at]);
  std::string text(entry.substr(at + 1, std::min(n, entry.size() - at - 1)));
  // Moves on by the stored length even when the text was cut short, so at may land past the end;
  // the next call then returns an empty text through the first test.
  at += 1 + n;
  return text;
}

struct LoadCounts {
  int Files = 0;
  // Counts the whole records of the data files and the error log; notes and change log entries are
  // not included.
  int64_t Records = 0;
};

// The typed columns of a record with its memo text, as statement
// parameters in the columns' order.
void AppendTypedValues(const FormFile& f, const RecordDecoder& decoder, std::string_view record,
                       std::string_view memo, ExportRow& row, std::vector<SqlValue>& params) {
  // row is working space lent by the caller and filled anew here; its cells are read by the same
  // index as the columns.
  decoder.Decode(record, memo, row);
  for (size_t c = 0; c < f.Columns.Columns.size(); ++c) {
    const ExportCell& cell = row[c];
    const ExportColumn& column = f.Columns.Columns[c];
    if (cell.Empty) {
      params.push_back(SqlNull());
    } else if (column.Kind == ColumnKind::Integer) {
      // Rounds before writing the number as text, since bigint takes no fraction: 41.9999 goes in
      // as 42.
      params.push_back(SqlText(std::to_string(std::llround(cell.Number))));
    } else if (column.Identity) {
      // The typed column, and so the view, gets the masked form of the identity.
      params.push_back(SqlText(MaskedIdentity(cell.Text)));
    } else {
      // Reals and dates go as text as well; the server converts them to the column's type and
      // refuses a text it cannot read.
      params.push_back(SqlText(cell.Text));
    }
  }
}

void LoadRecords(PgConnection& db, const FormFile& f, const std::string& bytes,
                 const std::map<std::string, std::string>& notesFiles, LoadCounts& counts) {
  const auto length = static_cast<size_t>(f.File.RecordLength);
  // Whole records only: with a length of 128, a file of 300 bytes gives 2 records and leaves a
  // tail of 44 bytes.
  const size_t whole = bytes.size() / length;
  const int memo = FirstMemoField(f.File.Defs);
  const RecordField memoField = f.File.FieldNo(memo);
  // Load keys the notes by upper-case name, so the lookup must be upper-case too. A missing notes
  // file just leaves the memo texts empty.
  const auto notes = notesFiles.find(Upper(f.File.Form + ".NOT"));
  RecordDecoder decoder(f.Columns, f.File);
  ExportRow row;
  std::string insert = "INSERT INTO " + QuoteIdentifier(f.Table) + " (record_no, record, key";
  std::string values = "$1, $2, $3";
  // $1 to $3 are the record number, the raw record and the key, so the first typed column is $4.
  int slot = 4;
  for (const ExportColumn& c : f.Columns.Columns) {
    insert += ", " + QuoteIdentifier(c.Name);
    values += ", $" + std::to_string(slot++);
  }
  insert += ") VALUES (" + values + ")";
  for (size_t n = 0; n < whole; ++n) {
    const std::string_view record = std::string_view(bytes).substr(n * length, length);
    std::string memoText;
    if (memoField && notes != notesFiles.end()) {
      const std::string_view p = FieldBytes(record, memoField);
      // The memo field holds the note's position as four bytes, low byte first. The signed cast
      // turns FFFFFFFF into -1, which NoteAt answers with an empty text.
      if (p.size() == 4) memoText = NoteAt(notes->second, static_cast<int32_t>(ReadU32(p, 0)));
    }
    std::vector<SqlValue> params;
    // Record numbers start at 1, and DumpRecords insists on an unbroken run from there.
    params.push_back(SqlText(std::to_string(n + 1)));
    params.push_back(SqlBinary(std::string(record)));
    if (f.File.IndexFile.empty()) {
      params.push_back(SqlNull());
    } else {
      std::string key = IndexKeyOf(f.File, record);
      // The view is given its length of 2 because the second character is a NUL, at which a plain
      // literal would end. A key of nothing but spaces and NULs, or an empty one, counts as blank.
      const bool blank = key.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos;
      params.push_back(blank ? SqlNull() : SqlBinary(std::move(key)));
    }
    AppendTypedValues(f, decoder, record, memoText, row, params);
    try {
      db.Exec(insert, params);
    } catch (const DatabaseError& e) {
      // Adds the data file and record number to the server's message, so the operator can find the
      // record that stopped the load.
      throw CommandError(f.File.DataFile + " record " + std::to_string(n + 1) + ": " + e.what());
    }
  }
  counts.Records += static_cast<int64_t>(whole);
  // A torn tail past the whole records is kept with the file's row.
  const std::string tail = bytes.substr(whole * length);
  // Written even without a tail, because Dump produces only the files that have a row here.
  db.Exec("INSERT INTO warble_files (name, kind, bytes) VALUES ($1, 'records', $2)",
          {SqlText(f.File.DataFile), tail.empty() ? SqlNull() : SqlBinary(tail)});
}

// The index file of f its records give: entry n holds n and record n's key.
std::string IndexFromRecords(const FormFile& f, std::string_view records) {
  const auto length = static_cast<size_t>(f.File.RecordLength);
  std::string index;
  // The division drops a torn tail, so Dump may pass a file's full bytes, tail included.
  for (size_t n = 0; n < records.size() / length; ++n) {
    AppendU32(index, static_cast<uint32_t>(n + 1));
    std::string key = IndexKeyOf(f.File, records.substr(n * length, length));
    // Pads or cuts the key to the fixed width. With a KeyWidth of 6, record 1 with the key A12
    // becomes 01 00 00 00, then A12 and three spaces: 10 bytes.
    key.resize(static_cast<size_t>(f.File.KeyWidth), ' ');
    index += key;
  }
  return index;
}

void LoadNotes(PgConnection& db, const std::string& name, std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    bool whole = false;
    // Starts from the rest of the file: unless a valid length is found below, one last row takes
    // all remaining bytes and the loop ends.
    size_t size = bytes.size() - at;
    if (size >= 2) {
      const auto length = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                               static_cast<uint8_t>(bytes[at + 1]) << 8);
      // A stored length of 5 at offset 0 makes an entry of 7 bytes at position 1, and the next one
      // is at position 8. Length 0 is a valid, empty note of 2 bytes.
      if (length >= 0 && at + 2 + static_cast<size_t>(length) <= bytes.size()) {
        whole = true;
        size = 2 + static_cast<size_t>(length);
      }
    }
    // A whole entry keeps its text; bytes that make no entry are kept as
    // they are, to the end of the file.
    const std::string_view kept = whole ? bytes.substr(at + 2, size - 2) : bytes.substr(at);
    db.Exec("INSERT INTO warble_notes (file, position, note, whole) VALUES ($1, $2, $3, $4)",
            {SqlText(name), SqlText(std::to_string(at + 1)), SqlBinary(std::string(kept)),
             SqlText(whole ? "true" : "false")});
    at += size;
  }
  db.Exec("INSERT INTO warble_files (name, kind) VALUES ($1, 'notes')", {SqlText(name)});
}

void LoadChangeLog(PgConnection& db, const std::string& name, std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t size = 0;
    // An entry opens with the marker and a fixed part of 48 bytes. Testing for all 48 first keeps
    // the reads of the length, save number and kind inside the log.
    if (bytes.substr(at, 4) == "WBCL" && at + 48 <= bytes.size()) {
      const uint32_t length = ReadU32(bytes, at + 4);
      // The stored length covers the whole entry, fixed part included, so less than 48 cannot be
      // right. Otherwise size stays 0, which sends these bytes down the torn branch.
      if (length >= 48 && at + length <= bytes.size()) size = length;
    }
    std::vector<SqlValue> params{SqlText(std::to_string(at))};
    if (size != 0) {
      const std::string_view entry = bytes.substr(at, size);
      // The operator, terminal and data file follow the fixed part in this order, and LogText
      // moves text from one to the next.
      size_t text = 48;
      const std::string op = LogText(entry, text);
      const std::string terminal = LogText(entry, text);
      const std::string file = LogText(entry, text);
      params.push_back(SqlText(std::to_string(ReadU32(entry, 8))));
      params.push_back(SqlText(std::string(1, entry[12])));
      params.push_back(SqlBinary(op));
      params.push_back(SqlBinary(terminal));
      params.push_back(SqlBinary(file));
    } else {
      // Torn bytes, kept as they are up to the next entry's marker.
      const size_t next = bytes.find("WBCL", at + 1);
      size = (next == std::string_view::npos ? bytes.size() : next) - at;
      // Five NULLs fill save_no to data_file, so that the raw bytes remain parameter $7 in both
      // branches.
      for (int k = 0; k < 5; ++k) params.push_back(SqlNull());
    }
    // The raw bytes are stored for whole and torn pieces alike; Dump joins them in order of
    // position to get the log back.
    params.push_back(SqlBinary(std::string(bytes.substr(at, size))));
    // The names are sent as bytes and stored as the server's text of them,
    // so a name the server's encoding would refuse never stops the load.
    db.Exec(
        "INSERT INTO warble_change_log (position, save_no, kind, operator, terminal, data_file, "
        "entry) VALUES ($1, $2, $3, encode($4, 'escape'), encode($5, 'escape'), "
        "encode($6, 'escape'), $7)",
        params);
    at += size;
  }
  db.Exec("INSERT INTO warble_files (name, kind) VALUES ($1, 'change log')", {SqlText(name)});
}

// Works as LoadRecords does, but with a fixed record length and without key, memo or typed
// columns; the tail is kept in the file's row.
void LoadErrorLog(PgConnection& db, const std::string& name, const std::string& bytes,
                  LoadCounts& counts) {
  const auto length = static_cast<size_t>(kErrorLogRecordLength);
  const size_t whole = bytes.size() / length;
  for (size_t n = 0; n < whole; ++n) {
    db.Exec("INSERT INTO warble_error_log (record_no, record) VALUES ($1, $2)",
            {SqlText(std::to_string(n + 1)), SqlBinary(bytes.substr(n * length, length))});
  }
  counts.Records += static_cast<int64_t>(whole);
  const std::string tail = bytes.substr(whole * length);
  db.Exec("INSERT INTO warble_files (name, kind, bytes) VALUES ($1, 'error log', $2)",
          {SqlText(name), tail.empty() ? SqlNull() : SqlBinary(tail)});
}

// Whether a file of the data directory is of the books: a data, notes or
// index file (the company record, the next numbers and the error log are
// data files) or the change log; not the lock, the journal, the screen
// library or a print file.
bool BooksFile(std::string_view name) {
  const std::string upper = Upper(name);
  // The name is upper-cased but the constant is not, so kChangeLogFile itself has to be in upper
  // case to match.
  return upper.ends_with(".DB") || upper.ends_with(".NOT") || upper.ends_with(".NDX") ||
         upper == kChangeLogFile;
}

// The books files of the data directory (the current one), by name.
std::map<std::string, std::string> DirectoryFiles() {
  std::map<std::string, std::string> files;
  for (const auto& item : std::filesystem::directory_iterator(".")) {
    const std::string name = item.path().filename().string();
    // Names keep the case they have on disk, and Dump writes them back that way. Directories are
    // passed over, and the contents are held in memory in full.
    if (item.is_regular_file() && BooksFile(name)) files.emplace(name, ReadWholeFile(item.path()));
  }
  return files;
}

int Load(PgConnection& db, const std::vector<FormFile>& forms, std::ostream& out) {
  RequireOurSchema(db);
  if (HoldsBooks(db)) {
    throw CommandError("the database at " + db.Where() +
                       " holds books already: load wants a database with none");
  }
  const std::map<std::string, std::string> files = DirectoryFiles();
  std::map<std::string, std::string> notes;
  // Gathers the notes before any record is loaded, because LoadRecords needs them for the memo
  // columns whatever order the files come in.
  for (const auto& [name, bytes] : files) {
    if (Upper(name).ends_with(".NOT")) notes.emplace(Upper(name), bytes);
  }
  LoadCounts counts;
  // One transaction for all files: if one fails, no books are left behind and the load can be run
  // again.
  db.Exec("BEGIN");
  for (const auto& [name, bytes] : files) {
    ++counts.Files;
    const std::string upper = Upper(name);
    // The order of the tests decides: a form's data file or index is recognised before the looser
    // test for .NOT and the fixed log names.
    if (const FormFile* f = FormOfFile(forms, name, false)) {
      LoadRecords(db, *f, bytes, notes, counts);
    } else if (const FormFile* keyed = FormOfFile(forms, name, true)) {
      // An index is made again from its records; one that is not what they
      // give (damaged, or of records since changed) is kept as it is.
      const auto records = files.find(keyed->File.DataFile);
      // Compares byte for byte with what IndexFromRecords would make. The data file is looked up
      // by its exact name, so if it is absent or spelled in another case the index is kept as it
      // is.
      const bool derived =
          records != files.end() && IndexFromRecords(*keyed, records->second) == bytes;
      // NULL tells Dump to make the index from the records; stored bytes are written back
      // unchanged.
      db.Exec("INSERT INTO warble_files (name, kind, bytes) VALUES ($1, 'index', $2)",
              {SqlText(name), derived ? SqlNull() : SqlBinary(bytes)});
    } else if (upper.ends_with(".NOT")) {
      LoadNotes(db, name, bytes);
    } else if (SameName(name, kChangeLogFile)) {
      LoadChangeLog(db, name, bytes);
    } else if (SameName(name, kErrorLogFile)) {
      LoadErrorLog(db, name, bytes, counts);
    } else {
      // Takes the remaining books files, such as a .DB or .NDX that belongs to no form, as plain
      // bytes.
      db.Exec("INSERT INTO warble_files (name, kind, bytes) VALUES ($1, 'file', $2)",
              {SqlText(name), SqlBinary(bytes)});
    }
  }
  db.Exec("COMMIT");
  out << "warble database: loaded " << counts.Files << " files (" << counts.Records
      << " records) into " << db.Where() << "\n";
  return 0;
}

// ---- Dump -----------------------------------------------------------------

// The records of a table in record order, checked to be 1, 2, ... of
// length bytes each.
std::string DumpRecords(PgConnection& db, const std::string& table, const std::string& file,
                        size_t length, int64_t& count) {
  SqlResult rows = db.Exec(
      "SELECT record_no, record FROM " + QuoteIdentifier(table) + " ORDER BY record_no", {}, true);
  std::string bytes;
  bytes.reserve(length * static_cast<size_t>(rows.Rows()));
  for (int r = 0; r < rows.Rows(); ++r) {
    const std::string no = rows.Cell(r, 0);
    const std::string record = rows.Cell(r, 1);
    // record_no is an integer: the binary form is four bytes, big-endian.
    uint32_t recNo = 0;
    // Puts the number together from the highest byte down: 00 00 01 02 gives 258.
    for (const char c : no) recNo = recNo << 8 | static_cast<uint8_t>(c);
    // A record's place in the file is its number, so a gap or a wrong length would shift all
    // records after it; the dump stops instead.
    if (recNo != static_cast<uint32_t>(r + 1) || record.size() != length) {
      throw CommandError(file + ": the database's record " + std::to_string(recNo) +
                         " is not the next record of " + std::to_string(length) + " bytes");
    }
    bytes += record;
  }
  count += rows.Rows();
  return bytes;
}

int Dump(PgConnection& db, const std::vector<FormFile>& forms, std::ostream& out) {
  RequireOurSchema(db);
  // Looked at before anything is read or written, so existing books are not overwritten or mixed
  // with those of the database.
  for (const auto& item : std::filesystem::directory_iterator(".")) {
    const std::string name = item.path().filename().string();
    if (BooksFile(name)) {
      throw CommandError("this directory holds files (" + name +
                         "): dump writes the books into a data directory holding none");
    }
  }
  // One snapshot of the books, whatever saves others make meanwhile.
  db.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  if (!HoldsBooks(db)) throw CommandError("the database at " + db.Where() + " holds no books");
  SqlResult list = db.Exec("SELECT name, kind, bytes FROM warble_files ORDER BY name", {}, true);
  int64_t records = 0;
  std::map<std::string, std::string> written;  // data files by upper-case name
  std::vector<int> indexes;
  for (int r = 0; r < list.Rows(); ++r) {
    const std::string name = list.Cell(r, 0);
    const std::string kind = list.Cell(r, 1);
    // Here NULL reads as nothing to add; only the index branch goes back to IsNull, since there it
    // means an index to be made.
    const std::string kept = list.IsNull(r, 2) ? std::string() : list.Cell(r, 2);
    std::string bytes;
    if (kind == "records") {
      const FormFile* f = FormOfFile(forms, name, false);
      if (f == nullptr) throw CommandError("the database holds " + name + ", a file of no form");
      // Whole records first and then the torn tail, which gives the file the bytes it was loaded
      // with as long as the records are unchanged.
      bytes = DumpRecords(db, f->Table, name, static_cast<size_t>(f->File.RecordLength), records) +
              kept;
      // Keeps a copy for the indexes made at the end, under the upper-case name by which they look
      // it up.
      written.emplace(Upper(name), bytes);
    } else if (kind == "index") {
      if (list.IsNull(r, 2)) {
        // The list is sorted by name, so an index may come up before its data file; only the row
        // number is noted for now.
        indexes.push_back(r);  // made once its records are written
        continue;
      }
      bytes = kept;
    } else if (kind == "notes") {
      SqlResult notes =
          db.Exec("SELECT note, whole FROM warble_notes WHERE file = $1 ORDER BY position",
                  {SqlText(name)}, true);
      for (int n = 0; n < notes.Rows(); ++n) {
        const std::string note = notes.Cell(n, 0);
        // In the binary form a boolean is one byte, 1 for true.
        if (notes.Cell(n, 1) == std::string(1, '\1')) {
          // Puts back the two length bytes that LoadNotes took off, low byte first: a note of 300
          // bytes gets 2C 01. Rows that are not whole go out without them.
          bytes += static_cast<char>(note.size() & 0xFF);
          bytes += static_cast<char>((note.size() >> 8) & 0xFF);
        }
        bytes += note;
      }
    } else if (kind == "change log") {
      SqlResult entries =
          db.Exec("SELECT entry FROM warble_change_log ORDER BY position", {}, true);
      for (int n = 0; n < entries.Rows(); ++n) bytes += entries.Cell(n, 0);
    } else if (kind == "error log") {
      bytes = DumpRecords(db, "warble_error_log", name, static_cast<size_t>(kErrorLogRecordLength),
                          records) +
              kept;
    } else if (kind == "file") {
      bytes = kept;
    } else {
      throw CommandError("the database holds " + name + " of a kind this program does not know");
    }
    WriteWholeFile(name, bytes);
  }
  for (const int r : indexes) {
    const std::string name = list.Cell(r, 0);
    const FormFile* f = FormOfFile(forms, name, true);
    if (f == nullptr) throw CommandError("the database holds " + name + ", an index of no form");
    const auto records = written.find(Upper(f->File.DataFile));
    // If the list has no data file for this index, an empty view is passed and the index file
    // comes out empty.
    WriteWholeFile(name, IndexFromRecords(
                             *f, records == written.end() ? std::string_view() : records->second));
  }
  db.Exec("COMMIT");
  out << "warble database: wrote " << list.Rows() << " files (" << records << " records) from "
      << db.Where() << "\n";
  return 0;
}

}  // namespace

std::string BooksDatabase(const std::string& given) {
  // A database given by the caller wins over the environment; an empty result means that neither
  // names one.
  if (!given.empty()) return given;
  const char* url = std::getenv("WARBLE_DATABASE");
  return url != nullptr ? std::string(url) : std::string();
}

std::unique_ptr<FileStore> OpenDatabaseStore(const std::string& url,
                                             const std::string& libraryPath) {
  try {
    // Shared because the functions stored in the tables below outlive this call: they hold raw
    // pointers into the vector, and their copy of forms keeps it alive. Being const, it cannot
    // grow and move its elements.
    auto forms = std::make_shared<const std::vector<FormFile>>(LoadFormFiles(libraryPath));
    auto db = std::make_unique<PgConnection>(url);
    db->Exec("SET client_min_messages TO warning");
    RequireOurSchema(*db);
    std::vector<PgRecordTable> tables;
    for (const FormFile& f : *forms) {
      PgRecordTable t;
      t.File = f.File.DataFile;
      t.Table = f.Table;
      t.RecordLength = f.File.RecordLength;
      t.Keyed = true;  // every table has the key column; NULL where no index
      t.IndexFile = f.File.IndexFile;
      // Points into the shared vector, so a function that captures it must capture forms as well.
      const FileLayout* layout = &f.File;
      if (!t.IndexFile.empty()) {
        t.KeyOf = [forms, layout](std::string_view record) { return IndexKeyOf(*layout, record); };
      } else {
        t.KeyOf = [](std::string_view) { return std::string(); };
      }
      const int memo = FirstMemoField(f.File.Defs);
      const RecordField memoField = f.File.FieldNo(memo);
      // Memo number 0 means the form has no memo field; NotesFile and MemoAt then keep their
      // defaults.
      if (memo != 0 && memoField) {
        t.NotesFile = f.File.Form + ".NOT";
        // Start counts from 1 and MemoAt from 0: a field starting at 57 is at offset 56.
        t.MemoAt = f.File.Defs[static_cast<size_t>(memo)].Start - 1;
      }
      // Must list the names in the same order in which Typed returns its values, and both go by
      // f.Columns.
      for (const ExportColumn& c : f.Columns.Columns) t.Columns.push_back(c.Name);
      const FormFile* form = &f;
      auto decoder = std::make_shared<const RecordDecoder>(f.Columns, f.File);
      t.Typed = [forms, form, decoder](std::string_view record, const std::string& memoText) {
        ExportRow row;
        std::vector<SqlValue> params;
        AppendTypedValues(*form, *decoder, record, memoText, row, params);
        return params;
      };
      tables.push_back(std::move(t));
    }
    // The error log has neither key, notes nor typed columns, so the other members keep their
    // defaults.
    PgRecordTable errors;
    errors.File = kErrorLogFile;
    errors.Table = "warble_error_log";
    errors.RecordLength = kErrorLogRecordLength;
    tables.push_back(std::move(errors));
    return MakePgStore(std::move(db), std::move(tables));
  } catch (const CommandError& e) {
    // CommandError is private to this file, so it leaves as a DatabaseError that callers can
    // catch. A DatabaseError thrown inside the try passes through unchanged.
    throw DatabaseError(DatabaseFault::Refused, WithoutPassword(e.what(), url));
  }
}

// Returns 0 when the verb is done, 1 when it failed with a message on err, and 2 for wrong
// arguments.
int RunDatabaseCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                       std::ostream& out, std::ostream& err) {
  std::string url;
  // A URL on the command line wins over WARBLE_DATABASE. With neither, url stays empty and the
  // usage text is shown.
  if (args.size() == 2) {
    url = args[1];
  } else if (args.size() == 1 && std::getenv("WARBLE_DATABASE") != nullptr) {
    url = std::getenv("WARBLE_DATABASE");
  }
  // args.empty() has to come first, since args[0] is read further along in the same condition.
  if (args.empty() || args.size() > 2 || url.empty() ||
      (args[0] != "init" && args[0] != "load" && args[0] != "dump")) {
    err << "usage: warble database init|load|dump URL (or WARBLE_DATABASE set to the URL)\n";
    return 2;
  }
  const std::string& verb = args[0];
  try {
    const std::vector<FormFile> forms = LoadFormFiles(libraryPath);
    // Load reads and dump writes the data directory: no program may change
    // it meanwhile, and a save a crash cut off is rolled back first.
    DataDirectoryLock lock;
    // Init touches no file of the data directory and so goes without the lock.
    if (verb != "init") {
      if (lock.Take() == DataLock::Busy) throw CommandError(kDataDirectoryBusy);
      // Only load recovers the journal, because it is about to read the files a cut-off save may
      // have left half written. This has to follow Take, so that the journal is not one another
      // program is using.
      if (verb == "load" && JournalPresent()) (void)RecoverJournal();
    }
    // Declared after the lock and therefore destroyed before it: the connection is gone by the
    // time the directory is released.
    PgConnection db(url);
    db.Exec("SET client_min_messages TO warning");
    if (verb == "init") return Init(db, forms, out);
    if (verb == "load") return Load(db, forms, out);
    return Dump(db, forms, out);
  } catch (const CommandError& e) {
    err << "warble database " << verb << ": " << WithoutPassword(e.what(), url) << "\n";
  } catch (const DatabaseError& e) {
    err << "warble database " << verb << ": " << e.what() << "\n";
  } catch (const RuntimeError& e) {
    // Recovery and file access can raise the program's own numbered errors; the number is printed
    // with the message.
    err << "warble database " << verb << ": " << e.what() << " (error " << e.Number() << ")\n";
  } catch (const std::filesystem::filesystem_error& e) {
    err << "warble database " << verb << ": " << e.what() << "\n";
  }
  return 1;
}

}  // namespace warble
