// Vendor payments applied bill by bill, typed on the payment screen: the
// vendor's open bills come up in the bills window when the vendor is typed,
// oldest due first with what earlier payments paid; two payments on three
// bills with a discount leave one bill part paid; more than is left on a
// bill is refused; a payment changed or voided opens the bills it paid
// again; a payment with nothing applied to a vendor without bills stays an
// expense paid directly. Every figure is worked by hand here.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/dates.h"
#include "data/change_log.h"
#include "data/payables.h"
#include "data/record_files.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

using testing::NamedRecord;

constexpr int kPayments = 5;

// A bill of the lumber yard as the vendor bills screen stores it.
std::string Bill(const char* number, const char* billed, const char* due, double amount) {
  return NamedRecord::Empty("VENDBILL")
      .Set("VENDOR", "V1")
      .Set("BILLNO", number)
      .SetDay("BILLDATE", DateToDays(billed))
      .SetDay("DUEDATE", DateToDays(due))
      .SetNumber("AMOUNT", amount)
      .SetNumber("MURATE", 0)
      .SetNumber("TOTAL", amount)
      .Set("INVOICED", "N")
      .Bytes();
}

// Three bills of 1,050.00, 400.00 and 262.50, on file in another order than
// they fall due (02-20, 01-15, 02-01), and payment numbers from 00001.
void WriteBills(const Scenario& s) {
  Masters{.Vendors = {PineTreeLumber()}}.Write(s);
  s.WriteDataFile("VENDBILL.DB", Bill("B-3", "02-05-2027", "02-20-2027", 262.50) +
                                     Bill("B-1", "01-01-2027", "01-15-2027", 1050.00) +
                                     Bill("B-2", "01-17-2027", "02-01-2027", 400.00));
  s.WriteDataFile("VENPANO.DB", "00000");
}

// On a fresh payment form: the date, vendor V1, which opens its bills.
void StartPayment(Scenario& s) {
  s.Term().Key(kEnter);  // number
  s.Term().Type("02102027");
  s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
}

// In the bills window: an amount applied and a discount per listed bill
// ("" keeps what the field shows), then F3 back to the payment.
void ApplyToBills(Scenario& s, const std::vector<std::pair<std::string, std::string>>& slots) {
  for (const auto& [applied, discount] : slots) {
    s.Term().Type(applied);
    s.Term().Key(kEnter);
    s.Term().Type(discount);
    s.Term().Key(kEnter);
  }
  s.Term().Key(F(3));
}

// Payment 00001 pays B-1 less a 21.00 discount (1,029.00) and 100.00 of
// B-2; payment 00002 the rest of B-2 (300.00) and 62.50 of B-3, which
// leaves 200.00 of B-3 to pay.
void TypeTwoPayments(Scenario& s) {
  OpenTransaction(s, kPayments);
  StartPayment(s);
  ApplyToBills(s, {{"1029", "21"}, {"100", ""}});
  s.Term().Key(F(3));
  StartPayment(s);
  ApplyToBills(s, {{"300", ""}, {"62.50", ""}});
  s.Term().Key(F(3));
}

// Each bill's balance left, in cents, by bill number.
std::map<std::string, int64_t> Balances(const Scenario& s) {
  RecordFiles files;
  std::map<std::string, int64_t> left;
  static_cast<void>(s);  // the scenario's data directory is the current one
  for (const PayableBill& b : ReadPayablesBooks(files, LoadPayablesLayouts("Warb15.QSL")).Bills)
    left[b.Number] = b.BalanceCents();
  return left;
}

TEST(PaymentScenario, TwoPaymentsOnThreeBillsWithADiscount) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteBills(s);
  TypeTwoPayments(s);
  EXPECT_FALSE(s.Run());

  const std::string payments = s.ReadDataFile("VENDPAY.DB");
  ASSERT_EQ(payments.size(), 2 * static_cast<size_t>(LayoutOf("VENDPAY").RecordLength));
  // The payment pays what it applies; its invoice amount is that and the
  // discounts.
  const NamedRecord first = NamedRecord::Of("VENDPAY", payments, 1);
  EXPECT_EQ(first.Text("PAY"), "00001");
  EXPECT_DOUBLE_EQ(first.Number("INVAMT"), 1150.00);
  EXPECT_DOUBLE_EQ(first.Number("DISCOUNT"), 21.00);
  EXPECT_DOUBLE_EQ(first.Number("PAID"), 1129.00);
  const NamedRecord second = NamedRecord::Of("VENDPAY", payments, 2);
  EXPECT_EQ(second.Text("PAY"), "00002");
  EXPECT_DOUBLE_EQ(second.Number("INVAMT"), 362.50);
  EXPECT_DOUBLE_EQ(second.Number("PAID"), 362.50);

  const std::string applied = s.ReadDataFile("PAYAPPL.DB");
  ASSERT_EQ(applied.size(), 2 * static_cast<size_t>(LayoutOf("PAYAPPL").RecordLength));
  // The first payment listed the three bills oldest due first.
  const NamedRecord one = NamedRecord::Of("PAYAPPL", applied, 1);
  EXPECT_EQ(one.Trimmed("PAY"), "00001");
  EXPECT_EQ(one.Trimmed("VENDOR"), "V1");
  const struct {
    const char* Bill;
    double Amount, PaidBefore, Applied, Discount;
  } firstSlots[] = {
      {"B-1", 1050.00, 0, 1029.00, 21.00}, {"B-2", 400.00, 0, 100.00, 0}, {"B-3", 262.50, 0, 0, 0}};
  for (int j = 1; j <= 3; ++j) {
    const auto& c = firstSlots[j - 1];
    const std::string n = std::to_string(j);
    SCOPED_TRACE(c.Bill);
    EXPECT_EQ(one.Trimmed("BILL" + n), c.Bill);
    EXPECT_EQ(one.Trimmed("K" + n), "V");
    EXPECT_DOUBLE_EQ(one.Number("BAMT" + n), c.Amount);
    EXPECT_DOUBLE_EQ(one.Number("PAIDB" + n), c.PaidBefore);
    EXPECT_DOUBLE_EQ(one.Number("APPL" + n), c.Applied);
    EXPECT_DOUBLE_EQ(one.Number("DISC" + n), c.Discount);
  }
  EXPECT_EQ(one.Trimmed("BILL4"), "");
  // The second listed only what was left: B-2 with 100.00 paid before.
  const NamedRecord two = NamedRecord::Of("PAYAPPL", applied, 2);
  EXPECT_EQ(two.Trimmed("BILL1"), "B-2");
  EXPECT_DOUBLE_EQ(two.Number("PAIDB1"), 100.00);
  EXPECT_DOUBLE_EQ(two.Number("APPL1"), 300.00);
  EXPECT_EQ(two.Trimmed("BILL2"), "B-3");
  EXPECT_DOUBLE_EQ(two.Number("APPL2"), 62.50);
  EXPECT_EQ(two.Trimmed("BILL3"), "");

  EXPECT_EQ(Balances(s), (std::map<std::string, int64_t>{{"B-1", 0}, {"B-2", 0}, {"B-3", 20000}}));
  // Each save wrote the payment and its applications in one transaction
  // of the change log.
  const std::string log = s.Dir() + "/" + kChangeLogFile;
  const uint32_t last = LastTransactionNumber(log);
  std::vector<std::string> files;
  for (const ChangeEntry& e : ChangesOfTransaction(log, last)) files.push_back(e.File);
  EXPECT_NE(std::find(files.begin(), files.end(), "VENDPAY.DB"), files.end());
  EXPECT_NE(std::find(files.begin(), files.end(), "PAYAPPL.DB"), files.end());
}

// A new payment to V1 and, in its bills window on B-1, an amount applied
// and, when there is one, a discount, the last of them over what is left to
// pay.
void TypeOver(Scenario& s, const char* applied, const char* discount) {
  WriteBills(s);
  OpenTransaction(s, kPayments);
  StartPayment(s);
  s.Term().Type(applied);
  s.Term().Key(kEnter);
  if (*discount == 0) return;
  s.Term().Type(discount);
  s.Term().Key(kEnter);
}

// More than is left to pay on a bill, applied or as a discount, is refused
// ("OVERBILL") and emptied, and the operator types it again: the bill's
// whole balance is taken.
TEST(PaymentScenario, MoreThanIsLeftOnABillIsRefused) {
  const struct {
    const char* Over;  // what is typed first, applied and discount
    const char* OverDiscount;
    const char* Applied;  // what is typed after the refusal
    const char* Discount;
    double Paid, Discounted;
  } cases[] = {{"1050.01", "", "1050", "", 1050.00, 0},
               {"1000", "50.01", "", "50", 1000.00, 50.00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Over) + " " + c.OverDiscount);
    {
      // The script ends with the message up.
      Scenario s;
      ASSERT_TRUE(s.HasLibrary());
      TypeOver(s, c.Over, c.OverDiscount);
      EXPECT_FALSE(s.Run());
      EXPECT_NE(s.Term().Dump().find("That is more than is left to pay on this bill."),
                std::string::npos)
          << s.Term().Dump();
    }
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    TypeOver(s, c.Over, c.OverDiscount);
    s.Term().Key(kEnter);  // the message
    // Back in the field refused, emptied.
    s.Term().Type(*c.Applied != 0 ? c.Applied : c.Discount);
    s.Term().Key(kEnter);
    s.Term().Key(F(3));
    s.Term().Key(F(3));
    EXPECT_FALSE(s.Run());
    const NamedRecord applied = NamedRecord::Of("PAYAPPL", s.ReadDataFile("PAYAPPL.DB"), 1);
    EXPECT_EQ(applied.Trimmed("BILL1"), "B-1");
    EXPECT_DOUBLE_EQ(applied.Number("APPL1"), c.Paid);
    EXPECT_DOUBLE_EQ(applied.Number("DISC1"), c.Discounted);
    const NamedRecord payment = NamedRecord::Of("VENDPAY", s.ReadDataFile("VENDPAY.DB"), 1);
    EXPECT_DOUBLE_EQ(payment.Number("PAID"), c.Paid);
    EXPECT_EQ(Balances(s).at("B-1"), 0);
  }
}

// F4 and the record number.
void RetrieveRecord(Scenario& s, int n) {
  s.Term().Key(F(4));
  s.Term().Type(std::to_string(n));
  s.Term().Key(kEnter);
}

// The two payments on file, then payment n shown again.
void TwoPaymentsThenShow(Scenario& s, int n) {
  WriteBills(s);
  TypeTwoPayments(s);
  RetrieveRecord(s, n);
}

TEST(PaymentScenario, AChangedPaymentAndAVoidedOneOpenTheirBillsAgain) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  // Payment 00001 no longer pays on B-2: its bills window shows B-1, which it
  // paid off itself, B-2 and B-3; 0 over its 100.00 on B-2.
  TwoPaymentsThenShow(s, 1);
  s.Term().Key(F(7));
  ApplyToBills(s, {{"", ""}, {"0", ""}});
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Balances(s),
            (std::map<std::string, int64_t>{{"B-1", 0}, {"B-2", 10000}, {"B-3", 20000}}));
  const NamedRecord first = NamedRecord::Of("VENDPAY", s.ReadDataFile("VENDPAY.DB"), 1);
  EXPECT_DOUBLE_EQ(first.Number("INVAMT"), 1050.00);
  EXPECT_DOUBLE_EQ(first.Number("PAID"), 1029.00);
  EXPECT_EQ(s.ReadDataFile("PAYAPPL.DB").size(),
            2 * static_cast<size_t>(LayoutOf("PAYAPPL").RecordLength));

  // Payment 00002 voided: what it paid on B-2 and B-3 is owed again.
  Scenario v;
  ASSERT_TRUE(v.HasLibrary());
  TwoPaymentsThenShow(v, 2);
  v.Term().Key(F(12));
  v.Term().Type("Y");
  v.Term().Pause(2);
  EXPECT_FALSE(v.Run());
  EXPECT_EQ(Balances(v),
            (std::map<std::string, int64_t>{{"B-1", 0}, {"B-2", 30000}, {"B-3", 26250}}));
}

// The words of the printed line that starts with start ("" none).
std::vector<std::string> WordsOfLine(const std::string& printed, const std::string& start) {
  std::vector<std::string> words;
  const size_t at = printed.find("\r\n" + start);
  if (at == std::string::npos) return words;
  const size_t end = printed.find("\r\n", at + 2);
  std::istringstream line(printed.substr(at + 2, end - at - 2));
  for (std::string w; line >> w;) words.push_back(w);
  return words;
}

// After the two payments typed on the payment screen, Payables printed from
// the Reports menu, aged on 03-01-2027 with what is due by 02-20-2027: the
// 200.00 left of B-3 (due 02-20, 9 days past due) in 1-30 and due by then.
TEST(PaymentScenario, PayablesAgedOnAFixedDayAfterThePayments) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  ScopedEnv printer("WARBLE_PRINTER", (s.Dir() + "/PRINTED.OUT").c_str());
  WriteBills(s);
  TypeTwoPayments(s);
  Escape(s);  // the Transactions menu stays open on Payments
  s.Term().Key(Right());
  s.Term().Key(Right());  // Reports
  for (int i = 1; i < 11; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);  // Payables
  s.Term().Type("03012027");
  s.Term().Key(kEnter);
  s.Term().Type("02202027");
  s.Term().Key(kEnter);
  s.Term().Key(F(10));
  s.Term().Key("Y");
  EXPECT_FALSE(s.Run());
  const std::string printed = s.ReadDataFile("PRINTED.OUT");
  EXPECT_NE(printed.find("Open bills aged on 03-01-2027 by days past due"), std::string::npos)
      << printed;
  EXPECT_EQ(
      WordsOfLine(printed, "V1 "),
      (std::vector<std::string>{"V1", "$0.00", "$200.00", "$0.00", "$0.00", "$0.00", "$200.00"}))
      << printed;
  EXPECT_EQ(WordsOfLine(printed, "  Pine Tree Lumber"),
            (std::vector<std::string>{"Pine", "Tree", "Lumber"}));
  const std::vector<std::string> owed = WordsOfLine(printed, std::string(34, ' ') + "Total Owed");
  ASSERT_FALSE(owed.empty()) << printed;
  EXPECT_EQ(owed.back(), "$200.00");
  const std::vector<std::string> due = WordsOfLine(printed, std::string(34, ' ') + "Due By");
  ASSERT_GE(due.size(), 3U) << printed;
  EXPECT_EQ(due[2], "02-20-2027");
  EXPECT_EQ(due.back(), "$200.00");
}

// The Vendor Bills screen says on its frame what the payments paid on the
// bill shown: B-3 (record 1) part paid, B-1 (record 2) paid in full, and
// B-2 again owing 300.00 once the payment that paid it off is voided.
TEST(PaymentScenario, ABillsFrameSaysWhatPaymentsPaidOnIt) {
  const struct {
    int Record;
    bool VoidSecond;
    const char* Note;
  } cases[] = {{1, false, "Paid $62.50, $200.00 to pay"},
               {2, false, "Paid in full"},
               {3, false, "Paid in full"},
               {3, true, "Paid $100.00, $300.00 to pay"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Note);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    if (c.VoidSecond) {
      TwoPaymentsThenShow(s, 2);
      s.Term().Key(F(12));
      s.Term().Type("Y");
      s.Term().Pause(2);
    } else {
      WriteBills(s);
      TypeTwoPayments(s);
    }
    Escape(s);  // the Transactions menu stays open on Payments
    for (int i = 0; i < 4; ++i) s.Term().Key(Down());
    s.Term().Key(kEnter);  // Vendor Bills
    RetrieveRecord(s, c.Record);
    s.Term().Key(kEnter);  // the frame says its note once the form is painted
    EXPECT_FALSE(s.Run());
    EXPECT_NE(s.Term().Row(24).find(std::string(c.Note) + " "), std::string::npos)
        << s.Term().Dump();
  }
}

// A vendor with no bill: nothing comes up, and the payment is as before.
TEST(PaymentScenario, AVendorWithoutBillsIsPaidWithoutTheWindow) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  Masters{.Vendors = {PineTreeLumber()}}.Write(s);
  s.WriteDataFile("VENPANO.DB", "00000");
  OpenTransaction(s, kPayments);
  StartPayment(s);
  s.Term().Type("VL-1");  // their invoice
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // check number
  s.Term().Type("75");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Term().Dump().find("Bills of this vendor"), std::string::npos);
  const NamedRecord payment = NamedRecord::Of("VENDPAY", s.ReadDataFile("VENDPAY.DB"), 1);
  EXPECT_DOUBLE_EQ(payment.Number("INVAMT"), 75.00);
  EXPECT_DOUBLE_EQ(payment.Number("PAID"), 75.00);
  EXPECT_EQ(s.ReadDataFile("PAYAPPL.DB"), "");
}

}  // namespace
}  // namespace warble::scenario
