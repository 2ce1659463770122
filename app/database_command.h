// The command-line subcommand `warble database init|load|dump URL`: the
// books of a data directory kept in a PostgreSQL database, run in the data
// directory. URL is a libpq connection string or postgresql:// URI (without
// one, WARBLE_DATABASE's); its password is never printed.
//
// The schema (version kSchemaVersion, in the connection's current schema):
//   warble_schema       one row: the program's name and the schema version
//   warble_files        a row per file of the data directory: its name, its
//                       kind and, where its bytes are kept in no table of
//                       their own, those bytes
//   FORM_records        a table per data file of the table of files
//                       (data/file_layouts.h): record_no, the record's bytes
//                       exactly as FORM.DB holds them, key (the key index's
//                       key bytes, NULL for a blank key) under a unique index
//                       where the file has a key index, and a typed column
//                       per field named like the SQLite export's
//   FORM                a view of FORM_records: record_no and the typed
//                       columns, for an accountant's SQL
//   warble_notes        the notes files' entries: file, position, text
//   warble_change_log   the change log's entries, their save, kind,
//                       operator, terminal and data file beside their bytes
//   warble_error_log    the error log's records
//   warble_holds        the holds of the operators on the records they edit
//                       (data/record_holds.h)
// An index file is made again from its records when dumped; one whose bytes
// are not those its records give is kept as it was.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/file_store.h"

namespace warble {

inline constexpr int kSchemaVersion = 1;

// Runs `database VERB URL` (args are the words after "database") with the
// forms of the library (the .QSL path): init makes the schema in a database
// holding no tables, load copies the books of the current directory into
// a database with the schema and no books, dump writes a database's books
// into the current directory, which must hold no data files. What was done
// goes to out, failures to err; the result is the exit status: 0 done, 1 a
// failure, 2 bad usage.
// The books of the database at url (a libpq connection string) as the
// run's store, with the forms of the library at libraryPath. Throws
// DatabaseError (data/pg_connection.h) with the program's message for a
// server that cannot be reached, a wrong password, a database of another
// program, one without the schema, or a schema of a newer version.
std::unique_ptr<FileStore> OpenDatabaseStore(const std::string& url,
                                             const std::string& libraryPath);

// The database the books are kept in: given when it is not "", else
// WARBLE_DATABASE's value; "" for the data directory's files.
std::string BooksDatabase(const std::string& given);

int RunDatabaseCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                       std::ostream& out, std::ostream& err);

}  // namespace warble
