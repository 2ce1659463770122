// The Payables report's page and the 1099 Summary's CSV from a small set of
// books in a data directory: two vendors' bills, two payments applied to
// them with a discount and one applied to none, aged on a fixed day; and a
// tax id that leaves the CSV masked unless asked for in full.
#include "reports/payables_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "console/dates.h"
#include "forms/field_model.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

using testing::NamedRecord;

int Day(const char* mdy) { return DateToDays(mdy); }

// Each test gets a data directory of its own and one set of open files, so a test writes its
// record files with Write before ReadPayables opens them.
class PayablesReportTest : public ::testing::Test {
 protected:
  PayablesReportTest() { testing::CopyLibraryPair(dir_.Path()); }
  // This body runs before any member is destroyed, so the record files are closed while their
  // directory is still held by dir_.
  ~PayablesReportTest() override { files_.CloseAllFiles(); }
  // Replaces the form's whole data file with the given records, joined with nothing between them;
  // a second call for the same form drops the first call's records. It returns void because
  // ASSERT_NE leaves the function with a bare return.
  void Write(const char* form, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    std::FILE* f = std::fopen(dir_.File(testing::LayoutOf(form).DataFile).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A delivery whose receipt and vendor invoice carry the same date. The bill is goods plus
  // freight: 1000 and 50 make 1050.00 owed.
  static std::string Received(const char* number, const char* vendor, const char* date,
                              double goods, double freight) {
    return NamedRecord::Blank("MERCREC")
        .Set("RCVNO", number)
        .Set("VENDOR", vendor)
        .SetDay("RCVDATE", Day(date))
        .SetDay("INVDATE", Day(date))
        .SetNumber("GOODSCST", goods)
        .SetNumber("FREIGHT", freight);
  }
  // The arguments are paid, then discount, both doubles, so swapping them still compiles. The
  // payment date is the same for every caller.
  static std::string Payment(const char* pay, const char* vendor, double paid, double discount) {
    return NamedRecord::Blank("VENDPAY")
        .Set("PAY", pay)
        .Set("VENDOR", vendor)
        .SetDay("PAYDATE", Day("03-01-2027"))
        .SetNumber("DISCOUNT", discount)
        .SetNumber("PAID", paid);
  }
  // The page's lines, CR LF taken off.
  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // Gives the first line that begins with start, as rfind from position 0 can match nowhere else.
  // When none does, the text returned names what was sought, so a failed comparison explains
  // itself.
  static std::string LineOf(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines) {
      if (l.rfind(start, 0) == 0) return l;
    }
    return "(no line " + start + ")";
  }
  testing::TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(PayablesReportTest, EachVendorAgedByDueDateWithTheTotalOwedAndWhatIsDueBy) {
  // No terms on file: each delivery is due on its vendor invoice's date.
  Write("VENDOR", {NamedRecord::Blank("VENDOR").Set("CODE", "LUMBER").Set("NAME", "Valley Lumber"),
                   NamedRecord::Blank("VENDOR").Set("CODE", "OHM").Set("NAME", "Ohm Electric")});
  Write("MERCREC", {Received("RCV-0001", "LUMBER", "01-10-2027", 1000, 50),
                    Received("RCV-0002", "LUMBER", "02-01-2027", 400, 0),
                    Received("RCV-0003", "LUMBER", "02-20-2027", 250, 12.50),
                    Received("RCV-0004", "OHM", "12-01-2026", 120, 0),
                    Received("RCV-0005", "OHM", "03-31-2027", 500, 0)});
  NamedRecord first = NamedRecord::Blank("PAYAPPL");
  first.Set("PAY", "00001").Set("VENDOR", "LUMBER");
  // 1029.00 applied and 21.00 of discount close RCV-0001's 1050.00 in full, so it must not show up
  // in any bucket.
  first.Set("BILL1", "RCV-0001").Set("K1", "R").SetNumber("APPL1", 1029).SetNumber("DISC1", 21);
  // 100.00 off RCV-0002's 400.00 leaves the 300.00 expected below.
  first.Set("BILL2", "RCV-0002").Set("K2", "R").SetNumber("APPL2", 100);
  Write("PAYAPPL", {first});
  // Payment 00001 applies 1129.00 and 21.00 of discount; 00002 to OHM
  // applies nothing: 20.00 off what OHM is owed.
  Write("VENDPAY", {Payment("00001", "LUMBER", 1129, 21), Payment("00002", "OHM", 20, 0)});

  // The first day is the one bills are aged on, the second the due-by day; the same pair must go
  // to WritePayablesReport, which prints the due-by date.
  const std::vector<VendorPayable> payables =
      ReadPayables(files_, dir_.File("Warb15.QSL"), Day("03-31-2027"), Day("03-15-2027"));
  ASSERT_EQ(payables.size(), 2U);
  // LUMBER owes 300.00 due 02-01 (58 days) and 262.50 due 02-20 (39 days).
  EXPECT_EQ(payables[0].BucketCents[2], 56250);
  // The one bucket holds all that LUMBER owes, since its payment was applied in full: 300.00 +
  // 262.50 = 562.50.
  EXPECT_EQ(payables[0].OwedCents(), 56250);
  EXPECT_EQ(payables[1].OwedCents(), 60000);  // 500.00 + 120.00 - 20.00

  PrintWriter out;
  WritePayablesReport(out, payables, {{"LUMBER", "Valley Lumber"}, {"OHM", "Ohm Electric"}},
                      Day("03-31-2027"), Day("03-15-2027"));
  const std::vector<std::string> lines = Lines(out.Take());
  EXPECT_EQ(LineOf(lines, "LUMBER"),
            "LUMBER        $0.00      $0.00    $562.50      $0.00      $0.00      $562.50");
  // The 500.00 falls due on the aging day itself and stands in the first column; the 120.00 is 120
  // days old and stands in the last. The columns add to 620.00 but the total is 600.00, because
  // the unapplied 20.00 belongs to no bucket.
  EXPECT_EQ(LineOf(lines, "OHM"),
            "OHM         $500.00      $0.00      $0.00      $0.00    $120.00      $600.00");
  EXPECT_EQ(LineOf(lines, "  Valley Lumber"), "  Valley Lumber");
  // The buckets add to 1,182.50; the total is 20.00 lower for the payment on no bill.
  EXPECT_EQ(LineOf(lines, "Totals"),
            "Totals      $500.00      $0.00    $562.50      $0.00    $120.00    $1,162.50");
  bool less = false;
  bool owed = false;
  bool due = false;
  // These lines begin with blanks, so they are compared whole, indent included, wherever they
  // stand on the page.
  for (const std::string& l : lines) {
    less = less || l == std::string(38, ' ') + "Less paid on no bill           -$20.00";
    owed = owed || l == std::string(34, ' ') + "Total Owed To Vendors --->       $1,162.50";
    // Due by 03-15: LUMBER's 562.50 and OHM's 120.00.
    due = due || l == std::string(34, ' ') + "Due By 03-15-2027 ------->         $682.50";
  }
  EXPECT_TRUE(less);
  EXPECT_TRUE(owed);
  EXPECT_TRUE(due);
}

TEST_F(PayablesReportTest, NoBillsSaysNothingIsOwed) {
  PrintWriter out;
  // With kNullDate for the due-by day the page leaves out its Due By line, as the last check
  // shows.
  WritePayablesReport(out, {}, {}, Day("03-31-2027"), kNullDate);
  const std::string page = out.Take();
  EXPECT_NE(page.find("Nothing is owed to any vendor: every bill is paid."), std::string::npos);
  EXPECT_EQ(page.find("Due By"), std::string::npos);
}

TEST(Summary1099CsvTest, TheTaxIdIsMaskedUnlessAskedForInFull) {
  Vendor1099 v;
  // The comma in the name makes the CSV quote that field, and 60001 cents must print as 600.01.
  v.Vendor = "OVER";
  v.Name = "Over, Roofing";
  v.TaxId = "123-45-6789";
  v.Box = "NEC-1";
  v.PaidCents = 60001;
  v.Reportable = true;
  EXPECT_EQ(Summary1099Csv({v}, 2026, false),
            "VENDOR,NAME,TAXID,BOX,YEAR,PAID,REPORTABLE\r\n"
            "OVER,\"Over, Roofing\",***-**-6789,NEC-1,2026,600.01,Y\r\n");
  // The last argument changes the tax id column and nothing else in the row.
  EXPECT_EQ(Summary1099Csv({v}, 2026, true),
            "VENDOR,NAME,TAXID,BOX,YEAR,PAID,REPORTABLE\r\n"
            "OVER,\"Over, Roofing\",123-45-6789,NEC-1,2026,600.01,Y\r\n");
}

}  // namespace
}  // namespace warble
