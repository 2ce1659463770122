// The labor and material expense screens run from the menu on master files
// set by field name: the customer block with its ZIP+4 and telephone
// shapes, the markup, workman's compensation and employee lookups, codes not
// on file, and the costs the form works out from the rates it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kLabor = 2;
constexpr int kMaterial = 3;

// Shift-Tab: the field before.
std::string BackTabKey() { return std::string(1, '\0') + static_cast<char>(15); }

// text without its trailing blanks.
std::string TrimRightCopy(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The masters of a small contractor: one customer, two markup codes, one
// workman's compensation code and two employees.
void WriteMasters(const Scenario& s) {
  Customer harbor = HarborLofts();
  harbor.Zip = "123456789";
  harbor.Phone = "1234567890";
  Masters{.Customers = {harbor},
          .Markups = {TenPercentMarkup(), TwentyFivePercentMarkup()},
          .Workmen = {Carpentry()},
          // 33 characters: the entry's name field holds 32.
          .Employees = {AnnLee(), {"E2", "Bartholomew Quentin Fitzgeraldson", 30.0}}}
      .Write(s);
}

TEST(JobCostScenario, CustomerFillsZipPlusFourAndTelephoneShapes) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kLabor);
  s.Term().Key(kEnter);  // past field 1
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Name, "LABEXP");
  EXPECT_EQ(app.Form.Values[4][0], "Harbor Lofts" + std::string(20, ' '));
  EXPECT_EQ(app.Form.Values[8][0], "12345-6789");
  EXPECT_EQ(app.Form.Values[9][0], "(123) 456-7890");
  EXPECT_EQ(app.Form.Values[10][0], "JOB-7A");
  EXPECT_EQ(s.Cells(6, 44, 10), "12345-6789");
  EXPECT_EQ(s.Cells(4, 54, 14), "(123) 456-7890");
  // The data record holds the digits.
  const NamedRecord record("LABEXP", app.Form.Values[0][0]);
  EXPECT_EQ(record.Text("ZIP"), "123456789");
  EXPECT_EQ(record.Text("PHONE"), "1234567890");
}

// Keys of a labor entry up to leaving the employee field: the customer,
// the markup and workman's compensation codes, then `employee` left by `leave`.
void LaborUpToEmployee(Scenario& s, const std::string& markup, const std::string& employee,
                       const std::string& leave = kEnter) {
  OpenTransaction(s, kLabor);
  s.Term().Key(kEnter);  // field 1
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // date
  s.Term().Key(kEnter);  // phase
  s.Term().Type(markup);
  s.Term().Key(kEnter);
  s.Term().Type("W1");
  s.Term().Key(kEnter);
  s.Term().Type(employee);
  s.Term().Key(leave);
}

TEST(JobCostScenario, UnknownEmployeeShowsNoemplEmptiesTheFieldAndReturnsToIt) {
  {
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    LaborUpToEmployee(s, "M10", "E9");
    EXPECT_FALSE(s.Run());
    EXPECT_NE(s.Term().Dump().find("There is no employee with that number."), std::string::npos);
    EXPECT_GT(s.Term().Beeps(), 0);
  }
  Scenario s;
  WriteMasters(s);
  LaborUpToEmployee(s, "M10", "E9");
  s.Term().Key(kEnter);  // the message's button
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(s.Term().Dump().find("There is no employee"), std::string::npos);
  EXPECT_EQ(app.Form.Edit.FieldNo, 17);
  EXPECT_EQ(app.Form.Values[17][0], std::string(8, ' '));
  EXPECT_EQ(s.Cells(11, 13, 8), std::string(8, ' '));
  // Nothing was copied.
  EXPECT_EQ(app.Form.Values[18][0], std::string(32, ' '));
}

TEST(JobCostScenario, UnknownCustomerAndWorkmansCodeAreEmptiedAndReturnedTo) {
  struct Case {
    int field;            // the code field
    const char* code;     // typed into it
    const char* message;  // what the message form says
  };
  const Case cases[] = {
      {2, "C999", "There is no customer with that account."},
      {14, "W9", "There is no workman's comp code like that."},
  };
  // The keys up to leaving the code field with the unknown code.
  const auto TypeUpToCode = [](Scenario& s, const Case& c) {
    OpenTransaction(s, kLabor);
    s.Term().Key(kEnter);
    if (c.field == 14) {
      s.Term().Type("C100");
      s.Term().Key(kEnter);
      s.Term().Key(kEnter);
      s.Term().Key(kEnter);
      s.Term().Type("M10");
      s.Term().Key(kEnter);
    }
    s.Term().Type(c.code);
    s.Term().Key(kEnter);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    TypeUpToCode(s, c);
    EXPECT_FALSE(s.Run());
    EXPECT_NE(s.Term().Dump().find(c.message), std::string::npos);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Scenario s;
    WriteMasters(s);
    TypeUpToCode(s, c);
    s.Term().Key(kEnter);  // the message's button
    EXPECT_FALSE(s.Run());
    const AppState& app = s.State();
    EXPECT_EQ(app.Form.Edit.FieldNo, c.field);
    EXPECT_EQ(TrimRightCopy(app.Form.Values[static_cast<size_t>(c.field)][0]), "");
    // Nothing was copied into the field after the code.
    EXPECT_EQ(TrimRightCopy(app.Form.Values[static_cast<size_t>(c.field + 2)][0]), "");
  }
}

TEST(JobCostScenario, EmptyMarkupCodeStopsALaborEntryButNotAMaterialOne) {
  {
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    OpenTransaction(s, kLabor);
    for (int i = 0; i < 4; ++i) s.Term().Key(kEnter);  // fields 1, 2, 3, 11
    s.Term().Key(kEnter);                              // field 12 left empty
    EXPECT_FALSE(s.Run());
    EXPECT_NE(s.Term().Dump().find("There is no markup code like that."), std::string::npos);
  }
  {
    Scenario s;
    WriteMasters(s);
    OpenTransaction(s, kLabor);
    for (int i = 0; i < 5; ++i) s.Term().Key(kEnter);
    s.Term().Key(kEnter);  // the message's button
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().Form.Edit.FieldNo, 12);
  }
  Scenario s;
  WriteMasters(s);
  OpenTransaction(s, kMaterial);
  for (int i = 0; i < 3; ++i) s.Term().Key(kEnter);  // fields 1, 2, 3
  s.Term().Key(kEnter);                              // field 12 passed over empty
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().Form.Name, "MATEXP");
  EXPECT_EQ(s.Term().Dump().find("There is no markup code"), std::string::npos);
  EXPECT_EQ(s.Term().Beeps(), 0);
  EXPECT_EQ(s.State().Form.Edit.FieldNo, 17);
}

TEST(JobCostScenario, MaterialMarkupLookupFillsFieldSixteenAndTheTotal) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kMaterial);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("M25");
  s.Term().Key(kEnter);  // to field 17, the material code
  s.Term().Type("LUMBER");
  s.Term().Key(kEnter);
  s.Term().Type("2x4 studs");
  s.Term().Key(kEnter);
  s.Term().Type("200");  // the material amount
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string file = s.ReadDataFile("MATEXP.DB");
  ASSERT_EQ(file.size(), static_cast<size_t>(LayoutOf("MATEXP").RecordLength));
  const NamedRecord entry("MATEXP", file);
  EXPECT_EQ(entry.Text("ACCT"), "C100    ");
  EXPECT_EQ(entry.Trimmed("CUSTNAME"), "Harbor Lofts");
  EXPECT_EQ(entry.Text("ZIP"), "123456789");
  EXPECT_EQ(entry.Text("MU"), "M25  ");
  EXPECT_DOUBLE_EQ(entry.Number("MURATE"), 25.0);
  EXPECT_EQ(entry.Text("MATL"), "LUMBER  ");
  EXPECT_DOUBLE_EQ(entry.Number("MATAMT"), 200.0);
  EXPECT_DOUBLE_EQ(entry.Number("TOTAL"), 250.0);  // amount plus 25 % markup
}

TEST(JobCostScenario, WorkmansRateShowsTheFieldsDecimalsAndIsSavedAsTheMasterHoldsIt) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  LaborUpToEmployee(s, "M10", "E1");
  s.Term().Type("8");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string file = s.ReadDataFile("LABEXP.DB");
  ASSERT_EQ(file.size(), static_cast<size_t>(LayoutOf("LABEXP").RecordLength));
  const NamedRecord entry("LABEXP", file);
  // 7.125 in a field of two decimals shows as 7.13 and is copied as the
  // master holds it, so the cost is worked out from the real rate.
  EXPECT_EQ(entry.Trimmed("WCDESC"), "Carpentry");
  EXPECT_EQ(entry.Text("WCRATE"), DoubleBytes(7.125));
  EXPECT_DOUBLE_EQ(entry.Number("MURATE"), 10.0);
  EXPECT_EQ(entry.Text("EMPNO"), "E1      ");
  EXPECT_EQ(entry.Trimmed("EMPNAME"), "Ann Lee");
  EXPECT_DOUBLE_EQ(entry.Number("PAYRATE"), 20.0);
  EXPECT_DOUBLE_EQ(entry.Number("LABOR"), 160.0);
  // (labor + comp) plus the markup on both, as the form's formulas say.
  const double burden = 160.0 * 7.125 / 100.0;
  EXPECT_NEAR(entry.Number("TOTAL"), (160.0 + burden) * 1.10, 0.005);
  // The form is cleared for the next entry.
  EXPECT_EQ(s.State().Form.RecNo, 2);
  EXPECT_EQ(s.State().Form.Values[16][0].find_first_not_of(' '), std::string::npos);
}

TEST(JobCostScenario, AnEntryRetrievedAndSavedUneditedKeepsEveryStoredByte) {
  // The same entry saved once, and saved, retrieved and saved again: hours
  // of 7.125 in a field of two decimals stay 7.125, not the 7.13 shown.
  std::string files[2];
  for (int resave = 0; resave < 2; ++resave) {
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    LaborUpToEmployee(s, "M10", "E1");
    s.Term().Type("7.125");
    s.Term().Key(kEnter);
    s.Term().Key(F(3));
    if (resave == 1) {
      s.Term().Key(F(4));
      s.Term().Type("1");
      s.Term().Key(kEnter);
      s.Term().Key(F(3));
    }
    EXPECT_FALSE(s.Run());
    files[resave] = s.ReadDataFile("LABEXP.DB");
  }
  ASSERT_EQ(files[0].size(), static_cast<size_t>(LayoutOf("LABEXP").RecordLength));
  EXPECT_DOUBLE_EQ(NamedRecord("LABEXP", files[0]).Number("LABOR"), 142.5);
  EXPECT_EQ(files[1], files[0]);
}

TEST(JobCostScenario, ChangingTheEmployeeAfterTheHoursRecomputesTheCost) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  LaborUpToEmployee(s, "M10", "E1");
  s.Term().Type("8");
  s.Term().Key(kEnter);
  s.Term().Key(Up());  // the hours' row
  s.Term().Key(Up());  // the employee's row
  s.Term().Type("E2");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  // The 33-character name is cut to the field's 32.
  EXPECT_EQ(app.Form.Values[18][0], "Bartholomew Quentin Fitzgeraldso");
  EXPECT_EQ(s.Cells(11, 24, 33), "Bartholomew Quentin Fitzgeraldso ");
  EXPECT_EQ(app.Form.Values[19][0], "    $30.00");
  EXPECT_EQ(app.Form.Values[21][0], "     $240.00");
  const double burden = 240.0 * 7.125 / 100.0;
  EXPECT_NEAR(NamedRecord("LABEXP", app.Form.Values[0][0]).Number("TOTAL"), (240.0 + burden) * 1.10,
              0.005);
  EXPECT_EQ(s.Cells(17, 26, 12), "     $282.81");
}

TEST(JobCostScenario, F8SavesAndStartsTheNextEntryOnTheSameJob) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kLabor);
  s.Term().Type("Y");  // billable
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Type("120126");
  s.Term().Key(kEnter);  // a full date is left with a key of the operator's own
  s.Term().Type("P2");
  s.Term().Key(kEnter);
  s.Term().Type("M10");
  s.Term().Key(kEnter);
  s.Term().Type("W1");
  s.Term().Key(kEnter);
  s.Term().Type("E1");
  s.Term().Key(kEnter);
  s.Term().Type("8");
  s.Term().Key(kEnter);
  s.Term().Key(F(8));
  // The next entry needs only the employee and the hours.
  s.Term().Type("E2");
  s.Term().Key(kEnter);
  s.Term().Type("2");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string file = s.ReadDataFile("LABEXP.DB");
  ASSERT_EQ(file.size(), 2U * static_cast<size_t>(LayoutOf("LABEXP").RecordLength));
  const NamedRecord first = NamedRecord::Of("LABEXP", file, 1);
  const NamedRecord second = NamedRecord::Of("LABEXP", file, 2);
  // Billable, account, date, customer block, phase, markup and comp codes
  // with their rates are the same in both entries.
  for (const char* kept : {"BILL", "ACCT", "ENTRYDT", "CUSTNAME", "ADDRESS", "CITY", "STATE", "ZIP",
                           "PHONE", "CREF", "PHASE", "MU", "MURATE", "WC", "WCDESC", "WCRATE"})
    EXPECT_EQ(second.Text(kept), first.Text(kept)) << kept;
  EXPECT_EQ(second.Text("BILL"), "Y");
  EXPECT_EQ(second.Text("ACCT"), "C100    ");
  EXPECT_EQ(second.Trimmed("CUSTNAME"), "Harbor Lofts");
  EXPECT_DOUBLE_EQ(second.Number("MURATE"), 10.0);
  EXPECT_DOUBLE_EQ(second.Number("WCRATE"), 7.125);
  EXPECT_EQ(second.Text("EMPNO"), "E2      ");
  EXPECT_DOUBLE_EQ(second.Number("LABOR"), 60.0);
  // The comp on 60.00 at 7.125 % is 4.275, kept in the cents it shows.
  EXPECT_NEAR(second.Number("TOTAL"), (60.0 + 4.28) * 1.10, 0.005);
  EXPECT_DOUBLE_EQ(first.Number("LABOR"), 160.0);
}

TEST(JobCostScenario, F8OnAMaterialEntryKeepsTheJobDateAndMarkupOnly) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kMaterial);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Type("120226");
  s.Term().Key(kEnter);  // a full date is left with a key of the operator's own
  s.Term().Type("M25");
  s.Term().Key(kEnter);
  s.Term().Type("LUMBER");
  s.Term().Key(kEnter);
  s.Term().Type("Two by fours");
  s.Term().Key(kEnter);
  s.Term().Type("100");
  s.Term().Key(kEnter);
  s.Term().Key(F(8));
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(s.ReadDataFile("MATEXP.DB").size(),
            static_cast<size_t>(LayoutOf("MATEXP").RecordLength));
  EXPECT_EQ(app.Form.RecNo, 2);
  EXPECT_EQ(app.Form.Edit.FieldNo, 17);
  EXPECT_FALSE(app.Form.Edit.Changed);
  EXPECT_EQ(TrimRightCopy(app.Form.Values[2][0]), "C100");
  EXPECT_EQ(app.Form.Values[3][0], "12-02-2026");
  EXPECT_EQ(TrimRightCopy(app.Form.Values[4][0]), "Harbor Lofts");
  EXPECT_EQ(TrimRightCopy(app.Form.Values[12][0]), "M25");
  EXPECT_EQ(app.Form.Values[16][0], "   25.00");
  // The material, its amount and the total start empty.
  EXPECT_EQ(TrimRightCopy(app.Form.Values[17][0]), "");
  EXPECT_EQ(TrimRightCopy(app.Form.Values[18][0]), "");
  EXPECT_EQ(app.Form.Values[19][0].find_first_not_of(" $0.,"), std::string::npos);
}

// The material code of a material entry names a product (its description
// and cost) or a service code (its description and rate), typed or picked
// with F6; a quantity typed then gives the amount at that unit cost, and the
// cursor goes from the code to the quantity. Material not on file keeps the
// description and amount the operator types.
TEST(JobCostScenario, MaterialOnFileGivesItsDescriptionAndTheAmountOfTheQuantity) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // from the material code on
    const char* code;
    const char* description;
    double amount;
  };
  const std::string f6(F(6));
  const Case cases[] = {
      {"product", {"P1", kEnter, "10", kEnter}, "P1", "Oak board 1x6", 22.50},
      {"service", {"dump", kEnter, "2", kEnter}, "DUMP", "Dump fee", 90.00},
      {"picked", {f6, Home(), kEnter, "3", kEnter}, "DUMP", "Dump fee", 135.00},
      {"not on file",
       {"ODDS", kEnter, "Odds and ends", kEnter, "15", kEnter, "3", kEnter},
       "ODDS",
       "Odds and ends",
       15.00},
      // the amount stays typeable for material on file as well
      {"typed over",
       {"NAILS", kEnter, "2", kEnter, BackTabKey(), BackTabKey(), "13", kEnter},
       "NAILS",
       "Box of nails",
       13.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    Masters{.Products = {OakBoard(), Nails()}}.Write(s);
    WriteMaster(s, "SERVICE",
                {NamedRecord::Empty("SERVICE")
                     .Set("CODE", "DUMP")
                     .Set("DESC", "Dump fee")
                     .SetNumber("RATE", 45.0)
                     .Bytes()});
    OpenTransaction(s, kMaterial);
    s.Term().Key(kEnter);
    s.Term().Type("C100");
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);
    s.Term().Type("M10");
    s.Term().Key(kEnter);  // to the material code
    for (const std::string& k : c.keys) {
      // Keys (Enter, the function and cursor keys) one by one, text as typed.
      if (k == kEnter || (!k.empty() && k[0] == '\0')) {
        s.Term().Key(k);
      } else {
        s.Term().Type(k);
      }
    }
    s.Term().Key(F(3));
    EXPECT_FALSE(s.Run());
    const NamedRecord entry("MATEXP", s.ReadDataFile("MATEXP.DB"));
    EXPECT_EQ(entry.Trimmed("MATL"), c.code);
    EXPECT_EQ(entry.Trimmed("MATDESC"), c.description);
    EXPECT_DOUBLE_EQ(entry.Number("MATAMT"), c.amount);
    EXPECT_NEAR(entry.Number("TOTAL"), c.amount * 1.1, 0.006);
  }
}

// A new labor or material entry starts billable, and is saved so; one whose
// Billable was emptied is refused with a message and the cursor goes back
// to Billable.
TEST(JobCostScenario, BillableStartsYAndABlankOneIsNotSaved) {
  struct Case {
    int item;
    const char* file;
    std::string typed;  // into Billable before the account
    bool saved;
  };
  const std::string del("\0S", 2);  // Del: the Y taken out
  const Case cases[] = {
      {kLabor, "LABEXP.DB", "", true},
      {kMaterial, "MATEXP.DB", "", true},
      {kLabor, "LABEXP.DB", del, false},
      {kMaterial, "MATEXP.DB", del, false},
  };
  // The keys of the case, with the refusal's message closed or left open.
  const auto typeEntry = [](Scenario& s, const Case& c, bool closeMessage) {
    WriteMasters(s);
    OpenTransaction(s, c.item);
    if (!c.typed.empty()) s.Term().Key(c.typed);
    s.Term().Key(kEnter);
    s.Term().Type("C100");
    s.Term().Key(kEnter);
    s.Term().Key(F(3));
    if (closeMessage) s.Term().Key(kEnter);
    EXPECT_FALSE(s.Run());
  };
  const std::string message = "Billable must be Y or N before the entry is saved.";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.saved ? " as it starts" : " emptied"));
    {
      Scenario s;
      ASSERT_TRUE(s.HasLibrary());
      typeEntry(s, c, false);
      EXPECT_EQ(s.Term().Dump().find(message) != std::string::npos, !c.saved);
      const std::string stored = s.ReadDataFile(c.file);
      EXPECT_EQ(stored.empty(), !c.saved);
      if (c.saved && !stored.empty()) {
        EXPECT_EQ(stored[0], 'Y');
      }
    }
    if (c.saved) continue;
    // The message closed: back on Billable, nothing on file.
    Scenario s;
    typeEntry(s, c, true);
    EXPECT_EQ(s.Term().Dump().find(message), std::string::npos);
    EXPECT_EQ(s.State().Form.Edit.FieldNo, s.State().Form.Field("BILL"));
    EXPECT_EQ(s.ReadDataFile(c.file), "");
  }
}

// After the employee lookup has filled the name and the pay rate, leaving
// the employee number forward goes on to the hours, so what is typed next
// is the hours and the pay rate stays as copied; the operator can still go
// back to the pay rate.
TEST(JobCostScenario, LeavingTheEmployeeGoesOnToTheHours) {
  struct Case {
    const char* name;
    std::string leave;  // the key that leaves the employee number
  };
  const Case cases[] = {{"Enter", kEnter}, {"Tab", "\t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    LaborUpToEmployee(s, "M10", "E1", c.leave);
    s.Term().Type("8");
    s.Term().Key(kEnter);
    EXPECT_FALSE(s.Run());
    const RunningForm& form = s.State().Form;
    EXPECT_DOUBLE_EQ(form.Number("HOURS"), 8.0);
    EXPECT_DOUBLE_EQ(form.Number("PAYRATE"), 20.0);
    EXPECT_DOUBLE_EQ(form.Number("LABOR"), 160.0);
  }
  Scenario s;
  WriteMasters(s);
  LaborUpToEmployee(s, "M10", "E1");
  s.Term().Key(std::string("\0\x0f", 2));  // Shift-Tab: back to the pay rate
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().Form.Edit.FieldNo, s.State().Form.Field("PAYRATE"));
}

// The employee lookup fills the workman's comp code (and its description
// and rate) from the employee record when the record names a code on file;
// otherwise the entry keeps the code typed before.
TEST(JobCostScenario, TheEmployeesWorkmansCompCodeReplacesTheEntrysOne) {
  struct Case {
    const char* employee;
    const char* code;  // the entry's code after the lookup
    const char* description;
    double rate;
  };
  const Case cases[] = {
      {"E3", "W2", "Roofing", 12.5},     // the employee's own code
      {"E4", "W1", "Carpentry", 7.125},  // the employee's code is not on file
      {"E1", "W1", "Carpentry", 7.125},  // the employee has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.employee);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    Masters{.Workmen = {Carpentry(), {"W2", "Roofing", 12.5}},
            .Employees = {AnnLee(), {"E3", "Cy Ross", 25.0, "W2"}, {"E4", "Di Long", 22.0, "W9"}}}
        .Write(s);
    LaborUpToEmployee(s, "M10", c.employee);
    EXPECT_FALSE(s.Run());
    const RunningForm& form = s.State().Form;
    EXPECT_EQ(TrimRightCopy(form.Get("WC")), c.code);
    EXPECT_EQ(TrimRightCopy(form.Get("WCDESC")), c.description);
    EXPECT_DOUBLE_EQ(NamedRecord("LABEXP", form.Values[0][0]).Number("WCRATE"), c.rate);
  }
}

}  // namespace
}  // namespace warble::scenario
