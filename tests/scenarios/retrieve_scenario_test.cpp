// F4 by code or by number on the master, invoice and purchase order
// screens, and the bottom border that says which record the form holds.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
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
    const char* code;
  };
  const Case cases[] = {
      {"NAILS", 2, "NAILS   "},  // a code on file
      {" nails", 0, nullptr},    // codes count their case: not on file
      {"1", 1, "P1      "},      // a number
      {"3", 3, "3       "},      // a code that is also a number: the code's record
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
      EXPECT_NE(s.Term().Dump().find(kNoRecord), std::string::npos);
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
