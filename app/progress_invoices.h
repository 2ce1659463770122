// What a progress bill writes besides its application: the ordinary
// invoice (INVOI) for the current payment due, the retainage invoice, and
// the numbers they take from the invoice next-number file, so that
// receipts, statements, the Paid flags and the exports work on them as on
// every invoice. The invoice has a line per line of the schedule it bills
// (its work to date less its retainage, each less the previous
// application's) when they fit on its eight lines, otherwise one summary
// line; a retainage invoice one line "Retainage". Used inside a save's
// transaction by the Progress Billing screen and by the demo company.
// Relies on the record files, the jobs and progress billing of data/, the
// next numbers (app/next_numbers.h) and FormFile (app/form_file.h).
#pragma once

#include <cstdint>
#include <string>

#include "data/jobs.h"
#include "data/progress_billing.h"
#include "data/record_files.h"

namespace warble {

// The next invoice number, stored as issued at once (inside the save's
// transaction: it is issued only when the save commits).
std::string IssueInvoiceNumber(RecordFiles& files);

// The texts of the invoice lines of app: one per billed line of the
// schedule ("PHASE description", amount) when at most eight, else the
// summary ("Application 3, period to 01-31-2027") over as many description
// lines as its words need, the amount on the first.
struct InvoiceText {
  std::string Description;
  int64_t Cents = 0;
  bool Billed = false;  // the line carries an amount (quantity 1)
};
std::vector<InvoiceText> ApplicationInvoiceLines(const Application& app,
                                                 const Application* previous,
                                                 const std::string& periodEnd);

// Writes invoice number for the job: dated day, billing the lines; returns
// its record number in INVOI.DB.
int32_t WriteJobInvoice(RecordFiles& files, const std::string& library, const JobRecord& job,
                        const std::string& number, int day, const std::string& reference,
                        const std::vector<InvoiceText>& lines);

// Writes the retainage invoice of cents for the job as invoice number
// (dated day) and its record in RETAINBL.DB.
void WriteRetainageInvoice(RecordFiles& files, const std::string& library, const JobRecord& job,
                           int64_t cents, const std::string& number, int day);

}  // namespace warble
