// The run's throw-away PostgreSQL server (started by pg_server.sh as the
// test fixture pg_server before the database tests, stopped after them),
// and a database of its own for each test. Where PostgreSQL is not
// installed the tests that need it skip with a message.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>

#include "data/pg_connection.h"

namespace warble::testing {

// The server's connection string (its superuser on its socket, database
// postgres) and its port; Why says why there is none.
struct TestServer {
  std::string Admin;
  std::string Port;
  std::string Why;
};

inline TestServer FindTestServer() {
  TestServer server;
  std::ifstream info(WARBLE_TEST_PG_INFO);
  std::string first;
  if (!info || !std::getline(info, first)) {
    server.Why = "the test server was not started (run the test through ctest)";
  } else if (first == "skip") {
    server.Why = "PostgreSQL is not installed; the database tests skip";
  } else {
    server.Admin = first;
    std::getline(info, server.Port);
  }
  return server;
}

// A new, empty database on the test server, dropped at the end of the test.
class TestDatabase {
 public:
  TestDatabase() : server_(FindTestServer()) {
    if (server_.Admin.empty()) return;
    static int count = 0;
    name_ = "warble_t" + std::to_string(::getpid()) + "_" + std::to_string(++count);
    PgConnection admin(server_.Admin);
    admin.Exec("DROP DATABASE IF EXISTS " + QuoteIdentifier(name_));
    admin.Exec("CREATE DATABASE " + QuoteIdentifier(name_));
    url_ = server_.Admin.substr(0, server_.Admin.rfind("dbname=")) + "dbname=" + name_;
  }
  ~TestDatabase() {
    if (name_.empty()) return;
    try {
      PgConnection admin(server_.Admin);
      admin.Exec("DROP DATABASE IF EXISTS " + QuoteIdentifier(name_) + " WITH (FORCE)");
    } catch (const DatabaseError&) {
      // The server is stopped with the run; a database left is dropped with it.
    }
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  bool Ok() const { return !url_.empty(); }
  const std::string& Why() const { return server_.Why; }
  // The database's connection string.
  const std::string& Url() const { return url_; }
  const TestServer& Server() const { return server_; }

 private:
  TestServer server_;
  std::string name_;
  std::string url_;
};

}  // namespace warble::testing
