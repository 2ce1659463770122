// The listing reports: exact printer bytes from data files written here.
#include "reports/listings.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "console/dates.h"
#include "console/error.h"
#include "console/printer.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "report_fixture.h"

namespace warble {
namespace {

// Compares the listing reports with pages put together from column stops, after writing data files
// of known records. Head and End frame the expected page, Customer and Labor make records, and
// LaborLine and LaborTotals give the text that belongs to them. A test prints through source_ and
// reads the bytes back through Printed. Later tests turn to empty numbers, damaged files and print
// job titles, and the last ones make the printer or a file fail and check the error raised and
// that no job stays open.
class ListingTest : public ReportFixture {
 protected:
  // The lines every report starts with.
  static std::string Head(const std::string& title, int dateCol, const std::string& headings) {
    // The column of the date differs between reports, 67 or 68, so it is passed in. The headings
    // stand between two separators.
    return kPageLength + title + kEmptyLine + TimeLine(dateCol) + kSeparator + headings +
           kSeparator;
  }
  static std::string CustomerHead() {
    return Head(Expect().At(27, "C U S T O M E R   L I S T I N G"), 67,
                Expect().At(3, "Accnt No").At(15, "Name").At(35, "Address").At(65, "Phone No"));
  }
  static std::string LaborHead() {
    return Head(
        Expect().At(28, "L A B O R   E X P E N S E"), 68,
        Expect().At(1, "Code").At(15, "Name").At(45, "Date").At(60, "Labor").At(70, "Total"));
  }
  static std::string LaborTotals(const std::string& labor, const std::string& cost) {
    // The amounts must come already padded to ten columns, as in "    $30.25". A blank follows
    // each of them before the line ends.
    return kEmptyLine + Expect().At(34, "Total Labor For Employees ----->  " + labor + " ").Line() +
           Expect().At(34, "Total Cost For Employees  ----->  " + cost + " ").Line() + kSeparator;
  }
  static std::string End() { return kFormFeed + kClosing; }

  static NamedRecord Customer(const std::string& account, const std::string& name,
                              const std::string& address, const std::string& phone) {
    NamedRecord r = NamedRecord::Blank("WBCUST");
    r.Set("ACCT", account).Set("NAME", name).Set("ADDRESS", address).Set("PHONE", phone);
    return r;
  }
  // The date is given as text and stored as a day number. Passing kEmptyReal for labor or cost
  // makes an entry whose amount was never filled in.
  static NamedRecord Labor(const std::string& job, const std::string& date,
                           const std::string& employee, const std::string& name, double labor,
                           double cost) {
    NamedRecord r = NamedRecord::Blank("LABEXP");
    r.Set("ACCT", job)
        .SetDay("ENTRYDT", DateToDays(date))
        .Set("EMPNO", employee)
        .Set("EMPNAME", name)
        .SetNumber("LABOR", labor)
        .SetNumber("TOTAL", cost);
    return r;
  }
  // The detail line of a labor record.
  static std::string LaborLine(const std::string& employee, const std::string& name,
                               const std::string& date, const std::string& labor,
                               const std::string& cost) {
    // Takes the amounts as finished text, so the expected line does not depend on the number
    // formatting being tested.
    return Expect().At(1, employee).At(15, name).At(45, date).At(60, labor).At(70, cost);
  }
};

// Printing a listing creates its missing data file, with no bytes in it, and the report is then
// the headings and the end of the job.
TEST_F(ListingTest, MissingCustomerFileIsCreatedAndPrintsHeadingOnly) {
  PrintCustomerListing(source_, "WBCUST");
  EXPECT_EQ(Printed(), CustomerHead() + End());
  struct stat st {};
  // ASSERT, because st holds the file's size only when stat succeeded.
  ASSERT_EQ(stat(dir_.File("WBCUST.DB").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

// The leading blanks of the second account are stored and must print, which puts AC2 at column 5.
// Its name has 27 characters, so from column 15 it ends at 41.
TEST_F(ListingTest, CustomerLinesAndLongNamePushingTheAddress) {
  WriteFile("WBCUST.DB",
            {Customer("AC100   ", "Smith Hardware", "12 Main St", "5035551234"),
             Customer("  AC2   ", "Northwest Plumbing And Heat", "400 River Rd", "2065550000")});
  // The second name runs past column 35: the address starts a new line there.
  const std::string expected =
      CustomerHead() +
      "  AC100       Smith Hardware      12 Main St                    (503) 555-1234\r\n" +
      "    AC2       Northwest Plumbing And Heat\r\n" + std::string(34, ' ') +
      "400 River Rd                  (206) 555-0000\r\n" + End();
  PrintCustomerListing(source_, "WBCUST");
  EXPECT_EQ(Printed(), expected);
}

// The literals are split after \x1b because the 1 and the E that follow are hex digits and would
// be read as part of the escape.
TEST_F(ListingTest, ControlBytesInStoredTextsPrintAsBlanks) {
  // An Esc, a form feed and a CR stored in a name would drive the printer.
  WriteFile("WBCUST.DB", {Customer("A\x1b"
                                   "1",
                                   "Bad\x1b"
                                   "E\x0cName\r\x7f",
                                   "Addr\x07", "1112223333")});
  PrintCustomerListing(source_, "WBCUST");
  // Each control byte becomes one blank instead of being dropped, so a text keeps its length. The
  // name has 12 bytes and prints as 12 columns, the last two being the CR and the DEL.
  EXPECT_EQ(Printed(), CustomerHead() +
                           Expect()
                               .At(3, "A 1     ")
                               .At(15, "Bad E Name  ")
                               .At(35, "Addr ")
                               .At(65, "(111) 222-3333")
                               .Line() +
                           End());
}

// The file holds one whole record and the first 50 bytes of another. The rest must not print as a
// customer with half its fields.
TEST_F(ListingTest, TornLastRecordIsNotPrinted) {
  const std::string whole = Customer("A1", "One", "Addr", "1112223333").Bytes();
  dir_.Write("WBCUST.DB", whole + whole.substr(0, 50));
  // The name in lower case must still lead to WBCUST.DB.
  PrintCustomerListing(source_, "wbcust");
  EXPECT_EQ(
      Printed(),
      CustomerHead() +
          Expect().At(3, "A1      ").At(15, "One").At(35, "Addr").At(65, "(111) 222-3333").Line() +
          End());
}

// The phone number is stored as ten plain digits and gets its brackets and dash in print. The rate
// starts at column 70, left of its heading at 72, because its eight columns include leading
// blanks.
TEST_F(ListingTest, EmployeeListing) {
  NamedRecord e = NamedRecord::Blank("EMPLOYE");
  e.Set("EMPNO", "E7      ")
      .Set("NAME", "Jo Park")
      .Set("ADDRESS", "9 Elm")
      .Set("PHONE", "5415550101")
      .SetNumber("PAYRATE", 18.5);
  WriteFile("EMPLOYE.DB", {e});
  PrintEmployeeListing(source_, "EMPLOYE");
  const std::string head = Head(Expect().At(27, "E M P L O Y E E   L I S T I N G"), 67,
                                Expect()
                                    .At(1, "Code")
                                    .At(12, "Employee Name")
                                    .At(32, "Employee Address")
                                    .At(55, "Phone No")
                                    .At(72, "Rate"));
  EXPECT_EQ(Printed(), head +
                           Expect()
                               .At(1, "E7      ")
                               .At(12, "Jo Park")
                               .At(32, "9 Elm")
                               .At(55, "(541) 555-0101")
                               .At(70, "  $18.50")
                               .Line() +
                           End());
}

// The job and date range select the printed records, and the totals are
// those of the printed records only.
struct LaborCase {
  // Also becomes part of the test's name, where only letters, digits and underscores are allowed.
  const char* name;
  // Given without padding, while the file stores eight characters: "JOB1" must match "JOB1    ".
  const char* job;
  // An empty text sets no bound, and neither does a text that is no date.
  const char* from;
  const char* to;
  std::vector<int> printed;  // indexes into the file's records
  // Written with its padding to ten columns, as LaborTotals expects it.
  const char* laborTotal;
  const char* costTotal;
};

// Joins the report fixture with the case table, so each case runs as a test of its own with a new
// fixture.
class LaborSelection : public ListingTest, public ::testing::WithParamInterface<LaborCase> {};

// The same four records are written for each case. The expected page is put together from the
// records listed in the case, so both the choice of records and their order in the file are
// checked.
TEST_P(LaborSelection, PrintsSelectedRecordsWithTheirTotals) {
  const LaborCase& c = GetParam();
  struct Row {
    const char* job;
    const char* date;
    const char* emp;
    const char* name;
    double labor, cost;
    const char* laborText;
    const char* costText;
  };
  // The second record belongs to another job but falls within the date ranges, so selecting by
  // date alone would print it. The amounts stand here both as numbers for the file and as the text
  // expected in print.
  const std::vector<Row> rows = {
      {"JOB1    ", "03-01-1993", "E1", "Ann Lee", 10.0, 12.5, "  $10.00", "  $12.50"},
      {"JOB2    ", "03-02-1993", "E2", "Bob Ray", 100.0, 130.0, " $100.00", " $130.00"},
      {"JOB1    ", "03-02-1993", "E3", "Cy Ono", 20.25, 25.0, "  $20.25", "  $25.00"},
      {"JOB1    ", "03-09-1993", "E1", "Ann Lee", 1.5, 2.0, "   $1.50", "   $2.00"},
  };
  std::string file;
  for (const Row& r : rows) file += Labor(r.job, r.date, r.emp, r.name, r.labor, r.cost).Bytes();
  dir_.Write("LABEXP.DB", file);

  std::string lines;
  // The indexes run upward, as the report keeps the order of the file.
  for (int i : c.printed) {
    const Row& r = rows[static_cast<size_t>(i)];
    lines += LaborLine(r.emp, r.name, r.date, r.laborText, r.costText);
  }
  PrintLaborExpense(source_, "LABEXP", c.job, c.from, c.to);
  EXPECT_EQ(Printed(), LaborHead() + lines + LaborTotals(c.laborTotal, c.costTotal) + End())
      << c.name;
}

// The range case prints records 0 and 2: labor 10.00 + 20.25 = 30.25 and cost 12.50 + 25.00 =
// 37.50. Without an end date, records 2 and 3 give 20.25 + 1.50 = 21.75 and 25.00 + 2.00 = 27.00,
// and a bad end date gives the same. Both bounds belong to the range, so equal dates select that
// one day. A range that ends before it begins selects nothing and still prints zero totals.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaborSelection,
    ::testing::Values(
        LaborCase{"range", "JOB1", "03-01-1993", "03-02-1993", {0, 2}, "    $30.25", "    $37.50"},
        LaborCase{"one_day", "JOB1", "03-02-1993", "03-02-1993", {2}, "    $20.25", "    $25.00"},
        LaborCase{
            "to_before_from", "JOB1", "03-05-1993", "03-01-1993", {}, "     $0.00", "     $0.00"},
        LaborCase{"no_from", "JOB1", "", "03-02-1993", {0, 2}, "    $30.25", "    $37.50"},
        LaborCase{"no_to", "JOB1", "03-02-1993", "", {2, 3}, "    $21.75", "    $27.00"},
        LaborCase{
            "invalid_to", "JOB1", "03-02-1993", "ab-cd-efgh", {2, 3}, "    $21.75", "    $27.00"},
        LaborCase{"no_dates", "JOB1", "", "", {0, 2, 3}, "    $31.75", "    $39.50"},
        LaborCase{"other_job", "JOB2", "", "", {1}, "   $100.00", "   $130.00"},
        LaborCase{"case_counts", "job1", "", "", {}, "     $0.00", "     $0.00"},
        LaborCase{
            "unknown_job", "NOPE", "01-01-1980", "12-31-2000", {}, "     $0.00", "     $0.00"}),
    [](const ::testing::TestParamInfo<LaborCase>& info) { return std::string(info.param.name); });

// No labor file was written, so the report starts from a missing one and must still print its
// totals block.
TEST_F(ListingTest, EmptyLaborFileHasZeroTotals) {
  PrintLaborExpense(source_, "LABEXP", "JOB1", "", "");
  EXPECT_EQ(Printed(), LaborHead() + LaborTotals("     $0.00", "     $0.00") + End());
}

// The two totals come from different fields: MATAMT gives the cost without markup, TOTAL the cost
// with it. Amounts print here without a thousands comma, as in $1234.50.
TEST_F(ListingTest, MaterialExpenseColumnsAndTotals) {
  NamedRecord m = NamedRecord::Blank("MATEXP");
  m.Set("ACCT", "JOB1    ")
      .SetDay("ENTRYDT", DateToDays("04-10-1994"))
      .Set("CUSTNAME", "Smith Hardware")
      .Set("MATL", "PIPE2   ")
      .SetNumber("MATAMT", 1234.5)
      .SetNumber("TOTAL", 1500.0);
  // Has the same date but another job. Its 9.00 would show up in both totals if only the date were
  // checked.
  NamedRecord other = NamedRecord::Blank("MATEXP");
  other.Set("ACCT", "JOB9    ")
      .SetDay("ENTRYDT", DateToDays("04-10-1994"))
      .SetNumber("MATAMT", 9.0)
      .SetNumber("TOTAL", 9.0);
  WriteFile("MATEXP.DB", {m, other});
  // The same day as first and last date selects the entries of that day.
  PrintMaterialExpense(source_, "MATEXP", "JOB1", "04-10-1994", "04-10-1994");
  const std::string head =
      Head(Expect().At(27, "M A T E R I A L   E X P E N S E"), 68,
           Expect().At(1, "Code").At(15, "Name").At(45, "Date").At(60, "Material").At(73, "Total"));
  EXPECT_EQ(Printed(),
            head +
                Expect()
                    .At(1, "PIPE2")
                    .At(15, "Smith Hardware")
                    .At(42, "04-10-1994")
                    .At(58, "  $1234.50")
                    .At(70, "  $1500.00")
                    .Line() +
                kEmptyLine +
                Expect().At(34, "Material Cost Without Markup -->      $1234.50 ").Line() +
                Expect().At(34, "Total Material Cost          -->      $1500.00 ").Line() +
                kSeparator + End());
}

// The total adds the stored VALUE fields, 50.00 + 21.00 = 71.00. The index written beside the data
// lists ABC01 as record 2 before ZED01 as record 1. Its entries contain zero bytes, so their
// length of 12 is given explicitly.
TEST_F(ListingTest, ProductListingInStoredOrderWithInventoryTotal) {
  NamedRecord b = NamedRecord::Blank("PRODUCT");
  b.Set("CODE", "ZED01   ")
      .Set("DESC", "Zinc bolts")
      .SetNumber("PRICE", 2.5)
      .SetNumber("COST", 1.25)
      .SetNumber("ONHAND", 40)
      .SetNumber("VALUE", 50.0);
  NamedRecord a = NamedRecord::Blank("PRODUCT");
  a.Set("CODE", "ABC01   ")
      .Set("DESC", "Anchor")
      .SetNumber("PRICE", 10.0)
      .SetNumber("COST", 7.0)
      .SetNumber("ONHAND", 3)
      .SetNumber("VALUE", 21.0);
  WriteFile("PRODUCT.DB", {b, a});
  // An index sorted the other way does not change the order printed.
  dir_.Write("PRODUCT.NDX",
             std::string("\x02\0\0\0ABC01   ", 12) + std::string("\x01\0\0\0ZED01   ", 12));
  PrintProductListing(source_, "PRODUCT");
  const std::string head = Head(Expect().At(27, "P R O D U C T    L I S T I N G"), 67,
                                Expect()
                                    .At(3, "Code ")
                                    .At(10, "Description")
                                    .At(35, "Cost")
                                    .At(43, "Sale Price")
                                    .At(58, "On Hand")
                                    .At(69, "On Hand $"));
  EXPECT_EQ(Printed(), head +
                           Expect()
                               .At(1, "ZED01   ")
                               .At(10, "Zinc bolts")
                               .At(30, "    $1.25")
                               .At(42, "    $2.50")
                               .At(58, "   40")
                               .At(65, "     $50.00")
                               .Line() +
                           Expect()
                               .At(1, "ABC01   ")
                               .At(10, "Anchor")
                               .At(30, "    $7.00")
                               .At(42, "   $10.00")
                               .At(58, "    3")
                               .At(65, "     $21.00")
                               .Line() +
                           kEmptyLine + kEmptyLine +
                           Expect().At(50, "Total Inventory     $71.00").Line() + kSeparator +
                           End());
}

// A product with less than none on hand (more billed than received) is
// flagged at the end of its line, and the closing lines say what the flag
// means; none on hand and an empty count are not flagged.
TEST_F(ListingTest, ProductListingFlagsCountsBelowNone) {
  // The code serves as the description too, and price and cost are equal, so a product differs
  // from the others only in its code, count and value.
  const auto product = [](const char* code, int32_t onHand, double value) {
    NamedRecord p = NamedRecord::Blank("PRODUCT");
    p.Set("CODE", code).Set("DESC", code).SetNumber("PRICE", 92.5).SetNumber("COST", 92.5);
    p.SetNumber("ONHAND", onHand).SetNumber("VALUE", value);
    return p;
  };
  // The first value agrees with its count: -3 times 92.50 is -277.50.
  WriteFile("PRODUCT.DB", {product("SINK    ", -3, -277.5), product("TAP     ", 0, 0.0),
                           product("DRAIN   ", kNullLong, 0.0)});
  PrintProductListing(source_, "PRODUCT");
  const std::string printed = Printed();
  // Returns the line still open, so the caller can add the flag or end it at once. The description
  // is the code cut at its first blank.
  const auto line = [](const char* code, const char* count, const char* value) {
    return Expect()
        .At(1, code)
        .At(10, std::string(code).substr(0, std::string(code).find(' ')))
        .At(30, "   $92.50")
        .At(42, "   $92.50")
        .At(58, count)
        .At(65, value);
  };
  // The value takes 11 columns from 65 to 75, so the flag at 77 stands clear of it.
  EXPECT_NE(printed.find(line("SINK    ", "   -3", "   -$277.50").At(77, "*").Line()),
            std::string::npos)
      << printed;
  // The line must end right after the value, so a flag behind a count of zero would break the
  // match.
  EXPECT_NE(printed.find(line("TAP     ", "    0", "      $0.00").Line()), std::string::npos);
  // The explanation has to be followed directly by the closing separator.
  EXPECT_NE(
      printed.find(
          Expect().At(3, "* Less than none on hand: more was billed than was received.").Line() +
          kSeparator),
      std::string::npos);
}

// The rate has five columns, which 12.50 fills. 100.00 does not fit and prints whole with a % in
// front to mark that. "%100.00" covers columns 25 to 31, so the percent sign, due at 31, moves to
// the next line.
TEST_F(ListingTest, MarkupRateOfHundredPrintsWithPercentAndPushesTheSign) {
  NamedRecord low = NamedRecord::Blank("MARKUP");
  low.Set("CODE", "M1   ").SetNumber("RATE", 12.5);
  NamedRecord high = NamedRecord::Blank("MARKUP");
  high.Set("CODE", "M2   ").SetNumber("RATE", 100.0);
  WriteFile("MARKUP.DB", {low, high});
  PrintMarkupListing(source_, "MARKUP");
  const std::string head = Head(Expect().At(21, "M A R K U P   R A T E S   L I S T I N G"), 67,
                                Expect().At(3, "Markup Code").At(25, "Rate of Markup"));
  EXPECT_EQ(Printed(), head + Expect().At(3, "M1   ").At(25, "12.50").At(31, "%").Line() +
                           Expect().At(3, "M2   ").At(25, "%100.00").Line() +
                           Expect().At(31, "%").Line() + kEmptyLine + kSeparator + End());
}

// The description prints at its full width of 30, nine letters and 21 blanks. The rate 7.25 has
// four characters in a field of five, so a blank stands before it and the sign keeps column 66.
TEST_F(ListingTest, WorkmanCompListing) {
  NamedRecord w = NamedRecord::Blank("WORKMAN");
  w.Set("CODE", "W01  ").Set("DESC", "Carpentry").SetNumber("RATE", 7.25);
  WriteFile("WORKMAN.DB", {w});
  PrintWorkmanCompListing(source_, "WORKMAN");
  const std::string head =
      Head(Expect().At(21, "W O R K M A N   C O M P   L I S T I N G"), 67,
           Expect().At(3, "Workman Code").At(25, "Description").At(60, "Rate"));
  EXPECT_EQ(Printed(), head +
                           Expect()
                               .At(3, "W01  ")
                               .At(25, "Carpentry" + std::string(21, ' '))
                               .At(60, " 7.25")
                               .At(66, "%")
                               .Line() +
                           kEmptyLine + kSeparator + End());
}

// Empty numeric fields as the record screens store them.
const double kEmptyReal = std::bit_cast<double>(kNullDoubleBits);

// A product saved with only its description: its numbers print blank, the
// line keeps its columns, and the inventory total is that of the others.
TEST_F(ListingTest, ProductWithOnlyADescriptionPrintsBlankNumbersAndAddsNothing) {
  // Empty numbers are special stored values, one for the reals and another for the whole number
  // ONHAND. Each field needs the one of its own type.
  NamedRecord pipe = NamedRecord::Blank("PRODUCT");
  pipe.Set("CODE", "PIPE2   ")
      .Set("DESC", "Copper pipe")
      .SetNumber("PRICE", kEmptyReal)
      .SetNumber("COST", kEmptyReal)
      .SetNumber("ONHAND", kNullLong)
      .SetNumber("VALUE", kEmptyReal);
  NamedRecord a = NamedRecord::Blank("PRODUCT");
  a.Set("CODE", "ABC01   ")
      .Set("DESC", "Anchor")
      .SetNumber("PRICE", 10.0)
      .SetNumber("COST", 7.0)
      .SetNumber("ONHAND", 3)
      .SetNumber("VALUE", 21.0);
  WriteFile("PRODUCT.DB", {pipe, a});
  PrintProductListing(source_, "PRODUCT");
  const std::string printed = Printed();
  // The blanks are as wide as the columns they replace: 9 for cost and price, 5 for the count and
  // 11 for the value.
  EXPECT_NE(printed.find(Expect()
                             .At(1, "PIPE2   ")
                             .At(10, "Copper pipe")
                             .At(30, std::string(9, ' '))
                             .At(42, std::string(9, ' '))
                             .At(58, std::string(5, ' '))
                             .At(65, std::string(11, ' '))
                             .Line()),
            std::string::npos)
      << printed;
  // Only the anchor's 21.00 counts. Adding the empty value as if it were a number would spoil the
  // sum.
  EXPECT_NE(printed.find(Expect().At(50, "Total Inventory     $21.00").Line() + kSeparator),
            std::string::npos)
      << printed;
}

// Eight blanks stand where a rate such as "  $18.50" would print, so the line keeps its full
// length.
TEST_F(ListingTest, EmployeeWithoutPayRatePrintsItBlank) {
  NamedRecord e = NamedRecord::Blank("EMPLOYE");
  e.Set("EMPNO", "E8      ")
      .Set("NAME", "Al Cruz")
      .Set("PHONE", "5415550102")
      .SetNumber("PAYRATE", kEmptyReal);
  WriteFile("EMPLOYE.DB", {e});
  PrintEmployeeListing(source_, "EMPLOYE");
  EXPECT_NE(Printed().find(Expect()
                               .At(1, "E8      ")
                               .At(12, "Al Cruz")
                               .At(55, "(541) 555-0102")
                               .At(70, std::string(8, ' '))
                               .Line()),
            std::string::npos)
      << Printed();
}

// An entry with an empty amount, total or date: blank in the line, 0 in the
// totals.
TEST_F(ListingTest, LaborEntriesWithEmptyNumbersAddZero) {
  // The first entry has no cost and the second no labor, so each total meets one empty amount and
  // one real one.
  NamedRecord noDate = Labor("JOB1    ", "03-01-1993", "E1", "Ann Lee", 10.0, kEmptyReal);
  // Labor needs a date to convert, so the date is emptied afterwards.
  noDate.SetDay("ENTRYDT", kNullDate);
  WriteFile("LABEXP.DB",
            {noDate, Labor("JOB1    ", "03-02-1993", "E2", "Bob Ray", kEmptyReal, 5.0)});
  // Without bounds an entry that has no date is selected as well.
  PrintLaborExpense(source_, "LABEXP", "JOB1", "", "");
  // Labor is 10.00 and nothing, cost is nothing and 5.00. The missing date leaves ten blanks and
  // moves no column.
  EXPECT_EQ(Printed(),
            LaborHead() +
                LaborLine("E1", "Ann Lee", std::string(10, ' '), "  $10.00", std::string(8, ' ')) +
                LaborLine("E2", "Bob Ray", "03-02-1993", std::string(8, ' '), "   $5.00") +
                LaborTotals("    $10.00", "     $5.00") + End());
}

// The empty entry comes first, so the totals must start correctly from an empty amount and then
// take in 4.00 and 5.00.
TEST_F(ListingTest, MaterialEntryWithEmptyAmountsAddsZero) {
  NamedRecord empty = NamedRecord::Blank("MATEXP");
  empty.Set("ACCT", "JOB1    ")
      .SetDay("ENTRYDT", DateToDays("04-10-1994"))
      .Set("MATL", "PIPE2   ")
      .SetNumber("MATAMT", kEmptyReal)
      .SetNumber("TOTAL", kEmptyReal);
  NamedRecord m = NamedRecord::Blank("MATEXP");
  m.Set("ACCT", "JOB1    ")
      .SetDay("ENTRYDT", DateToDays("04-11-1994"))
      .SetNumber("MATAMT", 4.0)
      .SetNumber("TOTAL", 5.0);
  WriteFile("MATEXP.DB", {empty, m});
  PrintMaterialExpense(source_, "MATEXP", "JOB1", "", "");
  const std::string printed = Printed();
  // Only the amounts are blank. The code and the date of the same entry still print.
  EXPECT_NE(printed.find(Expect()
                             .At(1, "PIPE2")
                             .At(42, "04-10-1994")
                             .At(58, std::string(10, ' '))
                             .At(70, std::string(10, ' '))
                             .Line()),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find(Expect().At(34, "Material Cost Without Markup -->         $4.00 ").Line() +
                         Expect().At(34, "Total Material Cost          -->         $5.00 ").Line()),
            std::string::npos)
      << printed;
}

// A rate never entered prints neither a number nor a lone percent sign.
TEST_F(ListingTest, EmptyRatesPrintBlank) {
  NamedRecord markup = NamedRecord::Blank("MARKUP");
  markup.Set("CODE", "M3   ").SetNumber("RATE", kEmptyReal);
  WriteFile("MARKUP.DB", {markup});
  NamedRecord workman = NamedRecord::Blank("WORKMAN");
  workman.Set("CODE", "W02  ").Set("DESC", "Roofing").SetNumber("RATE", kEmptyReal);
  WriteFile("WORKMAN.DB", {workman});
  // Both reports go to the same printer output, so the lines are searched for instead of comparing
  // a whole page.
  PrintMarkupListing(source_, "MARKUP");
  PrintWorkmanCompListing(source_, "WORKMAN");
  const std::string printed = Printed();
  // The line must end after the five blanks of the rate, so a percent sign at column 31 would
  // break the match.
  EXPECT_NE(printed.find(Expect().At(3, "M3   ").At(25, "     ").Line()), std::string::npos)
      << printed;
  EXPECT_NE(
      printed.find(
          Expect().At(3, "W02  ").At(25, "Roofing" + std::string(23, ' ')).At(60, "     ").Line()),
      std::string::npos)
      << printed;
}

// Each bound is dropped on its own: with neither, even day -32767 is selected, while a first day
// of 1 shuts it out although the last day is missing. Day 5 belongs to the range 5 to 5 and day 6
// does not. With the bounds the wrong way round, 6 to 4, day 5 is not selected.
TEST(ExpenseDates, BoundsThatAreNoDayNumberAreNoBounds) {
  EXPECT_TRUE(ExpenseDateSelected(100, kBadDayNumber, kBadDayNumber));
  EXPECT_TRUE(ExpenseDateSelected(-32767, kBadDayNumber, kBadDayNumber));
  EXPECT_FALSE(ExpenseDateSelected(-32767, 1, kBadDayNumber));
  EXPECT_TRUE(ExpenseDateSelected(5, 5, 5));
  EXPECT_FALSE(ExpenseDateSelected(6, 5, 5));
  EXPECT_FALSE(ExpenseDateSelected(5, 6, 4));
}

// The text is split by position into three, three and four characters, with no check for digits.
// An empty text leaves the brackets and the dash around blanks.
TEST(Telephone, PrintedAsAreaExchangeNumber) {
  EXPECT_EQ(PrintedTelephone("abcdefghij"), "(abc) def-ghij");
  EXPECT_EQ(PrintedTelephone(""), "(   )    -    ");
}

// Damaged data files (every byte random: reals that are NaN or huge, day
// numbers out of range, control bytes in texts) print to the end, one
// complete job per report, whatever the bytes.
TEST_F(ListingTest, DamagedRecordsPrintToTheEnd) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto random = [&seed] {
    // Unsigned arithmetic wraps around without undefined behaviour. The byte is taken from bit 16
    // upward because the low bits of such a generator repeat after a few steps.
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>(seed >> 16);
  };
  auto fill = [&](const char* form) {
    const FileLayout& layout = testing::LayoutOf(form);
    // Forty records and seven bytes more, so the file also ends in a torn record.
    std::string bytes(static_cast<size_t>(layout.RecordLength) * 40 + 7, ' ');
    for (char& c : bytes) c = random();
    // The layout supplies both the record length and the file name, so the bytes land where the
    // report looks for them.
    dir_.Write(layout.DataFile, bytes);
  };
  fill("WBCUST");
  fill("EMPLOYE");
  fill("LABEXP");
  fill("MATEXP");
  fill("PRODUCT");
  fill("MARKUP");
  fill("WORKMAN");
  PrintCustomerListing(source_, "WBCUST");
  PrintEmployeeListing(source_, "EMPLOYE");
  PrintLaborExpense(source_, "LABEXP", "", "", "");
  PrintMaterialExpense(source_, "MATEXP", "", "", "");
  PrintProductListing(source_, "PRODUCT");
  PrintMarkupListing(source_, "MARKUP");
  PrintWorkmanCompListing(source_, "WORKMAN");
  const std::string printed = Printed();
  // A job ends with a form feed and the closing bytes, so counting that sequence counts the
  // finished jobs. It works only because control bytes in the texts print as blanks: a form feed
  // let through could add to the count.
  int jobs = 0;
  for (size_t at = printed.find(kFormFeed + kClosing); at != std::string::npos;
       at = printed.find(kFormFeed + kClosing, at + 1))
    ++jobs;
  EXPECT_EQ(jobs, 7);
  // The last report was finished too, with nothing printed after its end.
  EXPECT_EQ(printed.substr(printed.size() - 6), kFormFeed + kClosing);
  EXPECT_FALSE(PrinterJobOpen());
}

// A failing printer stops the report with its error and leaves no job open.
// Each report's print job is titled by what it prints, so a pdf: printer's
// file says what it is; an expense report names its job and its dates.
TEST_F(ListingTest, EachPrintJobIsTitledByWhatItPrints) {
  std::vector<std::string> titles;
  // Notes the title and returns a job that discards what is printed. The page itself does not
  // matter here.
  SetPdfPrinter([&titles](const std::string&, const PrintJobInfo& info) {
    titles.push_back(info.Title);
    return DocumentJob{[](std::string_view) {}, [] {}, [] {}};
  });
  setenv("WARBLE_PRINTER", ("pdf:" + dir_.File("jobs")).c_str(), 1);
  // The report is held as a function, so it runs inside the loop after the titles were cleared.
  struct Case {
    std::function<void()> print;
    const char* title;
  };
  // The title of an expense report follows the dates given: two dates read "12-01-2026 to
  // 12-31-2026", a first date alone reads "from 12-01-2026", and none leaves that part out.
  // Statements name the account when one is asked for and take the plural when it is empty.
  const std::vector<Case> cases = {
      {[&] { PrintCustomerListing(source_, "WBCUST"); }, "Customer listing"},
      {[&] { PrintEmployeeListing(source_, "EMPLOYE"); }, "Employee listing"},
      {[&] { PrintLaborExpense(source_, "LABEXP", "HARPER", "12-01-2026", "12-31-2026"); },
       "Labor expense, job HARPER, 12-01-2026 to 12-31-2026"},
      {[&] { PrintMaterialExpense(source_, "MATEXP", "HARPER", "12-01-2026", ""); },
       "Material expense, job HARPER, from 12-01-2026"},
      {[&] { PrintMaterialExpense(source_, "MATEXP", "JOB1", "", ""); },
       "Material expense, job JOB1"},
      {[&] { PrintProductListing(source_, "PRODUCT"); }, "Product listing"},
      {[&] { PrintMarkupListing(source_, "MARKUP"); }, "Markup rates listing"},
      {[&] { PrintWorkmanCompListing(source_, "WORKMAN"); }, "Workman's comp listing"},
      {[&] { PrintCustomerStatements(source_, "ACME", DateToDays("12-22-2026")); },
       "Customer statement, account ACME"},
      {[&] { PrintCustomerStatements(source_, "", DateToDays("12-22-2026")); },
       "Customer statements"},
  };
  for (const Case& c : cases) {
    titles.clear();
    c.print();
    // Exactly one job per report. ASSERT guards the index on the next line.
    ASSERT_EQ(titles.size(), 1U) << c.title;
    EXPECT_EQ(titles[0], c.title);
  }
  // The handler refers to titles, so it is removed while that list still exists.
  SetPdfPrinter({});
}

TEST_F(ListingTest, FailingPrinterCommandRaisesDeviceFault) {
  WriteFile("WBCUST.DB", {Customer("A1", "One", "Addr", "1112223333")});
  // The command takes in the whole page and then fails with status 3, so the error can only come
  // from how the command ended.
  setenv("WARBLE_PRINTER", "|cat >/dev/null; exit 3", 1);
  try {
    PrintCustomerListing(source_, "WBCUST");
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    // A failed printer command is a device fault, number 25, which callers can tell from the 27 of
    // a full disk.
    EXPECT_EQ(e.Number(), 25);
  }
  EXPECT_FALSE(PrinterJobOpen());
}

TEST_F(ListingTest, FullDiskUnderPrinterFileIsOutOfPaper) {
  std::string file;
  // Three thousand lines of more than 70 characters each give over 200,000 bytes, so the limit is
  // reached in the middle of the report.
  for (int i = 0; i < 3000; ++i) file += Labor("JOB1", "03-01-1993", "E1", "Ann", 1, 1).Bytes();
  dir_.Write("LABEXP.DB", file);
  // Set after the data file was written, so that only the report's own output runs into it.
  OsLimitWrites(1000);
  try {
    PrintLaborExpense(source_, "LABEXP", "JOB1", "", "");
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    // A printer file that cannot grow is reported like a printer without paper, number 27.
    EXPECT_EQ(e.Number(), 27);
  }
  EXPECT_FALSE(PrinterJobOpen());
}

TEST_F(ListingTest, UnreadableDataFileRaisesItsErrorAndAbandonsTheJob) {
  WriteFile("MARKUP.DB", {NamedRecord::Blank("MARKUP")});
  // The very first read fails, which may be one made for the form and not for the data. The test
  // therefore accepts any RuntimeError and leaves the numbers to the next test.
  OsInjectFault(OsOp::Read, 1, EIO);
  EXPECT_THROW(PrintMarkupListing(source_, "MARKUP"), RuntimeError);
  EXPECT_FALSE(PrinterJobOpen());
}

// A data file that fails under the report raises the error trap's number
// for the failure, not the console's file code. The report reads its form
// from the library first; a failure there leaves the form unread, which is
// a bad record length (59), or is passed over where the loader only reads
// help texts. The first failure past those is the data file's.
TEST_F(ListingTest, DataFileFailuresRaiseTheTrapsNumbers) {
  struct Case {
    OsOp op;
    int err;
    int number;
  };
  // A failed read is a device fault, 25. Too many open files gives 67, whether the process
  // (EMFILE) or the whole system (ENFILE) has run out.
  for (const Case& c :
       {Case{OsOp::Read, EIO, 25}, Case{OsOp::Open, EMFILE, 67}, Case{OsOp::Open, ENFILE, 67}}) {
    int raised = 0;
    // Moves the fault one call later on each pass while the report gets through (0) or stops at
    // its form (59). The first other number ends the search. The limit of 40 ends it too if none
    // comes, and the comparison below then fails.
    for (int nth = 1; nth <= 40 && (raised == 0 || raised == 59); ++nth) {
      // The data file is written before the fault is set, so the fault cannot hit the test's own
      // writing.
      WriteFile("MARKUP.DB", {NamedRecord::Blank("MARKUP")});
      OsInjectFault(c.op, nth, c.err);
      // Cleared on each pass, or a 59 from the pass before would pass for the result of a report
      // that raised nothing.
      raised = 0;
      try {
        PrintMarkupListing(source_, "MARKUP");
      } catch (const RuntimeError& e) {
        raised = e.Number();
      }
      // A fault whose turn did not come would still be waiting and could strike in the next pass.
      OsClearFaults();
      // Checked on each pass, so no job may stay open whether the form or the data file failed.
      EXPECT_FALSE(PrinterJobOpen());
    }
    EXPECT_EQ(raised, c.number) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace warble
