// Start-up with the shipped screen library: the opening screens under the
// menu bar, the date and time on row 23, and a data-screen item running in
// the task frame (background screen, form loaded, screen given back).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "console/console.h"
#include "console/video.h"
#include "forms/screen_library.h"
#include "tests/scenarios/harness.h"

namespace warble::scenario {
namespace {

// What the opening steps draw, drawn here straight from the library.
Screen OpeningPicture() {
  HeadlessConsole console;
  ClearRect(1, 1, 25, 80, 7);
  for (const char* form : {"BANNERAP", "COPYRIGH"}) {
    std::string library = "WARB15";
    int16_t handling = 0;
    int16_t error = 0;
    ShowFormScreen(library, form, 0, handling, error);
    EXPECT_EQ(error, 0) << form;
  }
  return CurrentScreen();
}

TEST(OpeningScenario, OpeningScreensStandUnderTheMenuBar) {
  Scenario s;
  if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
  EXPECT_FALSE(s.Run());
  const Screen expected = OpeningPicture();
  for (int r = 2; r <= 25; ++r) {
    if (r == 23) continue;
    EXPECT_EQ(s.Cells(r, 1, 80), CellText(expected, r, 1, 80)) << r;
  }
  EXPECT_EQ(s.Cells(23, 5, 10), "01-01-2000");
  EXPECT_EQ(s.Cells(23, 69, 8), "09:00:00");
  EXPECT_EQ(s.Attr(23, 5), 78);
  EXPECT_EQ(s.Attr(23, 76), 78);
  // Between the date and the time the opening screen shows through.
  EXPECT_EQ(s.Cells(23, 20, 40), CellText(expected, 23, 20, 40));
}

TEST(OpeningScenario, DataScreenItemRunsInTheTaskFrame) {
  Scenario s;
  if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
  std::string seenForm;
  size_t seenFields = 0;
  int seenAction = 0;
  std::string background;
  s.ReplaceTask(2, 4, [&](AppState& app) {
    seenForm = app.Form.Name;
    seenFields = app.Form.Defs.size();
    seenAction = app.Form.Action;
    background = CellText(CurrentScreen(), 1, 1, 80);
    app.Form.Action = 1;  // as a task leaves it after clearing its form
  });
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());
  s.Term().Key(Down());
  s.Term().Key(Down());
  s.Term().Key(kEnter);  // "Workmans Comp Rates....."
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(seenForm, "WORKMAN");
  EXPECT_GT(seenFields, 1U);
  EXPECT_EQ(seenAction, 1);
  // The task's screen covered the menu bar; afterwards the menu is back.
  EXPECT_EQ(background.find("File Maintenance"), std::string::npos);
  EXPECT_EQ(s.Cells(1, 23, 9), "Edit Menu");
  EXPECT_EQ(s.Cells(6, 24, 24), "Workmans Comp Rates.....");
  EXPECT_EQ(s.Attr(6, 23), 31);
}

TEST(OpeningScenario, MonochromeSwitchReachesTheFormsATaskLoads) {
  Screen seen;
  {
    Scenario s;
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    s.ReplaceTask(2, 4, [&](AppState&) { seen = CurrentScreen(); });
    s.Term().Key(Right());
    s.Term().Key(Right());
    s.Term().Type("W");
    s.Term().Key(kEnter);
    EXPECT_FALSE(s.Run({"warble", "/B"}));
  }
  // The same frame drawn by hand: OPENING as it is stored, the form in the
  // monochrome rendering, and for contrast in colour.
  Scenario s;
  auto draw = [](bool mono) {
    HeadlessConsole console;
    SetMonochromeRequested(mono);
    std::string library = "WARB15";
    int16_t handling = 0;
    int16_t error = 0;
    ShowFormScreen(library, "OPENING", 0, handling, error);
    EXPECT_EQ(error, 0);
    std::string name = "Warb15.QSL";
    FormValues values;
    FieldDefs defs;
    LoadForm(name, "WORKMAN", values, defs);
    return CurrentScreen();
  };
  const Screen mono = draw(true);
  const Screen colour = draw(false);
  EXPECT_TRUE(seen.cells == mono.cells);
  EXPECT_FALSE(seen.cells == colour.cells);
}

// The menu keeps working with a library that is missing or damaged: the
// opening screens that cannot be read are left out, a task whose form cannot
// be loaded ends in the error trap and the restart, and nothing crashes.
TEST(OpeningScenario, MissingOrDamagedLibraryLeavesTheMenuWorking) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Scenario s;
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    const std::string qsl = s.ReadDataFile("Warb15.QSL");
    const std::string qfl = s.ReadDataFile("Warb15.QFL");
    if (variant == 0) {
      std::remove((s.Dir() + "/Warb15.QSL").c_str());
      std::remove((s.Dir() + "/Warb15.QFL").c_str());
    } else if (variant == 1) {
      s.WriteDataFile("Warb15.QSL", qsl.substr(0, qsl.size() / 3));
      s.WriteDataFile("Warb15.QFL", qfl.substr(0, qfl.size() / 2));
    } else {
      std::string flipped = qsl;
      for (size_t i = 9; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(~flipped[i]);
      s.WriteDataFile("Warb15.QSL", flipped);
      std::string flippedDefs = qfl;
      for (size_t i = 0; i < flippedDefs.size(); i += 5) flippedDefs[i] = static_cast<char>(0xFF);
      s.WriteDataFile("Warb15.QFL", flippedDefs);
    }
    s.ReplaceTask(2, 1, [](AppState&) {});
    s.Term().Key(Right());
    s.Term().Key(Right());
    s.Term().Key(kEnter);  // a data screen: OPENING and its form from the library
    s.Term().Key(F(1));
    s.Term().Key("x");
    s.Term().Key(Left());
    s.Term().Type("Q");
    s.Term().Key(kEnter);
    EXPECT_TRUE(s.Run());
    EXPECT_EQ(s.Cells(1, 1, 13), "Warble Ledger");
    EXPECT_FALSE(s.Term().ScriptLeft());
  }
}

}  // namespace
}  // namespace warble::scenario
