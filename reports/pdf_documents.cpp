// The invoice and purchase order PDFs: the documents gathered from the stored
// records, then drawn by one layout.
#include "reports/pdf_documents.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "console/dates.h"
#include "console/numbers.h"
#include "console/text.h"
#include "data/applications.h"
#include "data/balances.h"
#include "reports/document_fields.h"
#include "reports/export_table.h"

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
  // A voided document: "VOID" across the page.
  bool Voided = false;
  // Paragraphs between the address blocks and the terms (a scope of work),
  // paragraphs after the totals (terms in words), and the labels of the
  // signature lines that end the page, side by side.
  std::vector<std::string> Opening;
  std::vector<std::string> Closing;
  std::vector<std::string> Signatures;
};

// s without blanks and NULs around it, as a string of its own.
std::string Trimmed(std::string_view s) { return std::string(TrimBoth(s)); }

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

// A stored quantity or rate as the document prints it, with the decimals its
// field shows; "" when empty.
std::string FigureOf(const StoredDocument& d, std::string_view name) {
  const std::optional<double> v = d.Number(name);
  if (!v) return {};
  const FieldDef* def = d.Def(name);
  return FigureText(*v, def != nullptr ? def->Decimals : -1);
}

// A stored amount as the document prints it; "" when empty.
std::string MoneyOf(const StoredDocument& d, std::string_view name) {
  const std::optional<double> v = d.Number(name);
  return v ? MoneyText(*v) : std::string();
}

// The item lines of the document, leaving out those with no code,
// description or quantity.
std::vector<ItemRow> Items(const StoredDocument& d, int count) {
  std::vector<ItemRow> rows;
  for (int k = 1; k <= count; ++k) {
    ItemRow row{d.Text(LineFieldName("CODE", k)), d.Text(LineFieldName("DESC", k)),
                FigureOf(d, LineFieldName("QTY", k)), MoneyOf(d, LineFieldName("PRICE", k)),
                MoneyOf(d, LineFieldName("AMT", k))};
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

// "Tax (6.25 % of 1,080.00)": the rate and the amount it was taken of,
// where that is not the whole subtotal's to be assumed.
std::string TaxLabel(const std::string& rate, std::optional<double> taxable) {
  if (rate.empty() || !taxable) return TaxLabel(rate);
  return "Tax (" + rate + " % of " + FigureText(*taxable, 2) + ")";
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

// The letterhead at the top left, each line inside width; returns the y
// below it.
double DrawLetterhead(PdfFile& pdf, const Letterhead& c, double y, double width) {
  if (!TrimBoth(c.Name).empty())
    y += pdf.TextWrapped(TrimBoth(c.Name), kMargin, y, width, Align::Left, kName);
  std::vector<std::string> lines;
  AddLine(lines, c.Address1);
  AddLine(lines, c.Address2);
  AddLine(lines, CityLine(std::string(TrimBoth(c.City)), std::string(TrimBoth(c.State)),
                          std::string(TrimBoth(c.Zip))));
  if (!TrimBoth(c.Telephone).empty()) AddLine(lines, "Telephone " + c.Telephone);
  if (!TrimBoth(c.TaxId).empty())
    AddLine(lines, "Tax id " + (c.FullTaxId ? c.TaxId : MaskedIdentity(c.TaxId)));
  y += 2;
  for (const std::string& line : lines)
    y += pdf.TextWrapped(line, kMargin, y, width, Align::Left, kBody);
  return y;
}

// The width of the title and the document's numbers at the top right.
double TitleWidth(PdfFile& pdf, const Page& page) {
  double w = pdf.TextWidth(page.Title, kTitle);
  for (const Pair& n : page.Numbers) {
    w = std::max(w, std::max(pdf.TextWidth(n.second, kBodyBold), 90.0) + 8 + 80);
  }
  return w;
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
      at += pdf.TextWrapped(line, x, at, half - 12, Align::Left, kBody);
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
    h = std::max(
        h, pdf.TextWrapped(page.Terms[k].second, kMargin + 4 + col * static_cast<double>(k), y,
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
  // A column of figures is as wide as its widest figure (the totals under
  // the last one included) or its heading, never narrower than it is meant
  // to be; the column of width 0 takes what is left, down to kLeast, and
  // when even that is not left the figure columns share the rest and their
  // figures are set smaller.
  constexpr double kLeast = 90;
  // What a widened column keeps around its widest text: its inner margins
  // and a gap from the column before, so that two wide figures side by side
  // still read as two.
  constexpr double kRoom = 16;
  std::vector<double> widths;
  double fixed = 0;
  double figures = 0;
  for (size_t c = 0; c < page.Columns.size(); ++c) {
    const ColumnSpec& spec = page.Columns[c];
    double w = spec.Width;
    if (spec.Width > 0 && spec.How == Align::Right) {
      w = std::max(w, pdf.TextWidth(spec.Heading, kSmall) + kRoom);
      for (const ItemRow& row : page.Items) {
        if (c < row.size()) w = std::max(w, pdf.TextWidth(row[c], kBody) + kRoom);
      }
      if (c + 1 == page.Columns.size()) {
        for (const Pair& total : page.Totals)
          w = std::max(w, pdf.TextWidth(total.second, kBodyBold) + kRoom);
      }
      figures += w;
    }
    fixed += w;
    widths.push_back(w);
  }
  const bool hasRest = std::any_of(page.Columns.begin(), page.Columns.end(),
                                   [](const ColumnSpec& c) { return c.Width <= 0; });
  const double least = hasRest ? kLeast : 0;
  if (fixed + least > width && figures > 0) {
    const double over = fixed + least - width;
    const double scale = std::max(0.1, (figures - over) / figures);
    for (size_t c = 0; c < widths.size(); ++c) {
      if (page.Columns[c].Width > 0 && page.Columns[c].How == Align::Right) widths[c] *= scale;
    }
    fixed = width - least;
  }
  std::vector<Column> cols;
  double x = kMargin;
  for (const double spec : widths) {
    const double w = spec > 0 ? spec : std::max(0.0, width - fixed);
    cols.push_back({x + 4, w - 8, page.Columns[cols.size()].How});
    x += w;
  }
  // A text line up left wraps inside its column; a figure fits its column.
  auto cell = [&pdf](const std::string& text, const Column& col, double at, const Font& font) {
    if (col.How == Align::Left) return pdf.TextWrapped(text, col.X, at, col.Width, col.How, font);
    return pdf.TextFitted(text, col.X, at, col.Width, col.How, font);
  };
  auto headings = [&] {
    pdf.Box(kMargin, y, width, 14, kGreyBand);
    for (size_t c = 0; c < cols.size(); ++c) {
      pdf.TextFitted(page.Columns[c].Heading, cols[c].X, y + 3, cols[c].Width, cols[c].How, kSmall);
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
      h = std::max(h, cell(row[c], cols[c], y, kBody));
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
    pdf.TextFitted(page.Totals[k].first, label.X - 60, y, label.Width + 60, Align::Right, font);
    y += pdf.TextFitted(page.Totals[k].second, figure.X, y, figure.Width, Align::Right, font) + 2;
  }
  return y;
}

// The closing paragraphs and the signature lines, on a new sheet when the
// page has no room left for them.
void DrawClosing(PdfFile& pdf, const Page& page, double y) {
  if (page.Closing.empty() && page.Signatures.empty()) return;
  const double width = pdf.Size().Width - 2 * kMargin;
  constexpr double kSignatureRoom = 70;
  double needed = page.Signatures.empty() ? 0 : kSignatureRoom;
  needed += 30 * static_cast<double>(page.Closing.size());
  if (y + needed > pdf.Size().Height - kMargin) {
    pdf.NextPage();
    y = kMargin;
  }
  for (const std::string& text : page.Closing)
    y += pdf.TextWrapped(text, kMargin, y, width, Align::Left, kBody) + 6;
  if (page.Signatures.empty()) return;
  y += 34;
  const double col = width / static_cast<double>(page.Signatures.size());
  for (size_t k = 0; k < page.Signatures.size(); ++k) {
    const double x = kMargin + col * static_cast<double>(k);
    const double line = col - 24;
    pdf.Line(x, y, x + line * 0.68, y, 0.6, 0);
    pdf.Line(x + line * 0.74, y, x + line, y, 0.6, 0);
    pdf.Text(page.Signatures[k], x, y + 3, line * 0.68, Align::Left, kSmall);
    pdf.Text("DATE", x + line * 0.74, y + 3, 0, Align::Left, kSmall);
  }
}

// Draws the page and completes the file.
void Draw(const std::string& path, Paper paper, const Page& page, const Letterhead& company,
          const std::string& docTitle) {
  PdfFile pdf(path, SizeOf(paper), docTitle, TrimBoth(company.Name));
  const double top = kMargin;
  const double letterWidth =
      std::max(120.0, pdf.Size().Width - 2 * kMargin - TitleWidth(pdf, page) - 12);
  const double letterBottom = DrawLetterhead(pdf, company, top, letterWidth);
  const double titleBottom = DrawTitle(pdf, page, top);
  double y = std::max(letterBottom, titleBottom) + 12;
  pdf.Line(kMargin, y, pdf.Size().Width - kMargin, y, 1.2, 0);
  y += 14;
  y = DrawAddresses(pdf, page, y) + 16;
  const double width = pdf.Size().Width - 2 * kMargin;
  for (const std::string& text : page.Opening)
    y += pdf.TextWrapped(text, kMargin, y, width, Align::Left, kBody) + 6;
  if (!page.Opening.empty()) y += 6;
  if (!page.Terms.empty()) y = DrawTerms(pdf, page, y) + 18;
  y = DrawItems(pdf, page, y);
  DrawClosing(pdf, page, y + 12);
  if (page.Voided) pdf.Stamp("VOID", 0.75);
  pdf.Finish();
}

}  // namespace

namespace {

// value laid out by mask with as many more digit places (put in at `at`)
// as it needs, trimmed: a figure is never cut (a double has at most 309
// digits before its point).
std::string Widened(std::string mask, size_t at, double value) {
  const std::string number = NumberText(value);
  std::string text = FormatNumber(mask, number);
  while (text.find('%') != std::string::npos && mask.size() < 400) {
    mask.insert(at, "#");
    text = FormatNumber(mask, number);
  }
  return std::string(TrimBoth(text));
}

// The decimals part of a mask.
std::string Decimals(int places) {
  if (places <= 0) return {};
  return "." + std::string(static_cast<size_t>(std::min(places, 20)), '#');
}

}  // namespace

double DrawCompanyLetterhead(PdfFile& pdf, const Letterhead& company, double y, double width) {
  return DrawLetterhead(pdf, company, y, width);
}

std::string MoneyText(double value, int places) {
  return Widened("$$#,###" + Decimals(places), 2, value);
}

std::string FigureText(double value, int places) {
  if (!std::isfinite(value)) return {};
  if (places < 0) {
    // Free format: the digits a single-precision field holds (seven), and
    // as many decimals of them as the value has, up to four.
    if (value != 0) {
      const double magnitude = std::floor(std::log10(std::fabs(value)));
      const double scale = std::pow(10.0, 6 - magnitude);
      if (std::isfinite(scale) && std::isfinite(value * scale))
        value = std::nearbyint(value * scale) / scale;
    }
    places = 0;
    while (places < 4) {
      const double shifted = value * std::pow(10.0, places);
      if (std::fabs(shifted - std::nearbyint(shifted)) < 1e-6 * std::max(1.0, std::fabs(shifted)))
        break;
      ++places;
    }
  }
  return Widened("#,###" + Decimals(places), 0, value);
}

std::string ZipText(std::string_view zip) {
  std::string_view z = TrimBoth(zip);
  // Five digits typed into a ZIP+4 field leave its hyphen standing.
  if (!z.empty() && z.back() == '-') z = TrimBoth(z.substr(0, z.size() - 1));
  const bool digits = std::all_of(z.begin(), z.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && z.size() == 9) return std::string(z.substr(0, 5)) + "-" + std::string(z.substr(5));
  return std::string(z);
}

void WriteInvoicePdf(const std::string& path, Paper paper, const FileLayout& layout,
                     std::string_view record, const Letterhead& company,
                     std::optional<double> balanceDue, bool voided, std::optional<double> taxable) {
  const StoredDocument d(layout, record);
  Page page;
  page.Title = "INVOICE";
  page.Numbers = {{"Invoice no.", d.Text("INVNO")}, {"Date", d.Date("INVDATE")}};
  page.Left.Heading = "BILL TO";
  AddLine(page.Left.Lines, d.Text("BNAME"));
  AddLine(page.Left.Lines, d.Text("BADDR"));
  AddLine(page.Left.Lines, d.Text("BLINE2"));
  AddLine(page.Left.Lines, CityLine(d.Text("BCITY"), d.Text("BSTATE"), d.Text("BZIP")));
  page.Right.Heading = "SHIP TO";
  AddLine(page.Right.Lines, d.Text("SNAME"));
  AddLine(page.Right.Lines, d.Text("SADDR"));
  AddLine(page.Right.Lines, JoinedCityLine(d.Text("SCSZ")));
  page.Terms = {{"TERMS", d.Text("TERMS")},
                {"DUE DATE", d.Date("DUEDATE")},
                {"YOUR PO NO.", d.Text("CUSTPO")},
                {"SALESMAN", d.Text("SALESMAN")},
                {"SHIP BY", d.Text("SHIPBY")}};
  page.Items = Items(d, DocumentItemLines("INVOI"));
  page.Totals = {{"Subtotal", MoneyOf(d, "SUBTOTAL")},
                 {TaxLabel(FigureOf(d, "TAXRATE"), taxable), MoneyOf(d, "TAX")},
                 {"Total", MoneyOf(d, "TOTAL")}};
  if (balanceDue && !voided) page.Totals.push_back({"Balance due", MoneyText(*balanceDue)});
  page.Voided = voided;
  Draw(path, paper, page, company, "Invoice " + d.Text("INVNO"));
}

void WritePurchaseOrderPdf(const std::string& path, Paper paper, const FileLayout& layout,
                           std::string_view record, const Letterhead& company, bool voided) {
  const StoredDocument d(layout, record);
  Page page;
  page.Voided = voided;
  page.Title = "PURCHASE ORDER";
  page.Numbers = {{"P.O. no.", d.Text("PONO")}, {"Date", d.Date("PODATE")}};
  if (!d.Text("REFNO").empty()) page.Numbers.push_back({"Our ref.", d.Text("REFNO")});
  page.Left.Heading = "VENDOR";
  AddLine(page.Left.Lines, d.Text("VNAME"));
  AddLine(page.Left.Lines, d.Text("VADDR1"));
  AddLine(page.Left.Lines, d.Text("VADDR2"));
  AddLine(page.Left.Lines, CityLine(d.Text("VCITY"), d.Text("VSTATE"), d.Text("VZIP")));
  page.Right.Heading = "SHIP TO";
  AddLine(page.Right.Lines, d.Text("SNAME"));
  AddLine(page.Right.Lines, d.Text("SADDR"));
  AddLine(page.Right.Lines, CityLine(d.Text("SCITY"), d.Text("SSTATE"), d.Text("SZIP")));
  page.Terms = {{"SHIP VIA", d.Text("VIA")}, {"F.O.B.", d.Text("FOB")}, {"TERMS", d.Text("TERMS")}};
  page.Items = Items(d, DocumentItemLines("PURCH"));
  page.Totals = {{"Subtotal", MoneyOf(d, "SUBTOTAL")},
                 {TaxLabel(FigureOf(d, "TAXRATE")), MoneyOf(d, "TAX")},
                 {"Total", MoneyOf(d, "TOTAL")}};
  Draw(path, paper, page, company, "Purchase order " + d.Text("PONO"));
}

void WriteStatementPdf(const std::string& path, Paper paper, const StatementDocument& st,
                       const Letterhead& company) {
  Page page;
  page.Title = "STATEMENT";
  page.Numbers = {{"Account", Trimmed(st.Account)}, {"Date", st.Date}};
  page.Left.Heading = "TO";
  for (const std::string& line : st.CustomerLines) AddLine(page.Left.Lines, line);
  // The aging stands where the documents have their terms.
  page.Terms = {{"CURRENT", MoneyText(st.Aging[0])},
                {"31-60 DAYS", MoneyText(st.Aging[1])},
                {"61-90 DAYS", MoneyText(st.Aging[2])},
                {"OVER 90 DAYS", MoneyText(st.Aging[3])}};
  page.Columns = {{"Invoice no.", 0, Align::Left}, {"Date", 80, Align::Left},
                  {"Days", 50, Align::Right},      {"Total", 85, Align::Right},
                  {"Paid", 85, Align::Right},      {"Balance", 90, Align::Right}};
  for (const StatementDocument::Invoice& inv : st.Invoices) {
    page.Items.push_back({Trimmed(inv.Number), inv.Date, std::to_string(inv.DaysOld),
                          MoneyText(inv.Total), MoneyText(inv.Paid), MoneyText(inv.Balance)});
  }
  page.Totals.clear();
  if (st.Credit > 0) page.Totals.push_back({"Credit on account", MoneyText(-st.Credit)});
  page.Totals.push_back({"Balance due", MoneyText(st.Due)});
  // Retainage is owed but not yet due: said under the balance, never in it,
  // and in words under the totals, where the label's column is too narrow
  // for them (the printed statement's line).
  if (st.RetainageHeld != 0) {
    page.Totals.push_back({"Retainage held", MoneyText(st.RetainageHeld)});
    page.Closing.push_back(RetainageHeldLine(Cents(st.RetainageHeld)));
  }
  page.TotalRow = 0;
  Draw(path, paper, page, company, "Statement " + Trimmed(st.Account) + " " + st.Date);
}

}  // namespace warble

namespace warble {

namespace {

// Cents as the documents print an amount.
std::string CentsText(int64_t cents) { return MoneyText(static_cast<double>(cents) / 100.0); }

// The customer block of a job, and the site when it differs.
void JobAddresses(Page& page, const JobRecord& job) {
  page.Left.Heading = "CUSTOMER";
  AddLine(page.Left.Lines, job.Name);
  AddLine(page.Left.Lines, job.Address);
  AddLine(page.Left.Lines, CityLine(job.City, job.State, ZipText(job.Zip)));
  page.Right.Heading = "JOB SITE";
  if (TrimBoth(job.SiteAddress).empty() && TrimBoth(job.SiteCity).empty()) {
    AddLine(page.Right.Lines, "As above");
  } else {
    AddLine(page.Right.Lines, job.SiteAddress);
    AddLine(page.Right.Lines, job.SiteCity);
  }
}

std::string DateOrBlank(int day) { return day == kNullDate ? std::string() : DaysToDate(day); }

}  // namespace

void WriteProposalPdf(const std::string& path, Paper paper, const JobRecord& job,
                      const std::string& date, const Letterhead& company) {
  Page page;
  page.Title = "PROPOSAL";
  page.Numbers = {{"Job", job.Account}, {"Date", date}};
  JobAddresses(page, job);
  if (!TrimBoth(job.Description).empty()) page.Opening = {"Scope of work: " + job.Description};
  page.Terms = {{"START", DateOrBlank(job.StartDay)},
                {"FINISH", DateOrBlank(job.FinishDay)},
                {"RETAINAGE", job.RetainagePercent > 0 ? FigureText(job.RetainagePercent, -1) + " %"
                                                       : std::string("None")}};
  page.Columns = {{"Phase", 70, Align::Left},
                  {"Description", 0, Align::Left},
                  {"Scheduled value", 110, Align::Right}};
  int64_t scheduled = 0;
  for (const PhaseLine& line : job.Phases) {
    page.Items.push_back({line.Phase, line.Description, CentsText(line.Amounts.ScheduledCents)});
    scheduled += line.Amounts.ScheduledCents;
  }
  // The contract is the price offered; the phases are how it is billed.
  const int64_t total = job.ContractCents != 0 ? job.ContractCents : scheduled;
  page.Totals = {{"Total", CentsText(total)}};
  page.TotalRow = 0;
  page.Closing = {
      "We propose to furnish the labor and material for the work above for the total of " +
          CentsText(total) + ", billed by the phases of the schedule as the work is done" +
          (job.RetainagePercent > 0
               ? ", less a retainage of " + FigureText(job.RetainagePercent, -1) +
                     " % held until completion."
               : "."),
      "Changes to the work are made by written change orders signed by both sides. This "
      "proposal may be withdrawn if it is not accepted within 30 days.",
      "Acceptance: the prices, scope and terms above are satisfactory and are hereby accepted."};
  page.Signatures = {"FOR " + std::string(TrimBoth(company.Name)), "ACCEPTED BY THE CUSTOMER"};
  Draw(path, paper, page, company, "Proposal " + job.Account);
}

void WriteChangeOrderPdf(const std::string& path, Paper paper, const JobRecord& job,
                         const ChangeOrder& order, int64_t contractBeforeCents,
                         const Letterhead& company) {
  Page page;
  page.Title = "CHANGE ORDER";
  page.Numbers = {{"Change order", order.Number},
                  {"Date", DateOrBlank(order.Day)},
                  {"Job", job.Account},
                  {"Status", std::string(ChangeStatusName(order.Status))}};
  JobAddresses(page, job);
  page.Opening = {"Change: " + order.Description};
  if (!TrimBoth(job.Description).empty())
    page.Opening.insert(page.Opening.begin(), "Job: " + job.Description);
  page.Columns = {{"Phase", 70, Align::Left},
                  {"Description", 0, Align::Left},
                  {"Scheduled value", 110, Align::Right}};
  for (const PhaseLine& line : order.Changes)
    page.Items.push_back({line.Phase, line.Description, CentsText(line.Amounts.ScheduledCents)});
  page.Totals = {{"Contract sum before this change", CentsText(contractBeforeCents)},
                 {order.AmountCents < 0 ? "Amount taken off" : "Amount of this change",
                  CentsText(order.AmountCents)},
                 {"New contract sum", CentsText(contractBeforeCents + order.AmountCents)}};
  page.TotalRow = 2;
  page.Closing = {
      "The contract is changed as above; every other term of it stays as it was. The work of "
      "this change is done once both sides have signed."};
  page.Signatures = {"FOR " + std::string(TrimBoth(company.Name)), "FOR THE CUSTOMER"};
  Draw(path, paper, page, company, "Change order " + order.Number);
}

namespace {

// Tenths of a percent as "53.7 %"; "" for none.
std::string PercentOf(const std::optional<int>& tenths) {
  if (!tenths) return {};
  return std::to_string(*tenths / 10) + "." + std::to_string(std::abs(*tenths % 10)) + " %";
}

// The bars' greys: estimate, cost to date, billed to date.
constexpr double kBarGreys[3] = {0.75, 0.35, 0.0};
constexpr const char* kBarNames[3] = {"Revised estimate", "Cost to date", "Billed to date"};

}  // namespace

void WriteJobStatusPdf(const std::string& path, Paper paper,
                       const std::vector<JobStatusEntry>& entries, const std::string& company,
                       const std::string& date) {
  PdfFile pdf(path, SizeOf(paper), "Job status " + date, company);
  const double width = pdf.Size().Width - 2 * kMargin;
  const double right = kMargin + width;
  const double bottom = pdf.Size().Height - kMargin;
  double y = kMargin;
  if (!company.empty()) y += pdf.Text(company, kMargin, y, width * 0.6, Align::Left, kName);
  pdf.Text("JOB STATUS", kMargin, kMargin, width, Align::Right, kTitle);
  y = std::max(y, kMargin + 28.0);
  y += pdf.Text(date, kMargin, y, width, Align::Right, kBody) + 8;
  pdf.Line(kMargin, y, right, y, 1.2, 0);
  y += 12;
  // One scale for every bar of the report: the largest figure drawn.
  int64_t most = 1;
  for (const JobStatusEntry& e : entries) {
    most = std::max({most, e.Figures.Total.RevisedCents, e.Figures.Total.CostTotalCents,
                     e.Figures.BilledCents});
  }
  const std::vector<ColumnSpec> columns = {
      {"Phase", 0, Align::Left},          {"Estimate", 68, Align::Right},
      {"Changes", 62, Align::Right},      {"Revised", 68, Align::Right},
      {"Cost to date", 72, Align::Right}, {"Complete", 52, Align::Right},
      {"Margin", 68, Align::Right}};
  double fixed = 0;
  for (const ColumnSpec& c : columns) fixed += c.Width;
  const double first = width - fixed;
  auto rowOf = [&](const std::string& label, const StatusLine& l, const Font& font) {
    double x = kMargin;
    const std::string cells[7] = {label,
                                  CentsText(l.EstimateCents),
                                  CentsText(l.ChangeCents),
                                  CentsText(l.RevisedCents),
                                  CentsText(l.CostTotalCents),
                                  PercentOf(l.PercentTenths),
                                  CentsText(l.MarginCents)};
    for (size_t c = 0; c < columns.size(); ++c) {
      const double w = c == 0 ? first : columns[c].Width;
      pdf.TextFitted(cells[c], x + 3, y, w - 6, columns[c].How, font);
      x += w;
    }
    y += 14;
  };
  auto room = [&](double needed) {
    if (y + needed <= bottom) return;
    pdf.NextPage();
    y = kMargin;
  };
  if (entries.empty()) pdf.Text("No job is Active.", kMargin, y, width, Align::Left, kBody);
  for (const JobStatusEntry& e : entries) {
    const JobStatusFigures& f = e.Figures;
    room(120 + 14 * static_cast<double>(f.Phases.size()));
    y += pdf.Text("Job " + e.Job.Account + "   " + e.Job.Name + "   " +
                      std::string(JobStatusName(e.Job.Status)),
                  kMargin, y, width, Align::Left, kBodyBold) +
         4;
    pdf.Box(kMargin, y, width, 14, kGreyBand);
    double x = kMargin;
    for (size_t c = 0; c < columns.size(); ++c) {
      const double w = c == 0 ? first : columns[c].Width;
      pdf.TextFitted(columns[c].Heading, x + 3, y + 3, w - 6, columns[c].How, kSmall);
      x += w;
    }
    y += 18;
    for (const StatusLine& l : f.Phases) {
      room(16);
      rowOf(l.Phase.empty() ? std::string("(no phase)") : l.Phase + "  " + l.Description, l, kBody);
    }
    pdf.Line(kMargin, y, right, y, 0.6, 0);
    y += 3;
    rowOf("Total", f.Total, kBodyBold);
    std::string money = "Contract to date " + CentsText(f.Total.ScheduledCents) +
                        "    Billed to date " + CentsText(f.BilledCents) + "    Received " +
                        CentsText(f.ReceivedCents);
    if (e.RetainageHeldCents != 0) money += "    Retainage held " + CentsText(e.RetainageHeldCents);
    y += pdf.TextWrapped(money, kMargin, y, width, Align::Left, kBody) + 2;
    std::string earned =
        f.OverUnderCents
            ? "Earned (contract x percent complete) " + CentsText(f.EarnedCents) +
                  (*f.OverUnderCents >= 0 ? "    Over-billed " : "    Under-billed ") +
                  CentsText(std::llabs(*f.OverUnderCents))
            : std::string(
                  "No estimate: percent complete and over- or under-billing not worked out");
    y += pdf.TextWrapped(earned, kMargin, y, width, Align::Left, kBody) + 6;
    // The bars: the label, the bar to scale, the amount after it.
    const int64_t figures[3] = {f.Total.RevisedCents, f.Total.CostTotalCents, f.BilledCents};
    const double labelWidth = 92;
    const double barRoom = width - labelWidth - 80;
    for (int b = 0; b < 3; ++b) {
      pdf.Text(kBarNames[b], kMargin, y, labelWidth, Align::Left, kSmall);
      const double w = barRoom * static_cast<double>(std::max<int64_t>(figures[b], 0)) /
                       static_cast<double>(most);
      pdf.Box(kMargin + labelWidth, y, std::max(w, 0.5), 9, kBarGreys[b]);
      pdf.Text(CentsText(figures[b]), kMargin + labelWidth + w + 4, y, 0, Align::Left, kSmall);
      y += 12;
    }
    y += 14;
  }
  pdf.Finish();
}

bool IdsAskedForInFull() {
  const char* asked = std::getenv("WARBLE_WITH_IDS");
  return asked != nullptr && asked[0] != '\0' && std::string_view(asked) != "0";
}

}  // namespace warble
