// The printed purchase order and invoice: exact printer bytes from stored
// records.
#include "reports/documents.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/dates.h"
#include "console/error.h"
#include "console/printer.h"
#include "report_fixture.h"
#include "tests/named_record.h"

namespace warble {
namespace {

using testing::LayoutOf;
using testing::NamedRecord;

// n blanks.
std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Compares the printed purchase order and invoice with pages put together from column stops. Each
// test fills a NamedRecord, hands its bytes and the form's layout to a print function and reads
// the output back through Printed. The helpers build the parts both documents share, and LineOf
// checks the place of a text on the page apart from its bytes. The last two tests set
// WARBLE_PRINTER to look at job titles and at a failing printer.
class DocumentTest : public ReportFixture {
 protected:
  // The item headings with their separators.
  static std::string ItemHeadings() {
    return kSeparator +
           Expect()
               .At(1, "Code")
               .At(10, "Description")
               .At(48, "Quanity")
               .At(60, "Price")
               .At(72, "Amount")
               .Line() +
           kSeparator;
  }
  // The labels carry fixed gaps, so callers pass amounts already padded to their fields: 13
  // columns for the subtotal, 9 for the tax and 14 for the total. A wider amount is passed as it
  // is and runs on to the right.
  static std::string Totals(const std::string& sub, const std::string& tax,
                            const std::string& total) {
    return Expect().At(55, "Subtotal:  " + sub).Line() +
           Expect().At(55, "Tax:           " + tax).Line() + kEmptyLine +
           Expect().At(55, "Total:    " + total).Line();
  }
  static std::string Lines(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
  }
  // The 1-based printed line on which text first appears (0 when absent).
  static int LineOf(const std::string& printed, const std::string& text) {
    // Counts the line feeds before the first match, so a text on the first line gives 1. The
    // search text must not occur earlier on the page.
    const size_t at = printed.find(text);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += printed[i] == '\n' ? 1 : 0;
    return line;
  }
  // An item line of blanks: every field of the line at its full width.
  static std::string BlankItem() { return Expect().At(67, B(12)); }
};

// Every field prints at its screen width, an empty one as blanks (an empty
// ZIP+4 as its template, as the form shows it).
TEST_F(DocumentTest, EmptyPurchaseOrderKeepsItsShape) {
  const NamedRecord po = NamedRecord::Empty("PURCH");
  PrintPurchaseOrder(LayoutOf("PURCH"), po.Bytes());
  // The seven item lines print even when empty, and 27 empty lines follow them. The totals
  // therefore stand at the same height on a page without items.
  const std::string expected =
      kPageLength + Expect().At(27, "P U R C H A S E   O R D E R").Line() + kEmptyLine +
      Expect().At(5, "P O Number: " + B(10)).At(58, "Purchase No:" + B(10)).Line() + TimeLine(67) +
      kSeparator + Expect().At(1, "Bill To:").At(48, "Ship To:").Line() +
      Expect().At(1, B(33)).At(48, B(30)).Line() + Expect().At(1, B(30)).At(48, B(30)).Line() +
      Expect().At(1, B(30)).At(48, B(14)).At(63, B(2)).At(67, "     -    ").Line() +
      Expect().At(1, B(14)).At(16, B(2)).At(20, B(9)).Line() + kSeparator +
      Expect().At(1, "V I A").At(20, "F O B").At(40, "Terms").At(60, "Tax").Line() +
      Expect().At(1, B(18)).At(20, B(19)).At(40, B(19)).At(60, B(9)).Line() + ItemHeadings() +
      Lines(7, BlankItem()) + Lines(27, kEmptyLine) + Totals(B(13), B(9), B(14)) + kFormFeed +
      kClosing;
  const std::string printed = Printed();
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 52);
  EXPECT_EQ(LineOf(printed, "Total:  "), 55);
}

// The stored numbers print as their fields show them; a unit price wider
// than its field prints whole from its stop instead of losing its leading
// digits, and the amount after it goes to the next line at its stop (the
// column-stop rule), so the page holds one line more.
TEST_F(DocumentTest, FilledPurchaseOrderAndAFigureWiderThanItsField) {
  // REFNO prints after "P O Number:" and PONO after "Purchase No:", so the two values differ to
  // show a swap. The ship-to ZIP prints with its dash, 97301-1234, while the vendor's prints as
  // nine plain characters.
  NamedRecord po = NamedRecord::Empty("PURCH");
  po.Set("PONO", "P000123")
      .Set("REFNO", "REF-9")
      .Set("VNAME", "Acme Supply")
      .Set("VADDR1", "1 Dock Rd")
      .Set("VADDR2", "Suite 4")
      .Set("VCITY", "Portland")
      .Set("VSTATE", "OR")
      .Set("VZIP", "97201")
      .Set("SNAME", "Job Site")
      .Set("SADDR", "5 Hill St")
      .Set("SCITY", "Salem")
      .Set("SSTATE", "OR")
      .Set("SZIP", "973011234")
      .Set("VIA", "Truck")
      .Set("FOB", "Origin")
      .Set("TERMS", "Net 30")
      .SetNumber("TAXRATE", 6);
  // An ordinary item whose figures all fit, so its amount stays on the line. It stands beside the
  // wide one for contrast.
  po.Set("CODE1", "P1").Set("DESC1", "Copper pipe, half inch").SetNumber("QTY1", 5);
  po.SetNumber("PRICE1", 12).SetNumber("AMT1", 60);
  po.Set("CODE2", "V2").Set("DESC2", "Valve bank").SetNumber("QTY2", 1);
  // "$1,234,567.89" has 13 characters. Starting at column 57 it ends at 69, past the amount's stop
  // at 67, so the amount moves to the next line.
  po.SetNumber("PRICE2", 1234567.89).SetNumber("AMT2", 1234567.89);
  // The figures agree with each other: 60.00 and 1,234,567.89 make the subtotal, 6 percent of it
  // is 74,077.67, and both together are 1,308,705.56.
  po.SetNumber("SUBTOTAL", 1234627.89).SetNumber("TAX", 74077.67).SetNumber("TOTAL", 1308705.56);
  PrintPurchaseOrder(LayoutOf("PURCH"), po.Bytes());
  // The 27 empty lines stay 27 although an item took two lines. The extra line is not made up for
  // and moves the totals down.
  const std::string expected =
      kPageLength + Expect().At(27, "P U R C H A S E   O R D E R").Line() + kEmptyLine +
      Expect().At(5, "P O Number: REF-9     ").At(58, "Purchase No:P000123   ").Line() +
      TimeLine(67) + kSeparator + Expect().At(1, "Bill To:").At(48, "Ship To:").Line() +
      Expect().At(1, "Acme Supply" + B(22)).At(48, "Job Site" + B(22)).Line() +
      Expect().At(1, "1 Dock Rd" + B(21)).At(48, "5 Hill St" + B(21)).Line() +
      Expect()
          .At(1, "Suite 4" + B(23))
          .At(48, "Salem" + B(9))
          .At(63, "OR")
          .At(67, "97301-1234")
          .Line() +
      Expect().At(1, "Portland" + B(6)).At(16, "OR").At(20, "97201    ").Line() + kSeparator +
      Expect().At(1, "V I A").At(20, "F O B").At(40, "Terms").At(60, "Tax").Line() +
      Expect()
          .At(1, "Truck" + B(13))
          .At(20, "Origin" + B(13))
          .At(40, "Net 30" + B(13))
          .At(60, "     6.00")
          .Line() +
      ItemHeadings() +
      Expect()
          .At(1, "P1" + B(6))
          .At(10, "Copper pipe, half inch" + B(8))
          .At(46, B(5) + "5.00")
          .At(57, "    $12.00")
          .At(67, "      $60.00")
          .Line() +
      Expect()
          .At(1, "V2" + B(6))
          .At(10, "Valve bank" + B(20))
          .At(46, B(5) + "1.00")
          .At(57, "$1,234,567.89")
          .Line() +
      Expect().At(67, "$1,234,567.89").Line() + Lines(5, BlankItem()) + Lines(27, kEmptyLine) +
      Expect().At(55, "Subtotal:  $1,234,627.89").Line() +
      Expect().At(55, "Tax:           $74,077.67").Line() + kEmptyLine +
      Expect().At(55, "Total:     $1,308,705.56").Line() + kFormFeed + kClosing;
  const std::string printed = Printed();
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 53);
}

// The bill-to address needs a fourth line for city, state and ZIP, while the ship-to address has
// them in the single field SCSZ. The invoice date is set to 12-20-2026, yet the heading shows
// 12-22-2026 with the clock's time: the page carries the moment of printing.
TEST_F(DocumentTest, InvoiceShipToOnThreeLinesAndTheTimeOfPrinting) {
  NamedRecord inv = NamedRecord::Empty("INVOI");
  inv.Set("INVNO", "I000042")
      .SetDay("INVDATE", DateToDays("12-20-2026"))
      .Set("ACCT", "SMITH")
      .Set("BNAME", "Smith Hardware")
      .Set("BADDR", "12 Main St")
      .Set("BLINE2", "Dept 7")
      .Set("BCITY", "Eugene")
      .Set("BSTATE", "OR")
      .Set("BZIP", "97401")
      .Set("SNAME", "Smith Yard")
      .Set("SADDR", "88 Mill Rd")
      .Set("SCSZ", "Springfield OR 97477")
      .Set("SHIPBY", "UPS")
      .Set("SALESMAN", "Dana")
      .SetDay("DUEDATE", DateToDays("01-15-2027"))
      .Set("CUSTPO", "PO-77")
      .Set("TERMS", "Net 10");
  // All eight item lines get a code, but only the first two get figures below. The other six must
  // print their code and then blanks.
  for (int k = 1; k <= 8; ++k) inv.Set("CODE" + std::to_string(k), "C" + std::to_string(k));
  // Two thousand of a product: a tax too wide for its screen field.
  inv.SetNumber("QTY1", 2000).SetNumber("PRICE1", 87.5).SetNumber("AMT1", 175000);
  // And a line amount of seven digits after a price that fills its field.
  inv.SetNumber("QTY2", 2000).SetNumber("PRICE2", 1234.56).SetNumber("AMT2", 2469120);
  // 175,000 and 2,469,120 make the subtotal 2,644,120. Seven percent of that is 185,088.40, and
  // the total is 2,829,208.40.
  inv.SetNumber("SUBTOTAL", 2644120).SetNumber("TAXRATE", 7).SetNumber("TAX", 185088.4);
  inv.SetNumber("TOTAL", 2829208.4);
  // Set before printing, because the heading's time is compared exactly.
  con_.clock.SetTimeOfDay(16, 30, 0);
  PrintInvoice(LayoutOf("INVOI"), inv.Bytes());
  std::string items = Expect()
                          .At(1, "C1" + B(6))
                          .At(10, B(31))
                          .At(46, " 2,000.00")
                          .At(57, "    $87.50")
                          .At(67, " $175,000.00")
                          .Line();
  // The price fills columns 57 to 66. The amount has 13 characters and no leading blank of its
  // own, so it starts at 68 instead of 67, and one blank keeps the two figures apart.
  items += Expect()
               .At(1, "C2" + B(6))
               .At(10, B(31))
               .At(46, " 2,000.00")
               .At(57, " $1,234.56")
               .At(68, "$2,469,120.00")
               .Line();
  for (int k = 3; k <= 8; ++k)
    items += Expect().At(1, "C" + std::to_string(k) + B(6)).At(67, B(12)).Line();
  // Eight item lines and 26 empty ones make 34, the same sum as the order's seven and 27.
  const std::string expected =
      kPageLength + Expect().At(33, "I N V O I C E ").Line() +
      Expect().At(58, "Invoice No:I000042   ").Line() +
      Expect().At(5, "16:30:00").At(67, "12-22-2026").Line() +
      Expect().At(1, "Bill To:").At(48, "Ship To:").Line() +
      Expect().At(1, "Smith Hardware" + B(18)).At(48, "Smith Yard" + B(22)).Line() +
      Expect().At(1, "12 Main St" + B(22)).At(48, "88 Mill Rd" + B(22)).Line() +
      Expect().At(1, "Dept 7" + B(26)).At(48, "Springfield OR 97477" + B(9)).Line() +
      Expect().At(1, "Eugene" + B(8)).At(16, "OR").At(20, "97401    ").Line() + kSeparator +
      Expect()
          .At(1, "Ship By")
          .At(20, "Salesmen")
          .At(37, "DueDate")
          .At(50, "Po Number")
          .At(70, "Terms")
          .Line() +
      Expect()
          .At(1, "UPS" + B(12))
          .At(20, "Dana" + B(11))
          .At(35, "01-15-2027")
          .At(50, "PO-77" + B(12))
          .At(70, "Net 10" + B(5))
          .Line() +
      ItemHeadings() + items + Lines(26, kEmptyLine) +
      Totals("$2,644,120.00", "$185,088.40", " $2,829,208.40") + kFormFeed + kClosing;
  const std::string printed = Printed();
  EXPECT_EQ(printed, expected);
  // Both wide figures stayed on their lines, so the subtotal keeps the place it has on an invoice
  // whose items are empty.
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 50);
}

// The record is two bytes long and ends inside its first field. What is there prints padded to the
// field's ten columns, and the fields past the end print as empty ones.
TEST_F(DocumentTest, RecordShorterThanItsFormPrintsTheMissingFieldsEmpty) {
  PrintInvoice(LayoutOf("INVOI"), "I1");
  const std::string printed = Printed();
  EXPECT_NE(printed.find("Invoice No:I1        \r\n"), std::string::npos) << printed;
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 50);
  // The form feed and the closing bytes are six characters together, so this proves that the job
  // was finished.
  EXPECT_EQ(printed.substr(printed.size() - 6), kFormFeed + kClosing);
}

// The filled fields on either side of the due date make its line easy to find, and show that the
// blank date keeps the columns after it in place.
TEST_F(DocumentTest, EmptyDueDatePrintsBlankNotItsTemplate) {
  NamedRecord inv = NamedRecord::Empty("INVOI");
  inv.Set("SHIPBY", "UPS").Set("CUSTPO", "PO-77");
  PrintInvoice(LayoutOf("INVOI"), inv.Bytes());
  const std::string expected_line =
      Expect().At(1, "UPS" + B(12)).At(20, B(15)).At(50, "PO-77" + B(12)).At(70, B(11)).Line();
  const std::string printed = Printed();
  EXPECT_NE(printed.find(expected_line), std::string::npos) << printed;
  // A piece of an empty date's template, which must not appear elsewhere on the page either.
  EXPECT_EQ(printed.find("-  -20"), std::string::npos);
}

// The printed documents' jobs are titled by the document and its number.
TEST_F(DocumentTest, EachDocumentsPrintJobIsTitledByItsNumber) {
  std::vector<std::string> titles;
  // The handler notes each title and returns a job whose three functions do nothing, so no PDF is
  // written.
  SetPdfPrinter([&titles](const std::string&, const PrintJobInfo& info) {
    titles.push_back(info.Title);
    return DocumentJob{[](std::string_view) {}, [] {}, [] {}};
  });
  // The "pdf:" prefix sends the print job to the handler installed above.
  setenv("WARBLE_PRINTER", ("pdf:" + dir_.File("jobs")).c_str(), 1);
  NamedRecord inv = NamedRecord::Empty("INVOI");
  inv.Set("INVNO", "1042");
  PrintInvoice(LayoutOf("INVOI"), inv.Bytes());
  NamedRecord po = NamedRecord::Empty("PURCH");
  po.Set("PONO", "P000123");
  PrintPurchaseOrder(LayoutOf("PURCH"), po.Bytes());
  // The handler refers to titles, so it is taken out while that list still exists.
  SetPdfPrinter({});
  // Comparing the whole list also proves that each document opened exactly one job, in the order
  // printed.
  EXPECT_EQ(titles, (std::vector<std::string>{"Invoice 1042", "Purchase order P000123"}));
}

TEST_F(DocumentTest, FailingPrinterRaisesDeviceFaultWithNoJobLeftOpen) {
  // The command reads all its input before it fails, so the error comes from its exit status and
  // not from a pipe closed early.
  setenv("WARBLE_PRINTER", "|cat >/dev/null; exit 1", 1);
  try {
    const NamedRecord po = NamedRecord::Empty("PURCH");
    PrintPurchaseOrder(LayoutOf("PURCH"), po.Bytes());
    // Reached only when printing raised nothing, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 25);
  }
  EXPECT_FALSE(PrinterJobOpen());
}

}  // namespace
}  // namespace warble
