// The exports and the demo company: the demo company goes out through CSV,
// SQLite and the journal with every record and the figures it was written
// with; hledger accepts the journal, its books balance and each customer's
// receivable is what the customer's invoices still owe; a failed export
// leaves its old target; the demo refuses a directory that holds data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../console/temp_dir.h"
#include "app/demo_company.h"
#include "app/error_trap.h"
#include "app/export_command.h"
#include "bench/big_books.h"
#include "console/dates.h"
#include "console/os_file.h"
#include "console/text.h"
#include "data/applications.h"
#include "data/balances.h"
#include "data/change_log.h"
#include "data/file_layouts.h"
#include "data/jobs.h"
#include "data/key_index.h"
#include "data/payables.h"
#include "data/record_files.h"
#include "data/vendor_bills.h"
#include "data/voids.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"
#include "forms/screen_library.h"
#include "reports/exports.h"
#include "reports/listings.h"
#include "tests/library_pair.h"

namespace warble {
namespace {

using testing::CopyLibraryPair;
using testing::TempDir;

// The output of a shell command and its exit status.
std::string Shell(const std::string& command, int& status) {
  // Runs the command with its error output joined in, so that a failed check can print the reason.
  // status is the raw value of pclose: 0 means success, but another value is a wait status and not
  // the exit code itself. It is -1 when the shell could not be started.
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The pipe has been read to its end by now, so the child is not cut off while it still writes.
  status = pclose(p);
  return out;
}

// RFC 4180 records of a CSV text (after its byte order mark, when it has one).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  for (size_t i = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(cell);
      cell.clear();
      rows.push_back(row);
      row.clear();
      ++i;
    } else {
      cell += c;
    }
  }
  return rows;
}

// The bytes of a file ("" when it cannot be read).
std::string WholeFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

// The record count of a data file of the current directory.
int32_t Records(std::string_view form) {
  // The file name and record length come from the form in the library, looked up in the current
  // directory. A data file that does not exist counts as 0 records.
  const FileLayout file = LoadFileLayout("Warb15.QSL", form);
  struct stat st {};
  if (stat(file.DataFile.c_str(), &st) != 0) return 0;
  // Integer division leaves out a torn record at the end: 29 bytes at 14 a record count as 2.
  return static_cast<int32_t>(st.st_size / file.RecordLength);
}

// A data directory with the library pair and the demo company dated from
// Christmas Eve 2026, and a second directory for the exports.
class DemoExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyLibraryPair(data_.Path());
    WriteDemoCompany("Warb15.QSL", DateToDays("12-24-2026"));
  }
  int Export(const std::string& kind, const std::string& target) {
    return RunExportCommand({kind, target}, "Warb15.QSL", messages_);
  }

  // data_ serves as the current directory, which the relative names of the library and the data
  // files rely on. out_ is a separate place, so the exports do not mix with the data.
  TempDir data_{true};
  TempDir out_;
  std::ostringstream messages_;
};

TEST_F(DemoExportTest, EveryDataFileRoundTripsThroughCsv) {
  ASSERT_EQ(Export("csv", out_.Path()), 0) << messages_.str();
  for (const FileEntry& spec : FileEntries()) {
    // Each form gets a CSV file of its own name. The first row holds the column names, hence the
    // -1 in the record count.
    const auto rows = ParseCsv(out_.Read(std::string(spec.Form) + ".csv"));
    ASSERT_FALSE(rows.empty()) << spec.Form;
    EXPECT_EQ(static_cast<int32_t>(rows.size()) - 1, Records(spec.Form)) << spec.Form;
    EXPECT_GT(Records(spec.Form), 0) << spec.Form << ": the demo company leaves no file empty";
    // Equal cell counts in all rows would break if a comma or line end inside a text were written
    // without quotes.
    for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size()) << spec.Form;
  }
  const auto invoices = ParseCsv(out_.Read("INVOI.csv"));
  // Finds a column by its heading, so the checks do not depend on the column order. Take care with
  // spelling: the map's [] gives 0, the first column, for a heading that is not there.
  std::map<std::string, size_t> column;
  for (size_t c = 0; c < invoices[0].size(); ++c) column[invoices[0][c]] = c;
  // Invoice 1002: 15.5 h x 65.00 + 14 h x 45.00 + 60 x 5.25 = 1952.50, tax 6.25 %.
  const auto& second = invoices[2];
  // Row 0 is the heading, so index 2 is the second record. Its lines come to 1007.50 + 630.00 +
  // 315.00 = 1952.50; 6.25 % of that is 122.03125, stored as 122.03, and the total is 2074.53.
  EXPECT_EQ(second[column["INVNO"]], "1002");
  EXPECT_EQ(second[column["INVDATE"]], "2026-11-19");
  EXPECT_EQ(second[column["QTY1"]], "15.5");
  EXPECT_EQ(second[column["SUBTOTAL"]], "1952.50");
  EXPECT_EQ(second[column["TAX"]], "122.03");
  EXPECT_EQ(second[column["TOTAL"]], "2074.53");
  EXPECT_EQ(second[column["DESC3"]], "2x4 stud, 8 ft");  // quoted: it holds commas
  EXPECT_EQ(second[column["CUSTPO"]], "");
  EXPECT_EQ(second[column["AMT4"]], "");  // an empty line's amount is empty, not 0
  // The partly paid invoice is open, the bakery's is paid.
  EXPECT_EQ(second[column["PAID"]], "N");
  EXPECT_EQ(invoices[3][column["INVNO"]], "1003");
  EXPECT_EQ(invoices[3][column["PAID"]], "Y");
  const auto customers = ParseCsv(out_.Read("WBCUST.csv"));
  // These two are picked by position. The first keeps its hyphen, and the second comes out as ten
  // digits without punctuation.
  EXPECT_EQ(customers[1][7], "62704-2215");
  EXPECT_EQ(customers[1][8], "2175550143");
}

TEST_F(DemoExportTest, EveryDataFileRoundTripsThroughSqlite) {
  const std::string file = out_.File("books.sqlite");
  ASSERT_EQ(Export("sqlite", file), 0) << messages_.str();
  sqlite3* db = nullptr;
  // Opened read-only, so a missing export fails here; otherwise SQLite would create an empty
  // database.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Gives the first column of the first row as text. A statement that fails returns the database's
  // message as its value, so the comparison fails and prints the cause.
  auto one = [db](const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string value = "(no row)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      // SQLite owns this text and releases it with the statement, so it is copied into value
      // before sqlite3_finalize. A null pointer stands for an SQL NULL.
      const unsigned char* text = sqlite3_column_text(st, 0);
      value = text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
    } else {
      value = std::string("(error) ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return value;
  };
  for (const FileEntry& spec : FileEntries()) {
    EXPECT_EQ(one("SELECT count(*) FROM " + std::string(spec.Form)),
              std::to_string(Records(spec.Form)))
        << spec.Form;
  }
  // typeof shows how the value is stored, which the value alone would not: an amount exported as
  // text would read "text 2074.53". The next checks do the same for a date and a whole number.
  EXPECT_EQ(one("SELECT typeof(TOTAL) || ' ' || TOTAL FROM INVOI WHERE INVNO = '1002'"),
            "real 2074.53");
  EXPECT_EQ(one("SELECT typeof(INVDATE) || ' ' || INVDATE FROM INVOI WHERE record_no = 2"),
            "text 2026-11-19");
  EXPECT_EQ(one("SELECT typeof(ONHAND) || ' ' || ONHAND FROM PRODUCT WHERE CODE = 'STUD8'"),
            "integer 180");
  // The empty line's amount must be a real NULL. A stored 0 or an empty text would pass through
  // coalesce unchanged and fail the comparison.
  EXPECT_EQ(one("SELECT coalesce(AMT4, 'NULL') FROM INVOI WHERE INVNO = '1002'"), "NULL");
  EXPECT_EQ(one("SELECT NAME FROM WBCUST WHERE ACCT = 'CITYLIB'"), "Springfield Library");
  // The key is indexed, and the query uses the index.
  EXPECT_NE(one("EXPLAIN QUERY PLAN SELECT NAME FROM WBCUST WHERE ACCT = 'X'").size(), 0U);
  // The index is found by the quoted column name in its CREATE statement. Indexes that SQLite
  // makes by itself have no such text and do not count.
  EXPECT_EQ(one("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'WBCUST' "
                "AND sql LIKE '%\"ACCT\"%'"),
            "1");
  sqlite3_close(db);
}

// One rule for every date, ZIP+4 and empty value, whichever file holds it:
// dates ISO (the receipt's copies of invoice dates too), ZIP+4 hyphenated
// (the nine-digit copies on documents too), an empty text empty in CSV and
// NULL in SQLite like an empty number or date.
TEST_F(DemoExportTest, DatesZipsAndEmptyValuesFollowOneRuleInEveryFile) {
  ASSERT_EQ(Export("csv", out_.Path()), 0) << messages_.str();
  const std::string file = out_.File("books.sqlite");
  ASSERT_EQ(Export("sqlite", file), 0) << messages_.str();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  struct Case {
    const char* form;
    const char* column;
    int record;  // from 1
    const char* csv;
    const char* sqlite;  // typeof and value
  };
  const Case cases[] = {
      {"CUSTREC", "IDATE1", 1, "2026-11-19", "text 2026-11-19"},  // invoice 1002
      {"CUSTREC", "IDATE2", 1, "", "null "},
      {"INVOI", "BZIP", 2, "62704-2215", "text 62704-2215"},
      {"VENDPAY", "VZIP", 1, "62702-4410", "text 62702-4410"},
      {"WBCUST", "ZIP", 1, "62704-2215", "text 62704-2215"},
      {"INVOI", "CUSTPO", 2, "", "null "},
      {"INVOI", "AMT4", 2, "", "null "},
  };
  for (const Case& c : cases) {
    const auto rows = ParseCsv(out_.Read(std::string(c.form) + ".csv"));
    ASSERT_GT(rows.size(), static_cast<size_t>(c.record)) << c.form;
    size_t at = 0;
    while (at < rows[0].size() && rows[0][at] != c.column) ++at;
    ASSERT_LT(at, rows[0].size()) << c.form << " " << c.column;
    EXPECT_EQ(rows[static_cast<size_t>(c.record)][at], c.csv) << c.form << " " << c.column;
    const std::string sql = std::string("SELECT typeof(") + c.column + ") || ' ' || coalesce(" +
                            c.column + ", '') FROM " + c.form +
                            " WHERE record_no = " + std::to_string(c.record);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << sql;
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), c.sqlite) << sql;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

// Social security numbers and tax ids leave with their last four digits
// only, in CSV and SQLite, unless the export is asked for them.
TEST_F(DemoExportTest, IdentityNumbersAreMaskedUnlessAskedFor) {
  struct Case {
    std::vector<std::string> options;
    const char* ssn;
    const char* taxId;
  };
  const Case cases[] = {{{}, "*****3401", "**-***4567"},
                        {{"--with-ids"}, "900123401", "37-1234567"}};
  for (const Case& c : cases) {
    TempDir out;
    std::vector<std::string> args = {"csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(out.File("csv"));
    ASSERT_EQ(RunExportCommand(args, "Warb15.QSL", messages_), 0) << messages_.str();
    const auto cellOf = [&out](const std::string& form, const std::string& column) {
      const auto rows = ParseCsv(out.Read("csv/" + form + ".csv"));
      for (size_t k = 0; rows.size() > 1 && k < rows[0].size(); ++k) {
        if (rows[0][k] == column) return rows[1][k];
      }
      return std::string("(none)");
    };
    EXPECT_EQ(cellOf("EMPLOYE", "SSN"), c.ssn);
    EXPECT_EQ(cellOf("COMPINF", "TAXID"), c.taxId);
    args = {"sqlite"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::string file = out.File("books.sqlite");
    args.push_back(file);
    ASSERT_EQ(RunExportCommand(args, "Warb15.QSL", messages_), 0) << messages_.str();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT SSN FROM EMPLOYE WHERE record_no = 1) || ' ' || "
                                 "(SELECT TAXID FROM COMPINF WHERE record_no = 1)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
              std::string(c.ssn) + " " + c.taxId);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  // Nothing but the digits is hidden, and never the last four.
  const std::pair<const char*, const char*> masks[] = {{"123-45-6789", "***-**-6789"},
                                                       {"1234", "1234"},
                                                       {"12", "12"},
                                                       {"", ""},
                                                       {"EIN 1-23456", "EIN *-*3456"}};
  for (const auto& [stored, shown] : masks) EXPECT_EQ(MaskedIdentity(stored), shown) << stored;
}

TEST_F(DemoExportTest, HledgerAcceptsTheJournalAndReceivablesAreWhatInvoicesStillOwe) {
  const std::string journal = out_.File("books.journal");
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  int status = 0;
  const std::string check = Shell("hledger -f '" + journal + "' check --strict", status);
  EXPECT_EQ(status, 0) << check;
  // Every account of the books, and nothing left over.
  const std::string all = Shell("hledger -f '" + journal + "' balance -O csv --flat", status);
  ASSERT_EQ(status, 0) << all;
  EXPECT_NE(all.find("\"total\",\"0\""), std::string::npos) << all;

  // What each customer still owes, as the statement and the receipt screen
  // work it out.
  RecordFiles files;
  const std::vector<InvoiceBalance> balances =
      ReadInvoiceBalances(files, LoadReceivableLayouts("Warb15.QSL"));
  std::map<std::string, std::string> owed;
  for (const InvoiceBalance& b : balances) {
    char due[32];
    std::snprintf(due, sizeof due, "%.2f", BalanceDue(balances, b.Account));
    owed[b.Account] = due;
  }
  ASSERT_EQ(owed.size(), 4U);
  EXPECT_EQ(owed["HARPER"], "574.53");  // partly paid
  EXPECT_EQ(owed["BAKERY"], "0.00");    // paid
  for (const auto& [account, amount] : owed) {
    const std::string balance =
        Shell("hledger -f '" + journal +
                  "' balance -E -N -O csv --flat '^assets:receivable:" + account + "$'",
              status);
    const std::string shown = amount == "0.00" ? "0" : "$" + amount;
    EXPECT_NE(balance.find("\"" + shown + "\""), std::string::npos) << account << "\n" << balance;
  }
  // And the retainage each customer holds, as the statements show it apart:
  // the library's second application holds 5 % of 5,200.00 completed, 260.00,
  // of which 100.00 was billed on request.
  const std::map<std::string, int64_t> held =
      RetainageHeld(files, LoadProgressLayouts("Warb15.QSL"));
  ASSERT_EQ(held, (std::map<std::string, int64_t>{{"CITYLIB", 16000}}));
  const std::string retainage =
      Shell("hledger -f '" + journal + "' balance -E -N -O csv --flat assets:receivable:retainage",
            status);
  EXPECT_NE(retainage.find("\"assets:receivable:retainage:CITYLIB\",\"$160.00\""),
            std::string::npos)
      << retainage;
  EXPECT_EQ(std::count(retainage.begin(), retainage.end(), '\n'), 2) << retainage;
}

// The journal and the statements agree customer by customer: what the
// receivable holds less the credit on account is the statement's balance
// due, and the retainage receivable is the retainage the statement shows
// held apart; no customer owes in the journal without a statement.
TEST_F(DemoExportTest, EachCustomersReceivablesInTheJournalAreItsStatementsFigures) {
  const std::string journal = out_.File("books.journal");
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  int status = 0;
  const std::string check = Shell("hledger -f '" + journal + "' check --strict", status);
  ASSERT_EQ(status, 0) << check;
  const std::string csv = Shell("hledger -f '" + journal + "' balance -N -O csv --flat", status);
  ASSERT_EQ(status, 0) << csv;
  std::map<std::string, int64_t> balance;  // account -> cents
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    const auto rows = ParseCsv(line + "\r\n");  // hledger ends its rows with LF alone
    if (rows.size() != 1 || rows[0].size() != 2 || rows[0][0] == "account") continue;
    const auto& row = rows[0];
    std::string amount;
    for (char c : row[1]) {
      if (c != '$' && c != ',') amount += c;
    }
    balance[row[0]] = std::llround(std::strtod(amount.c_str(), nullptr) * 100.0);
  }
  RecordFiles files;
  std::vector<CustomerStatement> statements =
      ReadStatements(files, LoadReceivableLayouts("Warb15.QSL"), "", DateToDays("12-24-2026"));
  AddRetainageHeld(statements, RetainageHeld(files, LoadProgressLayouts("Warb15.QSL")), "");
  files.CloseAllFiles();
  ASSERT_FALSE(statements.empty());
  std::set<std::string> stated;
  int64_t heldInAll = 0;
  for (const CustomerStatement& st : statements) {
    SCOPED_TRACE(st.Account);
    stated.insert(st.Account);
    EXPECT_EQ(balance["assets:receivable:" + st.Account] +
                  balance["liabilities:customer credit:" + st.Account],
              st.DueCents);
    EXPECT_EQ(balance["assets:receivable:retainage:" + st.Account], st.RetainageHeldCents);
    heldInAll += st.RetainageHeldCents;
  }
  EXPECT_EQ(heldInAll, 16000);  // the library's, as the statements print it
  for (const auto& [account, cents] : balance) {
    const std::string retainage = "assets:receivable:retainage:";
    const std::string receivable = "assets:receivable:";
    std::string customer;
    if (account.rfind(retainage, 0) == 0) {
      customer = account.substr(retainage.size());
    } else if (account.rfind(receivable, 0) == 0) {
      customer = account.substr(receivable.size());
    }
    if (!customer.empty() && cents != 0) {
      EXPECT_EQ(stated.count(customer), 1u) << account << " owes without a statement";
    }
  }
}

// The opening day given either way on the command line makes the same
// journal, which hledger accepts and which ends at the same balances as
// the whole books' journal.
TEST_F(DemoExportTest, AJournalFromAnOpeningDayEndsAtTheWholeBooksBalances) {
  const std::string whole = out_.File("whole.journal");
  ASSERT_EQ(Export("journal", whole), 0) << messages_.str();
  const std::string iso = out_.File("iso.journal");
  const std::string us = out_.File("us.journal");
  ASSERT_EQ(RunExportCommand({"journal", "--opening", "2026-12-01", iso}, "Warb15.QSL", messages_),
            0)
      << messages_.str();
  ASSERT_EQ(RunExportCommand({"journal", "--opening", "12-01-2026", us}, "Warb15.QSL", messages_),
            0)
      << messages_.str();
  EXPECT_EQ(out_.Read("iso.journal"), out_.Read("us.journal"));
  int status = 0;
  const std::string check = Shell("hledger -f '" + iso + "' check --strict", status);
  EXPECT_EQ(status, 0) << check;
  const std::string dates = Shell("hledger -f '" + iso + "' print -O csv", status);
  EXPECT_EQ(dates.find("\"2026-11-"), std::string::npos) << dates;
  // Every balance sheet account ends where the whole journal's does.
  const std::string query = " -N -O csv --flat '^(assets|liabilities)'";
  EXPECT_EQ(Shell("hledger -f '" + iso + "' balance" + query, status),
            Shell("hledger -f '" + whole + "' balance" + query, status));
}

TEST_F(DemoExportTest, JournalCarriesEachDocumentWithItsNumberAndPayee) {
  const std::string journal = out_.File("books.journal");
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  const std::string text = out_.Read("books.journal");
  for (const char* line : {
           "2026-11-19 (INV1002) The Harper Family | invoice\n",
           "2026-12-04 (RCP00001) The Harper Family | receipt, check 4471\n",
           "2026-11-29 (RCV-0001) Valley Lumber and Millwork | inventory received, their invoice "
           "VL-8812, "
           "order 5001\n",
           "2026-12-14 (PAY00001) Valley Lumber and Millwork | payment, their invoice VL-8812, "
           "check "
           "2051\n",
           "2026-12-19 (PO5002) Prairie Paint Company | purchase order\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  int status = 0;
  // Receipt 00001 and payment 00001 are told apart by their codes' kinds.
  for (const char* code : {"INV1002", "RCP00001", "PAY00001", "RCV-0001", "PO5002"}) {
    const std::string printed =
        Shell("hledger -f '" + journal + "' print 'code:^" + code + "$'", status);
    EXPECT_EQ(status, 0) << printed;
    size_t transactions = 0;
    for (size_t at = printed.find(std::string(" (") + code + ") "); at != std::string::npos;
         at = printed.find(std::string(" (") + code + ") ", at + 1))
      ++transactions;
    EXPECT_EQ(transactions, 1U) << code << "\n" << printed;
  }
  const std::string payable =
      Shell("hledger -f '" + journal + "' balance -N -O csv --flat liabilities:payable", status);
  // The lumber bill is paid; half of the electrical supplier's 366.00 is not.
  EXPECT_NE(payable.find("\"liabilities:payable:OHM\",\"$-183.00\""), std::string::npos) << payable;
  EXPECT_EQ(payable.find("LUMBER\",\"$"), std::string::npos) << payable;
}

// The rows of a CSV text that hledger wrote (its lines end in LF).
std::vector<std::vector<std::string>> HledgerCsv(const std::string& command) {
  int status = 0;
  std::string crlf;
  for (char c : Shell(command, status)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return ParseCsv(crlf);
}

// The balance of the one account a query selects (hledger's CSV figure).
std::string BalanceOf(const std::string& journal, const std::string& query) {
  const std::vector<std::vector<std::string>> rows =
      HledgerCsv("hledger -f '" + journal + "' balance -E -N -O csv --flat " + query);
  std::string sum;
  for (size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].size() == 2) sum = rows[r][1];
  }
  return rows.size() == 2 ? sum : "not one account: " + std::to_string(rows.size()) + " rows";
}

// hledger's total of a query (the last line of a balance with totals).
std::string TotalOf(const std::string& journal, const std::string& query) {
  const std::vector<std::vector<std::string>> rows =
      HledgerCsv("hledger -f '" + journal + "' balance -E -O csv --flat " + query);
  return rows.empty() || rows.back().size() != 2 ? "" : rows.back()[1];
}

// The figure after "$" on the printed line that starts with label.
double PrintedTotal(const std::string& printed, const std::string& label) {
  const size_t at = printed.find(label);
  if (at == std::string::npos) return -1;
  const size_t dollar = printed.find('$', at);
  return dollar == std::string::npos ? -1 : std::strtod(printed.c_str() + dollar + 1, nullptr);
}

// What each vendor is owed in the journal is what the Payables report
// counts: its open bills (goods received and vendor bills) less what its
// payments paid that no bill took.
TEST_F(DemoExportTest, EachVendorsPayableIsWhatThePayablesReportCountsOwed) {
  const std::string journal = out_.File("books.journal");
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  int status = 0;
  const std::string check = Shell("hledger -f '" + journal + "' check --strict", status);
  EXPECT_EQ(status, 0) << check;
  RecordFiles files;
  const PayablesBooks books = ReadPayablesBooks(files, LoadPayablesLayouts("Warb15.QSL"));
  const std::vector<VendorPayable> owed =
      PayablesOf(books.Bills, UnappliedCents(books.Payments, books.Applications, books.Bills),
                 DateToDays("01-04-2027"), kNullDate);
  std::map<std::string, int64_t> byVendor;
  for (const VendorPayable& v : owed) byVendor[v.Vendor] = v.OwedCents();
  // The electrician's subcontract and the dumpster are owed in full, and
  // half of the electrical supplier's delivery.
  EXPECT_EQ(byVendor, (std::map<std::string, int64_t>{
                          {"HAULIT", 37500}, {"OHM", 18300}, {"SPARKS", 185000}}));
  for (const auto& [vendor, cents] : byVendor) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "$-%.2f", static_cast<double>(cents) / 100.0);
    EXPECT_EQ(BalanceOf(journal, "'^liabilities:payable:" + vendor + "$'"), amount) << vendor;
  }
  // The vendors paid off owe nothing.
  EXPECT_EQ(BalanceOf(journal, "'^liabilities:payable:LUMBER$'"), "0");
  const std::vector<std::vector<std::string>> payable =
      HledgerCsv("hledger -f '" + journal + "' balance -N -O csv --flat liabilities:payable");
  ASSERT_FALSE(payable.empty());
  EXPECT_EQ(payable.size() - 1, byVendor.size());
}

// A job's cost in the journal is what the labor and material expense
// reports print for it without markup (labor, material) plus the workman's
// comp on the labor, which the entries keep, and the vendor bills charged
// to it (Job Status's subcontract and other).
TEST_F(DemoExportTest, AJobsTaggedCostIsWhatItsExpenseReportsPrintWithoutMarkup) {
  const std::string journal = out_.File("books.journal");
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  setenv("WARBLE_PRINTER", out_.File("reports.prn").c_str(), 1);
  RecordFiles files;
  const ReportSource source{files, "Warb15"};
  const FileLayout labor = LoadFileLayout("Warb15.QSL", "LABEXP");
  for (const char* job : {"HARPER", "BAKERY", "CITYLIB"}) {
    std::remove(out_.File("reports.prn").c_str());
    PrintLaborExpense(source, "LABEXP", job, "", "");
    PrintMaterialExpense(source, "MATEXP", job, "", "");
    const std::string printed = out_.Read("reports.prn");
    const double wages = PrintedTotal(printed, "Total Labor For Employees");
    const double material = PrintedTotal(printed, "Material Cost Without Markup");
    double comp = 0;
    const std::string entries = WholeFile("LABEXP.DB");
    for (size_t at = 0; at + static_cast<size_t>(labor.RecordLength) <= entries.size();
         at += static_cast<size_t>(labor.RecordLength)) {
      const std::string_view r = std::string_view(entries).substr(at, labor.RecordLength);
      if (TrimBoth(FieldBytes(r, labor.Field("ACCT"))) == job)
        comp += FieldNumber(r, labor.Field("BURDEN")).value_or(0);
    }
    ASSERT_GT(wages, 0) << job << printed;
    ASSERT_GT(material, 0) << job << printed;
    int64_t billed = 0;
    for (const VendorBill& b : ReadVendorBills(files, LoadFileLayout("Warb15.QSL", "VENDBILL")))
      if (b.Account == job) billed += b.AmountCents;
    // The Harpers' electrician (1,850.00) and dumpster (375.00).
    if (std::string(job) == "HARPER") {
      EXPECT_EQ(billed, 222500);
    }
    char cost[32];
    std::snprintf(cost, sizeof cost, "$%.2f",
                  wages + comp + material + static_cast<double>(billed) / 100.0);
    EXPECT_EQ(TotalOf(journal, std::string("tag:job=") + job), cost) << job;
    std::snprintf(cost, sizeof cost, "$%.2f", wages);
    EXPECT_EQ(BalanceOf(journal, std::string("tag:job=") + job + " 'job costs:labor'"), cost)
        << job;
  }
  unsetenv("WARBLE_PRINTER");
}

// On the demo, each job's material cost tagged with a phase in the journal
// is the material cost to date the job's figures count in that phase (the
// phase kept beside each entry), and the material without a phase tag is
// what those figures count under no phase.
TEST_F(DemoExportTest, AJobsMaterialByPhaseTagIsItsMaterialCostToDateInThatPhase) {
  const std::string journal = out_.File("books.journal");
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  RecordFiles files;
  const auto all = ReadAllJobCosts(files, LoadJobLayouts("Warb15.QSL"));
  size_t material = 0;
  while (material < JobCostColumns().size() && JobCostColumns()[material].Title != "Material")
    ++material;
  ASSERT_LT(material, JobCostColumns().size());
  const auto dollars = [](int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(cents) / 100.0);
    return std::string(text);
  };
  size_t phased = 0;
  for (const auto& [job, phases] : all) {
    for (const auto& [phase, cost] : phases) {
      const int64_t cents = cost.Cents[material];
      if (cents == 0) continue;
      const std::string query = "'^expenses:job costs:material$' 'tag:job=^" + job + "$' " +
                                (phase.empty() ? "not:tag:phase" : "'tag:phase=^" + phase + "$'");
      EXPECT_EQ(BalanceOf(journal, query), dollars(cents)) << job << " " << phase;
      if (!phase.empty()) ++phased;
    }
  }
  // The demo's material entries keep their phases.
  EXPECT_GT(phased, 1U);
}

// A voided invoice, receipt and purchase order post nothing to the journal,
// and the voids leave as VOIDED in the CSV export.
TEST_F(DemoExportTest, VoidedDocumentsPostNothingAndLeaveAsTheirOwnFile) {
  const auto numberOf = [](std::string_view form, int32_t recNo) {
    const FileLayout layout = LoadFileLayout("Warb15.QSL", form);
    const std::string bytes = WholeFile(layout.DataFile);
    const std::string record = bytes.substr(static_cast<size_t>((recNo - 1) * layout.RecordLength),
                                            static_cast<size_t>(layout.RecordLength));
    return std::string(TrimBoth(FieldBytes(record, layout.Key())));
  };
  const struct {
    const char* form;
    const char* code;
  } voided[] = {{"INVOI", "INV"}, {"CUSTREC", "RCP"}, {"PURCH", "PO"}};
  std::string voids;
  std::vector<std::string> codes;
  for (const auto& v : voided) {
    const std::string number = numberOf(v.form, 1);
    ASSERT_FALSE(number.empty()) << v.form;
    voids += EncodeVoid({v.form, 1, number, DateToDays("12-24-2026")});
    codes.push_back(std::string(" (") + v.code + number + ") ");
  }
  const std::string journal = out_.File("books.journal");
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  const std::string before = out_.Read("books.journal");
  for (const std::string& code : codes) EXPECT_NE(before.find(code), std::string::npos) << code;
  data_.Write(kVoidFile, voids);
  ASSERT_EQ(Export("journal", journal), 0) << messages_.str();
  const std::string after = out_.Read("books.journal");
  for (const std::string& code : codes) EXPECT_EQ(after.find(code), std::string::npos) << code;
  int status = 0;
  const std::string checked = Shell("hledger -f '" + journal + "' balance", status);
  EXPECT_EQ(status, 0) << checked;
  ASSERT_EQ(Export("csv", out_.Path()), 0) << messages_.str();
  const std::string csv = out_.Read("VOIDED.csv");
  EXPECT_NE(csv.find("FORM,RECORD,NUMBER,DATE"), std::string::npos) << csv;
  EXPECT_NE(csv.find("INVOI,1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",2026-12-24"), std::string::npos) << csv;
}

// A target that is there but is no regular file: a device or a pipe gets
// the bytes as they are (a full device fails), a folder and, for SQLite, a
// device are refused; the node stays what it was.
TEST_F(DemoExportTest, TargetsThatAreNoRegularFileAreWrittenDirectlyOrRefused) {
  const std::string plain = out_.File("books.journal");
  ASSERT_EQ(Export("journal", plain), 0) << messages_.str();
  const std::string journal = out_.Read("books.journal");
  // A pipe: what its reader gets is the journal.
  const std::string fifo = out_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string piped;
  std::thread reader([&fifo, &piped] {
    std::FILE* f = std::fopen(fifo.c_str(), "rb");
    if (f == nullptr) return;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) piped.append(buf, n);
    std::fclose(f);
  });
  const int piping = Export("journal", fifo);
  // Should the export not have opened the pipe, this open lets the reader go.
  const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (release >= 0) close(release);
  reader.join();
  EXPECT_EQ(piping, 0) << messages_.str();
  EXPECT_EQ(piped, journal);
  struct Case {
    const char* kind;
    std::string target;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"journal", "/dev/null", 0, ""},
      {"journal", "/dev/full", 1, "cannot write /dev/full: No space left on device"},
      {"sqlite", "/dev/null", 1, "cannot write /dev/null: it is not a regular file"},
      {"journal", out_.Path(), 1, "it is a folder"},
      {"sqlite", out_.Path(), 1, "it is a folder"},
  };
  for (const Case& c : cases) {
    messages_.str("");
    EXPECT_EQ(Export(c.kind, c.target), c.status) << c.kind << " " << c.target;
    EXPECT_NE(messages_.str().find(c.says), std::string::npos) << messages_.str();
  }
  struct stat st {};
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A folder in place of a data file, and a stored amount no money can be,
// fail every export with a message naming the file (and the record).
TEST_F(DemoExportTest, AFolderOrADamagedAmountFailsEveryExportNamingIt) {
  const auto everyExportSays = [this](const std::string& says) {
    for (const char* kind : {"csv", "sqlite", "journal"}) {
      messages_.str("");
      const std::string target = out_.File(std::string("out-") + kind);
      EXPECT_EQ(Export(kind, target), 1) << kind;
      EXPECT_NE(messages_.str().find(says), std::string::npos) << kind << ": " << messages_.str();
      struct stat st {};
      if (std::string(kind) != "csv") {
        EXPECT_NE(stat(target.c_str(), &st), 0) << kind;
      }
    }
  };
  ASSERT_EQ(std::rename("MATEXP.DB", "MATEXP.keep"), 0);
  ASSERT_EQ(mkdir("MATEXP.DB", 0755), 0);
  everyExportSays("MATEXP.DB: it is a folder");
  ASSERT_EQ(rmdir("MATEXP.DB"), 0);
  ASSERT_EQ(std::rename("MATEXP.keep", "MATEXP.DB"), 0);
  // Random bytes over an amount: each file and field in turn.
  struct Damage {
    const char* form;
    const char* field;
    uint64_t bits;
  };
  const Damage damages[] = {{"INVOI", "TOTAL", 0x7FF8000000000001ull},     // not a number
                            {"CUSTREC", "AMOUNT", 0x7FF0000000000000ull},  // infinite
                            {"CUSTREC", "APPL1", 0x46293E5939A08CEAull}};  // 1e30
  for (const Damage& d : damages) {
    const FileLayout layout = LoadFileLayout("Warb15.QSL", d.form);
    const RecordField f = layout.Field(d.field);
    ASSERT_TRUE(f) << d.field;
    std::FILE* file = std::fopen(layout.DataFile.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::string old(8, '\0');
    const long at = layout.RecordLength + static_cast<long>(f.At);  // record 2
    std::fseek(file, at, SEEK_SET);
    ASSERT_EQ(std::fread(old.data(), 1, 8, file), 8U);
    std::string bytes;
    le::Put64(bytes, d.bits);
    std::fseek(file, at, SEEK_SET);
    std::fwrite(bytes.data(), 1, 8, file);
    std::fflush(file);
    everyExportSays(layout.DataFile + " record 2: the amount " + d.field + " is damaged");
    std::fseek(file, at, SEEK_SET);
    std::fwrite(old.data(), 1, 8, file);
    std::fclose(file);
  }
  messages_.str("");
  EXPECT_EQ(Export("journal", out_.File("sound.journal")), 0) << messages_.str();
}

// The CSV files are written a record at a time; their bytes are the header
// and each record's row as CsvLine makes them, on the demo company and on
// generated books of 30 000 invoices.
TEST_F(DemoExportTest, CsvFilesHoldEachRowsLineOnDemoAndGeneratedBooks) {
  const auto expectRows = [this](const std::string& folder) {
    RecordFiles files;
    const std::vector<ExportSource> sources = LoadExportSources(files, "Warb15.QSL");
    ASSERT_EQ(Export("csv", folder), 0) << messages_.str();
    for (const ExportSource& source : sources) {
      std::vector<std::string> cells;
      for (const ExportColumn& column : source.Layout.Columns) cells.push_back(column.Name);
      std::string expected = std::string(kUtf8Bom) + CsvLine(cells);
      source.Scan([&](int32_t, const ExportRow& row) {
        cells.clear();
        for (size_t c = 0; c < row.size(); ++c)
          cells.push_back(SpreadsheetText(source.Layout.Columns[c], row[c]));
        expected += CsvLine(cells);
      });
      const std::string got = WholeFile(folder + "/" + source.Layout.Name + ".csv");
      EXPECT_TRUE(got == expected) << source.Layout.Name << ": " << got.size() << " bytes, "
                                   << expected.size() << " expected";
    }
    files.CloseAllFiles();
  };
  expectRows(out_.File("demo"));
  const bench::BigBookLayouts big("Warb15.QSL");
  for (const char* name : {"WBCUST.DB", "WBCUST.NDX", "INVOI.DB", "INVOI.NDX", "CUSTREC.DB"})
    std::remove(name);
  ASSERT_TRUE(bench::WriteBigBooks(big, 30000));
  expectRows(out_.File("big"));
}

// The journal read back from the files (a record at a time in date order,
// or, for large books, again in file order with the transactions put in
// date order afterwards; each record's cells decoded as they are asked
// for) is, byte for byte, the journal of every row held at once and
// decoded whole, on the demo company and on generated books of 30 000
// invoices, whole and from an opening day; hledger reads the large one.
TEST_F(DemoExportTest, JournalReadARecordAtATimeEqualsTheOneOfHeldRows) {
  const auto expectSame = [this](const std::string& file, const JournalOptions& options) {
    RecordFiles files;
    std::vector<ExportSource> sources = LoadExportSources(files, "Warb15.QSL");
    ExportJournal(sources, file, options);
    for (ExportSource& source : sources) {
      source.OpenReader = nullptr;
      source.ScanLazily = nullptr;
    }
    const std::string held = JournalText(sources, options);
    files.CloseAllFiles();
    const std::string streamed = WholeFile(file);
    EXPECT_TRUE(streamed == held) << streamed.size() << " bytes against " << held.size();
  };
  expectSame(out_.File("demo.journal"), {});
  expectSame(out_.File("demo-2026.journal"), {"2026-12-01"});
  const bench::BigBookLayouts big("Warb15.QSL");
  for (const char* name : {"WBCUST.DB", "WBCUST.NDX", "INVOI.DB", "INVOI.NDX", "CUSTREC.DB"})
    std::remove(name);
  ASSERT_TRUE(bench::WriteBigBooks(big, 30000));
  // The demo's goods received and vendor payments dated among the
  // invoices and receipts, so one day holds documents of several kinds.
  for (const auto& [form, date] : {std::pair{"MERCREC", "RCVDATE"}, {"VENDPAY", "PAYDATE"}}) {
    const FileLayout file = LoadFileLayout("Warb15.QSL", form);
    std::string bytes = WholeFile(file.DataFile);
    const auto unit = static_cast<size_t>(file.RecordLength);
    ASSERT_GE(bytes.size(), unit) << form;
    for (size_t at = 0; at + unit <= bytes.size(); at += unit) {
      std::string record = bytes.substr(at, unit);
      bench::PutField(record, file, date, bench::DayBytes(9010 + static_cast<int>(at / unit)));
      bytes.replace(at, unit, record);
    }
    std::FILE* f = std::fopen(file.DataFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  expectSame(out_.File("big.journal"), {});
  expectSame(out_.File("big-2007.journal"), {"2007-01-01"});
  int status = 0;
  const std::string balance = Shell("hledger -f " + out_.File("big.journal") + " balance", status);
  EXPECT_EQ(status, 0) << balance;
}

// On the demo company, each customer's open invoices read through the
// invoice index are those of the whole-file reading, and the statements of
// every customer are each account's own statement.
TEST_F(DemoExportTest, ReceiptListsAndStatementsByKeyMatchTheWholeFileOnTheDemo) {
  RecordFiles files;
  const ReceivableLayouts layouts = LoadReceivableLayouts("Warb15.QSL");
  const std::vector<InvoiceBalance> all = ReadInvoiceBalances(files, layouts);
  const int dataNo = files.OpenRecordFile("INVOI.DB", layouts.Invoices.RecordLength);
  const int indexNo = OpenKeyIndex(files, layouts.Invoices, dataNo);
  std::set<std::string> accounts;
  for (const InvoiceBalance& b : all) accounts.insert(b.Account);
  size_t open = 0;
  for (const std::string& account : accounts) {
    const std::vector<InvoiceBalance> whole = OpenInvoicesOf(all, account);
    const std::vector<InvoiceBalance> byKey = AccountOpenInvoices(files, layouts, indexNo, account);
    ASSERT_EQ(byKey.size(), whole.size()) << account;
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(byKey[i].RecNo, whole[i].RecNo) << account;
      EXPECT_EQ(byKey[i].PaidCents, whole[i].PaidCents) << account;
    }
    open += whole.size();
  }
  EXPECT_GT(open, 0U) << "the demo has an open invoice";
  const int today = DateToDays("12-24-2026");
  const std::vector<CustomerStatement> every = StatementsOf(all, "", today);
  ASSERT_FALSE(every.empty());
  for (const CustomerStatement& st : every) {
    const CustomerStatement one = StatementOf(all, st.Account, today);
    EXPECT_EQ(st.DueCents, one.DueCents) << st.Account;
    EXPECT_EQ(st.BucketCents, one.BucketCents) << st.Account;
    EXPECT_EQ(st.Lines.size(), one.Lines.size()) << st.Account;
  }
  // Read in one pass over each file, the statements are the same, line for line.
  const std::vector<CustomerStatement> read = ReadStatements(files, layouts, "", today);
  ASSERT_EQ(read.size(), every.size());
  for (size_t s = 0; s < every.size(); ++s) {
    EXPECT_EQ(read[s].Account, every[s].Account);
    EXPECT_EQ(read[s].DueCents, every[s].DueCents) << every[s].Account;
    EXPECT_EQ(read[s].BucketCents, every[s].BucketCents) << every[s].Account;
    ASSERT_EQ(read[s].Lines.size(), every[s].Lines.size()) << every[s].Account;
    for (size_t i = 0; i < every[s].Lines.size(); ++i) {
      EXPECT_EQ(read[s].Lines[i].Invoice.RecNo, every[s].Lines[i].Invoice.RecNo);
      EXPECT_EQ(read[s].Lines[i].Invoice.PaidCents, every[s].Lines[i].Invoice.PaidCents);
      EXPECT_EQ(read[s].Lines[i].DaysOld, every[s].Lines[i].DaysOld);
    }
  }
  files.CloseAllFiles();
}

// One decoder whose row is used again for every record, taken last to first
// and ending on an empty record, gives each record the row DecodeRecord gives
// it alone: nothing of one record is left in the next one's cells.
TEST_F(DemoExportTest, ADecoderReusingItsRowGivesEachRecordItsOwnCells) {
  size_t decoded = 0;
  for (const FileEntry& spec : FileEntries()) {
    const FileLayout file = LoadFileLayout("Warb15.QSL", spec.Form);
    const ExportLayout layout = LayoutOfFile(file);
    const std::string bytes = WholeFile(file.DataFile);
    const auto unit = static_cast<size_t>(file.RecordLength);
    std::vector<std::string> records;
    for (size_t at = 0; at + unit <= bytes.size(); at += unit)
      records.push_back(bytes.substr(at, unit));
    std::reverse(records.begin(), records.end());
    records.push_back(EmptyRecord(file.Defs));
    const RecordDecoder decoder(layout, file);
    ExportRow row;
    for (const std::string& record : records) {
      decoder.Decode(record, "", row);
      const ExportRow alone = DecodeRecord(layout, file, record);
      ASSERT_EQ(row.size(), alone.size()) << spec.Form;
      for (size_t c = 0; c < row.size(); ++c) {
        EXPECT_TRUE(row[c].Empty == alone[c].Empty && row[c].Text == alone[c].Text &&
                    row[c].Number == alone[c].Number)
            << spec.Form << " " << layout.Columns[c].Name << ": " << row[c].Text << " against "
            << alone[c].Text;
      }
      ++decoded;
    }
  }
  EXPECT_GT(decoded, FileEntries().size()) << "the demo has records";
}

// A currency cell's text is made once from the stored amount; it is what
// rounding the amount as the screen does and writing it with the field's
// decimals gives (the long way), for halves, signs, amounts that round to
// zero, the largest amounts and ones too small or large for plain digits,
// at no, two and three decimals.
TEST(ExportSources, ACurrencyCellIsTheAmountRoundedAsTheScreenShowsIt) {
  TempDir data(true);
  CopyLibraryPair(data.Path());
  const FileLayout invoices = LoadFileLayout("Warb15.QSL", "INVOI");
  const RecordField total = invoices.Field("TOTAL");
  ASSERT_TRUE(total && total.Type == kCurrencyField);
  std::vector<double> values = {0.0,
                                -0.0,
                                2.675,
                                1.005,
                                -1.005,
                                0.125,
                                -0.125,
                                0.004999,
                                -0.004,
                                0.005,
                                -0.005,
                                9.995,
                                -9.995,
                                99.5,
                                -0.5,
                                1e13,
                                -1e13,
                                1e15,
                                123456.78901,
                                1e-6,
                                -1e-6,
                                1e-5,
                                3.5e-5,
                                0.0049999999,
                                999999999999.995,
                                4503599627370495.5,
                                0.045,
                                1.0005,
                                0.0005};
  for (int k = 1; k <= 4000; ++k) {
    const double v = static_cast<double>((static_cast<int64_t>(k) * 7919) % 1000003);
    values.push_back(v / 1000.0);
    values.push_back(-v / 8.0);
    values.push_back(v / 200.0 + 0.005);
  }
  for (const int16_t decimals : {int16_t{2}, int16_t{0}, int16_t{3}}) {
    FileLayout file = invoices;
    FieldDef& def = file.Defs[static_cast<size_t>(total.Number)];
    if (decimals != 2) def.Decimals = decimals;
    const ExportLayout layout = LayoutOfFile(file);
    const int column = FindColumn(layout, "TOTAL");
    ASSERT_GE(column, 0);
    const RecordDecoder decoder(layout, file);
    ExportRow row;
    for (const double v : values) {
      std::string record = EmptyRecord(file.Defs);
      std::string bytes;
      le::PutDouble(bytes, v);
      record.replace(total.At, 8, bytes);
      decoder.Decode(record, "", row);
      // The long way: rounded by the screen's formatter, then written.
      char buf[400];
      const auto r = std::to_chars(buf, buf + sizeof buf, RoundCurrency(v, def),
                                   std::chars_format::fixed, def.Decimals < 0 ? 2 : def.Decimals);
      std::string expected(buf, r.ptr);
      if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-')
        expected.erase(0, 1);
      const ExportCell& cell = row[static_cast<size_t>(column)];
      EXPECT_EQ(cell.Text, expected) << v << " at " << decimals << " decimals";
      EXPECT_EQ(cell.Number, std::strtod(expected.c_str(), nullptr)) << v;
    }
  }
}

TEST(ExportSources, AnEmptyRecordOfEveryFormExportsAsEmptyCells) {
  TempDir data(true);
  CopyLibraryPair(data.Path());
  // Going through every form covers each field kind the layouts use, without listing them here.
  for (const FileEntry& spec : FileEntries()) {
    const FileLayout file = LoadFileLayout("Warb15.QSL", spec.Form);
    ASSERT_GT(file.RecordLength, 0) << spec.Form;
    const ExportLayout layout = LayoutOfFile(file);
    const ExportRow row = DecodeRecord(layout, file, EmptyRecord(file.Defs));
    // An ASSERT, because the loop below uses the same index for the cells and the layout's
    // columns.
    ASSERT_EQ(row.size(), layout.Columns.size());
    for (size_t c = 0; c < row.size(); ++c) {
      // A blank number must not turn into 0: the cell has to be marked empty and carry no text
      // either.
      EXPECT_TRUE(row[c].Empty && row[c].Text.empty())
          << spec.Form << " " << layout.Columns[c].Name << " " << row[c].Text;
    }
  }
}

TEST(ExportSources, ATornLastRecordIsLeftOutAndLargeFilesReportProgress) {
  TempDir data(true);
  TempDir out;
  CopyLibraryPair(data.Path());
  // 10 001 markup records of 14 bytes and 5 bytes of a torn one.
  std::string record = std::string("Y") + "M1   ";
  // The braces build the string byte by byte, so the zero bytes are kept. The record is 1 + 5 + 8
  // = 14 bytes: the flag, the padded code and the rate as a double.
  const std::string rate = {0, 0, 0, 0, 0, 0, 0x2E, 0x40};  // 15.0
  record += rate;
  std::string bytes;
  // 10001 x 14 = 140014 bytes, and the 5 bytes added after the loop make 140019, which is not a
  // whole number of records.
  for (int i = 0; i < 10001; ++i) bytes += record;
  bytes += record.substr(0, 5);
  data.Write("MARKUP.DB", bytes);
  std::ostringstream messages;
  ASSERT_EQ(RunExportCommand({"csv", out.Path()}, "Warb15.QSL", messages), 0) << messages.str();
  const auto rows = ParseCsv(out.Read("MARKUP.csv"));
  // 10001 records and the heading; the torn one adds no row.
  EXPECT_EQ(rows.size(), 10002U);
  // The padding blanks of the code are gone, and 15.0 is written without needless decimals.
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"Y", "M1", "15"}));
  // One message comes at 10000 records and another at the end, so the count stands just past a
  // full step to get both.
  EXPECT_NE(messages.str().find("MARKUP: 10000 of 10001 records\n"), std::string::npos)
      << messages.str();
  EXPECT_NE(messages.str().find("MARKUP: 10001 of 10001 records\n"), std::string::npos)
      << messages.str();
  // Small files say nothing, and nothing was written into the data directory.
  EXPECT_EQ(messages.str().find("WBCUST"), std::string::npos);
  EXPECT_EQ(data.Read("WBCUST.DB"), "");
  // Exporting only reads: even the torn bytes at the end are still there.
  EXPECT_EQ(data.Read("MARKUP.DB"), bytes);
}

// The error log goes out with the data files: a row per whole record, its
// date ISO, its number a number; a log that is not there is a file of no rows.
TEST(ExportSources, TheErrorLogIsExportedToCsvAndSqlite) {
  TempDir data(true);
  TempDir out;
  CopyLibraryPair(data.Path());
  std::ostringstream messages;
  ASSERT_EQ(RunExportCommand({"csv", out.File("none")}, "Warb15.QSL", messages), 0);
  EXPECT_EQ(ParseCsv(out.Read("none/ERCODE.csv")),
            (std::vector<std::vector<std::string>>{{"DATE", "TIME", "ERROR"}}));
  data.Write("ERCODE.DB", ErrorLogRecord(53, "12-22-2026", "05:30:00") +
                              ErrorLogRecord(127, "01-02-2027", "17:04:59") +
                              ErrorLogRecord(-1, "01-03-2027", "08:00:00") + "01-04");
  ASSERT_EQ(RunExportCommand({"csv", out.File("csv")}, "Warb15.QSL", messages), 0)
      << messages.str();
  EXPECT_EQ(ParseCsv(out.Read("csv/ERCODE.csv")),
            (std::vector<std::vector<std::string>>{{"DATE", "TIME", "ERROR"},
                                                   {"2026-12-22", "05:30:00", "53"},
                                                   {"2027-01-02", "17:04:59", "127"},
                                                   {"2027-01-03", "08:00:00", "-1"}}));
  const std::string file = out.File("books.sqlite");
  ASSERT_EQ(RunExportCommand({"sqlite", file}, "Warb15.QSL", messages), 0) << messages.str();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT group_concat(record_no || ' ' || DATE || ' ' || TIME || ' ' "
                               "|| typeof(ERROR) || ' ' || ERROR, '|') FROM ERCODE",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
               "1 2026-12-22 05:30:00 integer 53|2 2027-01-02 17:04:59 integer 127|"
               "3 2027-01-03 08:00:00 integer -1");
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(data.Read("ERCODE.DB").size(), 3U * 25 + 5);
}

TEST(ExportSources, DueDatesOfGoodsReceivedAndWhatCameInOnOrdersLeaveAsTheirOwnTables) {
  TempDir data(true);
  TempDir out;
  CopyLibraryPair(data.Path());
  const auto put16 = [](int v) {
    std::string b;
    le::Put16(b, static_cast<uint16_t>(static_cast<int16_t>(v)));
    return b;
  };
  const auto put32 = [](uint32_t v) {
    std::string b;
    le::Put32(b, v);
    return b;
  };
  // A delivery due 02-03-2027, one with no due date kept.
  data.Write("MERCDUE.DB", put16(DateToDays("02-03-2027")) + put16(kNullDate));
  // An order that keeps nothing, then one with 40, 10 and 5 received.
  std::string orders;
  for (int j = 0; j < 7; ++j) orders += put32(kNullSingleBits);
  for (const float q : {40.0F, 10.0F, 5.0F, 0.0F, 0.0F, 0.0F, 0.0F})
    orders += put32(std::bit_cast<uint32_t>(q));
  data.Write("PURCHRCV.DB", orders);
  std::ostringstream messages;
  ASSERT_EQ(RunExportCommand({"csv", out.File("csv")}, "Warb15.QSL", messages), 0)
      << messages.str();
  EXPECT_EQ(ParseCsv(out.Read("csv/MERCDUE.csv")),
            (std::vector<std::vector<std::string>>{{"DUEDATE"}, {"2027-02-03"}, {""}}));
  EXPECT_EQ(ParseCsv(out.Read("csv/PURCHRCV.csv")),
            (std::vector<std::vector<std::string>>{
                {"RCVD1", "RCVD2", "RCVD3", "RCVD4", "RCVD5", "RCVD6", "RCVD7"},
                {"", "", "", "", "", "", ""},
                {"40", "10", "5", "0", "0", "0", "0"}}));
  const std::string file = out.File("books.sqlite");
  ASSERT_EQ(RunExportCommand({"sqlite", file}, "Warb15.QSL", messages), 0) << messages.str();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT (SELECT group_concat(record_no || ' ' || ifnull(DUEDATE, "
                               "'-'), '|') FROM MERCDUE) || '/' || (SELECT group_concat(record_no "
                               "|| ' ' || RCVD1 || ' ' || RCVD3, '|') FROM PURCHRCV WHERE RCVD1 "
                               "IS NOT NULL)",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
               "1 2027-02-03|2 -/2 40.0 5.0");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(ExportFiles, AFailedWriteKeepsTheOldTargetAndLeavesNoTemporaryFile) {
  TempDir out;
  const std::string target = out.Write("books.journal", "old books\n");
  // The new text is longer than three bytes, so its write breaks off partway.
  OsLimitWrites(3);
  EXPECT_THROW(WriteFileAtomically(target, "new books, longer than three bytes\n"), ExportError);
  // The limit must be lifted before the second write below, which has to succeed. EXPECT_THROW
  // goes on after a failure, so this line is reached either way.
  OsClearFaults();
  EXPECT_EQ(out.Read("books.journal"), "old books\n");
  struct stat st {};
  // The temporary name is the target's with the process number added. It is spelled out here, so a
  // change to that naming has to be made here as well.
  EXPECT_NE(stat((target + ".tmp-" + std::to_string(getpid())).c_str(), &st), 0);
  WriteFileAtomically(target, "new books\n");
  EXPECT_EQ(out.Read("books.journal"), "new books\n");
}

TEST(ExportCommand, BadUsageAndUnwritableTargetsExitNonZeroWithAMessage) {
  TempDir data(true);
  CopyLibraryPair(data.Path());
  const std::string file = data.Write("plain-file", "x");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{}, 2, "usage: warble export"},
      {{"xml", "out"}, 2, "usage: warble export"},
      {{"csv"}, 2, "usage: warble export"},
      {{"csv", "--bom", "--frob", "out"}, 2, "usage: warble export"},
      {{"journal", "--no-bom", "out"}, 2, "usage: warble export"},
      {{"csv", "one", "two"}, 2, "usage: warble export"},
      {{"journal", "--with-ids", "out"}, 2, "usage: warble export"},
      {{"journal", "--opening"}, 2, "--opening takes a date"},
      {{"journal", "--opening", "2027-13-01", "out"}, 2, "--opening takes a date"},
      {{"journal", "--opening", "soon", "out"}, 2, "--opening takes a date"},
      {{"csv", "--opening", "2027-01-01", "out"}, 2, "usage: warble export"},
      {{"csv", file}, 1, "is not a folder"},
      {{"csv", "/nonexistent-dir/sub"}, 1, "cannot create the folder /nonexistent-dir/sub"},
      {{"sqlite", "/nonexistent-dir/books.sqlite"},
       1,
       "cannot write /nonexistent-dir/books.sqlite"},
      {{"journal", "/nonexistent-dir/books.journal"},
       1,
       "cannot write /nonexistent-dir/books.journal"},
  };
  for (const Case& c : cases) {
    std::ostringstream messages;
    EXPECT_EQ(RunExportCommand(c.args, "Warb15.QSL", messages), c.status) << messages.str();
    EXPECT_NE(messages.str().find(c.says), std::string::npos) << messages.str();
  }
}

// A source of text rows under the given column names (numbers in columns
// marked with a leading '#').
ExportSource Source(const std::string& name, const std::vector<std::string>& columns,
                    const std::vector<std::vector<std::string>>& rows) {
  // Builds an export source in memory, so a journal test can use figures the demo company does not
  // have. "#TAX" becomes a Real column named TAX; a name without the mark becomes a Text column.
  ExportSource source;
  source.Layout.Name = name;
  for (const std::string& c : columns) {
    const bool number = c[0] == '#';
    source.Layout.Columns.push_back(
        {number ? c.substr(1) : c, number ? ColumnKind::Real : ColumnKind::Text, 0});
  }
  std::vector<ExportRow> held;
  for (const auto& r : rows) {
    ExportRow row;
    for (const std::string& text : r) {
      ExportCell cell;
      // An empty text makes an empty cell with number 0, so a test can leave out a date or a name
      // as a blank field would.
      cell.Empty = text.empty();
      cell.Text = text;
      cell.Number = text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
      row.push_back(cell);
    }
    held.push_back(row);
  }
  source.RecordCount = static_cast<int32_t>(held.size());
  // The rows are captured by value, because the function outlives this call. Records are numbered
  // from 1.
  source.Scan = [held](const std::function<void(int32_t, const ExportRow&)>& visit) {
    for (size_t i = 0; i < held.size(); ++i) visit(static_cast<int32_t>(i + 1), held[i]);
  };
  return source;
}

TEST(ExportJournal, UnappliedMoneyStockAtCostAndAwkwardNamesKeepTheBooksBalancedAndReadable) {
  TempDir out;
  const std::vector<ExportSource> sources = {
      Source("WBCUST", {"ACCT", "NAME"}, {{"A:1", "Jones; Sons  |  Co"}, {"B", "Baker"}}),
      Source("INVOI", {"INVNO", "INVDATE", "ACCT", "BNAME", "#TAX", "#TOTAL"},
             {{"10", "2026-01-05", "A:1", "", "6.00", "106.00"},
              {"11", "", "B", "Baker", "0.00", "50.00"}}),
      // Goods priced at 500.00 on their lines that cost 320.00, and 10.00 of freight.
      Source("MERCREC", {"RCVNO", "RCVDATE", "VENDOR", "VNAME", "#FREIGHT", "#TOTAL", "#GOODSCST"},
             {{"G1", "2026-01-02", "V", "Vendor", "10.00", "510.00", "320.00"}}),
      // 150 received from A:1: 100 on its invoice, 20 on Baker's, 30 not applied.
      Source("CUSTREC",
             {"REC", "RCPTDT", "ACCT", "NAME", "#AMOUNT", "INV1", "#APPL1", "INV2", "#APPL2"},
             {{"R1", "2026-01-20", "A:1", "", "150.00", "10", "100.00", "11", "20.00"}}),
  };
  const std::string journal = out.File("books.journal");
  ExportJournal(sources, journal);
  const std::string text = out.Read("books.journal");
  int status = 0;
  const std::string check = Shell("hledger -f '" + journal + "' check --strict", status);
  EXPECT_EQ(status, 0) << check << text;
  const std::string balance =
      Shell("hledger -f '" + journal + "' balance -E -O csv --flat", status);
  EXPECT_NE(balance.find("\"assets:receivable:A-1\",\"$6.00\""), std::string::npos) << balance;
  EXPECT_NE(balance.find("\"assets:receivable:B\",\"$30.00\""), std::string::npos) << balance;
  EXPECT_NE(balance.find("\"liabilities:customer credit:A-1\",\"$-30.00\""), std::string::npos)
      << balance;
  EXPECT_NE(balance.find("\"assets:inventory\",\"$320.00\""), std::string::npos) << balance;
  EXPECT_NE(balance.find("\"liabilities:payable:V\",\"$-330.00\""), std::string::npos) << balance;
  EXPECT_NE(balance.find("\"total\",\"0\""), std::string::npos) << balance;
  // The payee keeps its words but no comment or note separator; the
  // undated invoice is dated at the start of the program's calendar.
  EXPECT_NE(text.find("2026-01-05 (INV10) Jones, Sons / Co | invoice\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("1980-01-01 (INV11) Baker | invoice  ; undated:\n"), std::string::npos)
      << text;
}

// Progress bills post the work earned: the payment due to the customer's
// receivable, the retainage held back of it to the retainage receivable,
// both to sales; a retainage invoice only moves what it bills from the
// retainage receivable to the ordinary one, so sales are not counted twice.
TEST(ExportJournal, ProgressBillsHoldRetainageApartUntilItIsBilled) {
  TempDir out;
  const std::vector<ExportSource> sources = {
      Source("WBCUST", {"ACCT", "NAME"}, {{"J1", "Jones"}, {"J2", "Baker"}}),
      Source("INVOI", {"INVNO", "INVDATE", "ACCT", "BNAME", "#TAX", "#TOTAL"},
             {{"20", "2026-01-31", "J1", "", "0.00", "900.00"},
              {"21", "2026-02-28", "J1", "", "0.00", "1350.00"},
              {"22", "2026-03-15", "J1", "", "0.00", "200.00"},
              {"30", "2026-02-28", "J2", "", "0.00", "360.00"},
              {"40", "2026-03-01", "J1", "", "6.00", "106.00"}}),
      // J1's second application is on file before its first.
      Source(
          "PROGBILL", {"ACCT", "#APP", "INVNO", "#RETAIN"},
          {{"J1", "2", "21", "250.00"}, {"J1", "1", "20", "100.00"}, {"J2", "1", "30", "40.00"}}),
      Source("RETAINBL", {"ACCT", "INVNO", "#AMOUNT"}, {{"J1", "22", "200.00"}}),
      Source("CUSTREC", {"REC", "RCPTDT", "ACCT", "NAME", "#AMOUNT", "INV1", "#APPL1"},
             {{"R1", "2026-02-10", "J1", "", "900.00", "20", "900.00"}}),
  };
  const std::string journal = out.File("books.journal");
  ExportJournal(sources, journal);
  const std::string text = out.Read("books.journal");
  int status = 0;
  const std::string check = Shell("hledger -f '" + journal + "' check --strict", status);
  EXPECT_EQ(status, 0) << check << text;
  const std::string balance =
      Shell("hledger -f '" + journal + "' balance -E -O csv --flat", status);
  struct Want {
    const char* Account;
    const char* Amount;
  };
  const Want wants[] = {
      {"assets:receivable:J1", "$1656.00"},          // 1,350.00 + 200.00 + 106.00
      {"assets:receivable:retainage:J1", "$50.00"},  // 250.00 held less 200.00 billed
      {"assets:receivable:retainage:J2", "$40.00"},
      // 900 + 100, 1,350 + 150, 360 + 40 earned; 100 of the plain invoice.
      {"income:sales", "$-3000.00"},
      {"liabilities:sales tax", "$-6.00"},
      {"total", "0"},
  };
  for (const Want& w : wants) {
    EXPECT_NE(balance.find("\"" + std::string(w.Account) + "\",\"" + w.Amount + "\""),
              std::string::npos)
        << w.Account << "\n"
        << balance;
  }
}

// The rows a query gives, each its cells joined by '|' (NULL for none).
std::vector<std::string> QueryRows(const std::string& file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return {"cannot open " + file};
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("cannot prepare: ") + sqlite3_errmsg(db));
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c > 0) row += '|';
        const unsigned char* text = sqlite3_column_text(st, c);
        row += text == nullptr ? "NULL" : reinterpret_cast<const char*>(text);
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// The document lines come out of SQLite one row per line that holds
// anything, in views of their own; each billed labor and material entry is
// joined to the invoice and line that billed it.
TEST(ExportSqlite, ViewsGiveARowPerDocumentLineAndTheInvoiceOfEachBilledEntry) {
  TempDir out;
  const std::vector<ExportSource> sources = {
      Source("INVOI",
             {"INVNO", "INVDATE", "ACCT", "CODE1", "DESC1", "#QTY1", "#PRICE1", "#AMT1", "CODE2",
              "DESC2", "#QTY2", "#PRICE2", "#AMT2", "CODE3", "DESC3", "#QTY3", "#PRICE3", "#AMT3"},
             {{"1001", "2026-01-05", "C100", "NAILS", "Nails", "4", "12", "48", "", "Labor: Ann",
               "8", "35.99", "287.92", "", "", "", "", "0"},
              {"1002", "2026-01-06", "C200", "", "", "", "", "0", "", "", "", "", "0", "", "", "",
               "", "0"},
              {"1003", "2026-01-07", "C100", "", "", "", "", "0", "", "", "", "", "0", "PAINT", "",
               "2", "", ""}}),
      Source("CUSTREC",
             {"REC", "RCPTDT", "ACCT", "INV1", "#APPL1", "PAID1", "INV2", "#APPL2", "PAID2"},
             {{"R1", "2026-01-09", "C100", "1001", "48", "N", "", "", "N"}}),
      Source("LABEXP", {"ACCT", "ENTRYDT", "EMPNO", "#TOTAL"},
             {{"C100", "2026-01-02", "E1", "287.92"}, {"C100", "2026-01-03", "E2", "50"}}),
      Source("LABBILL", {"INVNO", "#LINE"}, {{"1001", "2"}, {"", ""}}),
      Source("MATEXP", {"ACCT", "ENTRYDT", "MATL", "#TOTAL"}, {{"C100", "2026-01-02", "X", "9"}}),
      Source("MATBILL", {"INVNO", "#LINE"}, {{"0999", "1"}}),
  };
  const std::string file = out.File("books.sqlite");
  ExportSqlite(sources, file, nullptr);
  EXPECT_EQ(QueryRows(file, "SELECT * FROM INVOICE_LINES ORDER BY record_no, LINE"),
            (std::vector<std::string>{"1|1001|2026-01-05|C100|1|NAILS|Nails|4.0|12.0|48.0",
                                      "1|1001|2026-01-05|C100|2|NULL|Labor: Ann|8.0|35.99|287.92",
                                      "3|1003|2026-01-07|C100|3|PAINT|NULL|2.0|NULL|NULL"}));
  EXPECT_EQ(QueryRows(file,
                      "SELECT record_no, REC, LINE, INV, APPL, PAID FROM "
                      "RECEIPT_APPLICATIONS"),
            (std::vector<std::string>{"1|R1|1|1001|48.0|N"}));
  // The material entry names an invoice not on file: its INVOICE is NULL.
  EXPECT_EQ(QueryRows(file, "SELECT * FROM BILLED_ENTRIES ORDER BY KIND, ENTRY"),
            (std::vector<std::string>{"labor|1|C100|2026-01-02|E1|287.92|1001|2.0|1",
                                      "material|1|C100|2026-01-02|X|9.0|0999|1.0|NULL"}));
}

// Spreadsheets take a CSV file for UTF-8 only when it starts with the byte
// order mark; the mark is there by default and with --bom, not with --no-bom,
// and the text after it is the same.
TEST(ExportCsv, FilesStartWithTheByteOrderMarkUnlessAskedNotTo) {
  TempDir data(true);
  CopyLibraryPair(data.Path());
  const FileLayout layout = LoadFileLayout("Warb15.QSL", "WBCUST");
  std::string record = EmptyRecord(layout.Defs);
  const RecordField acct = layout.Field("ACCT");
  const RecordField name = layout.Field("NAME");
  record.replace(acct.At, 4, "CAFE");
  const std::string cafe = "Caf\x82 \"Zo\x89\"";  // code page 437
  record.replace(name.At, cafe.size(), cafe);
  data.Write("WBCUST.DB", record);
  struct Case {
    std::vector<std::string> options;
    bool bom;
  };
  const Case cases[] = {{{}, true}, {{"--bom"}, true}, {{"--no-bom"}, false}};
  for (const Case& c : cases) {
    TempDir out;
    std::vector<std::string> args = {"csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(out.Path());
    std::ostringstream messages;
    ASSERT_EQ(RunExportCommand(args, "Warb15.QSL", messages), 0) << messages.str();
    for (const FileEntry& spec : FileEntries()) {
      const std::string bytes = out.Read(std::string(spec.Form) + ".csv");
      EXPECT_EQ(bytes.starts_with(kUtf8Bom), c.bom) << spec.Form;
    }
    std::string text = out.Read("WBCUST.csv");
    if (c.bom) text.erase(0, kUtf8Bom.size());
    const auto rows = ParseCsv(text);
    ASSERT_EQ(rows.size(), 2U);
    ASSERT_EQ(rows[0].size(), rows[1].size());
    std::map<std::string, std::string> cell;
    for (size_t k = 0; k < rows[0].size(); ++k) cell[rows[0][k]] = rows[1][k];
    EXPECT_EQ(cell["ACCT"], "CAFE");
    EXPECT_EQ(cell["NAME"], "Caf\u00e9 \"Zo\u00eb\"");
  }
}

// A text a spreadsheet would evaluate or take for a number is written so
// that it stays text; numbers, dates and other texts are as they are.
TEST(ExportCsv, TextsThatLookLikeFormulasOrZeroLedNumbersStayText) {
  const ExportColumn text{"CITY", ColumnKind::Text, 1};
  const ExportColumn real{"AMOUNT", ColumnKind::Real, 2};
  const ExportColumn date{"INVDATE", ColumnKind::Date, 3};
  struct Case {
    const ExportColumn* column;
    const char* stored;
    const char* written;
  };
  const Case cases[] = {
      {&text, "=1+1", "'=1+1"},
      {&text, "+1 217 555", "'+1 217 555"},
      {&text, "-2+3", "'-2+3"},
      {&text, "@SUM(A1)", "'@SUM(A1)"},
      {&text, "\t=1", "'\t=1"},
      {&text, "\r=1", "'\r=1"},
      {&text, "00003", "'00003"},
      {&text, "02134", "'02134"},
      {&text, "0", "0"},
      {&text, "1005", "1005"},
      {&text, "02134-6789", "02134-6789"},
      {&text, "Springfield", "Springfield"},
      {&text, "a=b", "a=b"},
      {&text, "", ""},
      {&real, "-5.25", "-5.25"},
      {&date, "2026-12-24", "2026-12-24"},
  };
  for (const Case& c : cases) {
    ExportCell cell;
    cell.Text = c.stored;
    cell.Empty = cell.Text.empty();
    EXPECT_EQ(SpreadsheetText(*c.column, cell), c.written) << c.stored;
  }
}

// End to end: a city "=1+1" and a ZIP with a leading zero leave the CSV
// export as text, and the SQLite export holds them as they were typed.
TEST(ExportCsv, ACustomerWithAFormulaCityExportsItAsText) {
  TempDir data(true);
  TempDir out;
  CopyLibraryPair(data.Path());
  const FileLayout layout = LoadFileLayout("Warb15.QSL", "WBCUST");
  std::string record = EmptyRecord(layout.Defs);
  record.replace(layout.Field("ACCT").At, 5, "00042");
  record.replace(layout.Field("CITY").At, 4, "=1+1");
  record.replace(layout.Field("ZIP").At, 5, "02134");
  data.Write("WBCUST.DB", record);
  std::ostringstream messages;
  ASSERT_EQ(RunExportCommand({"csv", out.Path()}, "Warb15.QSL", messages), 0) << messages.str();
  const auto rows = ParseCsv(out.Read("WBCUST.csv"));
  ASSERT_EQ(rows.size(), 2U);
  std::map<std::string, std::string> cell;
  for (size_t k = 0; k < rows[0].size(); ++k) cell[rows[0][k]] = rows[1][k];
  EXPECT_EQ(cell["ACCT"], "'00042");
  EXPECT_EQ(cell["CITY"], "'=1+1");
  EXPECT_EQ(cell["ZIP"], "'02134");
  const std::string file = out.File("books.sqlite");
  ASSERT_EQ(RunExportCommand({"sqlite", file}, "Warb15.QSL", messages), 0) << messages.str();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ACCT || '|' || CITY || '|' || ZIP FROM WBCUST", -1, &st,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "00042|=1+1|02134");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A social security number typed in is masked in the change log's rows as
// in the employee file, unless the export is asked for it.
TEST(ExportChangeLog, AnIdentityNumberChangedIsMaskedUnlessAskedFor) {
  TempDir data(true);
  CopyLibraryPair(data.Path());
  const FileLayout layout = LoadFileLayout("Warb15.QSL", "EMPLOYE");
  std::string before = EmptyRecord(layout.Defs);
  before.replace(layout.Field("EMPNO").At, 4, "E100");
  std::string after = before;
  after.replace(layout.Field("SSN").At, 9, "900123401");
  ChangeEntry e;
  e.Transaction = 1;
  e.Kind = ChangeKind::Changed;
  e.Date = "01-04-2027";
  e.Time = "15:02:11";
  e.RecNo = 1;
  e.RecordLength = layout.RecordLength;
  e.File = "EMPLOYE.DB";
  e.Before = before;
  e.After = after;
  data.Write(kChangeLogFile, EncodeChangeEntry(e));
  const auto afterText = [](const std::vector<std::string>& options) {
    TempDir out;
    std::vector<std::string> args = {"csv"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(out.Path());
    std::ostringstream messages;
    EXPECT_EQ(RunExportCommand(args, "Warb15.QSL", messages), 0) << messages.str();
    const auto rows = ParseCsv(out.Read("WBCHANGE.csv"));
    EXPECT_EQ(rows.size(), 2U);
    if (rows.size() != 2 || rows[1].size() != 12) return std::string("(no row)");
    EXPECT_EQ(rows[1][9], "SSN");
    return rows[1][11];
  };
  const std::string full = afterText({"--with-ids"});
  const std::string masked = afterText({});
  EXPECT_NE(full.find("900"), std::string::npos) << full;
  EXPECT_TRUE(masked.ends_with("3401")) << masked;
  EXPECT_EQ(masked.find("900"), std::string::npos) << masked;
  EXPECT_EQ(masked, MaskedIdentity(full));
}

TEST(ExportChangeLog, EachFieldAChangeTouchedIsARowOfTheCsvAndSqliteTablesNotOfTheJournal) {
  TempDir data(true);
  TempDir out;
  CopyLibraryPair(data.Path());
  const FileLayout layout = LoadFileLayout("Warb15.QSL", "WBCUST");
  std::string before = EmptyRecord(layout.Defs);
  before.replace(layout.Field("ACCT").At, 4, "C100");
  std::string after = before;
  after.replace(layout.Field("NAME").At, 12, "Harbor Lofts");
  ChangeEntry e;
  e.Transaction = 7;
  e.Kind = ChangeKind::Changed;
  e.Date = "01-04-2027";
  e.Time = "15:02:11";
  e.RecNo = 3;
  e.RecordLength = layout.RecordLength;
  e.Operator = "alice";
  e.File = "WBCUST.DB";
  e.Before = before;
  e.After = after;
  std::string log = EncodeChangeEntry(e);
  e.Transaction = 8;
  e.Kind = ChangeKind::Undone;
  e.Undoes = 7;
  std::swap(e.Before, e.After);
  log += EncodeChangeEntry(e);
  data.Write(kChangeLogFile, log);
  std::ostringstream messages;
  ASSERT_EQ(RunExportCommand({"csv", out.Path()}, "Warb15.QSL", messages), 0) << messages.str();
  const auto rows = ParseCsv(out.Read("WBCHANGE.csv"));
  const std::vector<std::vector<std::string>> expected = {
      {"SAVE", "KIND", "DATE", "TIME", "OPERATOR", "TERMINAL", "FILE", "RECORD", "UNDOES", "FIELD",
       "BEFORE", "AFTER"},
      {"7", "changed", "2027-01-04", "15:02:11", "alice", "", "WBCUST.DB", "3", "", "NAME", "",
       "Harbor Lofts"},
      {"8", "undone", "2027-01-04", "15:02:11", "alice", "", "WBCUST.DB", "3", "7", "NAME",
       "Harbor Lofts", ""},
  };
  EXPECT_EQ(rows, expected);

  const std::string file = out.File("books.sqlite");
  ASSERT_EQ(RunExportCommand({"sqlite", file}, "Warb15.QSL", messages), 0) << messages.str();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT SAVE + RECORD, KIND || '|' || FIELD || '|' || AFTER FROM "
                               "WBCHANGE WHERE UNDOES IS NULL",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 10);  // both integers
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
               "changed|NAME|Harbor Lofts");
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);

  const std::string journal = out.File("books.journal");
  ASSERT_EQ(RunExportCommand({"journal", journal}, "Warb15.QSL", messages), 0) << messages.str();
  const std::string text = out.Read("books.journal");
  EXPECT_EQ(text.find("Harbor Lofts"), std::string::npos);
  EXPECT_EQ(text.find("alice"), std::string::npos);
}

// A payment with an expense account to a vendor nothing was received from
// is that expense; a payment to a vendor that delivered goods clears the
// payable, and no vendor's payable is left a debit.
// The journal of sources written to path, which hledger's strict check
// must accept; its text.
std::string StrictJournal(const std::vector<ExportSource>& sources, const std::string& path) {
  ExportJournal(sources, path);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int status = 0;
  const std::string check = Shell("hledger -f '" + path + "' check --strict", status);
  EXPECT_EQ(status, 0) << check << text;
  return text;
}

// Each query's balance (a tag query's total) as given.
void ExpectBalances(const std::string& journal,
                    const std::vector<std::pair<std::string, std::string>>& balances,
                    const std::string& text) {
  for (const auto& [query, amount] : balances)
    EXPECT_EQ(query.starts_with("tag:") ? TotalOf(journal, query) : BalanceOf(journal, query),
              amount)
        << query << "\n"
        << text;
}

TEST(ExportJournal, APaymentWithAnExpenseAccountPostsToItUnlessItPaysForGoods) {
  TempDir out;
  const std::vector<ExportSource> sources = {
      Source("MERCREC", {"RCVNO", "RCVDATE", "VENDOR", "VNAME", "#FREIGHT", "#TOTAL", "#GOODSCST"},
             {{"G1", "2026-01-02", "LUMBER", "Lumber", "0.00", "200.00", "200.00"}}),
      Source("VENDPAY", {"PAY", "PAYDATE", "VENDOR", "VNAME", "#DISCOUNT", "#PAID", "EXPACCT"},
             {{"P1", "2026-01-03", "LANDLORD", "Landlord", "", "900.00", "RENT"},
              {"P2", "2026-01-04", "LUMBER", "Lumber", "", "200.00", "SUPPLIES"}}),
  };
  const std::string journal = out.File("books.journal");
  ExportJournal(sources, journal);
  int status = 0;
  const std::string check = Shell("hledger -f '" + journal + "' check --strict", status);
  EXPECT_EQ(status, 0) << check << out.Read("books.journal");
  const std::string balance =
      Shell("hledger -f '" + journal + "' balance -E -O csv --flat", status);
  EXPECT_NE(balance.find("\"expenses:RENT\",\"$900.00\""), std::string::npos) << balance;
  EXPECT_EQ(balance.find("liabilities:payable:LANDLORD"), std::string::npos) << balance;
  EXPECT_EQ(balance.find("expenses:SUPPLIES"), std::string::npos) << balance;
  EXPECT_NE(balance.find("\"liabilities:payable:LUMBER\",\"0\""), std::string::npos) << balance;
  EXPECT_NE(balance.find("\"assets:bank\",\"$-1100.00\""), std::string::npos) << balance;
}

// A journal from an opening day states the stock at cost and the balances
// the earlier documents left, and shows none of those documents; without
// one, its first transaction states the stock the documents do not
// explain. Either way the inventory ends at the product file's stock at
// cost, and hledger accepts it, with unique leaf names too.
TEST(ExportJournal, AnOpeningStatesStockAtCostAndTheBalancesBeforeIt) {
  TempDir out;
  const std::vector<ExportSource> sources = {
      // 100 studs on hand at 3.40: 340.00 at cost.
      Source("PRODUCT", {"CODE", "#COST", "#ONHAND"}, {{"STUD8", "3.40", "100"}, {"X", "1", ""}}),
      Source("MERCREC", {"RCVNO", "RCVDATE", "VENDOR", "VNAME", "#FREIGHT", "#TOTAL", "#GOODSCST"},
             {{"G1", "2026-01-02", "V", "Vendor", "", "320.00", "320.00"}}),
      // 10 studs sold in 2026 (34.00 at cost); an invoice of 2027.
      Source("INVOI", {"INVNO", "INVDATE", "ACCT", "#TAX", "#TOTAL", "CODE1", "#QTY1"},
             {{"10", "2026-01-05", "A", "6.00", "106.00", "STUD8", "10"},
              {"11", "2027-01-10", "B", "0.00", "50.00", "", ""}}),
      // The 2026 invoice is paid and the vendor paid in part in 2027.
      Source("CUSTREC", {"REC", "RCPTDT", "ACCT", "NAME", "#AMOUNT", "INV1", "#APPL1"},
             {{"R1", "2027-01-20", "A", "", "100.00", "10", "100.00"}}),
      Source("VENDPAY", {"PAY", "PAYDATE", "VENDOR", "VNAME", "#DISCOUNT", "#PAID", "EXPACCT"},
             {{"P1", "2027-01-15", "V", "Vendor", "", "200.00", ""}}),
  };
  struct Case {
    const char* opening;
    const char* firstLine;  // the opening transaction's
    std::vector<std::pair<std::string, std::string>> balances;
  };
  const Case cases[] = {
      {"2027-01-01",
       "2027-01-01 Opening balances | stock at cost and the balances before 2027-01-01\n",
       {{"'^assets:inventory$'", "$340.00"},
        {"'^assets:receivable:A$'", "$6.00"},
        {"'^liabilities:payable:V$'", "$-120.00"},
        {"'^liabilities:sales tax$'", "$-6.00"},
        {"'^income:sales$'", "$-50.00"},
        {"'^equity:opening balances$'", "$-120.00"}}},
      {"",
       "2026-01-02 Opening balances | stock at cost and the balances before 2026-01-02\n",
       {{"'^assets:inventory$'", "$340.00"},
        {"'^expenses:cost of goods sold$'", "$34.00"},
        {"'^income:sales$'", "$-150.00"},
        {"'^equity:opening balances$'", "$-54.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opening);
    const std::string journal = out.File("books.journal");
    ExportJournal(sources, journal, JournalOptions{c.opening});
    const std::string text = out.Read("books.journal");
    int status = 0;
    const std::string check = Shell("hledger -f '" + journal + "' check --strict", status);
    EXPECT_EQ(status, 0) << check << text;
    const std::string leaves = Shell("hledger -f '" + journal + "' check uniqueleafnames", status);
    EXPECT_EQ(status, 0) << leaves << text;
    EXPECT_NE(text.find(c.firstLine), std::string::npos) << text;
    for (const auto& [query, amount] : c.balances)
      EXPECT_EQ(BalanceOf(journal, query), amount) << query << "\n" << text;
    EXPECT_EQ(TotalOf(journal, ""), "0") << text;
  }
  // From the opening day on only: the 2026 documents are in its balances.
  const std::string text = out.Read("books.journal");
  ExportJournal(sources, out.File("year.journal"), JournalOptions{"2027-01-01"});
  const std::string year = out.Read("year.journal");
  EXPECT_EQ(year.find("(INV10)"), std::string::npos) << year;
  EXPECT_EQ(year.find("(RCV"), std::string::npos) << year;
  EXPECT_NE(year.find("(INV11)"), std::string::npos) << year;
  EXPECT_NE(text.find("(INV10)"), std::string::npos) << text;
}

// Costs: labor at its wages and workman's comp against accrued payroll,
// material from stock against the inventory and other material against
// accrued costs, goods sold from stock at their cost; the markup is posted
// nowhere, and a line billing a material entry takes nothing from stock
// again. Each cost posting carries its job and phase.
TEST(ExportJournal, CostsArePostedAtCostTaggedByJobAndPhase) {
  TempDir out;
  const std::vector<ExportSource> sources = {
      Source("WBCUST", {"ACCT", "NAME"}, {{"HARPER", "Harper"}, {"BAKERY", "Bakery"}}),
      Source("PRODUCT", {"CODE", "#COST"}, {{"STUD8", "3.40"}, {"PAINT", "21.25"}}),
      // Labor: 8 h x 28.50 = 228.00 and 22.34 of comp, markup 15 % in TOTAL.
      Source("LABEXP",
             {"ACCT", "ENTRYDT", "PHASE", "EMPNO", "EMPNAME", "#LABOR", "#BURDEN", "#TOTAL"},
             {{"HARPER", "2026-01-05", "FRAME", "E100", "Dana Reyes", "228.00", "22.34", "287.89"},
              {"HARPER", "2026-01-06", "TRIM", "E101", "", "100.00", "", "115.00"},
              {"BAKERY", "2026-01-06", "WIRE", "E101", "Lee Park", "50.00", "5.00", "63.25"},
              {"HARPER", "2026-01-07", "", "E100", "Dana Reyes", "", "", ""}}),
      // Material: studs from stock, lumber bought for the job, at cost
      // before a 20 % markup.
      Source("MATEXP", {"ACCT", "ENTRYDT", "MATL", "MATDESC", "#MATAMT", "#QTY", "#TOTAL"},
             {{"HARPER", "2026-01-05", "STUD8", "Studs", "204.00", "60", "244.80"},
              {"HARPER", "2026-01-06", "BEAM", "Beam", "90.00", "1", "108.00"}}),
      // Invoice 1001 bills the studs entry on line 2 and sells 2 cans of
      // paint from stock on line 3; line 1 is labor, no product.
      Source("INVOI",
             {"INVNO", "INVDATE", "ACCT", "#TAX", "#TOTAL", "CODE1", "#QTY1", "CODE2", "#QTY2",
              "CODE3", "#QTY3"},
             {{"1001", "2026-01-10", "HARPER", "0.00", "400.00", "", "8", "STUD8", "60", "PAINT",
               "2"}}),
      Source("MATBILL", {"INVNO", "#LINE"}, {{"1001", "2"}, {"", ""}}),
      // The material entries' phases, record beside record: the studs went
      // into FRAME, the beam has none kept.
      Source("MATPHASE", {"PHASE"}, {{"FRAME"}, {""}}),
  };
  const std::string journal = out.File("books.journal");
  const std::string text = StrictJournal(sources, journal);
  const std::vector<std::pair<std::string, std::string>> balances = {
      {"'^expenses:job costs:labor$'", "$378.00"},
      {"'^expenses:job costs:workman.s comp$'", "$27.34"},
      {"'^expenses:job costs:material$'", "$294.00"},
      {"'^liabilities:accrued payroll$'", "$-405.34"},
      {"'^liabilities:accrued costs$'", "$-90.00"},
      // The studs left with their entry, the paint with the sale: 2 x 21.25.
      {"'^expenses:cost of goods sold$'", "$42.50"},
      {"'^assets:inventory$'", "$-246.50"},
      // A job's cost is its entries' labor, comp and material.
      {"tag:job=HARPER", "$644.34"},
      {"tag:job=BAKERY", "$55.00"},
      // FRAME's labor and comp (228.00 + 22.34) and its studs (204.00).
      {"tag:phase=FRAME", "$454.34"},
  };
  ExpectBalances(journal, balances, text);
  // The income statement is the sales (400.00) less every cost posted
  // (378.00 + 27.34 + 294.00 + 42.50).
  const std::vector<std::vector<std::string>> statement =
      HledgerCsv("hledger -f '" + journal + "' incomestatement -O csv");
  ASSERT_FALSE(statement.empty());
  EXPECT_EQ(statement.back(), (std::vector<std::string>{"Net:", "$-341.84"}));
  EXPECT_NE(text.find("2026-01-05 (LAB1) Dana Reyes | labor, job HARPER, phase FRAME\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("2026-01-06 (MAT2) Harper | material BEAM, job HARPER\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("$228.00  ; job:HARPER, phase:FRAME\n"), std::string::npos) << text;
  // A material entry's phase tags its cost; one without a phase is tagged
  // by its job alone, and neither note changes.
  EXPECT_NE(text.find("2026-01-05 (MAT1) Harper | material STUD8, job HARPER\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" $204.00  ; job:HARPER, phase:FRAME\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" $90.00  ; job:HARPER\n"), std::string::npos) << text;
  // An entry without a cost moves nothing.
  EXPECT_EQ(text.find("(LAB4)"), std::string::npos) << text;
}

// A vendor bill is owed from its date: a job's bill at its expense account
// tagged with the job and phase, one without a job at its own account, one
// without an account at expenses:other; a payment applied to a bill clears
// the payable even with an expense account set, and a discount on it is
// income.
TEST(ExportJournal, VendorBillsAreOwedAndPaymentsAppliedToThemClearThePayable) {
  TempDir out;
  const std::vector<ExportSource> sources = {
      Source(
          "VENDBILL",
          {"VENDOR", "VNAME", "BILLNO", "BILLDATE", "#AMOUNT", "EXPACCT", "DESC", "ACCT", "PHASE"},
          {{"SPARKS", "Sparks Electric", "BS-1042", "2026-02-01", "1850.00", "SUBCON", "Wiring",
            "HARPER", "ELEC"},
           {"HAULIT", "Haul-It", "H-5531", "2026-02-02", "375.00", "DUMP", "", "", ""},
           {"PERMITS", "Town", "77", "2026-02-03", "60.00", "", "", "", ""}}),
      Source("VENDPAY", {"PAY", "PAYDATE", "VENDOR", "VNAME", "#DISCOUNT", "#PAID", "EXPACCT"},
             {{"00001", "2026-02-10", "SPARKS", "Sparks Electric", "37.00", "1000.00", "SUBCON"}}),
      Source("PAYAPPL", {"PAY", "VENDOR", "BILL1", "K1", "#APPL1", "#DISC1"},
             {{"00001", "SPARKS", "BS-1042", "V", "1000.00", "37.00"}}),
  };
  const std::string journal = out.File("books.journal");
  const std::string text = StrictJournal(sources, journal);
  const std::vector<std::pair<std::string, std::string>> balances = {
      {"'^expenses:SUBCON$'", "$1850.00"},
      {"'^expenses:DUMP$'", "$375.00"},
      {"'^expenses:other$'", "$60.00"},
      // 1,850.00 less 1,000.00 paid and 37.00 discounted.
      {"'^liabilities:payable:SPARKS$'", "$-813.00"},
      {"'^liabilities:payable:HAULIT$'", "$-375.00"},
      {"'^income:purchase discounts$'", "$-37.00"},
      {"'^assets:bank$'", "$-1000.00"},
      {"tag:job=HARPER", "$1850.00"},
      {"tag:phase=ELEC", "$1850.00"},
  };
  ExpectBalances(journal, balances, text);
  EXPECT_NE(text.find("2026-02-01 (BILL-BS-1042) Sparks Electric | bill, Wiring, job HARPER, "
                      "phase ELEC\n"),
            std::string::npos)
      << text;
}

TEST(ExportCsv, CellsAreQuotedOnlyWhereTheFormatNeedsIt) {
  // A comma, a quote, a line feed or a carriage return puts the cell in quotes, and quotes inside
  // are doubled. Plain and empty cells stay bare, and the line ends in CR LF.
  EXPECT_EQ(CsvLine({"plain", "", "a,b", "say \"hi\"", "two\nlines", "cr\r"}),
            "plain,,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n");
}

TEST(DemoCommand, RefusesADirectoryThatHoldsDataFilesAndChangesNothing) {
  TempDir data(true);
  CopyLibraryPair(data.Path());
  // Three extensions in lower, mixed and upper case, each tried alone: one such file is enough for
  // a refusal, however its name is written.
  for (const char* name : {"wbcust.db", "Notes.not", "OLD.NDX"}) {
    data.Write(name, "kept");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunDemoCommand({}, "Warb15.QSL", out, err), 1) << name;
    EXPECT_NE(err.str().find("already holds data files"), std::string::npos) << err.str();
    EXPECT_EQ(data.Read(name), "kept");
    // No company file has contents yet, so the refusal came before anything was written to it.
    EXPECT_EQ(data.Read("COMPINF.DB"), "") << name;
    // Removed so that the next name is tested by itself and the last run finds no data files.
    unlink(data.File(name).c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  // The library pair is still in the directory, so it does not count as data.
  EXPECT_EQ(RunDemoCommand({}, "Warb15.QSL", out, err), 0) << err.str();
  // The name is searched for in the raw bytes of the file, where text is stored as it reads.
  EXPECT_NE(data.Read("COMPINF.DB").find("Hollow Oak Contracting"), std::string::npos);
}

}  // namespace
}  // namespace warble
