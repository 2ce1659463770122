// The error trap seen by the operator: the error form for the number, the
// record appended to ERCODE.DB, and the menu back afterwards; also when the
// log cannot be written, and when a data screen's file cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "console/error.h"
#include "console/os_file.h"
#include "console/printer.h"
#include "forms/byte_order.h"
#include "tests/scenarios/harness.h"

namespace warble::scenario {
namespace {

// Whether a screen holds text anywhere on rows 1-25.
bool Holds(const Screen& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (CellText(screen, row, 1, 80).find(text) != std::string::npos) return true;
  }
  return false;
}

// Whether the screen shows text now.
bool Shows(const Scenario& s, const std::string& text) { return Holds(s.Shown(), text); }

// How many times the operator was shown text anew (frames that hold it after
// one that did not).
int TimesShown(Scenario& s, const std::string& text) {
  int times = 0;
  bool before = false;
  for (const Screen& frame : s.Term().Frames()) {
    const bool now = Holds(frame, text);
    times += now && !before;
    before = now;
  }
  return times;
}

// Chooses menu 2, item 3 (its routine raises the error), then answers the
// error form with Enter; the script ends at the menu.
void FailAndAnswer(Scenario& s, int number) {
  s.ReplaceRoutine(2, 3, [number](AppState&) { throw RuntimeError(number); });
  s.Term().RecordFrames(true);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());
  s.Term().Key(Down());
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
}

struct TrapCase {
  int number;
  const char* title;   // the error form's title line
  const char* logged;  // bytes 22-24 of the log record
};

class ErrorLogScenario : public ::testing::TestWithParam<TrapCase> {};

TEST_P(ErrorLogScenario, ShowsTheFormLogsTheNumberAndRestartsTheMenu) {
  const TrapCase& c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  FailAndAnswer(s, c.number);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TimesShown(s, c.title), 1);
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log.substr(0, 12), "01-01-2000  ");
  EXPECT_EQ(log.substr(20, 2), "  ");
  EXPECT_EQ(log.substr(22, 3), c.logged);
  // The error form is gone, the opening screens and the menu are back on the
  // item that failed.
  EXPECT_FALSE(Shows(s, c.title));
  EXPECT_EQ(s.State().MenuNo, 2);
  EXPECT_EQ(s.State().Choice, 3);
  EXPECT_EQ(s.Cells(5, 24, 10), "Employee's");
}

INSTANTIATE_TEST_SUITE_P(Numbers, ErrorLogScenario,
                         ::testing::Values(TrapCase{63, "Bad record number", " 63"},
                                           TrapCase{5, "Unexpected error", " 5 "},
                                           TrapCase{61, "Unexpected error", " 61"},
                                           TrapCase{127, "Unexpected error", "127"}));

// A print job that fails on its way out: the printer's own error number
// reaches the trap.
enum class PrinterTrouble { NoPrinter, FullDisk, NoAnswer };

struct PrinterCase {
  const char* name;
  PrinterTrouble trouble;
  const char* title;
  const char* logged;
};

class PrinterFaultScenario : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterFaultScenario, ReachesTheTrapWithItsNumber) {
  const PrinterCase& c = GetParam();
  Scenario s;
  std::string sink = s.Dir() + "/LPT1.PRN";
  if (c.trouble == PrinterTrouble::NoPrinter) sink = s.Dir() + "/no-such-dir/LPT1.PRN";
  // A printer command that never finishes its job, given a second.
  if (c.trouble == PrinterTrouble::NoAnswer) sink = "|sleep 8";
  ScopedEnv printer("WARBLE_PRINTER", sink.c_str());
  ScopedEnv wait("WARBLE_PRINTER_WAIT", "1");
  const bool fullDisk = c.trouble == PrinterTrouble::FullDisk;
  s.ReplaceRoutine(2, 3, [fullDisk](AppState&) {
    // Only the printer's bytes meet the full disk; the log still has room.
    if (fullDisk) OsLimitWrites(0);
    try {
      PrinterWrite("a line of a report\r\n");
      PrinterEndJob();
    } catch (...) {
      OsClearFaults();
      throw;
    }
    OsClearFaults();
  });
  s.Term().RecordFrames(true);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());
  s.Term().Key(Down());
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TimesShown(s, c.title), 1);
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log.substr(22, 3), c.logged);
  EXPECT_FALSE(PrinterJobOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Printers, PrinterFaultScenario,
    ::testing::Values(
        PrinterCase{"NoPrinter", PrinterTrouble::NoPrinter, "Device not ready", " 25"},
        PrinterCase{"OutOfPaper", PrinterTrouble::FullDisk, "Printer out of paper", " 27"},
        PrinterCase{"NoAnswer", PrinterTrouble::NoAnswer, "The printer did not answer.", " 24"}),
    [](const ::testing::TestParamInfo<PrinterCase>& info) { return std::string(info.param.name); });

TEST(ErrorLogScenarioFaults, EachErrorAppendsOneRecord) {
  Scenario s;
  FailAndAnswer(s, 63);
  // The menu reopens on the item; Enter runs it again.
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TimesShown(s, "Bad record number"), 2);
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 50u);
  EXPECT_EQ(log.substr(47, 3), " 63");
}

TEST(ErrorLogScenarioFaults, LogThatCannotBeWrittenStillShowsTheForm) {
  Scenario s;
  // A directory where the log should be: no open can write it, root or not.
  ASSERT_EQ(mkdir((s.Dir() + "/ERCODE.DB").c_str(), 0755), 0);
  FailAndAnswer(s, 63);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TimesShown(s, "Bad record number"), 1);
  EXPECT_EQ(s.Cells(5, 24, 10), "Employee's");
  rmdir((s.Dir() + "/ERCODE.DB").c_str());
}

TEST(ErrorLogScenarioFaults, DataFileThatCannotBeOpenedReachesTheTrapWith75) {
  Scenario s;
  ASSERT_EQ(mkdir((s.Dir() + "/COMPINF.DB").c_str(), 0755), 0);
  bool routineRan = false;
  s.ReplaceTask(1, 1, [&](AppState&) { routineRan = true; });
  s.Term().RecordFrames(true);
  s.Term().Key(Right());
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(routineRan);
  EXPECT_EQ(TimesShown(s, "File cannot be used"), 1);
  EXPECT_FALSE(Shows(s, "File cannot be used"));
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log.substr(22, 3), " 75");
  rmdir((s.Dir() + "/COMPINF.DB").c_str());
}

TEST(ErrorLogScenarioFaults, OutOfMemoryIsError7) {
  Scenario s;
  s.ReplaceRoutine(2, 3, [](AppState&) { throw std::bad_alloc(); });
  s.Term().RecordFrames(true);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());
  s.Term().Key(Down());
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TimesShown(s, "Out of memory"), 1);
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log.substr(22, 3), " 7 ");
}

}  // namespace
}  // namespace warble::scenario
