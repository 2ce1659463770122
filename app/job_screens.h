// The screens of the jobs: the "Jobs" master screen (a job record per
// customer account, its estimate by phase, and beside it the cost to date
// worked out from the entries, what was billed and received and a bar of
// block characters for percent complete), the "Change Orders" screen
// (numbered from CHGORDNO.DB, F9 writes the change order as a PDF to sign),
// F9 on a bid's job record (the proposal PDF), the F6 list of a job's phases
// that the labor entries and the change orders offer on their phase fields,
// and the Job Status report item. Relies on the master screens and lookups,
// the numbered screens' loop (app/document_loop.h), the jobs of
// data/jobs.h and the PDF documents of reports/pdf_documents.h.
#pragma once

#include <string>
#include <string_view>

namespace warble {

struct AppState;
struct RunningScreen;
struct ScreenContext;

// The task routine of "JOBS": the master screen loop with the customer
// lookup on the account, the status as a word of its own (Bid, Active, Done,
// Lost: its first letter is enough), the figures painted beside the
// estimate, and F9 for the proposal of a bid.
void JobsScreen(const ScreenContext& app);

// The task routine of "CHGORD": a numbered screen whose account must be a
// job on file, whose status is Pending, Approved or Rejected (first letter
// enough, Pending when blank), F6 on the account lists the jobs and on a
// phase the job's phases, F9 saves the change order and writes its PDF.
void ChangeOrderScreen(const ScreenContext& app);

// F6 on the phase field `field` of an entry of job `account`: the phases of
// the job's schedule (estimate and approved change orders) with their
// descriptions; Enter puts the phase chosen into the field and goes on to
// the next one. False, with nothing shown, when the job has no phases (a
// small job without an estimate, or no job record at all).
bool ListJobPhases(RunningScreen& running, const std::string& field, std::string_view account);

// The Reports menu's Job Status item: its parameter form "JOBSTATR" takes a
// job's account (empty: every Active job); F10 prints the report, F9 writes
// it as JOBSTATUS-<date>.pdf in the documents folder. An account without a
// job on file shows "NOJOB" and keeps the form.
void RunJobStatusItem(AppState& app);

}  // namespace warble
