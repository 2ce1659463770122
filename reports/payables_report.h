// The Payables report and the 1099 Summary. Payables: per vendor with open
// bills (or payments no bill took), the open balances aged by due date into
// current, 1-30, 31-60, 61-90 and over 90 days past due, the total owed, and
// what falls due by a day typed on the report's form; printed, or as a PDF
// of the same page. 1099 Summary: per 1099 vendor, what the payments of a
// calendar year paid (by payment date), flagged at or above the reporting
// threshold, with totals; printed, or as a CSV file for the filing service.
// The figures are those of data/payables.h. A tax id is shown with all but
// its last four digits masked, in print, in the PDF and in the CSV unless
// the CSV is asked for in full. Relies on the print job, the PDF printer,
// the exports' atomic file writer and the table of files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/print_format.h"
#include "data/payables.h"
#include "reports/listings.h"

namespace warble {

// ---- Payables ----------------------------------------------------------------

// The payables of the data directory on day asOf, with what falls due by
// day dueBy (kNullDate: none).
std::vector<VendorPayable> ReadPayables(RecordFiles& files, const std::string& library, int asOf,
                                        int dueBy);

// The report's lines into out (no page-length or form feed), vendors named
// from VENDOR.DB.
void WritePayablesReport(PrintWriter& out, const std::vector<VendorPayable>& payables,
                         const std::map<std::string, std::string>& names, int asOf, int dueBy);

// Prints the report.
void PrintPayables(const ReportSource& source, int asOf, int dueBy);

// Writes the report's page as the PDF file at path (author: the company).
void WritePayablesPdf(const ReportSource& source, int asOf, int dueBy, const std::string& path,
                      const std::string& author);

// ---- 1099 Summary ------------------------------------------------------------

void Write1099Summary(PrintWriter& out, const std::vector<Vendor1099>& summary, int year,
                      int64_t thresholdCents);

void Print1099Summary(const ReportSource& source, int year, int64_t thresholdCents);

// The CSV text (CRLF lines, a header of column names): VENDOR, NAME, TAXID,
// BOX, YEAR, PAID, REPORTABLE (Y/N), a row per 1099 vendor. The tax id is
// masked unless withIds.
std::string Summary1099Csv(const std::vector<Vendor1099>& summary, int year, bool withIds);

// Writes Summary1099Csv as the file at path (replaced atomically);
// RuntimeError 75 when it cannot be written.
void Write1099Csv(const ReportSource& source, int year, int64_t thresholdCents,
                  const std::string& path, bool withIds);

}  // namespace warble
