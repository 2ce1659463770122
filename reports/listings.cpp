// The listing reports: a common frame (background screens, data file,
// heading) around one detail line per record and the report's closing lines.
#include "reports/listings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/dates.h"
#include "console/error.h"
#include "console/files.h"
#include "console/os_file.h"
#include "console/text.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "reports/print_job.h"

namespace warble {

namespace {

std::string& LibraryNameSetting() {
  static std::string name = "WARB15";
  return name;
}

// Records read in one block: large enough that a scan of a big file costs a
// few hundred reads, small enough to stay in the cache.
constexpr size_t kScanBlockBytes = 1 << 20;

// One data file opened for the report's scan; closed when the report ends,
// also when an error unwinds it.
class ReportFile {
 public:
  // Opens NAME.DB (found without regard to case), creating it empty when it
  // is missing; a file that cannot be opened is its file error.
  ReportFile(const std::string& reportName, int recordLength) : length_(recordLength) {
    const std::string path = ResolveFileName("", reportName + ".DB");
    fd_ = OsOpen(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only file can still be listed.
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
      fd_ = OsOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw RuntimeError(TrapErrorOfErrno(errno), "cannot open " + path);
    struct stat st {};
    if (OsFStat(fd_, &st) != 0) Fail();
    count_ = static_cast<int64_t>(st.st_size) / length_;
  }
  ~ReportFile() {
    if (fd_ >= 0) OsClose(fd_);
  }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Visits every whole record in stored order.
  void Scan(const std::function<void(std::string_view record)>& visit) {
    const int64_t perBlock = std::max<int64_t>(1, static_cast<int64_t>(kScanBlockBytes) / length_);
    std::vector<char> block(static_cast<size_t>(perBlock * length_));
    for (int64_t first = 0; first < count_; first += perBlock) {
      const int64_t n = std::min(perBlock, count_ - first);
      const size_t want = static_cast<size_t>(n * length_);
      const ssize_t got = OsPReadFull(fd_, block.data(), want, static_cast<off_t>(first * length_));
      if (got < 0) Fail();
      // A file cut short under the scan ends it at the last whole record.
      const int64_t whole = got / length_;
      for (int64_t k = 0; k < whole; ++k)
        visit(std::string_view(block.data() + k * length_, static_cast<size_t>(length_)));
      if (whole < n) return;
    }
  }

 private:
  [[noreturn]] void Fail() const { throw RuntimeError(TrapErrorOfErrno(errno), "report file"); }

  int fd_ = -1;
  int length_;
  int64_t count_ = 0;
};

// Bytes first..last (inclusive, from 0) of a record.
std::string_view Bytes(std::string_view record, size_t first, size_t last) {
  return record.substr(first, last - first + 1);
}

// The little-endian integers and reals of a record.
uint64_t LeBits(std::string_view record, size_t at, int size) {
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(record[at + static_cast<size_t>(i)]);
  return v;
}
int Int16(std::string_view record, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(LeBits(record, at, 2)));
}

// A stored real as an amount, or none for an empty field: the null pattern
// (and anything at or below it), and a damaged pattern that is no number, the
// same values the record screens show blank.
std::optional<double> Real(std::string_view record, size_t at) {
  const double v = std::bit_cast<double>(LeBits(record, at, 8));
  if (v <= std::bit_cast<double>(kNullDoubleBits) || !std::isfinite(v)) return std::nullopt;
  return v;
}
// A stored long integer, or none for an empty field.
std::optional<double> Int32(std::string_view record, size_t at) {
  const auto v = static_cast<int32_t>(static_cast<uint32_t>(LeBits(record, at, 4)));
  if (v == kNullLong) return std::nullopt;
  return v;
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
  int recordLength;
};

// Steps 1 and 2 of every report: the background screens, which stay while
// it prints (a report waits for no key); an error drawing them is ignored.
void ShowReportScreens() {
  std::string library = ReportScreenLibrary();
  for (const char* form : {"OPENING", "GENREP"}) {
    int16_t handling = kShadow;
    int16_t error = 0;
    ShowFormScreen(library, form, 0, handling, error);
  }
  PresentScreen();
}

// The common frame: screens, data file, heading, a detail line per record
// (the visitor prints it, or not), the closing lines, form feed and closing
// escape. The data file is closed when it returns or raises.
void RunReport(const std::string& reportName, const ReportShape& shape,
               const std::function<void(std::string_view, PrintWriter&)>& detail,
               const std::function<void(PrintWriter&)>& closing) {
  ShowReportScreens();
  ReportFile file(reportName, shape.recordLength);
  PrintJob job;
  PrintWriter& out = job.Out();
  out.TextAt(shape.titleColumn, shape.title);
  out.EndLine();
  out.EndLine();
  job.TimeLine(shape.dateColumn);
  out.ControlLine(SeparatorLine());
  for (const Heading& h : shape.headings) out.TextAt(h.column, h.text);
  out.EndLine();
  out.ControlLine(SeparatorLine());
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

void SetReportScreenLibrary(const std::string& name) { LibraryNameSetting() = name; }

const std::string& ReportScreenLibrary() { return LibraryNameSetting(); }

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

void PrintCustomerListing(const std::string& ReportName) {
  const ReportShape shape{"C U S T O M E R   L I S T I N G",
                          27,
                          67,
                          {{3, "Accnt No"}, {15, "Name"}, {35, "Address"}, {65, "Phone No"}},
                          kCustomerRecordLength};
  RunReport(
      ReportName, shape,
      [](std::string_view r, PrintWriter& out) {
        out.TextAt(3, Bytes(r, 1, 8));
        out.TextAt(15, TrimBoth(Bytes(r, 11, 42)));
        out.TextAt(35, TrimBoth(Bytes(r, 43, 74)));
        out.TextAt(65, PrintedTelephone(std::string(Bytes(r, 100, 109))));
        out.EndLine();
      },
      NoClosing);
}

void PrintEmployeeListing(const std::string& ReportName) {
  const ReportShape shape{"E M P L O Y E E   L I S T I N G",
                          27,
                          67,
                          {{1, "Code"},
                           {12, "Employee Name"},
                           {32, "Employee Address"},
                           {55, "Phone No"},
                           {72, "Rate"}},
                          kEmployeeRecordLength};
  RunReport(
      ReportName, shape,
      [](std::string_view r, PrintWriter& out) {
        out.Text(Bytes(r, 1, 8));
        out.TextAt(12, TrimBoth(Bytes(r, 11, 43)));
        out.TextAt(32, TrimBoth(Bytes(r, 44, 76)));
        out.TextAt(55, PrintedTelephone(std::string(Bytes(r, 102, 111))));
        out.Stop(70);
        PrintAmount(out, Real(r, 121), "$$###.##");
        out.EndLine();
      },
      NoClosing);
}

namespace {

// Where an expense report finds its detail in a record and how it prints it:
// the labor and material reports differ only in these.
struct ExpenseLayout {
  ReportShape shape;
  size_t codeFirst, codeLast;  // byte range of the entry's code
  size_t nameFirst, nameLast;  // byte range of the name printed beside it
  int dateStop, amountStop;
  size_t amountAt, totalAt;  // the two doubles printed and added up
  const char* amountMask;
  const char* amountTotal;  // closing lines, each a print format
  const char* costTotal;
};

// One expense report: the job's entries within the dates, with the sums of
// exactly the entries printed.
void PrintExpense(const ExpenseLayout& l, const std::string& ReportName, const std::string& job,
                  const std::string& fromDate, const std::string& toDate) {
  const ExpenseFilter filter(job, fromDate, toDate);
  double amount = 0;
  double cost = 0;
  RunReport(
      ReportName, l.shape,
      [&](std::string_view r, PrintWriter& out) {
        const int day = Int16(r, 9);
        if (!filter.Selects(Bytes(r, 1, 8), day)) return;
        // The totals are those of the job's printed entries: a sum over every
        // job under one job's heading would be a wrong figure.
        // An empty amount counts 0, as it does in the calculated fields.
        amount += Real(r, l.amountAt).value_or(0);
        cost += Real(r, l.totalAt).value_or(0);
        out.Text(TrimBoth(Bytes(r, l.codeFirst, l.codeLast)));
        out.TextAt(15, TrimBoth(Bytes(r, l.nameFirst, l.nameLast)));
        out.Stop(l.dateStop);
        PrintDate(out, day);
        out.Stop(l.amountStop);
        PrintAmount(out, Real(r, l.amountAt), l.amountMask);
        out.Stop(70);
        PrintAmount(out, Real(r, l.totalAt), l.amountMask);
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

void PrintLaborExpense(const std::string& ReportName, const std::string& job,
                       const std::string& fromDate, const std::string& toDate) {
  static const ExpenseLayout layout{
      {"L A B O R   E X P E N S E",
       28,
       68,
       {{1, "Code"}, {15, "Name"}, {45, "Date"}, {60, "Labor"}, {70, "Total"}},
       kLaborRecordLength},
      179,
      186,
      187,
      218,
      45,
      60,
      231,
      247,
      "$$###.##",
      "Total Labor For Employees ----->  $$#####.## ",
      "Total Cost For Employees  ----->  $$#####.## "};
  PrintExpense(layout, ReportName, job, fromDate, toDate);
}

void PrintMaterialExpense(const std::string& ReportName, const std::string& job,
                          const std::string& fromDate, const std::string& toDate) {
  static const ExpenseLayout layout{
      {"M A T E R I A L   E X P E N S E",
       27,
       68,
       {{1, "Code"}, {15, "Name"}, {45, "Date"}, {60, "Material"}, {73, "Total"}},
       kMaterialRecordLength},
      129,
      136,
      11,
      42,
      42,
      58,
      169,
      181,
      "$$#####.##",
      "Material Cost Without Markup -->  $$#######.## ",
      "Total Material Cost          -->  $$#######.## "};
  PrintExpense(layout, ReportName, job, fromDate, toDate);
}

void PrintProductListing(const std::string& ReportName) {
  const ReportShape shape{"P R O D U C T    L I S T I N G",
                          27,
                          67,
                          {{3, "Code "},
                           {10, "Description"},
                           {35, "Cost"},
                           {43, "Sale Price"},
                           {58, "On Hand"},
                           {69, "On Hand $"}},
                          kProductRecordLength};
  double value = 0;
  RunReport(
      ReportName, shape,
      [&](std::string_view r, PrintWriter& out) {
        value += Real(r, 138).value_or(0);
        out.Text(Bytes(r, 0, 7));
        out.TextAt(10, TrimBoth(Bytes(r, 8, 37)));
        out.Stop(30);
        PrintAmount(out, Real(r, 110), "$$####.##");
        out.Stop(42);
        PrintAmount(out, Real(r, 100), "$$####.##");
        out.Stop(58);
        PrintAmount(out, Int32(r, 134), "#####");
        out.Stop(65);
        PrintAmount(out, Real(r, 138), "$$######.##");
        out.EndLine();
      },
      [&](PrintWriter& out) {
        out.EndLine();
        out.EndLine();
        out.TextAt(50, "Total Inventory ");
        out.Number(value, "$$#####.##");
        out.EndLine();
        out.ControlLine(SeparatorLine());
      });
}

void PrintMarkupListing(const std::string& ReportName) {
  const ReportShape shape{"M A R K U P   R A T E S   L I S T I N G",
                          21,
                          67,
                          {{3, "Markup Code"}, {25, "Rate of Markup"}},
                          kMarkupRecordLength};
  RunReport(
      ReportName, shape,
      [](std::string_view r, PrintWriter& out) {
        out.TextAt(3, Bytes(r, 1, 5));
        out.Stop(25);
        PrintRate(out, Real(r, 6), 31);
        out.EndLine();
      },
      BlankAndSeparator);
}

void PrintWorkmanCompListing(const std::string& ReportName) {
  const ReportShape shape{"W O R K M A N   C O M P   L I S T I N G",
                          21,
                          67,
                          {{3, "Workman Code"}, {25, "Description"}, {60, "Rate"}},
                          kWorkmanRecordLength};
  RunReport(
      ReportName, shape,
      [](std::string_view r, PrintWriter& out) {
        out.TextAt(3, Bytes(r, 1, 5));
        out.TextAt(25, Bytes(r, 6, 35));
        out.Stop(60);
        PrintRate(out, Real(r, 36), 66);
        out.EndLine();
      },
      BlankAndSeparator);
}

}  // namespace warble
