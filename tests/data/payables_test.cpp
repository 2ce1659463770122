// What vendors are owed, from goods received, payments and what each
// payment applied to which bill, laid out by the shipped forms: two
// payments on three bills with a discount, the aging of the open bills by
// due date on a fixed day with what falls due by a date, payments that no
// bill took, and the 1099 summary of a year with one vendor just under and
// one at and one just over the threshold, and a voided payment that pays
// neither. Every figure is worked by hand in the test.
#include "data/payables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/dates.h"
#include "data/record_files.h"
#include "data/voids.h"
#include "forms/field_model.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

using testing::NamedRecord;

int Day(const char* mdy) { return DateToDays(mdy); }

// Goods received: the vendor invoice's date, the goods at cost and freight.
std::string Received(const char* number, const char* vendor, const char* invoiceDate, double goods,
                     double freight) {
  return NamedRecord::Blank("MERCREC")
      .Set("RCVNO", number)
      .Set("VENDOR", vendor)
      .SetDay("RCVDATE", Day(invoiceDate))
      .SetDay("INVDATE", Day(invoiceDate))
      .SetNumber("GOODSCST", goods)
      .SetNumber("FREIGHT", freight);
}

struct Slot {
  const char* Bill;
  double Applied;
  double Discount;
};

std::string Applications(const char* pay, const char* vendor, const std::vector<Slot>& slots) {
  NamedRecord r = NamedRecord::Blank("PAYAPPL");
  r.Set("PAY", pay).Set("VENDOR", vendor);
  for (size_t j = 0; j < slots.size(); ++j) {
    const std::string n = std::to_string(j + 1);
    r.Set("BILL" + n, slots[j].Bill).Set("K" + n, "R");
    r.SetNumber("APPL" + n, slots[j].Applied).SetNumber("DISC" + n, slots[j].Discount);
  }
  return r;
}

std::string Payment(const char* pay, const char* vendor, const char* date, double paid,
                    double discount, const char* expense = "") {
  return NamedRecord::Blank("VENDPAY")
      .Set("PAY", pay)
      .Set("VENDOR", vendor)
      .SetDay("PAYDATE", Day(date))
      .SetNumber("INVAMT", paid + discount)
      .SetNumber("DISCOUNT", discount)
      .SetNumber("PAID", paid)
      .Set("EXPACCT", expense);
}

const FileLayout& L(const char* form) { return testing::LayoutOf(form); }

// Three bills of one vendor: 1050.00, 400.00 and 262.50.
std::vector<PayableBill> ThreeBills() {
  return GoodsReceivedBills(L("MERCREC"),
                            {Received("RCV-0001", "LUMBER", "01-10-2027", 1000, 50),
                             Received("RCV-0002", "LUMBER", "02-01-2027", 400, 0),
                             Received("RCV-0003", "LUMBER", "02-20-2027", 250, 12.50)});
}

// Payment 1 pays the first bill less a 2% discount (1029.00 + 21.00) and
// 100.00 of the second; payment 2 the rest of the second (300.00) and 62.50
// of the third, which leaves 200.00 owed.
std::vector<PaymentApplications> TwoPayments() {
  return ApplicationsOf(
      L("PAYAPPL"),
      {Applications("00001", "LUMBER", {{"RCV-0001", 1029, 21}, {"RCV-0002", 100, 0}}),
       Applications("00002", "LUMBER", {{"RCV-0002", 300, 0}, {"RCV-0003", 62.50, 0}})});
}

TEST(Payables, TwoPaymentsOnThreeBillsWithADiscount) {
  std::vector<PayableBill> bills = ThreeBills();
  ASSERT_EQ(bills.size(), 3U);
  EXPECT_EQ(bills[0].AmountCents, 105000);
  EXPECT_EQ(bills[2].AmountCents, 26250);
  const std::vector<PaymentApplications> apps = TwoPayments();
  ASSERT_EQ(apps.size(), 2U);
  EXPECT_EQ(apps[0].TotalCents(), 115000);
  ApplyPayments(bills, apps);
  EXPECT_EQ(bills[0].BalanceCents(), 0);
  EXPECT_TRUE(bills[0].Paid());
  EXPECT_EQ(bills[1].BalanceCents(), 0);
  EXPECT_TRUE(bills[1].Paid());
  EXPECT_EQ(bills[2].BalanceCents(), 20000);
  EXPECT_FALSE(bills[2].Paid());
  const std::vector<PayableBill> open = OpenBillsOf(bills, "LUMBER  ");
  ASSERT_EQ(open.size(), 1U);
  EXPECT_EQ(open[0].Number, "RCV-0003");

  // The second payment changed: left out, the bills it paid are open again,
  // and what the first paid is what was paid before it.
  ApplyPayments(bills, apps, "00002", apps[1].RecNo);
  EXPECT_EQ(bills[1].BalanceCents(), 30000);
  EXPECT_EQ(bills[1].PaidBeforeCents, 10000);
  EXPECT_FALSE(bills[1].Paid());
  EXPECT_EQ(bills[2].BalanceCents(), 26250);
  const std::vector<PayableBill> reopened = OpenBillsOf(bills, "LUMBER");
  ASSERT_EQ(reopened.size(), 2U);
  EXPECT_EQ(reopened[0].Number, "RCV-0002");  // due 02-01 before 02-20
  EXPECT_EQ(reopened[1].Number, "RCV-0003");
}

TEST(Payables, DaysPastDueFallIntoTheirBuckets) {
  const struct {
    int Days;
    int Bucket;
  } cases[] = {{-10, 0}, {0, 0},  {1, 1},  {30, 1}, {31, 2},
               {60, 2},  {61, 3}, {90, 3}, {91, 4}, {400, 4}};
  for (const auto& c : cases) EXPECT_EQ(PayableBucket(c.Days), c.Bucket) << c.Days;
}

TEST(Payables, AgedOnAFixedDayWithWhatFallsDueByADate) {
  std::vector<PayableBill> bills = ThreeBills();
  const std::vector<PayableBill> ohm =
      GoodsReceivedBills(L("MERCREC"), {Received("RCV-0004", "OHM", "03-31-2027", 500, 0),
                                        Received("RCV-0005", "OHM", "12-01-2026", 120, 0),
                                        Received("RCV-0006", "OHM", "03-01-2027", 80, 0)});
  bills.insert(bills.end(), ohm.begin(), ohm.end());
  ApplyPayments(bills, TwoPayments());
  // An older payment to OHM applied to no bill (20.00) is taken off what is
  // owed; one that paid a bill in full through its applications is not.
  const std::vector<VendorPaymentRow> payments =
      PaymentsOf(L("VENDPAY"), {Payment("00001", "LUMBER", "02-05-2027", 1129, 21),
                                Payment("00002", "LUMBER", "02-25-2027", 362.50, 0),
                                Payment("00003", "OHM", "03-02-2027", 20, 0),
                                Payment("00004", "RENTCO", "03-03-2027", 900, 0, "RENT")});
  const std::map<std::string, int64_t> unapplied = UnappliedCents(payments, TwoPayments(), bills);
  ASSERT_EQ(unapplied.size(), 1U);  // the rent is an expense paid directly
  EXPECT_EQ(unapplied.at("OHM"), 2000);

  const std::vector<VendorPayable> aged =
      PayablesOf(bills, unapplied, Day("03-31-2027"), Day("03-15-2027"));
  ASSERT_EQ(aged.size(), 2U);
  // LUMBER: 200.00 due 02-20, 39 days past due on 03-31.
  EXPECT_EQ(aged[0].Vendor, "LUMBER");
  EXPECT_EQ(aged[0].BucketCents[2], 20000);
  EXPECT_EQ(aged[0].OwedCents(), 20000);
  EXPECT_EQ(aged[0].DueByCents, 20000);
  // OHM: 500.00 due that day is current, 80.00 due 03-01 is 30 days past
  // due, 120.00 due 12-01-2026 is 120 days; 700.00 less the 20.00 paid.
  EXPECT_EQ(aged[1].Vendor, "OHM");
  EXPECT_EQ(aged[1].BucketCents[0], 50000);
  EXPECT_EQ(aged[1].BucketCents[1], 8000);
  EXPECT_EQ(aged[1].BucketCents[2], 0);
  EXPECT_EQ(aged[1].BucketCents[4], 12000);
  EXPECT_EQ(aged[1].UnappliedCents, 2000);
  EXPECT_EQ(aged[1].OwedCents(), 68000);
  // Due by 03-15: the 120.00 and the 80.00, not the 500.00 due 03-31.
  EXPECT_EQ(aged[1].DueByCents, 20000);
  ASSERT_EQ(aged[1].Bills.size(), 3U);
  EXPECT_EQ(aged[1].Bills[0].Number, "RCV-0005");  // oldest due first
}

TEST(Payables, AVendorBillIsPaidThroughItsOwnKindOfSlot) {
  const std::string bill = NamedRecord::Blank("VENDBILL")
                               .Set("VENDOR", "SUBCO")
                               .Set("BILLNO", "RCV-0001")
                               .SetDay("BILLDATE", Day("02-08-2027"))
                               .SetDay("DUEDATE", Day("03-10-2027"))
                               .SetNumber("AMOUNT", 1500);
  std::vector<PayableBill> bills = PayablesOfVendorBills({VendorBillOf(L("VENDBILL"), bill, 1)});
  // A delivery of the same number from the same vendor is another bill.
  const std::vector<PayableBill> goods =
      GoodsReceivedBills(L("MERCREC"), {Received("RCV-0001", "SUBCO", "02-01-2027", 40, 0)});
  bills.insert(bills.end(), goods.begin(), goods.end());
  NamedRecord applied = NamedRecord::Blank("PAYAPPL");
  applied.Set("PAY", "00009").Set("VENDOR", "SUBCO").Set("BILL1", "RCV-0001").Set("K1", "V");
  applied.SetNumber("APPL1", 500);
  ApplyPayments(bills, ApplicationsOf(L("PAYAPPL"), {applied}));
  ASSERT_EQ(bills.size(), 2U);
  EXPECT_EQ(bills[0].Kind, kVendorBillKind);
  EXPECT_EQ(bills[0].BalanceCents(), 100000);
  EXPECT_EQ(bills[1].BalanceCents(), 4000);
  // 1000.00 due 03-10 is 21 days past due on 03-31; the 40.00 due 02-01, 58.
  const std::vector<VendorPayable> aged = PayablesOf(bills, {}, Day("03-31-2027"), kNullDate);
  ASSERT_EQ(aged.size(), 1U);
  EXPECT_EQ(aged[0].BucketCents[1], 100000);
  EXPECT_EQ(aged[0].BucketCents[2], 4000);
  EXPECT_EQ(aged[0].DueByCents, 0);
  EXPECT_EQ(aged[0].OwedCents(), 104000);
}

class Payables1099 : public ::testing::Test {
 protected:
  Payables1099() { testing::CopyLibraryPair(dir_.Path()); }
  ~Payables1099() override { files_.CloseAllFiles(); }
  void Write(const char* form, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    WriteFile(L(form).DataFile, bytes);
  }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::FILE* f = std::fopen(dir_.File(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static std::string Vendor(const char* code, const char* name, const char* flag,
                            const char* taxId) {
    return NamedRecord::Blank("VENDOR")
        .Set("CODE", code)
        .Set("NAME", name)
        .Set("V1099", flag)
        .Set("TAXID", taxId);
  }
  testing::TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(Payables1099, AYearsPaymentsByPaymentDateAgainstTheThreshold) {
  Write("VENDOR", {Vendor("UNDER", "Just Under Drywall", "Y", "11-1111111"),
                   Vendor("AT", "At It Painting", "Y", "22-2222222"),
                   Vendor("OVER", "Just Over Roofing", "N", ""),
                   Vendor("SUPPLY", "Supply House", "Y", "44-4444444")});
  // OVER's own 1099 record makes it a 1099 vendor with its tax id; SUPPLY's
  // says it gets none.
  Write("VENDTAX", {NamedRecord::Blank("VENDTAX")
                        .Set("CODE", "OVER")
                        .Set("TAXID", "123-45-6789")
                        .Set("V1099", "Y")
                        .Set("BOX1099", "NEC-1"),
                    NamedRecord::Blank("VENDTAX").Set("CODE", "SUPPLY").Set("V1099", "N")});
  Write("VENDPAY", {Payment("00001", "UNDER", "01-01-2026", 300, 10),
                    Payment("00002", "UNDER", "12-31-2026", 299.99, 0),
                    Payment("00003", "UNDER", "12-31-2025", 50, 0),
                    Payment("00004", "AT", "06-15-2026", 600, 0),
                    Payment("00005", "OVER", "03-01-2026", 600.01, 0),
                    Payment("00006", "OVER", "01-01-2027", 75, 0),
                    Payment("00007", "SUPPLY", "05-05-2026", 5000, 0)});
  const std::vector<Vendor1099> summary =
      Summary1099(files_, dir_.File("Warb15.QSL"), 2026, kDefault1099ThresholdCents);
  ASSERT_EQ(summary.size(), 3U);
  // By vendor code: AT, OVER, UNDER.
  EXPECT_EQ(summary[0].Vendor, "AT");
  EXPECT_EQ(summary[0].PaidCents, 60000);
  EXPECT_TRUE(summary[0].Reportable);  // at the threshold counts
  EXPECT_EQ(summary[1].Vendor, "OVER");
  EXPECT_EQ(summary[1].PaidCents, 60001);
  EXPECT_TRUE(summary[1].Reportable);
  EXPECT_EQ(summary[1].TaxId, "123-45-6789");
  EXPECT_EQ(summary[1].Box, "NEC-1");
  EXPECT_EQ(summary[1].Name, "Just Over Roofing");
  // 300.00 + 299.99 paid in 2026 (the discount is no payment): a cent under.
  EXPECT_EQ(summary[2].Vendor, "UNDER");
  EXPECT_EQ(summary[2].PaidCents, 59999);
  EXPECT_FALSE(summary[2].Reportable);
  EXPECT_EQ(summary[2].TaxId, "11-1111111");
}

// A voided payment paid nothing: it counts toward no 1099, and what it
// applied leaves its bill owing again.
TEST_F(Payables1099, AVoidedPaymentPaysNeitherTheYearNorItsBill) {
  Write("VENDOR", {Vendor("AT", "At It Painting", "Y", "22-2222222")});
  Write("MERCREC", {Received("RCV-0001", "AT", "05-01-2026", 650, 0)});
  Write("VENDPAY", {Payment("00001", "AT", "06-15-2026", 550, 0),
                    Payment("00002", "AT", "06-20-2026", 100, 0)});
  Write("PAYAPPL", {Applications("00001", "AT", {{"RCV-0001", 550, 0}}),
                    Applications("00002", "AT", {{"RCV-0001", 100, 0}})});
  const std::vector<Vendor1099> before =
      Summary1099(files_, dir_.File("Warb15.QSL"), 2026, kDefault1099ThresholdCents);
  ASSERT_EQ(before.size(), 1U);
  EXPECT_EQ(before[0].PaidCents, 65000);
  EXPECT_TRUE(before[0].Reportable);
  const PayablesBooks paid =
      ReadPayablesBooks(files_, LoadPayablesLayouts(dir_.File("Warb15.QSL")));
  ASSERT_EQ(paid.Bills.size(), 1U);
  EXPECT_TRUE(paid.Bills[0].Paid());

  WriteFile(kVoidFile, EncodeVoid({"VENDPAY", 2, "00002", Day("06-21-2026")}));
  const std::vector<Vendor1099> after =
      Summary1099(files_, dir_.File("Warb15.QSL"), 2026, kDefault1099ThresholdCents);
  ASSERT_EQ(after.size(), 1U);
  EXPECT_EQ(after[0].PaidCents, 55000);
  EXPECT_FALSE(after[0].Reportable);
  const PayablesBooks reopened =
      ReadPayablesBooks(files_, LoadPayablesLayouts(dir_.File("Warb15.QSL")));
  ASSERT_EQ(reopened.Bills.size(), 1U);
  EXPECT_EQ(reopened.Bills[0].BalanceCents(), 10000);
  EXPECT_EQ(reopened.Payments.size(), 1U);
  EXPECT_EQ(reopened.Applications.size(), 1U);
}

}  // namespace
}  // namespace warble
