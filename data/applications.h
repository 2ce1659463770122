// The stored applications for payment (PROGBILL.DB, a record per
// application, numbered per job) and retainage invoices (RETAINBL.DB, a
// record per retainage billed): an application read back from its record,
// the applications of a job, and the retainage each customer still holds,
// which the statements show apart from the balance due. Relies on the
// record files, the table of files (fields by name) and the arithmetic of
// data/progress_billing.h.
//
// Fields read, by name:
//   PROGBILL.DB  ACCT, APP (number), INVNO, PERIOD, APPDATE, RETWP, RETSP
//                (percents), PHn, SCHEDn, PREVn, THISn, STOREn per line
//                (n = 1..10), ORIG, NETCHG, PREVPAY, RETAIN
//   RETAINBL.DB  ACCT, BILLDATE, AMOUNT, INVNO
//   PROGLINE.DB  ACCT, APP, LINE, PH, SCHED, PREV, THIS, STORE: the lines
//                of an application past the record's ten, a record per line
//                (LINE 11 on)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/balances.h"
#include "data/file_layouts.h"
#include "data/jobs.h"
#include "data/progress_billing.h"
#include "data/record_files.h"

namespace warble {

inline constexpr int kApplicationLines = 10;      // lines a PROGBILL record holds
inline constexpr int kApplicationLinesMax = 999;  // with PROGLINE's, as LINE can number them

// The layouts of the three files, from the screen library pair.
struct ProgressLayouts {
  FileLayout Applications;    // PROGBILL
  FileLayout RetainageBills;  // RETAINBL
  FileLayout FurtherLines;    // PROGLINE
};
ProgressLayouts LoadProgressLayouts(const std::string& library);

// One application as its record holds it.
struct StoredApplication {
  int32_t RecNo = 0;
  std::string Account;  // right-trimmed
  std::string Invoice;  // trimmed
  int PeriodDay = 0;
  int Day = 0;
  Application App;  // lines and figures worked again from the stored lines
};

// The application a record holds: its lines (those with a phase) and then
// further, its rates, the two contract figures and line 7 as stored; the
// rest worked out again.
StoredApplication ApplicationOfRecord(const FileLayout& layout, std::string_view record,
                                      int32_t recNo,
                                      const std::vector<ApplicationLine>& further = {});

// The lines past the record's ten of stored applications, per account and
// application number, in line order (a line without a phase left out).
using FurtherLines = std::map<std::pair<std::string, int>, std::vector<ApplicationLine>>;
// Those of account (right-trimmed; "" every account).
FurtherLines ReadFurtherLines(RecordFiles& files, const ProgressLayouts& layouts,
                              std::string_view account);
// The lines of further that belong to the application of account numbered
// number (none: an empty list).
const std::vector<ApplicationLine>& FurtherLinesOf(const FurtherLines& further,
                                                   const std::string& account, int number);

// The PROGLINE records (lines's layout) of app's lines past the ten its
// PROGBILL record holds, under account, app's number and each line's number.
std::vector<std::string> FurtherLineRecords(const FileLayout& lines, std::string_view account,
                                            const Application& app);

// Writes app's lines, rates and figures into record (PROGBILL's layout):
// ten lines from line first (0: the first ten, as the record is stored; a
// later ten for the screen's view of a longer schedule), the totals of
// every line; the account, number, dates and invoice are the caller's.
void PutApplication(const FileLayout& layout, const Application& app, std::string& record,
                    size_t first = 0);

// Writes the heading of an application into record: the job's account and
// name, the invoice written for it, the period's end and the date (day
// numbers).
void PutApplicationHeading(const FileLayout& layout, std::string& record, std::string_view account,
                           std::string_view name, std::string_view invoice, int periodDay, int day);

// Every stored application of account (right-trimmed; "" every account), by
// application number, in file order among equal numbers.
std::vector<StoredApplication> ReadApplications(RecordFiles& files, const ProgressLayouts& layouts,
                                                std::string_view account);

// One retainage invoice.
struct RetainageBill {
  std::string Account;
  std::string Invoice;
  int Day = 0;
  int64_t Cents = 0;
};
std::vector<RetainageBill> ReadRetainageBills(RecordFiles& files, const ProgressLayouts& layouts);

// Per account, the retainage its customer still holds: on each job (the
// account), the retainage of its latest application less what retainage
// invoices billed. Accounts holding nothing are left out.
std::map<std::string, int64_t> RetainageHeld(RecordFiles& files, const ProgressLayouts& layouts);

// Puts the retainage held into the statements of account ("" every
// customer): a customer who holds retainage but owes nothing due yet gets a
// statement of its own (in account order), as the retainage is still owed.
void AddRetainageHeld(std::vector<CustomerStatement>& statements,
                      const std::map<std::string, int64_t>& held, std::string_view account);

// Puts the retainage held (RetainageHeld) into each job's status entry.
void PutRetainageHeld(std::vector<JobStatusEntry>& entries,
                      const std::map<std::string, int64_t>& held);

// "Retainage held: 4,250.00, due on completion", as a statement says it.
std::string RetainageHeldLine(int64_t cents);

}  // namespace warble
