// The application for payment as a PDF (see progress_pdf.h).
#include "reports/progress_pdf.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console/dates.h"
#include "console/text.h"

namespace warble {

namespace {

constexpr double kMargin = 54;
const Font kTitle{"DejaVu Sans", 18, true};
const Font kBody{"DejaVu Sans", 9.5, false};
const Font kBodyBold{"DejaVu Sans", 9.5, true};
const Font kSmall{"DejaVu Sans", 8, true};
const Font kTable{"DejaVu Sans", 7, false};
const Font kTableBold{"DejaVu Sans", 7, true};

std::string Money(int64_t cents) { return MoneyText(static_cast<double>(cents) / 100.0); }

std::string Percent(int hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", hundredths / 100.0);
  return text;
}

std::string DateOf(int day) { return day == kNullDate ? std::string() : DaysToDate(day); }

// The title and the application's numbers at the top right; returns the y below.
double DrawNumbers(PdfFile& pdf, const std::string& title, const StoredApplication& s, double y) {
  const double right = pdf.Size().Width - kMargin;
  y += pdf.Text(title, kMargin, y, right - kMargin, Align::Right, kTitle) + 4;
  const std::array<std::pair<const char*, std::string>, 4> numbers = {
      {{"Application no.", std::to_string(s.App.Number)},
       {"Period to", DateOf(s.PeriodDay)},
       {"Date", DateOf(s.Day)},
       {"Invoice", s.Invoice}}};
  for (const auto& [label, value] : numbers) {
    pdf.Text(label, right - 190, y, 90, Align::Right, kBody);
    y += pdf.Text(value, right - 90, y, 90, Align::Right, kBodyBold);
  }
  return y;
}

// The letterhead and the numbers, and the rule under them; returns the y below.
double DrawTop(PdfFile& pdf, const std::string& title, const StoredApplication& s,
               const Letterhead& company) {
  const double left =
      DrawCompanyLetterhead(pdf, company, kMargin, pdf.Size().Width - 2 * kMargin - 220);
  const double y = std::max(left, DrawNumbers(pdf, title, s, kMargin)) + 10;
  pdf.Line(kMargin, y, pdf.Size().Width - kMargin, y, 1.2, 0);
  return y + 12;
}

// "Job TOWNHALL, Chatham Town Hall: Roof and windows", the job in one line.
std::string JobLine(const JobRecord& job) {
  std::string line = "Job " + job.Account;
  const std::string name(TrimBoth(job.Name));
  if (!name.empty()) line += ", " + name;
  const std::string description(TrimBoth(job.Description));
  if (!description.empty()) line += ": " + description;
  return line;
}

// The customer and the job side by side; returns the y below.
double DrawParties(PdfFile& pdf, const JobRecord& job, double y) {
  const double half = (pdf.Size().Width - 2 * kMargin) / 2;
  double l = y + pdf.Text("TO", kMargin, y, 0, Align::Left, kSmall) + 2;
  double r = y + pdf.Text("JOB", kMargin + half, y, 0, Align::Left, kSmall) + 2;
  std::string city = std::string(TrimBoth(job.City));
  const std::string stateZip = job.State + " " + ZipText(job.Zip);
  const std::string rest(TrimBoth(stateZip));
  if (!city.empty() && !rest.empty()) city += ", ";
  city += rest;
  for (const std::string& line : {job.Name, job.Address, city}) {
    if (!TrimBoth(line).empty())
      l += pdf.TextWrapped(TrimBoth(line), kMargin, l, half - 12, Align::Left, kBody);
  }
  for (const std::string& line :
       {job.Account + (job.Description.empty() ? "" : ": " + job.Description), job.SiteAddress,
        job.SiteCity}) {
    if (!TrimBoth(line).empty())
      r += pdf.TextWrapped(TrimBoth(line), kMargin + half, r, half - 12, Align::Left, kBody);
  }
  return std::max(l, r);
}

// The nine figures; returns the y below.
double DrawSummary(PdfFile& pdf, const Application& a, double y) {
  const double left = kMargin + 10;
  const double right = pdf.Size().Width - kMargin - 10;
  struct Row {
    std::string Label;
    int64_t Cents;
    bool Bold;
  };
  const std::vector<Row> rows = {
      {"1. Original contract sum", a.OriginalCents, false},
      {"2. Net change by change orders", a.NetChangeCents, false},
      {"3. Contract sum to date (line 1 + 2)", a.ContractToDateCents, true},
      {"4. Total completed and stored to date", a.CompletedStoredCents, false},
      {"5. Retainage:", a.RetainageCents, false},
      {"     a. " + Percent(a.Rates.WorkHundredths) + " of completed work", a.WorkRetainageCents,
       false},
      {"     b. " + Percent(a.Rates.StoredHundredths) + " of stored materials",
       a.StoredRetainageCents, false},
      {"6. Total earned less retainage (line 4 - 5)", a.EarnedLessRetainageCents, false},
      {"7. Less previous applications for payment", a.PreviousPaymentsCents, false},
      {"8. Current payment due (line 6 - 7)", a.CurrentDueCents, true},
      {"9. Balance to finish, including retainage (line 3 - 6)", a.BalanceToFinishCents, false},
  };
  y += pdf.Text("APPLICATION FOR PAYMENT", left, y, 0, Align::Left, kSmall) + 6;
  for (const Row& row : rows) {
    const Font& font = row.Bold ? kBodyBold : kBody;
    if (row.Bold) pdf.Box(left - 4, y - 2, right - left + 8, 16, 0.92);
    pdf.Text(row.Label, left, y, right - left - 110, Align::Left, font);
    y += pdf.Text(Money(row.Cents), right - 110, y, 110, Align::Right, font) + 5;
  }
  return y;
}

// A signature line with its caption under it.
void SignatureLine(PdfFile& pdf, const std::string& caption, double x, double y, double width) {
  pdf.Line(x, y, x + width, y, 0.6, 0);
  pdf.Text(caption, x, y + 2, width, Align::Left, kTable);
}

double DrawSignatures(PdfFile& pdf, const Letterhead& company, bool notary, double y) {
  const double width = pdf.Size().Width - 2 * kMargin;
  y += pdf.TextWrapped(
           "The undersigned contractor certifies that to the best of the contractor's knowledge "
           "the work covered by this application has been completed in accordance with the "
           "contract, that all amounts previously paid have been paid on, and that the current "
           "payment shown herein is now due.",
           kMargin, y, width, Align::Left, kBody) +
       10;
  y += pdf.Text("CONTRACTOR: " + std::string(TrimBoth(company.Name)), kMargin, y, 0, Align::Left,
                kSmall) +
       28;
  SignatureLine(pdf, "By (signature)", kMargin, y, width * 0.45);
  SignatureLine(pdf, "Name and title", kMargin + width * 0.5, y, width * 0.3);
  SignatureLine(pdf, "Date", kMargin + width * 0.85, y, width * 0.15);
  y += 24;
  if (!notary) return y;
  y += pdf.Text("NOTARY", kMargin, y, 0, Align::Left, kSmall) + 18;
  SignatureLine(pdf, "State of", kMargin, y, width * 0.45);
  SignatureLine(pdf, "County of", kMargin + width * 0.5, y, width * 0.5);
  y += 30;
  // Each caption has a line as wide as the words a notary writes on it.
  SignatureLine(pdf, "Subscribed and sworn to before me on (date)", kMargin, y, width * 0.45);
  SignatureLine(pdf, "Notary public (signature and seal)", kMargin + width * 0.5, y, width * 0.5);
  y += 30;
  SignatureLine(pdf, "My commission expires", kMargin, y, width * 0.45);
  return y + 24;
}

// The continuation pages: the lines of the schedule, every column, and the totals.
void DrawContinuation(PdfFile& pdf, const StoredApplication& s, const JobRecord& job,
                      const Letterhead& company) {
  const Application& a = s.App;
  struct Column {
    const char* Title;
    double Width;
    Align Along;
  };
  // The widths fill the sheet between the margins (504 points on Letter,
  // a little less than A4's), so bold totals keep a gap between them.
  const std::vector<Column> columns = {
      {"Phase", 40, Align::Left},          {"Description", 80, Align::Left},
      {"Scheduled", 52, Align::Right},     {"Previous", 50, Align::Right},
      {"This period", 52, Align::Right},   {"Stored", 48, Align::Right},
      {"Total to date", 54, Align::Right}, {"%", 26, Align::Right},
      {"Balance", 52, Align::Right},       {"Retainage", 50, Align::Right}};
  std::vector<std::array<std::string, 10>> rows;
  std::array<int64_t, 8> totals{};
  for (const ApplicationLine& l : a.Lines) {
    // The line's own description (the schedule's, which knows the change
    // orders' phases), else the estimate's.
    std::string description = l.Description;
    for (const PhaseLine& p : job.Phases) {
      if (description.empty() && p.Phase == l.Key) description = p.Description;
    }
    char pct[16];
    std::snprintf(pct, sizeof pct, "%.1f", l.Percent());
    rows.push_back({l.Key, description, Money(l.ScheduledCents), Money(l.PreviousCents),
                    Money(l.ThisPeriodCents), Money(l.StoredCents), Money(l.ToDateCents()), pct,
                    Money(l.BalanceCents()), Money(l.RetainageCents())});
    const std::array<int64_t, 8> figures = {l.ScheduledCents, l.PreviousCents,   l.ThisPeriodCents,
                                            l.StoredCents,    l.ToDateCents(),   0,
                                            l.BalanceCents(), l.RetainageCents()};
    for (size_t k = 0; k < totals.size(); ++k) totals[k] += figures[k];
  }
  char pct[16];
  std::snprintf(pct, sizeof pct, "%.1f",
                totals[0] == 0
                    ? 0.0
                    : 100.0 * static_cast<double>(totals[4]) / static_cast<double>(totals[0]));
  const std::array<std::string, 10> total = {
      "Totals",         "",  Money(totals[0]), Money(totals[1]), Money(totals[2]), Money(totals[3]),
      Money(totals[4]), pct, Money(totals[6]), Money(totals[7])};
  const double bottom = pdf.Size().Height - kMargin;
  size_t next = 0;
  do {
    pdf.NextPage();
    double y = DrawTop(pdf, "CONTINUATION SHEET", s, company);
    // A sheet read apart from the summary still says whose job it bills.
    y += pdf.TextFitted(JobLine(job), kMargin, y, pdf.Size().Width - 2 * kMargin, Align::Left,
                        kBodyBold) +
         8;
    double x = kMargin;
    pdf.Box(kMargin, y - 2, pdf.Size().Width - 2 * kMargin, 14, 0.9);
    for (const Column& c : columns) {
      pdf.TextFitted(c.Title, x, y, c.Width - 2, c.Along, kTableBold);
      x += c.Width;
    }
    y += 16;
    for (; next < rows.size() && y + 12 < bottom - 14; ++next) {
      x = kMargin;
      for (size_t k = 0; k < columns.size(); ++k) {
        pdf.TextFitted(rows[next][k], x, y, columns[k].Width - 2, columns[k].Along, kTable);
        x += columns[k].Width;
      }
      y += 12;
    }
    if (next < rows.size()) {
      pdf.Text("Continued on the next sheet", kMargin, y + 4, pdf.Size().Width - 2 * kMargin,
               Align::Right, kTable);
    } else {
      pdf.Line(kMargin, y, pdf.Size().Width - kMargin, y, 0.8, 0);
      y += 3;
      x = kMargin;
      for (size_t k = 0; k < columns.size(); ++k) {
        pdf.TextFitted(total[k], x, y, columns[k].Width - 2, columns[k].Along, kTableBold);
        x += columns[k].Width;
      }
    }
  } while (next < rows.size());
}

}  // namespace

void WriteApplicationPdf(const std::string& path, Paper paper, const StoredApplication& stored,
                         const JobRecord& job, const Letterhead& company, bool notary) {
  PdfFile pdf(path, SizeOf(paper),
              "Application " + std::to_string(stored.App.Number) + " " + stored.Account,
              TrimBoth(company.Name));
  double y = DrawTop(pdf, "APPLICATION FOR PAYMENT", stored, company);
  y = DrawParties(pdf, job, y) + 16;
  y = DrawSummary(pdf, stored.App, y) + 18;
  DrawSignatures(pdf, company, notary, y);
  DrawContinuation(pdf, stored, job, company);
  pdf.Finish();
}

}  // namespace warble
