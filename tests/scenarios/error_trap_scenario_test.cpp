// A run-time error inside a task: the trap closes the files, and the program
// starts again at the restart point with the menu that was open.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "console/console.h"
#include "console/error.h"
#include "tests/scenarios/harness.h"
#include "ui/msgbox.h"

namespace warble::scenario {
namespace {

TEST(ErrorTrapScenario, RestartKeepsMenuAndChoiceAndClosesFiles) {
  Scenario s;
  s.WriteDataFile("WBCUST.DB", "record");
  int fileNo = 0;
  int runs = 0;
  s.ReplaceRoutine(2, 3, [&](AppState& app) {
    ++runs;
    fileNo = app.Files.OpenRecordFile("WBCUST.DB", 6, true);
    throw RuntimeError(63);
  });
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());
  s.Term().Key(Down());
  s.Term().Key(kEnter);
  s.Term().Pause(1);
  s.Term().Key(kEnter);  // answers the error form
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(s.State().ErrorsTrapped, 1);
  ASSERT_NE(fileNo, 0);
  EXPECT_FALSE(s.State().Files.RecordFileOpen(fileNo));  // closed by the trap
  // The menu bar is drawn afresh and menu 2 opens again on item 3.
  EXPECT_EQ(s.State().MenuNo, 2);
  EXPECT_EQ(s.State().Choice, 3);
  EXPECT_EQ(s.Cells(1, 23, 9), "Edit Menu");
  EXPECT_EQ(s.Cells(5, 24, 10), "Employee's");
  EXPECT_EQ(s.Attr(5, 23), 31);
  EXPECT_EQ(s.Cells(23, 5, 10), "01-01-2000");
}

TEST(ErrorTrapScenario, NothingTheFailedTaskHadOpenSurvivesTheRestart) {
  Scenario s;
  s.ReplaceRoutine(3, 1, [](AppState& app) {
    LocateCursor(14, 1);
    MsgBox box;
    box.MessageBox("A box the task had open when it failed", 62, app.Config);
    throw RuntimeError(53);
  });
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);
  s.Term().Pause(1);
  s.Term().Key(kEnter);  // answers the error form
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Term().Dump().find("A box the task had open"), std::string::npos);
  EXPECT_EQ(s.State().MenuNo, 3);
  EXPECT_EQ(s.State().Choice, 1);
}

// The state a caller hands to the runs is started afresh by each: nothing
// the first run trapped, loaded or left open (it was cut off inside a
// master screen) carries over into the second.
TEST(ErrorTrapScenario, ASecondRunOnTheSameStateStartsAfresh) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  s.ReplaceRoutine(3, 1, [](AppState&) { throw RuntimeError(53); });
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);
  s.Term().Pause(1);
  s.Term().Key(kEnter);  // answers the error form
  s.Term().Key(Left());  // the Edit menu, its first item: products
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().ErrorsTrapped, 1);
  EXPECT_EQ(s.State().Form.Name, "PRODUCT");
  const int dataFile = s.State().Form.Defs[0].DataFileNo;
  ASSERT_TRUE(s.State().Files.RecordFileOpen(dataFile));

  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().ErrorsTrapped, 0);
  EXPECT_EQ(s.State().Form.Name, "");
  EXPECT_FALSE(s.State().Files.RecordFileOpen(dataFile));
}

}  // namespace
}  // namespace warble::scenario
