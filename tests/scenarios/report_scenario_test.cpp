// The Reports menu seen by the operator: the print question, the listing on
// the printer, the expense parameter forms (F10 prints once, Esc nothing), a
// failing printer during a listing (the error trap and the menu again), and
// a failing printer under a document (the error form, the log, and the
// screen going on).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/report_items.h"
#include "console/dates.h"
#include "console/printer.h"
#include "data/file_layouts.h"
#include "data/record_files.h"
#include "reports/documents.h"
#include "reports/listings.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"

namespace warble::scenario {
namespace {

// How often bytes occur in text.
int Count(const std::string& text, const std::string& bytes) {
  int n = 0;
  for (size_t at = text.find(bytes); at != std::string::npos; at = text.find(bytes, at + 1)) ++n;
  return n;
}

// A customer record with the fields the customer listing reads.
std::string Customer(const std::string& account, const std::string& name) {
  return NamedRecord::Blank("WBCUST")
      .Set("ACCT", account)
      .Set("NAME", name)
      .Set("PHONE", "5035550000");
}

// A labor record of a job on a date, the labor cost and total both amount.
std::string Labor(const std::string& job, const std::string& date, const std::string& employee,
                  double amount) {
  return NamedRecord::Blank("LABEXP")
      .Set("ACCT", job)
      .SetDay("ENTRYDT", DateToDays(date))
      .Set("EMPNO", employee)
      .SetNumber("LABOR", amount)
      .SetNumber("TOTAL", amount);
}

class ReportScenario : public ::testing::Test {
 protected:
  ReportScenario() : printer_("WARBLE_PRINTER", (s_.Dir() + "/PRINTED.OUT").c_str()) {}
  std::string Printed() const { return s_.ReadDataFile("PRINTED.OUT"); }

  Scenario s_;
  ScopedEnv printer_;
};

TEST_F(ReportScenario, CustomerListingPrintsOnYesWithThePrintingScreen) {
  ASSERT_TRUE(s_.HasLibrary());
  s_.WriteDataFile("WBCUST.DB", Customer("AC1", "Smith Hardware"));
  s_.Term().RecordFrames(true);
  ChooseItem(s_, 5, 1);
  s_.Term().Key("Y");
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(Showed(s_.Term(), "Print now?"));
  EXPECT_TRUE(Showed(s_.Term(), "The report is going to the printer."));
  const std::string printed = Printed();
  EXPECT_EQ(printed.substr(0, 5),
            "\x1b"
            "C@\r\n");
  EXPECT_NE(printed.find("  AC1         Smith Hardware"), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 6), "\x0c\r\n\x1b\r\n");
  // The menu is back with the printing screen gone.
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(s_.Cells(row, 1, 80).find("Please wait"), std::string::npos);
  EXPECT_EQ(s_.State().ReportName, "WBCUST");
}

// Each listing item prints its own report from its own file, which the
// report creates when it is missing.
struct ItemCase {
  int item;
  const char* title;
  const char* file;
};

class ListingItemScenario : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ListingItemScenario, PrintsItsReport) {
  const ItemCase& c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  ScopedEnv printer("WARBLE_PRINTER", (s.Dir() + "/PRINTED.OUT").c_str());
  ChooseItem(s, 5, c.item);
  s.Term().Key("Y");
  EXPECT_FALSE(s.Run());
  const std::string printed = s.ReadDataFile("PRINTED.OUT");
  EXPECT_NE(printed.find(std::string(c.title) + "\r\n"), std::string::npos) << c.title;
  EXPECT_EQ(Count(printed,
                  "\x1b"
                  "C@\r\n"),
            1);
  EXPECT_EQ(::access((s.Dir() + "/" + c.file).c_str(), F_OK), 0) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Items, ListingItemScenario,
    ::testing::Values(ItemCase{1, "C U S T O M E R   L I S T I N G", "WBCUST.DB"},
                      ItemCase{2, "E M P L O Y E E   L I S T I N G", "EMPLOYE.DB"},
                      ItemCase{5, "P R O D U C T    L I S T I N G", "PRODUCT.DB"},
                      ItemCase{6, "M A R K U P   R A T E S   L I S T I N G", "MARKUP.DB"},
                      ItemCase{7, "W O R K M A N   C O M P   L I S T I N G", "WORKMAN.DB"}),
    [](const ::testing::TestParamInfo<ItemCase>& info) {
      return "Item" + std::to_string(info.param.item);
    });

TEST_F(ReportScenario, MaterialExpenseItemPrintsTheMaterialReportOfTheJob) {
  ASSERT_TRUE(s_.HasLibrary());
  const std::string m = NamedRecord::Blank("MATEXP").Set("ACCT", "JOB1").Set("MATL", "PIPE2");
  const std::string other = NamedRecord::Blank("MATEXP").Set("ACCT", "JOB2").Set("MATL", "WIRE9");
  s_.WriteDataFile("MATEXP.DB", m + other);
  ChooseItem(s_, 5, 4);
  s_.Term().Key("Y");
  s_.Term().Type("JOB1");
  s_.Term().Key(F(10));
  EXPECT_FALSE(s_.Run());
  const std::string printed = Printed();
  EXPECT_NE(printed.find("M A T E R I A L   E X P E N S E\r\n"), std::string::npos);
  EXPECT_EQ(Count(printed, "\r\nPIPE2 "), 1);
  EXPECT_EQ(Count(printed, "WIRE9"), 0);
  EXPECT_EQ(s_.State().ReportName, "MATEXP");
}

TEST_F(ReportScenario, AnyOtherAnswerPrintsNothing) {
  ASSERT_TRUE(s_.HasLibrary());
  for (const char* answer : {"N", kEsc}) {
    ChooseItem(s_, 5, 6);
    s_.Term().Key(answer);
    // Back at the menu: close it to start the next choice from the bar.
    s_.Term().Key(kEsc);
  }
  EXPECT_FALSE(s_.Run());
  EXPECT_EQ(Printed(), "");
}

TEST_F(ReportScenario, LaborExpenseF10PrintsOnceForTheJobAndDates) {
  ASSERT_TRUE(s_.HasLibrary());
  s_.WriteDataFile("LABEXP.DB", Labor("JOB1", "03-01-1993", "E1", 10) +
                                    Labor("JOB2", "03-01-1993", "E2", 20) +
                                    Labor("JOB1", "03-02-1993", "E3", 30));
  s_.Term().RecordFrames(true);
  ChooseItem(s_, 5, 3);
  s_.Term().Key("Y");
  s_.Term().Type("JOB1");
  s_.Term().Key(kEnter);
  s_.Term().Type("030293");
  s_.Term().Key(kEnter);
  s_.Term().Key(F(10));
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(Showed(s_.Term(), "Labor Expense Report"));
  const std::string printed = Printed();
  EXPECT_EQ(Count(printed,
                  "\x1b"
                  "C@\r\n"),
            1);
  EXPECT_EQ(Count(printed, "\r\nE3 "), 1) << printed;
  EXPECT_EQ(Count(printed, "\r\nE1 "), 0);
  EXPECT_EQ(Count(printed, "\r\nE2 "), 0);
  // The totals are those of the one printed entry; the empty to date is no
  // upper bound.
  EXPECT_NE(printed.find("Total Labor For Employees ----->      $30.00 "), std::string::npos);
  // The parameter form is closed: the menu bar is what takes the keys.
  EXPECT_EQ(s_.State().MenuNo, 5);
}

TEST_F(ReportScenario, ExpenseFormLeftWithEscPrintsNothing) {
  ASSERT_TRUE(s_.HasLibrary());
  ChooseItem(s_, 5, 4);
  s_.Term().Key("Y");
  s_.Term().Type("JOB1");
  s_.Term().Key(kEsc);
  EXPECT_FALSE(s_.Run());
  EXPECT_EQ(Printed(), "");
}

TEST_F(ReportScenario, FailingPrinterDuringAListingGoesToTheTrapAndTheMenu) {
  ASSERT_TRUE(s_.HasLibrary());
  s_.WriteDataFile("WBCUST.DB", Customer("AC1", "Smith Hardware"));
  ScopedEnv failing("WARBLE_PRINTER", "|cat >/dev/null; exit 2");
  s_.Term().RecordFrames(true);
  ChooseItem(s_, 5, 1);
  s_.Term().Key("Y");
  s_.Term().Key(kEnter);  // answers the error form
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(Showed(s_.Term(), "Device not ready"));
  const std::string log = s_.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log.substr(22, 3), " 25");
  EXPECT_EQ(s_.State().ErrorsTrapped, 1);
  EXPECT_EQ(s_.State().MenuNo, 5);
  EXPECT_EQ(s_.State().Choice, 1);
  EXPECT_FALSE(PrinterJobOpen());
}

// The Transactions menu's purchase order screen, a new order numbered after
// lastNumber (the number last used), and F10 answered with the print
// question's first button.
void PrintNewPurchaseOrder(Scenario& s, const std::string& lastNumber) {
  s.WriteDataFile("PURCHNO.DB", lastNumber + std::string(10 - lastNumber.size(), ' '));
  ChooseItem(s, 3, 6);
  s.Term().Key(F(10));
  s.Term().Key("Y");
}

// A document printed from its screen: the printer fails, the error is shown
// and logged without the error trap, and the screen goes on showing the
// document it saved before printing.
TEST_F(ReportScenario, FailingPrinterUnderADocumentKeepsTheScreenGoing) {
  ASSERT_TRUE(s_.HasLibrary());
  ScopedEnv failing("WARBLE_PRINTER", "|cat >/dev/null; exit 1");
  s_.Term().RecordFrames(true);
  PrintNewPurchaseOrder(s_, "P000041");
  s_.Term().Key(kEnter);  // answers the error form
  EXPECT_FALSE(s_.Run());
  EXPECT_EQ(s_.State().Form.Name, "PURCH");
  EXPECT_EQ(s_.State().Form.Values[1][0], "P000042   ");
  EXPECT_EQ(s_.State().Form.RecNo, 1);
  EXPECT_EQ(NamedRecord("PURCH", s_.ReadDataFile("PURCH.DB")).Text("PONO"), "P000042   ");
  EXPECT_TRUE(Showed(s_.Term(), "Device not ready"));
  const std::string log = s_.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log.substr(22, 3), " 25");
  EXPECT_EQ(s_.State().ErrorsTrapped, 0);
  EXPECT_FALSE(PrinterJobOpen());
}

TEST_F(ReportScenario, DocumentOnAWorkingPrinterPrintsAndSaysSo) {
  ASSERT_TRUE(s_.HasLibrary());
  PrintNewPurchaseOrder(s_, "P000006");
  EXPECT_FALSE(s_.Run());
  EXPECT_NE(Printed().find("Purchase No:P000007"), std::string::npos) << Printed();
  EXPECT_EQ(s_.ReadDataFile("ERCODE.DB"), "");
  EXPECT_FALSE(PrinterJobOpen());
}

// The shipped invoice and purchase order forms filled to every field's full
// width still print every line within 80 columns, with the totals on their
// fixed lines: no field of the forms runs past the next column stop.
TEST_F(ReportScenario, ShippedDocumentFormsFitTheirPages) {
  ASSERT_TRUE(s_.HasLibrary());
  struct Doc {
    const char* form;
    void (*print)(const FileLayout&, std::string_view);
    int subtotalLine;
  };
  for (const Doc& d : {Doc{"INVOI", PrintInvoice, 50}, Doc{"PURCH", PrintPurchaseOrder, 52}}) {
    const FieldDefs defs = DefsOf(d.form);
    ASSERT_GT(defs.size(), 57u) << d.form;
    // Every text field full to its width; every other field prints at its
    // screen width, whatever it holds.
    const FileLayout layout = MakeFileLayout(*FindFileEntry(d.form), defs);
    std::string record = EmptyRecord(defs);
    for (int i = 1; i < static_cast<int>(defs.size()); ++i) {
      const RecordField f = layout.FieldNo(i);
      const int16_t t = EffectiveType(defs[static_cast<size_t>(i)]);
      const bool text = t == kTextField || t == kUpperField || t == kDigitTextField ||
                        t == kProperNameField || t == kChoiceField;
      if (!f || !text) continue;
      record.replace(f.At, f.Size, std::string(f.Size, 'X'));
    }
    ::unlink((s_.Dir() + "/PRINTED.OUT").c_str());
    d.print(layout, record);
    const std::string printed = Printed();
    int line = 0;
    int subtotal = 0;
    for (size_t at = 0; at < printed.size();) {
      const size_t end = printed.find("\r\n", at);
      ASSERT_NE(end, std::string::npos);
      ++line;
      EXPECT_LE(end - at, 80u) << d.form << " line " << line;
      if (printed.compare(at, 63, std::string(54, ' ') + "Subtotal:") == 0) subtotal = line;
      at = end + 2;
    }
    EXPECT_EQ(subtotal, d.subtotalLine) << d.form;
  }
}

// F10 hands the report the three fields trimmed, a date being typed tidied
// as leaving the field would, and an empty date as no day number.
TEST_F(ReportScenario, F10PassesTheTrimmedParameterFields) {
  ASSERT_TRUE(s_.HasLibrary());
  std::string got;
  int calls = 0;
  s_.ReplaceRoutine(5, 3, [&](AppState& app) {
    RunExpenseItem(app, "LABEXP", "LABEXPRE",
                   [&](const ReportSource&, const std::string& r, const std::string& job,
                       const std::string& from, const std::string& to) {
                     ++calls;
                     got = r + "|" + job + "|" + from + "|" + to + "|";
                     EXPECT_EQ(DateToDays(to), kBadDayNumber);
                   });
  });
  ChooseItem(s_, 5, 3);
  s_.Term().Key("Y");
  s_.Term().Type("  J 1");
  s_.Term().Key(kEnter);
  s_.Term().Type("030293");
  s_.Term().Key(F(10));
  EXPECT_FALSE(s_.Run());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, "LABEXP|J 1|03-02-1993|-  -20|");
}

}  // namespace
}  // namespace warble::scenario
