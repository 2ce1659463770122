// Jobs read from their files by the shipped forms' layouts: the schedule of
// values takes only the job's approved change orders (a new phase of its
// own, the unallotted rest on the order's own line), cost to date is labor
// plus workman's comp and the material amount without markup, billed is the
// invoices' subtotals, and the status figures are worked to the cent as in
// the hand-worked table below.
#include "data/jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/error.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

using testing::NamedRecord;

class JobsTest : public ::testing::Test {
 protected:
  JobsTest() {
    testing::CopyLibraryPair(dir_.Path());
    layouts_ = LoadJobLayouts(dir_.File("Warb15.QSL"));
  }
  ~JobsTest() override { files_.CloseAllFiles(); }

  void WriteFile(const FileLayout& l, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    dir_.Write(l.DataFile, bytes);
  }

  struct Line {
    const char* phase;
    double labor, material, other, scheduled;
  };
  static std::string Job(const char* account, const char* status, double contract,
                         const std::vector<Line>& lines) {
    NamedRecord r = NamedRecord::Empty("JOBS");
    r.Set("ACCT", account).Set("STAT", status).SetNumber("CONTRACT", contract);
    for (size_t j = 0; j < lines.size(); ++j) {
      const std::string n = std::to_string(j + 1);
      r.Set("PH" + n, lines[j].phase).Set("PD" + n, std::string(lines[j].phase) + " work");
      r.SetNumber("EL" + n, lines[j].labor).SetNumber("EM" + n, lines[j].material);
      r.SetNumber("EO" + n, lines[j].other).SetNumber("SV" + n, lines[j].scheduled);
    }
    return r;
  }
  static std::string Order(const char* number, const char* account, const char* status,
                           double amount, const std::vector<Line>& lines) {
    NamedRecord r = NamedRecord::Empty("CHGORD");
    r.Set("CONO", number).Set("ACCT", account).Set("CSTAT", status).SetNumber("COAMT", amount);
    r.Set("CODESC", "Change " + std::string(number));
    for (size_t j = 0; j < lines.size(); ++j) {
      const std::string n = std::to_string(j + 1);
      r.Set("CP" + n, lines[j].phase);
      r.SetNumber("CL" + n, lines[j].labor).SetNumber("CM" + n, lines[j].material);
      r.SetNumber("CX" + n, lines[j].other).SetNumber("CS" + n, lines[j].scheduled);
    }
    return r;
  }
  static std::string Labor(const char* account, const char* phase, double labor, double comp) {
    return NamedRecord::Empty("LABEXP")
        .Set("ACCT", account)
        .Set("PHASE", phase)
        .SetNumber("LABOR", labor)
        .SetNumber("BURDEN", comp)
        // The markup is in the total, and must not reach the cost.
        .SetNumber("TOTAL", (labor + comp) * 1.25);
  }
  static std::string Material(const char* account, double amount) {
    return NamedRecord::Empty("MATEXP")
        .Set("ACCT", account)
        .SetNumber("MATAMT", amount)
        .SetNumber("TOTAL", amount * 1.2);
  }
  static std::string Invoice(const char* account, double subtotal, double total) {
    return NamedRecord::Empty("INVOI")
        .Set("ACCT", account)
        .SetNumber("SUBTOTAL", subtotal)
        .SetNumber("TOTAL", total);
  }
  static std::string Receipt(const char* account, double amount) {
    return NamedRecord::Empty("CUSTREC").Set("ACCT", account).SetNumber("AMOUNT", amount);
  }

  // The job HARPER: three phases, an approved change order that grows FRAME,
  // brings DECK and leaves 200.00 unallotted, a pending and a rejected one,
  // and an approved one of another job.
  void WriteHarper() const {
    WriteFile(layouts_.Jobs, {Job("OTHER", "Active", 1000, {{"DEMO", 1, 1, 1, 1000}}),
                              Job("HARPER", "active", 20000,
                                  {{"DEMO", 1000, 200, 0, 2000},
                                   {"FRAME", 4000, 3000, 500, 10000},
                                   {"FINISH", 2000, 1500, 300, 8000}})});
    WriteFile(layouts_.ChangeOrders,
              {Order("000001", "HARPER", "Approved", 1500,
                     {{"FRAME", 400, 200, 0, 1000}, {"DECK", 100, 0, 0, 300}}),
               Order("000002", "HARPER", "Pending", 900, {{"FINISH", 500, 0, 0, 900}}),
               Order("000003", "HARPER", "Rejected", 5000, {}),
               Order("000004", "OTHER", "Approved", 700, {{"DEMO", 70, 0, 0, 700}})});
    WriteFile(layouts_.Labor,
              {Labor("HARPER", "DEMO", 800, 80), Labor("HARPER", "frame", 2500, 250),
               Labor("HARPER", "FRAME", 1000, 100), Labor("HARPER", "MISC", 50, 5),
               Labor("OTHER", "DEMO", 999, 99)});
    WriteFile(layouts_.Material,
              {Material("HARPER", 2345.67), Material("HARPER", -45.67), Material("OTHER", 10)});
    WriteFile(layouts_.Invoices, {Invoice("HARPER", 6000, 6300), Invoice("OTHER", 50, 52.5),
                                  Invoice("HARPER", 5000, 5250)});
    WriteFile(layouts_.Receipts, {Receipt("HARPER", 6300), Receipt("OTHER", 52.5)});
  }

  testing::TempDir dir_{true};
  RecordFiles files_;
  JobLayouts layouts_;
};

TEST_F(JobsTest, StatusWordsAreReadWhateverTheirCase) {
  const struct {
    const char* word;
    JobStatus job;
    ChangeStatus change;
  } cases[] = {
      {"Bid", JobStatus::Bid, ChangeStatus::Pending},
      {" ACTIVE ", JobStatus::Active, ChangeStatus::Pending},
      {"done", JobStatus::Done, ChangeStatus::Pending},
      {"Lost", JobStatus::Lost, ChangeStatus::Pending},
      {"approved", JobStatus::None, ChangeStatus::Approved},
      {"Rejected", JobStatus::None, ChangeStatus::Rejected},
      {"", JobStatus::None, ChangeStatus::Pending},
      {"Activ", JobStatus::None, ChangeStatus::Pending},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseJobStatus(c.word), c.job) << c.word;
    EXPECT_EQ(ParseChangeStatus(c.word), c.change) << c.word;
  }
  EXPECT_EQ(JobStatusName(JobStatus::Active), "Active");
  EXPECT_EQ(ChangeStatusName(ChangeStatus::Approved), "Approved");
}

TEST_F(JobsTest, TheScheduleTakesOnlyTheJobsApprovedChangeOrders) {
  WriteHarper();
  const std::optional<JobRecord> job = ReadJob(files_, layouts_, "HARPER  ");
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->Status, JobStatus::Active);
  EXPECT_EQ(job->ContractCents, 2000000);
  ASSERT_EQ(job->Phases.size(), 3U);
  EXPECT_EQ(job->Phases[1].Phase, "FRAME");
  EXPECT_EQ(job->Phases[1].Amounts.CostCents(), 750000);

  const std::vector<ChangeOrder> orders = ReadChangeOrders(files_, layouts_);
  ASSERT_EQ(orders.size(), 4U);
  EXPECT_EQ(ReadChangeOrders(files_, layouts_, "HARPER").size(), 3U);
  EXPECT_EQ(ApprovedChangeCents(*job, orders), 150000);
  EXPECT_EQ(ContractSumToDate(*job, orders), 2150000);

  // phase, original scheduled value, approved change of it, revised cost.
  const struct {
    const char* phase;
    int64_t scheduled, change, revisedCost;
  } want[] = {
      {"DEMO", 200000, 0, 120000},   {"FRAME", 1000000, 100000, 810000},
      {"FINISH", 800000, 0, 380000}, {"DECK", 0, 30000, 10000},
      {"CO00001", 0, 20000, 0},
  };
  const std::vector<SchedulePhase> schedule = JobSchedule(*job, orders);
  ASSERT_EQ(schedule.size(), std::size(want));
  int64_t total = 0;
  for (size_t i = 0; i < schedule.size(); ++i) {
    EXPECT_EQ(schedule[i].Phase, want[i].phase);
    EXPECT_EQ(schedule[i].Original.ScheduledCents, want[i].scheduled) << want[i].phase;
    EXPECT_EQ(schedule[i].Changes.ScheduledCents, want[i].change) << want[i].phase;
    EXPECT_EQ(schedule[i].Revised().CostCents(), want[i].revisedCost) << want[i].phase;
    total += schedule[i].Revised().ScheduledCents;
  }
  // The schedule adds up to the contract sum to date.
  EXPECT_EQ(total, 2150000);
}

TEST_F(JobsTest, CostToDateIsLaborWithCompAndMaterialWithoutMarkup) {
  WriteHarper();
  const JobCosts costs = ReadJobCosts(files_, layouts_, "HARPER");
  ASSERT_EQ(JobCostColumns().size(), 3U);
  // phase, labor, material (no vendor bills on file)
  const struct {
    const char* phase;
    int64_t labor, material;
  } want[] = {{"", 0, 230000}, {"DEMO", 88000, 0}, {"FRAME", 385000, 0}, {"MISC", 5500, 0}};
  ASSERT_EQ(costs.size(), std::size(want));
  for (const auto& w : want) {
    const auto it = costs.find(w.phase);
    ASSERT_NE(it, costs.end()) << w.phase;
    EXPECT_EQ(it->second.Cents[0], w.labor) << w.phase;
    EXPECT_EQ(it->second.Cents[1], w.material) << w.phase;
    EXPECT_EQ(it->second.Cents[2], 0) << w.phase;
  }
  const auto all = ReadAllJobCosts(files_, layouts_);
  ASSERT_EQ(all.size(), 2U);
  EXPECT_EQ(all.at("OTHER").at("DEMO").TotalCents(), 109800);
  EXPECT_EQ(all.at("OTHER").at("").TotalCents(), 1000);

  const BilledAndReceived billing = ReadBilledAndReceived(files_, layouts_, "HARPER");
  EXPECT_EQ(billing.BilledCents, 1100000);
  EXPECT_EQ(billing.ReceivedCents, 630000);
}

// The phase of a material entry is the record of the same number in
// MATPHASE.DB; an entry past that file's end has none.
TEST_F(JobsTest, AMaterialEntrysPhaseIsTheRecordBesideIt) {
  WriteFile(layouts_.Material,
            {Material("HARPER", 100), Material("HARPER", 20), Material("HARPER", 3)});
  WriteMaterialPhase(files_, layouts_.MaterialPhases, 2, "frame");
  // The entry before it has no phase kept: its record is written empty.
  EXPECT_EQ(dir_.Read(layouts_.MaterialPhases.DataFile),
            std::string(static_cast<size_t>(layouts_.MaterialPhases.RecordLength), ' ') + "FRAME" +
                std::string(static_cast<size_t>(layouts_.MaterialPhases.RecordLength) - 5, ' '));
  EXPECT_EQ(ReadMaterialPhase(files_, layouts_.MaterialPhases, 2), "FRAME");
  EXPECT_EQ(ReadMaterialPhase(files_, layouts_.MaterialPhases, 1), "");
  EXPECT_EQ(ReadMaterialPhase(files_, layouts_.MaterialPhases, 3), "");
  const JobCosts costs = ReadJobCosts(files_, layouts_, "HARPER");
  ASSERT_EQ(costs.size(), 2U);
  EXPECT_EQ(costs.at("FRAME").Cents[1], 2000);
  EXPECT_EQ(costs.at("").Cents[1], 10300);
}

// Lines past the record's ten are kept in JOBLINES.DB under the account:
// reading the job gives every line in line order, a save that keeps fewer
// lines frees the records it no longer needs, and a new account takes the
// lines the job had under its old one.
TEST_F(JobsTest, FurtherLinesFollowTheJobThroughSavesAndAnAccountChange) {
  std::vector<Line> ten;
  for (int n = 1; n <= kJobPhaseLines; ++n) ten.push_back({"P", 1, 0, 0, 10});
  WriteFile(layouts_.Jobs, {Job("OTHER", "Active", 0, {}), Job("HARPER", "Active", 1000, ten)});
  const FileLayout& jobs = layouts_.Jobs;
  const auto line = [&jobs](const char* phase, double labor, double scheduled) {
    NamedRecord r = NamedRecord::Empty("JOBS");
    r.Set("PH1", phase).Set("PD1", std::string(phase) + " work");
    r.SetNumber("EL1", labor).SetNumber("SV1", scheduled);
    return JobLineBytes(jobs, r.Bytes(), 1);
  };
  const std::string empty = EmptyJobLineBytes(jobs);
  EXPECT_TRUE(JobLineEmpty(jobs, empty));
  WriteFurtherLines(files_, layouts_, "OTHER", "", {line("X11", 5, 50)});
  WriteFurtherLines(files_, layouts_, "HARPER", "",
                    {line("P11", 11, 110), empty, line("P13", 13, 130), empty, empty});
  const std::optional<JobRecord> job = ReadJob(files_, layouts_, "HARPER");
  ASSERT_TRUE(job.has_value());
  ASSERT_EQ(job->Phases.size(), 12U);  // the empty line 12 holds nothing
  EXPECT_EQ(job->Phases[10].Phase, "P11");
  EXPECT_EQ(job->Phases[10].Description, "P11 work");
  EXPECT_EQ(job->Phases[10].Amounts.LaborCents, 1100);
  EXPECT_EQ(job->Phases[11].Phase, "P13");
  EXPECT_EQ(job->Phases[11].Amounts.ScheduledCents, 13000);
  // The trailing empty lines are not kept; the one between is, in place.
  const std::vector<std::string> kept = ReadFurtherLineBytes(files_, layouts_, "HARPER");
  ASSERT_EQ(kept.size(), 3U);
  EXPECT_TRUE(JobLineEmpty(jobs, kept[1]));
  EXPECT_EQ(JobLineOf(jobs, kept[2], 0).Phase, "P13");
  const int length = layouts_.FurtherLines.RecordLength;
  EXPECT_EQ(static_cast<int>(dir_.Read(layouts_.FurtherLines.DataFile).size()), 4 * length);
  // Saved again with one line, under a new account: the job's other records
  // are freed and the next line written takes one of them.
  WriteFurtherLines(files_, layouts_, "HARP2", "HARPER", {line("Q11", 1, 1)});
  EXPECT_TRUE(ReadFurtherLineBytes(files_, layouts_, "HARPER").empty());
  ASSERT_EQ(ReadFurtherLineBytes(files_, layouts_, "HARP2").size(), 1U);
  WriteFurtherLines(files_, layouts_, "NEW", "", {line("N11", 1, 1)});
  EXPECT_EQ(static_cast<int>(dir_.Read(layouts_.FurtherLines.DataFile).size()), 4 * length);
  // Every job read at once gets its own lines.
  const std::vector<JobRecord> all = ReadJobs(files_, layouts_);
  ASSERT_EQ(all.size(), 2U);
  ASSERT_EQ(all[0].Phases.size(), 1U);
  EXPECT_EQ(all[0].Phases[0].Phase, "X11");
  EXPECT_EQ(all[1].Phases.size(), 10U);
}

TEST_F(JobsTest, VendorBillsOfAJobAreItsThirdCostColumnAtTheirAmount) {
  const auto bill = [](const char* account, const char* phase, double amount, double rate) {
    return NamedRecord::Empty("VENDBILL")
        .Set("VENDOR", "SUB1")
        .Set("ACCT", account)
        .Set("PHASE", phase)
        .SetNumber("AMOUNT", amount)
        .SetNumber("MURATE", rate)
        .SetNumber("TOTAL", amount + amount * rate / 100)
        .Bytes();
  };
  // The markup is what billing adds: a cost counts its amount alone.
  WriteFile(layouts_.VendorBills, {bill("HARPER", "FRAME", 1200.00, 15),
                                   bill("HARPER", "", 80.00, 0), bill("HARPER", "FRAME", 450.25, 0),
                                   bill("", "FRAME", 999.00, 0), bill("OTHER", "DEMO", 35.00, 10)});
  ASSERT_EQ(JobCostColumns()[2].Title, "Subcontract and other");
  const JobCosts costs = ReadJobCosts(files_, layouts_, "HARPER");
  ASSERT_EQ(costs.size(), 2U);
  // 1,200.00 + 450.25 = 1,650.25 on FRAME; 80.00 on no phase.
  EXPECT_EQ(costs.at("FRAME").Cents, (std::vector<int64_t>{0, 0, 165025}));
  EXPECT_EQ(costs.at("").Cents, (std::vector<int64_t>{0, 0, 8000}));
  const auto all = ReadAllJobCosts(files_, layouts_);
  ASSERT_EQ(all.size(), 2U);  // a bill of no job is no job's cost
  EXPECT_EQ(all.at("OTHER").at("DEMO").TotalCents(), 3500);
}

// Hand-worked, in dollars:
//   revised estimate 1,200 + 8,100 + 3,800 + 100 + 0 = 13,200.00
//   cost to date 880 + 3,850 + 55 (MISC) + 2,300 (material) = 7,085.00
//   percent complete 7,085 / 13,200 = 53.674 % -> 53.7
//   earned 21,500 x 7,085 / 13,200 = 11,539.962 -> 11,539.96
//   over/under billed 11,000 - 11,539.96 = -539.96 (under-billed)
//   margin at completion 21,500 - 13,200 = 8,300.00
TEST_F(JobsTest, StatusFiguresMatchTheHandWorkedTable) {
  WriteHarper();
  const JobRecord job = *ReadJob(files_, layouts_, "HARPER");
  const JobStatusFigures fig = JobStatusOf(job, ReadChangeOrders(files_, layouts_, "HARPER"),
                                           ReadJobCosts(files_, layouts_, "HARPER"),
                                           ReadBilledAndReceived(files_, layouts_, "HARPER"));
  const struct {
    const char* phase;
    int64_t estimate, change, cost;
    std::optional<int> percent;
    int64_t margin;
  } want[] = {
      {"DEMO", 120000, 0, 88000, 733, 80000},         // 880 / 1,200; 2,000 - 1,200
      {"FRAME", 750000, 60000, 385000, 475, 290000},  // 3,850 / 8,100; 11,000 - 8,100
      {"FINISH", 380000, 0, 0, 0, 420000},
      {"DECK", 0, 10000, 0, 0, 20000},
      {"CO00001", 0, 0, 0, std::nullopt, 20000},
      {"", 0, 0, 230000, std::nullopt, -230000},  // material: no phase
      {"MISC", 0, 0, 5500, std::nullopt, -5500},
  };
  ASSERT_EQ(fig.Phases.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const StatusLine& l = fig.Phases[i];
    EXPECT_EQ(l.Phase, want[i].phase);
    EXPECT_EQ(l.EstimateCents, want[i].estimate) << l.Phase;
    EXPECT_EQ(l.ChangeCents, want[i].change) << l.Phase;
    EXPECT_EQ(l.RevisedCents, want[i].estimate + want[i].change) << l.Phase;
    EXPECT_EQ(l.CostTotalCents, want[i].cost) << l.Phase;
    EXPECT_EQ(l.PercentTenths, want[i].percent) << l.Phase;
    EXPECT_EQ(l.MarginCents, want[i].margin) << l.Phase;
  }
  EXPECT_EQ(fig.Total.RevisedCents, 1320000);
  EXPECT_EQ(fig.Total.ScheduledCents, 2150000);
  EXPECT_EQ(fig.Total.CostCents, (std::vector<int64_t>{478500, 230000, 0}));
  EXPECT_EQ(fig.Total.CostTotalCents, 708500);
  EXPECT_EQ(fig.Total.PercentTenths, 537);
  EXPECT_EQ(fig.BilledCents, 1100000);
  EXPECT_EQ(fig.ReceivedCents, 630000);
  EXPECT_EQ(fig.EarnedCents, 1153996);
  EXPECT_EQ(fig.OverUnderCents, -53996);
  EXPECT_EQ(fig.Total.MarginCents, 830000);
}

TEST_F(JobsTest, CostsPastTheEstimateEarnNoMoreThanTheContract) {
  JobRecord job;
  job.Account = "X";
  job.ContractCents = 100000;
  job.Phases = {{"A", "", {50000, 0, 0, 100000}}};
  JobCosts costs;
  costs["A"].Cents = {60000, 15000};
  const JobStatusFigures fig = JobStatusOf(job, {}, costs, {80000, 0});
  EXPECT_EQ(fig.Total.PercentTenths, 1500);
  EXPECT_EQ(fig.EarnedCents, 100000);
  EXPECT_EQ(fig.OverUnderCents, -20000);
  EXPECT_EQ(fig.Total.MarginCents, 25000);  // 1,000 - 750
  // A job without an estimate has no percent and so no over- or under-billing.
  job.Phases.clear();
  const JobStatusFigures none = JobStatusOf(job, {}, costs, {80000, 0});
  EXPECT_FALSE(none.Total.PercentTenths.has_value());
  EXPECT_FALSE(none.OverUnderCents.has_value());
}

TEST_F(JobsTest, ADamagedAmountIsAnErrorNotAZero) {
  WriteFile(layouts_.Jobs,
            {NamedRecord::Empty("JOBS")
                 .Set("ACCT", "BAD")
                 .SetBytes("CONTRACT", std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8))});
  EXPECT_THROW(ReadJobs(files_, layouts_), RuntimeError);
}

TEST(MulDivRound, RoundsHalfAwayFromZero) {
  const struct {
    int64_t a, b, c, want;
  } cases[] = {{1, 1, 2, 1}, {-1, 1, 2, -1}, {1, 1, 3, 0},
               {2, 1, 3, 1}, {7, 0, 5, 0},   {1000000000000, 1000000000, 1000000000, 1000000000000},
               {5, 5, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
}  // namespace warble
