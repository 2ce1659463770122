// The invoice and purchase order screens run from the menu: document
// numbers (one per saved document, none lost to F2 or to a retrieved
// document, none issued by a screen left unused), the invoice index entry, the
// bill-to and ship-to blocks, product lookups on the lines, the vendor
// block, and F10 printing, with a printer that fails.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "app/app_state.h"
#include "console/screen.h"
#include "console/text.h"
#include "forms/field_model.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

// Plays queued keys through the invoice and purchase order screens and checks the form, the screen
// cells and the data files afterwards. A test writes its master and number files, queues keys,
// then calls Run; the form stays as the last key left it, so it can be read half filled, or more
// keys can be queued for another Run. Form.Values[n][0] is the text of field n, while Values[0][0]
// holds the bytes of the record being built. A number file holds the last number used: 1000 on
// file makes the form show 1001, and saving that document writes 1001 back.
constexpr int kPurchaseOrders = 6;
constexpr int kInvoices = 7;

// The tests depend on these figures: P1 sells at 4.50 and costs 2.25, and the invoice and purchase
// order tests expect different prices from the same product because of it.
void WriteMasters(const Scenario& s) {
  // The oak board's code and description stand with blanks around them.
  Masters{.Customers = {HarborLofts()},
          .Vendors = {PineTreeLumber()},
          .Products = {{"P1      ", "  Oak board 1x6   ", 4.5, 2.25}, Nails()}}
      .Write(s);
}

// The stored next number, blank-padded to 10.
std::string Number10(const std::string& n) { return n + std::string(10 - n.size(), ' '); }

// Keys from a fresh invoice form's field 1 to leaving field 3 with account.
void TypeAccount(Scenario& s, const std::string& account) {
  // The first two Enters keep the number and date the form offers, so this works only with the
  // cursor on field 1 of a new form.
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type(account);
  // Leaving the field looks the customer up and fills the bill-to and ship-to blocks, so the
  // account needs this Enter.
  s.Term().Key(kEnter);
}

// Shift-Tab: the field before.
std::string BackTab() { return std::string(1, '\0') + static_cast<char>(15); }

// From field 4 (after the account) to field 18, the first line's code.
void ToFirstLine(Scenario& s) {
  // Fourteen Enters, one for each of the fields 4 to 17. The count is right only from field 4, so
  // call this directly after TypeAccount.
  for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);
}

// Opening the screen works out the next number without writing it to the file. Had the first visit
// used up 1001, the second would show 1002.
TEST(DocumentScenario, EnteringAndLeavingTheInvoiceScreenUsesNoNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  Escape(s);
  s.Term().Key(kEnter);  // the menu is back on the item: once more
  EXPECT_FALSE(s.Run());
  // Shown each time, issued by neither.
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("1001"));
  EXPECT_EQ(s.Cells(3, 14, 10), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1000"));
}

// Follows one number through the ways a form can end. F3 uses 1001 and the new form shows 1002; F2
// drops that form without using 1002; saving the retrieved 1001 again uses no number either. So
// the file ends at 1001 and the form at 1002.
TEST(DocumentScenario, SavedInvoicesUseTheirNumbersAndNothingElseDoes) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  s.Term().Key(F(3));  // invoice 1001 saved: the next form shows 1002
  TypeAccount(s, "C100");
  s.Term().Key(F(2));  // F2 on the unsaved invoice, not saved: still 1002
  s.Term().Type("N");
  s.Term().Key(F(4));  // invoice 1001 again, changed and saved in place
  // F4 asks for a record number, not an invoice number: record 1 is invoice 1001.
  s.Term().Type("1");
  s.Term().Key(kEnter);
  // Twelve Enters pass fields 1 to 12 and stop on field 13, which is stored as SHIPBY.
  for (int f = 1; f < 13; ++f) s.Term().Key(kEnter);
  s.Term().Type("Truck");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string invoices = s.ReadDataFile("INVOI.DB");
  // Exactly one record long: the second save rewrote record 1 instead of adding another.
  ASSERT_EQ(invoices.size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  const NamedRecord invoice("INVOI", invoices);
  EXPECT_EQ(invoice.Text("INVNO"), Number10("1001"));
  EXPECT_EQ(invoice.Text("ACCT"), "C100    ");
  EXPECT_EQ(invoice.Trimmed("SHIPBY"), "Truck");
  // The key is the number padded to 10 and the account padded to 8, 18 characters together. Saving
  // again must not add a second entry.
  EXPECT_EQ(s.ReadDataFile("INVOI.NDX"), IndexEntryBytes(1, "1001      C100", 18));
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1001"));
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("1002"));
  // One invoice is on file, so the empty form stands for record 2.
  EXPECT_EQ(s.State().Form.RecNo, 2);
}

// If the first F3 saved the empty form, the file would hold two records and the next form would
// show 1003. The size of one record and the 1002 below rule both out.
TEST(DocumentScenario, F3OnAnUntouchedInvoiceUsesNoNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  s.Term().Key(F(3));  // nothing to save
  TypeAccount(s, "C100");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string invoices = s.ReadDataFile("INVOI.DB");
  ASSERT_EQ(invoices.size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  EXPECT_EQ(NamedRecord("INVOI", invoices).Text("INVNO"), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("INVOI.NDX"), IndexEntryBytes(1, "1001      C100", 18));
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("1002"));
}

TEST(DocumentScenario, InvoiceSavedUnderATypedNumberLeavesTheHeldNumberForTheNext) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  // Typing replaces character by character, so the closing blank is needed: without it the last 1
  // of 1001 would stay and the number would read X-11.
  s.Term().Type("X-1 ");  // typed over the four characters of 1001
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(NamedRecord("INVOI", s.ReadDataFile("INVOI.DB")).Text("INVNO"), Number10("X-1"));
  // The number file moves on only when the number taken from it is saved. Invoice X-1 did not use
  // 1001, so the next form offers it again.
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1000"));
}

// One Y to the F10 question sets off the whole chain: the invoice is saved with its index entry,
// printed, and replaced by a new form. That is why the number file stands at 1001 while the form
// already shows 1002.
TEST(DocumentScenario, PrintingSavesTheInvoiceAndTheNextFormTakesTheFollowingNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  s.Term().Key(F(10));
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(NamedRecord("INVOI", s.ReadDataFile("INVOI.DB")).Text("INVNO"), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("INVOI.NDX"), IndexEntryBytes(1, "1001      C100", 18));
  // Printed from the saved invoice.
  const std::string printed = s.ReadDataFile("LPT1.PRN");
  EXPECT_NE(printed.find("1001"), std::string::npos);
  EXPECT_NE(printed.find("Harbor Lofts"), std::string::npos);
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("1002"));
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1001"));
}

// N stops before the save, not just before the printing: the form keeps its account, nothing
// reaches the invoice file and 1001 stays unused.
TEST(DocumentScenario, PrintAnsweredNoSavesAndPrintsNothing) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  s.Term().Key(F(10));
  s.Term().Type("N");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("INVOI.DB"), "");
  EXPECT_EQ(s.ReadDataFile("LPT1.PRN"), "");
  EXPECT_EQ(s.State().Form.Values[3][0], "C100    ");
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1000"));
}

TEST(DocumentScenario, PrinterFaultKeepsTheSavedInvoiceOnScreenAndLogsTheError) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  // The printer setting names a command here, and the standard command false does nothing but
  // fail, which gives a printer fault without a printer. The setting must stay in force until Run
  // returns.
  ScopedEnv printer("WARBLE_PRINTER", "|false");
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  s.Term().Key(F(10));
  s.Term().Type("Y");
  s.Term().Key(kEnter);  // the error form's button
  EXPECT_FALSE(s.Run());
  // The save comes before the printing, so a failed print leaves the invoice on file.
  EXPECT_EQ(NamedRecord("INVOI", s.ReadDataFile("INVOI.DB")).Text("INVNO"), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("ERCODE.DB").size(), 25U);
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Name, "INVOI");
  EXPECT_EQ(app.Form.Values[1][0], Number10("1001"));
  EXPECT_EQ(app.Form.Values[4][0].substr(0, 12), "Harbor Lofts");
  // After a good print the form would move on to a new record. After the fault it stays on record
  // 1, the saved invoice, so the operator can go on from there.
  EXPECT_EQ(app.Form.RecNo, 1);
  // The number counts as used because the invoice was saved; whether it was printed makes no
  // difference.
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1001"));
}

TEST(DocumentScenario, PrinterFaultFormStandsOverTheSavedInvoiceNumberAndPromisesNoLoss) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  // The error form is closed again before Run returns, so the last screen cannot show it. The
  // frames have to be recorded from before the first key.
  s.Term().RecordFrames(true);
  ScopedEnv printer("WARBLE_PRINTER", "|false");
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  s.Term().Key(F(10));
  s.Term().Type("Y");
  s.Term().Key(kEnter);  // the error form's button
  EXPECT_FALSE(s.Run());
  int withForm = 0;
  for (const Screen& frame : s.Term().Frames()) {
    const std::string text = DumpScreen(frame);
    // Frames without the error form say nothing about its wording and are passed over.
    if (text.find("Device not ready") == std::string::npos) continue;
    ++withForm;
    // Behind the form: the number of the invoice that was saved and stays.
    EXPECT_EQ(CellText(frame, 3, 14, 10), Number10("1001"));
    // The invoice is on file and stays on screen: the form tells the
    // operator to go on, and says nothing of work lost.
    EXPECT_NE(text.find("Press Enter to go on"), std::string::npos);
    // These words would be wrong here, since the invoice is already on file when the printer
    // fails.
    EXPECT_EQ(text.find("not saved"), std::string::npos);
    EXPECT_EQ(text.find("return to the menu"), std::string::npos);
  }
  // Without this count the test would pass even if the error form never appeared, as the loop
  // would have checked nothing.
  EXPECT_GT(withForm, 0);
  EXPECT_EQ(s.Cells(3, 14, 10), Number10("1001"));
}

TEST(DocumentScenario, CustomerFillsBillToAndShipToBlocks) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  // Form values are compared at their full width: 12 characters and 20 blanks make the 32 of a
  // name.
  const std::string name = "Harbor Lofts" + std::string(20, ' ');
  const std::string address = "12 Dock Street" + std::string(18, ' ');
  EXPECT_EQ(app.Form.Values[4][0], name);
  EXPECT_EQ(app.Form.Values[5][0], address);
  EXPECT_EQ(app.Form.Values[7][0], "Portland      ");
  EXPECT_EQ(app.Form.Values[8][0], "ME");
  EXPECT_EQ(app.Form.Values[9][0], "041011234");
  EXPECT_EQ(app.Form.Values[10][0], name);
  EXPECT_EQ(app.Form.Values[11][0], address);
  // The ship-to block keeps city, state and zip in one field of 29: the city padded to 14, two
  // blanks, the state, two blanks and the nine digits of the zip. The bill-to block has a field
  // for each.
  EXPECT_EQ(app.Form.Values[12][0], "Portland        ME  041011234");
  EXPECT_EQ(s.Cells(6, 46, 29), "Portland        ME  041011234");
  EXPECT_EQ(NamedRecord("INVOI", app.Form.Values[0][0]).Text("SCSZ"),
            "Portland        ME  041011234");
}

// A line is five fields: code, description, quantity, price and amount, from 18 to 22 for the
// first. Enter after the price goes past the amount, which is worked out, to the next code in
// field 23. The amounts are 10 x 4.50 = 45.00 and 2 x 12.00 = 24.00, 69.00 together.
TEST(DocumentScenario, ProductLinesTakeDescriptionAndPriceAndWorkOutTheTotal) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  ToFirstLine(s);
  s.Term().Type(" P1");  // a leading blank: codes are compared fully trimmed
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // description as filled in
  s.Term().Type("10");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // price as filled in
  s.Term().Type("NAILS");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("2");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  // Only the comparison trims the code; the field keeps the blank that was typed.
  EXPECT_EQ(app.Form.Values[18][0].substr(0, 3), " P1");
  // The blanks around the stored description are taken off before it is filled in, then it is
  // padded to the field's 31.
  EXPECT_EQ(app.Form.Values[19][0], "Oak board 1x6" + std::string(18, ' '));
  EXPECT_EQ(app.Form.Values[21][0], "     $4.50");
  EXPECT_EQ(app.Form.Values[24][0], "Box of nails" + std::string(19, ' '));
  EXPECT_EQ(s.Cells(13, 68, 12), "      $45.00");
  EXPECT_EQ(s.Cells(14, 68, 12), "      $24.00");
  EXPECT_EQ(s.Cells(22, 68, 12), "      $69.00");
  EXPECT_DOUBLE_EQ(NamedRecord("INVOI", app.Form.Values[0][0]).Number("TOTAL"), 69.0);
}

// An empty price is stored as a huge negative double. Taken for a number and multiplied by the
// quantity of 3, it would ruin the amount and the total, so it has to reach the line as an empty
// field and count as nothing.
TEST(DocumentScenario, ProductWithoutAPriceFillsAnEmptyPriceNotItsStoredNull) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  Masters{.Products = {{"BARE", "Unpriced part", std::bit_cast<double>(kNullDoubleBits), 0.0}}}
      .Write(s);
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  ToFirstLine(s);
  s.Term().Type("BARE");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // description as filled in
  s.Term().Type("3");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Values[19][0], "Unpriced part" + std::string(18, ' '));
  // Blank over the whole width, unlike the $0.00 an unknown product leaves.
  EXPECT_EQ(app.Form.Values[21][0], std::string(app.Form.Values[21][0].size(), ' '));
  EXPECT_EQ(s.Cells(22, 68, 12).find('%'), std::string::npos);
  EXPECT_DOUBLE_EQ(NamedRecord("INVOI", app.Form.Values[0][0]).Number("TOTAL"), 0.0);
}

TEST(DocumentScenario, ChangingAProductAfterTheQuantityWorksTheAmountOutAgain) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  ToFirstLine(s);
  s.Term().Type("P1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("3");
  s.Term().Key(kEnter);
  // Enter after the quantity left the cursor on the price, field 21; three steps back pass 20 and
  // 19 and reach 18.
  s.Term().Key(BackTab());
  s.Term().Key(BackTab());
  s.Term().Key(BackTab());  // the line's code again
  s.Term().Type("NAILS");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().Form.Values[21][0], "    $12.00");
  EXPECT_EQ(s.Cells(13, 68, 12), "      $36.00");
  const NamedRecord invoice("INVOI", s.State().Form.Values[0][0]);
  EXPECT_DOUBLE_EQ(invoice.Number("AMT1"), 36.0);
  EXPECT_DOUBLE_EQ(invoice.Number("TOTAL"), 36.0);
}

TEST(DocumentScenario, UnknownProductAcceptedOrRejected) {
  struct Case {
    const char* answer;
    int field;         // where the cursor goes
    const char* code;  // what field 18 keeps
  };
  // Y keeps the code and moves on to the description, so a product that is not on file can still
  // be invoiced. N empties the code and holds the cursor there for another try.
  const Case cases[] = {{"Y", 19, "ZZ9     "}, {"N", 18, "        "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    OpenTransaction(s, kInvoices);
    TypeAccount(s, "C100");
    ToFirstLine(s);
    s.Term().Type("ZZ9");
    s.Term().Key(kEnter);
    s.Term().Type(c.answer);
    EXPECT_FALSE(s.Run());
    const AppState& app = s.State();
    EXPECT_EQ(app.Form.Edit.FieldNo, c.field);
    EXPECT_EQ(app.Form.Values[18][0], c.code);
    EXPECT_EQ(app.Form.Values[19][0], std::string(31, ' '));
    // Either answer leaves the line without a description and with a price of zero, in the form
    // and in the record.
    EXPECT_EQ(app.Form.Values[21][0], "     $0.00");
    EXPECT_DOUBLE_EQ(NamedRecord("INVOI", app.Form.Values[0][0]).Number("PRICE1"), 0.0);
  }
}

// No answer is queued, so Run returns with the question still up and the last screen can be
// searched for its text.
TEST(DocumentScenario, UnknownProductShowsNoprodin) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  ToFirstLine(s);
  s.Term().Type("ZZ9");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Dump().find("That product code is not in the product file."),
            std::string::npos);
}

// V1 fills the vendor block first, so that there is something to keep when V9 is not found. The
// message then empties the code and returns the cursor to field 4, but name and address remain
// those of V1.
TEST(DocumentScenario, VendorNotOnFileKeepsTheBlock) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("PURCHNO.DB", Number10("PO-0099"));
  OpenTransaction(s, kPurchaseOrders);
  for (int f = 1; f < 4; ++f) s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
  s.Term().Key(BackTab());  // back to the vendor code
  s.Term().Type("V9");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // the message's button
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  // Counting goes on in the digits at the end, with the prefix and the width kept: PO-0099 is
  // followed by PO-0100.
  EXPECT_EQ(app.Form.Values[1][0], Number10("PO-0100"));
  EXPECT_EQ(app.Form.Edit.FieldNo, 4);
  EXPECT_EQ(app.Form.Values[4][0], std::string(8, ' '));
  EXPECT_EQ(app.Form.Values[5][0], "Pine Tree Lumber" + std::string(17, ' '));
  EXPECT_EQ(app.Form.Values[6][0], "400 Mill Road" + std::string(17, ' '));
  EXPECT_EQ(app.Form.Values[7][0], "Dock 3" + std::string(24, ' '));
  EXPECT_EQ(app.Form.Values[8][0], "Bangor        ");
  EXPECT_EQ(app.Form.Values[10][0], "044011111");
  EXPECT_EQ(NamedRecord("PURCH", app.Form.Values[0][0]).Text("VZIP"), "044011111");
  // No order was saved, so PO-0100 was shown but not used.
  EXPECT_EQ(s.ReadDataFile("PURCHNO.DB"), Number10("PO-0099"));
}

TEST(DocumentScenario, LeavingAChangedInvoiceSavesItWithItsIndexEntryAndTakesNoNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C100");
  // The account makes the form a changed one, so leaving asks whether to save it, and the Y below
  // answers that.
  Escape(s);
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(NamedRecord("INVOI", s.ReadDataFile("INVOI.DB")).Text("INVNO"), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("INVOI.NDX"), IndexEntryBytes(1, "1001      C100", 18));
  // The save on leaving uses the 1001 the form held and nothing beyond it.
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1001"));
}

TEST(DocumentScenario, PrintingAPurchaseOrderSavesItAndTheNextFormTakesTheFollowingNumber) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("PURCHNO.DB", Number10("PO-0099"));
  OpenTransaction(s, kPurchaseOrders);
  // Three Enters pass fields 1 to 3 and stop on the vendor code, field 4.
  for (int f = 1; f < 4; ++f) s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
  s.Term().Key(F(10));
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  const std::string orders = s.ReadDataFile("PURCH.DB");
  ASSERT_FALSE(orders.empty());
  const NamedRecord order("PURCH", orders);
  EXPECT_EQ(order.Text("PONO"), Number10("PO-0100"));
  EXPECT_EQ(order.Text("VENDOR"), "V1      ");
  EXPECT_EQ(order.Trimmed("VNAME"), "Pine Tree Lumber");
  const std::string printed = s.ReadDataFile("LPT1.PRN");
  EXPECT_NE(printed.find("PO-0100"), std::string::npos);
  EXPECT_NE(printed.find("Pine Tree Lumber"), std::string::npos);
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("PO-0101"));
  EXPECT_EQ(s.ReadDataFile("PURCHNO.DB"), Number10("PO-0100"));
}

// A new purchase order is shipped to the company: its ship-to block starts
// from the company record, and the form is not changed by it (leaving asks
// nothing and saves nothing). A line's code, typed or picked with F6, brings
// the product's description and what it costs us.
TEST(DocumentScenario, APurchaseOrderShipsToTheCompanyAndItsLinesTakeTheProductsCost) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("COMPINF.DB", NamedRecord::Empty("COMPINF")
                                    .Set("NAME", "Warble Drywall & Paint")
                                    .Set("ADDR1", "12 Main St")
                                    .Set("ADDR2", "Unit 4")
                                    .Set("CITY", "Springfield")
                                    .Set("STATE", "IL")
                                    .Set("ZIP", "627041234")
                                    .Bytes());
  s.WriteDataFile("PURCHNO.DB", Number10("500"));
  OpenTransaction(s, kPurchaseOrders);
  // Plays just the keys that open the screen, so the checks below see the form before anything is
  // typed.
  EXPECT_FALSE(s.Run());
  // A reference into the running state, not a copy: the checks at the end of the test read through
  // it what the later runs put in the form.
  const RunningForm& form = s.State().Form;
  EXPECT_EQ(TrimBoth(form.Get("SNAME")), "Warble Drywall & Paint");
  EXPECT_EQ(TrimBoth(form.Get("SADDR")), "12 Main St");
  EXPECT_EQ(TrimBoth(form.Get("SCITY")), "Springfield");
  EXPECT_EQ(form.Get("SSTATE"), "IL");
  // Get gives the text as shown, with the dash; the record holds the nine digits alone.
  EXPECT_EQ(form.Get("SZIP"), "62704-1234");
  EXPECT_EQ(NamedRecord("PURCH", form.Values[0][0]).Text("SZIP"), "627041234");
  EXPECT_NE(s.Term().Dump().find("Warble Drywall & Paint"), std::string::npos);
  Escape(s);
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), "Save changes?"));
  EXPECT_EQ(s.ReadDataFile("PURCH.DB"), "");

  OpenTransaction(s, kPurchaseOrders);
  for (int f = 1; f < 4; ++f) s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
  const int code1 = FindField("CODE1", LayoutOf("PURCH").Defs);
  // Leaving the vendor code puts the cursor on VNAME. The number of Enters comes from the layout,
  // so it stays right if fields are added between the two.
  for (int f = FindField("VNAME", LayoutOf("PURCH").Defs); f < code1; ++f) s.Term().Key(kEnter);
  s.Term().Type("P1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // description
  s.Term().Type("10");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // price
  s.Term().Key(F(6));    // on the second line's code: the product list
  s.Term().Key(Home());  // the first product in code order: the nails
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TrimBoth(form.Get("DESC1")), "Oak board 1x6");
  EXPECT_EQ(TrimBoth(form.Get("PRICE1")), "$2.25");
  // 10 x 2.25 = 22.50. With the selling price, as on an invoice, it would be 45.00.
  EXPECT_EQ(TrimBoth(form.Get("AMT1")), "$22.50");
  EXPECT_EQ(TrimBoth(form.Get("CODE2")), "NAILS");
  EXPECT_EQ(TrimBoth(form.Get("DESC2")), "Box of nails");
  // Picking from the list brings the cost as well: 7.00, where an invoice takes 12.00 for the same
  // nails.
  EXPECT_EQ(TrimBoth(form.Get("PRICE2")), "$7.00");
}

TEST(DocumentScenario, BrokenMasterFilesFillWhatTheyHoldAndNeverStopTheScreen) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  // A customer index whose only entry names a record the data file lacks
  // (the screen mends it from the record on file when it opens), and a
  // product file cut short in its last record with a price that is no number.
  s.WriteDataFile("WBCUST.DB", CustomerRecord({.Account = "C1", .Name = "Only One"}));
  // The entry sends C100 to record 7, while the file holds one record, that of C1. C1 can be found
  // below only because the index is mended first.
  s.WriteDataFile("WBCUST.NDX", IndexEntryBytes(7, "C100", 8));
  const std::string nan =
      NamedRecord("PRODUCT", ProductRecord("P1", "Odd", 0.0, 0.0))
          .SetBytes("PRICE", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8));
  // P1 is whole apart from its price and comes first; the cut P2 after it must not keep it from
  // being found.
  s.WriteDataFile("PRODUCT.DB", nan + ProductRecord("P2", "Cut", 1.0, 1.0).substr(0, 60));
  OpenTransaction(s, kInvoices);
  TypeAccount(s, "C1");
  ToFirstLine(s);
  s.Term().Type("P1");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  EXPECT_EQ(app.Form.Name, "INVOI");
  EXPECT_EQ(app.Form.Values[4][0], "Only One" + std::string(24, ' '));
  EXPECT_EQ(app.Form.Values[19][0].substr(0, 3), "Odd");
  // Only the width is checked: whatever a price that is no number shows as, it must still fit the
  // 10 characters of the field.
  EXPECT_EQ(app.Form.Values[21][0].size(), 10U);
  // A printer fault writes to this file; damaged master files must not be logged as errors.
  EXPECT_EQ(s.ReadDataFile("ERCODE.DB"), "");
}

}  // namespace
}  // namespace warble::scenario
