// Printer line conventions: print formats, column stops and control lines.
#include "console/print_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace warble {
namespace {

// Checks the text that goes to the printer at two levels. FormatForPrint turns one number and a
// format into a string, driven by a table of format, value and exact result. PrintWriter collects
// such strings and counts columns from 1, so stops can pad with blanks or break the line. Take
// hands over the collected bytes but keeps the column, so a line may be sent in pieces. Control
// lines and blanked control bytes are compared byte for byte.
struct FormatCase {
  const char* format;
  double value;
  const char* expected;
};

class PrintFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PrintFormatTest, LaysOutTheNumber) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatForPrint(c.format, c.value), c.expected);
}

// The field is as wide as its format: "##.##" gives five characters, so 99.995 rounds to 100.00,
// needs six and gets the "%". The second "$" also holds a digit, which is why 9999.99 fits
// "$$###.##" exactly and 10000 does not. 2.675 is stored slightly below its decimal value and
// 0.125 is an exact tie, so binary or half-to-even rounding would fail on them.
INSTANTIATE_TEST_SUITE_P(
    Formats, PrintFormatTest,
    ::testing::Values(FormatCase{"##.##", 5.5, " 5.50"}, FormatCase{"##.##", 0.5, " 0.50"},
                      FormatCase{"##.##", 12.345, "12.35"},
                      // rounded in decimal, half away from zero
                      FormatCase{"##.##", 2.675, " 2.68"}, FormatCase{"##.##", 0.125, " 0.13"},
                      FormatCase{"##.##", 99.995, "%100.00"}, FormatCase{"##.##", 0.004, " 0.00"},
                      FormatCase{"#####", 0.5, "    1"}, FormatCase{"$$###.##", -2.675, "  -$2.68"},
                      FormatCase{"###########.##", 98765432109.87, "98765432109.87"},
                      FormatCase{"###########.##", 1e20, "%100000000000000000000.00"},
                      // too wide: in full after "%"
                      FormatCase{"##.##", 100, "%100.00"}, FormatCase{"#####", 1234.6, " 1235"},
                      FormatCase{"#####", 0, "    0"}, FormatCase{"$$###.##", 12.5, "  $12.50"},
                      FormatCase{"$$###.##", 9999.99, "$9999.99"},
                      FormatCase{"$$###.##", 10000, "%$10000.00"},
                      FormatCase{"$$###.##", -5, "  -$5.00"},
                      // rounds to zero: no minus sign
                      FormatCase{"$$###.##", -0.001, "   $0.00"},
                      FormatCase{"###########.##", 20, "         20.00"},
                      FormatCase{"###########.## *", 20, "         20.00 *"},
                      FormatCase{"Total Labor For Employees ----->  $$#####.## ", 1234.5,
                                 "Total Labor For Employees ----->    $1234.50 "},
                      // a comma among the digit positions: thousands separators
                      FormatCase{"$$###,###.##", 1234.5, "   $1,234.50"},
                      FormatCase{"$$###,###.##", 999999.994, " $999,999.99"},
                      FormatCase{"$$###,###.##", 123.4, "     $123.40"},
                      FormatCase{"$$###,###.##", -1080, "  -$1,080.00"},
                      FormatCase{"$$###,###.##", 1234567.5, "%$1,234,567.50"},
                      FormatCase{"#,###", 1000, "1,000"}, FormatCase{"#,###", 999, "  999"},
                      // a comma outside the field is text
                      FormatCase{"##, ##", 12, "12, ##"}));

TEST(PrintFormat, NonFiniteValuesPrintAsText) {
  // The name replaces only the field and takes the "%" of an overflow; the text after the field, "
  // x", is still printed.
  EXPECT_EQ(FormatForPrint("##.## x", -std::numeric_limits<double>::infinity()), "%-INF x");
  EXPECT_EQ(FormatForPrint("#####", std::numeric_limits<double>::quiet_NaN()), "%NAN");
}

TEST(PrintWriter, ColumnStopsPadAndBreakLines) {
  PrintWriter w;
  // Two blanks fill columns 1 and 2, "AB" takes 3 and 4, and the next free column is 5.
  w.TextAt(3, "AB");
  EXPECT_EQ(w.Column(), 5);
  w.Stop(5);  // at the stop already: nothing sent
  w.TextAt(8, "a long name that runs on");
  // The name has 24 characters from column 8, so the writer stands at 32, beyond 15. It breaks the
  // line and pads 14 blanks.
  w.TextAt(15, "X");  // past the stop: new line filled to column 15
  w.EndLine();
  EXPECT_EQ(w.Take(), "  AB   a long name that runs on\r\n              X\r\n");
  EXPECT_EQ(w.Bytes(), "");
  EXPECT_EQ(w.Column(), 1);
}

TEST(PrintWriter, PositionSurvivesTake) {
  PrintWriter w;
  w.TextAt(9, "+");
  EXPECT_EQ(w.Take(), "        +");
  // "+" left the writer at column 10, so two blanks reach 12; the 13-wide number field adds nine
  // more before 7.50. A column reset by Take would give 20 blanks.
  w.Stop(12);
  w.Number(7.5, "##########.##");
  w.EndLine();
  EXPECT_EQ(w.Take(), "           7.50\r\n");
}

TEST(PrintWriter, ControlLinesEndAnUnfinishedLine) {
  PrintWriter w;
  w.ControlLine(PageLengthSequence());
  w.Text("X");
  w.ControlLine(FormFeedSequence());
  w.ControlLine(ClosingSequence());
  // The first control line starts at column 1 and needs no break before it. The "X" leaves a line
  // open, so a line end comes ahead of the form feed.
  EXPECT_EQ(w.Take(), std::string("\033C@\r\nX\r\n\x0c\r\n\x1b\r\n"));
  EXPECT_EQ(SeparatorLine(), std::string(80, '\xc4') + "\r\n");
}

TEST(PrintWriter, ControlBytesInTextPrintAsBlanks) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  PrintWriter w;
  w.Text(all);
  // The literal is split because a hex escape would otherwise take the E as another digit.
  w.Text(
      "\x1b"
      "E");
  w.TextAt(300, "x");
  const std::string out = w.Take();
  // Carriage return and line feed are among these 32 bytes, so text cannot break a line, and each
  // byte advances the column by one. After 256 + 2 bytes the writer is at 259, hence 300 - 259 =
  // 41 blanks before the "x".
  std::string expected = std::string(32, ' ');
  for (int b = 32; b < 256; ++b) expected += b == 127 ? ' ' : static_cast<char>(b);
  EXPECT_EQ(out, expected + " E" + std::string(300 - 259, ' ') + "x");
}

}  // namespace
}  // namespace warble
