// Jobs: the record of each job (kept under the customer account the job-cost
// entries and invoices carry), its estimate by phase, its change orders, and
// the figures worked from them: the schedule of values (original phases plus
// approved changes), the contract sum to date, the cost to date per phase by
// cost column, what was billed and received, and a job's status figures.
// Every amount is summed in whole cents as the balances are. Relies on the
// record files and the table of files (fields by name), and on
// data/balances.h for Cents.
//
// Fields read, by name:
//   JOBS.DB     ACCT, NAME, STAT, ADDRESS, CITY, STATE, ZIP, SITEADDR,
//               SITECITY, DESC, STARTDT, FINDT, CONTRACT, RET, and per line
//               n = 1..kJobPhaseLines PHn, PDn, ELn, EMn, EOn, SVn
//   JOBLINES.DB ACCT, LINE, PH, PD, EL, EM, EO, SV: the estimate's lines
//               past the record's ten, a record per line under the job's
//               account and the line's number (11 on); a record with a
//               blank account is free
//   CHGORD.DB   CONO, CODATE, CSTAT, ACCT, CODESC, COAMT, and per line
//               n = 1..kChangeOrderLines CPn, CDn, CLn, CMn, CXn, CSn
//   LABEXP.DB   ACCT, PHASE, LABOR, BURDEN (cost: labor + workman's comp)
//   MATEXP.DB   ACCT, MATAMT (cost)
//   MATPHASE.DB PHASE: record n is the phase of material entry n (the
//               entry's record has no room for it); an entry past its end
//               has none
//   INVOI.DB    ACCT, SUBTOTAL (billed: the sales, without the tax)
//   CUSTREC.DB  ACCT, AMOUNT (received)
// The markup is what billing adds to a cost, so no figure here counts it.
// Accounts and phases are compared with blanks trimmed on the right.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

inline constexpr int kJobPhaseLines = 10;    // estimate lines of a job record
inline constexpr int kJobLinesMax = 99;      // estimate lines in all, with JOBLINES.DB's
inline constexpr int kChangeOrderLines = 8;  // phase lines of a change order

// A job's status; None for a blank or unknown word.
enum class JobStatus { None, Bid, Active, Done, Lost };
// The status a stored word names (case and blanks ignored).
JobStatus ParseJobStatus(std::string_view word);
// "Bid", "Active", "Done", "Lost"; "" for None.
std::string_view JobStatusName(JobStatus status);

// A change order's status; a blank or unknown word is Pending.
enum class ChangeStatus { Pending, Approved, Rejected };
ChangeStatus ParseChangeStatus(std::string_view word);
// "Pending", "Approved", "Rejected".
std::string_view ChangeStatusName(ChangeStatus status);

// The money of one phase of an estimate (or of its change), in cents.
struct PhaseAmounts {
  int64_t LaborCents = 0;
  int64_t MaterialCents = 0;
  int64_t OtherCents = 0;
  int64_t ScheduledCents = 0;  // the value the phase is billed for
  // The estimated cost: labor, material and other.
  int64_t CostCents() const { return LaborCents + MaterialCents + OtherCents; }
  PhaseAmounts& operator+=(const PhaseAmounts& o);
  bool operator==(const PhaseAmounts&) const = default;
};

// One line of an estimate or of a change order.
struct PhaseLine {
  std::string Phase;  // right-trimmed
  std::string Description;
  PhaseAmounts Amounts;
};

// A job record as stored.
struct JobRecord {
  int32_t RecNo = 0;
  std::string Account;  // right-trimmed
  std::string Name, Address, City, State, Zip, SiteAddress, SiteCity, Description;
  JobStatus Status = JobStatus::None;
  int StartDay = 0;   // kNullDate when none
  int FinishDay = 0;  // kNullDate when none
  int64_t ContractCents = 0;
  double RetainagePercent = 0;
  // The lines that have a phase or an amount, in screen order: the
  // record's and then (ReadJobs, ReadJob) the further lines of JOBLINES.DB.
  std::vector<PhaseLine> Phases;
};

// A change order as stored.
struct ChangeOrder {
  int32_t RecNo = 0;
  std::string Number;   // trimmed
  std::string Account;  // right-trimmed
  std::string Description;
  int Day = 0;  // kNullDate when none
  ChangeStatus Status = ChangeStatus::Pending;
  int64_t AmountCents = 0;  // added to the contract (negative: taken off)
  std::vector<PhaseLine> Changes;
};

// The layouts of the files a job's figures come from.
struct JobLayouts {
  FileLayout Jobs;            // JOBS
  FileLayout ChangeOrders;    // CHGORD
  FileLayout Labor;           // LABEXP
  FileLayout Material;        // MATEXP
  FileLayout Invoices;        // INVOI
  FileLayout Receipts;        // CUSTREC
  FileLayout VendorBills;     // VENDBILL
  FileLayout MaterialPhases;  // MATPHASE
  FileLayout FurtherLines;    // JOBLINES
};
JobLayouts LoadJobLayouts(const std::string& library);

// A record decoded. A damaged stored amount throws RuntimeError 6.
JobRecord JobOf(const FileLayout& layout, std::string_view record, int32_t recNo);
ChangeOrder ChangeOrderOf(const FileLayout& layout, std::string_view record, int32_t recNo);

// ---- Estimate lines as stored bytes ----------------------------------------
// A line of an estimate as the stored bytes of its six fields (phase,
// description, labor, material, other, scheduled value) one after another,
// as a job record's line n holds them: how the Jobs screen moves a line
// between its record's ten lines and JOBLINES.DB without retyping it.

// The bytes of line n (1..kJobPhaseLines) of a job record.
std::string JobLineBytes(const FileLayout& jobs, std::string_view record, int n);
// Puts bytes as line n of a job record.
void PutJobLineBytes(const FileLayout& jobs, std::string& record, int n, std::string_view bytes);
// The bytes of a line nothing is typed on.
std::string EmptyJobLineBytes(const FileLayout& jobs);
// The line the bytes hold (a damaged amount throws RuntimeError 6 naming
// JOBS.DB and recNo); whether it holds nothing.
PhaseLine JobLineOf(const FileLayout& jobs, std::string_view bytes, int32_t recNo);
bool JobLineEmpty(const FileLayout& jobs, std::string_view bytes);
// The further lines of the job of account (line 11 on), as line bytes in
// line order: index 0 is line 11, a line number no record holds an empty
// line, nothing past the last line kept.
std::vector<std::string> ReadFurtherLineBytes(RecordFiles& files, const JobLayouts& layouts,
                                              std::string_view account);
// Keeps lines (index 0 is line 11) as the further lines of the job of
// account: in the records the account, or former (the account the job was
// saved under before, when it changed), holds, then free ones, then new
// ones; the records left over are freed, and an empty line at the end is
// not kept. Part of the job's save.
void WriteFurtherLines(RecordFiles& files, const JobLayouts& layouts, std::string_view account,
                       std::string_view former, const std::vector<std::string>& lines);

// Every job of JOBS.DB in file order (a record without an account is left out).
std::vector<JobRecord> ReadJobs(RecordFiles& files, const JobLayouts& layouts);
// The first job of the account, or none.
std::optional<JobRecord> ReadJob(RecordFiles& files, const JobLayouts& layouts,
                                 std::string_view account);
// The change orders of CHGORD.DB in file order; of one account when account
// is not empty.
std::vector<ChangeOrder> ReadChangeOrders(RecordFiles& files, const JobLayouts& layouts,
                                          std::string_view account = "");

// ---- The phase of a material entry ----------------------------------------

// The phase kept for material entry recNo, right-trimmed ("" when none).
std::string ReadMaterialPhase(RecordFiles& files, const FileLayout& phases, int32_t recNo);
// Every material entry's phase by record number (index 0 unused), as far as
// the file goes.
std::vector<std::string> ReadMaterialPhases(RecordFiles& files, const FileLayout& phases);
// Keeps phase as material entry recNo's, writing an empty record for each
// entry before it that has none yet. Part of the entry's save.
void WriteMaterialPhase(RecordFiles& files, const FileLayout& phases, int32_t recNo,
                        std::string_view phase);

// ---- The schedule of values -----------------------------------------------

// One phase of a job's schedule: the estimate line and the approved changes.
struct SchedulePhase {
  std::string Phase;
  std::string Description;
  PhaseAmounts Original;  // 0 for a phase only a change order brought
  PhaseAmounts Changes;   // the approved change orders' lines of this phase
  PhaseAmounts Revised() const {
    PhaseAmounts r = Original;
    r += Changes;
    return r;
  }
};

// The job's phases in estimate order with the approved change orders of the
// job among orders added in; a changed phase that is not in the estimate
// follows as a phase of its own (first change order first). The part of an
// approved order's amount that its lines' scheduled values do not take up
// becomes a scheduled value of its own, on a phase named by the order's
// number ("CO" and its last five characters), so the schedule adds up to the
// contract sum to date whenever the estimate adds up to the contract.
std::vector<SchedulePhase> JobSchedule(const JobRecord& job,
                                       const std::vector<ChangeOrder>& orders);
// The amounts of the job's approved change orders among orders.
int64_t ApprovedChangeCents(const JobRecord& job, const std::vector<ChangeOrder>& orders);
// The original contract plus the approved change orders.
int64_t ContractSumToDate(const JobRecord& job, const std::vector<ChangeOrder>& orders);

// ---- Cost to date -----------------------------------------------------------

// Where a cost was found: the job (account), its phase ("" for none) and
// the cents.
using CostSink =
    std::function<void(std::string_view account, std::string_view phase, int64_t cents)>;

// One column of cost to date: its title and the scan of its file, which
// hands every cost it finds to the sink. A new kind of cost is a new row of
// JobCostColumns; every figure and report takes its columns from there.
struct CostColumn {
  std::string_view Title;
  void (*Scan)(RecordFiles& files, const JobLayouts& layouts, const CostSink& sink);
};
// Labor (labor amount + workman's comp), then material (material amount),
// then subcontract and other (the amounts of the vendor bills charged to the
// job: subcontractors, rentals, permits, dump fees).
const std::vector<CostColumn>& JobCostColumns();

// The cost of one phase, a figure per column of JobCostColumns.
struct PhaseCost {
  std::vector<int64_t> Cents;  // sized to JobCostColumns()
  int64_t TotalCents() const;
};
// Per phase, the costs of one job.
using JobCosts = std::map<std::string, PhaseCost, std::less<>>;

// Per account, the costs of every job in one pass over each cost file.
std::map<std::string, JobCosts, std::less<>> ReadAllJobCosts(RecordFiles& files,
                                                             const JobLayouts& layouts);
// The costs of one account.
JobCosts ReadJobCosts(RecordFiles& files, const JobLayouts& layouts, std::string_view account);

// ---- Billed and received ----------------------------------------------------

struct BilledAndReceived {
  int64_t BilledCents = 0;    // the invoices' subtotals (the tax is not the job's)
  int64_t ReceivedCents = 0;  // the receipts' amounts
};
// Per account, from one pass over the invoices and one over the receipts.
std::map<std::string, BilledAndReceived, std::less<>> ReadAllBilledAndReceived(
    RecordFiles& files, const JobLayouts& layouts);
BilledAndReceived ReadBilledAndReceived(RecordFiles& files, const JobLayouts& layouts,
                                        std::string_view account);

// ---- How the job is doing ---------------------------------------------------

// The figures of one line of the Job Status report (a phase, or the job).
struct StatusLine {
  std::string Phase;  // "" for the job's total and for costs of no phase
  std::string Description;
  int64_t EstimateCents = 0;   // the original estimated cost
  int64_t ChangeCents = 0;     // the approved changes of the estimated cost
  int64_t RevisedCents = 0;    // estimate + changes
  int64_t ScheduledCents = 0;  // the revised scheduled value (the job: the contract sum to date)
  std::vector<int64_t> CostCents;  // per column of JobCostColumns
  int64_t CostTotalCents = 0;
  // Cost to date / revised estimate, in tenths of a percent (rounded);
  // none when the revised estimate is 0 or less.
  std::optional<int> PercentTenths;
  // The revised scheduled value less the cost at completion (the revised
  // estimate, or the cost to date where it is more).
  int64_t MarginCents = 0;
};

struct JobStatusFigures {
  std::vector<StatusLine> Phases;  // the schedule's phases, then costs on phases outside it
  StatusLine Total;
  int64_t BilledCents = 0;
  int64_t ReceivedCents = 0;
  // The revised contract times percent complete (at most 100 %), rounded to
  // the cent; 0 with no percent.
  int64_t EarnedCents = 0;
  // Billed to date less earned: over-billed when above 0, under-billed below;
  // none when there is no percent complete.
  std::optional<int64_t> OverUnderCents;
};

// The figures of one job from its record, the change orders, its costs and
// its billing.
JobStatusFigures JobStatusOf(const JobRecord& job, const std::vector<ChangeOrder>& orders,
                             const JobCosts& costs, const BilledAndReceived& billing);

// One job of the Job Status report with its figures.
struct JobStatusEntry {
  JobRecord Job;
  JobStatusFigures Figures;
  // The retainage the customer holds on the job's progress bills (set by
  // PutRetainageHeld of data/applications.h; 0 when not asked).
  int64_t RetainageHeldCents = 0;
};
// The job of account, or for an empty account every Active job in file
// order, with its figures: each file read once.
std::vector<JobStatusEntry> ReadJobStatuses(RecordFiles& files, const JobLayouts& layouts,
                                            std::string_view account);

// a * b / c rounded half away from zero (c > 0), without overflow for amounts.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c);

}  // namespace warble
