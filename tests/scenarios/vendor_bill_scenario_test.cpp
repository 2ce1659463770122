// A subcontractor's bill typed on the vendor bills screen, charged to a job
// and billed with F7 on the job's invoice at cost plus its markup: the due
// date comes from the vendor's terms, the bill is saved with its index
// entry, F7 puts one line per billable bill after the labor and material,
// saving the invoice marks exactly those bills billed by it, they are not
// billed again, and a billed bill is not saved changed.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "console/dates.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kInvoices = 7;
constexpr int kVendorBills = 9;

std::string Number10(const std::string& n) { return n + std::string(10 - n.size(), ' '); }

// The electrician: net 15 days.
Vendor Sparks() {
  return {"SUB1", "Sparks Electric", "9 Wire Way", "", "Portland", "ME", "041010000"};
}

void WriteShop(const Scenario& s) {
  Masters{.Customers = {HarborLofts(), BirchHillFarm()}, .Markups = {TwentyFivePercentMarkup()}}
      .Write(s);
  WriteMaster(s, "VENDOR",
              {NamedRecord("VENDOR", VendorRecord(Sparks())).Set("TERMS", "Net 15").Bytes()});
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
}

// Back on the Transactions menu after leaving the screen of item `from`
// (the menu stays open on it): item `to` chosen.
void ChooseAfter(Scenario& s, int from, int to) {
  for (int i = from; i > to; --i) s.Term().Key(Up());
  for (int i = from; i < to; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);
}

// On a fresh invoice form: number and date as they stand, account C100,
// F7, and F3 when save.
void BillJobC100(Scenario& s, bool save = true) {
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(F(7));
  if (save) s.Term().Key(F(3));
}

// A bill as the screen stores it, for the bills F7 must pass over.
std::string StoredBill(const char* number, const char* account, const char* billable,
                       double amount) {
  return NamedRecord::Empty("VENDBILL")
      .Set("VENDOR", "SUB1")
      .Set("BILLNO", number)
      .SetDay("BILLDATE", DateToDays("01-02-2027"))
      .SetNumber("AMOUNT", amount)
      .Set("DESC", "Service call")
      .Set("ACCT", account)
      .Set("BILL", billable)
      .SetNumber("MURATE", 0)
      .SetNumber("TOTAL", amount)
      .Set("INVOICED", "N")
      .Bytes();
}

// On the vendor bills screen: the electrician's bill E-204 of 01-04-2027
// for $1,234.56, to job C100, phase ELEC, billable at markup M25, F3.
void TypeSubcontractorBill(Scenario& s) {
  OpenTransaction(s, kVendorBills);
  for (const char* text : {"SUB1", "E-204", "01042027"}) {
    s.Term().Type(text);
    s.Term().Key(kEnter);
  }
  s.Term().Key(kEnter);  // the due date as the terms gave it
  for (const char* text :
       {"1234.56", "SUBCON", "Electrical rough-in", "C100", "ELEC", "Y", "M25"}) {
    s.Term().Type(text);
    s.Term().Key(kEnter);
  }
  s.Term().Key(F(3));
  Escape(s);
}

TEST(VendorBillScenario, ASubcontractorsBillIsChargedToTheJobAndBilledWithF7AtItsMarkup) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteShop(s);
  // On file already: a bill of C100 not billable, and one of another job.
  s.WriteDataFile("VENDBILL.DB", StoredBill("E-101", "C100", "N", 80.00) +
                                     StoredBill("E-150", "C200", "Y", 95.00));
  TypeSubcontractorBill(s);
  // The job's invoice: account C100, F7, F3.
  ChooseAfter(s, kVendorBills, kInvoices);
  BillJobC100(s);
  EXPECT_FALSE(s.Run());

  const std::string bills = s.ReadDataFile("VENDBILL.DB");
  const NamedRecord typed = NamedRecord::Of("VENDBILL", bills, 3);
  EXPECT_EQ(typed.Text("VENDOR"), "SUB1    ");
  EXPECT_EQ(typed.Text("VNAME").substr(0, 15), "Sparks Electric");
  EXPECT_EQ(typed.Text("BILLNO").substr(0, 5), "E-204");
  EXPECT_EQ(DaysToDate(typed.Day("BILLDATE")), "01-04-2027");
  // Net 15: fifteen days after the bill date.
  EXPECT_EQ(DaysToDate(typed.Day("DUEDATE")), "01-19-2027");
  EXPECT_DOUBLE_EQ(typed.Number("AMOUNT"), 1234.56);
  EXPECT_EQ(typed.Text("ACCT"), "C100    ");
  EXPECT_EQ(typed.Text("CUSTNAME").substr(0, 12), "Harbor Lofts");
  EXPECT_EQ(typed.Text("PHASE"), "ELEC   ");
  EXPECT_EQ(typed.Text("BILL"), "Y");
  EXPECT_DOUBLE_EQ(typed.Number("MURATE"), 25.0);
  // 1,234.56 + 25 % (308.64) = 1,543.20
  EXPECT_DOUBLE_EQ(typed.Number("TOTAL"), 1543.20);
  // Billed by the invoice saved: 1001.
  EXPECT_EQ(typed.Text("INVOICED"), "Y");
  EXPECT_EQ(typed.Text("BILLEDON"), Number10("1001"));
  EXPECT_EQ(typed.Text("BL"), "01");
  // The bills F7 passed over are as they were.
  EXPECT_EQ(bills.substr(0, 2 * LayoutOf("VENDBILL").RecordLength),
            StoredBill("E-101", "C100", "N", 80.00) + StoredBill("E-150", "C200", "Y", 95.00));
  // The index holds an entry per bill: its number, then its vendor.
  const std::string index = s.ReadDataFile("VENDBILL.NDX");
  const size_t entry = static_cast<size_t>(LayoutOf("VENDBILL").EntryLength());
  ASSERT_EQ(index.size(), 3 * entry);
  EXPECT_EQ(index.substr(2 * entry),
            IndexEntryBytes(3, IndexKeyOf(LayoutOf("VENDBILL"), typed.Bytes()),
                            static_cast<size_t>(LayoutOf("VENDBILL").KeyWidth)));
  EXPECT_EQ(IndexKeyOf(LayoutOf("VENDBILL"), typed.Bytes()).substr(0, 5), "E-204");

  // One line at cost plus markup, the bill's vendor and number told.
  const NamedRecord invoice = NamedRecord::Of("INVOI", s.ReadDataFile("INVOI.DB"));
  EXPECT_EQ(invoice.Text("INVNO"), Number10("1001"));
  // The vendor and number are kept whole; the description gives way.
  ASSERT_EQ(LayoutOf("INVOI").Field("DESC1").Size, 31U);
  EXPECT_EQ(invoice.Trimmed("DESC1"), "Electrical rough-i (SUB1 E-204)");
  EXPECT_EQ(invoice.Trimmed("CODE1"), "");
  EXPECT_DOUBLE_EQ(invoice.Number("QTY1"), 1.0);
  EXPECT_DOUBLE_EQ(invoice.Number("PRICE1"), 1543.20);
  EXPECT_DOUBLE_EQ(invoice.Number("AMT1"), 1543.20);
  EXPECT_EQ(invoice.Trimmed("DESC2"), "");
}

TEST(VendorBillScenario, ABilledBillIsNotBilledAgainNorSavedChanged) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteShop(s);
  TypeSubcontractorBill(s);
  ChooseAfter(s, kVendorBills, kInvoices);
  BillJobC100(s);
  Escape(s);
  // The bill shown again, its amount typed over, F3.
  ChooseAfter(s, kInvoices, kVendorBills);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int f = 0; f < 4; ++f) s.Term().Key(kEnter);
  s.Term().Type("2000");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_NE(ScreenText(s.Shown()).find("This entry was billed on invoice 1001"), std::string::npos)
      << ScreenText(s.Shown());
  const NamedRecord stored = NamedRecord::Of("VENDBILL", s.ReadDataFile("VENDBILL.DB"));
  EXPECT_DOUBLE_EQ(stored.Number("AMOUNT"), 1234.56);
  EXPECT_EQ(s.ReadDataFile("VENDBILL.DB").size(),
            static_cast<size_t>(LayoutOf("VENDBILL").RecordLength));
}

TEST(VendorBillScenario, F7OnASecondInvoiceFindsTheBilledBillGone) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteShop(s);
  TypeSubcontractorBill(s);
  ChooseAfter(s, kVendorBills, kInvoices);
  BillJobC100(s);
  BillJobC100(s, false);
  EXPECT_FALSE(s.Run());
  EXPECT_NE(ScreenText(s.Shown()).find("Nothing to bill for this account"), std::string::npos)
      << ScreenText(s.Shown());
}

TEST(VendorBillScenario, AVoidedInvoiceGivesItsBillBackForTheNextF7) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteShop(s);
  TypeSubcontractorBill(s);
  ChooseAfter(s, kVendorBills, kInvoices);
  BillJobC100(s);
  // Invoice 1001 shown again and voided.
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  s.Term().Key(F(12));
  s.Term().Type("Y");
  s.Term().Pause(2);
  EXPECT_FALSE(s.Run());
  const NamedRecord bill = NamedRecord::Of("VENDBILL", s.ReadDataFile("VENDBILL.DB"));
  EXPECT_EQ(bill.Text("INVOICED"), "N");
  EXPECT_EQ(bill.Text("BILLEDON"), std::string(10, ' '));
  EXPECT_EQ(bill.Text("BL"), "  ");
}

}  // namespace
}  // namespace warble::scenario
