// The printed purchase order and invoice, line by line.
#include "reports/documents.h"

#include <string>
#include <string_view>

#include "reports/document_fields.h"
#include "reports/print_job.h"

namespace warble {

namespace {

// A field's screen text; empty when the form has no such field. An empty
// date field holds its template ("  -  -20  "), which must not reach paper.
std::string F(const StoredDocument& d, std::string_view name) {
  std::string text = d.Shown(name);
  if (text == ScreenTemplate(kDateField) || text == ScreenTemplate(kDayFirstDateField)) return {};
  return text;
}

// A figure at column stop col: as its field shows it, or, when that cuts
// it, whole: ending where the field ends when the blanks before it leave
// room (a blank at least), otherwise from the stop like any value too long
// for its place (what runs past the next stop pushes it onto a new line),
// a blank after the field before it when that one ends right at the stop.
void Figure(PrintWriter& out, int col, const StoredDocument& d, std::string_view name) {
  const std::string shown = F(d, name);
  if (shown.find('%') == std::string::npos) {
    out.TextAt(col, shown);
    return;
  }
  const std::string whole = WholeFigure(d, name);
  const int start = col - (static_cast<int>(whole.size()) - static_cast<int>(shown.size()));
  const std::string& line = out.Bytes();
  const bool afterBlank = out.Column() == 1 || line.empty() || line.back() == ' ';
  if (start > out.Column()) {
    out.TextAt(start, whole);
  } else if (out.Column() == col && !afterBlank) {
    out.TextAt(col + 1, whole);
  } else {
    out.TextAt(col, whole);
  }
}

// The four headings over the item table, with the separators around them.
void ItemHeadings(PrintWriter& out) {
  out.ControlLine(SeparatorLine());
  out.Text("Code");
  out.TextAt(10, "Description");
  out.TextAt(48, "Quanity");
  out.TextAt(60, "Price");
  out.TextAt(72, "Amount");
  out.EndLine();
  out.ControlLine(SeparatorLine());
}

// The item lines (code, description, quantity, price, amount); then empty
// lines so that the two together make 34 lines.
void ItemTable(PrintWriter& out, const StoredDocument& d, int items) {
  for (int k = 1; k <= items; ++k) {
    out.Text(F(d, LineFieldName("CODE", k)));
    out.TextAt(10, F(d, LineFieldName("DESC", k)));
    Figure(out, 46, d, LineFieldName("QTY", k));
    Figure(out, 57, d, LineFieldName("PRICE", k));
    Figure(out, 67, d, LineFieldName("AMT", k));
    out.EndLine();
  }
  for (int k = items; k < 34; ++k) out.EndLine();
}

// The totals at the foot of the page.
void Totals(PrintWriter& out, const StoredDocument& d) {
  out.TextAt(55, "Subtotal:  ");
  Figure(out, out.Column(), d, "SUBTOTAL");
  out.EndLine();
  out.TextAt(55, "Tax:           ");
  Figure(out, out.Column(), d, "TAX");
  out.EndLine();
  out.EndLine();
  out.TextAt(55, "Total:    ");
  Figure(out, out.Column(), d, "TOTAL");
  out.EndLine();
}

}  // namespace

void PrintPurchaseOrder(const FileLayout& layout, std::string_view record) {
  const StoredDocument d(layout, record);
  PrintJob job("Purchase order " + d.Text("PONO"));
  PrintWriter& out = job.Out();
  out.TextAt(27, "P U R C H A S E   O R D E R");
  out.EndLine();
  out.EndLine();
  out.TextAt(5, "P O Number: ");
  out.Text(F(d, "REFNO"));
  out.TextAt(58, "Purchase No:");
  out.Text(F(d, "PONO"));
  out.EndLine();
  job.TimeLine(67);
  out.ControlLine(SeparatorLine());
  out.Text("Bill To:");
  out.TextAt(48, "Ship To:");
  out.EndLine();
  out.Text(F(d, "VNAME"));
  out.TextAt(48, F(d, "SNAME"));
  out.EndLine();
  out.Text(F(d, "VADDR1"));
  out.TextAt(48, F(d, "SADDR"));
  out.EndLine();
  out.Text(F(d, "VADDR2"));
  out.TextAt(48, F(d, "SCITY"));
  out.TextAt(63, F(d, "SSTATE"));
  out.TextAt(67, F(d, "SZIP"));
  out.EndLine();
  out.Text(F(d, "VCITY"));
  out.TextAt(16, F(d, "VSTATE"));
  out.TextAt(20, F(d, "VZIP"));
  out.EndLine();
  out.ControlLine(SeparatorLine());
  out.Text("V I A");
  out.TextAt(20, "F O B");
  out.TextAt(40, "Terms");
  out.TextAt(60, "Tax");
  out.EndLine();
  out.Text(F(d, "VIA"));
  out.TextAt(20, F(d, "FOB"));
  out.TextAt(40, F(d, "TERMS"));
  Figure(out, 60, d, "TAXRATE");
  out.EndLine();
  ItemHeadings(out);
  ItemTable(out, d, DocumentItemLines("PURCH"));
  Totals(out, d);
  job.Finish();
}

void PrintInvoice(const FileLayout& layout, std::string_view record) {
  const StoredDocument d(layout, record);
  PrintJob job("Invoice " + d.Text("INVNO"));
  PrintWriter& out = job.Out();
  out.TextAt(33, "I N V O I C E ");
  out.EndLine();
  out.TextAt(58, "Invoice No:");
  out.Text(F(d, "INVNO"));
  out.EndLine();
  job.TimeLine(67);
  out.Text("Bill To:");
  out.TextAt(48, "Ship To:");
  out.EndLine();
  out.Text(F(d, "BNAME"));
  out.TextAt(48, F(d, "SNAME"));
  out.EndLine();
  out.Text(F(d, "BADDR"));
  out.TextAt(48, F(d, "SADDR"));
  out.EndLine();
  out.Text(F(d, "BLINE2"));
  out.TextAt(48, F(d, "SCSZ"));
  out.EndLine();
  out.Text(F(d, "BCITY"));
  out.TextAt(16, F(d, "BSTATE"));
  out.TextAt(20, F(d, "BZIP"));
  out.EndLine();
  out.ControlLine(SeparatorLine());
  out.Text("Ship By");
  out.TextAt(20, "Salesmen");
  out.TextAt(37, "DueDate");
  out.TextAt(50, "Po Number");
  out.TextAt(70, "Terms");
  out.EndLine();
  out.Text(F(d, "SHIPBY"));
  out.TextAt(20, F(d, "SALESMAN"));
  out.TextAt(35, F(d, "DUEDATE"));
  out.TextAt(50, F(d, "CUSTPO"));
  out.TextAt(70, F(d, "TERMS"));
  out.EndLine();
  ItemHeadings(out);
  ItemTable(out, d, DocumentItemLines("INVOI"));
  Totals(out, d);
  job.Finish();
}

}  // namespace warble
