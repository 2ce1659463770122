// The Reports menu's items and the printing of the document screens. A
// listing item asks the print question "PRINTRE" over the background screen
// and prints its listing on the first button; the two expense items then take
// the job and the date range on their parameter form ("LABEXPRE",
// "MATEXPRE"), where F10 prints once and closes the form, and Esc leaves
// without printing. A printer fault during a listing goes on to the error
// trap (25 or 27). The document screens print through PrintKeepingEntry,
// which shows and logs a printer fault itself so the entry on screen stays.
// Relies on the listings and documents (reports/), the task frame and
// PickForm (app/tasks.h), the record screens' ClearForm and editor call
// (app/record_screen.h), the record files and the error log.
#pragma once

#include <functional>
#include <string>

#include "forms/field_model.h"

namespace warble {

// Puts the seven report items on the Reports menu (menu 5, items 1-7).
void RegisterReportItems();

// A listing item: ReportName, "OPENING", "PRINTRE", and on its first button
// the listing print(ReportName).
void RunListingItem(const std::string& reportName,
                    const std::function<void(const std::string&)>& print);

// An expense item: as a listing item, then the parameter form formName until
// Esc; F10 prints once with the trimmed fields 1-3 (job, from date, to date)
// and closes the form. Every file is closed at the end.
void RunExpenseItem(const std::string& reportName, const std::string& formName,
                    const std::function<void(const std::string&, const std::string&,
                                             const std::string&, const std::string&)>& print);

// Runs print. A printer fault (25 or 27) abandons the printout, is logged to
// ERCODE.DB and its error form shown as the error trap would, and false is
// returned so the screen goes on with its entry (Action = 1 to repaint);
// any other run-time error goes on to the trap. True when it printed.
bool PrintKeepingEntry(const std::function<void()>& print);

// PrintInvoice of values through PrintKeepingEntry. Pass the values as they
// were before the save when the save clears the form.
bool PrintInvoiceKeepingEntry(const FormValues& values);

// PrintPurchaseOrder of values through PrintKeepingEntry.
bool PrintPurchaseOrderKeepingEntry(const FormValues& values);

}  // namespace warble
