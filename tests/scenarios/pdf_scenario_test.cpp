// Documents that leave the machine as PDF, run from the menu: F9 on the
// invoice and purchase order screens saves the document and writes its PDF
// into the documents folder with the company letterhead, and says where; a
// folder that cannot be made keeps the saved document on screen; a new
// invoice starts with the company's sales tax rate; the printed totals end
// in the Amount column; and a pdf: printer turns a report into pages.
#include <dirent.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "console/dates.h"
#include "console/text.h"
#include "forms/field_format.h"
#include "forms/screen_library.h"
#include "tests/reports/pdf_reader.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

using warble::testing::PdfInfo;
using warble::testing::PdfText;

constexpr int kPurchaseOrders = 6;
constexpr int kInvoices = 7;

std::string Number10(const std::string& n) { return Pad(n, 10); }

// A record of form from screen texts by field name, packed by the forms
// engine as its screen packs them.
std::string FormRecord(const std::string& form,
                       const std::vector<std::pair<std::string, std::string>>& texts) {
  FieldDefs defs;
  FormValues values;
  int16_t error = 0;
  ReadFormDefs("Warb15.QSL", form, 0, defs, values, error);
  values[0][0] = EmptyRecord(defs);
  for (const auto& [name, text] : texts) {
    const int16_t f = FindField(name, defs);
    values[static_cast<size_t>(f)][0] = text;
    PackField(f, values, defs, error);
  }
  return values[0][0];
}

void WriteCompanyAndMasters(const Scenario& s) {
  s.WriteDataFile("COMPINF.DB", FormRecord("COMPINF", {{"NAME", "Warble Drywall & Paint"},
                                                       {"ADDR1", "12 Main St"},
                                                       {"CITY", "Springfield"},
                                                       {"STATE", "IL"},
                                                       {"ZIP", "62704-1234"},
                                                       {"PHONE", "(217) 555-0142"},
                                                       {"TAXID", "37-1234567"},
                                                       {"TAXRATE", "6.25"}}));
  Masters{.Customers = {HarborLofts()}, .Vendors = {PineTreeLumber()}, .Products = {OakBoard()}}
      .Write(s);
  s.WriteDataFile("INVOINO.DB", Number10("1000"));
  s.WriteDataFile("PURCHNO.DB", Number10("500"));
}

// A fresh invoice: its date, the account and one line of ten P1.
void TypeInvoice(Scenario& s) {
  s.Term().Key(kEnter);  // number
  s.Term().Type("122226");
  s.Term().Key(kEnter);  // a full date is left with a key of the operator's own
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);
  s.Term().Type("P1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("10");
  s.Term().Key(kEnter);
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

class PdfScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    s.Term().RecordFrames(true);
    WriteCompanyAndMasters(s);
  }
  void TearDown() override {
    // The folders the runs made, with their files.
    for (const std::string& dir : {s.Dir() + "/documents", s.Dir() + "/out"}) {
      for (const std::string& f : FilesIn(dir)) std::remove((dir + "/" + f).c_str());
      rmdir(dir.c_str());
    }
  }
  Scenario s;
};

TEST_F(PdfScenario, F9SavesTheInvoiceWritesItsPdfAndNamesTheFile) {
  // A receipt on file has paid 20.00 on invoice 1001.
  s.WriteDataFile("CUSTREC.DB", FormRecord("CUSTREC", {{"INV1", "1001"}, {"APPL1", "20"}}));
  OpenTransaction(s, kInvoices);
  TypeInvoice(s);
  s.Term().Key(F(9));
  s.Term().Key(kEnter);  // the message's button
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), "documents/INVOICE-1001.pdf"));
  // Saved as F10 saves: the record, its index entry, the next number.
  const std::string invoices = s.ReadDataFile("INVOI.DB");
  ASSERT_EQ(invoices.size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  EXPECT_EQ(NamedRecord("INVOI", invoices).Text("INVNO"), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("INVOI.NDX"), IndexEntryBytes(1, "1001      C100", 18));
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("1002"));
  const std::string pdf = s.Dir() + "/documents/INVOICE-1001.pdf";
  const std::string text = PdfText(pdf);
  for (const char* expected : {"Warble Drywall & Paint", "Springfield, IL 62704-1234",
                               "Telephone (217) 555-0142", "Tax id **-***4567", "INVOICE", "1001",
                               "12-22-2026", "Harbor Lofts", "Portland, ME 04101-1234"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // The line and the totals, with the company's tax rate: 45.00 + 6.25 %.
  EXPECT_TRUE(
      std::regex_search(text, std::regex("P1 +Oak board 1x6 +10\\.00 +\\$4\\.50 +\\$45\\.00")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Tax \\(6\\.25 % of 45\\.00\\) +\\$2\\.81")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Total +\\$47\\.81"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Balance due +\\$27\\.81"))) << text;
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  EXPECT_NE(PdfInfo(pdf, "Page size").find("612 x 792"), std::string::npos);
  EXPECT_EQ(PdfInfo(pdf, "Title"), "Invoice 1001");
  EXPECT_EQ(PdfInfo(pdf, "Author"), "Warble Drywall & Paint");
}

// An invoice with a PDF that is changed and saved again with F3 has its PDF
// written anew: the file shows the new quantity and total, not the old.
TEST_F(PdfScenario, SavingAnInvoiceAgainRewritesItsPdf) {
  OpenTransaction(s, kInvoices);
  TypeInvoice(s);
  s.Term().Key(F(9));
  s.Term().Key(kEnter);  // the message's button
  EXPECT_FALSE(s.Run());
  const std::string pdf = s.Dir() + "/documents/INVOICE-1001.pdf";
  ASSERT_TRUE(std::regex_search(PdfText(pdf), std::regex("Total +\\$47\\.81")));
  OpenTransaction(s, kInvoices);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int i = 0; i < 19; ++i) s.Term().Key("\t");  // to line 1's quantity
  s.Term().Type("20");
  s.Term().Key("\t");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(
      std::regex_search(text, std::regex("P1 +Oak board 1x6 +20\\.00 +\\$4\\.50 +\\$90\\.00")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Total +\\$95\\.63"))) << text;
  EXPECT_EQ(FilesIn(s.Dir() + "/documents"), std::vector<std::string>{"INVOICE-1001.pdf"});
}

// Voiding an invoice that has a PDF writes the PDF anew with VOID across
// it and no balance due.
TEST_F(PdfScenario, VoidingAnInvoiceMarksItsPdfVoid) {
  OpenTransaction(s, kInvoices);
  TypeInvoice(s);
  s.Term().Key(F(9));
  s.Term().Key(kEnter);  // the message's button
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  s.Term().Key(F(12));
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  // Read in the order drawn, blanks left out: the stamp is drawn last.
  std::string text = warble::testing::CommandOutput("pdftotext -raw '" + s.Dir() +
                                                    "/documents/INVOICE-1001.pdf' - 2>/dev/null");
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
  ASSERT_GE(text.size(), 4U) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "VOID") << text;
  EXPECT_NE(text.find("$47.81"), std::string::npos) << text;
  EXPECT_EQ(text.find("Balancedue"), std::string::npos) << text;
}

TEST_F(PdfScenario, AFolderThatCannotBeMadeKeepsTheSavedInvoiceOnScreen) {
  // A file stands where the folder would have to be made.
  s.WriteDataFile("blocked", "a file, not a folder");
  ScopedEnv documents("WARBLE_DOCUMENTS", "blocked/invoices");
  OpenTransaction(s, kInvoices);
  TypeInvoice(s);
  s.Term().Key(F(9));
  s.Term().Key(kEnter);
  s.Term().Key(F(9));  // again, on the saved invoice still on screen
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), "PDF not written"));
  EXPECT_TRUE(Showed(s.Term(), "blocked/invoices/INVOICE-1001.pdf"));
  EXPECT_TRUE(Showed(s.Term(), "A file stands where a folder should be."));
  // One invoice on file, rewritten in place by the second F9; its number
  // stays on screen and the next one is still held for the next invoice.
  EXPECT_EQ(s.ReadDataFile("INVOI.DB").size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  EXPECT_EQ(s.State().Form.Values[1][0], Number10("1001"));
  EXPECT_EQ(s.State().Form.RecNo, 1);
  EXPECT_FALSE(s.State().Form.Edit.Changed);
  EXPECT_EQ(s.Cells(3, 14, 10), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), Number10("1001"));
  EXPECT_EQ(s.ReadDataFile("ERCODE.DB").size(), 50U);
}

TEST_F(PdfScenario, F9WritesThePurchaseOrderOnA4IntoTheChosenFolder) {
  ScopedEnv documents("WARBLE_DOCUMENTS", "out");
  ScopedEnv paper("WARBLE_PAPER", "a4");
  OpenTransaction(s, kPurchaseOrders);
  for (int f = 1; f < 4; ++f) s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
  s.Term().Key(F(9));
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), "out/PO-501.pdf"));
  EXPECT_EQ(NamedRecord("PURCH", s.ReadDataFile("PURCH.DB")).Text("PONO"), Number10("501"));
  const std::string pdf = s.Dir() + "/out/PO-501.pdf";
  const std::string text = PdfText(pdf);
  for (const char* expected : {"Warble Drywall & Paint", "PURCHASE ORDER", "501",
                               "Pine Tree Lumber", "Bangor, ME 04401-1111"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_NE(PdfInfo(pdf, "Page size").find("(A4)"), std::string::npos);
}

// The tax is the rate times the taxable lines: a product marked Taxable N
// and the labor F7 bills are not taxed, a product without the mark is; the
// screen shows it and the total with it, the record keeps it and the PDF
// says what it was taken of.
TEST_F(PdfScenario, OnlyTheTaxableLinesAreTaxedAndThePdfSaysOfWhat) {
  WriteMaster(s, "PRODUCT",
              {MasterRecord(OakBoard()),
               NamedRecord("PRODUCT", MasterRecord(Nails())).Set("TAXABLE", "N").Bytes()});
  WriteUnbilledJobCosts(s);
  s.WriteDataFile("MATEXP.DB", "");
  OpenTransaction(s, kInvoices);
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);
  for (const auto& [code, quantity] : {std::pair{"P1", "240"}, std::pair{"NAILS", "2"}}) {
    s.Term().Type(code);
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);  // description
    s.Term().Type(quantity);
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);  // price
  }
  s.Term().Key(F(7));  // the two employees' labor into lines 3 and 4
  s.Term().Key(F(9));
  s.Term().Key(kEnter);  // the message's button
  EXPECT_FALSE(s.Run());
  const NamedRecord invoice("INVOI", s.ReadDataFile("INVOI.DB"));
  EXPECT_EQ(invoice.Trimmed("DESC3").substr(0, 6), "Labor:");
  // The labor at its hours times the rate billed: 8 x 35.99 and 3 x 33.37.
  EXPECT_DOUBLE_EQ(invoice.Number("SUBTOTAL"), 1492.03);
  EXPECT_DOUBLE_EQ(invoice.Number("TAX"), 67.50);
  EXPECT_DOUBLE_EQ(invoice.Number("TOTAL"), 1559.53);
  EXPECT_TRUE(Showed(s.Term(), "$67.50"));
  const std::string text = PdfText(s.Dir() + "/documents/INVOICE-1001.pdf");
  EXPECT_NE(text.find("Tax (6.25 % of 1,080.00)"), std::string::npos) << text;
}

TEST_F(PdfScenario, ANewInvoiceStartsWithTheCompanyTaxRateAndIsNotChanged) {
  OpenTransaction(s, kInvoices);
  Escape(s);  // nothing typed: no save question
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), "Save changes?"));
  OpenTransaction(s, kInvoices);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TrimBoth(s.State().Form.Values[59][0]), "6.25");
  // Nothing else is worked out before there are lines.
  EXPECT_EQ(TrimBoth(s.State().Form.Values[60][0]), "");
  EXPECT_EQ(TrimBoth(s.State().Form.Values[61][0]), "");
}

TEST_F(PdfScenario, PrintedTotalsEndInTheAmountColumn) {
  OpenTransaction(s, kInvoices);
  TypeInvoice(s);
  s.Term().Key(F(10));
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  const std::string printed = s.ReadDataFile("LPT1.PRN");
  // The last column of each line that holds the amount or a total.
  auto endOf = [&printed](const std::string& text) {
    const size_t at = printed.find(text);
    if (at == std::string::npos) return size_t{0};
    const size_t begin = printed.rfind('\n', at) + 1;
    return printed.find("\r\n", at) - begin;
  };
  const size_t amount = endOf("$45.00");
  EXPECT_EQ(amount, 78U);
  EXPECT_EQ(endOf("Subtotal:"), amount);
  EXPECT_EQ(endOf("Tax:"), amount);
  EXPECT_EQ(endOf("Total:"), amount);
}

TEST_F(PdfScenario, F9OnTheStatementWritesThePdfOfEachCustomerThatOwes) {
  s.Clock().SetDate(2026, 12, 24);
  const int today = DateToDays("12-24-2026");
  s.WriteDataFile("INVOI.DB",
                  InvoiceRecord("1001", static_cast<int16_t>(today - 100), "C100", 400.00) +
                      InvoiceRecord("1002", static_cast<int16_t>(today - 5), "C100", 100.00));
  s.WriteDataFile("CUSTREC.DB", FormRecord("CUSTREC", {{"INV1", "1001"}, {"APPL1", "150"}}));
  ChooseItem(s, 5, 8);  // Reports, the statement: F9 asks nothing of the printer
  s.Term().Key(F(9));   // no account: every customer that owes
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), "documents/STATEMENT-C100-2026-12-24.pdf"));
  EXPECT_FALSE(Showed(s.Term(), "Make sure the printer is on"));
  EXPECT_EQ(FilesIn(s.Dir() + "/documents").size(), 1U);
  const std::string text = PdfText(s.Dir() + "/documents/STATEMENT-C100-2026-12-24.pdf");
  for (const char* expected : {"Warble Drywall & Paint", "STATEMENT", "C100", "12-24-2026",
                               "Harbor Lofts", "12 Dock Street", "Portland, ME 04101-1234"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  const std::string old = DaysToDate(today - 100);
  EXPECT_TRUE(std::regex_search(
      text, std::regex("1001 +" + old + " +100 +\\$400\\.00 +\\$150\\.00 +\\$250\\.00")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Balance due +\\$350\\.00"))) << text;
}

TEST_F(PdfScenario, APdfPrinterTurnsAReportIntoPages) {
  ScopedEnv printer("WARBLE_PRINTER", "pdf:out");
  ChooseItem(s, 5, 1);  // Reports, the customer listing
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  const std::vector<std::string> files = FilesIn(s.Dir() + "/out");
  ASSERT_EQ(files.size(), 1U);
  EXPECT_TRUE(std::regex_match(files[0], std::regex("PRINT-\\d{8}-\\d{6}\\.pdf"))) << files[0];
  const std::string pdf = s.Dir() + "/out/" + files[0];
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Harbor Lofts"), std::string::npos) << text;
  EXPECT_NE(text.find("C100"), std::string::npos) << text;
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  // The file says what it is and whose it is: the company on file.
  EXPECT_EQ(PdfInfo(pdf, "Title"), "Customer listing");
  EXPECT_EQ(PdfInfo(pdf, "Author"), "Warble Drywall & Paint");
}

}  // namespace
}  // namespace warble::scenario
