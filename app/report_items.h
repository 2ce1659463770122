// The Reports menu's items. A listing item asks the print question
// "PRINTRE" over the background screen and prints its listing on the first
// button; the two expense items then take the job and the date range on
// their parameter form ("LABEXPRE", "MATEXPRE"), where F10 prints once and
// closes the form, and Esc leaves without printing. A printer fault during a
// listing goes on to the error trap (25 or 27). (The document screens print
// through PrintDocument of app/document_loop.h, which keeps the entry
// on a printer fault.) Relies on the listings (reports/listings.h), the task
// frame and PickForm (app/tasks.h), the record screens' ClearForm and editor
// call (app/record_screen.h) and the record files.
#pragma once

#include <functional>
#include <string>

#include "reports/listings.h"

namespace warble {

struct AppState;
struct RunningScreen;

// The statement item: the statement form "STATEMRE" as an expense item on
// the invoices, where F10 prints the statements of the account typed (every
// customer who owes when it is empty) and F9 writes them as PDFs, both as of today;
// an account that is not on file shows "NOCUST" and keeps the form. The form
// offers a PDF as well as paper, so the printer question "PRINTRE" is asked
// only when F10 is pressed (any answer but the first keeps the form).
void RunStatementItem(AppState& app);

// The change log item: the parameter form "CHANGERE" (FROMDATE and TODATE,
// the first and last date) as an expense item, where F10 prints the change
// log report of those dates and F9 writes it as a PDF CHANGELOG-<date and
// time>.pdf in the documents folder ("PDFDONE" names it, "PDFFAIL" says why
// not). As on the statements, "PRINTRE" is asked only when F10 is pressed.
void RunChangeLogItem(AppState& app);
// The payables item: the parameter form "PAYABRE" (ASOF, the day the bills
// are aged on, today when empty; DUEBY, the day to total what falls due by,
// none when empty), where F10 prints the Payables report and F9 writes it as
// a PDF PAYABLES-<aging day>.pdf in the documents folder. "PRINTRE" is asked
// only when F10 is pressed.
void RunPayablesItem(AppState& app);
// The 1099 item: the parameter form "N1099RE" (YEAR, last year when empty;
// THRESH, the reporting threshold, 600.00 when empty; FULLIDS, Y for the tax
// ids in full in the CSV file), started with the year and threshold kept in
// N1099RE.DB, where F10 prints the 1099 Summary and F9 writes it as a CSV
// file 1099-<year>.csv in the documents folder; each keeps the year and
// threshold typed for the next time.
void Run1099Item(AppState& app);

// A listing item: ReportName, "OPENING", "PRINTRE", and on its first button
// the listing print(source, ReportName), from the run's record files and
// screen library.
void RunListingItem(AppState& app, const std::string& reportName,
                    const std::function<void(const ReportSource&, const std::string&)>& print);

// What a parameter form's key does with the run's record files and screen
// library, the report name and the trimmed fields 1-3.
using ReportAction = std::function<void(const ReportSource&, const std::string&, const std::string&,
                                        const std::string&, const std::string&)>;

// When an expense item asks "PRINTRE": before its parameter form is shown,
// or only once F10 on the form chose paper.
enum class PrinterQuestion { BeforeForm, OnPrint };

// Whether the parameter form's fields may be printed now; a check that says
// no has told the operator why and sent the editor back to the field of
// the parameter form's running screen.
using ReportCheck = std::function<bool(RunningScreen& running)>;

// An expense item: as a listing item, then the parameter form formName until
// Esc; F10 prints once with the trimmed fields 1-3 (job, from date, to date)
// and closes the form; F9, when the item has pdf, writes PDFs with the same
// fields and closes the form. When the item has a check, F10 and F9 act only
// once it passes, and the form stays open otherwise. Every file is closed at
// the end. With PrinterQuestion::OnPrint the question comes after F10 and
// its check instead of before the form.
void RunExpenseItem(AppState& app, const std::string& reportName, const std::string& formName,
                    const ReportAction& print, const ReportAction& pdf = {},
                    const ReportCheck& check = {},
                    PrinterQuestion ask = PrinterQuestion::BeforeForm,
                    const std::function<void()>& prepare = {});

}  // namespace warble
