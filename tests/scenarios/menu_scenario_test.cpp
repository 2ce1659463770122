// Whole-program scenarios of the main menu: the bar, the boxes and their
// shadows, moving between menus and items with keys and the mouse, help,
// the clock, Esc, and Quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "console/keys.h"
#include "tests/scenarios/harness.h"
#include "ui/msgbox.h"

namespace warble::scenario {
namespace {

// The menus as the operator sees them: the box's left column, the width of
// its items and their number.
struct MenuBox {
  int menu;
  int left;
  int width;
  int items;
};

constexpr MenuBox kBoxes[] = {
    {1, 4, 20, 6}, {2, 22, 24, 8}, {3, 33, 18, 10}, {4, 47, 20, 5}, {5, 61, 16, 12},
};

constexpr int kHighlight = 31;  // colour scheme: bright white on blue
constexpr int kItem = 48;
constexpr int kTitleHighlight = 11;  // the bar's background made bright, on black

// Records which items Dispatch ran.
struct Recorder {
  std::vector<std::pair<int, int>> runs;
  void Register(Scenario& s, int menu, int item) {
    s.ReplaceRoutine(menu, item,
                     [this](AppState& app) { runs.emplace_back(app.MenuNo, app.Choice); });
  }
};

// The screen after the program has read `keys` and waits for more: what a
// scenario compares with when only a part of the screen may change.
Screen ScreenAfter(const std::vector<std::string>& keys) {
  Scenario s;
  for (const auto& k : keys) s.Term().Key(k);
  s.Run();
  return s.Shown();
}

// Whether row `row` holds any frame corner of a drop-down box.
bool RowHasBoxCorner(const Screen& screen, int row) {
  for (int c = 1; c <= 80; ++c) {
    const uint8_t ch = screen.At(row, c).ch;
    if (ch == 0xD5 || ch == 0xB8) return true;
  }
  return false;
}

TEST(MenuScenario, BarTitlesStartAtTheirColumns) {
  Scenario s;
  EXPECT_FALSE(s.Run());
  const int starts[] = {2, 5, 23, 34, 48, 62};
  const char* titles[] = {"\xF0",         "File Maintenance", "Edit Menu",
                          "Transactions", "Next Numbers",     "Reports"};
  for (int m = 0; m < 6; ++m) {
    const std::string title = titles[m];
    EXPECT_EQ(s.Cells(1, starts[m], static_cast<int>(title.size())), title) << "menu " << m;
    if (m > 0) {
      EXPECT_EQ(s.Attr(1, starts[m]), 48) << "menu " << m;
    }
  }
  // Menu 0 is open at start: its title is highlighted and it has no box.
  EXPECT_EQ(s.Attr(1, 2), kTitleHighlight);
  EXPECT_FALSE(RowHasBoxCorner(s.Shown(), 2));
}

TEST(MenuScenario, EachMenuBoxItsWidthAndShadows) {
  const Screen plain = ScreenAfter({});  // no box open
  for (const MenuBox& b : kBoxes) {
    SCOPED_TRACE("menu " + std::to_string(b.menu));
    Scenario s;
    for (int i = 0; i < b.menu; ++i) s.Term().Key(Right());
    EXPECT_FALSE(s.Run());
    const int right = b.left + b.width + 2;  // the blank before the right border
    const int bottom = b.items + 3;
    EXPECT_EQ(s.Cells(2, b.left, 1), "\xD5");
    EXPECT_EQ(s.Cells(2, b.left + 1, b.width + 2), std::string(b.width + 2, '\xCD'));
    EXPECT_EQ(s.Cells(2, right + 1, 1), "\xB8");
    for (int i = 1; i <= b.items; ++i) {
      EXPECT_EQ(s.Cells(i + 2, b.left, 1), "\xB3");
      EXPECT_EQ(s.Cells(i + 2, right + 1, 1), "\xB3");
      EXPECT_EQ(s.State().MenuText[i][b.menu].size(), static_cast<size_t>(b.width));
      EXPECT_EQ(s.Cells(i + 2, b.left + 2, b.width), s.State().MenuText[i][b.menu]);
    }
    EXPECT_EQ(s.Cells(bottom, b.left, 1), "\xC0");
    EXPECT_EQ(s.Cells(bottom, right + 1, 1), "\xD9");
    // Below the bottom border only the shadow: the characters stay as they were.
    for (int c = b.left; c <= right + 1; ++c) {
      EXPECT_EQ(s.Shown().At(bottom + 1, c).ch, plain.At(bottom + 1, c).ch) << c;
    }
    // The first item is highlighted, the others are in the item colour.
    EXPECT_EQ(s.Attr(3, b.left + 1), kHighlight);
    EXPECT_EQ(s.Attr(4, b.left + 2), kItem);
    // Bottom shadow from Left + 2 to Right + 1; right shadow two columns wide
    // unless the border stands at column 79 or 80.
    for (int c = b.left + 2; c <= right + 1; ++c) EXPECT_EQ(s.Attr(bottom + 1, c), 8) << c;
    EXPECT_EQ(s.Attr(bottom + 1, b.left + 1), plain.At(bottom + 1, b.left + 1).attr);
    if (right + 2 < 80) {
      for (int r = 3; r <= bottom + 1; ++r) {
        EXPECT_EQ(s.Attr(r, right + 2), 8);
        EXPECT_EQ(s.Attr(r, right + 3), 8);
      }
      EXPECT_EQ(s.Attr(2, right + 2), plain.At(2, right + 2).attr);
    } else {
      // The border itself stands in the last column: no room for a shadow.
      EXPECT_EQ(right + 1, 80);
      EXPECT_EQ(s.Attr(3, 80), 49);
    }
  }
}

TEST(MenuScenario, MenuFourBoxIsFiveRowsHigh) {
  Scenario s;
  for (int i = 0; i < 4; ++i) s.Term().Key(Right());
  EXPECT_FALSE(s.Run());
  for (int r = 3; r <= 7; ++r) EXPECT_EQ(s.Cells(r, 47, 1), "\xB3") << r;
  EXPECT_EQ(s.Cells(8, 47, 1), "\xC0");
}

TEST(MenuScenario, LeftFromMenuZeroOpensMenuFiveAndRightComesBack) {
  {
    Scenario s;
    s.Term().Key(Left());
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().MenuNo, 5);
    EXPECT_EQ(s.Attr(1, 62), kTitleHighlight);
    EXPECT_EQ(s.Cells(2, 61, 1), "\xD5");
  }
  {
    Scenario s;
    s.Term().Key(Left());
    s.Term().Key(Right());
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().MenuNo, 0);
    EXPECT_EQ(s.Attr(1, 2), kTitleHighlight);
    EXPECT_EQ(s.Attr(1, 62), 48);
    EXPECT_FALSE(RowHasBoxCorner(s.Shown(), 2));
    EXPECT_EQ(s.Cells(2, 61, 1), CellText(ScreenAfter({}), 2, 61, 1));
  }
}

TEST(MenuScenario, UpAndDownWrap) {
  struct Case {
    std::vector<std::string> keys;
    int choice;
  };
  const Case cases[] = {
      {{Up()}, 6},                   // from the first item up to the last
      {{Up(), Down()}, 1},           // from the last down to the first
      {{End(), Down(), Down()}, 2},  // End, then wrap and one more
      {{Down(), Home()}, 1},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.Term().Key(Right());
    for (const auto& k : c.keys) s.Term().Key(k);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().Choice, c.choice);
    EXPECT_EQ(s.Attr(c.choice + 2, 5), kHighlight);
  }
}

TEST(MenuScenario, LettersFindItemsInTurn) {
  struct Case {
    std::string keys;
    int choice;
  };
  // Menu 3: Inventory, Labor, Material, Receipts, Payments, Purchase, Invoices,
  // Change Orders, Vendor Bills, Progress Billing.
  const Case cases[] = {{"P", 5},  {"PP", 6}, {"PPp", 10}, {"PPpP", 5}, {"I", 7},
                        {"II", 1}, {"Z", 1},  {"m", 3},    {"c", 8},    {"v", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Scenario s;
    for (int i = 0; i < 3; ++i) s.Term().Key(Right());
    s.Term().Type(c.keys);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.State().Choice, c.choice);
    EXPECT_EQ(s.Attr(c.choice + 2, 34), kHighlight);
  }
}

TEST(MenuScenario, AltLetterHighlightsAndReleasingAltChooses) {
  Scenario s;
  Recorder rec;
  rec.Register(s, 3, 2);
  for (int i = 0; i < 3; ++i) s.Term().Key(Right());
  s.Term().Pause(1);
  s.Term().AltKey(ScanKey(38));  // Alt-L: "Labor Expense....."
  s.Term().Pause(1);
  EXPECT_FALSE(s.Run());
  ASSERT_EQ(rec.runs.size(), 1U);
  EXPECT_EQ(rec.runs[0], std::make_pair(3, 2));
}

TEST(MenuScenario, EnterRunsTheItemAndEscRunsNothing) {
  Scenario s;
  Recorder rec;
  rec.Register(s, 2, 1);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEsc);
  s.Term().Pause(2);  // a lone Esc, not the start of an Alt key
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  ASSERT_EQ(rec.runs.size(), 1U);
  EXPECT_EQ(rec.runs[0], std::make_pair(2, 1));
}

TEST(MenuScenario, ItemWithoutScreenGivesTheMenuBackUnchanged) {
  std::string before;
  {
    Scenario s;
    s.Term().Key(Right());
    s.Term().Key(Right());
    EXPECT_FALSE(s.Run());
    before = s.Term().Dump();
  }
  Scenario s;
  s.ReplaceItem(2, 1, ItemKind::kNothing);  // "Products" as an item whose screen is not built
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Term().Dump(), before);
}

TEST(MenuScenario, MousePressDragAndReleaseChooses) {
  Scenario s;
  Recorder rec;
  rec.Register(s, 2, 3);
  s.Term().MousePress(1, 25);  // on "Edit Menu"
  s.Term().Pause(1);
  s.Term().MouseMove(3, 30);
  s.Term().Pause(1);
  s.Term().MouseMove(5, 30);  // down the box to "Employee's"
  s.Term().Pause(1);
  s.Term().MouseRelease(5, 30);
  EXPECT_FALSE(s.Run());
  ASSERT_EQ(rec.runs.size(), 1U);
  EXPECT_EQ(rec.runs[0], std::make_pair(2, 3));
}

TEST(MenuScenario, MouseReleaseOutsideAndRightButtonRunNothing) {
  {
    Scenario s;
    Recorder rec;
    rec.Register(s, 2, 1);
    rec.Register(s, 2, 2);
    s.Term().MousePress(1, 25);
    s.Term().Pause(1);
    s.Term().MouseMove(4, 30);
    s.Term().Pause(1);
    s.Term().MouseMove(20, 70);  // off the bar and the box
    s.Term().Pause(1);
    s.Term().MouseRelease(20, 70);
    EXPECT_FALSE(s.Run());
    EXPECT_TRUE(rec.runs.empty());
    EXPECT_EQ(s.State().MenuNo, 2);
  }
  {
    Scenario s;
    Recorder rec;
    rec.Register(s, 2, 1);
    s.Term().Key(Right());
    s.Term().Key(Right());
    s.Term().MousePress(10, 10, 1);
    s.Term().Pause(1);
    s.Term().MouseRelease(10, 10, 1);
    EXPECT_FALSE(s.Run());
    EXPECT_TRUE(rec.runs.empty());
  }
}

TEST(MenuScenario, ClickOnATitleOpensThatMenu) {
  Scenario s;
  s.Term().MousePress(1, 36);  // "Transactions"
  s.Term().Pause(1);
  s.Term().MouseRelease(1, 36);
  s.Term().Pause(1);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().MenuNo, 3);
  EXPECT_EQ(s.Cells(2, 33, 1), "\xD5");
  EXPECT_EQ(s.Attr(3, 34), kHighlight);
}

TEST(MenuScenario, F1ShowsTheItemHelpAndAKeyClosesIt) {
  Scenario s;
  for (int i = 0; i < 4; ++i) s.Term().Key(Right());
  s.Term().Key(F(1));
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Row(15).find("This Will Go to Invoice Next Numbers"), std::string::npos)
      << s.Term().Dump();
  EXPECT_EQ(s.Cells(14, 7, 1), "\xC9");

  const Screen menu = ScreenAfter({Right(), Right(), Right(), Right()});
  Scenario t;
  for (int i = 0; i < 4; ++i) t.Term().Key(Right());
  t.Term().Key(F(1));
  t.Term().Key("x");
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(t.Term().Dump(), DumpScreen(menu));
  EXPECT_EQ(t.State().Choice, 1);
}

TEST(MenuScenario, ChoosingMenuZeroShowsTheGeneralHelpAtRowFourteen) {
  Scenario s;
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(14, 7, 1), "\xC9");  // the box opens at row 14, centred
  EXPECT_EQ(s.Cells(13, 1, 80), CellText(ScreenAfter({}), 13, 1, 80));
  // Four lines of 60, 61, 58 and 47 characters, counting the blanks that end
  // a sentence; the box shows each inside its frame, padded to 62.
  const std::vector<std::string> lines = WrapMessage(s.State().HelpText[0][0], 62);
  ASSERT_EQ(lines.size(), 4U);
  const size_t lengths[] = {60, 61, 58, 47};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].size(), lengths[i]) << lines[i];
    std::string padded = lines[i];
    padded.resize(62, ' ');
    EXPECT_EQ(s.Cells(15 + i, 9, 62), padded);
  }
  EXPECT_EQ(lines[0], "Use the Left or Right arrow keys to move from menu to menu. ");
  EXPECT_EQ(s.Cells(19, 7, 1), "\xC8");
}

TEST(MenuScenario, ClockAdvancesOnTheVirtualClock) {
  Scenario s;
  s.Clock().SetTimeOfDay(9, 0, 0);
  s.Term().Pause(18 * 5);
  EXPECT_FALSE(s.Run());
  const std::string shown = s.Cells(23, 69, 8);
  EXPECT_GE(shown, "09:00:03");
  EXPECT_LE(shown, "09:00:05");
  EXPECT_EQ(s.Attr(23, 69), 78);
  EXPECT_EQ(s.Cells(23, 5, 10), "01-01-2000");
  EXPECT_EQ(s.Attr(23, 5), 78);
}

TEST(MenuScenario, ClockKeepsRunningAcrossMidnight) {
  Scenario s;
  s.Clock().SetTimeOfDay(23, 59, 58);
  s.Term().Pause(18 * 5);
  EXPECT_FALSE(s.Run());
  const std::string shown = s.Cells(23, 69, 8);
  EXPECT_GE(shown, "00:00:01");
  EXPECT_LE(shown, "00:00:03");
}

TEST(MenuScenario, ClockRunsWhileTheHelpBoxWaits) {
  Scenario s;
  s.Clock().SetTimeOfDay(9, 0, 0);
  s.Term().Key(kEnter);
  s.Term().Pause(18 * 5);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(14, 7, 1), "\xC9");
  EXPECT_GE(s.Cells(23, 69, 8), "09:00:03");
}

TEST(MenuScenario, QuitLeavesTheSingleTitleLine) {
  Scenario s;
  s.Term().Key(Right());
  s.Term().Type("Q");
  s.Term().Key(kEnter);
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(s.Cells(1, 1, 80), "Warble Ledger" + std::string(67, ' '));
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(s.Cells(r, 1, 80), std::string(80, ' ')) << r;
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.Attr(1, c), 7);
}

TEST(MenuScenario, MonochromeSwitchUsesTheMonochromeScheme) {
  for (const char* arg : {"/B", "/b"}) {
    Scenario s;
    s.Term().Key(Right());
    EXPECT_FALSE(s.Run({"warble", arg}));
    EXPECT_FALSE(s.State().ColourDisplay);
    EXPECT_EQ(s.Attr(1, 30), 112);
    EXPECT_EQ(s.Attr(3, 5), 15);  // highlight: bright white on black
    EXPECT_EQ(s.Attr(4, 5), 112);
  }
  Scenario s;
  s.Options().noColor = "1";
  s.Term().Key(Right());
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Attr(3, 5), 15);
  // An empty NO_COLOR asks for nothing.
  Scenario t;
  t.Options().noColor = "";
  t.Term().Key(Right());
  EXPECT_FALSE(t.Run());
  EXPECT_EQ(t.Attr(3, 5), kHighlight);
}

TEST(MenuScenario, MonochromeTerminalGivesTheMonochromeScheme) {
  Scenario s;
  s.Term().SetColour(false);
  s.Term().Key(Right());
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().Config.MonitorKind, Adapter::Monochrome);
  EXPECT_FALSE(s.State().ColourDisplay);
  EXPECT_EQ(s.Attr(3, 5), 15);
}

// The colours of a screen row up to column `last`, as hex pairs: a failure
// shows the row at a glance.
std::string RowColours(const Screen& screen, int row, int last) {
  std::string out;
  char buf[4];
  for (int c = 1; c <= last; ++c) {
    std::snprintf(buf, sizeof buf, "%02X ", screen.At(row, c).attr);
    out += buf;
  }
  return out;
}

// A long session through screens, a listing of every kind and a report
// printed from its parameter form: every box the session opened is gone
// again, and the Reports box stands alone as on a fresh start.
TEST(MenuScenario, LongSessionLeavesNoBoxBehind) {
  const Screen fresh = ScreenAfter({Left(), Home(), Down(), Down()});
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  const ScopedEnv printer("WARBLE_PRINTER", (s.Dir() + "/PRINTED.OUT").c_str());
  for (int i = 0; i < 4; ++i) s.Term().Key(Right());
  s.Term().Key(kEnter);  // Next Numbers > Invoice Number
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  s.Term().Key(Left());
  for (int i = 1; i < 7; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);  // Transactions > Invoices
  s.Term().Key(kEsc);
  s.Term().Key(Right());
  s.Term().Key(Right());
  for (const int item : {1, 2, 5, 6, 7}) {  // the listings, each answered Y
    s.Term().Key(Home());
    for (int i = 1; i < item; ++i) s.Term().Key(Down());
    s.Term().Key(kEnter);
    s.Term().Key("Y");
  }
  s.Term().Key(Home());
  s.Term().Key(Down());
  s.Term().Key(Down());
  s.Term().Key(kEnter);  // Labor Expense...
  s.Term().Key("Y");
  s.Term().Key(F(10));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().MenuNo, 5);
  EXPECT_EQ(s.State().Choice, 3);
  for (int r = 1; r <= 25; ++r) {
    if (r == 23) continue;  // the clock
    EXPECT_EQ(s.Term().Row(r), ScreenRowText(fresh, r)) << "row " << r;
    // Left of the Reports box the colours are those of a fresh start too.
    EXPECT_EQ(RowColours(s.Shown(), r, 60), RowColours(fresh, r, 60)) << "row " << r;
  }
}

// A screen left through its save question hands the menu back with Action 1,
// which opens the menu afresh over a screen that already shows the box: the
// next menu along must still take the old box away.
TEST(MenuScenario, ScreenLeftThroughTheSaveQuestionLeavesNoBoxBehind) {
  const Screen fresh = ScreenAfter({Left()});
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  for (int i = 0; i < 3; ++i) s.Term().Key(Right());
  for (int i = 1; i < 7; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);  // Transactions > Invoices
  s.Term().Type("X");
  s.Term().Key(kEsc);
  s.Term().Key("N");  // not saved
  s.Term().Key(Right());
  s.Term().Key(Right());
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.State().MenuNo, 5);
  for (int r = 1; r <= 25; ++r) {
    if (r == 23) continue;  // the clock
    EXPECT_EQ(s.Term().Row(r), ScreenRowText(fresh, r)) << "row " << r;
    EXPECT_EQ(RowColours(s.Shown(), r, 60), RowColours(fresh, r, 60)) << "row " << r;
  }
}

}  // namespace
}  // namespace warble::scenario
