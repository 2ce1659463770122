// The seven listing reports of the Reports menu: customers, employees, labor
// expense per job, material expense per job, products, markup rates and
// workman's compensation rates. Each shows the background screens "OPENING"
// and "GENREP", reads its data file NAME.DB from the first record to the last
// in stored order (in large blocks, never a read per record), and prints one
// line per record under a fixed heading, with totals where the report has
// them. Relies on the printer (console/printer.h), the printer line
// conventions (console/print_format.h), the date and text primitives, the
// OS file layer and the screen library's ShowFormScreen.
//
// Records read (byte offsets from 0 within the record; texts fixed length,
// reals 8-byte IEEE little-endian, day numbers int16 LE, counts int32 LE):
//   FILE     LENGTH  OFFSET   SIZE  DESCRIPTION
//   WBCUST   134     1        8     account number
//                    11       32    name
//                    43       32    address
//                    100      10    telephone
//   EMPLOYE  234     1        8     employee number
//                    11       33    name
//                    44       33    address
//                    102      10    telephone
//                    121      8     pay rate (real)
//   LABEXP   256     1        8     customer account (the job)
//                    9        2     entry date (day number)
//                    179      8     employee number
//                    187      32    employee name
//                    231      8     labor amount (real)
//                    247      8     total cost (real)
//   MATEXP   190     1        8     customer account (the job)
//                    9        2     entry date (day number)
//                    11       32    customer name
//                    129      8     material code
//                    169      8     material amount (real)
//                    181      8     total cost (real)
//   PRODUCT  146     0        8     product code
//                    8        30    description
//                    100      8     sale price (real)
//                    110      8     cost (real)
//                    134      4     quantity on hand (int32)
//                    138      8     value on hand (real)
//   MARKUP   14      1        5     markup code
//                    6        8     markup rate in percent (real)
//   WORKMAN  44      1        5     workman's compensation code
//                    6        30    description
//                    36       8     rate in percent (real)
// An empty numeric field (the null value of its type, forms/field_model.h)
// prints blank in its column, a date included, and counts 0 in the totals.
// The record count is the file length / record length, rounded down; a torn
// last record is not printed. A missing data file is created empty.
//
// A printer fault (25, 27) or a file error stops the report where it
// happened with RuntimeError; the print job is abandoned first.
#pragma once

#include <string>

namespace warble {

// The record lengths of the files the listings read.
inline constexpr int kCustomerRecordLength = 134;
inline constexpr int kEmployeeRecordLength = 234;
inline constexpr int kLaborRecordLength = 256;
inline constexpr int kMaterialRecordLength = 190;
inline constexpr int kProductRecordLength = 146;
inline constexpr int kMarkupRecordLength = 14;
inline constexpr int kWorkmanRecordLength = 44;

// The screen library the background screens "OPENING" and "GENREP" are drawn
// from ("WARB15" unless the program found its pair elsewhere).
void SetReportScreenLibrary(const std::string& name);
// The library set by SetReportScreenLibrary.
const std::string& ReportScreenLibrary();

// Customer listing of ReportName.DB ("WBCUST").
void PrintCustomerListing(const std::string& ReportName);
// Employee listing of ReportName.DB ("EMPLOYE").
void PrintEmployeeListing(const std::string& ReportName);
// Labor expense of one job between two dates, of ReportName.DB ("LABEXP").
// job, fromDate and toDate are the trimmed texts of the parameter form. A
// date text that gives no day number sets no bound on its side. The totals
// are sums over the printed records.
void PrintLaborExpense(const std::string& ReportName, const std::string& job,
                       const std::string& fromDate, const std::string& toDate);
// Material expense of one job between two dates, of ReportName.DB
// ("MATEXP"); selection and totals as the labor expense.
void PrintMaterialExpense(const std::string& ReportName, const std::string& job,
                          const std::string& fromDate, const std::string& toDate);
// Product listing of ReportName.DB ("PRODUCT"), with the inventory total.
void PrintProductListing(const std::string& ReportName);
// Markup rates listing of ReportName.DB ("MARKUP").
void PrintMarkupListing(const std::string& ReportName);
// Workman's compensation rates listing of ReportName.DB ("WORKMAN").
void PrintWorkmanCompListing(const std::string& ReportName);

// Whether an expense record dated day lies in the range of the two day
// numbers (DateToDays of the parameter texts); a bound that is no day number
// (kBadDayNumber) is no bound.
bool ExpenseDateSelected(int day, int fromDay, int toDay);

// The telephone as printed: stored abcdefghij gives "(abc) def-ghij".
std::string PrintedTelephone(const std::string& stored);

}  // namespace warble
