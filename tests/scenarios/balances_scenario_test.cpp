// Receipts against open balances: the receipt screen lists a customer's
// invoices that still owe something, oldest first, with what earlier
// receipts paid; receipts that pay an invoice off set its Paid flag and a
// change that reopens it clears it; a receipt retrieved and saved again is
// counted once; applying more than is owed or than was received is refused.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kReceipts = 4;
// The Paid flag (Y/N) of invoice record n on file.
std::string PaidFlag(const Scenario& s, int n = 1) {
  return NamedRecord::Of("INVOI", s.ReadDataFile("INVOI.DB"), n).Text("PAID");
}

void WriteCustomer(const Scenario& s) { Masters{.Customers = {HarborLofts()}}.Write(s); }

// A new receipt of `amount` for C100 that applies `applied` in slot 1, saved.
void ReceiptPaying(Scenario& s, const std::string& amount, const std::string& applied) {
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // field 6
  s.Term().Type(amount);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // check number
  s.Term().Key(kEnter);  // paid by
  s.Term().Type(applied);
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
}

// The texts of slot j (1..8): number, total, paid before, applied, balance.
struct Slot {
  std::string Number, Total, Paid, Applied, Balance;
};
Slot SlotOf(const Scenario& s, int j) {
  const AppState& app = s.State();
  const int f = 13 + 5 * (j - 1);
  return {app.Form.Values[f][0], app.Form.Values[f + 2][0], app.Form.Values[60 + j][0],
          app.Form.Values[f + 3][0], app.Form.Values[f + 4][0]};
}

// An invoice saved without a line owes nothing and was never paid: N.
TEST(BalancesScenario, AnInvoiceOfNothingIsSavedUnpaid) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  s.WriteDataFile("INVOINO.DB", "1000      ");
  OpenTransaction(s, 7);  // Invoices
  s.Term().Key(kEnter);   // number
  s.Term().Key(kEnter);   // date
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string invoices = s.ReadDataFile("INVOI.DB");
  ASSERT_EQ(invoices.size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  EXPECT_EQ(NamedRecord("INVOI", invoices).Trimmed("INVNO"), "1001");
  EXPECT_EQ(PaidFlag(s), "N");
}

TEST(BalancesScenario, TwoReceiptsPayAnInvoiceOffAndItsPaidFlagFollows) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 100, "C100", 3750.79));
  OpenTransaction(s, kReceipts);
  ReceiptPaying(s, "2000", "2000");
  // The next receipt lists what is left after the first.
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("1750.79");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  Slot one = SlotOf(s, 1);
  EXPECT_EQ(one.Number, "1001      ");
  EXPECT_EQ(one.Total, "   $3,750.79");
  EXPECT_EQ(one.Paid, "   $2,000.00");
  EXPECT_EQ(one.Balance, "   $1,750.79");
  EXPECT_EQ(PaidFlag(s), "N");

  // Applying the rest brings the balance to 0 and the invoice is paid.
  OpenTransaction(s, kReceipts);
  ReceiptPaying(s, "1750.79", "1750.79");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("CUSTREC.DB").size(),
            2U * static_cast<size_t>(LayoutOf("CUSTREC").RecordLength));
  EXPECT_EQ(PaidFlag(s), "Y");

  // Receipt 1 retrieved and saved again is counted once: still paid; it
  // shows that no receipt was saved before it, and what it left to pay.
  OpenTransaction(s, kReceipts);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("2000.00");  // the amount retyped: the list is made again
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  one = SlotOf(s, 1);
  EXPECT_EQ(one.Number, "1001      ");
  EXPECT_EQ(one.Paid, "       $0.00");
  EXPECT_EQ(one.Applied, "   $2,000.00");
  EXPECT_EQ(one.Balance, "   $1,750.79");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(PaidFlag(s), "Y");

  // Receipt 2 changed to pay 1000 only: the invoice is open again.
  OpenTransaction(s, kReceipts);
  s.Term().Key(F(4));
  s.Term().Type("2");
  s.Term().Key(kEnter);
  for (int i = 0; i < 7; ++i) s.Term().Key(kEnter);  // to applied now of line 1
  s.Term().Type("1000");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(PaidFlag(s), "N");
}

TEST(BalancesScenario, ANinthInvoiceIsListedOnceAnEarlierOneIsPaid) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  std::string invoices;
  // Stored newest first: the list goes by date, not by file order.
  for (int i = 9; i >= 1; --i) {
    invoices +=
        InvoiceRecord(std::to_string(2000 + i), static_cast<int16_t>(100 + i), "C100", 10.0 * i);
  }
  s.WriteDataFile("INVOI.DB", invoices);
  OpenTransaction(s, kReceipts);
  ReceiptPaying(s, "10", "10");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("5");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  for (int j = 1; j <= 8; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(SlotOf(s, j).Number, std::to_string(2001 + j) + "      ");
  }
  // Invoice 2001 is paid: Y in its record, the ninth record of the file;
  // the others the first receipt listed are open.
  EXPECT_EQ(PaidFlag(s, 9), "Y");
  EXPECT_EQ(PaidFlag(s, 8), "N");
}

TEST(BalancesScenario, MoreThanTheBalanceOrThanTheAmountReceivedIsRefused) {
  struct Case {
    const char* amount;
    const char* applied;
    const char* message;
  };
  const Case cases[] = {
      {"5000", "4000", "more than is left to pay on this invoice"},
      {"100", "150", "more than the amount"},
  };
  // A receipt of `amount` for C100 up to leaving applied now of line 1.
  const auto UpToApplied = [](Scenario& s, const Case& c) {
    WriteCustomer(s);
    s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 100, "C100", 3750.79));
    OpenTransaction(s, kReceipts);
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);
    s.Term().Type("C100");
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);
    s.Term().Type(c.amount);
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);
    s.Term().Type(c.applied);
    s.Term().Key(kEnter);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.applied);
    {
      Scenario s;
      ASSERT_TRUE(s.HasLibrary());
      UpToApplied(s, c);
      EXPECT_FALSE(s.Run());
      EXPECT_NE(s.Term().Dump().find(c.message), std::string::npos);
    }
    Scenario s;
    UpToApplied(s, c);
    s.Term().Key(kEnter);  // the message's button: the amount is emptied
    s.Term().Key(F(3));
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.Term().Dump().find(c.message), std::string::npos);
    const std::string receipt = s.ReadDataFile("CUSTREC.DB");
    ASSERT_EQ(receipt.size(), static_cast<size_t>(LayoutOf("CUSTREC").RecordLength));
    EXPECT_EQ(NamedRecord("CUSTREC", receipt).Trimmed("INV1"), "1001");
    // Applied now is stored empty (the largest negative double).
    EXPECT_LT(NamedRecord("CUSTREC", receipt).Number("APPL1"), -1e300);
    // Nothing applied: the invoice stays open.
    EXPECT_EQ(PaidFlag(s), "N");
  }
}

TEST(BalancesScenario, ALowerAmountReceivedThanIsAppliedIsNotSaved) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 100, "C100", 3750.79));
  OpenTransaction(s, kReceipts);
  ReceiptPaying(s, "500", "500");
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int i = 0; i < 4; ++i) s.Term().Key(kEnter);
  s.Term().Type("400");  // less than the 500 applied
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // the message
  s.Term().Key(F(3));    // refused: the message again, nothing written
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Dump().find("more than the amount"), std::string::npos);
  const std::string receipt = s.ReadDataFile("CUSTREC.DB");
  ASSERT_EQ(receipt.size(), static_cast<size_t>(LayoutOf("CUSTREC").RecordLength));
  EXPECT_DOUBLE_EQ(NamedRecord("CUSTREC", receipt).Number("AMOUNT"), 500.0);
  EXPECT_TRUE(s.State().Form.Edit.Changed);
}

// Paid before on a receipt read back is what the receipts saved before it
// paid: the later receipt's 500 is not in it, nor in its balance left.
TEST(BalancesScenario, AReceiptReadBackLeavesOutWhatLaterReceiptsPaid) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 100, "C100", 3750.79));
  OpenTransaction(s, kReceipts);
  ReceiptPaying(s, "1000", "1000");
  ReceiptPaying(s, "500", "500");
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const Slot one = SlotOf(s, 1);
  EXPECT_EQ(one.Number, "1001      ");
  EXPECT_EQ(one.Paid, "       $0.00");
  EXPECT_EQ(one.Applied, "   $1,000.00");
  EXPECT_EQ(one.Balance, "   $2,750.79");
  EXPECT_FALSE(s.State().Form.Edit.Changed);
}

}  // namespace
}  // namespace warble::scenario
