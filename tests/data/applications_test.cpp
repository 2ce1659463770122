// Stored applications for payment and retainage invoices: an application
// written into its record reads back with every figure; the retainage a
// customer holds is the latest application's less what retainage invoices
// billed, per job; and statements carry it apart from the balance due,
// with a statement of its own for a customer who owes nothing due yet.
#include "data/applications.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/dates.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

// Checks that progress billing applications and retainage bills survive being stored in record
// files, and that the retainage held is worked out from them. Each test builds a schedule from a
// small job, works one or more applications from it, each taking the one before as its starting
// point, and turns them into record bytes. Those bytes are decoded directly or written to data
// files in a temporary directory and read back through the shared RecordFiles. The layouts come
// from a library copied into that directory, so the copy has to precede the load. Money is in
// whole cents and rates are in hundredths of a percent, so 1000 is 10 %.
class ApplicationsTest : public ::testing::Test {
 protected:
  ApplicationsTest() {
    testing::CopyLibraryPair(dir_.Path());
    layouts_ = LoadProgressLayouts(dir_.File("Warb15.QSL"));
  }
  // Files are closed in the destructor body, which runs before any member is destroyed, so none is
  // still open when dir_ goes.
  ~ApplicationsTest() override { files_.CloseAllFiles(); }

  // The record of app for account, with its invoice.
  std::string Record(const char* account, const Application& app, const char* invoice) const {
    // PutApplication is handed only the layout, the application and the bytes, so the account,
    // invoice number and period day are set here first.
    std::string r = testing::NamedRecord::Empty("PROGBILL")
                        .Set("ACCT", account)
                        .Set("INVNO", invoice)
                        .SetDay("PERIOD", DateToDays("01-31-2027"));
    PutApplication(layouts_.Applications, app, r);
    return r;
  }
  // The amount is in whole currency units, unlike the cents of an application: 150.00 here counts
  // as 15000 cents in the retainage held.
  static std::string Bill(const char* account, double amount, const char* invoice) {
    return testing::NamedRecord::Empty("RETAINBL")
        .Set("ACCT", account)
        .SetNumber("AMOUNT", amount)
        .Set("INVNO", invoice);
  }
  // Records are joined with nothing between them, so a record's place in the list fixes its place
  // in the file. Mode "wb" replaces whatever the file held before.
  void WriteFile(const FileLayout& l, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    std::FILE* f = std::fopen(dir_.File(l.DataFile).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  // Declared ahead of files_, so it is destroyed after it.
  testing::TempDir dir_{true};
  RecordFiles files_;
  ProgressLayouts layouts_;
};

JobRecord TwoPhaseJob(const char* account) {
  JobRecord job;
  job.Account = account;
  job.ContractCents = 1000000;
  PhaseLine a;
  a.Phase = "FOUND";
  a.Amounts.ScheduledCents = 400000;
  PhaseLine b;
  b.Phase = "WALLS";
  b.Amounts.ScheduledCents = 600000;
  job.Phases = {a, b};
  return job;
}

// A job of n phases P1, P2 ... of 1,000.00 each.
JobRecord LongJob(const char* account, int n) {
  JobRecord job;
  job.Account = account;
  // The LL suffix makes the product 64-bit.
  job.ContractCents = 100000LL * n;
  for (int k = 1; k <= n; ++k) {
    PhaseLine p;
    p.Phase = "P" + std::to_string(k);
    p.Amounts.ScheduledCents = 100000;
    job.Phases.push_back(p);
  }
  return job;
}

TEST_F(ApplicationsTest, LinesPastTheRecordsTenReadBackFromTheirOwnFileInLineOrder) {
  const ScheduleOfValues s = MakeSchedule(LongJob("C100", 13), {});
  ASSERT_EQ(s.Lines.size(), 13u);
  // Each entry is a phase, its work this period and its stored materials, in cents. Phases left
  // out have nothing new.
  const Application first = WorkApplication(
      s, nullptr, {{"P1", 100000, 0}, {"P11", 25000, 0}, {"P13", 0, 4000}}, {1000, 1000});
  // P13 is not listed again, yet its 40.00 from the first application still counts in the second's
  // total of 1,790.00.
  Application second = WorkApplication(s, &first, {{"P12", 50000, 0}}, {1000, 1000});
  second.Number = 2;
  // The further lines of both, the second's first and out of line order,
  // and a line of another job's application 2 between them.
  const std::vector<std::string> one = FurtherLineRecords(layouts_.FurtherLines, "C100", first);
  const std::vector<std::string> two = FurtherLineRecords(layouts_.FurtherLines, "C100", second);
  // Made from the same application as two, so only the account tells these records apart.
  const std::vector<std::string> other = FurtherLineRecords(layouts_.FurtherLines, "C200", second);
  ASSERT_EQ(one.size(), 3u);
  ASSERT_EQ(two.size(), 3u);
  WriteFile(layouts_.FurtherLines, {two[2], two[0], other[1], one[0], one[1], one[2], two[1]});
  WriteFile(layouts_.Applications, {Record("C100", first, "1001"), Record("C100", second, "1002")});
  const std::vector<StoredApplication> apps = ReadApplications(files_, layouts_, "C100");
  ASSERT_EQ(apps.size(), 2u);
  for (const auto& [back, made] : {std::pair{&apps[0].App, &first}, {&apps[1].App, &second}}) {
    SCOPED_TRACE(made->Number);
    ASSERT_EQ(back->Lines.size(), 13u);
    for (size_t j = 0; j < 13; ++j) {
      EXPECT_EQ(back->Lines[j].Key, "P" + std::to_string(j + 1));
      EXPECT_EQ(back->Lines[j].PreviousCents, made->Lines[j].PreviousCents) << j;
      EXPECT_EQ(back->Lines[j].ThisPeriodCents, made->Lines[j].ThisPeriodCents) << j;
      EXPECT_EQ(back->Lines[j].StoredCents, made->Lines[j].StoredCents) << j;
    }
    // The totals count every line, those past the tenth too.
    EXPECT_EQ(back->CompletedStoredCents, made->CompletedStoredCents);
    EXPECT_EQ(back->RetainageCents, made->RetainageCents);
    EXPECT_EQ(back->CurrentDueCents, made->CurrentDueCents);
  }
  // 1,000.00 + 250.00 + 40.00 stored, then 500.00 more on P12.
  EXPECT_EQ(apps[0].App.CompletedStoredCents, 129000);
  EXPECT_EQ(apps[1].App.CompletedStoredCents, 179000);
  // 500.00 of new work less 10 % retainage is 450.00.
  EXPECT_EQ(apps[1].App.CurrentDueCents, 45000);
  // The record's own totals are of all thirteen lines as well.
  const std::string record = Record("C100", second, "1002");
  // A field that gives no number becomes -1, which cannot match the expected total.
  EXPECT_DOUBLE_EQ(FieldNumber(record, layouts_.Applications.Field("TSCHED")).value_or(-1),
                   13000.0);
  EXPECT_DOUBLE_EQ(FieldNumber(record, layouts_.Applications.Field("TTODATE")).value_or(-1),
                   1790.0);
  // Without its file the application has its record's ten lines.
  EXPECT_EQ(ApplicationOfRecord(layouts_.Applications, record, 2).App.Lines.size(), 10u);
}

TEST_F(ApplicationsTest, AnApplicationReadsBackWithEveryFigure) {
  ASSERT_GT(layouts_.Applications.RecordLength, 0);
  const ScheduleOfValues s = MakeSchedule(TwoPhaseJob("C100"), {});
  const Application first =
      WorkApplication(s, nullptr, {{"FOUND", 400000, 0}, {"WALLS", 12345, 20000}}, {1000, 500});
  // The work rate drops from 10 % to 7.5 % and applies to all work to date, not just this
  // period's. Stored materials are restated rather than added: WALLS has 123.45 + 1,000.00 of work
  // plus 200.00 stored, 1,323.45 in all.
  const Application second = WorkApplication(s, &first, {{"WALLS", 100000, 20000}}, {750, 500});
  const std::string record = Record("C100", second, "1010");
  // The record number is passed in by the caller and comes back as RecNo.
  const StoredApplication back = ApplicationOfRecord(layouts_.Applications, record, 7);
  EXPECT_EQ(back.RecNo, 7);
  EXPECT_EQ(back.Account, "C100");
  EXPECT_EQ(back.Invoice, "1010");
  EXPECT_EQ(back.PeriodDay, DateToDays("01-31-2027"));
  const Application& b = back.App;
  EXPECT_EQ(b.Number, 2);
  EXPECT_EQ(b.Rates.WorkHundredths, 750);
  EXPECT_EQ(b.Rates.StoredHundredths, 500);
  ASSERT_EQ(b.Lines.size(), 2u);
  for (size_t j = 0; j < 2; ++j) {
    EXPECT_EQ(b.Lines[j].Key, second.Lines[j].Key);
    EXPECT_EQ(b.Lines[j].ScheduledCents, second.Lines[j].ScheduledCents);
    EXPECT_EQ(b.Lines[j].PreviousCents, second.Lines[j].PreviousCents);
    EXPECT_EQ(b.Lines[j].ThisPeriodCents, second.Lines[j].ThisPeriodCents);
    EXPECT_EQ(b.Lines[j].StoredCents, second.Lines[j].StoredCents);
    EXPECT_EQ(b.Lines[j].RetainageCents(), second.Lines[j].RetainageCents());
  }
  // WALLS: 1,123.45 of work at 7.5 % = 84.26; 200.00 stored at 5 % = 10.00;
  // FOUND 4,000.00 at 7.5 % = 300.00.
  EXPECT_EQ(b.RetainageCents, 30000 + 8426 + 1000);
  EXPECT_EQ(b.CompletedStoredCents, second.CompletedStoredCents);
  EXPECT_EQ(b.PreviousPaymentsCents, first.EarnedLessRetainageCents);
  EXPECT_EQ(b.CurrentDueCents, second.CurrentDueCents);
  EXPECT_EQ(b.BalanceToFinishCents, second.BalanceToFinishCents);
  // The figures the screen shows are stored as worked out.
  const FileLayout& l = layouts_.Applications;
  EXPECT_DOUBLE_EQ(FieldNumber(record, l.Field("DUE")).value_or(-1),
                   static_cast<double>(second.CurrentDueCents) / 100.0);
  EXPECT_DOUBLE_EQ(FieldNumber(record, l.Field("TODATE2")).value_or(-1), 1323.45);
  // 1,323.45 of 6,000.00 is 22.0575 %, kept to one decimal.
  EXPECT_DOUBLE_EQ(FieldNumber(record, l.Field("PCT2")).value_or(-1), 22.1);
}

TEST_F(ApplicationsTest, RetainageHeldIsTheLatestApplicationsLessWhatWasBilledPerJob) {
  const ScheduleOfValues s = MakeSchedule(TwoPhaseJob("C100"), {});
  const Application a1 = WorkApplication(s, nullptr, {{"FOUND", 200000, 0}}, {1000, 1000});
  const Application a2 = WorkApplication(s, &a1, {{"FOUND", 200000, 0}}, {1000, 1000});
  // Work to date is now 4,000.00 + 3,000.00, so 10 % holds back 700.00.
  const Application a3 = WorkApplication(s, &a2, {{"WALLS", 300000, 0}}, {1000, 1000});
  const Application b1 = WorkApplication(s, nullptr, {{"WALLS", 50000, 0}}, {1000, 1000});
  const Application c1 = WorkApplication(s, nullptr, {{"WALLS", 50000, 0}}, {1000, 1000});
  // C100's applications out of order on file; C300 billed all it held.
  WriteFile(layouts_.Applications,
            {Record("C100", a1, "1"), Record("C100", a3, "3"), Record("C200", b1, "4"),
             Record("C100", a2, "2"), Record("C300", c1, "5")});
  WriteFile(layouts_.RetainageBills,
            {Bill("C100", 150.00, "6"), Bill("C300", 50.00, "7"), Bill("C100", 0.01, "8")});
  const std::map<std::string, int64_t> held = RetainageHeld(files_, layouts_);
  // C100 holds 700.00 less bills of 150.00 and 0.01, leaving 549.99. Its last record on file is
  // application 2 with 400.00 held, so the latest must be chosen by number, not by position. C300
  // comes to zero and has no entry at all.
  const std::map<std::string, int64_t> want = {{"C100", 70000 - 15001}, {"C200", 5000}};
  EXPECT_EQ(held, want);

  const std::vector<StoredApplication> apps = ReadApplications(files_, layouts_, "C100");
  ASSERT_EQ(apps.size(), 3u);
  // Returned in application order, although the file has them as 1, 3, 2.
  EXPECT_EQ(apps[0].Invoice, "1");
  EXPECT_EQ(apps[1].Invoice, "2");
  EXPECT_EQ(apps[2].Invoice, "3");
  EXPECT_EQ(apps[2].App.RetainageCents, 70000);
  // An empty account reads the applications of every job.
  EXPECT_EQ(ReadApplications(files_, layouts_, "").size(), 5u);
  EXPECT_EQ(ReadRetainageBills(files_, layouts_).size(), 3u);
}

TEST_F(ApplicationsTest, NoFilesMeanNothingHeldAndNoFileIsMade) {
  EXPECT_TRUE(RetainageHeld(files_, layouts_).empty());
  EXPECT_TRUE(ReadApplications(files_, layouts_, "").empty());
  // Mode "rb" opens only a file that already exists, so a null result shows that the reads above
  // created nothing.
  std::FILE* f = std::fopen(dir_.File("PROGBILL.DB").c_str(), "rb");
  EXPECT_EQ(f, nullptr);
  if (f != nullptr) std::fclose(f);
}

TEST_F(ApplicationsTest, StatementsCarryRetainageApartFromTheBalanceDue) {
  CustomerStatement owes;
  owes.Account = "C100";
  owes.DueCents = 12345;
  owes.BucketCents[0] = 12345;
  CustomerStatement other;
  other.Account = "C400";
  other.DueCents = 500;
  std::vector<CustomerStatement> all = {owes, other};
  // The empty account takes in all customers. C300 has no statement yet and gets one in account
  // order, between C100 and C400.
  AddRetainageHeld(all, {{"C100", 425000}, {"C300", 1000}}, "");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Account, "C100");
  EXPECT_EQ(all[0].RetainageHeldCents, 425000);
  EXPECT_EQ(all[0].DueCents, 12345);  // the balance due leaves it out
  EXPECT_EQ(all[0].BucketCents[0], 12345);
  EXPECT_EQ(all[1].Account, "C300");  // owes nothing due: a statement all the same
  EXPECT_EQ(all[1].RetainageHeldCents, 1000);
  EXPECT_EQ(all[1].DueCents, 0);
  EXPECT_EQ(all[2].Account, "C400");
  EXPECT_EQ(all[2].RetainageHeldCents, 0);

  std::vector<CustomerStatement> one = {other};
  // Limited to C400, the call adds no statement for C100 despite the retainage it holds.
  AddRetainageHeld(one, {{"C100", 425000}}, "C400");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].RetainageHeldCents, 0);

  struct Case {
    int64_t Cents;
    const char* Want;
  };
  // The cases cover grouping by thousands, padding of cents (5 gives 0.05) and 999.99, the largest
  // amount without a separator.
  const Case cases[] = {{425000, "Retainage held: 4,250.00, due on completion"},
                        {5, "Retainage held: 0.05, due on completion"},
                        {123456789, "Retainage held: 1,234,567.89, due on completion"},
                        {99999, "Retainage held: 999.99, due on completion"}};
  for (const Case& c : cases) EXPECT_EQ(RetainageHeldLine(c.Cents), c.Want);
}

}  // namespace
}  // namespace warble
