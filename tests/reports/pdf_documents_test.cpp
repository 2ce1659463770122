// The invoice and purchase order as PDF files, read back with poppler's
// tools: the letterhead, numbers, date, every item line and the totals are
// real text on one page of the chosen paper; a file that cannot be written
// raises the error of its cause and leaves an earlier file as it was.
#include "reports/pdf_documents.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "console/dates.h"
#include "console/error.h"
#include "console/os_file.h"
#include "pdf_reader.h"
#include "reports/pdf_file.h"
#include "tests/console/temp_dir.h"
#include "tests/named_record.h"

namespace warble {
namespace {

using testing::LayoutOf;
using testing::NamedRecord;

using testing::PdfInfo;
using testing::PdfText;

// Screen texts padded to a width, as the form keeps them.
std::string Pad(const std::string& s, size_t width) {
  // A text already at or over the width comes back uncut; the test also keeps the unsigned
  // subtraction from wrapping round.
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// The name, address and city carry trailing blanks on purpose: the tests expect "Springfield, IL
// 62704-1234", which needs the padding trimmed. FullTaxId is left at its default, under which the
// id prints masked.
Letterhead Company() {
  Letterhead c;
  c.Name = Pad("Warble Drywall & Paint", 38);
  c.Address1 = Pad("12 Main St", 38);
  c.City = Pad("Springfield", 14);
  c.State = "IL";
  c.Zip = "62704-1234";
  c.Telephone = "(217) 555-0142";
  c.TaxId = "37-1234567";
  return c;
}

// The invoice the tests write: two lines, the totals, the tax rate.
NamedRecord Invoice() {
  // The amounts agree with each other: 40 x 12.50 = 500.00 and 3 x 18.25 = 54.75 give 554.75;
  // 6.25% of that is 34.67 rounded, and the total 589.42. The tests look for these figures, so
  // change them together.
  NamedRecord r = NamedRecord::Empty("INVOI");
  r.Set("INVNO", "1042")
      .SetDay("INVDATE", DateToDays("12-22-2026"))
      .Set("ACCT", "ACME")
      .Set("BNAME", "Acme Builders")
      .Set("BADDR", "400 Oak Ave")
      .Set("BCITY", "Peoria")
      .Set("BSTATE", "IL")
      .Set("BZIP", "616021234")
      .Set("SNAME", "Acme Job Site")
      .Set("SADDR", "9 Elm Rd")
      .Set("SCSZ", Pad("Peoria", 14) + "  IL  616021234")
      .Set("SHIPBY", "UPS")
      .Set("SALESMAN", "Dana")
      .SetDay("DUEDATE", DateToDays("01-21-2027"))
      .Set("CUSTPO", "PO-77")
      .Set("TERMS", "NET 30")
      .Set("CODE1", "GYP12")
      .Set("DESC1", "Gypsum board 1/2 in")
      .SetNumber("QTY1", 40)
      .SetNumber("PRICE1", 12.5)
      .SetNumber("AMT1", 500)
      .Set("CODE2", "MUD5")
      .Set("DESC2", "Joint compound 5 gal")
      .SetNumber("QTY2", 3)
      .SetNumber("PRICE2", 18.25)
      .SetNumber("AMT2", 54.75)
      .SetNumber("SUBTOTAL", 554.75)
      .SetNumber("TAXRATE", 6.25)
      .SetNumber("TAX", 34.67)
      .SetNumber("TOTAL", 589.42);
  return r;
}

// The line of text that holds s ("" when none does).
std::string LineWith(const std::string& text, const std::string& s) {
  // Only the first occurrence counts, so callers pass a text that appears first on the line they
  // want, often with a trailing blank to rule out longer words.
  const size_t at = text.find(s);
  if (at == std::string::npos) return {};
  // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the text. In the
  // same way a last line without a newline runs to the end of the text.
  const size_t begin = text.rfind('\n', at) + 1;
  return text.substr(begin, text.find('\n', at) - begin);
}

class PdfDocumentTest : public ::testing::Test {
 protected:
  // Write limits and environment variables belong to the whole process, so they are cleared here
  // even when a test stops early; otherwise they would reach the next test.
  ~PdfDocumentTest() override {
    OsClearFaults();
    unsetenv("WARBLE_PAPER");
  }
  testing::TempDir dir_;
};

// The company's tax id leaves on a document with its last four digits
// shown, the whole number only when asked for.
TEST_F(PdfDocumentTest, TheLetterheadMasksTheTaxIdUnlessAskedForIt) {
  const std::string path = dir_.File("INVOICE-1042.pdf");
  // Both rounds write the same path, so the second also replaces an earlier file.
  for (const bool full : {false, true}) {
    Letterhead company = Company();
    company.FullTaxId = full;
    WriteInvoicePdf(path, Paper::Letter, LayoutOf("INVOI"), Invoice().Bytes(), company);
    const std::string text = PdfText(path);
    // Comparing the search result with the flag checks both directions at once: the full number is
    // present when asked for and absent when not, and the masked one the reverse.
    EXPECT_EQ(text.find("Tax id 37-1234567") != std::string::npos, full) << text;
    EXPECT_EQ(text.find("Tax id **-***4567") != std::string::npos, !full) << text;
  }
  struct Case {
    const char* value;  // of WARBLE_WITH_IDS, nullptr unset
    bool full;
  };
  // Unset, empty and "0" keep the id masked; "1" and "yes" ask for it in full.
  for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true},
                        Case{"yes", true}}) {
    if (c.value == nullptr) {
      unsetenv("WARBLE_WITH_IDS");
    } else {
      setenv("WARBLE_WITH_IDS", c.value, 1);
    }
    EXPECT_EQ(IdsAskedForInFull(), c.full) << (c.value == nullptr ? "unset" : c.value);
  }
  // The fixture's destructor clears WARBLE_PAPER but not this variable, so the test must unset it
  // itself.
  unsetenv("WARBLE_WITH_IDS");
}

TEST_F(PdfDocumentTest, InvoiceReadsBackWithLetterheadLinesAndTotals) {
  const std::string path = dir_.File("INVOICE-1042.pdf");
  const NamedRecord inv = Invoice();
  // The last argument is the balance due, printed beside the record's own total: 589.42 stays the
  // total while 89.42 is what is still owed.
  WriteInvoicePdf(path, Paper::Letter, LayoutOf("INVOI"), inv.Bytes(), Company(), 89.42);
  const std::string text = PdfText(path);
  // The record holds the customer's zip as the bare digits 616021234, so finding 61602-1234 shows
  // the hyphen was put in on the way to the page.
  for (const char* expected : {"Warble Drywall & Paint", "12 Main St", "Springfield, IL 62704-1234",
                               "Telephone (217) 555-0142", "Tax id **-***4567", "INVOICE", "1042",
                               "12-22-2026", "Acme Builders", "Peoria, IL 61602-1234",
                               "Acme Job Site", "NET 30", "01-21-2027", "PO-77", "Dana", "UPS"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // Each item line reads as one row, its numbers in their columns.
  EXPECT_TRUE(
      std::regex_search(LineWith(text, "GYP12"),
                        std::regex("GYP12 +Gypsum board 1/2 in +40\\.00 +\\$12\\.50 +\\$500\\.00")))
      << text;
  EXPECT_TRUE(
      std::regex_search(LineWith(text, "MUD5"),
                        std::regex("MUD5 +Joint compound 5 gal +3\\.00 +\\$18\\.25 +\\$54\\.75")))
      << text;
  EXPECT_TRUE(std::regex_search(LineWith(text, "Subtotal"), std::regex("Subtotal +\\$554\\.75")));
  EXPECT_TRUE(std::regex_search(LineWith(text, "Tax (6.25%)"), std::regex("\\$34\\.67")));
  // The capital and the trailing blank keep this from finding the "Subtotal" line, which stands
  // higher up.
  EXPECT_TRUE(std::regex_search(LineWith(text, "Total "), std::regex("Total +\\$589\\.42")));
  EXPECT_TRUE(std::regex_search(LineWith(text, "Balance due"), std::regex("\\$89\\.42")));
  // The totals end where the line amounts end (within a point: the bold
  // figures measure a little narrower).
  const double amountRight = testing::PdfWordRight(path, "$500.00");
  // PdfWordRight gives -1 for a word that is not on the page, so a missing $500.00 stops here
  // rather than failing each comparison below.
  ASSERT_GT(amountRight, 0);
  for (const char* total : {"$554.75", "$34.67", "$589.42", "$89.42"}) {
    EXPECT_NEAR(testing::PdfWordRight(path, total), amountRight, 1.0) << total;
  }
  EXPECT_EQ(PdfInfo(path, "Pages"), "1");
  // Letter paper is 612 by 792 points, 72 to the inch.
  EXPECT_NE(PdfInfo(path, "Page size").find("612 x 792"), std::string::npos);
  EXPECT_EQ(PdfInfo(path, "Title"), "Invoice 1042");
  EXPECT_EQ(PdfInfo(path, "Author"), "Warble Drywall & Paint");
}

TEST_F(PdfDocumentTest, PurchaseOrderOnA4) {
  // The order sets no subtotal and no tax: its one line of 100 x 3.10 is the whole total of
  // 310.00.
  NamedRecord po = NamedRecord::Empty("PURCH");
  po.Set("PONO", "P000123")
      .Set("REFNO", "REF-9")
      .SetDay("PODATE", DateToDays("12-20-2026"))
      .Set("VNAME", "Lumber Yard Inc")
      .Set("VADDR1", "1 Dock Rd")
      .Set("VCITY", "Portland")
      .Set("VSTATE", "OR")
      .Set("VZIP", "97201")
      .Set("VIA", "Truck")
      .Set("CODE1", "STUD8")
      .Set("DESC1", "Stud 2x4 8 ft")
      .SetNumber("QTY1", 100)
      .SetNumber("PRICE1", 3.1)
      .SetNumber("AMT1", 310)
      .SetNumber("TOTAL", 310);
  const std::string path = dir_.File("PO-P000123.pdf");
  WritePurchaseOrderPdf(path, Paper::A4, LayoutOf("PURCH"), po.Bytes(), Company());
  const std::string text = PdfText(path);
  for (const char* expected : {"Warble Drywall & Paint", "PURCHASE ORDER", "P000123", "REF-9",
                               "12-20-2026", "Lumber Yard Inc", "Portland, OR 97201", "Truck"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_TRUE(
      std::regex_search(LineWith(text, "STUD8"),
                        std::regex("STUD8 +Stud 2x4 8 ft +100\\.00 +\\$3\\.10 +\\$310\\.00")));
  EXPECT_TRUE(std::regex_search(LineWith(text, "Total "), std::regex("Total +\\$310\\.00")));
  EXPECT_NE(PdfInfo(path, "Page size").find("(A4)"), std::string::npos);
}

TEST_F(PdfDocumentTest, StatementListsTheOpenInvoicesAgedAndTheBalanceDue) {
  StatementDocument st;
  // The account is padded as a form field would be.
  st.Account = "ACME    ";
  st.Date = "12-22-2026";
  // The empty third line stands for an unused address line between the street and the city.
  st.CustomerLines = {"Acme Builders", "400 Oak Ave", "", "Peoria, IL 61602-1234"};
  // Each invoice is its number, date, amount, paid, balance and age in days: 1200.00 less 200.00
  // leaves 1000.00, and 09-01 to 12-22 is 112 days. On the page the age is printed third, right
  // after the date.
  st.Invoices = {{"1001", "09-01-2026", 1200.0, 200.0, 1000.0, 112},
                 {"1042", "12-01-2026", 589.42, 0.0, 589.42, 21}};
  // The 21 day old invoice is in the first bucket and the 112 day old one in the last; together
  // they make the 1589.42 due.
  st.Aging = {589.42, 0, 0, 1000.0};
  st.Due = 1589.42;
  const std::string path = dir_.File("STATEMENT-ACME-20261222.pdf");
  WriteStatementPdf(path, Paper::Letter, st, Company());
  const std::string text = PdfText(path);
  for (const char* expected : {"Warble Drywall & Paint", "STATEMENT", "ACME", "12-22-2026",
                               "Acme Builders", "Peoria, IL 61602-1234"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_TRUE(std::regex_search(
      LineWith(text, "1001 "),
      std::regex("1001 +09-01-2026 +112 +\\$1,200\\.00 +\\$200\\.00 +\\$1,000\\.00")))
      << text;
  EXPECT_TRUE(
      std::regex_search(LineWith(text, "1042 "),
                        std::regex("1042 +12-01-2026 +21 +\\$589\\.42 +\\$0\\.00 +\\$589\\.42")))
      << text;
  EXPECT_TRUE(std::regex_search(LineWith(text, "Balance due"), std::regex("\\$1,589\\.42")));
  // The aging row: current and over 90 days.
  EXPECT_TRUE(
      std::regex_search(text, std::regex("\\$589\\.42 +\\$0\\.00 +\\$0\\.00 +\\$1,000\\.00")))
      << text;
  // The balance due ends where the balances end (the last $589.42 is the
  // second invoice's balance).
  EXPECT_NEAR(testing::PdfWordRight(path, "$1,589.42"), testing::PdfWordRight(path, "$589.42"),
              1.0);
}

TEST_F(PdfDocumentTest, RetainageHeldStandsUnderTheBalanceDueAndNotInIt) {
  // The zero round proves that a statement with nothing held has neither the retainage line nor
  // its note; the balance due must be 589.42 in both.
  for (const double held : {0.0, 4250.0}) {
    SCOPED_TRACE(held);
    StatementDocument st;
    st.Account = "ACME";
    st.Date = "12-22-2026";
    st.Invoices = {{"1042", "12-01-2026", 589.42, 0.0, 589.42, 21}};
    st.Aging = {589.42, 0, 0, 0};
    st.Due = 589.42;
    st.RetainageHeld = held;
    const std::string path = dir_.File("STATEMENT-ACME.pdf");
    WriteStatementPdf(path, Paper::Letter, st, Company());
    const std::string text = PdfText(path);
    EXPECT_TRUE(std::regex_search(LineWith(text, "Balance due"), std::regex("\\$589\\.42")))
        << text;
    // The blank after "held" picks the line of the figure and skips the note, where a colon
    // follows instead.
    EXPECT_EQ(std::regex_search(LineWith(text, "Retainage held "),
                                std::regex("Retainage held +\\$4,250\\.00")),
              held != 0)
        << text;
    // The note writes the amount without a dollar sign, unlike the line above it.
    EXPECT_EQ(text.find("Retainage held: 4,250.00, due on completion") != std::string::npos,
              held != 0)
        << text;
  }
}

TEST_F(PdfDocumentTest, ALongStatementGoesOnToMoreSheets) {
  StatementDocument st;
  st.Account = "ACME";
  st.Date = "12-22-2026";
  // Sixty invoices of 1.00 are too many for one Letter sheet but fit on two, and they add to the
  // 60 due.
  for (int k = 1; k <= 60; ++k) st.Invoices.push_back({"N" + std::to_string(k), "", 1, 0, 1, 0});
  st.Due = 60;
  const std::string path = dir_.File("STATEMENT-ACME-20261222.pdf");
  WriteStatementPdf(path, Paper::Letter, st, Company());
  EXPECT_EQ(PdfInfo(path, "Pages"), "2");
  const std::string text = PdfText(path);
  const size_t sheet = text.find('\f');
  // The text has a form feed where a page ends. Without one, the substr below would be given npos
  // and throw, so the test stops here.
  ASSERT_NE(sheet, std::string::npos);
  // The second sheet has the headings again, the last invoices and the due.
  const std::string second = text.substr(sheet);
  for (const char* expected : {"Invoice no.", "N60", "Balance due"}) {
    EXPECT_NE(second.find(expected), std::string::npos) << expected << "\n" << second;
  }
  // The trailing blank keeps N10 to N19 from passing for N1.
  EXPECT_NE(text.substr(0, sheet).find("N1 "), std::string::npos);
}

TEST_F(PdfDocumentTest, PaperComesFromTheEnvironment) {
  // This expects WARBLE_PAPER to be unset when the test starts.
  EXPECT_EQ(PaperFromEnvironment(), Paper::Letter);
  setenv("WARBLE_PAPER", "A4", 1);
  EXPECT_EQ(PaperFromEnvironment(), Paper::A4);
  // A paper name that is not known falls back to Letter and raises nothing.
  setenv("WARBLE_PAPER", "legal", 1);
  EXPECT_EQ(PaperFromEnvironment(), Paper::Letter);
}

TEST_F(PdfDocumentTest, FailedWriteKeepsTheEarlierFileAndLeavesNoPart) {
  const std::string path = dir_.File("INVOICE-1042.pdf");
  const std::string earlier = dir_.Write("INVOICE-1042.pdf", "earlier");
  (void)earlier;
  const NamedRecord inv = Invoice();
  // Writes fail once 2000 bytes have gone out, which is too few for the invoice, so the error
  // comes with the document partly written.
  OsLimitWrites(2000);
  try {
    WriteInvoicePdf(path, Paper::Letter, LayoutOf("INVOI"), inv.Bytes(), Company());
    // FAIL records the failure and returns from the test; it throws nothing, so the catch below
    // does not swallow it.
    FAIL() << "a full disk must raise";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 61);
  }
  // The limit has to go before the second half, or the missing folder could be hidden by the error
  // of a full disk.
  OsClearFaults();
  EXPECT_EQ(dir_.Read("INVOICE-1042.pdf"), "earlier");
  struct stat st {};
  // The unfinished document goes to a ".part" name beside the real one; stat must fail, showing
  // that it was removed.
  EXPECT_NE(stat((path + ".part").c_str(), &st), 0);
  // A folder that is not there.
  try {
    WriteInvoicePdf(dir_.File("missing/INVOICE-1.pdf"), Paper::Letter, LayoutOf("INVOI"),
                    inv.Bytes(), Company());
    FAIL() << "a missing folder must raise";
  } catch (const RuntimeError& e) {
    // A missing folder gives 53 where the full disk gave 61, so the cause can be told from the
    // number.
    EXPECT_EQ(e.Number(), 53);
  }
}

// Whether text holds s as a word of its own (blanks or line ends around it).
bool HasWord(const std::string& text, const std::string& s) {
  // A match inside a longer figure is passed over and the search goes on one character later:
  // "7.50" is not found in "17.50". Only blanks, newlines and the ends of the text bound a word.
  for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) {
    const bool before = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
    const size_t end = at + s.size();
    const bool after = end == text.size() || text[end] == ' ' || text[end] == '\n';
    if (before && after) return true;
  }
  return false;
}

// Every figure of every document reads back whole, exactly as its stored
// number lays out, with amounts of seven digits and more (wider than any
// screen field of the forms), and nothing of a page runs past its margin.
TEST_F(PdfDocumentTest, EveryFigureReadsBackWholeFromTheStoredNumber) {
  NamedRecord inv = NamedRecord::Empty("INVOI");
  inv.Set("INVNO", "1077").SetDay("INVDATE", DateToDays("12-28-2026")).Set("BNAME", "Harper Homes");
  inv.SetDay("DUEDATE", DateToDays("01-27-2027"))
      .Set("CUSTPO", "LONG-PO-123456789")
      .Set("SALESMAN", "Ruth");
  inv.Set("CODE1", "BEAM").Set("DESC1", "Steel beam").SetNumber("QTY1", 2000);
  inv.SetNumber("PRICE1", 1234567.89).SetNumber("AMT1", 2469135780.0);
  // A line with no code, only a description, must still print its figures: 7.5 x 35.99 rounds to
  // 269.93.
  inv.Set("CODE2", "").Set("DESC2", "Labor: Ann Lee").SetNumber("QTY2", 7.5);
  inv.SetNumber("PRICE2", 35.99).SetNumber("AMT2", 269.93);
  inv.SetNumber("SUBTOTAL", 2469136049.93).SetNumber("TAXRATE", 7.25);
  inv.SetNumber("TAX", 179012363.62).SetNumber("TOTAL", 2648148413.55);

  NamedRecord po = NamedRecord::Empty("PURCH");
  po.Set("PONO", "P000200").SetDay("PODATE", DateToDays("12-29-2026")).Set("VNAME", "Big Steel Co");
  po.Set("CODE1", "BEAM").Set("DESC1", "Steel beam").SetNumber("QTY1", 12345.5);
  po.SetNumber("PRICE1", 98765.43).SetNumber("AMT1", 1219291648.97);
  po.SetNumber("SUBTOTAL", 1219291648.97).SetNumber("TAXRATE", 0.5);
  po.SetNumber("TAX", 6096458.24).SetNumber("TOTAL", 1225388107.21);

  StatementDocument st;
  st.Account = "HARPER";
  st.Date = "12-31-2026";
  // 2,648,148,413.55 less 1,234,567.89 paid leaves 2,646,913,845.66, the same balance the invoice
  // is given below.
  st.Invoices = {{"1077", "12-28-2026", 2648148413.55, 1234567.89, 2646913845.66, 3}};
  st.Aging = {2646913845.66, 0, 0, 0};
  st.Due = 2646913845.66;

  struct Doc {
    std::string file;
    std::vector<std::string> figures;
  };
  // The order matters: docs[0], docs[1] and docs[2] are written below as the invoice, the purchase
  // order and the statement, so a new entry has to go at the end or move those indexes.
  const std::vector<Doc> docs = {
      {"INVOICE-1077.pdf",
       {"12-28-2026", "01-27-2027", "2,000.00", "$1,234,567.89", "$2,469,135,780.00", "7.50",
        "$35.99", "$269.93", "$2,469,136,049.93", "(7.25%)", "$179,012,363.62", "$2,648,148,413.55",
        "$2,646,913,845.66"}},
      {"PO-P000200.pdf",
       {"12-29-2026", "12,345.50", "$98,765.43", "$1,219,291,648.97", "(0.50%)", "$6,096,458.24",
        "$1,225,388,107.21"}},
      {"STATEMENT-HARPER.pdf",
       {"12-28-2026", "12-31-2026", "$2,648,148,413.55", "$1,234,567.89", "$2,646,913,845.66"}}};
  // The balance passed here is in no field of the record; it is the last of the invoice's figures
  // above.
  WriteInvoicePdf(dir_.File(docs[0].file), Paper::Letter, LayoutOf("INVOI"), inv.Bytes(), Company(),
                  2646913845.66);
  WritePurchaseOrderPdf(dir_.File(docs[1].file), Paper::Letter, LayoutOf("PURCH"), po.Bytes(),
                        Company());
  WriteStatementPdf(dir_.File(docs[2].file), Paper::Letter, st, Company());
  for (const Doc& doc : docs) {
    const std::string path = dir_.File(doc.file);
    const std::string text = PdfText(path);
    for (const std::string& figure : doc.figures) {
      EXPECT_TRUE(HasWord(text, figure)) << doc.file << ": " << figure << "\n" << text;
    }
    for (const testing::PdfWord& w : testing::PdfWords(path)) {
      // The margins are 54 points on a sheet 612 wide, so words must lie between 54 and 558, with
      // half a point allowed for measuring.
      EXPECT_GE(w.XMin, 54 - 0.5) << doc.file << ": " << w.Text;
      EXPECT_LE(w.XMax, 612 - 54 + 0.5) << doc.file << ": " << w.Text;
    }
  }
}

// Figures too wide for the sheet at the body's size (a damaged record can
// hold any double) are set smaller, still whole and inside the margins.
TEST_F(PdfDocumentTest, FiguresTooWideForTheSheetAreSetSmallerNotCut) {
  NamedRecord inv = NamedRecord::Empty("INVOI");
  inv.Set("INVNO", "1079").Set("CODE1", "X").Set("DESC1", "Beyond any real price");
  inv.SetNumber("QTY1", 2)
      .SetNumber("PRICE1", 1e30)
      .SetNumber("AMT1", 2e30)
      .SetNumber("TOTAL", 2e30);
  const std::string path = dir_.File("INVOICE-1079.pdf");
  WriteInvoicePdf(path, Paper::Letter, LayoutOf("INVOI"), inv.Bytes(), Company());
  const std::string text = PdfText(path);
  for (const double v : {1e30, 2e30}) {
    const std::string figure = MoneyText(v);
    // 1e30 has 31 digits; with ten commas, the dollar sign and the cents that makes 45 characters.
    // The expected text comes from MoneyText because a double holds 1e30 only approximately, so
    // its digits are not simply a one and zeros.
    ASSERT_GT(figure.size(), 40U);
    EXPECT_TRUE(HasWord(text, figure)) << figure << "\n" << text;
  }
  for (const testing::PdfWord& w : testing::PdfWords(path)) {
    EXPECT_GE(w.XMin, 54 - 0.5) << w.Text;
    EXPECT_LE(w.XMax, 612 - 54 + 0.5) << w.Text;
  }
}

// A full-width text stays in its own column: the customer's PO number
// wraps inside its column instead of running into the salesman's.
TEST_F(PdfDocumentTest, AFullWidthTextStaysInsideItsColumn) {
  NamedRecord inv = NamedRecord::Empty("INVOI");
  inv.Set("INVNO", "1078").Set("CUSTPO", "LONG-PO-123456789").Set("SALESMAN", "Ruth");
  inv.Set("DESC1", "A description that fills the line").SetNumber("QTY1", 1);
  const std::string path = dir_.File("INVOICE-1078.pdf");
  WriteInvoicePdf(path, Paper::Letter, LayoutOf("INVOI"), inv.Bytes(), Company());
  const std::vector<testing::PdfWord> words = testing::PdfWords(path);
  // Both positions start at -1, so a word that was never found fails the checks below.
  double ruth = -1;
  double po = -1;
  std::string poText;
  const std::string number = "LONG-PO-123456789";
  for (const testing::PdfWord& w : words) {
    if (w.Text == "Ruth") ruth = w.XMin;
    // A wrapped number comes back as several words, each a piece of the whole. Pieces under three
    // characters are skipped, so that a stray short word elsewhere on the page is not taken for
    // part of it.
    if (w.Text.size() >= 3 && number.find(w.Text) != std::string::npos) {
      // The piece that reaches furthest right decides whether the column was kept.
      po = std::max(po, w.XMax);
      poText += w.Text;
    }
  }
  ASSERT_GT(ruth, 0) << PdfText(path);
  // Every character of the number is there, in order, over lines if need be.
  EXPECT_EQ(poText, number) << PdfText(path);
  // At least four points must stay clear between the number and the salesman.
  EXPECT_LT(po, ruth - 4) << PdfText(path);
  EXPECT_EQ(PdfText(path).find("123456789Ruth"), std::string::npos);
}

// A text too wide for its box is set smaller, down to three quarters of its
// size: a description past that is cut to its box (a change order's long
// text in a Job Status column), a figure is never cut.
TEST(PdfFittedTextTest, ADescriptionIsCutAtThreeQuartersOfItsSizeAFigureNever) {
  testing::TempDir dir;
  const std::string path = dir.File("fitted.pdf");
  {
    // The inner block ends the PdfFile's life before the file is read back; Finish is called first
    // to complete the document.
    PdfFile pdf(path, SizeOf(Paper::Letter), "Fitted");
    // The box starts at 72 and is 100 wide, so its right edge is the 172 checked below.
    pdf.TextFitted("Accessibility design fee for the ramps and the rails", 72, 72, 100, Align::Left,
                   Font{});
    pdf.TextFitted("Ramp", 72, 108, 100, Align::Left, Font{});
    // Thirty points are too few for this figure even when set smaller, so it may run out of its
    // box but must read back whole.
    pdf.TextFitted("123,456,789.00", 72, 144, 30, Align::Right, Font{});
    pdf.Finish();
  }
  const std::string text = PdfText(path);
  EXPECT_NE(text.find("Accessibility"), std::string::npos) << text;
  // "rails" is the last word of the description, so its absence shows that the end was cut, while
  // "Accessibility" shows that the start was kept.
  EXPECT_EQ(text.find("rails"), std::string::npos) << text;
  EXPECT_NE(text.find("Ramp"), std::string::npos) << text;
  EXPECT_NE(text.find("123,456,789.00"), std::string::npos) << text;
  for (const testing::PdfWord& w : testing::PdfWords(path)) {
    // Only words near the top of the sheet, where the description stands, are held to the box; the
    // figure lower down is allowed past its own.
    if (w.YMin < 100) {
      EXPECT_LE(w.XMax, 172 + 0.5) << w.Text;
    }
  }
}

// Figures laid out from the stored number, however wide.
TEST(DocumentFigureTest, AmountsAndQuantitiesAreNeverCut) {
  struct Case {
    double value;
    int places;
    const char* money;
    const char* figure;
  };
  // With places at -1 the two functions differ: money drops the cents, so 7.3 gives "$7", while a
  // figure keeps the decimals it needs. 7.3F is a float widened to double, slightly off 7.3, and
  // must still read "7.3". A minus sign goes before the dollar sign.
  for (const Case c : {Case{0, 2, "$0.00", "0.00"}, Case{12.5, 2, "$12.50", "12.50"},
                       Case{1234567.89, 2, "$1,234,567.89", "1,234,567.89"},
                       Case{2469135780, 2, "$2,469,135,780.00", "2,469,135,780.00"},
                       Case{-12250, 2, "-$12,250.00", "-12,250.00"},
                       Case{123456789012345.0, 0, "$123,456,789,012,345", "123,456,789,012,345"},
                       Case{7.3F, -1, "$7", "7.3"}, Case{2000, -1, "$2,000", "2,000"}}) {
    EXPECT_EQ(MoneyText(c.value, c.places), c.money) << c.value;
    EXPECT_EQ(FigureText(c.value, c.places), c.figure) << c.value;
  }
}

TEST(ZipTextTest, NineDigitsTakeTheHyphen) {
  EXPECT_EQ(ZipText("123456789"), "12345-6789");
  EXPECT_EQ(ZipText("12345    "), "12345");
  EXPECT_EQ(ZipText("12345-6789"), "12345-6789");
  EXPECT_EQ(ZipText("         "), "");
  // A hyphen with no digits after it is the field's mask, not part of the zip, so it is dropped; a
  // mask with no digits at all gives an empty text.
  EXPECT_EQ(ZipText("12345-    "), "12345");
  EXPECT_EQ(ZipText("     -    "), "");
}

// The blocks the operator left empty print nothing, not their masks' hyphens.
TEST_F(PdfDocumentTest, EmptyMaskedFieldsPrintNothing) {
  NamedRecord po = NamedRecord::Empty("PURCH");
  po.Set("PONO", "1")
      .SetDay("PODATE", DateToDays("12-19-2026"))
      .Set("VNAME", "Lumber Yard Inc")
      .Set("VCITY", "Portland")
      .Set("VSTATE", "OR")
      .Set("VZIP", "97201")
      .Set("CODE1", "STUD8");
  const std::string path = dir_.File("PO-1.pdf");
  WritePurchaseOrderPdf(path, Paper::Letter, LayoutOf("PURCH"), po.Bytes(), Company());
  EXPECT_NE(PdfText(path).find("Portland, OR 97201"), std::string::npos);
  // -1 means that no word on the page is a hyphen alone. The hyphens inside the date and the
  // telephone number belong to longer words and do not count.
  EXPECT_EQ(testing::PdfWordRight(path, "-"), -1) << PdfText(path);
}

}  // namespace
}  // namespace warble
