// A job from start to its status report, all by keys on the real screens: a
// job of three phases typed on the Jobs screen, two change orders (one
// approved, one left pending), two labor entries and a material entry; two
// invoices and a receipt on file; then the Job Status report printed from
// the Reports menu. Every figure is checked against the hand-worked table
// below, and against the data layer reading the files the screens wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/jobs.h"
#include "tests/named_record.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

// The hand-worked job C100, in dollars.
//   Estimate   phase   labor  material  other  scheduled   estimated cost
//              DEMO      500       100      0      1,000              600
//              FRAME   2,000     1,500    200      5,000            3,700
//              FINISH  1,200       800      0      4,000            2,000
//   Contract 10,000.00, the scheduled values' sum.
//   Change order 1, approved: +1,000.00; FRAME labor +300, material +200,
//   scheduled +1,000.  Change order 2, pending: +500.00 on FINISH, which
//   counts nowhere.  Revised estimate 600 + 4,200 + 2,000 = 6,800.00;
//   contract to date 11,000.00.
//   Labor (rate 20.00, workman's comp 7.125 %, markup 10 % not a cost):
//     DEMO   8 h = 160.00 + 11.40 = 171.40
//     FRAME 10 h = 200.00 + 14.25 = 214.25
//   Material (no phase): 350.00.  Cost to date 735.65.
//   Percent complete: DEMO 171.40 / 600 = 28.6 %, FRAME 214.25 / 4,200 =
//     5.1 %, FINISH 0.0 %, the job 735.65 / 6,800 = 10.8 %.
//   Earned 11,000 x 735.65 / 6,800 = 1,190.022 -> 1,190.02.
//   Billed: the invoices' subtotals 800.00 + 600.00 = 1,400.00 (their tax
//     is not the job's); over-billed 1,400.00 - 1,190.02 = 209.98.
//   Received: 850.00.
//   Margin at completion: DEMO 1,000 - 600 = 400, FRAME 6,000 - 4,200 =
//     1,800, FINISH 4,000 - 2,000 = 2,000, no phase -350; the job
//     11,000 - 6,800 = 4,200.00.

constexpr int kJobsItem = 6;   // of the File Maintenance menu
constexpr int kLaborItem = 2;  // of the Transactions menu
constexpr int kMaterialItem = 3;
constexpr int kChangeOrdersItem = 8;
constexpr int kJobStatusItem = 10;  // of the Reports menu

void OpenFileMaintenance(Scenario& s, int item) {
  s.Term().Key(Right());
  for (int i = 1; i < item; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);
}

// Types text and leaves the field with Enter.
void Field(Scenario& s, const std::string& text) {
  s.Term().Type(text);
  s.Term().Key(kEnter);
}

void TypeJob(Scenario& s) {
  OpenFileMaintenance(s, kJobsItem);
  Field(s, "C100");
  Field(s, "A");  // over "Bid": Active
  Field(s, "");   // site address
  Field(s, "");   // site city
  Field(s, "Loft kitchen");
  Field(s, "");  // start
  Field(s, "");  // finish
  Field(s, "10000");
  Field(s, "10");
  const std::vector<std::vector<std::string>> lines = {
      {"DEMO", "Demolition", "500", "100", "0", "1000"},
      {"FRAME", "Framing", "2000", "1500", "200", "5000"},
      {"FINISH", "Finish", "1200", "800", "0", "4000"}};
  for (const auto& line : lines)
    for (const std::string& text : line) Field(s, text);
  s.Term().Key(F(3));
  Escape(s);
}

void TypeChangeOrder(Scenario& s, const std::string& status, const std::string& amount,
                     const std::vector<std::string>& line) {
  Field(s, "");  // the number given
  Field(s, "");  // today
  Field(s, status);
  Field(s, "C100");
  Field(s, "Change to " + line[0]);
  Field(s, amount);
  for (const std::string& text : line) Field(s, text);
  s.Term().Key(F(3));
}

void TypeLabor(Scenario& s, const std::string& phase, const std::string& hours) {
  Field(s, "");  // billable, Y already
  Field(s, "C100");
  Field(s, "");  // date
  Field(s, phase);
  Field(s, "M10");
  Field(s, "W1");
  Field(s, "E1");  // the cursor goes on to the hours
  Field(s, hours);
  s.Term().Key(F(3));
}

TEST(JobsScenario, TheJobStatusReportHoldsTheHandWorkedFigures) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  ScopedEnv printer("WARBLE_PRINTER", (s.Dir() + "/PRINTED.OUT").c_str());
  Masters{.Customers = {HarborLofts()},
          .Markups = {TenPercentMarkup()},
          .Workmen = {Carpentry()},
          .Employees = {AnnLee()}}
      .Write(s);
  // Two invoices (subtotal, total with tax) and a receipt of the job.
  s.WriteDataFile("INVOI.DB", NamedRecord("INVOI", InvoiceRecord("1001", 100, "C100", 850.00))
                                      .SetNumber("SUBTOTAL", 800.00)
                                      .Bytes() +
                                  NamedRecord("INVOI", InvoiceRecord("1002", 110, "C100", 637.50))
                                      .SetNumber("SUBTOTAL", 600.00)
                                      .Bytes());
  s.WriteDataFile("CUSTREC.DB", NamedRecord::Empty("CUSTREC")
                                    .Set("REC", "00001")
                                    .Set("ACCT", "C100")
                                    .SetNumber("AMOUNT", 850.00)
                                    .Set("INV1", "1001")
                                    .SetNumber("APPL1", 850.00)
                                    .Bytes());

  TypeJob(s);
  EXPECT_FALSE(s.Run());
  OpenTransaction(s, kChangeOrdersItem);
  TypeChangeOrder(s, "A", "1000", {"FRAME", "Pantry wall", "300", "200", "0", "1000"});
  TypeChangeOrder(s, "", "500", {"FINISH", "Trim", "250", "0", "0", "500"});
  Escape(s);
  EXPECT_FALSE(s.Run());
  OpenTransaction(s, kLaborItem);
  TypeLabor(s, "DEMO", "8");
  TypeLabor(s, "FRAME", "10");
  Escape(s);
  EXPECT_FALSE(s.Run());  // each run starts from the menu bar
  OpenTransaction(s, kMaterialItem);
  Field(s, "");
  Field(s, "C100");
  Field(s, "");
  Field(s, "M10");
  Field(s, "LUMBER");
  Field(s, "Studs and plates");
  Field(s, "350");
  s.Term().Key(F(3));
  Escape(s);
  EXPECT_FALSE(s.Run());

  // The files the screens wrote, read as the report reads them.
  RecordFiles files;
  const JobLayouts layouts = LoadJobLayouts(s.Dir() + "/Warb15.QSL");
  const std::vector<JobStatusEntry> entries = ReadJobStatuses(files, layouts, "C100");
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].Job.Status, JobStatus::Active);
  EXPECT_EQ(entries[0].Job.ContractCents, 1000000);
  const std::vector<ChangeOrder> orders = ReadChangeOrders(files, layouts, "C100");
  ASSERT_EQ(orders.size(), 2U);
  EXPECT_EQ(orders[0].Status, ChangeStatus::Approved);
  EXPECT_EQ(orders[1].Status, ChangeStatus::Pending);
  EXPECT_NE(orders[0].Number, orders[1].Number);
  const JobStatusFigures& f = entries[0].Figures;
  const struct {
    const char* phase;
    int64_t revised, cost;
    std::optional<int> percent;
    int64_t margin;
  } want[] = {{"DEMO", 60000, 17140, 286, 40000},
              {"FRAME", 420000, 21425, 51, 180000},
              {"FINISH", 200000, 0, 0, 200000},
              {"", 0, 35000, std::nullopt, -35000}};
  ASSERT_EQ(f.Phases.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(f.Phases[i].Phase, want[i].phase);
    EXPECT_EQ(f.Phases[i].RevisedCents, want[i].revised) << want[i].phase;
    EXPECT_EQ(f.Phases[i].CostTotalCents, want[i].cost) << want[i].phase;
    EXPECT_EQ(f.Phases[i].PercentTenths, want[i].percent) << want[i].phase;
    EXPECT_EQ(f.Phases[i].MarginCents, want[i].margin) << want[i].phase;
  }
  EXPECT_EQ(f.Total.EstimateCents, 630000);
  EXPECT_EQ(f.Total.ChangeCents, 50000);
  EXPECT_EQ(f.Total.RevisedCents, 680000);
  EXPECT_EQ(f.Total.ScheduledCents, 1100000);
  EXPECT_EQ(f.Total.CostCents, (std::vector<int64_t>{38565, 35000, 0}));
  EXPECT_EQ(f.Total.CostTotalCents, 73565);
  EXPECT_EQ(f.Total.PercentTenths, 108);
  EXPECT_EQ(f.EarnedCents, 119002);
  EXPECT_EQ(f.BilledCents, 140000);
  EXPECT_EQ(f.ReceivedCents, 85000);
  EXPECT_EQ(f.OverUnderCents, 20998);
  EXPECT_EQ(f.Total.MarginCents, 420000);

  // The printed report, from the Reports menu: the job's account, F10 and
  // Y at the printer question.
  s.Term().Key(Left());
  for (int i = 1; i < kJobStatusItem; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(F(10));
  s.Term().Key("Y");
  EXPECT_FALSE(s.Run());
  const std::string printed = s.ReadDataFile("PRINTED.OUT");
  for (const char* line :
       {" DEMO         600.00       0.00     600.00      171.40   28.6%      400.00\r\n",
        " FRAME      3,700.00     500.00   4,200.00      214.25    5.1%    1,800.00\r\n",
        " FINISH     2,000.00       0.00   2,000.00        0.00    0.0%    2,000.00\r\n",
        " (none)         0.00       0.00       0.00      350.00             -350.00\r\n",
        " Total      6,300.00     500.00   6,800.00      735.65   10.8%    4,200.00\r\n",
        "Labor 385.65  Material 350.00",
        " Contract 10,000.00  Approved changes 1,000.00  Contract to date 11,000.00\r\n",
        " Billed to date 1,400.00  Received to date 850.00\r\n",
        " Earned 1,190.02  Over-billed 209.98\r\n"}) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  }
}

}  // namespace
}  // namespace warble::scenario
