// F7 on the invoice screen bills a job's labor and material entries: the
// billable ones no invoice has billed yet fill the free item lines, one line
// per employee and per material, each line its quantity at its unit price
// and its amount what they multiply out to; saving marks exactly those
// entries invoiced, and they are never billed again.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "console/dates.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kLabor = 2;
constexpr int kMaterial = 3;
constexpr int kInvoices = 7;

// A labor entry as the labor screen stores it.
std::string LaborEntry(const char* account, const char* date, const char* employee,
                       const char* name, float hours, double total, char billable = 'Y',
                       char invoiced = 'N') {
  return NamedRecord::Blank("LABEXP")
      .Set("BILL", std::string(1, billable))
      .Set("ACCT", account)
      .SetDay("ENTRYDT", DateToDays(date))
      .Set("EMPNO", employee)
      .Set("EMPNAME", name)
      .SetNumber("HOURS", hours)
      .SetNumber("TOTAL", total)
      .Set("INVOICED", std::string(1, invoiced));
}

// A material entry as the material screen stores it.
std::string MaterialEntry(const char* account, const char* code, const char* description,
                          float quantity, double total, char billable = 'Y', char invoiced = 'N') {
  return NamedRecord::Blank("MATEXP")
      .Set("BILL", std::string(1, billable))
      .Set("ACCT", account)
      .SetDay("ENTRYDT", DateToDays("12-02-2026"))
      .Set("MATL", code)
      .Set("MATDESC", description)
      .SetNumber("QTY", quantity)
      .SetNumber("TOTAL", total)
      .Set("INVOICED", std::string(1, invoiced));
}

void WriteMasters(const Scenario& s) { Masters{.Customers = {HarborLofts()}}.Write(s); }

// Three billable labor entries of three employees and two billable
// materials for C100, among entries F7 must pass over: not billable,
// invoiced already, another job.
void WriteEntries(const Scenario& s) {
  std::string labor;
  labor += LaborEntry("C100", "12-01-2026", "E1", "Ann Lee", 8.0F, 287.89);
  labor += LaborEntry("C100", "12-01-2026", "E1", "Ann Lee", 1.0F, 30.00, 'N');
  labor += LaborEntry("C100", "12-03-2026", "E2", "Bo Park", 3.0F, 100.10);
  labor += LaborEntry("C200", "12-03-2026", "E2", "Bo Park", 5.0F, 150.00);
  labor += LaborEntry("C100", "11-20-2026", "E3", "Cy Ross", 2.0F, 60.00, 'Y', 'Y');
  labor += LaborEntry("C100", "12-04-2026", "E3", "Cy Ross", 2.5F, 77.77);
  s.WriteDataFile("LABEXP.DB", labor);
  std::string material;
  material += MaterialEntry("C100", "LUMBER", "Two by fours", 10.0F, 45.50);
  material += MaterialEntry("C100", "PAINT", "Exterior paint", 3.0F, 12.34);
  material += MaterialEntry("C200", "PAINT", "Exterior paint", 1.0F, 9.99);
  s.WriteDataFile("MATEXP.DB", material);
}

// From a fresh invoice form: the account typed and left, then F7.
void AccountThenF7(Scenario& s) {
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(F(7));
}

// text without its trailing blanks.
std::string Trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(JobBillingScenario, F7BillsThreeLaborAndTwoMaterialEntriesIntoFiveLines) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  WriteEntries(s);
  const std::string labor = s.ReadDataFile("LABEXP.DB");
  const std::string material = s.ReadDataFile("MATEXP.DB");
  OpenTransaction(s, kInvoices);
  AccountThenF7(s);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  // Each line multiplies out as printed: the hours at the billed rate to
  // the cent (8 x $35.99 is $287.92, though the entry cost $287.89; 3 x
  // $33.37 is $100.11), the lumber at its price per unit, and the paint,
  // whose cost does not divide by its quantity (3 x $4.11 is $12.33), as
  // one at its cost with the quantity in the description.
  struct Line {
    const char* code;
    const char* description;
    const char* quantity;
    const char* price;
    const char* amount;
  };
  const Line lines[] = {
      {"", "Labor: Ann Lee, 12-01", "     8.00", "    $35.99", "     $287.92"},
      {"", "Labor: Bo Park, 12-03", "     3.00", "    $33.37", "     $100.11"},
      {"", "Labor: Cy Ross, 12-04", "     2.50", "    $31.11", "      $77.78"},
      {"LUMBER", "Two by fours", "    10.00", "     $4.55", "      $45.50"},
      {"PAINT", "Exterior paint (3 used)", "     1.00", "    $12.34", "      $12.34"},
  };
  for (int j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    const int k = 18 + 5 * j;
    EXPECT_EQ(Trimmed(app.Form.Values[k][0]), lines[j].code);
    EXPECT_EQ(Trimmed(app.Form.Values[k + 1][0]), lines[j].description);
    EXPECT_EQ(app.Form.Values[k + 2][0], lines[j].quantity);
    EXPECT_EQ(app.Form.Values[k + 3][0], lines[j].price);
    EXPECT_EQ(app.Form.Values[k + 4][0], lines[j].amount);
  }
  // The sixth line is still free.
  EXPECT_EQ(Trimmed(app.Form.Values[44][0]), "");
  // The total is the sum of the five lines.
  EXPECT_DOUBLE_EQ(NamedRecord("INVOI", app.Form.Values[0][0]).Number("TOTAL"), 523.65);
  EXPECT_EQ(s.Cells(22, 68, 12), "     $523.65");
  // Left without saving: nothing is marked.
  EXPECT_EQ(s.ReadDataFile("LABEXP.DB"), labor);
  EXPECT_EQ(s.ReadDataFile("MATEXP.DB"), material);
}

TEST(JobBillingScenario, SavingMarksTheBilledEntriesAndASecondF7FindsNothing) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  WriteEntries(s);
  const std::string labor = s.ReadDataFile("LABEXP.DB");
  const std::string material = s.ReadDataFile("MATEXP.DB");
  OpenTransaction(s, kInvoices);
  AccountThenF7(s);
  s.Term().Key(F(7));  // again on the same invoice: nothing more to bill
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  AccountThenF7(s);  // the next invoice
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Dump().find("Nothing to bill for this account"), std::string::npos);
  const std::string markedLabor = s.ReadDataFile("LABEXP.DB");
  const std::string markedMaterial = s.ReadDataFile("MATEXP.DB");
  ASSERT_EQ(markedLabor.size(), labor.size());
  const char* const laborInvoiced[] = {"Y", "N", "Y", "N", "Y", "Y"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    NamedRecord marked = NamedRecord::Of("LABEXP", markedLabor, i + 1);
    const NamedRecord before = NamedRecord::Of("LABEXP", labor, i + 1);
    EXPECT_EQ(marked.Text("INVOICED"), laborInvoiced[i]);
    // Nothing else of an entry changes.
    marked.Set("INVOICED", before.Text("INVOICED"));
    EXPECT_EQ(marked.Bytes(), before.Bytes());
  }
  const char* const materialInvoiced[] = {"Y", "Y", "N"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(NamedRecord::Of("MATEXP", markedMaterial, i + 1).Text("INVOICED"),
              materialInvoiced[i])
        << i;
  // The saved invoice holds the five lines and their total.
  const std::string invoice = s.ReadDataFile("INVOI.DB");
  ASSERT_EQ(invoice.size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  EXPECT_DOUBLE_EQ(NamedRecord("INVOI", invoice).Number("TOTAL"), 523.65);
  // Both F7s on the first invoice billed the five once: the second invoice
  // found nothing and has no lines.
  EXPECT_EQ(Trimmed(s.State().Form.Values[19][0]), "");
}

TEST(JobBillingScenario, OneLinePerEmployeeAndWhatDoesNotFitWaitsForTheNextInvoice) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  std::string labor;
  labor += LaborEntry("C100", "12-05-2026", "E1", "Ann Lee", 4.0F, 100.00);
  const char* names[] = {"Bo", "Cy", "Di", "Ed", "Fay", "Gus", "Hal", "Ivy"};
  for (int i = 0; i < 8; ++i) {
    const std::string number = "E" + std::to_string(i + 2);
    labor += LaborEntry("C100", "12-02-2026", number.c_str(), names[i], 1.0F, 10.0 + i);
  }
  labor += LaborEntry("C100", "12-01-2026", "E1", "Ann Lee", 2.0F, 50.25);
  labor += LaborEntry("C100", "12-03-2026", "E9", "Ivy", 1.0F, 20.00);
  s.WriteDataFile("LABEXP.DB", labor);
  OpenTransaction(s, kInvoices);
  AccountThenF7(s);
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Dump().find("Entries left unbilled: 2"), std::string::npos);
  const AppState& app = s.State();
  // Ann Lee's two entries on one line, dated from the first to the last.
  EXPECT_EQ(Trimmed(app.Form.Values[19][0]), "Labor: Ann Lee, 12-01 to 12-05");
  // Six hours at the billed rate of $150.25 / 6 to the cent.
  EXPECT_EQ(app.Form.Values[20][0], "     6.00");
  EXPECT_EQ(app.Form.Values[21][0], "    $25.04");
  EXPECT_EQ(app.Form.Values[22][0], "     $150.24");
  EXPECT_EQ(Trimmed(app.Form.Values[54][0]), "Labor: Hal, 12-02");
}

TEST(JobBillingScenario, SavingWritesWhichInvoiceAndLineBilledEachEntry) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  WriteEntries(s);
  s.WriteDataFile("INVOINO.DB", "B-1000    ");
  OpenTransaction(s, kInvoices);
  AccountThenF7(s);
  s.Term().Key(kEnter);  // what F7 left unbilled
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  // One record per entry at the entry's number: the invoice and its line;
  // blanks for the entries this invoice did not bill.
  const std::string none(12, ' ');
  EXPECT_EQ(s.ReadDataFile("LABBILL.DB"),
            "B-1001    01" + none + "B-1001    02" + none + none + "B-1001    03");
  EXPECT_EQ(s.ReadDataFile("MATBILL.DB"), "B-1001    04B-1001    05");
}

// The labor and material screens on an entry an invoice billed: F4 shows it
// with the message naming the invoice and the note in the frame; a change
// typed over it is refused on F3 and the file keeps the entry as billed.
TEST(JobBillingScenario, ABilledEntryIsShownWithItsInvoiceAndNotSavedChanged) {
  struct Case {
    int item;              // the Transactions item
    const char* entries;   // the entry file
    const char* billedBy;  // what its billed-by file holds ("" none)
    const char* where;     // how the screen names the invoice
  };
  const Case cases[] = {
      {kLabor, "LABEXP.DB", "B-1001    01", "invoice B-1001"},
      {kMaterial, "MATEXP.DB", "B-1002    03", "invoice B-1002"},
      {kLabor, "LABEXP.DB", "", "an earlier invoice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    const bool labor = c.item == kLabor;
    s.WriteDataFile(
        c.entries, labor ? LaborEntry("C100", "12-01-2026", "E1", "Ann Lee", 8.0F, 287.89, 'Y', 'Y')
                         : MaterialEntry("C100", "PAINT", "Exterior paint", 3.0F, 12.34, 'Y', 'Y'));
    if (*c.billedBy != 0) s.WriteDataFile(labor ? "LABBILL.DB" : "MATBILL.DB", c.billedBy);
    const std::string stored = s.ReadDataFile(c.entries);
    OpenTransaction(s, c.item);
    s.Term().Key(F(4));
    s.Term().Type("1");
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);  // the message's button
    s.Term().Type("N");    // Billable Y -> N
    s.Term().Key(F(3));
    EXPECT_FALSE(s.Run());
    const std::string message = std::string("This entry was billed on ") + c.where;
    EXPECT_NE(s.Term().Dump().find(message), std::string::npos);
    const std::string note = std::string(" Billed on ") + c.where + " ";
    EXPECT_EQ(s.Cells(24, 79 - static_cast<int>(note.size()), static_cast<int>(note.size())), note);
    EXPECT_EQ(s.ReadDataFile(c.entries), stored);
    EXPECT_EQ(s.State().Form.RecNo, 1);
  }
}

// An entry not billed keeps its frame plain and saves its change.
TEST(JobBillingScenario, AnUnbilledEntrySavesItsChange) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("LABEXP.DB", LaborEntry("C100", "12-01-2026", "E1", "Ann Lee", 8.0F, 287.89));
  OpenTransaction(s, kLabor);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  s.Term().Type("N");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Term().Dump().find("Billed"), std::string::npos);
  EXPECT_EQ(s.ReadDataFile("LABEXP.DB")[0], 'N');
}

// F7's count of what it left covers every unbilled entry of the account:
// those that did not fit, and those marked not billable (N, or blank from
// before an entry needed one), which it names apart.
TEST(JobBillingScenario, WhatF7LeavesCountsTheEntriesMarkedNotBillable) {
  struct Case {
    const char* name;
    int fitting;       // billable labor entries of employees of their own
    const char* left;  // what the message says
    const char* notBillable;
  };
  const Case cases[] = {
      {"all fit", 2, "Entries left unbilled: 3", "Of them marked not billable: 3"},
      {"lines run out", 10, "Entries left unbilled: 5", "Of them marked not billable: 3"},
      {"nothing billable", 0, "Nothing to bill for this account", "Entries marked not billable: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    std::string labor;
    for (int i = 0; i < c.fitting; ++i) {
      const std::string number = "E" + std::to_string(i + 1);
      labor += LaborEntry("C100", "12-02-2026", number.c_str(), number.c_str(), 1.0F, 10.0);
    }
    labor += LaborEntry("C100", "12-02-2026", "E1", "Ann Lee", 1.0F, 10.0, 'N');
    labor += LaborEntry("C100", "12-02-2026", "E1", "Ann Lee", 1.0F, 10.0, ' ');
    // Not counted: billed already, or another job's.
    labor += LaborEntry("C100", "12-02-2026", "E1", "Ann Lee", 1.0F, 10.0, 'N', 'Y');
    labor += LaborEntry("C200", "12-02-2026", "E1", "Ann Lee", 1.0F, 10.0, 'N');
    s.WriteDataFile("LABEXP.DB", labor);
    s.WriteDataFile("MATEXP.DB", MaterialEntry("C100", "PAINT", "Exterior paint", 1.0F, 9.99, 'N'));
    OpenTransaction(s, kInvoices);
    AccountThenF7(s);
    EXPECT_FALSE(s.Run());
    EXPECT_NE(s.Term().Dump().find(c.left), std::string::npos);
    EXPECT_NE(s.Term().Dump().find(c.notBillable), std::string::npos);
  }
}

// Reopening a saved invoice's billing: a line F7 filled that the operator
// changes to something else, or empties, gives its entries back (Invoiced N,
// no invoice named), so the next F7 bills them; the other lines stay billed.
TEST(JobBillingScenario, ALineTakenOffASavedInvoiceGivesItsEntriesBack) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // typed in line 1's description and on
  };
  const Case cases[] = {
      {"described otherwise", {"Extra work"}},
      {"emptied", {" ", "\t", "0", "\t", "0", "\t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    WriteEntries(s);
    s.WriteDataFile("INVOINO.DB", "B-1000    ");
    OpenTransaction(s, kInvoices);
    AccountThenF7(s);
    s.Term().Key(kEnter);  // what F7 left unbilled
    s.Term().Key(F(3));
    s.Term().Key(F(4));
    s.Term().Type("1");
    s.Term().Key(kEnter);
    // From the number to line 1's description (Ann Lee's labor): typing
    // there replaces what it said.
    for (int i = 0; i < 18; ++i) s.Term().Key("\t");
    for (const std::string& key : c.keys) s.Term().Key(key);
    s.Term().Key(F(3));
    EXPECT_FALSE(s.Run());
    const std::string labor = s.ReadDataFile("LABEXP.DB");
    EXPECT_EQ(NamedRecord::Of("LABEXP", labor, 1).Text("INVOICED"), "N");
    EXPECT_EQ(NamedRecord::Of("LABEXP", labor, 3).Text("INVOICED"), "Y");
    const std::string none(12, ' ');
    EXPECT_EQ(s.ReadDataFile("LABBILL.DB"),
              none + none + "B-1001    02" + none + none + "B-1001    03");
    EXPECT_EQ(s.ReadDataFile("MATBILL.DB"), "B-1001    04B-1001    05");
  }
}

// A billed line kept as it was, with the invoice saved again, stays billed.
TEST(JobBillingScenario, ASavedInvoiceSavedAgainKeepsItsBilledLines) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  WriteEntries(s);
  s.WriteDataFile("INVOINO.DB", "B-1000    ");
  OpenTransaction(s, kInvoices);
  AccountThenF7(s);
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int i = 0; i < 3; ++i) s.Term().Key("\t");
  s.Term().Type("Harbor Lofts Inc");  // the bill-to name
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string none(12, ' ');
  EXPECT_EQ(s.ReadDataFile("LABBILL.DB"),
            "B-1001    01" + none + "B-1001    02" + none + none + "B-1001    03");
  EXPECT_EQ(NamedRecord::Of("LABEXP", s.ReadDataFile("LABEXP.DB"), 1).Text("INVOICED"), "Y");
}

}  // namespace
}  // namespace warble::scenario
