// The printed purchase order and invoice, line by line.
#include "reports/documents.h"

#include <string_view>

#include "forms/field_model.h"
#include "reports/print_job.h"

namespace warble {

namespace {

// Field n's screen text; empty when the form has no such field. An empty
// date field holds its template ("  -  -20  "), which must not reach paper.
std::string_view F(const FormValues& values, int n) {
  if (n < 0 || static_cast<size_t>(n) >= values.size()) return {};
  const std::string_view text = values[static_cast<size_t>(n)][0];
  if (text == ScreenTemplate(kDateField) || text == ScreenTemplate(kDayFirstDateField)) return {};
  return text;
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

// Item lines from field first on, five fields a line; then empty lines so
// that the two together make 34 lines.
void ItemTable(PrintWriter& out, const FormValues& v, int first, int items) {
  for (int k = 0; k < items; ++k) {
    const int f = first + 5 * k;
    out.Text(F(v, f));
    out.TextAt(10, F(v, f + 1));
    out.TextAt(46, F(v, f + 2));
    out.TextAt(57, F(v, f + 3));
    out.TextAt(67, F(v, f + 4));
    out.EndLine();
  }
  for (int k = items; k < 34; ++k) out.EndLine();
}

// The totals at the foot of the page.
void Totals(PrintWriter& out, const FormValues& v, int subtotal, int tax, int total) {
  out.TextAt(55, "Subtotal:  ");
  out.Text(F(v, subtotal));
  out.EndLine();
  out.TextAt(55, "Tax:           ");
  out.Text(F(v, tax));
  out.EndLine();
  out.EndLine();
  out.TextAt(55, "Total:    ");
  out.Text(F(v, total));
  out.EndLine();
}

}  // namespace

void PrintPurchaseOrder(const FormValues& Values) {
  const FormValues& v = Values;
  PrintJob job;
  PrintWriter& out = job.Out();
  out.TextAt(27, "P U R C H A S E   O R D E R");
  out.EndLine();
  out.EndLine();
  out.TextAt(5, "P O Number: ");
  out.Text(F(v, 2));
  out.TextAt(58, "Purchase No:");
  out.Text(F(v, 1));
  out.EndLine();
  job.TimeLine(67);
  out.ControlLine(SeparatorLine());
  out.Text("Bill To:");
  out.TextAt(48, "Ship To:");
  out.EndLine();
  for (int k = 0; k < 3; ++k) {
    out.Text(F(v, 5 + k));
    out.TextAt(48, F(v, 11 + k));
    if (k == 2) {
      out.TextAt(63, F(v, 14));
      out.TextAt(67, F(v, 15));
    }
    out.EndLine();
  }
  out.Text(F(v, 8));
  out.TextAt(16, F(v, 9));
  out.TextAt(20, F(v, 10));
  out.EndLine();
  out.ControlLine(SeparatorLine());
  out.Text("V I A");
  out.TextAt(20, "F O B");
  out.TextAt(40, "Terms");
  out.TextAt(60, "Tax");
  out.EndLine();
  out.Text(F(v, 16));
  out.TextAt(20, F(v, 17));
  out.TextAt(40, F(v, 18));
  out.TextAt(60, F(v, 19));
  out.EndLine();
  ItemHeadings(out);
  ItemTable(out, v, 20, 7);
  Totals(out, v, 55, 56, 57);
  job.Finish();
}

void PrintInvoice(const FormValues& Values) {
  const FormValues& v = Values;
  PrintJob job;
  PrintWriter& out = job.Out();
  out.TextAt(33, "I N V O I C E ");
  out.EndLine();
  out.TextAt(58, "Invoice No:");
  out.Text(F(v, 1));
  out.EndLine();
  job.TimeLine(67);
  out.Text("Bill To:");
  out.TextAt(48, "Ship To:");
  out.EndLine();
  for (int k = 0; k < 3; ++k) {
    out.Text(F(v, 4 + k));
    out.TextAt(48, F(v, 10 + k));
    out.EndLine();
  }
  out.Text(F(v, 7));
  out.TextAt(16, F(v, 8));
  out.TextAt(20, F(v, 9));
  out.EndLine();
  out.ControlLine(SeparatorLine());
  out.Text("Ship By");
  out.TextAt(20, "Salesmen");
  out.TextAt(37, "DueDate");
  out.TextAt(50, "Po Number");
  out.TextAt(70, "Terms");
  out.EndLine();
  out.Text(F(v, 13));
  out.TextAt(20, F(v, 14));
  out.TextAt(35, F(v, 15));
  out.TextAt(50, F(v, 16));
  out.TextAt(70, F(v, 17));
  out.EndLine();
  ItemHeadings(out);
  ItemTable(out, v, 18, 8);
  Totals(out, v, 58, 60, 61);
  job.Finish();
}

}  // namespace warble
