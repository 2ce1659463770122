// Vendor bills and the bills goods received are: the days a vendor's terms
// give, a bill read from its record, a vendor's bills oldest due first, the
// bills F7 may bill, the billed mark, and a delivery's amount and due date
// (kept beside it, else from its vendor's terms), all laid out by the
// shipped forms.
#include "data/vendor_bills.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/dates.h"
#include "console/file_names.h"
#include "data/record_files.h"
#include "forms/field_model.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

TEST(TermsDaysTest, TheDaysToPayAreReadFromTheTerms) {
  struct Case {
    const char* Terms;
    std::optional<int> Days;
  };
  const Case cases[] = {
      {"Net 30", 30},
      {"NET30", 30},
      {"net 10", 10},
      {"N30", 30},
      {"2% 10, net 30", 30},
      {"2/10 N30", 30},
      {"1/10 NET 45", 45},
      {"30", 30},
      {"30 days", 30},
      {"COD", 0},
      {"Cash", 0},
      {"Due on receipt", 0},
      {"", std::nullopt},
      {"2/10", std::nullopt},
      {"monthly", std::nullopt},
      {"10 or 30", std::nullopt},
      {"Net 9999", std::nullopt},
      {"  Net 15  ", 15},
  };
  for (const Case& c : cases) EXPECT_EQ(TermsDays(c.Terms), c.Days) << c.Terms;
}

TEST(TermsDaysTest, TheDueDateIsTheBillDatePlusTheTermsDays) {
  const int day = DateToDays("01-20-2027");
  EXPECT_EQ(DaysToDate(DueDateFromTerms(day, "Net 30")), "02-19-2027");
  EXPECT_EQ(DaysToDate(DueDateFromTerms(day, "2% 10, net 15")), "02-04-2027");
  // Terms without days: due on the bill's own date.
  EXPECT_EQ(DueDateFromTerms(day, "monthly"), day);
  EXPECT_EQ(DueDateFromTerms(kNullDate, "Net 30"), kNullDate);
}

class VendorBillsTest : public ::testing::Test {
 protected:
  VendorBillsTest() {
    testing::CopyLibraryPair(dir_.Path());
    layouts_ = LoadPayableLayouts(dir_.File("Warb15.QSL"));
  }
  ~VendorBillsTest() override { files_.CloseAllFiles(); }

  static std::string Bill(const char* vendor, const char* number, const char* billed,
                          const char* due, double amount, const char* account, bool billable,
                          double rate, bool invoiced = false) {
    return testing::NamedRecord::Empty("VENDBILL")
        .Set("VENDOR", vendor)
        .Set("BILLNO", number)
        .SetDay("BILLDATE", DateToDays(billed))
        .SetDay("DUEDATE", due[0] != '\0' ? DateToDays(due) : kNullDate)
        .SetNumber("AMOUNT", amount)
        .Set("EXPACCT", "SUBCON")
        .Set("DESC", "Rough-in wiring")
        .Set("ACCT", account)
        .Set("PHASE", "ELEC")
        .Set("BILL", billable ? "Y" : "N")
        .Set("MU", rate != 0 ? "STD" : "")
        .SetNumber("MURATE", rate)
        .SetNumber("TOTAL", amount + amount * rate / 100)
        .Set("INVOICED", invoiced ? "Y" : "N");
  }
  void WriteFile(const std::string& name, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    std::FILE* f = std::fopen(dir_.File(name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  testing::TempDir dir_{true};
  RecordFiles files_;
  PayableLayouts layouts_;
};

TEST_F(VendorBillsTest, ABillIsReadFromItsRecordByName) {
  ASSERT_GT(layouts_.Bills.RecordLength, 0);
  const VendorBill b = VendorBillOf(
      layouts_.Bills,
      Bill("SPARKS", "BS-1042", "01-04-2027", "01-19-2027", 1850, "HARPER", true, 15), 7);
  EXPECT_EQ(b.RecNo, 7);
  EXPECT_EQ(b.Vendor, "SPARKS");
  EXPECT_EQ(b.Number, "BS-1042");
  EXPECT_EQ(DaysToDate(b.Day), "01-04-2027");
  EXPECT_EQ(DaysToDate(b.DueDay), "01-19-2027");
  EXPECT_EQ(b.AmountCents, 185000);
  EXPECT_EQ(b.ExpenseAccount, "SUBCON");
  EXPECT_EQ(b.Description, "Rough-in wiring");
  EXPECT_EQ(b.Account, "HARPER");
  EXPECT_EQ(b.Phase, "ELEC");
  EXPECT_TRUE(b.Billable);
  EXPECT_EQ(b.MarkupCode, "STD");
  EXPECT_DOUBLE_EQ(b.MarkupRate, 15.0);
  // 1850.00 + 15 % = 2127.50
  EXPECT_EQ(b.BilledCents, 212750);
  EXPECT_FALSE(b.Invoiced);
  EXPECT_EQ(b.BilledBy, "");
}

TEST_F(VendorBillsTest, ADamagedAmountIsNamedNotCountedAsNothing) {
  std::string record = Bill("SPARKS", "BS-1", "01-04-2027", "", 10, "", false, 0);
  const RecordField amount = layouts_.Bills.Field("AMOUNT");
  record.replace(amount.At, 8, std::string("\0\0\0\0\0\0\xf0\x7f", 8));  // +infinity
  try {
    (void)VendorBillOf(layouts_.Bills, record, 3);
    FAIL() << "a damaged amount was read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrOverflow);
    EXPECT_NE(std::string(e.what()).find("record 3"), std::string::npos) << e.what();
  }
}

TEST_F(VendorBillsTest, AVendorsBillsComeOldestDueFirstAndF7TakesOnlyWhatWaits) {
  WriteFile("VENDBILL.DB",
            {Bill("SPARKS", "B3", "01-10-2027", "02-10-2027", 300, "HARPER", true, 15),
             Bill("HAULIT", "H1", "01-02-2027", "01-02-2027", 375, "HARPER", false, 0),
             Bill(" SPARKS", "B1", "01-01-2027", "01-16-2027", 100, "HARPER", true, 15, true),
             Bill("SPARKS", "B2", "01-05-2027", "", 200, "BAKERY", true, 10),
             Bill("SPARKS", "B4", "01-12-2027", "01-16-2027", 400, "HARPER", true, 0)});
  const std::vector<VendorBill> all = ReadVendorBills(files_, layouts_.Bills);
  ASSERT_EQ(all.size(), 5u);
  std::vector<std::string> numbers;
  for (const VendorBill& b : BillsOfVendor(all, "SPARKS")) numbers.push_back(b.Number);
  // Equal due dates keep file order; a bill without a due date comes last.
  EXPECT_EQ(numbers, (std::vector<std::string>{"B1", "B4", "B3", "B2"}));
  numbers.clear();
  for (const VendorBill& b : BillableVendorBills(all, "HARPER  ")) numbers.push_back(b.Number);
  // H1 is not billable, B1 is invoiced already, B2 belongs to another job.
  EXPECT_EQ(numbers, (std::vector<std::string>{"B3", "B4"}));
  EXPECT_TRUE(BillableVendorBills(all, "").empty());
}

TEST_F(VendorBillsTest, MarkingABillBilledAndUnbilledRewritesOnlyItsTwoFields) {
  const std::string before =
      Bill("SPARKS", "B3", "01-10-2027", "02-10-2027", 300, "HARPER", true, 15);
  WriteFile("VENDBILL.DB", {before});
  const int fileNo = files_.OpenRecordFile("VENDBILL.DB", layouts_.Bills.RecordLength);
  SetVendorBillInvoice(files_, fileNo, layouts_.Bills, 1, "1005");
  std::string record;
  files_.ReadFileRecord(fileNo, 1, record);
  VendorBill b = VendorBillOf(layouts_.Bills, record, 1);
  EXPECT_TRUE(b.Invoiced);
  EXPECT_EQ(b.BilledBy, "1005");
  EXPECT_FALSE(b.WaitsToBeBilled("HARPER"));
  SetVendorBillInvoice(files_, fileNo, layouts_.Bills, 1, "");
  files_.ReadFileRecord(fileNo, 1, record);
  EXPECT_EQ(record, before);
  // A bill past the end is left alone, and no record is made for it.
  SetVendorBillInvoice(files_, fileNo, layouts_.Bills, 2, "1005");
  EXPECT_EQ(files_.RecordFileCount(fileNo), 1);
}

TEST_F(VendorBillsTest, ADeliveryIsABillForTheGoodsAtCostPlusFreightDueByTermsOrAsKept) {
  const auto delivery = [](const char* vendor, const char* received, const char* invoiced,
                           std::optional<double> atCost, double goods, double freight) {
    testing::NamedRecord r = testing::NamedRecord::Empty("MERCREC");
    r.Set("RCVNO", "R-1").Set("VENDOR", vendor).Set("PONO", "5001").Set("VINVNO", "VL-8812");
    r.SetDay("RCVDATE", DateToDays(received));
    if (invoiced[0] != '\0') r.SetDay("INVDATE", DateToDays(invoiced));
    if (atCost) r.SetNumber("GOODSCST", *atCost);
    r.SetNumber("FREIGHT", freight).SetNumber("GOODS", goods).SetNumber("TOTAL", goods + freight);
    return r.Bytes();
  };
  WriteFile("VENDOR.DB",
            {testing::NamedRecord::Empty("VENDOR").Set("CODE", "LUMBER").Set("TERMS", "Net 30"),
             testing::NamedRecord::Empty("VENDOR").Set("CODE", "OHM").Set("TERMS", "2/10 N15")});
  WriteFile("MERCREC.DB", {delivery("LUMBER", "01-05-2027", "01-04-2027", 788.00, 973.00, 45.00),
                           delivery("OHM", "01-06-2027", "", std::nullopt, 580.50, 12.25),
                           delivery("NOBODY", "01-07-2027", "01-07-2027", 10.00, 12.00, 0),
                           delivery("LUMBER", "01-08-2027", "01-08-2027", 20.00, 25.00, 0)});
  // The first delivery's due date was kept when it was saved; the second's
  // file record says none was kept; the last two have no record yet.
  const int dueNo = files_.OpenRecordFile(kReceivedDueFile, kReceivedDueLength);
  WriteReceivedDueDay(files_, dueNo, 2, kNullDate);
  WriteReceivedDueDay(files_, dueNo, 1, DateToDays("02-01-2027"));
  EXPECT_EQ(files_.RecordFileCount(dueNo), 2);
  EXPECT_EQ(ReadReceivedDueDay(files_, dueNo, 2), kNullDate);
  EXPECT_EQ(ReadReceivedDueDay(files_, dueNo, 9), kNullDate);
  files_.CloseRecordFile(dueNo);

  const std::vector<ReceivedBill> bills =
      ReadReceivedBills(files_, layouts_.Received, layouts_.Vendors);
  ASSERT_EQ(bills.size(), 4u);
  EXPECT_EQ(bills[0].Vendor, "LUMBER");
  EXPECT_EQ(bills[0].Number, "VL-8812");
  EXPECT_EQ(bills[0].Order, "5001");
  EXPECT_EQ(DaysToDate(bills[0].Day), "01-04-2027");  // the vendor's invoice date
  EXPECT_EQ(bills[0].AmountCents, 78800 + 4500);      // at cost 788.00 + freight 45.00
  EXPECT_TRUE(bills[0].DueDayKept);
  EXPECT_EQ(DaysToDate(bills[0].DueDay), "02-01-2027");
  // No invoice date: dated the day received; no goods at cost: the lines'
  // amounts (TOTAL less FREIGHT) plus freight; due 15 days on.
  EXPECT_EQ(DaysToDate(bills[1].Day), "01-06-2027");
  EXPECT_EQ(bills[1].AmountCents, 58050 + 1225);
  EXPECT_FALSE(bills[1].DueDayKept);
  EXPECT_EQ(DaysToDate(bills[1].DueDay), "01-21-2027");
  // A vendor not on file has no terms: due on the bill's date.
  EXPECT_EQ(DaysToDate(bills[2].DueDay), "01-07-2027");
  EXPECT_EQ(DaysToDate(bills[3].DueDay), "02-07-2027");
}

TEST_F(VendorBillsTest, AbsentFilesHaveNoBillsAndStayAbsent) {
  EXPECT_TRUE(ReadVendorBills(files_, layouts_.Bills).empty());
  EXPECT_TRUE(ReadReceivedBills(files_, layouts_.Received, layouts_.Vendors).empty());
  EXPECT_FALSE(FileExists("VENDBILL.DB"));
  EXPECT_FALSE(FileExists("MERCREC.DB"));
}

}  // namespace
}  // namespace warble
