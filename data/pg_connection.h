// A connection to a PostgreSQL server through libpq, for the books kept in a
// database. Every statement takes the values it uses as parameters
// (PQexecParams), never as text pasted into the SQL; the SQL texts are the
// program's own, and the only names built into them are of the program's own
// files, quoted (QuoteIdentifier). A failure throws DatabaseError with a
// message for the operator that names the server's host, port and database
// and never the password of the connection string.
// Relies on libpq (libpq-dev); PGPASSWORD, ~/.pgpass and service files work
// as libpq reads them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace warble {

// What went wrong with the database, for the message and for tests.
enum class DatabaseFault {
  Unreachable,    // no server answers at that address
  WrongPassword,  // the server refused the password (or wants one)
  Refused,        // any other refusal of the connection
  Statement,      // a statement failed
};

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(DatabaseFault fault, const std::string& what)
      : std::runtime_error(what), fault_(fault) {}
  DatabaseFault Fault() const { return fault_; }

 private:
  DatabaseFault fault_;
};

// One parameter: its bytes, or none for SQL NULL; binary parameters are
// sent as they are (bytea), text ones as text.
struct SqlValue {
  std::optional<std::string> Bytes;
  bool Binary = false;
};
SqlValue SqlText(std::string text);
SqlValue SqlBinary(std::string bytes);
SqlValue SqlNull();

// The rows of one statement's result, every cell as text, or as bytes when
// the statement asked for binary results.
class SqlResult {
 public:
  explicit SqlResult(pg_result* result) : result_(result) {}
  ~SqlResult();
  SqlResult(const SqlResult&) = delete;
  SqlResult& operator=(const SqlResult&) = delete;
  SqlResult(SqlResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
  SqlResult& operator=(SqlResult&&) = delete;

  int Rows() const;
  bool IsNull(int row, int column) const;
  std::string Cell(int row, int column) const;

 private:
  pg_result* result_;
};

// The host, port and database a connection string names, as messages show
// them ("host localhost port 5432 database books"); never its password.
std::string DescribeConnection(const std::string& url);

// A text with every occurrence of the connection string's password taken
// out (for a message of the server or libpq that could quote it).
std::string WithoutPassword(const std::string& text, const std::string& url);

class PgConnection {
 public:
  // Connects to url (a libpq connection string or postgresql:// URI).
  // Throws DatabaseError: Unreachable, WrongPassword or Refused.
  explicit PgConnection(const std::string& url);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs one statement with its parameters; binaryResult asks for the cells
  // as the server's binary form (bytea columns as their bytes).
  SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params = {},
                 bool binaryResult = false);
  // Runs statements of the program's own that take no values (several,
  // separated by semicolons, in one round trip); the last one's result.
  SqlResult ExecFixed(const std::string& sql);
  // Whether the connection to the server still stands.
  bool Connected() const;
  // "host H port P database D" of this connection.
  const std::string& Where() const { return where_; }

 private:
  pg_conn* conn_ = nullptr;
  std::string url_;
  std::string where_;
};

// name as a quoted SQL identifier ("WBCUST", a quote doubled).
std::string QuoteIdentifier(std::string_view name);

}  // namespace warble
