// The customer statement of the Reports menu: each open invoice with its
// age, total, paid and balance, the balances aged into current, 31-60, 61-90
// and over 90 days, and the balance due, printed through the printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dates.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

// A receipt applying `amount` to invoice `number` in slot 1.
std::string ReceiptRecord(const std::string& number, double amount) {
  return NamedRecord::Blank("CUSTREC").Set("INV1", number).SetNumber("APPL1", amount);
}

// Each line is printed, in the order given.
void ExpectLinesInOrder(const std::string& printed, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const size_t found = printed.find(line, at);
    ASSERT_NE(found, std::string::npos) << printed;
    at = found;
  }
}

class StatementScenario : public ::testing::Test {
 protected:
  StatementScenario() : printer_("WARBLE_PRINTER", (s_.Dir() + "/PRINTED.OUT").c_str()) {
    s_.Clock().SetDate(2026, 12, 24);
    Masters{.Customers = {HarborLofts(), BirchHillFarm()}}.Write(s_);
    const int today = DateToDays("12-24-2026");
    std::string invoices;
    invoices += InvoiceRecord("1001", static_cast<int16_t>(today - 100), "C100", 400.00);
    invoices += InvoiceRecord("1002", static_cast<int16_t>(today - 70), "C100", 300.00);
    invoices += InvoiceRecord("1003", static_cast<int16_t>(today - 40), "C100", 200.00);
    invoices += InvoiceRecord("1004", static_cast<int16_t>(today - 10), "C100", 100.00);
    invoices += InvoiceRecord("1005", static_cast<int16_t>(today - 5), "C200", 75.50);
    invoices += InvoiceRecord("1006", static_cast<int16_t>(today - 50), "C100", 60.00);
    s_.WriteDataFile("INVOI.DB", invoices);
    // 1002 is partly paid, 1006 paid off.
    s_.WriteDataFile("CUSTREC.DB", ReceiptRecord("1002", 50.25) + ReceiptRecord("1006", 60.00));
  }
  std::string Printed() const { return s_.ReadDataFile("PRINTED.OUT"); }
  // The keys of the statement item with account typed, up to F10.
  void Statement(const std::string& account) {
    ChooseItem(s_, 5, 8);
    s_.Term().Type(account);
    s_.Term().Key(F(10));
  }
  // The answer to the printer question F10 asks: print now.
  void PrintNow() { s_.Term().Key("Y"); }

  Scenario s_;
  ScopedEnv printer_;
};

TEST_F(StatementScenario, OneCustomerAgedIntoItsBuckets) {
  ASSERT_TRUE(s_.HasLibrary());
  Statement("C100");
  PrintNow();
  EXPECT_FALSE(s_.Run());
  const std::string printed = Printed();
  ASSERT_FALSE(printed.empty());
  const std::string expected = "                      C U S T O M E R   S T A T E M E N T\r\n";
  EXPECT_NE(printed.find(expected), std::string::npos);
  const std::vector<std::string> lines = {
      "  Account C100         Harbor Lofts\r\n",
      "  1001        09-15-2026  100     $400.00       $0.00     $400.00  Over 90 Days\r\n",
      "  1002        10-15-2026   70     $300.00      $50.25     $249.75  61-90 Days\r\n",
      "  1003        11-14-2026   40     $200.00       $0.00     $200.00  31-60 Days\r\n",
      "  1004        12-14-2026   10     $100.00       $0.00     $100.00  Current\r\n",
      "  Current            31-60 Days         61-90 Days         Over 90 Days\r\n",
      "      $100.00            $200.00            $249.75            $400.00\r\n",
      "                                        Balance Due ----->          $949.75\r\n",
  };
  ExpectLinesInOrder(printed, lines);
  // The paid invoice and the other customer's are not on it.
  EXPECT_EQ(printed.find("1006"), std::string::npos);
  EXPECT_EQ(printed.find("1005"), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 6), "\x0c\r\n\x1b\r\n");
}

TEST_F(StatementScenario, NoAccountPrintsEveryCustomerThatOwesAndTheTotal) {
  ASSERT_TRUE(s_.HasLibrary());
  Statement("");
  PrintNow();
  EXPECT_FALSE(s_.Run());
  const std::string printed = Printed();
  const size_t first = printed.find("  Account C100 ");
  const size_t second = printed.find("  Account C200         Birch Hill Farm\r\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(printed.find(
                "  1005        12-19-2026    5      $75.50       $0.00      $75.50  Current\r\n"),
            std::string::npos);
  EXPECT_NE(
      printed.find(
          "                                Total Due From Customers ----->        $1,025.25\r\n"),
      std::string::npos)
      << printed;
}

// A deposit received and not applied is credit on account: the statement
// says so and takes it off the balance due.
TEST_F(StatementScenario, CreditOnAccountComesOffTheBalanceDue) {
  ASSERT_TRUE(s_.HasLibrary());
  s_.WriteDataFile(
      "CUSTREC.DB",
      ReceiptRecord("1002", 50.25) + ReceiptRecord("1006", 60.00) +
          NamedRecord::Blank("CUSTREC").Set("ACCT", "C100").SetNumber("AMOUNT", 500.00).Bytes());
  Statement("C100");
  PrintNow();
  EXPECT_FALSE(s_.Run());
  ExpectLinesInOrder(Printed(), {
                                    "      $100.00            $200.00            $249.75       "
                                    "     $400.00\r\n",
                                    "                                  Credit on account ----->  "
                                    "       -$500.00\r\n",
                                    "                                        Balance Due ----->  "
                                    "        $449.75\r\n",
                                });
}

// Amounts of a thousand and more are printed with their separators, in
// every column, the buckets and the balance due, ending where the smaller
// amounts end.
TEST_F(StatementScenario, AmountsOfThousandsHaveSeparators) {
  ASSERT_TRUE(s_.HasLibrary());
  const int today = DateToDays("12-24-2026");
  s_.WriteDataFile("INVOI.DB",
                   InvoiceRecord("2001", static_cast<int16_t>(today - 10), "C100", 123456.78) +
                       InvoiceRecord("2002", static_cast<int16_t>(today - 40), "C100", 1080.00) +
                       InvoiceRecord("2003", static_cast<int16_t>(today - 5), "C200", 999.99));
  s_.WriteDataFile("CUSTREC.DB", ReceiptRecord("2001", 2000.50));
  Statement("");
  PrintNow();
  EXPECT_FALSE(s_.Run());
  const std::string printed = Printed();
  const std::vector<std::string> lines = {
      "  2002        11-14-2026   40   $1,080.00       $0.00   $1,080.00  31-60 Days\r\n",
      "  2001        12-14-2026   10 $123,456.78   $2,000.50 $121,456.28  Current\r\n",
      "  $121,456.28          $1,080.00              $0.00              $0.00\r\n",
      "                                        Balance Due ----->      $122,536.28\r\n",
      "  2003        12-19-2026    5     $999.99       $0.00     $999.99  Current\r\n",
      "                                Total Due From Customers ----->      $123,536.27\r\n",
  };
  ExpectLinesInOrder(printed, lines);
}

// A mistyped account is not printed as a statement that owes nothing: the
// form says no such customer is on file and waits for the account again.
TEST_F(StatementScenario, AnAccountNotOnFileIsRefusedAndTheFormStays) {
  ASSERT_TRUE(s_.HasLibrary());
  Statement("C1OO");
  s_.Term().Key("\r");
  s_.Term().Type("C100");
  s_.Term().Key(F(10));
  PrintNow();
  EXPECT_FALSE(s_.Run());
  const std::string printed = Printed();
  EXPECT_EQ(printed.find("C1OO"), std::string::npos) << printed;
  EXPECT_NE(printed.find("  Account C100         Harbor Lofts\r\n"), std::string::npos) << printed;
}

TEST_F(StatementScenario, AnAccountNotOnFileShowsTheMessage) {
  ASSERT_TRUE(s_.HasLibrary());
  Statement("C1OO");
  EXPECT_FALSE(s_.Run());
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(s_.Cells(11, 16, 39), "There is no customer with that account.");
}

// The form offers a PDF as well as paper, so the printer question waits for
// F10: the form comes first, F10 asks, "No" keeps the form with nothing
// printed, and the next F10 asks again.
TEST_F(StatementScenario, ThePrinterQuestionComesOnlyWithF10) {
  ASSERT_TRUE(s_.HasLibrary());
  s_.Term().RecordFrames(true);
  Statement("C100");
  s_.Term().Key("N");
  s_.Term().Key(F(10));
  PrintNow();
  EXPECT_FALSE(s_.Run());
  const char* question = "Make sure the printer is on";
  EXPECT_EQ(Appearances(s_.Term(), question), 2);
  int firstForm = -1;
  int firstQuestion = -1;
  const std::vector<Screen>& frames = s_.Term().Frames();
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::string dump = DumpScreen(frames[i]);
    if (firstForm < 0 && dump.find("Customer Statement") != std::string::npos)
      firstForm = static_cast<int>(i);
    if (firstQuestion < 0 && dump.find(question) != std::string::npos)
      firstQuestion = static_cast<int>(i);
  }
  ASSERT_GE(firstForm, 0);
  EXPECT_LT(firstForm, firstQuestion);
  // Printed once, after the second F10.
  const std::string printed = Printed();
  EXPECT_EQ(printed.find("  Account C100         Harbor Lofts\r\n"),
            printed.rfind("  Account C100         Harbor Lofts\r\n"));
  EXPECT_NE(printed.find("  Account C100         Harbor Lofts\r\n"), std::string::npos);
}

}  // namespace
}  // namespace warble::scenario
