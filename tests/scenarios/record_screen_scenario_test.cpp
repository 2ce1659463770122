// What every record screen shares, on a plain record screen and a master
// screen: the plain save of new records, files closed on leaving, the record
// number a "RETRIEVE" answer names, and a printer fault under the
// calculator's tape, which is reported without losing the entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/record_screen.h"
#include "data/record_files.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"

namespace warble::scenario {
namespace {

TEST(RecordNumberOf, AnswersOfTheRetrievePrompt) {
  struct Case {
    const char* answer;
    int32_t number;
  };
  const Case cases[] = {
      {"7       ", 7},
      {"", 0},
      {"        ", 0},
      {"abc", 0},
      {"-1      ", -1},
      {"  12", 12},
      {"2.6", 3},
      {"99999999999", std::numeric_limits<int32_t>::max()},
      {"-99999999999", std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecordNumberOf(c.answer), c.number) << '"' << c.answer << '"';
}

class RecordScreenScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    s.Term().RecordFrames(true);
  }
  Scenario s;
};

TEST_F(RecordScreenScenario, PlainSaveAppendsRecordOneThenTwoAndLeavingClosesTheFiles) {
  // A record screen with nothing but the shared keys, on the service form.
  int dataFile = 0;
  s.ReplaceTask(2, 7, [&](AppState& app) {
    dataFile = app.Form.Defs[0].DataFileNo;
    RunningScreen running(app);
    RunRecordScreen(running, RecordScreen{});
  });
  ChooseItem(s, 2, 7);
  s.Term().Type("S1");
  s.Term().Key(F(3));
  s.Term().Type("S2");
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("SERVICE.DB"),
            NamedRecord::Empty("SERVICE").Set("CODE", "S1").Bytes() +
                NamedRecord::Empty("SERVICE").Set("CODE", "S2").Bytes());
  // The plain save keeps no index.
  EXPECT_EQ(s.ReadDataFile("SERVICE.NDX"), "");
  EXPECT_EQ(s.State().Form.RecCount, 2);
  EXPECT_EQ(s.State().Form.RecNo, 3);
  ASSERT_NE(dataFile, 0);
  EXPECT_FALSE(s.State().Files.RecordFileOpen(dataFile));
}

TEST_F(RecordScreenScenario, F3AndEscOnAnUntouchedNewFormWriteAndAskNothing) {
  struct Screen {
    int menu;
    int item;
    const char* file;  // the screen's data file
  };
  const Screen screens[] = {
      {1, 1, "COMPINF.DB"}, {3, 1, "MERCREC.DB"}, {3, 2, "LABEXP.DB"},
      {3, 3, "MATEXP.DB"},  {3, 4, "CUSTREC.DB"}, {3, 5, "VENDPAY.DB"},
      {3, 6, "PURCH.DB"},   {3, 7, "INVOI.DB"},   {4, 2, "PURCHNO.DB"},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.file);
    Scenario t;
    t.Term().RecordFrames(true);
    int dataFile = 0;
    ChooseItem(t, screen.menu, screen.item);
    t.Term().Key(F(3));
    t.Term().Key(kEsc);
    t.Term().Pause(2);
    EXPECT_FALSE(t.Run());
    EXPECT_EQ(t.ReadDataFile(screen.file), "");
    EXPECT_FALSE(Showed(t.Term(), "Save changes?"));
    // Esc left the screen: its files are closed.
    dataFile = t.State().Form.Defs[0].DataFileNo;
    ASSERT_NE(dataFile, 0);
    EXPECT_FALSE(s.State().Files.RecordFileOpen(dataFile));
  }
}

TEST_F(RecordScreenScenario, PrinterFaultUnderTheTapeIsReportedAndTheEntryGoesOn) {
  // Every tape job fails when it ends: the command behind the printer exits
  // with an error.
  ScopedEnv printer("WARBLE_PRINTER", "|cat >/dev/null; exit 3");
  ChooseItem(s, 2, 1);
  s.Term().Type("AB");
  s.Term().Key(F(5));
  s.Term().Key(F(7));  // the tape on
  s.Term().Type("5");
  s.Term().Key(kEsc);    // closes the calculator: the job ends and fails
  s.Term().Key(kEnter);  // answers the error form
  s.Term().Key(F(3));    // the entry is still there and is saved
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), " Calculator "));
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25U);
  EXPECT_EQ(log.substr(22), " 25");
  EXPECT_EQ(s.State().ErrorsTrapped, 0);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), NamedRecord::Empty("PRODUCT").Set("CODE", "AB").Bytes());
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), Entry(1, "AB", 8));
}

TEST_F(RecordScreenScenario, ScreensWhoseFormsCannotBeReadEndInTheErrorTrap) {
  // The library gone while the program runs (the start-up check cannot see
  // that): each screen ends in the error trap instead of working on a form
  // of no fields, and the menu goes on to Quit.
  std::remove((s.Dir() + "/Warb15.QSL").c_str());
  std::remove((s.Dir() + "/Warb15.QFL").c_str());
  const int items[][2] = {{1, 1}, {2, 1}, {2, 4}, {4, 1}, {4, 3}};
  for (const auto& item : items) {
    ChooseItem(s, item[0], item[1]);
    s.Term().Type("AB");
    s.Term().Key(F(3));
    s.Term().Key(F(4));
    s.Term().Key(kEsc);
    s.Term().Key(kEsc);  // closes the menu the item was chosen from
    for (int m = 0; m < item[0]; ++m) s.Term().Key(Left());
  }
  ChooseItem(s, 1, 5);
  EXPECT_TRUE(s.Run());
  EXPECT_EQ(s.Cells(1, 1, 13), "Warble Ledger");
  // Each screen reached the trap once, which logged it.
  EXPECT_EQ(s.ReadDataFile("ERCODE.DB").size(), 5U * 25U);
}

}  // namespace
}  // namespace warble::scenario
