// The seven listing reports of the Reports menu: customers, employees, labor
// expense per job, material expense per job, products, markup rates and
// workman's compensation rates; and the customer statement with its aging. Each shows the
// background screens "OPENING" and "GENREP", reads its data file NAME.DB from the first record to
// the last in stored order (block scans of data/record_files.h), and prints one line per record
// under a fixed heading, with totals where the report has them. The fields of each record are found
// by name in the report's form, through the table of files (data/file_layouts.h), loaded from the
// library the report screens are drawn from. Relies on the printer (console/printer.h), the printer
// line conventions (console/print_format.h), the date and text primitives and the screen library's
// ShowFormScreen.
//
// Fields printed, by form:
//   WBCUST   ACCT, NAME, ADDRESS, PHONE
//   EMPLOYE  EMPNO, NAME, ADDRESS, PHONE, PAYRATE
//   LABEXP   ACCT (the job), ENTRYDT, EMPNO, EMPNAME, LABOR, TOTAL
//   MATEXP   ACCT (the job), ENTRYDT, MATL, CUSTNAME, MATAMT, TOTAL
//   PRODUCT  CODE, DESC, COST, PRICE, ONHAND, VALUE
//   MARKUP   CODE, RATE (percent)
//   WORKMAN  CODE, DESC, RATE (percent)
// An empty numeric field (the null value of its type, forms/field_model.h)
// prints blank in its column, a date included, and counts 0 in the totals.
// The record count is the file length / record length, rounded down; a torn
// last record is not printed. A missing data file is created empty.
//
// A printer fault (25, 27) or a file error stops the report where it
// happened with RuntimeError; the print job is abandoned first.
#pragma once

#include <string>

#include "data/record_files.h"

namespace warble {

// What a report reads: the run's record files, and the screen library its
// forms and the background screens "OPENING" and "GENREP" come from
// ("WARB15" unless the program found its pair elsewhere).
struct ReportSource {
  RecordFiles& Files;
  std::string ScreenLibrary = "WARB15";
};

// Customer listing of ReportName.DB ("WBCUST").
void PrintCustomerListing(const ReportSource& source, const std::string& ReportName);
// Employee listing of ReportName.DB ("EMPLOYE").
void PrintEmployeeListing(const ReportSource& source, const std::string& ReportName);
// Labor expense of one job between two dates, of ReportName.DB ("LABEXP").
// job, fromDate and toDate are the trimmed texts of the parameter form. A
// date text that gives no day number sets no bound on its side. The totals
// are sums over the printed records.
void PrintLaborExpense(const ReportSource& source, const std::string& ReportName,
                       const std::string& job, const std::string& fromDate,
                       const std::string& toDate);
// Material expense of one job between two dates, of ReportName.DB
// ("MATEXP"); selection and totals as the labor expense.
void PrintMaterialExpense(const ReportSource& source, const std::string& ReportName,
                          const std::string& job, const std::string& fromDate,
                          const std::string& toDate);
// Product listing of ReportName.DB ("PRODUCT"), with the inventory total.
void PrintProductListing(const ReportSource& source, const std::string& ReportName);
// Markup rates listing of ReportName.DB ("MARKUP").
void PrintMarkupListing(const ReportSource& source, const std::string& ReportName);
// Workman's compensation rates listing of ReportName.DB ("WORKMAN").
void PrintWorkmanCompListing(const ReportSource& source, const std::string& ReportName);

// Customer statements on day `today`: for the account (or, when it is
// empty, every customer with an open balance, by account) each open invoice
// with its date, age in days, total, paid and balance and its aging
// bucket, the balances per bucket (current, 31-60, 61-90, over 90 days)
// and the balance due; the figures are those of data/balances.h, read from
// INVOI.DB and CUSTREC.DB, with the name from WBCUST.DB.
void PrintCustomerStatements(const ReportSource& source, const std::string& account, int today);

// Whether an expense record dated day lies in the range of the two day
// numbers (DateToDays of the parameter texts); a bound that is no day number
// (kBadDayNumber) is no bound.
bool ExpenseDateSelected(int day, int fromDay, int toDay);

// The telephone as printed: stored abcdefghij gives "(abc) def-ghij".
std::string PrintedTelephone(const std::string& stored);

// The Job Status report: for the job of account, or every Active job when
// it is empty, each phase of its schedule (and each phase of costs outside
// it) with the estimate, the approved changes, the revised estimate, the
// cost to date by column, percent complete and margin at completion; then
// the job's contract sum to date, billed and received to date, the earned
// revenue and the over- or under-billing (data/jobs.h has the formulas).
void PrintJobStatus(const ReportSource& source, const std::string& account);

}  // namespace warble
