// The Payables report and the 1099 Summary.
#include "reports/payables_report.h"

#include <array>
#include <map>

#include "console/console.h"
#include "console/cp437.h"
#include "console/dates.h"
#include "console/error.h"
#include "console/printer.h"
#include "console/text.h"
#include "data/file_layouts.h"
#include "forms/field_model.h"
#include "reports/export_table.h"
#include "reports/exports.h"
#include "reports/pdf_print_job.h"
#include "reports/print_job.h"

namespace warble {

namespace {

// The bucket stops lie 11 columns apart, exactly the width of this mask, so neighboring amounts
// touch without overlapping: the last starts at 53 and fills through 63, and the owed column
// starts at 65. A wider mask means moving kBucketStops, kOwedStop and the heading positions with
// it.
constexpr std::string_view kBucketMoney = "$$##,###.##";    // 11 wide
constexpr std::string_view kOwedMoney = "$$###,###.##";     // 12 wide
constexpr std::string_view kTotalMoney = "$$#,###,###.##";  // 14 wide
// The bucket columns: current, 1-30, 31-60, 61-90, over 90.
constexpr int kBucketStops[kPayableBuckets] = {9, 20, 31, 42, 53};
constexpr int kOwedStop = 65;

// Amounts are added up as whole cents and pass through here only to be printed, so no rounding
// error builds up in the totals.
double Dollars(int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The null date gives an empty text instead of being converted as if it were a day number.
std::string DateText(int day) { return day == kNullDate ? std::string() : DaysToDate(day); }

// Vendor names by code (trimmed), the first record of a code.
std::map<std::string, std::string> VendorNames(RecordFiles& files, const std::string& library) {
  const FileLayout vendors = LoadFileLayout(library, "VENDOR");
  std::map<std::string, std::string> names;
  for (const std::string& r : ReadAllRecords(files, vendors)) {
    // The code is trimmed because WritePayablesReport looks names up by the vendor code as it
    // stands in the payable; a key with its field padding would not match.
    names.emplace(std::string(TrimBoth(FieldBytes(r, vendors.Field("CODE")))),
                  std::string(TrimBoth(FieldBytes(r, vendors.Field("NAME")))));
  }
  return names;
}

// A page of lines as a PDF, through the PDF printer.
void WritePagePdf(PrintWriter& out, const std::string& path, const PrintJobInfo& info) {
  // One small writer serves for both control sequences: the page length has to come before the
  // report's lines and the form feed after them. This counts on Take leaving the writer empty, or
  // the page length would be sent twice. The out writer is drained too.
  PrintWriter page;
  page.ControlLine(PageLengthSequence());
  std::string bytes = page.Take() + out.Take();
  page.ControlLine(FormFeedSequence());
  bytes += page.Take();
  DocumentJob job = OpenPdfPrintJob(path, info);
  try {
    job.Write(bytes);
    job.Finish();
  } catch (...) {
    // The unfinished job is given up before the exception goes on, so the caller still gets the
    // original error.
    job.Abandon();
    throw;
  }
}

void TimeLine(PrintWriter& out) {
  out.TextAt(5, CurrentTimeText());
  out.TextAt(67, CurrentDateText());
  out.EndLine();
}

}  // namespace

std::vector<VendorPayable> ReadPayables(RecordFiles& files, const std::string& library, int asOf,
                                        int dueBy) {
  // The bills, payments and applications come from a single read of the books, so the open
  // balances and the money applied to no bill are worked out from the same records.
  const PayablesBooks books = ReadPayablesBooks(files, LoadPayablesLayouts(library));
  return PayablesOf(books.Bills, UnappliedCents(books.Payments, books.Applications, books.Bills),
                    asOf, dueBy);
}

void WritePayablesReport(PrintWriter& out, const std::vector<VendorPayable>& payables,
                         const std::map<std::string, std::string>& names, int asOf, int dueBy) {
  out.TextAt(33, "P A Y A B L E S");
  out.EndLine();
  out.EndLine();
  TimeLine(out);
  std::string aged = "Open bills aged on " + DateText(asOf) + " by days past due";
  if (dueBy != kNullDate) aged += "; due by " + DateText(dueBy);
  out.TextAt(3, aged);
  out.EndLine();
  out.ControlLine(SeparatorLine());
  out.TextAt(1, "Vendor");
  out.TextAt(13, "Current");
  out.TextAt(27, "1-30");
  out.TextAt(37, "31-60");
  out.TextAt(48, "61-90");
  out.TextAt(57, "Over 90");
  out.TextAt(67, "Total Owed");
  out.EndLine();
  out.ControlLine(SeparatorLine());
  // Totals are gathered while the vendor rows print, so the report makes one pass over the
  // payables and its totals cover exactly the rows shown.
  std::array<int64_t, kPayableBuckets> totals{};
  int64_t owed = 0;
  int64_t dueByAll = 0;
  int64_t unapplied = 0;
  for (const VendorPayable& v : payables) {
    out.TextAt(1, v.Vendor);
    for (int b = 0; b < kPayableBuckets; ++b) {
      out.Stop(kBucketStops[b]);
      out.Number(Dollars(v.BucketCents[static_cast<size_t>(b)]), kBucketMoney);
      totals[static_cast<size_t>(b)] += v.BucketCents[static_cast<size_t>(b)];
    }
    out.Stop(kOwedStop);
    out.Number(Dollars(v.OwedCents()), kOwedMoney);
    out.EndLine();
    const auto name = names.find(v.Vendor);
    // A vendor with no record, or with a blank name, simply gets no name line; its amounts are
    // already printed above.
    if (name != names.end() && !name->second.empty()) {
      out.TextAt(3, name->second.substr(0, 34));
      out.EndLine();
    }
    // The stored amount is printed with its sign turned, so 5000 cents unapplied shows as 50.00
    // negative. A vendor with none gets no line.
    if (v.UnappliedCents != 0) {
      out.TextAt(39, "Less paid on no bill");
      out.Stop(kOwedStop);
      out.Number(Dollars(-v.UnappliedCents), kOwedMoney);
      out.EndLine();
    }
    if (dueBy != kNullDate) {
      out.TextAt(39, "Due by " + DateText(dueBy));
      out.Stop(kOwedStop);
      out.Number(Dollars(v.DueByCents), kOwedMoney);
      out.EndLine();
    }
    owed += v.OwedCents();
    // Added up even when no due-by day was given; the sum is printed only under the dueBy test
    // below.
    dueByAll += v.DueByCents;
    unapplied += v.UnappliedCents;
  }
  if (payables.empty()) {
    out.TextAt(3, "Nothing is owed to any vendor: every bill is paid.");
    out.EndLine();
    out.ControlLine(SeparatorLine());
    // With no vendors the report ends here, closed by its own separator, and prints no rows of
    // zero totals.
    return;
  }
  out.ControlLine(SeparatorLine());
  out.TextAt(1, "Totals");
  for (int b = 0; b < kPayableBuckets; ++b) {
    out.Stop(kBucketStops[b]);
    out.Number(Dollars(totals[static_cast<size_t>(b)]), kBucketMoney);
  }
  out.Stop(kOwedStop);
  out.Number(Dollars(owed), kOwedMoney);
  out.EndLine();
  if (unapplied != 0) {
    out.TextAt(39, "Less paid on no bill");
    out.Stop(kOwedStop);
    out.Number(Dollars(-unapplied), kOwedMoney);
    out.EndLine();
  }
  out.EndLine();
  out.TextAt(35, "Total Owed To Vendors --->  ");
  // The same sum as in the totals row, set in the wider mask that has room for millions.
  out.Number(Dollars(owed), kTotalMoney);
  out.EndLine();
  if (dueBy != kNullDate) {
    out.TextAt(35, "Due By " + DateText(dueBy) + " ------->  ");
    out.Number(Dollars(dueByAll), kTotalMoney);
    out.EndLine();
  }
  out.ControlLine(SeparatorLine());
}

void PrintPayables(const ReportSource& source, int asOf, int dueBy) {
  // Payables and vendor names are both read before the print job is opened, so a file error in
  // either is thrown before there is a job to abandon.
  const std::vector<VendorPayable> payables =
      ReadPayables(source.Files, source.ScreenLibrary, asOf, dueBy);
  const std::map<std::string, std::string> names = VendorNames(source.Files, source.ScreenLibrary);
  PrintJob job("Payables");
  WritePayablesReport(job.Out(), payables, names, asOf, dueBy);
  job.Finish();
}

void WritePayablesPdf(const ReportSource& source, int asOf, int dueBy, const std::string& path,
                      const std::string& author) {
  const std::vector<VendorPayable> payables =
      ReadPayables(source.Files, source.ScreenLibrary, asOf, dueBy);
  PrintWriter out;
  WritePayablesReport(out, payables, VendorNames(source.Files, source.ScreenLibrary), asOf, dueBy);
  WritePagePdf(out, path, {"Payables", author});
}

void Write1099Summary(PrintWriter& out, const std::vector<Vendor1099>& summary, int year,
                      int64_t thresholdCents) {
  out.TextAt(29, "1 0 9 9   S U M M A R Y");
  out.EndLine();
  out.EndLine();
  TimeLine(out);
  // A scratch writer lays the threshold out with a money mask, and the trimming below drops the
  // mask's leading blanks so that the amount can stand inside a sentence: 60000 cents reads as
  // $600.00.
  PrintWriter threshold;
  threshold.Number(Dollars(thresholdCents), "$$###,###.##");
  const std::string shown = threshold.Take();
  out.TextAt(3, "Payments of calendar year " + std::to_string(year) +
                    " by payment date; reported at or above " + std::string(TrimBoth(shown)));
  out.EndLine();
  out.ControlLine(SeparatorLine());
  out.TextAt(1, "Vendor");
  out.TextAt(10, "Name");
  out.TextAt(42, "Tax Id");
  out.TextAt(55, "Box");
  out.TextAt(67, "Paid");
  out.TextAt(75, "1099");
  out.EndLine();
  out.ControlLine(SeparatorLine());
  int64_t all = 0;
  int64_t reported = 0;
  int count = 0;
  for (const Vendor1099& v : summary) {
    out.TextAt(1, v.Vendor);
    // Cut to 31 characters, the name ends at column 40 at the latest and leaves a blank before the
    // tax id at 42.
    out.TextAt(10, v.Name.substr(0, 31));
    // This page has no switch for full tax ids; only the CSV takes one.
    out.TextAt(42, MaskedIdentity(v.TaxId));
    out.TextAt(55, v.Box);
    out.Stop(61);
    out.Number(Dollars(v.PaidCents), kOwedMoney);
    if (v.Reportable) out.TextAt(76, "Yes");
    out.EndLine();
    // Every listed vendor counts in this sum, while the reported sum and the count take only those
    // flagged Reportable.
    all += v.PaidCents;
    if (v.Reportable) {
      reported += v.PaidCents;
      ++count;
    }
  }
  // Unlike the Payables report, an empty summary goes on to print its totals, which are then zero.
  if (summary.empty()) {
    out.TextAt(3, "No vendor is marked for a 1099.");
    out.EndLine();
  }
  out.ControlLine(SeparatorLine());
  out.TextAt(29, "Paid To 1099 Vendors ------->  ");
  out.Number(Dollars(all), kTotalMoney);
  out.EndLine();
  // Both endings are six characters long, the singular padded with a blank, so the arrow and
  // amount do not shift between one form and several.
  out.TextAt(29, "Reported On " + std::to_string(count) + (count == 1 ? " 1099 " : " 1099s") +
                     " ------->  ");
  out.Number(Dollars(reported), kTotalMoney);
  out.EndLine();
  out.ControlLine(SeparatorLine());
}

void Print1099Summary(const ReportSource& source, int year, int64_t thresholdCents) {
  const std::vector<Vendor1099> summary =
      Summary1099(source.Files, source.ScreenLibrary, year, thresholdCents);
  PrintJob job("1099 Summary " + std::to_string(year));
  Write1099Summary(job.Out(), summary, year, thresholdCents);
  job.Finish();
}

std::string Summary1099Csv(const std::vector<Vendor1099>& summary, int year, bool withIds) {
  std::string text = CsvLine({"VENDOR", "NAME", "TAXID", "BOX", "YEAR", "PAID", "REPORTABLE"});
  for (const Vendor1099& v : summary) {
    // The sign is taken off first and put back at the end, because dividing a small negative
    // amount would lose it: -5 / 100 is 0. So -5 becomes "0.05" and then "-0.05", and -1205
    // becomes "-12.05". The extra "0" keeps two decimals when the cents are below ten.
    const int64_t cents = v.PaidCents < 0 ? -v.PaidCents : v.PaidCents;
    std::string paid = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                       std::to_string(cents % 100);
    if (v.PaidCents < 0) paid.insert(0, "-");
    // Text fields are converted from code page 437 to UTF-8 for the file. The masking is done
    // before the conversion, on the id as stored.
    text += CsvLine({Cp437ToUtf8(v.Vendor), Cp437ToUtf8(v.Name),
                     Cp437ToUtf8(withIds ? v.TaxId : MaskedIdentity(v.TaxId)), Cp437ToUtf8(v.Box),
                     std::to_string(year), paid, v.Reportable ? "Y" : "N"});
  }
  return text;
}

void Write1099Csv(const ReportSource& source, int year, int64_t thresholdCents,
                  const std::string& path, bool withIds) {
  // Read outside the try block, so errors from the data files reach the caller unchanged; only a
  // failure to write the CSV is turned into a RuntimeError, keeping the exporter's message.
  const std::vector<Vendor1099> summary =
      Summary1099(source.Files, source.ScreenLibrary, year, thresholdCents);
  try {
    WriteFileAtomically(path, Summary1099Csv(summary, year, withIds));
  } catch (const ExportError& e) {
    throw RuntimeError(kErrAccessDenied, e.what());
  }
}

}  // namespace warble
