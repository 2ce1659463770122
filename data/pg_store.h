// The books kept in a PostgreSQL database (the schema `warble database init`
// makes, app/database_command.h) as the store below RecordFiles:
//   - a data file of a form is its FORM_records table: record n is the row of
//     record_no n, its bytes exactly as the file holds them; every write keeps
//     the row's key (the key index's key bytes, NULL for a blank key) and its
//     typed columns, so the unique index refuses a duplicate code whoever
//     types it, and the views read what was saved;
//   - the error log is warble_error_log, rows of record_no and record bytes;
//   - a key index is read from its file's key column (entry n: n and record
//     n's key), so it is never written: the records' keys are the index;
//   - a notes file is its entries in warble_notes, each at its 1-based byte
//     position, the change log its entries in warble_change_log at their
//     0-based byte offsets, any other file its bytes in warble_files;
//   - a torn tail of a data file (bytes past its whole records) stays in its
//     warble_files row.
// Reads outside a save read the database as it is now, so what another
// operator saved shows up. A save is one transaction: BEGIN at its outermost
// begin, then a transaction-level advisory lock on the books (kBooksLockKey),
// which serializes saves, so a save's reads (READ COMMITTED, statement by
// statement) see every save committed before it, and the numbers and
// balances it reads stay its own until COMMIT; the held writes are applied
// at its commit. A write outside a save is a transaction of its own. A failed
// statement rolls the save back and throws RuntimeError: kErrDatabaseLost
// when the connection is gone, kErrDatabaseRefused otherwise (a duplicate
// key among them).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_store.h"
#include "data/pg_connection.h"

namespace warble {

// The advisory lock key every save of the books takes ("WARBLE" as bytes).
inline constexpr int64_t kBooksLockKey = 0x5741524230424BLL;

// What the store knows of a data file kept in a table of its own.
struct PgRecordTable {
  std::string File;   // "WBCUST.DB"
  std::string Table;  // "WBCUST_records"
  int RecordLength = 0;
  bool Keyed = false;     // whether the table has the key column
  std::string IndexFile;  // the key index read from the key column, or ""
  // The key index's key bytes of a record (Keyed only).
  std::function<std::string(std::string_view record)> KeyOf;
  // The memo text's notes file and where the record keeps the note's
  // position (-1: no memo).
  std::string NotesFile;
  int MemoAt = -1;
  // The typed columns and their values for a record and its memo text.
  std::vector<std::string> Columns;
  std::function<std::vector<SqlValue>(std::string_view record, const std::string& memo)> Typed;
};

// The store on db, a database with the books' schema; tables are the data
// files kept in tables of their own.
std::unique_ptr<FileStore> MakePgStore(std::unique_ptr<PgConnection> db,
                                       std::vector<PgRecordTable> tables);

}  // namespace warble
