// The shell item and the help box, run through the program's own entry on a
// headless terminal that records what was on screen when the terminal was
// given to the shell.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/menu_table.h"
#include "console/console.h"
#include "console/headless_terminal.h"
#include "console/keys.h"
#include "console/video.h"
#include "tests/scenarios/harness.h"
#include "ui/msgbox.h"

namespace warble {
namespace {

using scenario::ScopedEnv;
using scenario::ScopedStdin;

// Keeps the screen as it stood when the program suspended the terminal.
class RecordingTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void Suspend() override {
    at_suspend = Shown();
    HeadlessTerminal::Suspend();
  }
  Screen at_suspend;
};

// Runs Right, Down x 3 (and Enter when `enter`), returning the shown screen.
std::string RunToShell(RecordingTerminal& term, VirtualClock& clock, bool enter) {
  term.Key(ScanKey(77));
  for (int i = 0; i < 3; ++i) term.Key(ScanKey(80));
  if (enter) term.Key("\r");
  RunOptions options;
  options.clock = &clock;
  try {
    RunProgram({"warble"}, term, options);
  } catch (const ScriptExhausted&) {
  }
  return term.Dump();
}

TEST(ShellItem, ShowsTheNoticeAloneAndComesBackUnchanged) {
  ScopedEnv shell("SHELL", "/bin/sh");
  std::string before;
  {
    VirtualClock clock;
    RecordingTerminal term(clock);
    before = RunToShell(term, clock, false);
  }
  for (const char* answer : {"EXIT\n", "exit\n"}) {
    SCOPED_TRACE(answer);
    VirtualClock clock;
    RecordingTerminal term(clock);
    ScopedStdin in(answer);
    const std::string after = RunToShell(term, clock, true);
    EXPECT_EQ(term.Suspends(), 1);
    EXPECT_EQ(term.Resumes(), 1);
    EXPECT_FALSE(term.Suspended());
    EXPECT_EQ(after, before);
    const Screen& s = term.at_suspend;
    for (int r = 1; r <= 24; ++r) {
      for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.At(r, c).ch, ' ') << r << "," << c;
    }
    EXPECT_EQ(scenario::CellText(s, 25, 1, 31), "Type EXIT to Return to Program.");
    EXPECT_EQ(s.At(25, 1).attr, 2);
    EXPECT_EQ(s.At(25, 31).attr, 2);
    EXPECT_EQ(scenario::CellText(s, 25, 32, 49), std::string(49, ' '));
  }
}

// The help routine on its own, with the application's tables.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.HelpText = BuildHelpText();
    // The clock was just refreshed, so it stays as it is for these tests.
    app_.ClockTime = static_cast<float>(SecondsSinceMidnight());
    PrintAt("menu screen", 14, 10, 30);
    before_ = CurrentScreen().cells;
  }
  HeadlessConsole console_;
  AppState app_;
  std::vector<Cell> before_;
};

TEST_F(HelpTest, NoHelpTextOpensNoBoxButWaitsForAKey) {
  console_.terminal.Type("x");
  ShowHelp(app_, 12, 3);                                // an empty row of menu 3
  EXPECT_EQ(console_.terminal.Shown().cells, before_);  // no box while it waited
  EXPECT_FALSE(console_.terminal.ScriptLeft());
  EXPECT_EQ(CurrentScreen().cells, before_);
  // With no key to come the help keeps waiting (the script runs out).
  EXPECT_THROW(ShowHelp(app_, 8, 3), ScriptExhausted);
}

TEST_F(HelpTest, AKeyClosesTheBoxAndGivesTheScreenBack) {
  console_.terminal.Type("y");
  console_.terminal.Type("z");
  ShowHelp(app_, 1, 4);
  EXPECT_NE(console_.terminal.Shown().cells, before_);  // the box while it waited
  EXPECT_EQ(CurrentScreen().cells, before_);
  // Only the one key was read.
  EXPECT_EQ(InKey(), "z");
}

}  // namespace
}  // namespace warble
