// F4 by code or by number on the master, invoice and purchase order
// screens, and the bottom border that says which record the form holds.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "console/text.h"
#include "data/file_layouts.h"
#include "data/record_files.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kPurchaseOrders = 6;
constexpr int kInvoices = 7;
const char kNoRecord[] = "There is no record with that number.";
const char kNoRecordLikeThat[] = "There is no record like that.";
constexpr int kLabor = 2;
constexpr int kMaterial = 3;

// The products menu item (Edit menu, item 1).
void OpenProducts(Scenario& s) {
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);
}

void WriteProducts(const Scenario& s) {
  Masters{.Products = {OakBoard(), Nails(), {"3", "Part three", 1.0, 1.0}}}.Write(s);
}

void Retrieve(Scenario& s, const std::string& answer) {
  s.Term().Key(F(4));
  s.Term().Type(answer);
  s.Term().Key(kEnter);
}

// The text of the bottom border's record place (columns 3 to 20).
std::string Place(const Scenario& s) { return s.Cells(24, 3, 18); }

TEST(RetrieveScenario, MasterRecordByCodeOrByNumber) {
  struct Case {
    const char* answer;
    int32_t recNo;
    const char* code;  // nullptr: "NOREC" saying `message`
    const char* message = nullptr;
  };
  const Case cases[] = {
      {"NAILS", 2, "NAILS   "},  // a code on file
      // codes count their case: not on file, and no number either
      {" nails", 0, nullptr, kNoRecordLikeThat},
      {"1", 1, "P1      "},  // a number
      {"3", 3, "3       "},  // a code that is also a number: the code's record
      {"4", 0, nullptr, kNoRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteProducts(s);
    OpenProducts(s);
    Retrieve(s, c.answer);
    EXPECT_FALSE(s.Run());
    if (c.code == nullptr) {
      // "NOREC", and the question is asked again.
      EXPECT_NE(s.Term().Dump().find(c.message), std::string::npos);
      continue;
    }
    EXPECT_EQ(s.State().Form.RecNo, c.recNo);
    EXPECT_EQ(s.State().Form.Values[1][0], c.code);
    EXPECT_EQ(Place(s), " Record " + std::to_string(c.recNo) + " of 3 \xcd\xcd\xcd");
  }
}

TEST(RetrieveScenario, NewRecordThenRetrievedThenNewAgain) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteProducts(s);
  OpenProducts(s);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Place(s), " New record " + std::string(6, '\xcd'));
  EXPECT_EQ(s.Cells(24, 1, 2), "\xc8\xcd");

  Scenario t;
  WriteProducts(t);
  OpenProducts(t);
  Retrieve(t, "2");
  t.Term().Key(F(2));  // a new record again: the longer text is gone
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(Place(t), " New record " + std::string(6, '\xcd'));
  EXPECT_EQ(t.Cells(24, 21, 20), std::string(20, '\xcd'));
}

TEST(RetrieveScenario, InvoiceByItsNumberAndPurchaseOrderByField1) {
  {
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 4000, "C100", 10.0) +
                                    InvoiceRecord("1002", 4001, "C200", 20.0));
    OpenTransaction(s, kInvoices);
    Retrieve(s, "1002");  // the invoice numbered so, though no record has that number
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().Form.RecNo, 2);
    EXPECT_EQ(s.State().Form.Values[3][0].substr(0, 4), "C200");
    EXPECT_EQ(Place(s).substr(0, 15), " Record 2 of 2 ");
  }
  Scenario s;
  const FileLayout orders = LoadFileLayout("Warb15.QSL", "PURCH");
  ASSERT_GT(orders.RecordLength, 0);
  std::string db;
  for (const char* number : {"PO-7", "PO-8"}) {
    std::string record = EmptyRecord(orders.Defs);
    std::string n(number);
    n.resize(orders.Key().Size, ' ');
    record.replace(orders.Key().At, n.size(), n);
    db += record;
  }
  s.WriteDataFile("PURCH.DB", db);
  OpenTransaction(s, kPurchaseOrders);
  Retrieve(s, "po-8");   // not on file as typed
  s.Term().Key(kEnter);  // answers "NOREC"
  s.Term().Type("PO-8");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().Form.RecNo, 2);
  EXPECT_EQ(s.State().Form.Values[1][0].substr(0, 4), "PO-8");
}

// On the labor and material screens F4 takes a job's account as well: its
// entries, newest first, to pick from; Enter shows the one chosen as a
// record number would, Esc keeps the form. An account without entries is
// no record like that.
TEST(RetrieveScenario, AJobsEntriesToPickFromByItsAccount) {
  const auto labor = [](const char* account, int day, const char* employee) {
    return NamedRecord::Blank("LABEXP")
        .Set("BILL", "Y")
        .Set("ACCT", account)
        .SetDay("ENTRYDT", day)
        .Set("EMPNO", employee)
        .Set("EMPNAME", employee)
        .SetNumber("HOURS", 2.0F)
        .SetNumber("TOTAL", 80.0)
        .Set("INVOICED", "N")
        .Bytes();
  };
  const auto material = [](const char* account, int day, const char* code) {
    return NamedRecord::Blank("MATEXP")
        .Set("BILL", "Y")
        .Set("ACCT", account)
        .SetDay("ENTRYDT", day)
        .Set("MATL", code)
        .Set("MATDESC", "Two by fours")
        .SetNumber("QTY", 3.0F)
        .SetNumber("TOTAL", 12.0)
        .Set("INVOICED", "N")
        .Bytes();
  };
  struct Case {
    int item;
    int down;          // Down keys in the list before Enter
    int32_t recNo;     // the entry shown (0: the new entry stays)
    const char* code;  // its employee or material code
  };
  const Case cases[] = {{kLabor, 0, 3, "E3"}, {kLabor, 1, 1, "E1"}, {kMaterial, 1, 1, "LUMBER"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item * 10 + c.down);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    s.WriteDataFile("LABEXP.DB", labor("C100", 17000, "E1") + labor("C200", 17005, "E2") +
                                     labor("C100", 17002, "E3"));
    s.WriteDataFile("MATEXP.DB", material("C100", 17000, "LUMBER") +
                                     material("C200", 17001, "NAILS") +
                                     material("C100", 17003, "PAINT"));
    OpenTransaction(s, c.item);
    Retrieve(s, "c100");
    for (int i = 0; i < c.down; ++i) s.Term().Key(Down());
    s.Term().Key(kEnter);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().Form.RecNo, c.recNo);
    const char* codeField = c.item == kLabor ? "EMPNO" : "MATL";
    EXPECT_EQ(TrimBoth(s.State().Form.Get(codeField)), c.code);
    EXPECT_EQ(TrimBoth(s.State().Form.Get("ACCT")), "C100");
  }
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  s.WriteDataFile("LABEXP.DB", labor("C100", 17000, "E1"));
  OpenTransaction(s, kLabor);
  Retrieve(s, "C300");
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Dump().find(kNoRecordLikeThat), std::string::npos);
  EXPECT_TRUE(s.State().Form.IsNewRecord());
}

// F6 on the invoice number lists the invoices newest first, each with its
// date, account, total and Paid; Enter shows the one chosen, Esc keeps the
// new invoice on screen.
TEST(RetrieveScenario, InvoicesListedNewestFirstOnTheNumber) {
  struct Case {
    int downs;   // Down keys before the answer
    bool enter;  // Enter, or Esc
    int32_t recNo;
  };
  const Case cases[] = {{0, true, 2}, {1, true, 1}, {2, true, 3}, {0, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downs);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 4000, "C100", 10.0) +
                                    InvoiceRecord("1002", 4001, "C200", 20.0) +
                                    InvoiceRecord("1003", 3990, "C300", 30.0));
    OpenTransaction(s, kInvoices);
    s.Term().Key(F(6));
    for (int i = 0; i < c.downs; ++i) s.Term().Key(Down());
    s.Term().Key(c.enter ? kEnter : kEsc);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().Form.RecNo, c.recNo);
  }
  // The list as shown: newest first, the account and total beside each.
  Scenario s;
  s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 4000, "C100", 10.0) +
                                  InvoiceRecord("1002", 4001, "C200", 20.0));
  OpenTransaction(s, kInvoices);
  s.Term().Key(F(6));
  EXPECT_FALSE(s.Run());
  const std::string screen = s.Term().Dump();
  const size_t newest = screen.find("1002  ");
  ASSERT_NE(newest, std::string::npos) << screen;
  EXPECT_LT(newest, screen.find("1001  "));
  const std::string line = screen.substr(newest, screen.find('\n', newest) - newest);
  EXPECT_NE(line.find("C200"), std::string::npos) << line;
  EXPECT_NE(line.find("20.00"), std::string::npos) << line;
}

}  // namespace
}  // namespace warble::scenario
