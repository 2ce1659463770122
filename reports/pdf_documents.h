// The invoice and the purchase order as one-page PDF documents, laid out as
// a customer expects them: the company's letterhead, the document's title,
// number and date, the two address blocks, the terms row, the item table
// with its numbers right-aligned, and the totals under the Amount column.
// Like the printouts of reports/documents.h they take every value from the
// screen texts of the form on screen (field numbers as there), trimmed;
// empty item lines are left out. Relies on reports/pdf_file.h and the form
// model.
//
// A file that cannot be written raises RuntimeError (reports/pdf_file.h);
// an earlier file of the same name is then left as it was.
#pragma once

#include <optional>
#include <string>

#include "forms/field_model.h"
#include "reports/pdf_file.h"

namespace warble {

// The company record as the letterhead shows it: code page 437 texts as
// the company screen shows them (ZIP and telephone already laid out).
struct Letterhead {
  std::string Name;
  std::string Address1;
  std::string Address2;
  std::string City;
  std::string State;
  std::string Zip;
  std::string Telephone;
  std::string TaxId;
};

// The invoice of form "INVOI" as the file path. balanceDue, when given, is
// what is still owed after the receipts applied to the invoice.
void WriteInvoicePdf(const std::string& path, Paper paper, const FormValues& values,
                     const Letterhead& company, std::optional<double> balanceDue = std::nullopt);

// The purchase order of form "PURCH" as the file path.
void WritePurchaseOrderPdf(const std::string& path, Paper paper, const FormValues& values,
                           const Letterhead& company);

// Nine ZIP digits as 12345-6789, five as they are; any other text trimmed.
std::string ZipText(std::string_view zip);

}  // namespace warble
