// Every way out of a code field that was just typed (a move key, a key that
// saves, prints or leaves, a key the screen does not use, a click): the
// field's duplicate check or lookup runs before the key acts. A refused code
// keeps the operator in the field and the key does nothing; a found one is
// copied in before the record is saved or printed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "console/console.h"
#include "console/keys.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kLabor = 2;
constexpr int kInvoices = 7;
const char kProductOnFile[] = "That product code is already on file.";
const char kNoCustomer[] = "There is no customer with that account.";
const char kSaveQuestion[] = "Save changes?";

// A product master record as the product screen stores it.
std::string ProductOnFile(const std::string& code) {
  return NamedRecord::Empty("PRODUCT").Set("CODE", code);
}

// The keys pressed in the product code field right after typing it, or a
// click at a cell.
struct DuplicateCase {
  const char* Name;
  std::vector<std::string> Keys;
  int ClickRow = 0;
  int ClickCol = 0;
};

// Named by its case, so the test's name is the same in every run.
void PrintTo(const DuplicateCase& c, std::ostream* out) { *out << c.Name; }

class DuplicateKeyInPlace : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateKeyInPlace, IsRefusedAndNothingIsSaved) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  s.Term().RecordFrames(true);
  s.WriteDataFile("PRODUCT.DB", ProductOnFile("PIPE1"));
  s.WriteDataFile("PRODUCT.NDX", Entry(1, "PIPE1", 8));
  ChooseItem(s, 2, 1);
  s.Term().Type("PIPE1");
  if (GetParam().ClickRow != 0) {
    s.Term().Pause(1);  // the typing reaches the field before the click
    s.Term().Click(GetParam().ClickRow, GetParam().ClickCol);
  }
  for (const std::string& key : GetParam().Keys) {
    if (key == kEsc) {
      Escape(s);
    } else {
      s.Term().Key(key);
    }
  }
  s.Term().Key(kEnter);  // answers "PRODEXE"
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kProductOnFile), 1);
  EXPECT_FALSE(Showed(s.Term(), kSaveQuestion));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), ProductOnFile("PIPE1"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), Entry(1, "PIPE1", 8));
  // Still on the product screen, back in the emptied code field.
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Name, "PRODUCT");
  EXPECT_EQ(app.Form.Edit.FieldNo, 1);
  EXPECT_EQ(s.Cells(4, 18, 8), "        ");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DuplicateKeyInPlace,
    ::testing::Values(DuplicateCase{"SaveKey", {F(3)}},
                      DuplicateCase{"SaveAfterAKeyTheScreenIgnores", {F(7), F(3)}},
                      DuplicateCase{"NewRecordKey", {F(2)}}, DuplicateCase{"RetrieveKey", {F(4)}},
                      DuplicateCase{"LeaveKey", {kEsc}}, DuplicateCase{"CalculatorKey", {F(5)}},
                      DuplicateCase{"KeyTheScreenIgnores", {F(7)}},
                      DuplicateCase{"PgDn", {ScanKey(81)}}, DuplicateCase{"PgUp", {ScanKey(73)}},
                      DuplicateCase{"Tab", {"\t"}}, DuplicateCase{"ShiftTab", {ScanKey(15)}},
                      DuplicateCase{"Enter", {kEnter}}, DuplicateCase{"Down", {Down()}},
                      DuplicateCase{"Up", {Up()}}, DuplicateCase{"CtrlHome", {ScanKey(119)}},
                      DuplicateCase{"CtrlEnd", {ScanKey(117)}},
                      DuplicateCase{"ClickOnAnotherField", {}, 5, 20},
                      DuplicateCase{"ClickOutsideTheFields", {}, 3, 60}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return info.param.Name; });

TEST(FieldCheckScenario, NewProductCodeSavedInPlaceGetsItsRecordAndIndexEntry) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  s.WriteDataFile("PRODUCT.DB", ProductOnFile("PIPE1"));
  s.WriteDataFile("PRODUCT.NDX", Entry(1, "PIPE1", 8));
  ChooseItem(s, 2, 1);
  s.Term().Type("PIPE2");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), ProductOnFile("PIPE1") + ProductOnFile("PIPE2"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), Entry(1, "PIPE1", 8) + Entry(2, "PIPE2", 8));
}

void WriteCustomer(const Scenario& s) { Masters{.Customers = {HarborLofts()}}.Write(s); }

TEST(FieldCheckScenario, LaborEntrySavedFromTheAccountFieldTakesTheCustomerBlock) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  OpenTransaction(s, kLabor);
  s.Term().Key(kEnter);  // past field 1
  s.Term().Type("C100");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string entries = s.ReadDataFile("LABEXP.DB");
  ASSERT_EQ(entries.size(), EmptyRecord(DefsOf("LABEXP")).size());
  EXPECT_NE(entries.find("C100"), std::string::npos);
  EXPECT_NE(entries.find("Harbor Lofts"), std::string::npos);
  EXPECT_NE(entries.find("12 Dock Street"), std::string::npos);
}

TEST(FieldCheckScenario, LaborAccountNotOnFileStopsTheSaveAndKeepsTheCursorThere) {
  // Saved from the field, or left for the last field with PgDn.
  for (const std::string& key : {F(3), ScanKey(81)}) {
    SCOPED_TRACE(KeyNumber(key));
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    s.Term().RecordFrames(true);
    WriteCustomer(s);
    OpenTransaction(s, kLabor);
    s.Term().Key(kEnter);
    s.Term().Type("C999");
    s.Term().Key(key);
    s.Term().Key(kEnter);  // answers "NOCUST"
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(Appearances(s.Term(), kNoCustomer), 1);
    EXPECT_EQ(s.ReadDataFile("LABEXP.DB"), "");
    const AppState& app = s.State();
    EXPECT_EQ(app.Form.Name, "LABEXP");
    EXPECT_EQ(app.Form.Edit.FieldNo, 2);
    EXPECT_EQ(app.Form.Values[2][0], std::string(8, ' '));
  }
}

TEST(FieldCheckScenario, InvoicePrintedFromTheAccountFieldCarriesTheCustomer) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  OpenTransaction(s, kInvoices);
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type("C100");
  s.Term().Key(F(10));
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  const std::string invoices = s.ReadDataFile("INVOI.DB");
  ASSERT_EQ(invoices.size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  EXPECT_NE(invoices.find("Harbor Lofts"), std::string::npos);
  EXPECT_NE(s.ReadDataFile("LPT1.PRN").find("Harbor Lofts"), std::string::npos);
}

TEST(FieldCheckScenario, InvoiceLeftFromAnUnknownAccountStaysOnTheScreen) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  s.Term().RecordFrames(true);
  WriteCustomer(s);
  OpenTransaction(s, kInvoices);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C999");
  Escape(s);
  s.Term().Key(kEnter);  // answers "NOCUST"
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kNoCustomer), 1);
  EXPECT_FALSE(Showed(s.Term(), kSaveQuestion));
  EXPECT_EQ(s.ReadDataFile("INVOI.DB"), "");
  EXPECT_EQ(s.State().Form.Name, "INVOI");
  EXPECT_EQ(s.State().Form.Edit.FieldNo, 3);
}

TEST(FieldCheckScenario, InvoiceLineSavedFromTheProductFieldTakesDescriptionAndPrice) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteCustomer(s);
  Masters{.Products = {Nails()}}.Write(s);
  OpenTransaction(s, kInvoices);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);
  s.Term().Type("NAILS");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string invoices = s.ReadDataFile("INVOI.DB");
  ASSERT_EQ(invoices.size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  const NamedRecord invoice("INVOI", invoices);
  EXPECT_EQ(invoice.Trimmed("CODE1"), "NAILS");
  EXPECT_EQ(invoice.Trimmed("DESC1"), "Box of nails");
  EXPECT_EQ(invoice.Number("PRICE1"), 12.0);
}

}  // namespace
}  // namespace warble::scenario
