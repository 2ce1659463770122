// A record's history on screen (F11) and the undo of its last save, run by
// keys through the whole program: the lines of a customer's history; an
// invoice saved with F7-billed labor and material and a product line, then
// undone from its history, gives back the stock and the entries' Invoiced
// flags with the invoice; and the undo's refusals (a new record, unsaved
// changes, receipts on file paying on the invoice), each saying why and
// changing no file.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/keys.h"
#include "data/change_log.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

using testing::NamedRecord;

constexpr int kInvoices = 7;

std::string F11() { return ScanKey(kScanF11); }
constexpr char kTab[] = "\t";

// The whole screen as text.
std::string ScreenOf(const Scenario& s) { return ScreenText(s.Shown()); }

// Edit Menu, Customers.
void OpenCustomers(Scenario& s) {
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());
  s.Term().Key(kEnter);
}

// F4 and record number n.
void RetrieveRecord(Scenario& s, int n) {
  s.Term().Key(F(4));
  s.Term().Type(std::to_string(n));
  s.Term().Key(kEnter);
}

// F11, then "Undo last save" (the line above the newest change) chosen.
void UndoLastSave(Scenario& s) {
  s.Term().Key(F11());
  s.Term().Key(Up());
  s.Term().Key(kEnter);
}

TEST(HistoryScenario, ACustomersHistoryListsItsChangesNewestFirstInTheFormsWords) {
  Scenario s;
  Masters{.Customers = {HarborLofts()}}.Write(s);
  OpenCustomers(s);
  for (const char* credit : {"15", "17.50"}) {
    RetrieveRecord(s, 1);
    for (int i = 0; i < 11; ++i) s.Term().Key(kTab);
    s.Term().Type(credit);
    s.Term().Key(F(3));
  }
  RetrieveRecord(s, 1);
  s.Term().Key(F11());
  EXPECT_FALSE(s.Run());
  const std::string screen = ScreenOf(s);
  const size_t undo = screen.find("Undo last save");
  const size_t second = screen.find("Credit limit $15.00 -> $17.50");
  const size_t first = screen.find("-> $15.00");
  ASSERT_NE(undo, std::string::npos) << screen;
  ASSERT_NE(second, std::string::npos) << screen;
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_LT(undo, second);
  EXPECT_LT(second, first);
  // Each line: date, time, operator, then what changed.
  const std::string line =
      screen.substr(screen.rfind('\n', second) + 1, second - screen.rfind('\n', second) - 1);
  EXPECT_TRUE(
      std::regex_search(line, std::regex("[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} ")))
      << line;
}

TEST(HistoryScenario, TheChangeLogItemPrintsTheChangesAndWritesThemAsAPdf) {
  Scenario s;
  ScopedEnv printer("WARBLE_PRINTER", (s.Dir() + "/PRINTED.OUT").c_str());
  ScopedEnv documents("WARBLE_DOCUMENTS", (s.Dir() + "/docs").c_str());
  Masters{.Customers = {HarborLofts()}}.Write(s);
  OpenCustomers(s);
  RetrieveRecord(s, 1);
  for (int i = 0; i < 11; ++i) s.Term().Key(kTab);
  s.Term().Type("17.50");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  // From the menu as a run starts: Reports, its ninth item (Change log),
  // the dates (none: every change) and F10, answered at the print question,
  // or F9, which asks nothing.
  const auto runItem = [&s](const std::string& key, const std::string& dates = "") {
    s.Term().Key(Left());
    for (int i = 1; i < 9; ++i) s.Term().Key(Down());
    s.Term().Key(kEnter);
    s.Term().Type(dates);
    s.Term().Key(key);
    if (key == F(10)) s.Term().Key("Y");
    EXPECT_FALSE(s.Run());
  };
  runItem(F(10));
  runItem(F(9));
  const std::string printed = s.ReadDataFile("PRINTED.OUT");
  EXPECT_NE(printed.find("C H A N G E   L O G"), std::string::npos) << printed;
  EXPECT_NE(printed.find("WBCUST.DB record 1\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Credit limit        "), std::string::npos) << printed;
  EXPECT_NE(printed.find("-> $17.50\r\n"), std::string::npos) << printed;
  EXPECT_NE(ScreenOf(s).find("The change log is written as a PDF:"), std::string::npos)
      << ScreenOf(s);
  EXPECT_NE(ScreenOf(s).find("CHANGELOG-"), std::string::npos) << ScreenOf(s);
  // Dates typed on the form choose the changes: a year long past has none.
  runItem(F(10), "010101\r123101\r");
  const std::string both = s.ReadDataFile("PRINTED.OUT");
  ASSERT_GT(both.size(), printed.size());
  const std::string dated = both.substr(printed.size());
  EXPECT_NE(dated.find("C H A N G E   L O G"), std::string::npos) << dated;
  EXPECT_EQ(dated.find("WBCUST.DB record 1"), std::string::npos) << dated;
}

TEST(HistoryScenario, UndoingAnInvoiceGivesBackItsStockAndUnmarksItsBilledEntries) {
  Scenario s;
  WriteInvoiceBooks(s);
  const std::string laborBefore = s.ReadDataFile("LABEXP.DB");
  const std::string materialBefore = s.ReadDataFile("MATEXP.DB");
  const std::string productsBefore = s.ReadDataFile("PRODUCT.DB");
  TypeBilledInvoice(s);
  EXPECT_FALSE(s.Run());
  // The save billed the entries and took the nails from stock.
  ASSERT_EQ(InvoicedFlags(s), "YYY");
  ASSERT_EQ(NailsOnHand(s), 26);
  ASSERT_FALSE(s.ReadDataFile("INVOI.DB").empty());
  const uint32_t saved = LastTransactionNumber(s.Dir() + "/" + kChangeLogFile);
  const size_t savedEntries = ChangesOfTransaction(s.Dir() + "/" + kChangeLogFile, saved).size();

  OpenTransaction(s, kInvoices);
  RetrieveRecord(s, 1);
  UndoLastSave(s);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("LABEXP.DB"), laborBefore);
  EXPECT_EQ(s.ReadDataFile("MATEXP.DB"), materialBefore);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), productsBefore);
  // The invoice was the last of its file: it goes, with its index entry
  // and the number it took.
  EXPECT_EQ(s.ReadDataFile("INVOI.DB"), "");
  EXPECT_EQ(s.ReadDataFile("INVOI.NDX"), "");
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), "");
  // One new save, an entry for every one of the invoice's, each "undone".
  const std::vector<ChangeEntry> undo =
      ChangesOfTransaction(s.Dir() + "/" + kChangeLogFile, saved + 1);
  EXPECT_EQ(undo.size(), savedEntries);
  for (const ChangeEntry& e : undo) {
    EXPECT_TRUE(e.Kind == ChangeKind::Undone || e.Kind == ChangeKind::NoteUndone) << e.File;
    EXPECT_EQ(e.Undoes, saved) << e.File;
  }
  // The screen shows a new invoice in its place.
  EXPECT_NE(ScreenOf(s).find("New record"), std::string::npos) << ScreenOf(s);
}

TEST(HistoryScenario, AnUndoThatCannotBeMadeSaysWhyAndChangesNoFile) {
  struct Case {
    const char* name;
    std::function<void(Scenario&)> before;  // run first, to its end
    std::function<void(Scenario&)> keys;    // up to the refusal
    const char* says;
  };
  const Case cases[] = {
      {"a new record", [](Scenario& s) { Masters{.Customers = {HarborLofts()}}.Write(s); },
       [](Scenario& s) {
         OpenCustomers(s);
         s.Term().Key(F11());
       },
       "A new record has no history: save it first."},
      {"a record no save has changed",
       [](Scenario& s) { Masters{.Customers = {HarborLofts()}}.Write(s); },
       [](Scenario& s) {
         OpenCustomers(s);
         RetrieveRecord(s, 1);
         s.Term().Key(F11());
       },
       "No change of this record is on record yet."},
      {"changes not saved",
       [](Scenario& s) {
         Masters{.Customers = {HarborLofts()}}.Write(s);
         OpenCustomers(s);
         RetrieveRecord(s, 1);
         for (int i = 0; i < 11; ++i) s.Term().Key(kTab);
         s.Term().Type("15");
         s.Term().Key(F(3));
       },
       [](Scenario& s) {
         OpenCustomers(s);
         RetrieveRecord(s, 1);
         for (int i = 0; i < 3; ++i) s.Term().Key(kTab);
         s.Term().Type("Harbor Lofts Inc");
         s.Term().Key(kTab);
         UndoLastSave(s);
       },
       "The form has changes that are not saved"},
      {"a receipt on file pays on the invoice",
       [](Scenario& s) {
         WriteInvoiceBooks(s);
         TypeBilledInvoice(s);
         EXPECT_FALSE(s.Run());
         // A receipt written outside any save pays 10.00 on it.
         const std::string invoice =
             NamedRecord::Of("INVOI", s.ReadDataFile("INVOI.DB")).Trimmed("INVNO");
         s.WriteDataFile("CUSTREC.DB", NamedRecord::Empty("CUSTREC")
                                           .Set("REC", "1")
                                           .Set("ACCT", "C100")
                                           .SetNumber("AMOUNT", 10)
                                           .Set("INV1", invoice)
                                           .SetNumber("APPL1", 10)
                                           .Bytes());
       },
       [](Scenario& s) {
         OpenTransaction(s, kInvoices);
         RetrieveRecord(s, 1);
         UndoLastSave(s);
       },
       "Receipts on file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    c.before(s);
    (void)s.Run();
    std::vector<std::string> files;
    for (const char* name : {"WBCUST.DB", "WBCUST.NDX", "INVOI.DB", "LABEXP.DB", "PRODUCT.DB",
                             "CUSTREC.DB", kChangeLogFile})
      files.push_back(s.ReadDataFile(name));
    c.keys(s);
    EXPECT_FALSE(s.Run());
    const std::string screen = ScreenOf(s);
    EXPECT_NE(screen.find("Record history"), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.says), std::string::npos) << screen;
    size_t k = 0;
    for (const char* name : {"WBCUST.DB", "WBCUST.NDX", "INVOI.DB", "LABEXP.DB", "PRODUCT.DB",
                             "CUSTREC.DB", kChangeLogFile})
      EXPECT_EQ(s.ReadDataFile(name), files[k++]) << name;
  }
}

}  // namespace
}  // namespace warble::scenario
