// The Progress Billing screen (form "PROGBILL"): an application for payment
// on a contract job. Typing (or picking with F6) the job's account lists its
// schedule of values (the job's phases and the approved change orders) with
// what the job's earlier applications billed on each line; this period's
// work is typed as an amount or as percent complete to date, the stored
// materials as an amount, and every other figure follows. F3 saves the
// application and its invoice for the current payment due in one save
// (refused when a line would fall below earlier applications, asked about
// when one goes above 100 %); F7 bills the retainage held on the job (all
// of it once the job is done, or a part typed); F9 saves and writes the
// application as a PDF. A saved application is shown by F4 and not saved
// again. Relies on the jobs and progress billing of data/, the invoices of
// app/progress_invoices.h, the record-screen loop and the PDF documents.
#pragma once

namespace warble {

struct ScreenContext;

// The task routine of "PROGBILL", run inside RunTask with its form.
void ProgressBillingScreen(const ScreenContext& app);

}  // namespace warble
