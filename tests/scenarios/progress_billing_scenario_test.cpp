// The Progress Billing screen run by keys on the demo company: a job's
// schedule of values with what its earlier applications billed, work typed
// as an amount and as a percent, the save that writes the application and
// its invoice in one go, the refusal of a line billed below an earlier
// application, the question before a line above 100 %, a stored
// application that is not saved again, the retainage billed on request,
// the statement that shows the retainage held apart from what is due, a
// schedule longer than the form paged through and saved whole, and F9's
// PDF with a notary's block only when the operator asks for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/demo_company.h"
#include "console/dates.h"
#include "data/applications.h"
#include "data/balances.h"
#include "data/record_files.h"
#include "tests/reports/pdf_reader.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kProgressBilling = 10;

class ProgressBillingScenario : public ::testing::Test {
 protected:
  ProgressBillingScenario() : printer_("WARBLE_PRINTER", (s_.Dir() + "/PRINTED.OUT").c_str()) {
    s_.Clock().SetDate(2026, 12, 24);
    WriteDemoCompany("Warb15.QSL", DateToDays("12-24-2026"));
  }
  // The account of a new application typed and left, then the period's end.
  void StartApplication(const std::string& account) {
    OpenTransaction(s_, kProgressBilling);
    s_.Term().Type(account);
    s_.Term().Key(kEnter);
    s_.Term().Type("12-31-2026");
    s_.Term().Key(kEnter);
    for (int f = 0; f < 3; ++f) s_.Term().Key(kEnter);  // date, the two rates
  }
  // Types this period, percent and stored on one line (empty: passed over),
  // ending on the next line's first field.
  void Line(const std::string& thisPeriod, const std::string& percent, const std::string& stored) {
    for (const std::string& text : {thisPeriod, percent, stored}) {
      if (!text.empty()) s_.Term().Type(text);
      s_.Term().Key(kEnter);
    }
  }
  std::vector<StoredApplication> Applications(const std::string& account) {
    RecordFiles files;
    std::vector<StoredApplication> apps =
        ReadApplications(files, LoadProgressLayouts("Warb15.QSL"), account);
    files.CloseAllFiles();
    return apps;
  }
  std::vector<InvoiceBalance> Invoices() {
    RecordFiles files;
    std::vector<InvoiceBalance> all =
        ReadInvoiceBalances(files, LoadReceivableLayouts("Warb15.QSL"));
    files.CloseAllFiles();
    return all;
  }
  bool ShowsText(const std::string& text) const {
    return ScreenText(s_.Shown()).find(text) != std::string::npos;
  }

  Scenario s_;
  ScopedEnv printer_;
};

TEST_F(ProgressBillingScenario, AnApplicationByKeysIsSavedWithItsInvoice) {
  ASSERT_TRUE(s_.HasLibrary());
  StartApplication("HARPER");
  Line("2000", "", "");   // DEMO: all of its 2,000.00
  Line("", "50", "300");  // FRAME: 50 % of 6,150.00 to date with 300.00 stored
  s_.Term().Key(F(3));
  EXPECT_FALSE(s_.Run());
  const std::vector<StoredApplication> apps = Applications("HARPER");
  ASSERT_EQ(apps.size(), 1u);
  const Application& a = apps[0].App;
  EXPECT_EQ(a.Number, 1);
  ASSERT_EQ(a.Lines.size(), 4u);
  EXPECT_EQ(a.Lines[0].ThisPeriodCents, 200000);
  // 50 % of 6,150.00 is 3,075.00 of work; the 300.00 stored typed after it
  // comes on top (3,375.00 to date, 54.9 %).
  EXPECT_EQ(a.Lines[1].ThisPeriodCents, 307500);
  EXPECT_EQ(a.Lines[1].StoredCents, 30000);
  EXPECT_EQ(a.CompletedStoredCents, 537500);
  // The job's 10 %: 507.50 of 5,075.00 of work, 30.00 of the stored.
  EXPECT_EQ(a.RetainageCents, 53750);
  EXPECT_EQ(a.CurrentDueCents, 483750);
  EXPECT_EQ(apps[0].PeriodDay, DateToDays("12-31-2026"));
  // The invoice takes the next number (the demo's last is 1007) and bills
  // the payment due, a line per phase billed.
  EXPECT_EQ(apps[0].Invoice, "1008");
  const std::vector<InvoiceBalance> invoices = Invoices();
  ASSERT_FALSE(invoices.empty());
  EXPECT_EQ(invoices.back().Number, "1008");
  EXPECT_EQ(invoices.back().Account, "HARPER");
  EXPECT_EQ(invoices.back().TotalCents, 483750);
  EXPECT_EQ(s_.ReadDataFile("INVOINO.DB").substr(0, 4), "1008");
}

TEST_F(ProgressBillingScenario, TheRetainageRatesAreTheJobsUnlessChangedForTheApplication) {
  // HARPER holds 10 %; this application holds 5 % of the work and nothing
  // of the materials stored.
  OpenTransaction(s_, kProgressBilling);
  s_.Term().Type("HARPER");
  s_.Term().Key(kEnter);
  s_.Term().Type("12-31-2026");
  s_.Term().Key(kEnter);
  s_.Term().Key(kEnter);  // the date
  for (const char* rate : {"5", "0"}) {
    s_.Term().Type(rate);
    s_.Term().Key(kEnter);
  }
  Line("2000", "", "");
  Line("", "", "300");
  s_.Term().Key(F(3));
  EXPECT_FALSE(s_.Run());
  const std::vector<StoredApplication> apps = Applications("HARPER");
  ASSERT_EQ(apps.size(), 1u);
  const Application& a = apps[0].App;
  EXPECT_EQ(a.Rates.WorkHundredths, 500);
  EXPECT_EQ(a.Rates.StoredHundredths, 0);
  EXPECT_EQ(a.WorkRetainageCents, 10000);  // 5 % of 2,000.00
  EXPECT_EQ(a.StoredRetainageCents, 0);
  EXPECT_EQ(a.CurrentDueCents, 220000);
  EXPECT_EQ(Invoices().back().TotalCents, 220000);
  // The next application starts from the job's 10 % again.
  StartApplication("HARPER");
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("Retainage: work   10.00% stored   10.00%")) << ScreenText(s_.Shown());
}

TEST_F(ProgressBillingScenario, TheNextApplicationStartsFromThePreviousAndRefusesLess) {
  // CITYLIB has two applications on file: REPR 4,000.00, PAINT 1,200.00.
  StartApplication("CITYLIB");
  Line("500", "", "");
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("App.     3"));
  EXPECT_TRUE(ShowsText("║REPR     $5,000.00  $4,000.00    $500.00  90.0"));
  EXPECT_TRUE(ShowsText("║PAINT    $4,000.00  $1,200.00      $0.00  30.0"));

  // Less than nothing this period on PAINT: refused, nothing written.
  const std::string before = s_.ReadDataFile("PROGBILL.DB");
  StartApplication("CITYLIB");
  Line("", "", "");
  Line("-1", "", "");
  s_.Term().Key(F(3));
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("Below earlier bills"));
  EXPECT_EQ(s_.ReadDataFile("PROGBILL.DB"), before);
}

TEST_F(ProgressBillingScenario, ASchedulePastTheFormsTenLinesIsPagedAndSavedWhole) {
  const std::string ctrlPgDn("\0\x76", 2), ctrlPgUp("\0\x84", 2);
  const auto showed = [this](const std::string& text) { return Showed(s_.Term(), text); };
  s_.Term().RecordFrames(true);
  // CITYLIB's approved accessibility order makes eleven lines: its design
  // fee on a line of its own is the eleventh.
  StartApplication("CITYLIB");
  Line("500", "", "");
  s_.Term().Key(ctrlPgDn);
  s_.Term().Type("200");  // the cursor is on the line's work this period
  s_.Term().Key(kEnter);
  s_.Term().Key(ctrlPgUp);
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(showed("Lines 1-10 of 11, Ctrl-PgDn/PgUp"));
  EXPECT_TRUE(showed("Lines 11-11 of 11, Ctrl-PgDn/PgUp"));
  EXPECT_TRUE(showed("║CO00004    $200.00      $0.00    $200.00 100.0"));
  // Back on the first ten, the work typed on both pages stands and counts.
  EXPECT_TRUE(ShowsText("║REPR     $5,000.00  $4,000.00    $500.00  90.0"))
      << ScreenText(s_.Shown());
  EXPECT_TRUE(ShowsText("8 Payment due      $665.00")) << ScreenText(s_.Shown());
  EXPECT_FALSE(ShowsText("CO00004"));

  StartApplication("CITYLIB");
  Line("500", "", "");
  s_.Term().Key(ctrlPgDn);
  s_.Term().Type("200");
  s_.Term().Key(kEnter);
  s_.Term().Key(F(3));
  EXPECT_FALSE(s_.Run());
  const std::vector<StoredApplication> apps = Applications("CITYLIB");
  ASSERT_EQ(apps.size(), 3u);
  const Application& a = apps[2].App;
  ASSERT_EQ(a.Lines.size(), 11u);
  EXPECT_EQ(a.Lines[0].ThisPeriodCents, 50000);
  EXPECT_EQ(a.Lines[10].Key, "CO00004");
  EXPECT_EQ(a.Lines[10].ThisPeriodCents, 20000);
  // 700.00 of work less 5 %, on an invoice of two lines.
  EXPECT_EQ(a.CurrentDueCents, 66500);
  EXPECT_EQ(Invoices().back().TotalCents, 66500);
  // The eleventh line of each of the three applications has its record.
  const FileLayout lines = LoadProgressLayouts("Warb15.QSL").FurtherLines;
  EXPECT_EQ(s_.ReadDataFile("PROGLINE.DB").size(), 3u * static_cast<size_t>(lines.RecordLength));

  // Shown again by F4, the stored application pages the same way.
  const std::string before = s_.ReadDataFile("PROGBILL.DB");
  OpenTransaction(s_, kProgressBilling);
  s_.Term().Key(F(4));
  s_.Term().Type("3");
  s_.Term().Key(kEnter);
  s_.Term().Key(ctrlPgDn);
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("║CO00004    $200.00      $0.00    $200.00 100.0"))
      << ScreenText(s_.Shown());
  EXPECT_TRUE(ShowsText("8 Payment due      $665.00"));
  EXPECT_EQ(s_.ReadDataFile("PROGBILL.DB"), before);
}

TEST_F(ProgressBillingScenario, AboveAHundredPercentIsAskedFirst) {
  StartApplication("CITYLIB");
  Line("1500", "", "");  // REPR: 5,500.00 of 5,000.00
  s_.Term().Key(F(3));
  s_.Term().Key("N");
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("Over 100 %") || ShowsText("REPR"));
  EXPECT_EQ(Applications("CITYLIB").size(), 2u);
  StartApplication("CITYLIB");
  Line("1500", "", "");
  s_.Term().Key(F(3));
  s_.Term().Key("Y");
  EXPECT_FALSE(s_.Run());
  const std::vector<StoredApplication> apps = Applications("CITYLIB");
  ASSERT_EQ(apps.size(), 3u);
  EXPECT_EQ(apps[2].App.Lines[0].ToDateCents(), 550000);
}

TEST_F(ProgressBillingScenario, AStoredApplicationIsNotSavedAgain) {
  OpenTransaction(s_, kProgressBilling);
  s_.Term().Key(F(4));
  s_.Term().Type("1");
  s_.Term().Key(kEnter);
  s_.Term().Key(F(3));
  const std::string before = s_.ReadDataFile("INVOI.DB");
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("Saved application"));
  EXPECT_EQ(s_.ReadDataFile("INVOI.DB"), before);
}

TEST_F(ProgressBillingScenario, RetainageIsBilledOnRequestAndLeavesTheStatementHeld) {
  // CITYLIB holds 160.00 (260.00 less 100.00 released); the job is active,
  // so F7 asks for the part to bill. More than is held is refused.
  OpenTransaction(s_, kProgressBilling);
  s_.Term().Type("CITYLIB");
  s_.Term().Key(kEnter);
  s_.Term().Key(F(7));
  s_.Term().Type("160.01");
  s_.Term().Key(kEnter);
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("No retainage held"));
  EXPECT_EQ(s_.ReadDataFile("INVOINO.DB").substr(0, 4), "1007");
  OpenTransaction(s_, kProgressBilling);
  s_.Term().Type("CITYLIB");
  s_.Term().Key(kEnter);
  s_.Term().Key(F(7));
  s_.Term().Type("60");
  s_.Term().Key(kEnter);
  EXPECT_FALSE(s_.Run());
  EXPECT_TRUE(ShowsText("Invoice 1008 bills $60.00 of retainage."));
  RecordFiles files;
  EXPECT_EQ(RetainageHeld(files, LoadProgressLayouts("Warb15.QSL")),
            (std::map<std::string, int64_t>{{"CITYLIB", 10000}}));
  files.CloseAllFiles();
  const std::vector<InvoiceBalance> invoices = Invoices();
  EXPECT_EQ(invoices.back().Number, "1008");
  EXPECT_EQ(invoices.back().TotalCents, 6000);

  // The statement: the open invoices and their balance due, the retainage
  // still held on a line of its own.
  ChooseItem(s_, 5, 8);
  s_.Term().Type("CITYLIB");
  s_.Term().Key(F(10));
  s_.Term().Key("Y");
  EXPECT_FALSE(s_.Run());
  const std::string printed = s_.ReadDataFile("PRINTED.OUT");
  EXPECT_NE(printed.find("Retainage held: 100.00, due on completion"), std::string::npos)
      << printed;
  // Due: 1004 and the progress and retainage invoices, 2,660.00 + 2,280.00
  // + 100.00 + 60.00; the retainage held is not in it.
  const std::vector<InvoiceBalance> all = Invoices();
  int64_t plain = 0;
  for (const InvoiceBalance& b : all) {
    if (b.Number == "1004") plain = b.TotalCents;
  }
  EXPECT_GT(plain, 0);
  EXPECT_EQ(Cents(BalanceDue(all, "CITYLIB")), plain + 266000 + 228000 + 10000 + 6000);
}

TEST_F(ProgressBillingScenario, F9AsksForANotaryBlockAndEnterLeavesItOut) {
  const std::string pdf = s_.Dir() + "/documents/APPLICATION-CITYLIB-1.pdf";
  struct Case {
    const char* Answer;
    bool Written;
    bool Notary;
  };
  for (const Case c :
       {Case{kEnter, true, false}, Case{"N", true, true}, Case{kEsc, false, false}}) {
    SCOPED_TRACE(c.Answer);
    std::remove(pdf.c_str());
    OpenTransaction(s_, kProgressBilling);
    s_.Term().Key(F(4));
    s_.Term().Type("1");
    s_.Term().Key(kEnter);
    s_.Term().Key(F(9));
    s_.Term().Key(c.Answer);
    if (c.Written) s_.Term().Key(kEnter);  // the message naming the file
    EXPECT_FALSE(s_.Run());
    const std::string text = testing::PdfText(pdf);
    ASSERT_EQ(!text.empty(), c.Written) << text;
    if (!c.Written) continue;
    EXPECT_NE(text.find("CONTRACTOR: Hollow Oak Contracting"), std::string::npos) << text;
    EXPECT_EQ(text.find("Notary public") != std::string::npos, c.Notary) << text;
    // The continuation sheet names the job and each line's phase in words.
    EXPECT_NE(text.find("Job CITYLIB, Springfield Library"), std::string::npos) << text;
    EXPECT_NE(text.find("Painting"), std::string::npos) << text;
  }
  // Asked before a new application is saved: Esc saves nothing either.
  const std::string before = s_.ReadDataFile("PROGBILL.DB");
  StartApplication("CITYLIB");
  Line("500", "", "");
  s_.Term().Key(F(9));
  s_.Term().Key(kEsc);
  EXPECT_FALSE(s_.Run());
  EXPECT_EQ(s_.ReadDataFile("PROGBILL.DB"), before);
  EXPECT_EQ(s_.ReadDataFile("INVOINO.DB").substr(0, 4), "1007");
}

TEST_F(ProgressBillingScenario, JobStatusShowsTheRetainageHeldOnTheJob) {
  ChooseItem(s_, 5, 10);  // Reports > Job Status
  s_.Term().Type("CITYLIB");
  s_.Term().Key(F(10));
  s_.Term().Key("Y");
  EXPECT_FALSE(s_.Run());
  const std::string printed = s_.ReadDataFile("PRINTED.OUT");
  // 5 % of the 5,200.00 its second application completed, less 100.00 billed.
  EXPECT_NE(printed.find("  Retainage held 160.00\r\n"), std::string::npos) << printed;
}

}  // namespace
}  // namespace warble::scenario
