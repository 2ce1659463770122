// F6 pick lists on the record screens, run from the menu: the markup codes
// of a labor entry narrowed by letters and the code chosen looked up as if
// typed, a product picked on an invoice line, a customer retrieved from the
// customer master's key, and a master without records.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kLabor = 2;
constexpr int kInvoices = 7;

void WriteMasters(const Scenario& s) {
  Customer harbor = HarborLofts();
  harbor.Zip = "123456789";
  harbor.Phone = "1234567890";
  Workman carpentry = Carpentry();
  carpentry.Rate = 7.5;
  Masters{.Customers = {{"C200", "Bayside Hall", "3 Shore Road", "Camden", "ME", "048431111",
                         "2075550111", "JOB-9"},
                        harbor},
          .Products = {OakBoard(), Nails()},
          .Markups = {TenPercentMarkup(), {"X5", 5.0}, TwentyFivePercentMarkup()},
          .Workmen = {carpentry},
          .Employees = {AnnLee()}}
      .Write(s);
}

// A labor entry for C100 with markup M10, W1, E1 and 8 hours; the cursor
// ends on the field after the hours.
void LaborEntry(Scenario& s) {
  OpenTransaction(s, kLabor);
  s.Term().Key(kEnter);  // field 1
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // date
  s.Term().Key(kEnter);  // phase
  s.Term().Type("M10");
  s.Term().Key(kEnter);
  s.Term().Type("W1");
  s.Term().Key(kEnter);
  s.Term().Type("E1");
  s.Term().Key(kEnter);
  s.Term().Type("8");
  s.Term().Key(kEnter);
}

// From the field after the hours back up to the markup code.
void UpToMarkup(Scenario& s) {
  for (int i = 0; i < 4; ++i) s.Term().Key(Up());
}

TEST(PickListScenario, MarkupListNarrowsByLetters) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  LaborEntry(s);
  UpToMarkup(s);
  s.Term().Key(F(6));
  EXPECT_FALSE(s.Run());
  // Under the markup field (row 8, column 19): every code, sorted, with its
  // rate; the code on the field highlighted.
  EXPECT_EQ(s.Cells(9, 19, 19), "\xc9" + std::string(17, '\xcd') + "\xbb");
  EXPECT_EQ(s.Cells(10, 21, 15), "M10       10.00");
  EXPECT_EQ(s.Cells(11, 21, 15), "M25       25.00");
  EXPECT_EQ(s.Cells(12, 21, 15), "X5         5.00");
  EXPECT_EQ(s.Cells(13, 19, 1), "\xc8");
  EXPECT_EQ(s.Attr(10, 21), s.State().Config.HighlightColour);

  Scenario t;
  WriteMasters(t);
  LaborEntry(t);
  UpToMarkup(t);
  t.Term().Key(F(6));
  t.Term().Type("m2");
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(t.Cells(9, 19, 6), "\xc9\xcd m2 ");
  EXPECT_EQ(t.Cells(10, 21, 15), "M25       25.00");
  EXPECT_EQ(t.Cells(11, 19, 1), "\xc8");
}

TEST(PickListScenario, EnterFillsTheMarkupAndItsRateAndTheTotalFollows) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  LaborEntry(s);
  const double burden = 160.0 * 7.5 / 100.0;
  UpToMarkup(s);
  s.Term().Key(F(6));
  s.Term().Type("M2");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Values[12][0], "M25  ");
  EXPECT_EQ(s.Cells(8, 19, 5), "M25  ");
  EXPECT_EQ(app.Form.Values[13][0].find("25.00") != std::string::npos, true)
      << app.Form.Values[13][0];
  EXPECT_NEAR(NamedRecord("LABEXP", app.Form.Values[0][0]).Number("TOTAL"), (160.0 + burden) * 1.25,
              0.005);
  EXPECT_EQ(s.Cells(17, 26, 12), "     $215.00");
  // As after typing the code and Enter: on to the workman's comp code.
  EXPECT_EQ(app.Form.Edit.FieldNo, 14);
}

TEST(PickListScenario, EscKeepsTheTypedCodeAndItIsLookedUpAsLeft) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kLabor);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("Q");  // no such markup code
  s.Term().Key(F(6));
  s.Term().Key(kEsc);
  s.Term().Pause(2);
  EXPECT_FALSE(s.Run());
  // The list closed on nothing chosen; the code typed was then looked up.
  EXPECT_NE(s.Term().Dump().find("There is no markup code"), std::string::npos);
}

TEST(PickListScenario, ProductPickedOnAnInvoiceLine) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kInvoices);
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);
  s.Term().Key(F(6));
  s.Term().Key(Down());  // NAILS, then P1
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Values[18][0].substr(0, 8), "P1      ");
  EXPECT_EQ(app.Form.Values[19][0], "Oak board 1x6" + std::string(18, ' '));
  EXPECT_EQ(app.Form.Values[21][0], "     $4.50");
  EXPECT_EQ(app.Form.Edit.FieldNo, 19);  // on to the description, as after typing the code
}

TEST(PickListScenario, CustomerKeyListRetrievesTheChosenCustomer) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());  // Edit menu, customers
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // field 1, to the account
  s.Term().Key(F(6));
  s.Term().Key(kEnter);  // C100, the first by code, stored second
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Name, "WBCUST");
  EXPECT_EQ(app.Form.RecNo, 2);
  EXPECT_EQ(app.Form.Values[2][0].substr(0, 4), "C100");
  EXPECT_EQ(app.Form.Values[4][0].substr(0, 12), "Harbor Lofts");
  EXPECT_FALSE(app.Form.Edit.Changed);
}

TEST(PickListScenario, AMasterWithoutRecordsSaysSo) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  OpenTransaction(s, kLabor);
  s.Term().Key(kEnter);
  s.Term().Key(F(6));  // on the account: no customers on file
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Dump().find("This file holds no records yet"), std::string::npos);
}

}  // namespace
}  // namespace warble::scenario
