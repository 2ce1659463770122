// The invoice and purchase order PDFs: the documents gathered from the form
// values, then drawn by one layout.
#include "reports/pdf_documents.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "console/numbers.h"
#include "console/text.h"

namespace warble {

namespace {

// A label and its value (the header numbers, the terms row, the totals).
using Pair = std::pair<std::string, std::string>;

// A heading over the lines of an address.
struct AddressBlock {
  std::string Heading;
  std::vector<std::string> Lines;
};

// One column of the item table: its heading, its width in points (0: what
// the others leave) and how its texts line up.
struct ColumnSpec {
  const char* Heading;
  double Width;
  Align How;
};

// The item table of the invoice and the purchase order.
const std::vector<ColumnSpec> kItemColumns = {{"Code", 62, Align::Left},
                                              {"Description", 0, Align::Left},
                                              {"Quantity", 60, Align::Right},
                                              {"Unit price", 80, Align::Right},
                                              {"Amount", 90, Align::Right}};

// One row of the item table, a text per column.
using ItemRow = std::vector<std::string>;

// Everything one page shows.
struct Page {
  std::string Title;
  std::vector<Pair> Numbers;
  AddressBlock Left;
  AddressBlock Right;
  std::vector<Pair> Terms;
  std::vector<ColumnSpec> Columns = kItemColumns;
  std::vector<ItemRow> Items;
  // The totals under the last column (subtotal, tax, total, and what follows
  // from the total); from TotalRow on they are the sums the document asks for.
  std::vector<Pair> Totals;
  size_t TotalRow = 2;
};

// s without blanks and NULs around it, as a string of its own.
std::string Trimmed(std::string_view s) { return std::string(TrimBoth(s)); }

// Field n's screen text, trimmed; empty when the form lacks the field or the
// field holds no more than the empty template of a masked field (a blank
// ZIP+4 would otherwise print as a lone hyphen).
std::string F(const FormValues& values, int n) {
  if (n < 0 || static_cast<size_t>(n) >= values.size()) return {};
  const std::string_view text = values[static_cast<size_t>(n)][0];
  for (const int16_t masked :
       {kDateField, kDayFirstDateField, kPhoneField, kSocialSecurityField, kZipField}) {
    if (text == ScreenTemplate(masked)) return {};
  }
  return std::string(TrimBoth(text));
}

// Appends the line when it holds anything.
void AddLine(std::vector<std::string>& lines, std::string line) {
  line = std::string(TrimBoth(line));
  if (!line.empty()) lines.push_back(std::move(line));
}

// "City, ST 12345-6789" from its parts, leaving out what is empty.
std::string CityLine(const std::string& city, const std::string& state, const std::string& zip) {
  std::string line = city;
  const std::string rest = Trimmed(state + " " + ZipText(zip));
  if (!line.empty() && !rest.empty()) line += ", ";
  return line + rest;
}

// A city, state and ZIP kept in one text, as the invoice's ship-to block
// holds them (the parts apart by two blanks or more): laid out like the
// bill-to line when it has that shape, otherwise as typed.
std::string JoinedCityLine(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < text.size()) {
    size_t gap = text.find("  ", at);
    if (gap == std::string::npos) gap = text.size();
    const std::string part(TrimBoth(std::string_view(text).substr(at, gap - at)));
    if (!part.empty()) parts.push_back(part);
    at = gap;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  if (parts.size() == 3) return CityLine(parts[0], parts[1], parts[2]);
  return text;
}

// The item lines from field first on, five fields a line, leaving out the
// lines with no code, description or quantity.
std::vector<ItemRow> Items(const FormValues& v, int first, int count) {
  std::vector<ItemRow> rows;
  for (int k = 0; k < count; ++k) {
    const int f = first + 5 * k;
    ItemRow row;
    for (int c = 0; c < 5; ++c) row.push_back(F(v, f + c));
    if (row[0].empty() && row[1].empty() && row[2].empty()) continue;
    rows.push_back(std::move(row));
  }
  return rows;
}

// "Tax (6.50%)", or "Tax" without a rate.
std::string TaxLabel(const std::string& rate) {
  if (rate.empty()) return "Tax";
  return "Tax (" + rate + "%)";
}

// An amount as the forms show currency: $1,234.56.
std::string AmountText(double value) {
  return Trimmed(FormatNumber("$$#,##########.##", NumberText(value)));
}

// ---- Drawing -------------------------------------------------------------

constexpr double kMargin = 54;  // three quarters of an inch all round
constexpr double kGreyBand = 0.9;
constexpr double kRowRoom = 20;  // what a row of the item table takes, and more

const Font kName{"DejaVu Sans", 16, true};
const Font kBody{"DejaVu Sans", 9.5, false};
const Font kBodyBold{"DejaVu Sans", 9.5, true};
const Font kSmall{"DejaVu Sans", 8, true};
const Font kTitle{"DejaVu Sans", 22, true};

// The letterhead at the top left; returns the y below it.
double DrawLetterhead(PdfFile& pdf, const Letterhead& c, double y) {
  if (!TrimBoth(c.Name).empty()) y += pdf.Text(TrimBoth(c.Name), kMargin, y, 0, Align::Left, kName);
  std::vector<std::string> lines;
  AddLine(lines, c.Address1);
  AddLine(lines, c.Address2);
  AddLine(lines, CityLine(std::string(TrimBoth(c.City)), std::string(TrimBoth(c.State)),
                          std::string(TrimBoth(c.Zip))));
  if (!TrimBoth(c.Telephone).empty()) AddLine(lines, "Telephone " + c.Telephone);
  if (!TrimBoth(c.TaxId).empty()) AddLine(lines, "Tax id " + c.TaxId);
  y += 2;
  for (const std::string& line : lines) y += pdf.Text(line, kMargin, y, 0, Align::Left, kBody);
  return y;
}

// The title and the document's numbers at the top right; returns the y
// below them.
double DrawTitle(PdfFile& pdf, const Page& page, double y) {
  const double right = pdf.Size().Width - kMargin;
  y += pdf.Text(page.Title, kMargin, y, right - kMargin, Align::Right, kTitle);
  y += 4;
  for (const Pair& n : page.Numbers) {
    const double w = pdf.TextWidth(n.second, kBodyBold);
    pdf.Text(n.first, right - std::max(w, 90.0) - 8 - 80, y, 80, Align::Right, kBody);
    y += pdf.Text(n.second, right - std::max(w, 90.0), y, std::max(w, 90.0), Align::Right,
                  kBodyBold);
  }
  return y;
}

// A heading in small capitals over a block; returns the y below it.
double DrawHeading(PdfFile& pdf, const std::string& text, double x, double y) {
  return y + pdf.Text(text, x, y, 0, Align::Left, kSmall) + 2;
}

// The two address blocks side by side; returns the y below the longer one.
double DrawAddresses(PdfFile& pdf, const Page& page, double y) {
  const double half = (pdf.Size().Width - 2 * kMargin) / 2;
  double bottom = y;
  const AddressBlock* blocks[2] = {&page.Left, &page.Right};
  for (int b = 0; b < 2; ++b) {
    const double x = kMargin + b * half;
    if (blocks[b]->Heading.empty() && blocks[b]->Lines.empty()) continue;
    double at = DrawHeading(pdf, blocks[b]->Heading, x, y);
    for (const std::string& line : blocks[b]->Lines) {
      at += pdf.Text(line, x, at, half - 12, Align::Left, kBody);
    }
    bottom = std::max(bottom, at);
  }
  return bottom;
}

// The terms row: a band of headings and the values under them.
double DrawTerms(PdfFile& pdf, const Page& page, double y) {
  const double width = pdf.Size().Width - 2 * kMargin;
  const double col = width / static_cast<double>(page.Terms.size());
  pdf.Box(kMargin, y, width, 14, kGreyBand);
  for (size_t k = 0; k < page.Terms.size(); ++k) {
    pdf.Text(page.Terms[k].first, kMargin + 4 + col * static_cast<double>(k), y + 3, 0, Align::Left,
             kSmall);
  }
  y += 17;
  double h = 0;
  for (size_t k = 0; k < page.Terms.size(); ++k) {
    h = std::max(h, pdf.Text(page.Terms[k].second, kMargin + 4 + col * static_cast<double>(k), y,
                             col - 8, Align::Left, kBody));
  }
  return y + h;
}

// The columns of the item table: left edge and width; the numbers right-aligned.
struct Column {
  double X;
  double Width;
  Align How;
};

// The item table and the totals under its last column; returns the y below
// them.
double DrawItems(PdfFile& pdf, const Page& page, double y) {
  const double width = pdf.Size().Width - 2 * kMargin;
  const double right = kMargin + width;
  double fixed = 0;
  for (const ColumnSpec& c : page.Columns) fixed += c.Width;
  std::vector<Column> cols;
  double x = kMargin;
  for (const ColumnSpec& c : page.Columns) {
    const double w = c.Width > 0 ? c.Width : std::max(0.0, width - fixed);
    cols.push_back({x + 4, w - 8, c.How});
    x += w;
  }
  auto headings = [&] {
    pdf.Box(kMargin, y, width, 14, kGreyBand);
    for (size_t c = 0; c < cols.size(); ++c) {
      pdf.Text(page.Columns[c].Heading, cols[c].X, y + 3, cols[c].Width, cols[c].How, kSmall);
    }
    y += 18;
  };
  // A row that would reach the bottom margin goes on a new sheet, under the
  // headings again (a long statement; a document's eight lines always fit).
  const double bottom = pdf.Size().Height - kMargin;
  auto room = [&](double needed) {
    if (y + needed <= bottom) return;
    pdf.NextPage();
    y = kMargin;
    headings();
  };
  headings();
  for (const ItemRow& row : page.Items) {
    room(kRowRoom);
    double h = 0;
    for (size_t c = 0; c < cols.size() && c < row.size(); ++c) {
      h = std::max(h, pdf.Text(row[c], cols[c].X, y, cols[c].Width, cols[c].How, kBody));
    }
    y += h + 3;
    pdf.Line(kMargin, y, right, y, 0.4, 0.8);
    y += 3;
  }
  y += 6;
  if (cols.size() < 2) return y;
  // The totals: labels over the column before the last, figures ending
  // where the last column's figures end.
  const Column& label = cols[cols.size() - 2];
  const Column& figure = cols.back();
  room(kRowRoom * static_cast<double>(page.Totals.size()) + 6);
  for (size_t k = 0; k < page.Totals.size(); ++k) {
    const Font& font = k >= page.TotalRow ? kBodyBold : kBody;
    if (k == page.TotalRow) {
      pdf.Line(label.X - 40, y, right, y, 0.8, 0);
      y += 3;
    }
    pdf.Text(page.Totals[k].first, label.X - 60, y, label.Width + 60, Align::Right, font);
    y += pdf.Text(page.Totals[k].second, figure.X, y, figure.Width, Align::Right, font) + 2;
  }
  return y;
}

// Draws the page and completes the file.
void Draw(const std::string& path, Paper paper, const Page& page, const Letterhead& company,
          const std::string& docTitle) {
  PdfFile pdf(path, SizeOf(paper), docTitle);
  const double top = kMargin;
  const double letterBottom = DrawLetterhead(pdf, company, top);
  const double titleBottom = DrawTitle(pdf, page, top);
  double y = std::max(letterBottom, titleBottom) + 12;
  pdf.Line(kMargin, y, pdf.Size().Width - kMargin, y, 1.2, 0);
  y += 14;
  y = DrawAddresses(pdf, page, y) + 16;
  y = DrawTerms(pdf, page, y) + 18;
  DrawItems(pdf, page, y);
  pdf.Finish();
}

}  // namespace

std::string ZipText(std::string_view zip) {
  std::string_view z = TrimBoth(zip);
  // Five digits typed into a ZIP+4 field leave its hyphen standing.
  if (!z.empty() && z.back() == '-') z = TrimBoth(z.substr(0, z.size() - 1));
  const bool digits = std::all_of(z.begin(), z.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && z.size() == 9) return std::string(z.substr(0, 5)) + "-" + std::string(z.substr(5));
  return std::string(z);
}

void WriteInvoicePdf(const std::string& path, Paper paper, const FormValues& v,
                     const Letterhead& company, std::optional<double> balanceDue) {
  Page page;
  page.Title = "INVOICE";
  page.Numbers = {{"Invoice no.", F(v, 1)}, {"Date", F(v, 2)}};
  page.Left.Heading = "BILL TO";
  AddLine(page.Left.Lines, F(v, 4));
  AddLine(page.Left.Lines, F(v, 5));
  AddLine(page.Left.Lines, F(v, 6));
  AddLine(page.Left.Lines, CityLine(F(v, 7), F(v, 8), F(v, 9)));
  page.Right.Heading = "SHIP TO";
  AddLine(page.Right.Lines, F(v, 10));
  AddLine(page.Right.Lines, F(v, 11));
  AddLine(page.Right.Lines, JoinedCityLine(F(v, 12)));
  page.Terms = {{"TERMS", F(v, 17)},
                {"DUE DATE", F(v, 15)},
                {"YOUR PO NO.", F(v, 16)},
                {"SALESMAN", F(v, 14)},
                {"SHIP BY", F(v, 13)}};
  page.Items = Items(v, 18, 8);
  page.Totals = {{"Subtotal", F(v, 58)}, {TaxLabel(F(v, 59)), F(v, 60)}, {"Total", F(v, 61)}};
  if (balanceDue) page.Totals.push_back({"Balance due", AmountText(*balanceDue)});
  Draw(path, paper, page, company, "Invoice " + F(v, 1));
}

void WritePurchaseOrderPdf(const std::string& path, Paper paper, const FormValues& v,
                           const Letterhead& company) {
  Page page;
  page.Title = "PURCHASE ORDER";
  page.Numbers = {{"P.O. no.", F(v, 1)}, {"Date", F(v, 3)}};
  if (!F(v, 2).empty()) page.Numbers.push_back({"Our ref.", F(v, 2)});
  page.Left.Heading = "VENDOR";
  AddLine(page.Left.Lines, F(v, 5));
  AddLine(page.Left.Lines, F(v, 6));
  AddLine(page.Left.Lines, F(v, 7));
  AddLine(page.Left.Lines, CityLine(F(v, 8), F(v, 9), F(v, 10)));
  page.Right.Heading = "SHIP TO";
  AddLine(page.Right.Lines, F(v, 11));
  AddLine(page.Right.Lines, F(v, 12));
  AddLine(page.Right.Lines, CityLine(F(v, 13), F(v, 14), F(v, 15)));
  page.Terms = {{"SHIP VIA", F(v, 16)}, {"F.O.B.", F(v, 17)}, {"TERMS", F(v, 18)}};
  page.Items = Items(v, 20, 7);
  page.Totals = {{"Subtotal", F(v, 55)}, {TaxLabel(F(v, 19)), F(v, 56)}, {"Total", F(v, 57)}};
  Draw(path, paper, page, company, "Purchase order " + F(v, 1));
}

void WriteStatementPdf(const std::string& path, Paper paper, const StatementDocument& st,
                       const Letterhead& company) {
  Page page;
  page.Title = "STATEMENT";
  page.Numbers = {{"Account", Trimmed(st.Account)}, {"Date", st.Date}};
  page.Left.Heading = "TO";
  for (const std::string& line : st.CustomerLines) AddLine(page.Left.Lines, line);
  // The aging stands where the documents have their terms.
  page.Terms = {{"CURRENT", AmountText(st.Aging[0])},
                {"31-60 DAYS", AmountText(st.Aging[1])},
                {"61-90 DAYS", AmountText(st.Aging[2])},
                {"OVER 90 DAYS", AmountText(st.Aging[3])}};
  page.Columns = {{"Invoice no.", 0, Align::Left}, {"Date", 80, Align::Left},
                  {"Days", 50, Align::Right},      {"Total", 85, Align::Right},
                  {"Paid", 85, Align::Right},      {"Balance", 90, Align::Right}};
  for (const StatementDocument::Invoice& inv : st.Invoices) {
    page.Items.push_back({Trimmed(inv.Number), inv.Date, std::to_string(inv.DaysOld),
                          AmountText(inv.Total), AmountText(inv.Paid), AmountText(inv.Balance)});
  }
  page.Totals = {{"Balance due", AmountText(st.Due)}};
  page.TotalRow = 0;
  Draw(path, paper, page, company, "Statement " + Trimmed(st.Account) + " " + st.Date);
}

}  // namespace warble
