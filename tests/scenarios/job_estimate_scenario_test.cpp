// A job of 25 phases, all by keys: the Jobs screen's estimate scrolls past
// its ten lines (Down off the last line, Ctrl-PgDn), the record keeps lines
// 1-10 and JOBLINES.DB the rest; a labor entry and a material entry take
// phases of lines past the tenth from their Phase fields' F6 lists (the
// material entry's phase kept beside it in MATPHASE.DB); the job shown again
// from its line 17 has the labor cost beside line 25; and the Job Status
// figures count every line, checked against the hand-worked numbers below.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/keys.h"
#include "data/jobs.h"
#include "tests/named_record.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"

namespace warble::scenario {
namespace {

// The hand-worked job C100, in dollars.
//   Line k = 1..25: phase Pk, labor 10k, material 5k, other 0, scheduled
//   1,000; the contract 25,000.00. Estimate 15 x (1 + ... + 25) = 4,875.00.
//   Labor on P25: 10 h at 20.00 = 200.00 + workman's comp 7.125 % 14.25 =
//     214.25 (the 10 % markup is no cost). P25's estimate 250 + 125 = 375:
//     57.1 % complete, margin 1,000 - 375 = 625.00.
//   Material on P12: 350.00 against an estimate of 120 + 60 = 180: 194.4 %,
//     margin 1,000 - 350 = 650.00.
//   The job: cost 564.25 / 4,875 = 11.6 %; earned 25,000 x 564.25 / 4,875
//     = 2,893.589... -> 2,893.59; nothing billed: under-billed 2,893.59;
//     margin 25,000 - 4,875 = 20,125.00.

constexpr int kJobsItem = 6;   // of the File Maintenance menu
constexpr int kLaborItem = 2;  // of the Transactions menu
constexpr int kMaterialItem = 3;
constexpr int kLines = 25;

std::string ShiftTab() { return std::string(1, '\0') + '\x0f'; }
std::string CtrlPgDn() { return std::string(1, '\0') + 'v'; }
std::string CtrlPgUp() { return std::string(1, '\0') + static_cast<char>(132); }

// Types text and leaves the field with Enter.
void Field(Scenario& s, const std::string& text) {
  s.Term().Type(text);
  s.Term().Key(kEnter);
}

void OpenMenu(Scenario& s, int right, int item) {
  for (int i = 0; i < right; ++i) s.Term().Key(Right());
  for (int i = 1; i < item; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);
}

// Picks the phase typed from the F6 list of the field the cursor is on.
void PickPhase(Scenario& s, const std::string& phase) {
  s.Term().Key(F(6));
  s.Term().Type(phase);
  s.Term().Key(kEnter);
}

// Types line k of the estimate from its phase on: phase Pk, "Phase k",
// labor 10k, material 5k, no other, scheduled 1,000; the cursor is left
// in the scheduled value.
void TypeLine(Scenario& s, int k) {
  for (const std::string& text : {"P" + std::to_string(k), "Phase " + std::to_string(k),
                                  std::to_string(10 * k), std::to_string(5 * k), std::string()})
    Field(s, text);
  s.Term().Type("1000");
}

// A new job C100 of lines 1..lines typed on the Jobs screen and saved.
void TypeJob(Scenario& s, int lines) {
  OpenMenu(s, 1, kJobsItem);
  for (const char* text : {"C100", "A", "", "", "Warehouse fit-out", "", "", "25000", "10"})
    Field(s, text);
  for (int k = 1; k <= lines; ++k) {
    // From line 11 on the window has just scrolled: the cursor stands on
    // the last line's scheduled value, five fields after its phase.
    if (k > 10)
      for (int i = 0; i < 5; ++i) s.Term().Key(ShiftTab());
    TypeLine(s, k);
    // Down leaves line 10 of the window (and scrolls); on lines 1-9 it goes
    // to the next line's scheduled value, so Shift-Tab back to its phase.
    s.Term().Key(Down());
    if (k < 10)
      for (int i = 0; i < 5; ++i) s.Term().Key(ShiftTab());
  }
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
}

// The masters the job and its entries use.
void WriteMasters(Scenario& s) {
  Masters{.Customers = {HarborLofts()},
          .Markups = {TenPercentMarkup()},
          .Workmen = {Carpentry()},
          .Employees = {AnnLee()}}
      .Write(s);
}

// A material entry of 350.00 of studs for C100 typed with its phase picked
// from the job's phases, and saved.
void TypeMaterial(Scenario& s, const std::string& phase) {
  OpenMenu(s, 3, kMaterialItem);
  for (const char* text : {"", "C100", "", "M10", "LUMBER", "Studs", "350", "", ""}) Field(s, text);
  PickPhase(s, phase);
  s.Term().Key(F(3));
}

// F4 and record 1.
void RetrieveFirst(Scenario& s) {
  s.Term().Key(F(4));
  Field(s, "1");
}

// F11, then "Undo last save" (the line above the newest change) chosen.
void UndoLastSave(Scenario& s) {
  s.Term().Key(ScanKey(kScanF11));
  s.Term().Key(Up());
  s.Term().Key(kEnter);
}

TEST(JobEstimateScenario, TwentyFivePhasesScrollAndEveryLineCounts) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);

  TypeJob(s, kLines);
  EXPECT_FALSE(s.Run());

  const std::string jobs = s.ReadDataFile("JOBS.DB");
  ASSERT_EQ(jobs.size(), static_cast<size_t>(LayoutOf("JOBS").RecordLength));
  const NamedRecord job("JOBS", jobs);
  EXPECT_EQ(job.Trimmed("PH1"), "P1");
  EXPECT_EQ(job.Trimmed("PH10"), "P10");
  EXPECT_DOUBLE_EQ(job.Number("EL10"), 100.0);
  const FileLayout further = LayoutOf("JOBLINES");
  const std::string lines = s.ReadDataFile("JOBLINES.DB");
  ASSERT_EQ(lines.size(), static_cast<size_t>(15 * further.RecordLength));
  for (int k = 11; k <= kLines; ++k) {
    const NamedRecord line("JOBLINES", lines.substr(static_cast<size_t>(k - 11) *
                                                        static_cast<size_t>(further.RecordLength),
                                                    static_cast<size_t>(further.RecordLength)));
    EXPECT_EQ(line.Trimmed("ACCT"), "C100");
    EXPECT_DOUBLE_EQ(line.Number("LINE"), k);
    EXPECT_EQ(line.Trimmed("PH"), "P" + std::to_string(k));
    EXPECT_EQ(line.Trimmed("PD"), "Phase " + std::to_string(k));
    EXPECT_DOUBLE_EQ(line.Number("EL"), 10.0 * k);
    EXPECT_DOUBLE_EQ(line.Number("SV"), 1000.0);
  }

  // A labor entry on line 25's phase and a material entry on line 12's,
  // both picked from the job's phases.
  OpenMenu(s, 3, kLaborItem);
  for (const char* text : {"", "C100", ""}) Field(s, text);
  PickPhase(s, "P25");
  for (const char* text : {"M10", "W1", "E1", "10"}) Field(s, text);
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  TypeMaterial(s, "P12");
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(NamedRecord("LABEXP", s.ReadDataFile("LABEXP.DB")).Trimmed("PHASE"), "P25");
  EXPECT_EQ(s.ReadDataFile("MATEXP.DB").size(),
            static_cast<size_t>(LayoutOf("MATEXP").RecordLength));
  EXPECT_EQ(NamedRecord("MATPHASE", s.ReadDataFile("MATPHASE.DB")).Trimmed("PHASE"), "P12");

  // The job shown again, two pages down: lines 17 to 25 and one free line,
  // the labor's cost to date beside line 25.
  OpenMenu(s, 1, kJobsItem);
  s.Term().Key(F(4));
  Field(s, "1");
  s.Term().Key(CtrlPgDn());
  s.Term().Key(CtrlPgDn());
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(10, 3, 24), "P17     Phase 17        ");
  EXPECT_EQ(s.Cells(18, 3, 24), "P25     Phase 25        ");
  EXPECT_EQ(s.Cells(18, 68, 11), "     214.25");
  EXPECT_EQ(s.Cells(19, 3, 8), "        ");
  EXPECT_NE(ScreenText(s.Shown()).find("Lines 17-26 of 26"), std::string::npos)
      << ScreenText(s.Shown());

  // Back up: Up off the first line shown scrolls a line, Ctrl-PgUp ten,
  // and the first line shown stays the cursor's line (each run starts
  // the program afresh on the menu bar).
  const struct {
    std::vector<std::string> keys;
    const char* first;
    const char* note;
  } back[] = {{{Up()}, "P16     Phase 16        ", "Lines 16-25 of 25"},
              {{Up(), CtrlPgUp()}, "P6      Phase 6         ", "Lines 6-15 of 25"},
              {{Up(), CtrlPgUp(), CtrlPgUp()}, "P1      Phase 1         ", "Lines 1-10 of 25"}};
  for (const auto& b : back) {
    OpenMenu(s, 1, kJobsItem);
    s.Term().Key(F(4));
    Field(s, "1");
    s.Term().Key(CtrlPgDn());
    s.Term().Key(CtrlPgDn());
    for (const std::string& key : b.keys) s.Term().Key(key);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.Cells(10, 3, 24), b.first) << b.note;
    EXPECT_NE(ScreenText(s.Shown()).find(b.note), std::string::npos) << ScreenText(s.Shown());
  }

  RecordFiles files;
  const JobLayouts layouts = LoadJobLayouts(s.Dir() + "/Warb15.QSL");
  const std::vector<JobStatusEntry> entries = ReadJobStatuses(files, layouts, "C100");
  ASSERT_EQ(entries.size(), 1U);
  const JobStatusFigures& f = entries[0].Figures;
  ASSERT_EQ(f.Phases.size(), static_cast<size_t>(kLines));  // no cost outside the estimate
  const struct {
    size_t line;
    int64_t revised, cost;
    std::optional<int> percent;
    int64_t margin;
  } want[] = {
      {12, 18000, 35000, 1944, 65000}, {25, 37500, 21425, 571, 62500}, {1, 1500, 0, 0, 98500}};
  for (const auto& w : want) {
    const StatusLine& line = f.Phases[w.line - 1];
    EXPECT_EQ(line.Phase, "P" + std::to_string(w.line));
    EXPECT_EQ(line.RevisedCents, w.revised) << line.Phase;
    EXPECT_EQ(line.CostTotalCents, w.cost) << line.Phase;
    EXPECT_EQ(line.PercentTenths, w.percent) << line.Phase;
    EXPECT_EQ(line.MarginCents, w.margin) << line.Phase;
  }
  EXPECT_EQ(f.Total.EstimateCents, 487500);
  EXPECT_EQ(f.Total.ScheduledCents, 2500000);
  EXPECT_EQ(f.Total.CostCents, (std::vector<int64_t>{21425, 35000, 0}));
  EXPECT_EQ(f.Total.PercentTenths, 116);
  EXPECT_EQ(f.EarnedCents, 289359);
  EXPECT_EQ(f.OverUnderCents, -289359);
  EXPECT_EQ(f.Total.MarginCents, 2012500);
}

TEST(JobEstimateScenario, LargeAmountsShowWholeOnTheEstimateLines) {
  // Labor, material and other costs of a phase up to 99,999.99 show whole
  // (a framing crew's labor, a subcontract), side by side, each set apart by
  // its "$", with the scheduled value beside them.
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenMenu(s, 1, kJobsItem);
  for (const char* text : {"C100", "A", "", "", "Warehouse fit-out", "", "", "25000", "10"})
    Field(s, text);
  for (const char* text : {"SUB", "Subcontract", "12500", "1500", "37500", "95000"}) Field(s, text);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(10, 28, 40), "$12,500.00 $1,500.00$37,500.00$95,000.00");
}

// F11's undo of a job's last save gives back the estimate lines past the
// tenth it wrote, and of a material entry's last save the phase kept beside
// the entry, with the record, in one undo; a save that changed only those
// (the record's own bytes as before) is still the record's last save.
TEST(JobEstimateScenario, UndoingASaveGivesBackTheLinesPastTheTenthAndTheMaterialsPhase) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  TypeJob(s, 12);
  EXPECT_FALSE(s.Run());
  const std::string job = s.ReadDataFile("JOBS.DB");
  const std::string lines = s.ReadDataFile("JOBLINES.DB");
  const auto unit = static_cast<size_t>(LayoutOf("JOBLINES").RecordLength);
  ASSERT_EQ(lines.size(), 2 * unit);

  // Line 13 typed on the job shown again: Ctrl-PgDn shows lines 4-13 with
  // the cursor on line 4's phase, nine Downs go to line 13's.
  OpenMenu(s, 1, kJobsItem);
  RetrieveFirst(s);
  s.Term().Key(CtrlPgDn());
  for (int i = 0; i < 9; ++i) s.Term().Key(Down());
  TypeLine(s, 13);
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  const std::string longer = s.ReadDataFile("JOBLINES.DB");
  ASSERT_EQ(longer.size(), 3 * unit);
  EXPECT_EQ(NamedRecord("JOBLINES", longer.substr(2 * unit)).Trimmed("PH"), "P13");
  EXPECT_EQ(s.ReadDataFile("JOBS.DB"), job);  // lines 1-10 as they were

  OpenMenu(s, 1, kJobsItem);
  RetrieveFirst(s);
  UndoLastSave(s);
  s.Term().Key(CtrlPgDn());
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("JOBLINES.DB"), lines);
  EXPECT_EQ(s.ReadDataFile("JOBS.DB"), job);
  // The job shown after the undo has its twelve lines again.
  EXPECT_NE(ScreenText(s.Shown()).find("Lines 4-13 of 13"), std::string::npos)
      << ScreenText(s.Shown());
  EXPECT_EQ(s.Cells(18, 3, 24), "P12     Phase 12        ");
  EXPECT_EQ(s.Cells(19, 3, 8), "        ");

  // A new material entry's save undone at once: the entry and its phase go.
  TypeMaterial(s, "P11");
  RetrieveFirst(s);
  UndoLastSave(s);
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("MATEXP.DB"), "");
  EXPECT_EQ(s.ReadDataFile("MATPHASE.DB"), "");

  // Saved again on P11, then only its phase changed to P12 and undone: the
  // entry shows P11 again and MATPHASE.DB holds it.
  TypeMaterial(s, "P11");
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  const std::string entry = s.ReadDataFile("MATEXP.DB");
  const std::string phase = s.ReadDataFile("MATPHASE.DB");
  ASSERT_EQ(NamedRecord("MATPHASE", phase).Trimmed("PHASE"), "P11");
  OpenMenu(s, 3, kMaterialItem);
  RetrieveFirst(s);
  for (int i = 0; i < 9; ++i) s.Term().Key(kEnter);
  PickPhase(s, "P12");
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  ASSERT_EQ(NamedRecord("MATPHASE", s.ReadDataFile("MATPHASE.DB")).Trimmed("PHASE"), "P12");
  EXPECT_EQ(s.ReadDataFile("MATEXP.DB"), entry);
  OpenMenu(s, 3, kMaterialItem);
  RetrieveFirst(s);
  UndoLastSave(s);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("MATPHASE.DB"), phase);
  EXPECT_EQ(s.ReadDataFile("MATEXP.DB"), entry);
  EXPECT_NE(ScreenText(s.Shown()).find("Phase of the job P11 "), std::string::npos)
      << ScreenText(s.Shown());
}

}  // namespace
}  // namespace warble::scenario
