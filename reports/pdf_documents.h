// The invoice, the purchase order and the customer statement as PDF
// documents, laid out as a customer expects them: the company's letterhead,
// the document's title, number and date, the address blocks, the terms row,
// the item table with its numbers right-aligned, and the totals under the
// Amount column.
// Like the printouts of reports/documents.h they take every value from the
// screen texts of the form on screen (field numbers as there), trimmed;
// empty item lines are left out. Relies on reports/pdf_file.h and the form
// model.
//
// A file that cannot be written raises RuntimeError (reports/pdf_file.h);
// an earlier file of the same name is then left as it was.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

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

// A customer's statement as its PDF shows it: the open invoices, oldest
// first, their balances aged by the days since the invoice date, and the
// balance due. Texts are code page 437.
struct StatementDocument {
  std::string Account;
  std::string Date;                        // the statement's date, mm-dd-yyyy
  std::vector<std::string> CustomerLines;  // name and address, as addressed
  struct Invoice {
    std::string Number;
    std::string Date;  // mm-dd-yyyy, empty for an invoice without a date
    double Total = 0;
    double Paid = 0;
    double Balance = 0;
    int DaysOld = 0;
  };
  std::vector<Invoice> Invoices;
  std::array<double, 4> Aging{};  // 0-30, 31-60, 61-90 and over 90 days
  double Due = 0;
};

// The statement as the file path.
void WriteStatementPdf(const std::string& path, Paper paper, const StatementDocument& statement,
                       const Letterhead& company);

// Nine ZIP digits as 12345-6789, five as they are; any other text trimmed.
std::string ZipText(std::string_view zip);

}  // namespace warble
