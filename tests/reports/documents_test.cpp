// The printed purchase order and invoice: exact printer bytes from form values.
#include "reports/documents.h"

#include <string>

#include "console/error.h"
#include "report_fixture.h"

namespace warble {
namespace {

// Builds the expected print of a purchase order or an invoice from lines set at 1-based columns
// and compares it with the bytes the printer received. The page parts that both documents print,
// the item headings and the totals, are put together once here, so a layout change in them touches
// the tests of both.
class DocumentTest : public ReportFixture {
 protected:
  // Form values of n fields, every screen text empty.
  static FormValues Values(int fields) { return FormValues(static_cast<size_t>(fields) + 1); }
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
  // The amounts must come in already formatted, since nothing here pads them. The blanks after a
  // label are part of the printed text, so the amounts do not share a column: the subtotal starts
  // at 55 + 11 = 66, the total at 55 + 10 = 65.
  static std::string Totals(const std::string& sub, const std::string& tax,
                            const std::string& total) {
    return Expect().At(55, "Subtotal:  " + sub).Line() +
           Expect().At(55, "Tax:           " + tax).Line() + kEmptyLine +
           Expect().At(55, "Total:    " + total).Line();
  }
  // The line must bring its own line end. With n of 0 the result is empty.
  static std::string Lines(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
  }
  // The 1-based printed line on which text first appears (0 when absent).
  static int LineOf(const std::string& printed, const std::string& text) {
    // Only the line feeds before the match count, so text on the first line gives 1. The search is
    // case sensitive, which keeps "Total:" from matching inside "Subtotal:".
    const size_t at = printed.find(text);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += printed[i] == '\n' ? 1 : 0;
    return line;
  }
};

TEST_F(DocumentTest, EmptyPurchaseOrderKeepsItsShape) {
  // 57 fields need 58 entries, because fields count from 1 and entry 0 is none of them.
  PrintPurchaseOrder(Values(57));
  // Reaches column 67 and writes nothing there, which leaves 66 blanks. Turning Expect() into a
  // string ends the line just as Line() does, so seven copies are seven printed lines.
  const std::string blank66 = Expect().At(67, "");
  const std::string expected =
      kPageLength + Expect().At(27, "P U R C H A S E   O R D E R").Line() + kEmptyLine +
      Expect().At(5, "P O Number: ").At(58, "Purchase No:").Line() + TimeLine(67) + kSeparator +
      Expect().At(1, "Bill To:").At(48, "Ship To:").Line() + Expect().At(48, "").Line() +
      Expect().At(48, "").Line() + blank66 + Expect().At(20, "").Line() + kSeparator +
      Expect().At(1, "V I A").At(20, "F O B").At(40, "Terms").At(60, "Tax").Line() +
      Expect().At(60, "").Line() + ItemHeadings() + Lines(7, blank66) + Lines(27, kEmptyLine) +
      Totals("", "", "") + kFormFeed + kClosing;
  const std::string printed = Printed();
  EXPECT_EQ(printed, expected);
  // 51 lines come first, 34 of them the 7 unused items and the 27 empty lines. Tax is then on 53,
  // an empty line on 54 and the total on 55.
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 52);
  EXPECT_EQ(LineOf(printed, "Total:  "), 55);
}

TEST_F(DocumentTest, FilledPurchaseOrderAndAValuePastItsStop) {
  FormValues v = Values(57);
  v[1][0] = "P000123";
  v[2][0] = "REF-9";
  v[5][0] = "Acme Supply";
  v[6][0] = "1 Dock Rd";
  v[7][0] = "Suite 4";
  v[8][0] = "Portland";
  v[9][0] = "OR";
  v[10][0] = "97201";
  // The ship-to address has no second street line, so its city, state and zip print beside the
  // bill-to's "Suite 4", one line above the bill-to's own city.
  v[11][0] = "Job Site";
  v[12][0] = "5 Hill St";
  v[13][0] = "Salem";
  v[14][0] = "OR";
  v[15][0] = "97301";
  v[16][0] = "Truck";
  v[17][0] = "Origin";
  v[18][0] = "Net 30";
  v[19][0] = "Y";
  // An item takes five fields, so the seven items fill 20 to 54 and the totals start at 55.
  v[20][0] = "P1";
  // 45 characters from column 10 end at column 54. The quantity's stop at 46 is already passed, so
  // it moves to column 46 of a new line, and the price and amount follow it there.
  v[21][0] = "Copper pipe, half inch, type L, 10 ft lengths";  // past column 46
  v[22][0] = "   5";
  v[23][0] = "  12.00";
  v[24][0] = "   60.00";
  v[55][0] = "   60.00";
  v[56][0] = "    3.60";
  v[57][0] = "   63.60";
  PrintPurchaseOrder(v);
  const std::string blank66 = Expect().At(67, "");
  const std::string expected =
      kPageLength + Expect().At(27, "P U R C H A S E   O R D E R").Line() + kEmptyLine +
      Expect().At(5, "P O Number: REF-9").At(58, "Purchase No:P000123").Line() + TimeLine(67) +
      kSeparator + Expect().At(1, "Bill To:").At(48, "Ship To:").Line() +
      Expect().At(1, "Acme Supply").At(48, "Job Site").Line() +
      Expect().At(1, "1 Dock Rd").At(48, "5 Hill St").Line() +
      Expect().At(1, "Suite 4").At(48, "Salem").At(63, "OR").At(67, "97301").Line() +
      Expect().At(1, "Portland").At(16, "OR").At(20, "97201").Line() + kSeparator +
      Expect().At(1, "V I A").At(20, "F O B").At(40, "Terms").At(60, "Tax").Line() +
      Expect().At(1, "Truck").At(20, "Origin").At(40, "Net 30").At(60, "Y").Line() +
      ItemHeadings() +
      Expect().At(1, "P1").At(10, "Copper pipe, half inch, type L, 10 ft lengths").Line() +
      Expect().At(46, "   5").At(57, "  12.00").At(67, "   60.00").Line() + Lines(6, blank66) +
      Lines(27, kEmptyLine) + Totals("   60.00", "    3.60", "   63.60") + kFormFeed + kClosing;
  const std::string printed = Printed();
  EXPECT_EQ(printed, expected);
  // The pushed line makes the page one line longer.
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 53);
}

TEST_F(DocumentTest, InvoiceShipToOnThreeLinesAndTheTimeOfPrinting) {
  FormValues v = Values(61);
  v[1][0] = "I000042";
  // Fields 2, 3 and 59 hold texts that the expected page lacks, so printing one of them breaks the
  // comparison.
  v[2][0] = "not printed 2";
  v[3][0] = "not printed 3";
  v[4][0] = "Smith Hardware";
  v[5][0] = "12 Main St";
  v[6][0] = "Dept 7";
  v[7][0] = "Eugene";
  v[8][0] = "OR";
  v[9][0] = "97401";
  v[10][0] = "Smith Yard";
  v[11][0] = "88 Mill Rd";
  v[12][0] = "Springfield OR 97477";
  v[13][0] = "UPS";
  v[14][0] = "Dana";
  v[15][0] = "01-15-2027";
  v[16][0] = "PO-77";
  v[17][0] = "Net 10";
  // Item codes sit in fields 18, 23 and so on up to 53. The last item ends at 57, just before the
  // subtotal in 58.
  for (int k = 0; k < 8; ++k) v[static_cast<size_t>(18 + 5 * k)][0] = "C" + std::to_string(k);
  v[58][0] = "  100.00";
  v[59][0] = "not printed 59";
  v[60][0] = "    6.00";
  v[61][0] = "  106.00";
  // Set right before printing, so the 16:30:00 in the expected heading can only be the time of
  // printing.
  con_.clock.SetTimeOfDay(16, 30, 0);
  PrintInvoice(v);
  std::string items;
  // Only the codes are filled, yet each item line still runs out to column 67.
  for (int k = 0; k < 8; ++k) items += Expect().At(1, "C" + std::to_string(k)).At(67, "").Line();
  const std::string expected = kPageLength + Expect().At(33, "I N V O I C E ").Line() +
                               Expect().At(58, "Invoice No:I000042").Line() +
                               Expect().At(5, "16:30:00").At(67, "12-22-2026").Line() +
                               Expect().At(1, "Bill To:").At(48, "Ship To:").Line() +
                               Expect().At(1, "Smith Hardware").At(48, "Smith Yard").Line() +
                               Expect().At(1, "12 Main St").At(48, "88 Mill Rd").Line() +
                               Expect().At(1, "Dept 7").At(48, "Springfield OR 97477").Line() +
                               Expect().At(1, "Eugene").At(16, "OR").At(20, "97401").Line() +
                               kSeparator +
                               Expect()
                                   .At(1, "Ship By")
                                   .At(20, "Salesmen")
                                   .At(37, "DueDate")
                                   .At(50, "Po Number")
                                   .At(70, "Terms")
                                   .Line() +
                               Expect()
                                   .At(1, "UPS")
                                   .At(20, "Dana")
                                   .At(35, "01-15-2027")
                                   .At(50, "PO-77")
                                   .At(70, "Net 10")
                                   .Line() +
                               ItemHeadings() + items + Lines(26, kEmptyLine) +
                               Totals("  100.00", "    6.00", "  106.00") + kFormFeed + kClosing;
  const std::string printed = Printed();
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 50);
}

TEST_F(DocumentTest, ShortValueArrayPrintsMissingFieldsEmpty) {
  // Fields 4 to 61 lie past the end of this array and must print as empty texts.
  FormValues v = Values(3);
  v[1][0] = "I1";
  PrintInvoice(v);
  const std::string printed = Printed();
  EXPECT_NE(printed.find("Invoice No:I1\r\n"), std::string::npos);
  // The same line as on the full invoice: missing values do not shorten the page.
  EXPECT_EQ(LineOf(printed, "Subtotal:"), 50);
  EXPECT_EQ(printed.substr(printed.size() - 6), kFormFeed + kClosing);
}

TEST_F(DocumentTest, EmptyDueDatePrintsBlankNotItsTemplate) {
  FormValues v = Values(61);
  v[13][0] = "UPS";
  v[15][0] = "  -  -20  ";  // what an empty date field holds on screen
  v[16][0] = "PO-77";
  PrintInvoice(v);
  // No text is expected at column 35, so the gap between "UPS" and column 50 must be blanks.
  const std::string expected_line = Expect().At(1, "UPS").At(50, "PO-77").At(70, "").Line();
  const std::string printed = Printed();
  EXPECT_NE(printed.find(expected_line), std::string::npos) << printed;
  // The heading's own date contains "-20" too, but without the two blanks before it, so it cannot
  // match.
  EXPECT_EQ(printed.find("-  -20"), std::string::npos);
}

TEST_F(DocumentTest, FailingPrinterRaisesDeviceFaultWithNoJobLeftOpen) {
  // The command reads the whole job before it fails, so only its exit status reports the error,
  // once the job is closed.
  setenv("WARBLE_PRINTER", "|cat >/dev/null; exit 1", 1);
  try {
    PrintPurchaseOrder(Values(57));
    // Does not throw, so the check for an open job below still runs.
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 25);
  }
  EXPECT_FALSE(PrinterJobOpen());
}

}  // namespace
}  // namespace warble
