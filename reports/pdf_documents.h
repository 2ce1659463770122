// The invoice, the purchase order and the customer statement as PDF
// documents, laid out as a customer expects them: the company's letterhead,
// the document's title, number and date, the address blocks, the terms row,
// the item table with its numbers right-aligned, and the totals under the
// Amount column.
// Like the printouts of reports/documents.h they read the stored record of
// the document by field name (reports/document_fields.h); every amount,
// quantity, rate and date is laid out here from the stored number, so no
// figure is cut: a column of figures widens to its widest, and when the
// sheet has no more room its figures are set smaller. A text stays inside
// its own column, wrapped onto further lines. Empty item lines are left
// out. The company is the file's author. Relies on reports/pdf_file.h.
//
// A file that cannot be written raises RuntimeError (reports/pdf_file.h);
// an earlier file of the same name is then left as it was.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/jobs.h"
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
  // The tax id is printed with only its last four digits shown
  // (**-***4567), as it leaves the exports, unless this asks for it whole.
  bool FullTaxId = false;
};

// Whether the environment asks for identity numbers in full on documents:
// WARBLE_WITH_IDS set to anything but "" or "0".
bool IdsAskedForInFull();

// The invoice stored as record (form "INVOI", read through its layout) as
// the file path. balanceDue, when given, is what is still owed after the
// receipts applied to the invoice.
// A voided document (voided set) has "VOID" across its page and no balance
// due. taxable, when given, is the amount the tax was taken of, which the
// tax line names ("Tax (6.25 % of 1,080.00)").
void WriteInvoicePdf(const std::string& path, Paper paper, const FileLayout& layout,
                     std::string_view record, const Letterhead& company,
                     std::optional<double> balanceDue = std::nullopt, bool voided = false,
                     std::optional<double> taxable = std::nullopt);

// The purchase order stored as record (form "PURCH") as the file path.
void WritePurchaseOrderPdf(const std::string& path, Paper paper, const FileLayout& layout,
                           std::string_view record, const Letterhead& company, bool voided = false);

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
  double Credit = 0;              // credit on account, taken off the balance due
  double Due = 0;
  double RetainageHeld = 0;  // owed on progress bills, due on completion
};

// The statement as the file path.
void WriteStatementPdf(const std::string& path, Paper paper, const StatementDocument& statement,
                       const Letterhead& company);

// The proposal of a bid: the customer and the site, the scope, the phases
// with their scheduled values, the total (the contract, or the phases' sum
// when it has none), the terms and the lines to sign and date the
// acceptance. date is the proposal's date, mm-dd-yyyy.
void WriteProposalPdf(const std::string& path, Paper paper, const JobRecord& job,
                      const std::string& date, const Letterhead& company);
// A change order for the customer to sign: the job, the change, its phases'
// scheduled values, the contract sum before it (the original contract and
// the other approved change orders), the amount and the new contract sum,
// and signature lines for both sides.
void WriteChangeOrderPdf(const std::string& path, Paper paper, const JobRecord& job,
                         const ChangeOrder& order, int64_t contractBeforeCents,
                         const Letterhead& company);

// The Job Status report as a PDF: per job a table of its phases (estimate,
// changes, revised, cost to date, percent complete, margin), its totals,
// billed, received and over- or under-billed, and a horizontal bar each for
// the revised estimate, the cost to date and the billed to date, all the
// bars of the report on one scale. date is the report's date, mm-dd-yyyy.
void WriteJobStatusPdf(const std::string& path, Paper paper,
                       const std::vector<JobStatusEntry>& entries, const std::string& company,
                       const std::string& date);

// Nine ZIP digits as 12345-6789, five as they are; any other text trimmed.
std::string ZipText(std::string_view zip);

class PdfFile;
// The company's letterhead at the top left of a document page, each line
// inside width, from y; returns the y below it.
double DrawCompanyLetterhead(PdfFile& pdf, const Letterhead& company, double y, double width);

// An amount as the documents print it, $1,234,567.89, however many digits
// it has; places other than 2 give as many decimals.
std::string MoneyText(double value, int places = 2);
// A quantity or rate with the given decimals (-1: as many as it has, up to
// four, after the precision of a single-precision field), thousands apart.
std::string FigureText(double value, int places);

}  // namespace warble
