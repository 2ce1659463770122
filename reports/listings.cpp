// The listing reports: a common frame (background screens, data file,
// heading) around one detail line per record and the report's closing lines.
#include "reports/listings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/dates.h"
#include "console/text.h"
#include "data/applications.h"
#include "data/balances.h"
#include "data/file_layouts.h"
#include "data/jobs.h"
#include "data/record_files.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "reports/print_job.h"

namespace warble {

namespace {

// The data file of a report, opened through the table of files and closed
// when the report ends, also when an error unwinds it.
class ReportFile {
 public:
  // Opens the layout's data file (found without regard to case), creating it
  // empty when it is missing; a read-only file can still be listed.
  ReportFile(RecordFiles& files, const FileLayout& layout)
      : files_(files),
        fileNo_(files.OpenRecordFileToRead(layout.DataFile, layout.RecordLength)),
        length_(static_cast<size_t>(layout.RecordLength)) {}
  ~ReportFile() { files_.CloseRecordFile(fileNo_); }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Visits every whole record in stored order.
  void Scan(const std::function<void(std::string_view record)>& visit) {
    files_.ScanRecordBlocks(fileNo_, 1, kReportBlockBytes, [&](int32_t, std::string_view records) {
      for (size_t at = 0; at < records.size(); at += length_) visit(records.substr(at, length_));
      return true;
    });
  }

 private:
  // Records read in one block: large enough that a scan of a big file costs
  // a few hundred reads, small enough to stay in the cache.
  static constexpr size_t kReportBlockBytes = size_t{1} << 20;
  RecordFiles& files_;
  int fileNo_;
  size_t length_;
};

// The layout of a report's form, read from the library the report screens
// come from, with the data file named by the report.
FileLayout ReportLayout(const ReportSource& source, std::string_view form,
                        const std::string& reportName) {
  FileLayout layout = LoadFileLayout(source.ScreenLibrary, form);
  layout.DataFile = reportName + ".DB";
  return layout;
}

// An amount through a print format; an empty one is blanks as wide as a
// printed number, so the line keeps the shape of the others.
void PrintAmount(PrintWriter& out, std::optional<double> amount, std::string_view format) {
  if (amount) {
    out.Number(*amount, format);
  } else {
    out.Text(std::string(FormatForPrint(format, 0).size(), ' '));
  }
}

// A day number as its date text; no date is blank.
void PrintDate(PrintWriter& out, int day) {
  out.Text(day == kNullDate ? std::string(10, ' ') : DaysToDate(day));
}

// A rate in percent and its sign at signColumn; an empty rate leaves both
// blank rather than print a sign beside no number.
void PrintRate(PrintWriter& out, std::optional<double> rate, int signColumn) {
  PrintAmount(out, rate, "##.##");
  if (rate) out.TextAt(signColumn, "%");
}

// The heading of a report: one column stop and text per heading.
struct Heading {
  int column;
  const char* text;
};

// What differs from one report to the next.
struct ReportShape {
  const char* title;
  int titleColumn;
  int dateColumn;
  std::vector<Heading> headings;
};

// Steps 1 and 2 of every report: the background screens, which stay while
// it prints (a report waits for no key); an error drawing them is ignored.
void ShowReportScreens(std::string library) {
  for (const char* form : {"OPENING", "GENREP"}) {
    int16_t handling = kShadow;
    int16_t error = 0;
    ShowFormScreen(library, form, 0, handling, error);
  }
  PresentScreen();
}

// Steps 4-7: the title, an empty line, the time line, and the headings
// between two separator lines.
void PrintHeading(PrintJob& job, const ReportShape& shape) {
  PrintWriter& out = job.Out();
  out.TextAt(shape.titleColumn, shape.title);
  out.EndLine();
  out.EndLine();
  job.TimeLine(shape.dateColumn);
  out.ControlLine(SeparatorLine());
  for (const Heading& h : shape.headings) out.TextAt(h.column, h.text);
  out.EndLine();
  out.ControlLine(SeparatorLine());
}

// The common frame: screens, data file, heading, a detail line per record
// (the visitor prints it, or not), the closing lines, form feed and closing
// escape; the print job is titled jobTitle. The data file is closed when it
// returns or raises.
void RunReport(const ReportSource& source, const FileLayout& layout, const ReportShape& shape,
               const std::string& jobTitle,
               const std::function<void(std::string_view, PrintWriter&)>& detail,
               const std::function<void(PrintWriter&)>& closing) {
  ShowReportScreens(source.ScreenLibrary);
  ReportFile file(source.Files, layout);
  PrintJob job(jobTitle);
  PrintWriter& out = job.Out();
  PrintHeading(job, shape);
  file.Scan([&](std::string_view record) {
    detail(record, out);
    job.Flush();
  });
  closing(out);
  job.Finish();
}

// Reports without closing lines.
void NoClosing(PrintWriter&) {}

// An empty line and the separator.
void BlankAndSeparator(PrintWriter& out) {
  out.EndLine();
  out.ControlLine(SeparatorLine());
}

// The expense reports' selection: the job (trimmed texts, compared exactly)
// and the date range of the parameter form.
struct ExpenseFilter {
  std::string job;
  int fromDay;
  int toDay;
  ExpenseFilter(const std::string& jobText, const std::string& fromText, const std::string& toText)
      : job(TrimBoth(jobText)),
        fromDay(DateToDays(TrimBoth(fromText))),
        toDay(DateToDays(TrimBoth(toText))) {}
  // Whether a record of this job and day is printed.
  bool Selects(std::string_view account, int day) const {
    return TrimBoth(account) == job && ExpenseDateSelected(day, fromDay, toDay);
  }
};

}  // namespace

bool ExpenseDateSelected(int day, int fromDay, int toDay) {
  if (fromDay != kBadDayNumber && day < fromDay) return false;
  if (toDay != kBadDayNumber && day > toDay) return false;
  return true;
}

std::string PrintedTelephone(const std::string& stored) {
  std::string t = stored;
  t.resize(10, ' ');
  return "(" + t.substr(0, 3) + ") " + t.substr(3, 3) + "-" + t.substr(6, 4);
}

void PrintCustomerListing(const ReportSource& source, const std::string& ReportName) {
  const FileLayout layout = ReportLayout(source, "WBCUST", ReportName);
  const RecordField account = layout.Field("ACCT");
  const RecordField name = layout.Field("NAME");
  const RecordField address = layout.Field("ADDRESS");
  const RecordField phone = layout.Field("PHONE");
  const ReportShape shape{"C U S T O M E R   L I S T I N G",
                          27,
                          67,
                          {{3, "Accnt No"}, {15, "Name"}, {35, "Address"}, {65, "Phone No"}}};
  RunReport(
      source, layout, shape, "Customer listing",
      [&](std::string_view r, PrintWriter& out) {
        out.TextAt(3, FieldText(r, account));
        out.TextAt(15, TrimBoth(FieldBytes(r, name)));
        out.TextAt(35, TrimBoth(FieldBytes(r, address)));
        out.TextAt(65, PrintedTelephone(FieldText(r, phone)));
        out.EndLine();
      },
      NoClosing);
}

void PrintEmployeeListing(const ReportSource& source, const std::string& ReportName) {
  const FileLayout layout = ReportLayout(source, "EMPLOYE", ReportName);
  const RecordField number = layout.Field("EMPNO");
  const RecordField name = layout.Field("NAME");
  const RecordField address = layout.Field("ADDRESS");
  const RecordField phone = layout.Field("PHONE");
  const RecordField rate = layout.Field("PAYRATE");
  const ReportShape shape{"E M P L O Y E E   L I S T I N G",
                          27,
                          67,
                          {{1, "Code"},
                           {12, "Employee Name"},
                           {32, "Employee Address"},
                           {55, "Phone No"},
                           {72, "Rate"}}};
  RunReport(
      source, layout, shape, "Employee listing",
      [&](std::string_view r, PrintWriter& out) {
        out.Text(FieldText(r, number));
        out.TextAt(12, TrimBoth(FieldBytes(r, name)));
        out.TextAt(32, TrimBoth(FieldBytes(r, address)));
        out.TextAt(55, PrintedTelephone(FieldText(r, phone)));
        out.Stop(70);
        PrintAmount(out, FieldNumber(r, rate), "$$###.##");
        out.EndLine();
      },
      NoClosing);
}

namespace {

// Which fields an expense report prints and how: the labor and material
// reports differ only in these.
struct ExpenseLayout {
  const char* form;
  const char* name;  // what the report is, for its print job's title
  ReportShape shape;
  const char* codeField;    // the entry's code
  const char* nameField;    // the name printed beside it
  const char* amountField;  // the two amounts printed and added up
  const char* totalField;
  int dateStop, amountStop;
  const char* amountMask;
  const char* amountTotal;  // closing lines, each a print format
  const char* costTotal;
};

// An expense report's print job title: "Labor expense, job HARPER,
// 12-01-2026 to 12-31-2026", a side without a date left out.
std::string ExpenseJobTitle(const char* name, const std::string& job, const ExpenseFilter& filter) {
  std::string title = std::string(name) + ", job " + std::string(TrimBoth(job));
  const bool from = filter.fromDay != kBadDayNumber;
  const bool to = filter.toDay != kBadDayNumber;
  if (from && to)
    return title + ", " + DaysToDate(filter.fromDay) + " to " + DaysToDate(filter.toDay);
  if (from) return title + ", from " + DaysToDate(filter.fromDay);
  if (to) return title + ", to " + DaysToDate(filter.toDay);
  return title;
}

// One expense report: the job's entries within the dates, with the sums of
// exactly the entries printed.
void PrintExpense(const ReportSource& source, const ExpenseLayout& l, const std::string& ReportName,
                  const std::string& job, const std::string& fromDate, const std::string& toDate) {
  const FileLayout layout = ReportLayout(source, l.form, ReportName);
  const RecordField account = layout.Field("ACCT");
  const RecordField date = layout.Field("ENTRYDT");
  const RecordField code = layout.Field(l.codeField);
  const RecordField name = layout.Field(l.nameField);
  const RecordField amountField = layout.Field(l.amountField);
  const RecordField totalField = layout.Field(l.totalField);
  const ExpenseFilter filter(job, fromDate, toDate);
  double amount = 0;
  double cost = 0;
  RunReport(
      source, layout, l.shape, ExpenseJobTitle(l.name, job, filter),
      [&](std::string_view r, PrintWriter& out) {
        const int day = FieldDay(r, date);
        if (!filter.Selects(FieldBytes(r, account), day)) return;
        // The totals are those of the job's printed entries: a sum over every
        // job under one job's heading would be a wrong figure.
        // An empty amount counts 0, as it does in the calculated fields.
        amount += FieldNumber(r, amountField).value_or(0);
        cost += FieldNumber(r, totalField).value_or(0);
        out.Text(TrimBoth(FieldBytes(r, code)));
        out.TextAt(15, TrimBoth(FieldBytes(r, name)));
        out.Stop(l.dateStop);
        PrintDate(out, day);
        out.Stop(l.amountStop);
        PrintAmount(out, FieldNumber(r, amountField), l.amountMask);
        out.Stop(70);
        PrintAmount(out, FieldNumber(r, totalField), l.amountMask);
        out.EndLine();
      },
      [&](PrintWriter& out) {
        out.EndLine();
        out.Stop(34);
        out.Number(amount, l.amountTotal);
        out.EndLine();
        out.Stop(34);
        out.Number(cost, l.costTotal);
        out.EndLine();
        out.ControlLine(SeparatorLine());
      });
}

}  // namespace

void PrintLaborExpense(const ReportSource& source, const std::string& ReportName,
                       const std::string& job, const std::string& fromDate,
                       const std::string& toDate) {
  static const ExpenseLayout layout{
      "LABEXP",
      "Labor expense",
      {"L A B O R   E X P E N S E",
       28,
       68,
       {{1, "Code"}, {15, "Name"}, {45, "Date"}, {60, "Labor"}, {70, "Total"}}},
      "EMPNO",
      "EMPNAME",
      "LABOR",
      "TOTAL",
      45,
      60,
      "$$###.##",
      "Total Labor For Employees ----->  $$#####.## ",
      "Total Cost For Employees  ----->  $$#####.## "};
  PrintExpense(source, layout, ReportName, job, fromDate, toDate);
}

void PrintMaterialExpense(const ReportSource& source, const std::string& ReportName,
                          const std::string& job, const std::string& fromDate,
                          const std::string& toDate) {
  static const ExpenseLayout layout{
      "MATEXP",
      "Material expense",
      {"M A T E R I A L   E X P E N S E",
       27,
       68,
       {{1, "Code"}, {15, "Name"}, {45, "Date"}, {60, "Material"}, {73, "Total"}}},
      "MATL",
      "CUSTNAME",
      "MATAMT",
      "TOTAL",
      42,
      58,
      "$$#####.##",
      "Material Cost Without Markup -->  $$#######.## ",
      "Total Material Cost          -->  $$#######.## "};
  PrintExpense(source, layout, ReportName, job, fromDate, toDate);
}

void PrintProductListing(const ReportSource& source, const std::string& ReportName) {
  const FileLayout layout = ReportLayout(source, "PRODUCT", ReportName);
  const RecordField code = layout.Field("CODE");
  const RecordField description = layout.Field("DESC");
  const RecordField costField = layout.Field("COST");
  const RecordField price = layout.Field("PRICE");
  const RecordField onHand = layout.Field("ONHAND");
  const RecordField valueField = layout.Field("VALUE");
  const ReportShape shape{"P R O D U C T    L I S T I N G",
                          27,
                          67,
                          {{3, "Code "},
                           {10, "Description"},
                           {35, "Cost"},
                           {43, "Sale Price"},
                           {58, "On Hand"},
                           {69, "On Hand $"}}};
  double value = 0;
  bool belowNone = false;
  RunReport(
      source, layout, shape, "Product listing",
      [&](std::string_view r, PrintWriter& out) {
        value += FieldNumber(r, valueField).value_or(0);
        const std::optional<double> count = FieldNumber(r, onHand);
        out.Text(FieldText(r, code));
        out.TextAt(10, TrimBoth(FieldBytes(r, description)));
        out.Stop(30);
        PrintAmount(out, FieldNumber(r, costField), "$$####.##");
        out.Stop(42);
        PrintAmount(out, FieldNumber(r, price), "$$####.##");
        out.Stop(58);
        PrintAmount(out, FieldNumber(r, onHand), "#####");
        out.Stop(65);
        PrintAmount(out, FieldNumber(r, valueField), "$$######.##");
        // More billed than received: the count is flagged, to be put right
        // when the goods come in.
        if (count && *count < 0 && *count > static_cast<double>(kNullLong)) {
          out.TextAt(77, "*");
          belowNone = true;
        }
        out.EndLine();
      },
      [&](PrintWriter& out) {
        out.EndLine();
        out.EndLine();
        out.TextAt(50, "Total Inventory ");
        out.Number(value, "$$#####.##");
        out.EndLine();
        if (belowNone) {
          out.TextAt(3, "* Less than none on hand: more was billed than was received.");
          out.EndLine();
        }
        out.ControlLine(SeparatorLine());
      });
}

void PrintMarkupListing(const ReportSource& source, const std::string& ReportName) {
  const FileLayout layout = ReportLayout(source, "MARKUP", ReportName);
  const RecordField code = layout.Field("CODE");
  const RecordField rate = layout.Field("RATE");
  const ReportShape shape{"M A R K U P   R A T E S   L I S T I N G",
                          21,
                          67,
                          {{3, "Markup Code"}, {25, "Rate of Markup"}}};
  RunReport(
      source, layout, shape, "Markup rates listing",
      [&](std::string_view r, PrintWriter& out) {
        out.TextAt(3, FieldText(r, code));
        out.Stop(25);
        PrintRate(out, FieldNumber(r, rate), 31);
        out.EndLine();
      },
      BlankAndSeparator);
}

void PrintWorkmanCompListing(const ReportSource& source, const std::string& ReportName) {
  const FileLayout layout = ReportLayout(source, "WORKMAN", ReportName);
  const RecordField code = layout.Field("CODE");
  const RecordField description = layout.Field("DESC");
  const RecordField rate = layout.Field("RATE");
  const ReportShape shape{"W O R K M A N   C O M P   L I S T I N G",
                          21,
                          67,
                          {{3, "Workman Code"}, {25, "Description"}, {60, "Rate"}}};
  RunReport(
      source, layout, shape, "Workman's comp listing",
      [&](std::string_view r, PrintWriter& out) {
        out.TextAt(3, FieldText(r, code));
        out.TextAt(25, FieldText(r, description));
        out.Stop(60);
        PrintRate(out, FieldNumber(r, rate), 66);
        out.EndLine();
      },
      BlankAndSeparator);
}

namespace {

// The names of the customers, by right-trimmed account.
std::map<std::string, std::string> CustomerNames(const ReportSource& source) {
  const FileLayout layout = ReportLayout(source, "WBCUST", "WBCUST");
  const RecordField account = layout.Field("ACCT");
  const RecordField name = layout.Field("NAME");
  std::map<std::string, std::string> names;
  ReportFile file(source.Files, layout);
  file.Scan([&](std::string_view r) {
    const std::string key(TrimRight(FieldBytes(r, account)));
    if (!key.empty() && names.count(key) == 0) {
      names[key] = std::string(TrimBoth(FieldBytes(r, name)));
    }
  });
  return names;
}

// A statement's amounts, with thousands separators: up to $999,999.99 in
// the columns (a larger one is printed in full after "%"), up to
// $99,999,999.99 on the balance due lines, as before the separators.
constexpr std::string_view kStatementMoney = "$$###,###.##";
constexpr std::string_view kStatementDue = "$$######,###.##";

// The aging buckets as a statement line names them.
constexpr const char* kBucketNames[kAgingBuckets] = {"Current", "31-60 Days", "61-90 Days",
                                                     "Over 90 Days"};

}  // namespace

void PrintCustomerStatements(const ReportSource& source, const std::string& account, int today) {
  const ReceivableLayouts layouts = LoadReceivableLayouts(source.ScreenLibrary);
  std::vector<CustomerStatement> statements =
      ReadStatements(source.Files, layouts, TrimBoth(account), today);
  AddRetainageHeld(statements,
                   RetainageHeld(source.Files, LoadProgressLayouts(source.ScreenLibrary)),
                   TrimBoth(account));
  const std::map<std::string, std::string> names = CustomerNames(source);
  const ReportShape shape{"C U S T O M E R   S T A T E M E N T",
                          23,
                          67,
                          {{3, "Invoice No"},
                           {15, "Date"},
                           {26, "Days"},
                           {37, "Total"},
                           {50, "Paid"},
                           {59, "Balance"},
                           {68, "Age"}}};
  ShowReportScreens(source.ScreenLibrary);
  const std::string who(TrimBoth(account));
  PrintJob job(who.empty() ? std::string("Customer statements")
                           : "Customer statement, account " + who);
  PrintWriter& out = job.Out();
  PrintHeading(job, shape);
  int64_t allDue = 0;
  bool any = false;
  for (const CustomerStatement& st : statements) {
    out.TextAt(3, "Account " + st.Account);
    const auto name = names.find(st.Account);
    if (name != names.end()) out.TextAt(24, name->second);
    out.EndLine();
    if (st.Lines.empty()) {
      out.TextAt(3, "No open invoices.");
      out.EndLine();
    }
    for (const StatementLine& line : st.Lines) {
      any = true;
      out.TextAt(3, line.Invoice.Number);
      out.Stop(15);
      PrintDate(out, line.Invoice.Day);
      out.Stop(25);
      out.Number(line.DaysOld, "#####");
      // The amounts, one wider for their separators, end where they did,
      // under their headings.
      out.Stop(30);
      out.Number(line.Invoice.Total(), kStatementMoney);
      out.Stop(42);
      out.Number(line.Invoice.Paid(), kStatementMoney);
      out.Stop(54);
      out.Number(line.Invoice.Balance(), kStatementMoney);
      out.TextAt(68, kBucketNames[line.Bucket]);
      out.EndLine();
      job.Flush();
    }
    out.EndLine();
    for (int b = 0; b < kAgingBuckets; ++b) out.TextAt(3 + 19 * b, kBucketNames[b]);
    out.EndLine();
    for (int b = 0; b < kAgingBuckets; ++b) {
      out.Stop(2 + 19 * b);
      out.Number(static_cast<double>(st.BucketCents[static_cast<size_t>(b)]) / 100.0,
                 kStatementMoney);
    }
    out.EndLine();
    if (st.CreditCents > 0) {
      // Money received and not applied, taken off what the invoices owe.
      out.TextAt(35, "Credit on account ----->  ");
      out.Number(-st.Credit(), kStatementDue);
      out.EndLine();
    }
    out.TextAt(41, "Balance Due ----->  ");
    out.Number(st.Due(), kStatementDue);
    out.EndLine();
    if (st.RetainageHeldCents != 0) {
      out.TextAt(3, RetainageHeldLine(st.RetainageHeldCents));
      out.EndLine();
    }
    out.ControlLine(SeparatorLine());
    allDue += st.DueCents;
  }
  if (statements.empty()) {
    out.TextAt(3, "No customer owes anything: every invoice is paid.");
    out.EndLine();
    out.ControlLine(SeparatorLine());
  } else if (statements.size() > 1 && any) {
    out.TextAt(33, "Total Due From Customers ----->  ");
    out.Number(static_cast<double>(allDue) / 100.0, kStatementDue);
    out.EndLine();
    out.ControlLine(SeparatorLine());
  }
  job.Finish();
}

namespace {

// Cents as a report prints an amount, thousands apart, right-aligned in
// width columns (wider amounts push on, as the column-stop rule does).
std::string Amount(int64_t cents, size_t width) {
  const double value = static_cast<double>(cents) / 100.0;
  char digits[48];
  std::snprintf(digits, sizeof digits, "%.2f", std::fabs(value));
  std::string whole = digits;
  const size_t dot = whole.find('.');
  std::string grouped = whole.substr(dot);
  for (size_t n = 0; n < dot; ++n) {
    if (n > 0 && n % 3 == 0) grouped.insert(0, 1, ',');
    grouped.insert(0, 1, whole[dot - 1 - n]);
  }
  if (cents < 0) grouped.insert(0, 1, '-');
  if (grouped.size() < width) grouped.insert(0, width - grouped.size(), ' ');
  return grouped;
}

// Tenths of a percent as "53.7%", right-aligned in width; blank for none.
std::string Percent(const std::optional<int>& tenths, size_t width) {
  std::string t;
  if (tenths) {
    t = std::to_string(*tenths / 10) + "." + std::to_string(std::abs(*tenths % 10)) + "%";
  }
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return t;
}

// One line of figures: phase, estimate, changes, revised, cost, percent,
// margin; and under it the cost by column when there is any.
void PrintStatusLine(PrintWriter& out, const std::string& label, const StatusLine& line) {
  out.TextAt(2, label);
  out.TextAt(10, Amount(line.EstimateCents, 11));
  out.TextAt(21, Amount(line.ChangeCents, 11));
  out.TextAt(32, Amount(line.RevisedCents, 11));
  out.TextAt(43, Amount(line.CostTotalCents, 12));
  out.TextAt(55, Percent(line.PercentTenths, 8));
  out.TextAt(63, Amount(line.MarginCents, 12));
  out.EndLine();
  if (line.CostTotalCents == 0) return;
  std::string parts = "   ";
  const std::vector<CostColumn>& columns = JobCostColumns();
  for (size_t c = 0; c < columns.size() && c < line.CostCents.size(); ++c) {
    if (line.CostCents[c] == 0) continue;
    parts += "  " + std::string(columns[c].Title) + " " + Amount(line.CostCents[c], 0);
  }
  out.TextAt(10, parts);
  out.EndLine();
}

}  // namespace

void PrintJobStatus(const ReportSource& source, const std::string& account) {
  std::vector<JobStatusEntry> entries =
      ReadJobStatuses(source.Files, LoadJobLayouts(source.ScreenLibrary), TrimBoth(account));
  PutRetainageHeld(entries, RetainageHeld(source.Files, LoadProgressLayouts(source.ScreenLibrary)));
  const ReportShape shape{"J O B   S T A T U S",
                          30,
                          67,
                          {{2, "Phase"},
                           {13, "Estimate"},
                           {25, "Changes"},
                           {36, "Revised"},
                           {44, "Cost to date"},
                           {57, "Complete"},
                           {69, "Margin"}}};
  ShowReportScreens(source.ScreenLibrary);
  const std::string who(TrimBoth(account));
  PrintJob job(who.empty() ? std::string("Job status, active jobs") : "Job status, job " + who);
  PrintWriter& out = job.Out();
  PrintHeading(job, shape);
  if (entries.empty()) {
    out.TextAt(3, "No job is Active.");
    out.EndLine();
  }
  for (const JobStatusEntry& e : entries) {
    const JobStatusFigures& f = e.Figures;
    out.TextAt(1, "Job " + e.Job.Account);
    out.TextAt(15, e.Job.Name);
    out.TextAt(50, std::string(JobStatusName(e.Job.Status)));
    out.EndLine();
    for (const StatusLine& line : f.Phases)
      PrintStatusLine(out, line.Phase.empty() ? std::string("(none)") : line.Phase, line);
    out.TextAt(10, std::string(66, '-'));
    out.EndLine();
    PrintStatusLine(out, "Total", f.Total);
    const int64_t contract = e.Job.ContractCents;
    out.TextAt(2, "Contract " + Amount(contract, 0) + "  Approved changes " +
                      Amount(f.Total.ScheduledCents - contract, 0) + "  Contract to date " +
                      Amount(f.Total.ScheduledCents, 0));
    out.EndLine();
    // A job billed by progress says what its customer still holds back.
    out.TextAt(
        2, "Billed to date " + Amount(f.BilledCents, 0) + "  Received to date " +
               Amount(f.ReceivedCents, 0) +
               (e.RetainageHeldCents != 0 ? "  Retainage held " + Amount(e.RetainageHeldCents, 0)
                                          : std::string()));
    out.EndLine();
    if (f.OverUnderCents) {
      out.TextAt(2, "Earned " + Amount(f.EarnedCents, 0) +
                        (*f.OverUnderCents >= 0 ? "  Over-billed " : "  Under-billed ") +
                        Amount(std::llabs(*f.OverUnderCents), 0));
    } else {
      out.TextAt(2, "No estimate: percent complete and over- or under-billing not worked out");
    }
    out.EndLine();
    out.EndLine();
    job.Flush();
  }
  job.Finish();
}

}  // namespace warble
