// The invoices of progress billing (see progress_invoices.h).
#include "app/progress_invoices.h"

#include <cctype>

#include "app/form_file.h"
#include "app/next_numbers.h"
#include "console/dates.h"

namespace warble {

namespace {

constexpr int kInvoiceNumberWidth = 10;
// Decides in ApplicationInvoiceLines whether an application is itemised or summed up, and caps the
// lines WriteJobInvoice writes, so both must keep using the same figure.
constexpr size_t kInvoiceLines = 8;
constexpr size_t kDescriptionWidth = 30;

// The summary's words over description lines of the invoice's width.
std::vector<std::string> Wrapped(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > kDescriptionWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Money(int64_t cents) {
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing. For -5 cents
  // the magnitude is 5, the fraction is padded to "05" and the result is "-0.05".
  const uint64_t a = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string frac = std::to_string(a % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + frac;
}

}  // namespace

// Takes the next number and at once stores it as issued. Callers do this inside the transaction
// that also writes the invoice, so that the two are committed together.
std::string IssueInvoiceNumber(RecordFiles& files) {
  std::string number = NextNumberIn(files, "INVOINO.DB", kInvoiceNumberWidth);
  StoreIssuedNumber(files, "INVOINO.DB", kInvoiceNumberWidth, number);
  return number;
}

// Up to eight billed lines are itemised; nine or more give way to a wrapped summary. With nothing
// billed the result is empty, and SaveApplication then issues no number and writes no invoice.
std::vector<InvoiceText> ApplicationInvoiceLines(const Application& app,
                                                 const Application* previous,
                                                 const std::string& periodEnd) {
  std::vector<InvoiceText> out;
  const std::vector<BilledLine> billed = BilledLines(app, previous);
  if (billed.size() <= kInvoiceLines) {
    for (const BilledLine& b : billed) {
      std::string text = b.Key;
      if (!b.Description.empty()) text += " " + b.Description;
      out.push_back({text.substr(0, kDescriptionWidth), b.Cents, true});
    }
    return out;
  }
  bool first = true;
  for (const std::string& line : Wrapped(ApplicationSummaryLine(app.Number, periodEnd))) {
    // Only the first wrapped line carries the amount due; repeating it on the others would bill it
    // again.
    out.push_back({line, first ? app.CurrentDueCents : 0, first});
    first = false;
  }
  return out;
}

int32_t WriteJobInvoice(RecordFiles& files, const std::string& library, const JobRecord& job,
                        const std::string& number, int day, const std::string& reference,
                        const std::vector<InvoiceText>& lines) {
  std::string zip;
  for (char c : job.Zip) {
    // Keeps digits only, so "12345-6789" becomes "123456789"; the cast is needed because isdigit
    // is undefined for negative char values.
    if (std::isdigit(static_cast<unsigned char>(c))) zip += c;
  }
  const std::string date = DaysToDate(day);
  FormFields f = {
      {"INVNO", number},      {"INVDATE", date},
      {"ACCT", job.Account},  {"BNAME", job.Name},
      {"BADDR", job.Address}, {"BCITY", job.City},
      {"BSTATE", job.State},  {"BZIP", zip},
      {"SNAME", job.Name},    {"SADDR", job.SiteAddress.empty() ? job.Address : job.SiteAddress},
      {"SCSZ", job.SiteCity}, {"CUSTPO", reference},
      {"PAID", "N"}};
  FormFile::FormAmounts amounts;
  int n = 1;
  for (const InvoiceText& line : lines) {
    if (n > static_cast<int>(kInvoiceLines)) break;
    const std::string k = std::to_string(n++);
    f.push_back({"DESC" + k, line.Description});
    // A text-only line gets no quantity or price, just its description.
    if (!line.Billed) continue;
    f.push_back({"QTY" + k, "1"});
    amounts.push_back({"PRICE" + k, static_cast<double>(line.Cents) / 100.0});
  }
  FormFile invoices(files, library, "INVOI");
  return invoices.Add(f, amounts);
}

// Writes two records under one invoice number, the invoice and the RETAINBL entry, so the caller
// must hold a transaction around both, as BillRetainage does.
void WriteRetainageInvoice(RecordFiles& files, const std::string& library, const JobRecord& job,
                           int64_t cents, const std::string& number, int day) {
  WriteJobInvoice(files, library, job, number, day, "Retainage", {{"Retainage", cents, true}});
  FormFile bills(files, library, "RETAINBL");
  bills.Add({{"ACCT", job.Account},
             {"BILLDATE", DaysToDate(day)},
             {"AMOUNT", Money(cents)},
             {"INVNO", number}});
}

}  // namespace warble
