// The customer statements as PDF files.
#include "app/statement_pdf.h"

#include <vector>

#include "app/company_screen.h"
#include "app/document_loop.h"
#include "app/master_lookups.h"
#include "app/screen_context.h"
#include "console/dates.h"
#include "console/error.h"
#include "console/text.h"
#include "data/applications.h"
#include "data/balances.h"
#include "reports/pdf_documents.h"

namespace warble {

namespace {

// The customer's name and address as a statement is addressed; the account
// alone when the customer file does not have it.
std::vector<std::string> CustomerLines(RecordFiles& files, const MasterFile& customers,
                                       const std::string& account) {
  // Any lookup result but Found falls back to the account as the only line, so the statement is
  // still written.
  std::string record;
  if (FindMaster(files, customers, account, KeyTrim::Right, record) != Lookup::Found)
    return {account};
  auto text = [&](std::string_view field) {
    const std::string shown = MasterText(customers, record, field);
    return std::string(TrimBoth(shown));
  };
  std::string city = text("CITY");
  const std::string stateZip = text("STATE") + " " + ZipText(text("ZIP"));
  // State and ZIP are joined with a blank and trimmed again, so a missing one leaves no stray
  // blank. City Austin, state TX and ZIP text 78701 give "Austin, TX 78701"; without a city the
  // line is "TX 78701", and without state and ZIP just "Austin".
  const std::string rest(TrimBoth(stateZip));
  if (!city.empty() && !rest.empty()) city += ", ";
  return {text("NAME"), text("ADDRESS"), city + rest};
}

// A statement of the balances as its PDF shows it.
StatementDocument DocumentOf(const CustomerStatement& st, std::vector<std::string> lines,
                             int today) {
  StatementDocument doc;
  doc.Account = st.Account;
  doc.Date = DaysToDate(today);
  doc.CustomerLines = std::move(lines);
  for (const StatementLine& line : st.Lines) {
    StatementDocument::Invoice inv;
    inv.Number = line.Invoice.Number;
    // An invoice without a day keeps the default Date, as the null day number is no date to
    // convert.
    if (line.Invoice.Day != kNullDate) inv.Date = DaysToDate(line.Invoice.Day);
    inv.Total = line.Invoice.Total();
    inv.Paid = line.Invoice.Paid();
    inv.Balance = line.Invoice.Balance();
    inv.DaysOld = line.DaysOld;
    doc.Invoices.push_back(inv);
  }
  // The shorter of the two bucket arrays sets the limit. Dividing as double keeps the cents: 12345
  // becomes 123.45.
  for (size_t b = 0; b < doc.Aging.size() && b < st.BucketCents.size(); ++b) {
    doc.Aging[b] = static_cast<double>(st.BucketCents[b]) / 100.0;
  }
  doc.Credit = st.Credit();
  doc.Due = st.Due();
  doc.RetainageHeld = st.RetainageHeld();
  return doc;
}

}  // namespace

void WriteStatementPdfs(const ScreenContext& app, const std::string& account, int today) {
  const ReceivableLayouts layouts = LoadReceivableLayouts(app.LibraryName);
  std::vector<CustomerStatement> statements =
      ReadStatements(app.Files, layouts, TrimBoth(account), today);
  // Retainage is added before the empty test below, which therefore judges the list as this step
  // leaves it.
  AddRetainageHeld(statements, RetainageHeld(app.Files, LoadProgressLayouts(app.LibraryName)),
                   TrimBoth(account));
  if (statements.empty()) {
    ShowPdfWritten(app, "No customer owes money: no statement was written.", "");
    return;
  }
  const MasterFile customers = OpenMasterFile(app, "WBCUST");
  const Letterhead company = ReadLetterhead(app);
  // The date in the file name sorts: yyyy-mm-dd.
  const std::string date = DaysToDate(today);
  // DaysToDate puts month, day and year at offsets 0, 3 and 6, so 03-15-2024 becomes 2024-03-15.
  const std::string sortable =
      date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
  // Declared outside the loop because the closing message names the last file written.
  std::string path;
  for (const CustomerStatement& st : statements) {
    path = DocumentsFolder() + "/" + DocumentFileName("STATEMENT", st.Account + "-" + sortable, 0);
    try {
      // Making the folder inside the try reports its RuntimeError in the same way as a failed
      // write.
      MakeDocumentsFolder();
      WriteStatementPdf(path, PaperFromEnvironment(),
                        DocumentOf(st, CustomerLines(app.Files, customers, st.Account), today),
                        company);
    } catch (const RuntimeError& error) {
      ShowPdfNotWritten(app, "The statement could not be written as a PDF:", path, error.Number());
      // Stops at the first failure and skips the closing message; statements written earlier in
      // the loop stay in the folder.
      return;
    }
  }
  ShowPdfWritten(app,
                 statements.size() == 1 ? std::string("The statement is written as a PDF:")
                                        : std::to_string(statements.size()) +
                                              " statements are written as PDFs, the last:",
                 path);
}

}  // namespace warble
