// The PostgreSQL connection (see pg_connection.h).
#include "data/pg_connection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <utility>

namespace warble {

namespace {

// The value of key in the parsed connection string url ("" when absent or
// when url cannot be parsed).
std::string ConnectionOption(const std::string& url, std::string_view key) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  if (error != nullptr) PQfreemem(error);
  if (options == nullptr) return {};
  std::string value;
  for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (key == o->keyword && o->val != nullptr) value = o->val;
  }
  // The value was copied into a std::string above, since freeing the array frees the strings it
  // points to.
  PQconninfoFree(options);
  return value;
}

std::string EnvOr(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset, so the fallback applies to it too.
  return value != nullptr && *value != '\0' ? std::string(value) : std::move(fallback);
}

std::string Describe(std::string_view host, std::string_view port, std::string_view db) {
  return "host " + std::string(host.empty() ? "the local socket" : host) + " port " +
         std::string(port.empty() ? "5432" : port) + " database " + std::string(db);
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The first line of a libpq or server message.
std::string FirstLine(std::string text) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

SqlValue SqlText(std::string text) { return SqlValue{std::move(text), false}; }
SqlValue SqlBinary(std::string bytes) { return SqlValue{std::move(bytes), true}; }
// Bytes stays without a value, which Exec turns into a null pointer; SqlText("") is an empty
// string instead, not NULL.
SqlValue SqlNull() { return SqlValue{}; }

SqlResult::~SqlResult() {
  // A moved-from SqlResult holds null, so each PGresult is cleared once.
  if (result_ != nullptr) PQclear(result_);
}

int SqlResult::Rows() const { return PQntuples(result_); }

bool SqlResult::IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

std::string SqlResult::Cell(int row, int column) const {
  // The length is passed explicitly so that a binary cell keeps its NUL bytes. A NULL cell also
  // comes back as an empty string; only IsNull tells the two apart.
  return {PQgetvalue(result_, row, column), static_cast<size_t>(PQgetlength(result_, row, column))};
}

std::string DescribeConnection(const std::string& url) {
  std::string db = ConnectionOption(url, "dbname");
  const std::string user = EnvOr("PGUSER", ConnectionOption(url, "user"));
  // Without a dbname in the string or the environment the database takes the user's name, as libpq
  // itself defaults it.
  if (db.empty()) db = EnvOr("PGDATABASE", user);
  std::string host = ConnectionOption(url, "host");
  if (host.empty()) host = EnvOr("PGHOST", ConnectionOption(url, "hostaddr"));
  std::string port = ConnectionOption(url, "port");
  if (port.empty()) port = EnvOr("PGPORT", "");
  return Describe(host, port, db);
}

std::string WithoutPassword(const std::string& text, const std::string& url) {
  const std::string password = ConnectionOption(url, "password");
  // An empty password would match at every position in the loop below.
  if (password.empty()) return text;
  std::string out = text;
  // The search resumes behind the three stars just written. With the password "*", the text "a*b"
  // becomes "a***b" and the search goes on at 4; resuming at 1 would find its own stars for ever.
  for (size_t at = out.find(password); at != std::string::npos; at = out.find(password, at + 3)) {
    out.replace(at, password.size(), "***");
  }
  return out;
}

PgConnection::PgConnection(const std::string& url) : url_(url) {
  // Set before connecting, so that the errors thrown below can name the server; a successful
  // connection replaces it with the values libpq settled on.
  where_ = DescribeConnection(url);
  conn_ = PQconnectdb(url.c_str());
  if (conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK) {
    where_ = Describe(PQhost(conn_), PQport(conn_), PQdb(conn_));
    // The server's notices (of an index made, a table that was not there)
    // are not the operator's business.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    return;
  }
  // The message is copied, and the password question below asked, before PQfinish frees the
  // connection that holds both.
  const std::string message =
      conn_ == nullptr ? std::string("out of memory") : WithoutPassword(PQerrorMessage(conn_), url);
  const bool needsPassword = conn_ != nullptr && PQconnectionNeedsPassword(conn_) != 0;
  // A constructor that throws never gets its destructor run, so the failed connection is released
  // here.
  if (conn_ != nullptr) PQfinish(conn_);
  conn_ = nullptr;
  if (needsPassword || Contains(message, "password authentication failed") ||
      Contains(message, "no password supplied")) {
    throw DatabaseError(
        DatabaseFault::WrongPassword,
        "the server at " + where_ + " refused the password (set it in PGPASSWORD or ~/.pgpass)");
  }
  if (Contains(message, "Connection refused") || Contains(message, "No such file or directory") ||
      Contains(message, "could not translate host name") || Contains(message, "timeout expired") ||
      Contains(message, "No route to host") || Contains(message, "Network is unreachable")) {
    throw DatabaseError(DatabaseFault::Unreachable,
                        "no PostgreSQL server can be reached at " + where_);
  }
  // Say what the server said (a database or role that does not exist), from
  // the first line of libpq's message, the password taken out.
  std::string reason = FirstLine(message);
  const size_t fatal = reason.find("FATAL:");
  // Skips the six characters of "FATAL:", so a line ending in "FATAL:  role x does not exist"
  // leaves "role x does not exist" once the blanks are gone.
  if (fatal != std::string::npos) reason = reason.substr(fatal + 6);
  while (!reason.empty() && reason.front() == ' ') reason.erase(0, 1);
  throw DatabaseError(DatabaseFault::Refused,
                      "the server at " + where_ + " refused the connection: " + reason);
}

PgConnection::~PgConnection() {
  if (conn_ != nullptr) PQfinish(conn_);
}

SqlResult PgConnection::ExecFixed(const std::string& sql) {
  // PQexec accepts several statements in one string, stops at the first that fails and returns
  // only the last result. PgStore's save relies on this to begin, lock and read the log's end
  // together.
  PGresult* result = PQexec(conn_, sql.c_str());
  const ExecStatusType status = result == nullptr ? PGRES_FATAL_ERROR : PQresultStatus(result);
  // The SqlResult takes ownership here; on the failing path below the result has to be cleared by
  // hand.
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return SqlResult(result);
  std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  if (result != nullptr) PQclear(result);
  message = WithoutPassword(FirstLine(message), url_);
  if (message.starts_with("ERROR:")) message = message.substr(6);
  while (!message.empty() && message.front() == ' ') message.erase(0, 1);
  throw DatabaseError(DatabaseFault::Statement, "the database at " + where_ + ": " + message);
}

bool PgConnection::Connected() const {
  // PQstatus reports what libpq last learned and sends nothing, so a dropped link shows only after
  // a call has failed on it. PgStore asks right after such a failure to tell a lost connection
  // from a refused statement.
  return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK;
}

SqlResult PgConnection::Exec(const std::string& sql, const std::vector<SqlValue>& params,
                             bool binaryResult) {
  // Three parallel arrays, one slot per parameter. The pointers borrow from params, which outlives
  // the call.
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  values.reserve(params.size());
  for (const SqlValue& p : params) {
    values.push_back(p.Bytes ? p.Bytes->data() : nullptr);
    // libpq reads the length only for binary parameters, where it is needed because the bytes may
    // contain NULs.
    lengths.push_back(p.Bytes ? static_cast<int>(p.Bytes->size()) : 0);
    formats.push_back(p.Binary ? 1 : 0);
  }
  // A text parameter is sent as a C string: the bytes of std::string are
  // followed by their terminating NUL.
  PGresult* result =
      PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                   lengths.data(), formats.data(), binaryResult ? 1 : 0);
  // A null result means libpq could not produce one at all, so the reason is then taken from the
  // connection.
  const ExecStatusType status = result == nullptr ? PGRES_FATAL_ERROR : PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return SqlResult(result);
  std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  if (result != nullptr) PQclear(result);
  // Only the first line is kept, which drops the DETAIL and HINT lines a server message may carry.
  message = WithoutPassword(FirstLine(message), url_);
  if (message.starts_with("ERROR:")) message = message.substr(6);
  while (!message.empty() && message.front() == ' ') message.erase(0, 1);
  throw DatabaseError(DatabaseFault::Statement, "the database at " + where_ + ": " + message);
}

std::string QuoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    // Doubling keeps a quote from ending the identifier early: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace warble
