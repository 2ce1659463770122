// The customer statements as PDF files, F9 on the statement's parameter
// form: for one account, or for every customer with an open balance, a file
// STATEMENT-<account>-<yyyy-mm-dd>.pdf each in the documents folder, with
// the company letterhead and the customer's name and address from the
// customer file; the figures are those of the printed statement
// (data/balances.h). "PDFDONE" names the file written (the last of several),
// "PDFFAIL" the one that could not be, after which no more are written.
// Relies on the balances, the master lookups and documents folder of
// app/document_loop.h, the company record and reports/pdf_documents.h.
#pragma once

#include <string>

namespace warble {

struct ScreenContext;

// Writes the statements of account (every customer who owes when it is
// empty) on day number today.
void WriteStatementPdfs(const ScreenContext& app, const std::string& account, int today);

}  // namespace warble
