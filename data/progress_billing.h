// Progress billing: the schedule of values of a contract job (its phases
// and the approved change orders, from data/jobs.h) and the application for payment worked
// from it, the previous application and what is typed for this period;
// the checks an application must pass before it is saved; and the
// retainage a job's customer still holds. Arithmetic in whole cents, no
// files: the screen, the PDF, the statements and the journal take their
// figures from here so they agree to the cent.
//
// The figures of an application, per line and in total:
//   C  scheduled value          D  work completed in previous applications
//   E  work completed this period (an amount, or worked out from a percent)
//   F  materials presently stored (not in D or E)
//   G  total completed and stored to date = D + E + F
//   G / C percent, H = C - G balance to finish,
//   retainage = work rate x (D + E) + stored rate x F, each rounded to the
//   cent per line, half away from zero.
// The summary: 1 original contract sum, 2 net change by change orders,
// 3 contract sum to date (1 + 2), 4 total completed and stored (sum of G),
// 5 retainage (of work, of stored materials), 6 total earned less
// retainage (4 - 5), 7 less previous applications (the previous one's 6),
// 8 current payment due (6 - 7), 9 balance to finish including retainage
// (3 - 6).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/jobs.h"

namespace warble {

// A percent as hundredths of a percent (10.00 % is 1000), so retainage is
// worked out in integers.
int PercentHundredths(double percent);
// amountCents x hundredths / 10000, rounded half away from zero.
int64_t PercentOf(int64_t amountCents, int hundredths);

// One line of a schedule of values.
struct ScheduleLine {
  std::string Key;          // the phase ("CO" and a number for a change order's own line)
  std::string Description;  // as the customer reads it
  int64_t ScheduledCents = 0;
};

// The schedule of values: the lines and the two parts of the contract sum.
struct ScheduleOfValues {
  int64_t OriginalCents = 0;   // summary line 1
  int64_t NetChangeCents = 0;  // summary line 2
  std::vector<ScheduleLine> Lines;
};

// The schedule of a job as data/jobs.h works it out (the phases with the
// approved change orders, a change order's unallotted amount on a line of
// its own), the lines' scheduled values as revised; what the contract sum
// leaves over the phases' original scheduled values (or the whole contract,
// for a job without phases) becomes one more line "CONTRACT", so that the
// lines always add up to the contract sum to date.
ScheduleOfValues MakeSchedule(const JobRecord& job, const std::vector<ChangeOrder>& orders);

// What is typed for one line this period.
struct LineEntry {
  std::string Key;
  int64_t ThisPeriodCents = 0;  // E
  int64_t StoredCents = 0;      // F
};

// One line of an application, every column worked out.
struct ApplicationLine {
  std::string Key;
  std::string Description;
  int64_t ScheduledCents = 0;       // C
  int64_t PreviousCents = 0;        // D
  int64_t ThisPeriodCents = 0;      // E
  int64_t StoredCents = 0;          // F
  int64_t PreviousToDateCents = 0;  // G of the previous application (what earlier ones billed)
  int64_t WorkRetainageCents = 0;
  int64_t StoredRetainageCents = 0;
  int64_t WorkToDateCents() const { return PreviousCents + ThisPeriodCents; }
  int64_t ToDateCents() const { return WorkToDateCents() + StoredCents; }  // G
  int64_t BalanceCents() const { return ScheduledCents - ToDateCents(); }  // H
  int64_t RetainageCents() const { return WorkRetainageCents + StoredRetainageCents; }
  // G / C in percent; 0 for a line of no scheduled value.
  double Percent() const;
};

// The retainage rates of an application, in hundredths of a percent: the
// job's percent unless the application overrides either.
struct RetainageRates {
  int WorkHundredths = 0;
  int StoredHundredths = 0;
};

// One application for payment.
struct Application {
  int Number = 0;  // 1, 2, 3 ... per job
  RetainageRates Rates;
  std::vector<ApplicationLine> Lines;
  int64_t OriginalCents = 0;             // 1
  int64_t NetChangeCents = 0;            // 2
  int64_t ContractToDateCents = 0;       // 3
  int64_t CompletedStoredCents = 0;      // 4
  int64_t WorkRetainageCents = 0;        // 5a
  int64_t StoredRetainageCents = 0;      // 5b
  int64_t RetainageCents = 0;            // 5
  int64_t EarnedLessRetainageCents = 0;  // 6
  int64_t PreviousPaymentsCents = 0;     // 7
  int64_t CurrentDueCents = 0;           // 8
  int64_t BalanceToFinishCents = 0;      // 9
};

// Works out the application that follows previous (none: the first) on
// schedule, with the entries typed (a line without an entry bills no work
// this period and keeps the materials stored as the previous application
// had them). A line the previous
// application billed that the schedule no longer has is kept, with no
// scheduled value, so nothing billed drops out of the totals.
Application WorkApplication(const ScheduleOfValues& schedule, const Application* previous,
                            const std::vector<LineEntry>& entries, RetainageRates rates);

// Recomputes the retainage and the summary of app from its lines (after a
// line or a rate changed), previousEarnedCents being summary line 6 of the
// application before it.
void WorkTotals(Application& app, int64_t previousEarnedCents);

// Work this period (E) that brings a line to percent complete to date
// (G / C) with its stored materials as they are.
int64_t ThisPeriodForPercent(const ApplicationLine& line, double percent);

// Why an application cannot be saved as it stands, or needs the operator's
// word first.
struct ApplicationCheck {
  std::vector<std::string> Below;  // keys of lines billed below earlier applications
  std::vector<std::string> Over;   // keys of lines billed above 100 %
  bool Refused() const { return !Below.empty(); }
  bool NeedsConfirm() const { return !Over.empty(); }
};
// A line may not fall below what earlier applications billed on it (work
// this period or stored materials below 0, or less completed and stored
// than before): a reduction is a negative change order instead. A line
// billed above its scheduled value needs confirming.
ApplicationCheck CheckApplication(const Application& app);

// The retainage a job's customer holds: the latest application's, less
// what retainage invoices have billed of it.
int64_t RetainageHeldCents(const Application* latest, int64_t billedCents);

// One line of the invoice of an application: what it bills of a line of
// the schedule this period, net of the retainage held back on it.
struct BilledLine {
  std::string Key;
  std::string Description;
  int64_t Cents = 0;
};
// The lines of the invoice for app's current payment due: one per line of
// the schedule that bills anything (its total to date and its retainage,
// each less the previous application's), in schedule order. They add up to
// the current payment due.
std::vector<BilledLine> BilledLines(const Application& app, const Application* previous);

// "Application 3, period to 01-31-2027": the invoice's summary line.
std::string ApplicationSummaryLine(int number, const std::string& periodEnd);

}  // namespace warble
