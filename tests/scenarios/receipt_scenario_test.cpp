// The receipts, payments and inventory received screens run from the menu:
// the receipt's customer block and invoice list (the first eight invoices
// of the customer in file order, stored with the receipt), receipt and
// payment numbers, the save question on leaving, the vendor block, and the
// sale price on an inventory line.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

// Item numbers handed to OpenTransaction to pick the screen; if the order of the items changes,
// these have to change with it.
constexpr int kInventory = 1;
constexpr int kReceipts = 4;
constexpr int kPayments = 5;

// Two customers share one invoice file with their records interleaved, so a list that ignored the
// account would show at once. C100 owns 1001, 1003 and 1004, and C200 owns 1002 and 1005.
void WriteMasters(const Scenario& s) {
  Masters{.Customers = {HarborLofts(), BirchHillFarm()}}.Write(s);
  // Day 1 is 01-01-1980, day 367 01-01-1981 (1980 has 366 days).
  std::string invoices;
  invoices += InvoiceRecord("1001", 1, "C100", 150.25);
  invoices += InvoiceRecord("1002", 2, "C200", 80.0);
  // Day 367 checks the leap year: 1980 takes days 1 to 366, so this invoice must read 01-01-1981.
  invoices += InvoiceRecord("1003", 367, "C100", 99.5);
  // The day -32767 stands for no date: the list shows ten blanks for it and still lists the
  // invoice with its total.
  invoices += InvoiceRecord("1004", -32767, "C100", 10.0);
  invoices += InvoiceRecord("1005", 3, "C200", 5.0);
  s.WriteDataFile("INVOI.DB", invoices);
  Masters{.Vendors = {PineTreeLumber()}, .Products = {OakBoard()}}.Write(s);
}

// From a fresh receipt form to leaving field 10 with an amount: the
// account typed into field 3 on the way.
void ReceiptUpToAmount(Scenario& s, const std::string& account, const std::string& amount) {
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type(account);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // field 6
  s.Term().Type(amount);
  s.Term().Key(kEnter);
}

// The texts of list slot j (1..8): number, date, total.
struct Slot {
  std::string Number, Date, Total;
};
Slot SlotOf(const Scenario& s, int j) {
  // Each slot takes five consecutive form fields starting at field 13, and the first three are
  // read here. Slot 1 is fields 13 to 15, slot 2 starts at 18 and slot 8 at 48. j counts from 1
  // and is not checked.
  const int f = 13 + 5 * (j - 1);
  const AppState& app = s.State();
  return {app.Form.Values[f][0], app.Form.Values[f + 1][0], app.Form.Values[f + 2][0]};
}

TEST(ReceiptScenario, CustomerWithThreeInvoicesListsThreeAndFiveEmptySlots) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kReceipts);
  ReceiptUpToAmount(s, "C100", "50");
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Name, "CUSTREC");
  EXPECT_EQ(app.Form.Values[4][0], "Harbor Lofts" + std::string(20, ' '));
  EXPECT_EQ(app.Form.Values[9][0], "04101-1234");
  // Texts are compared at full field width, padding included: numbers are filled with blanks on
  // the right, amounts are set to the right. C200's 1002 is skipped without leaving a gap, so 1003
  // lands in slot 2.
  const Slot expected[] = {
      {"1001      ", "01-01-1980", "     $150.25"},
      {"1003      ", "01-01-1981", "      $99.50"},
      {"1004      ", "          ", "      $10.00"},
  };
  for (int j = 1; j <= 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(SlotOf(s, j).Number, expected[j - 1].Number);
    EXPECT_EQ(SlotOf(s, j).Date, expected[j - 1].Date);
    EXPECT_EQ(SlotOf(s, j).Total, expected[j - 1].Total);
  }
  // Unused slots have blank number and date but a formatted zero as total. The record behind the
  // form, held in Values[0][0], must carry a numeric zero there too.
  for (int j = 4; j <= 8; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(SlotOf(s, j).Number, std::string(10, ' '));
    EXPECT_EQ(SlotOf(s, j).Date, std::string(10, ' '));
    EXPECT_EQ(SlotOf(s, j).Total, "       $0.00");
    EXPECT_DOUBLE_EQ(
        NamedRecord("CUSTREC", app.Form.Values[0][0]).Number("ITOT" + std::to_string(j)), 0.0);
  }
  // Slot j is drawn on screen row 9 + j, so row 10 shows invoice 1001 and row 11 the date of 1003.
  EXPECT_EQ(s.Cells(10, 3, 10), "1001      ");
  EXPECT_EQ(s.Cells(11, 14, 10), "01-01-1981");
  // Balances worked out from the totals the list put in.
  EXPECT_EQ(s.Cells(10, 64, 12), "     $150.25");
}

// A changed amount builds the list anew for the account now on the form. C200 has two invoices
// where C100 had three, so slot 3 must also be cleared, or 1004 would stay behind from the first
// customer.
TEST(ReceiptScenario, AnotherCustomerThenTheAmountListsTheOthersInvoices) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kReceipts);
  ReceiptUpToAmount(s, "C100", "50");
  // Back to the account: C200, then the amount changed again.
  for (int i = 0; i < 3; ++i) s.Term().Key(std::string(1, '\0') + static_cast<char>(15));
  s.Term().Type("C200");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("60");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().Form.Values[4][0], "Birch Hill Farm" + std::string(17, ' '));
  EXPECT_EQ(SlotOf(s, 1).Number, "1002      ");
  EXPECT_EQ(SlotOf(s, 2).Number, "1005      ");
  EXPECT_EQ(SlotOf(s, 2).Total, "       $5.00");
  EXPECT_EQ(SlotOf(s, 3).Number, std::string(10, ' '));
}

// The counterpart of the test before: the new account replaces the customer block at once, but the
// list waits for a changed amount. With the amount only passed over, the form shows C200's name
// above C100's invoices.
TEST(ReceiptScenario, LeavingTheAmountUnchangedKeepsTheList) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kReceipts);
  ReceiptUpToAmount(s, "C100", "50");
  for (int i = 0; i < 3; ++i) s.Term().Key(std::string(1, '\0') + static_cast<char>(15));
  s.Term().Type("C200");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // the amount passed over
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().Form.Values[4][0], "Birch Hill Farm" + std::string(17, ' '));
  EXPECT_EQ(SlotOf(s, 1).Number, "1001      ");
  EXPECT_EQ(SlotOf(s, 3).Number, "1004      ");
}

TEST(ReceiptScenario, MoreThanEightInvoicesListsTheFirstEightInFileOrder) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  std::string invoices;
  // Invoices 2001 to 2010 all belong to C100 and share one day, so only file order can decide
  // which are listed. 2009 and 2010 find no slot.
  for (int i = 1; i <= 10; ++i) invoices += InvoiceRecord(std::to_string(2000 + i), 5, "C100", i);
  s.WriteDataFile("INVOI.DB", invoices);
  OpenTransaction(s, kReceipts);
  ReceiptUpToAmount(s, "C100", "50");
  EXPECT_FALSE(s.Run());
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(SlotOf(s, j).Number, std::to_string(2000 + j) + "      ");
}

TEST(ReceiptScenario, EnteringAndLeavingUsesNoReceiptNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  // The number file has to keep its exact bytes, trailing blanks included, which shows that
  // opening the form does not write a number back.
  s.WriteDataFile("RECEPNO.DB", "A9Z  ");
  OpenTransaction(s, kReceipts);
  Escape(s);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("RECEPNO.DB"), "A9Z  ");
  EXPECT_EQ(s.ReadDataFile("CUSTREC.DB"), "");
}

TEST(ReceiptScenario, SavedReceiptKeepsItsListAndTheNextTakesTheFollowingNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("RECEPNO.DB", "00041");
  OpenTransaction(s, kReceipts);
  ReceiptUpToAmount(s, "C100", "50");
  // F3 saves the receipt, then F4 with record number 1 brings it back, so the slots checked at the
  // end come from the stored record and not from what was left on the form.
  s.Term().Key(F(3));
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const std::string file = s.ReadDataFile("CUSTREC.DB");
  // Exactly one record long: retrieving the receipt must not write a second one.
  ASSERT_EQ(file.size(), static_cast<size_t>(LayoutOf("CUSTREC").RecordLength));
  const NamedRecord receipt("CUSTREC", file);
  EXPECT_EQ(receipt.Text("REC"), "00042");
  EXPECT_EQ(receipt.Text("INV1"), "1001      ");
  EXPECT_EQ(receipt.Text("IDATE1"), "01-01-1980");
  EXPECT_DOUBLE_EQ(receipt.Number("ITOT1"), 150.25);
  EXPECT_EQ(receipt.Text("IDATE2"), "01-01-1981");
  // Shown again as it was entered.
  EXPECT_EQ(SlotOf(s, 2).Number, "1003      ");
  EXPECT_EQ(SlotOf(s, 2).Total, "      $99.50");
  // The file holds the last number used, not the next one free: it goes from 00041 to 00042 with
  // the save, and the later retrieval leaves it alone.
  EXPECT_EQ(s.ReadDataFile("RECEPNO.DB"), "00042");
}

// "Paid before" on a receipt is what the receipts saved before it paid: a
// receipt read back leaves out those saved after it, a new one counts all.
TEST(ReceiptScenario, PaidBeforeCountsOnlyTheReceiptsSavedBeforeThisOne) {
  struct Case {
    const char* name;
    const char* retrieve;  // the receipt F4 shows ("" a new receipt)
    double paidBefore;     // on invoice 1001 ($150.25)
    double appliedNow;
  };
  // Two stored receipts pay 50.00 and then 30.00 on invoice 1001. The first sees nothing paid
  // before it, the second sees 50.00, and a new receipt sees 80.00.
  const Case cases[] = {
      {"the first receipt", "1", 0.0, 50.0},
      {"the second receipt", "2", 50.0, 30.0},
      {"a new receipt", "", 80.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    std::string receipts;
    for (const auto& [number, applied] : {std::pair{"00001", 50.0}, std::pair{"00002", 30.0}}) {
      receipts += NamedRecord::Blank("CUSTREC")
                      .Set("REC", number)
                      .Set("ACCT", "C100")
                      .SetNumber("AMOUNT", applied)
                      .Set("INV1", "1001")
                      .SetNumber("ITOT1", 150.25)
                      .SetNumber("APPL1", applied)
                      .Bytes();
    }
    // The receipts are written straight to the file, so the number file is set to the last of them
    // by hand.
    s.WriteDataFile("CUSTREC.DB", receipts);
    s.WriteDataFile("RECEPNO.DB", "00002");
    OpenTransaction(s, kReceipts);
    if (*c.retrieve != 0) {
      s.Term().Key(F(4));
      s.Term().Type(c.retrieve);
      s.Term().Key(kEnter);
    } else {
      // The 10 is received but not applied to an invoice, which is why appliedNow is 0 in this
      // case.
      ReceiptUpToAmount(s, "C100", "10");
    }
    EXPECT_FALSE(s.Run());
    const FormLine slot = s.State().Form.Line(1);
    EXPECT_EQ(slot.Get("INV"), "1001      ");
    EXPECT_DOUBLE_EQ(slot.Number("PAID"), c.paidBefore);
    EXPECT_DOUBLE_EQ(slot.Number("APPL"), c.appliedNow);
    // The balance takes off both earlier payments and this receipt's own: 150.25 - 0 - 50 = 100.25
    // on the first, 150.25 - 50 - 30 = 70.25 on the second, and 150.25 - 80 - 0 = 70.25 on a new
    // one.
    EXPECT_DOUBLE_EQ(slot.Number("BAL"), 150.25 - c.paidBefore - c.appliedNow);
  }
}

TEST(ReceiptScenario, LeavingAChangedReceiptAsksToSaveIt) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("RECEPNO.DB", "00041");
  OpenTransaction(s, kReceipts);
  ReceiptUpToAmount(s, "C100", "50");
  Escape(s);
  // Y answers the save question. The receipt is then stored just as F3 would store it, under the
  // number after 00041.
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  const std::string file = s.ReadDataFile("CUSTREC.DB");
  ASSERT_EQ(file.size(), static_cast<size_t>(LayoutOf("CUSTREC").RecordLength));
  const NamedRecord receipt("CUSTREC", file);
  EXPECT_EQ(receipt.Text("REC"), "00042");
  EXPECT_EQ(receipt.Text("ACCT"), "C100    ");
  // Leaving takes no number for a form nobody sees.
  EXPECT_EQ(s.ReadDataFile("RECEPNO.DB"), "00042");
}

TEST(PaymentScenario, VendorBlockFilledAndSavedUnderThePaymentNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  // Payment numbers may carry a prefix: counting up from P-009 carries into the next digit and
  // keeps the "P-", giving P-010.
  s.WriteDataFile("VENPANO.DB", "P-009");
  OpenTransaction(s, kPayments);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("  V1");  // fully trimmed comparison
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string file = s.ReadDataFile("VENDPAY.DB");
  ASSERT_EQ(file.size(), static_cast<size_t>(LayoutOf("VENDPAY").RecordLength));
  const NamedRecord payment("VENDPAY", file);
  EXPECT_EQ(payment.Text("PAY"), "P-010");
  EXPECT_EQ(payment.Text("VNAME"), "Pine Tree Lumber" + std::string(18, ' '));
  EXPECT_EQ(payment.Text("VADDR1"), "400 Mill Road" + std::string(17, ' '));
  EXPECT_EQ(payment.Trimmed("VADDR2"), "Dock 3");
  EXPECT_EQ(payment.Text("VCITY"), "Bangor        ");
  EXPECT_EQ(payment.Text("VSTATE"), "ME");
  EXPECT_EQ(payment.Text("VZIP"), "044011111");
  // The next payment form has the following number.
  EXPECT_EQ(s.State().Form.Values[1][0], "P-011");
  EXPECT_EQ(s.ReadDataFile("VENPANO.DB"), "P-010");
}

TEST(InventoryScenario, LineTakesTheSalePriceNotTheCost) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kInventory);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
  // Six fields are passed over unchanged to reach the product code of the first line.
  for (int f = 10; f <= 15; ++f) s.Term().Key(kEnter);
  s.Term().Type("P1");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string file = s.ReadDataFile("MERCREC.DB");
  ASSERT_FALSE(file.empty());
  const NamedRecord receipt("MERCREC", file);
  EXPECT_EQ(receipt.Trimmed("VNAME"), "Pine Tree Lumber");
  EXPECT_EQ(receipt.Text("CODE1"), "P1      ");
  EXPECT_EQ(receipt.Trimmed("DESC1"), "Oak board 1x6");
  // 4.50 is the board's sale price, filled in from the product code alone; no price was typed.
  EXPECT_DOUBLE_EQ(receipt.Number("PRICE1"), 4.5);
}

// Credit of a thousand or more reads with its thousands separator.
TEST(ReceiptScenario, TheCreditOnAccountReadsWithItsThousands) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  // A receipt with an amount but no invoice lines leaves all of its money unapplied.
  s.WriteDataFile("CUSTREC.DB", NamedRecord::Blank("CUSTREC")
                                    .Set("REC", "00001")
                                    .Set("ACCT", "C100")
                                    .SetNumber("AMOUNT", 12345.6)
                                    .Bytes());
  s.WriteDataFile("RECEPNO.DB", "00001");
  OpenTransaction(s, kReceipts);
  // Receiving 0 fills the form for C100 without adding to the 12,345.60 already on account.
  ReceiptUpToAmount(s, "C100", "0");
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Dump().find("Unapplied: $12,345.60 on account"), std::string::npos)
      << s.Term().Dump();
}

// A customer's money received and not applied is credit on account: the
// receipt screen says so ("Unapplied: $150.00"), and a receipt of 0 received
// may apply it to the customer's open invoices, up to the credit and no
// further.
TEST(ReceiptScenario, AReceiptOfNothingReceivedAppliesTheCustomersCredit) {
  const struct {
    const char* applied;
    // Below the credit, exactly at it, and one cent above. Invoice 1001 is open for 150.25, so
    // 150.01 would still fit the invoice; it is the credit of 150.00 that refuses it.
    bool saved;
  } cases[] = {{"100", true}, {"150", true}, {"150.01", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.applied);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    const std::string deposit = NamedRecord::Blank("CUSTREC")
                                    .Set("REC", "00001")
                                    .Set("ACCT", "C100")
                                    .SetNumber("AMOUNT", 150.0)
                                    .Bytes();
    s.WriteDataFile("CUSTREC.DB", deposit);
    s.WriteDataFile("RECEPNO.DB", "00001");
    OpenTransaction(s, kReceipts);
    ReceiptUpToAmount(s, "C100", "0");
    s.Term().Key(kEnter);  // check number
    s.Term().Key(kEnter);  // paid by
    // After the check number and paid by, the cursor is on the amount applied to slot 1, which
    // holds invoice 1001.
    s.Term().Type(c.applied);
    s.Term().Key(kEnter);
    s.Term().Key(F(3));
    EXPECT_FALSE(s.Run());
    EXPECT_NE(s.Term().Dump().find("Unapplied: $150.00 on account"), std::string::npos);
    const std::string file = s.ReadDataFile("CUSTREC.DB");
    if (c.saved) {
      ASSERT_EQ(file.size(), 2 * static_cast<size_t>(LayoutOf("CUSTREC").RecordLength));
      // Records count from 1: the deposit is the first, the receipt just saved the second.
      const NamedRecord receipt = NamedRecord::Of("CUSTREC", file, 2);
      EXPECT_EQ(receipt.Trimmed("INV1"), "1001");
      EXPECT_DOUBLE_EQ(receipt.Number("APPL1"), std::stod(c.applied));
    } else {
      // A refused save must leave the file byte for byte as it was, with only the deposit in it.
      EXPECT_EQ(file, deposit);
    }
  }
}

}  // namespace
}  // namespace warble::scenario
