// Applications for payment: ten in a row on one contract with change orders
// approved between them and the retainage rate lowered late, every line and
// summary figure checked against numbers worked by hand; the schedule of
// values, the rounding of retainage, the percent typed, and the checks
// that refuse a line billed below earlier applications or ask about one
// above 100 %.
#include "data/progress_billing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace warble {
namespace {

// Checks a billing chain from contract to invoice on records built in memory, with amounts as
// whole cents. Job and Order make the input, MakeSchedule turns it into lines, and WorkApplication
// lays the typed entries over those lines and the application before. CheckApplication,
// BilledLines and RetainageHeldCents then read the finished application. The first test runs the
// table of steps in order on one list of change orders, so each step rests on the approvals and
// results of those before it. The other tests build small jobs of their own and try one rule at a
// time.
struct LineWant {
  const char* Key;
  // D carries the earlier D plus E but leaves F out, since stored material is stated anew each
  // time. FRAME has 1,500.00 stored in application 2, yet D in application 3 is 5,000.00, the work
  // alone, and the typed 12,345.67 has to cover what was installed from store.
  int64_t C, D, E, F, G, H, Ret;
};
// The figures hang together, which helps when a row is changed: ContractToDate = Original +
// NetChange, Ret = WorkRet + StoredRet, Earned = CompletedStored - Ret, Due = Earned - Previous,
// BalanceToFinish = ContractToDate - Earned. Previous is the Earned of the row before. Rows are
// filled by position, so the order of the fields matters.
struct SummaryWant {
  int64_t Original, NetChange, ContractToDate, CompletedStored, WorkRet, StoredRet, Ret, Earned,
      Previous, Due, BalanceToFinish;
};
// One application of the run. A step gives only what is new, so its expected figures hold only
// after all earlier steps have been run.
struct Step {
  std::vector<std::string> ApproveBefore;  // change orders approved before this application
  RetainageRates Rates;
  // Not every line needs an entry: SITE has none from application 3 on and shows no work this
  // period, while its earlier work stays in D.
  std::vector<LineEntry> Typed;
  std::vector<LineWant> Lines;
  SummaryWant Sum;
};

// The job: three phases, contract 100,000.00, retainage 10 %.
// Change orders: 000001 +5,000.00 on FRAME (approved before application 3);
// 000002 +2,500.00 with no phase, its own line (approved before 5);
// 000003 +9,999.00 stays Pending and never counts; 000004 -1,000.00 on
// FINISH (approved before 7). From application 8 the work retainage is 5 %.
//
// Hand-worked table (amounts in cents; C scheduled, D previous, E this
// period, F stored, G = D+E+F, H = C-G, Ret = rate x (D+E) + rate x F per
// line, rounded half up to the cent; e.g. application 3, FRAME:
// 10 % of 17,345.67 = 1,734.567 -> 1,734.57; application 8, FINISH: 5 % of
// 19,000.01 = 950.0005 -> 950.00, plus 10 % of 500.00 stored = 50.00).
//   app  4 completed+stored  5 retainage  6 earned    7 previous  8 due      9 to finish
//   1     12,000.00          1,200.00     10,800.00        0.00   10,800.00  89,200.00
//   2     26,500.00          2,650.00     23,850.00   10,800.00   13,050.00  76,150.00
//   3     38,345.68          3,834.57     34,511.11   23,850.00   10,661.11  70,488.89
//   4     52,345.68          5,234.57     47,111.11   34,511.11   12,600.00  57,888.89
//   5     54,845.68          5,484.57     49,361.11   47,111.11    2,250.00  58,138.89
//   6     90,500.01          9,050.00     81,450.01   49,361.11   32,088.90  26,049.99
//   7     92,500.01          9,250.00     83,250.01   81,450.01    1,800.00  23,249.99
//   8     97,000.01          4,875.00     92,125.01   83,250.01    8,875.00  14,374.99
//   9    105,500.01          5,275.00    100,225.01   92,125.01    8,100.00   6,274.99
//   10   106,500.00          5,325.00    101,175.00  100,225.01      949.99   5,325.00
// The ten payments due add up to the last earned figure, 101,175.00, and
// at completion the balance to finish is the retainage held.
const std::vector<Step>& TenApplications() {
  // Rates are in hundredths of a percent, work first and stored material second, so 1000 is 10 %.
  constexpr RetainageRates kTen{1000, 1000};
  // The work rate covers all work to date, not just new work, so lowering it releases money. In
  // application 8, G grows by 4,500.00 and the retainage falls from 9,250.00 to 4,875.00, which
  // together make the 8,875.00 due.
  constexpr RetainageRates kFive{500, 1000};
  // Built once at the first call and kept until the program ends, so the references the test takes
  // into it stay valid. The position in the list sets the application number, and a step put in or
  // taken out changes D and Previous in those after it.
  static const std::vector<Step> steps = {
      {{},
       kTen,
       {{"SITE", 1000000, 0}, {"FRAME", 0, 200000}},
       {{"SITE", 2000000, 0, 1000000, 0, 1000000, 1000000, 100000},
        {"FRAME", 5000000, 0, 0, 200000, 200000, 4800000, 20000},
        {"FINISH", 3000000, 0, 0, 0, 0, 3000000, 0}},
       {10000000, 0, 10000000, 1200000, 100000, 20000, 120000, 1080000, 0, 1080000, 8920000}},
      {{},
       kTen,
       {{"SITE", 1000000, 0}, {"FRAME", 500000, 150000}},
       {{"SITE", 2000000, 1000000, 1000000, 0, 2000000, 0, 200000},
        {"FRAME", 5000000, 0, 500000, 150000, 650000, 4350000, 65000},
        {"FINISH", 3000000, 0, 0, 0, 0, 3000000, 0}},
       {10000000, 0, 10000000, 2650000, 250000, 15000, 265000, 2385000, 1080000, 1305000, 7615000}},
      {{"000001"},
       kTen,
       {{"FRAME", 1234567, 0}, {"FINISH", 100001, 0}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 200000},
        {"FRAME", 5500000, 500000, 1234567, 0, 1734567, 3765433, 173457},
        {"FINISH", 3000000, 0, 100001, 0, 100001, 2899999, 10000}},
       {10000000, 500000, 10500000, 3834568, 383457, 0, 383457, 3451111, 2385000, 1066111,
        7048889}},
      {{},
       kTen,
       {{"FRAME", 1000000, 400000}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 200000},
        {"FRAME", 5500000, 1734567, 1000000, 400000, 3134567, 2365433, 313457},
        {"FINISH", 3000000, 100001, 0, 0, 100001, 2899999, 10000}},
       {10000000, 500000, 10500000, 5234568, 483457, 40000, 523457, 4711111, 3451111, 1260000,
        5788889}},
      {{"000002"},
       kTen,
       {{"FRAME", 400000, 0}, {"CO00002", 250000, 0}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 200000},
        {"FRAME", 5500000, 2734567, 400000, 0, 3134567, 2365433, 313457},
        {"FINISH", 3000000, 100001, 0, 0, 100001, 2899999, 10000},
        {"CO00002", 250000, 0, 250000, 0, 250000, 0, 25000}},
       {10000000, 750000, 10750000, 5484568, 548457, 0, 548457, 4936111, 4711111, 225000, 5813889}},
      {{},
       kTen,
       {{"FRAME", 2365433, 0}, {"FINISH", 900000, 300000}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 200000},
        {"FRAME", 5500000, 3134567, 2365433, 0, 5500000, 0, 550000},
        {"FINISH", 3000000, 100001, 900000, 300000, 1300001, 1699999, 130000},
        {"CO00002", 250000, 250000, 0, 0, 250000, 0, 25000}},
       {10000000, 750000, 10750000, 9050001, 875000, 30000, 905000, 8145001, 4936111, 3208890,
        2604999}},
      {{"000004"},
       kTen,
       {{"FINISH", 500000, 0}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 200000},
        {"FRAME", 5500000, 5500000, 0, 0, 5500000, 0, 550000},
        {"FINISH", 2900000, 1000001, 500000, 0, 1500001, 1399999, 150000},
        {"CO00002", 250000, 250000, 0, 0, 250000, 0, 25000}},
       {10000000, 650000, 10650000, 9250001, 925000, 0, 925000, 8325001, 8145001, 180000, 2324999}},
      {{},
       kFive,
       {{"FINISH", 400000, 50000}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 100000},
        {"FRAME", 5500000, 5500000, 0, 0, 5500000, 0, 275000},
        {"FINISH", 2900000, 1500001, 400000, 50000, 1950001, 949999, 100000},
        {"CO00002", 250000, 250000, 0, 0, 250000, 0, 12500}},
       {10000000, 650000, 10650000, 9700001, 482500, 5000, 487500, 9212501, 8325001, 887500,
        1437499}},
      {{},
       kFive,
       {{"FINISH", 900000, 0}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 100000},
        {"FRAME", 5500000, 5500000, 0, 0, 5500000, 0, 275000},
        {"FINISH", 2900000, 1900001, 900000, 0, 2800001, 99999, 140000},
        {"CO00002", 250000, 250000, 0, 0, 250000, 0, 12500}},
       {10000000, 650000, 10650000, 10550001, 527500, 0, 527500, 10022501, 9212501, 810000,
        627499}},
      {{},
       kFive,
       {{"FINISH", 99999, 0}},
       {{"SITE", 2000000, 2000000, 0, 0, 2000000, 0, 100000},
        {"FRAME", 5500000, 5500000, 0, 0, 5500000, 0, 275000},
        {"FINISH", 2900000, 2800001, 99999, 0, 2900000, 0, 145000},
        {"CO00002", 250000, 250000, 0, 0, 250000, 0, 12500}},
       {10000000, 650000, 10650000, 10650000, 532500, 0, 532500, 10117500, 10022501, 94999,
        532500}},
  };
  return steps;
}

// Does not check that the phases add up to contractCents. Tests use this to leave part of the
// contract on no phase and see where MakeSchedule puts it.
JobRecord Job(const char* account, int64_t contractCents,
              const std::vector<std::pair<const char*, int64_t>>& phases) {
  JobRecord job;
  job.Account = account;
  job.ContractCents = contractCents;
  for (const auto& [phase, cents] : phases) {
    PhaseLine line;
    line.Phase = phase;
    line.Description = std::string("Phase ") + phase;
    line.Amounts.ScheduledCents = cents;
    job.Phases.push_back(line);
  }
  return job;
}

// The amount and the phase changes are set independently, so a test can give an order with no
// phases, or with phases that take only part of it. The account must match the job's for the order
// to count; the default suits the SMITH jobs.
ChangeOrder Order(const char* number, bool approved, int64_t amountCents,
                  const std::vector<std::pair<const char*, int64_t>>& changes,
                  const char* account = "SMITH") {
  ChangeOrder co;
  co.Number = number;
  co.Account = account;
  co.Description = std::string("Change ") + number;
  // Gives Approved or Pending; a test that needs a rejected order sets Status itself afterwards.
  co.Status = approved ? ChangeStatus::Approved : ChangeStatus::Pending;
  co.AmountCents = amountCents;
  for (const auto& [phase, cents] : changes) {
    PhaseLine line;
    line.Phase = phase;
    line.Amounts.ScheduledCents = cents;
    co.Changes.push_back(line);
  }
  return co;
}

// The phases add up to the whole contract, 20,000.00 + 50,000.00 + 30,000.00, so no CONTRACT line
// for a remainder joins the table's lines.
JobRecord ThreePhaseJob() {
  return Job("SMITH", 10000000, {{"SITE", 2000000}, {"FRAME", 5000000}, {"FINISH", 3000000}});
}

// All start Pending, as the steps do the approving. Each call returns a new list, so statuses
// changed by one caller do not reach another. The three that get approved come to 5,000.00 +
// 2,500.00 - 1,000.00 = 6,500.00, the net change from application 7 on.
std::vector<ChangeOrder> JobChangeOrders() {
  return {Order("000001", false, 500000, {{"FRAME", 500000}}), Order("000002", false, 250000, {}),
          Order("000003", false, 999900, {{"SITE", 999900}}),
          Order("000004", false, -100000, {{"FINISH", -100000}})};
}

TEST(ProgressBillingTest, TenSuccessiveApplicationsMatchTheHandWorkedTable) {
  const JobRecord job = ThreePhaseJob();
  std::vector<ChangeOrder> orders = JobChangeOrders();
  // Each application is worked from the one really made before it, not from the table, so a wrong
  // figure early on shows up in later steps too. The pointer to the last element is taken afresh
  // on each pass because push_back may move the elements.
  std::vector<Application> made;
  int64_t paid = 0;
  for (size_t k = 0; k < TenApplications().size(); ++k) {
    const Step& step = TenApplications()[k];
    SCOPED_TRACE("application " + std::to_string(k + 1));
    // An approval stays in orders for all later steps. A number that matches no order approves
    // nothing here and shows up as a wrong net change below.
    for (const std::string& number : step.ApproveBefore) {
      for (ChangeOrder& co : orders) {
        if (co.Number == number) co.Status = ChangeStatus::Approved;
      }
    }
    // The schedule is made again for each application so that it takes in the orders just
    // approved.
    const Application app = WorkApplication(
        MakeSchedule(job, orders), made.empty() ? nullptr : &made.back(), step.Typed, step.Rates);
    EXPECT_EQ(app.Number, static_cast<int>(k + 1));
    // Stops the test on a different count, because the loop below indexes both lists by the same
    // j. It also fixes the order: the job's phases first, then the line of order 000002.
    ASSERT_EQ(app.Lines.size(), step.Lines.size());
    for (size_t j = 0; j < step.Lines.size(); ++j) {
      const LineWant& w = step.Lines[j];
      const ApplicationLine& l = app.Lines[j];
      SCOPED_TRACE(w.Key);
      EXPECT_EQ(l.Key, w.Key);
      EXPECT_EQ(l.ScheduledCents, w.C);
      EXPECT_EQ(l.PreviousCents, w.D);
      EXPECT_EQ(l.ThisPeriodCents, w.E);
      EXPECT_EQ(l.StoredCents, w.F);
      EXPECT_EQ(l.ToDateCents(), w.G);
      EXPECT_EQ(l.BalanceCents(), w.H);
      EXPECT_EQ(l.RetainageCents(), w.Ret);
    }
    const SummaryWant& s = step.Sum;
    EXPECT_EQ(app.OriginalCents, s.Original);
    EXPECT_EQ(app.NetChangeCents, s.NetChange);
    EXPECT_EQ(app.ContractToDateCents, s.ContractToDate);
    EXPECT_EQ(app.CompletedStoredCents, s.CompletedStored);
    // The sum of the retainage rounded line by line. In application 8 that is 1,000.00 + 2,750.00
    // + 950.00 + 125.00 = 4,825.00, where 950.00 is the work part of FINISH and its 50.00 on
    // stored material goes to the next figure.
    EXPECT_EQ(app.WorkRetainageCents, s.WorkRet);
    EXPECT_EQ(app.StoredRetainageCents, s.StoredRet);
    EXPECT_EQ(app.RetainageCents, s.Ret);
    EXPECT_EQ(app.EarnedLessRetainageCents, s.Earned);
    EXPECT_EQ(app.PreviousPaymentsCents, s.Previous);
    EXPECT_EQ(app.CurrentDueCents, s.Due);
    EXPECT_EQ(app.BalanceToFinishCents, s.BalanceToFinish);
    // A line billed to exactly its scheduled value raises neither answer, as FINISH does in
    // application 10 with 29,000.00 of 29,000.00.
    EXPECT_FALSE(CheckApplication(app).Refused());
    EXPECT_FALSE(CheckApplication(app).NeedsConfirm());
    // The invoice's lines add up to the payment due.
    int64_t billed = 0;
    // Lines without new work count here too. In application 8 the retainage released bills
    // 1,000.00 on SITE, 2,750.00 on FRAME and 125.00 on CO00002, and with 5,000.00 on FINISH this
    // makes 8,875.00.
    for (const BilledLine& b : BilledLines(app, made.empty() ? nullptr : &made.back()))
      billed += b.Cents;
    EXPECT_EQ(billed, app.CurrentDueCents);
    paid += app.CurrentDueCents;
    made.push_back(app);
  }
  // Each payment is the earned figure less the one before, so in the sum all but the last cancel
  // out.
  EXPECT_EQ(paid, made.back().EarnedLessRetainageCents);
  // The second argument is taken off the retainage of the application: 5,325.00 - 2,000.00 =
  // 3,325.00. When it is larger than the retainage the answer stops at zero, and with no
  // application there is nothing held.
  EXPECT_EQ(RetainageHeldCents(&made.back(), 200000), 332500);
  EXPECT_EQ(RetainageHeldCents(&made.back(), 900000), 0);
  EXPECT_EQ(RetainageHeldCents(nullptr, 0), 0);
}

// The share is cents x hundredths / 10,000. The largest case gives 99,999,999,999.9 and must round
// up to the next whole cent, through a product of about 10^15 that still fits in 64 bits.
TEST(ProgressBillingTest, RetainageRoundsHalfAwayFromZeroInIntegers) {
  struct Case {
    int64_t Cents;
    int Hundredths;
    int64_t Want;
  };
  const Case cases[] = {
      {1734567, 1000, 173457},  // 173,456.7
      {1000001, 1000, 100000},  // 100,000.1
      {5, 1000, 1},             // 0.5 rounds up
      {4, 1000, 0},
      {-5, 1000, -1},         // and away from zero below it
      {1900001, 500, 95000},  // 95,000.05
      {999999999999, 1000, 99999999999 + 1},
      {123456, 750, 9259},  // 9,259.2
      {0, 1000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentOf(c.Cents, c.Hundredths), c.Want) << c.Cents << " at " << c.Hundredths;
  }
  // The percent arrives as a double, and 5.55 has no exact binary form, so the result must be the
  // nearest hundredth.
  EXPECT_EQ(PercentHundredths(10.0), 1000);
  EXPECT_EQ(PercentHundredths(7.5), 750);
  EXPECT_EQ(PercentHundredths(5.55), 555);
}

TEST(ProgressBillingTest, ScheduleKeepsEveryCentOfTheContractOnALine) {
  // Phases that fall short of the contract, a change order whose phases
  // take only part of its amount, one that adds a phase, one rejected, one
  // of another job.
  const JobRecord job = Job("SMITH", 1000000, {{"DEMO", 300000}, {"BUILD", 500000}});
  // Its 50,000.00 and its POOL phase must leave no trace in the totals or the lines.
  ChangeOrder rejected = Order("000009", false, 5000000, {{"POOL", 5000000}});
  rejected.Status = ChangeStatus::Rejected;
  const std::vector<ChangeOrder> orders = {
      Order("000007", true, 150000, {{"BUILD", 100000}}),
      Order("000008", true, 40000, {{"PAINT", 40000}}), rejected,
      Order("000010", true, 70000, {{"DEMO", 70000}}, "JONES")};
  const ScheduleOfValues s = MakeSchedule(job, orders);
  EXPECT_EQ(s.OriginalCents, 1000000);
  // 1,500.00 + 400.00. The order for JONES is approved but belongs to another account, so its
  // 700.00 stays out and DEMO keeps its 3,000.00.
  EXPECT_EQ(s.NetChangeCents, 190000);
  struct Want {
    const char* Key;
    int64_t Cents;
  };
  // Order matters: the job's phases, then the lines change orders bring, then the rest of the
  // contract. BUILD is 5,000.00 + 1,000.00, CO00007 takes the 500.00 its order gave to no phase,
  // and CONTRACT is 10,000.00 - 8,000.00.
  const Want want[] = {{"DEMO", 300000},
                       {"BUILD", 600000},
                       {"CO00007", 50000},
                       {"PAINT", 40000},
                       {"CONTRACT", 200000}};
  ASSERT_EQ(s.Lines.size(), std::size(want));
  int64_t sum = 0;
  for (size_t j = 0; j < s.Lines.size(); ++j) {
    EXPECT_EQ(s.Lines[j].Key, want[j].Key);
    EXPECT_EQ(s.Lines[j].ScheduledCents, want[j].Cents) << want[j].Key;
    sum += s.Lines[j].ScheduledCents;
  }
  EXPECT_EQ(sum, s.OriginalCents + s.NetChangeCents);

  // A job with no phases bills its contract on one line.
  const ScheduleOfValues bare = MakeSchedule(Job("BARE", 250000, {}), {});
  ASSERT_EQ(bare.Lines.size(), 1u);
  // The same key as the remainder line above: with no phases, the remainder is the whole contract.
  EXPECT_EQ(bare.Lines[0].Key, "CONTRACT");
  EXPECT_EQ(bare.Lines[0].ScheduledCents, 250000);
}

TEST(ProgressBillingTest, ALineBilledBeforeStaysWhenItsChangeOrderNoLongerCounts) {
  const JobRecord job = Job("SMITH", 100000, {{"ALL", 100000}});
  std::vector<ChangeOrder> orders = {Order("000001", true, 50000, {})};
  const Application first = WorkApplication(
      MakeSchedule(job, orders), nullptr, {{"ALL", 10000, 0}, {"CO00001", 20000, 0}}, {1000, 1000});
  // The first application is already worked and keeps its CO00001 line; only the schedule made
  // from here on lacks the order.
  orders[0].Status = ChangeStatus::Rejected;
  const Application second =
      WorkApplication(MakeSchedule(job, orders), &first, {{"ALL", 10000, 0}}, {1000, 1000});
  ASSERT_EQ(second.Lines.size(), 2u);
  EXPECT_EQ(second.Lines[1].Key, "CO00001");
  EXPECT_EQ(second.Lines[1].ScheduledCents, 0);
  EXPECT_EQ(second.Lines[1].PreviousCents, 20000);
  // ALL has 100.00 from each application and CO00001 its earlier 200.00. Dropping the line would
  // lose work already billed.
  EXPECT_EQ(second.CompletedStoredCents, 40000);
  // Billed beyond a scheduled value of nothing asks before it is saved.
  EXPECT_EQ(CheckApplication(second).Over, std::vector<std::string>{"CO00001"});
}

TEST(ProgressBillingTest, BelowEarlierApplicationsIsRefusedAboveAHundredPercentAsked) {
  const JobRecord job = Job("SMITH", 1000000, {{"A", 600000}, {"B", 400000}});
  const ScheduleOfValues s = MakeSchedule(job, {});
  // The base for all the cases: A stands at 3,000.00 work + 500.00 stored = 3,500.00 and B at
  // 1,000.00. A later total under these counts as below.
  const Application first =
      WorkApplication(s, nullptr, {{"A", 300000, 50000}, {"B", 100000, 0}}, {1000, 1000});
  struct Case {
    const char* Name;
    std::vector<LineEntry> Typed;
    std::vector<std::string> Below, Over;
  };
  // "Stored installed" moves A's 500.00 from stored to work and the total stays 3,500.00.
  // "Negative stored" would reach 3,599.99, above the earlier total, yet is refused for the minus
  // sign alone. "Over by stored" makes 3,000.00 + 2,500.00 + 500.01 = 6,000.01 against 6,000.00.
  // Where only B is typed, A is not reported below, so a line without an entry keeps its stored
  // amount.
  const Case cases[] = {
      {"stored installed, total kept", {{"A", 50000, 0}}, {}, {}},
      {"stored taken away", {{"A", 0, 0}}, {"A"}, {}},
      {"work taken back", {{"B", -1, 0}}, {"B"}, {}},
      {"negative stored", {{"A", 60000, -1}}, {"A"}, {}},
      {"exactly complete", {{"A", 300000, 0}, {"B", 300000, 0}}, {}, {}},
      {"one cent over", {{"B", 300001, 0}}, {}, {"B"}},
      {"over by stored", {{"A", 250000, 50001}}, {}, {"A"}},
      {"both at once", {{"A", 0, 0}, {"B", 300001, 0}}, {"A"}, {"B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case is worked from the same first application, so the cases do not build on one
    // another.
    const ApplicationCheck check =
        CheckApplication(WorkApplication(s, &first, c.Typed, {1000, 1000}));
    EXPECT_EQ(check.Below, c.Below);
    EXPECT_EQ(check.Over, c.Over);
    EXPECT_EQ(check.Refused(), !c.Below.empty());
    EXPECT_EQ(check.NeedsConfirm(), !c.Over.empty());
  }
}

// The percent covers everything to date, so earlier work and stored material, here 2,000.00 +
// 500.00, come off the rounded total to leave this period's work.
TEST(ProgressBillingTest, PercentCompleteToDateGivesThisPeriodsWork) {
  ApplicationLine line;
  line.ScheduledCents = 1234567;
  line.PreviousCents = 200000;
  line.StoredCents = 50000;
  struct Case {
    double Percent;
    int64_t Want;
  };
  const Case cases[] = {
      {50.0, 617284 - 250000},  // 6,172.835 -> 6,172.84 to date
      {100.0, 1234567 - 250000},
      {20.25, 250000 - 250000},  // 2,499.998 -> 2,500.00: nothing this period
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThisPeriodForPercent(line, c.Percent), c.Want) << c.Percent;
    // Stays in the line for the next pass, which must give its own result regardless: the earlier
    // amount for this period is not part of what is taken off.
    line.ThisPeriodCents = ThisPeriodForPercent(line, c.Percent);
    // The amount is rounded to the cent, so the percent does not come back exactly. Half a cent of
    // 12,345.67 is about 0.00004 %, well inside the tolerance.
    EXPECT_NEAR(line.Percent(), c.Percent, 0.001);
  }
  EXPECT_EQ(ApplicationSummaryLine(3, "01-31-2027"), "Application 3, period to 01-31-2027");
}

TEST(ProgressBillingTest, InvoiceLinesBillEachLinesWorkLessItsRetainage) {
  const JobRecord job = Job("SMITH", 1000000, {{"A", 600000}, {"B", 400000}, {"C", 0}});
  const ScheduleOfValues s = MakeSchedule(job, {});
  const Application first = WorkApplication(s, nullptr, {{"A", 100000, 0}}, {1000, 1000});
  // The work retainage lowered to 5 %: A bills no new work, but what is no
  // longer held of it (its retainage falls from 100.00 to 50.00) comes
  // back on its line; B is billed net of 5 %; C bills nothing and is left out.
  const Application second =
      WorkApplication(s, &first, {{"A", 0, 0}, {"B", 200005, 0}}, {500, 1000});
  const std::vector<BilledLine> lines = BilledLines(second, &first);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Key, "A");
  EXPECT_EQ(lines[0].Cents, 5000);  // 95,000 earned net less 90,000 before
  EXPECT_EQ(lines[1].Key, "B");
  EXPECT_EQ(lines[1].Cents, 200005 - 10000);  // 5 % of 2,000.05 = 100.0025 -> 100.00
  // Earned is now 950.00 on A and 1,900.05 on B, less the 900.00 earned before: 1,950.05 due, the
  // same as 50.00 + 1,900.05 on the lines.
  EXPECT_EQ(lines[0].Cents + lines[1].Cents, second.CurrentDueCents);
}

}  // namespace
}  // namespace warble
