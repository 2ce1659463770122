// The pull-down menu on the headless console with the program's menu table.
#include "ui/pulldown.h"

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace warble {
namespace {

// The main menu: rows 0..8 by menus 0..5, titles in row 0.
MenuTable MainMenu() {
  const char* rows[8][5] = {
      {"File Maintenance", "Edit Menu", "Transactions", "Next Numbers", "Reports"},
      {"Company Id..........", "Products................", "Inventory Products",
       "Invoice Number......", "Customer Listing"},
      {"Backup Data Files...", "Customers...............", "Labor Expense.....",
       "Purchase Order No...", "Employee Listing"},
      {"Restore Data Files..", "Employee's..............", "Material Expense..",
       "Customer Receipts No", "Labor Expense..."},
      {"Shell To Dos........", "Workmans Comp Rates.....", "Receipts..........",
       "Payables Numbers....", "Material Expense"},
      {"Quit Program........", "Markup Codes............", "Payments..........", "",
       "Product Listing."},
      {"", "Vendors.................", "Purchase Orders...", "", "Markup Rates...."},
      {"", "Service Codes...........", "Invoices..........", "", "Workmans Comp..."},
  };
  MenuTable t(9, std::vector<std::string>(6));
  t[0][0] = "\xf0";
  for (int r = 0; r < 8; ++r)
    for (int m = 1; m <= 5; ++m) t[static_cast<size_t>(r)][static_cast<size_t>(m)] = rows[r][m - 1];
  return t;
}

class PullDownTest : public UiFixture {
 protected:
  PullDownTest() : text(MainMenu()), inactive(9, std::vector<int>(6, 0)) {}
  ~PullDownTest() override {
    Action = kMenuClose;
    pulldown.PullDown(text, inactive, MenuNo, Choice, KeyText, Action, config);
  }
  // One call with the Action as it stands.
  void Call() { pulldown.PullDown(text, inactive, MenuNo, Choice, KeyText, Action, config); }
  // Opens menu `menu` (one poll: a pause is scripted so it reads nothing).
  void Open(int menu, int choice = 0) {
    MenuNo = menu;
    Choice = choice;
    Action = kMenuOpen;
    Idle();
  }
  // Polls with nothing to read for a tick.
  void Idle() {
    Term().Pause(1);
    while (Term().ScriptLeft()) CallQuietly();
  }
  // Polls until the scripted input and a tick of quiet are used up, or the
  // menu returned Enter or Esc.
  void Step() {
    Term().Pause(1);
    while (Term().ScriptLeft() && Action != kMenuChosen) CallQuietly();
  }
  // One call; the script running out while it waits for input only means
  // the quiet time is over.
  void CallQuietly() {
    try {
      Call();
    } catch (const ScriptExhausted&) {
    }
  }
  // Scripts a key and polls once.
  void Press(const std::string& key) {
    Term().Key(key);
    Call();
  }

  PullDownMenu pulldown;
  MenuTable text;
  MenuFlags inactive;
  int MenuNo = 0;
  int Choice = 0;
  std::string KeyText;
  int Action = kMenuOpen;
};

TEST_F(PullDownTest, BarTitlesStartAtTheirColumns) {
  EXPECT_EQ(MenuTitleColumns(text), (std::vector<int>{2, 5, 23, 34, 48, 62}));
  Open(1);
  EXPECT_EQ(Text(1, 2, 1), "\xf0");
  EXPECT_EQ(Text(1, 5, 16), "File Maintenance");
  EXPECT_EQ(Text(1, 23, 9), "Edit Menu");
  EXPECT_EQ(Text(1, 34, 12), "Transactions");
  EXPECT_EQ(Text(1, 48, 12), "Next Numbers");
  EXPECT_EQ(Text(1, 62, 7), "Reports");
  EXPECT_EQ(Action, kMenuContinue);
  // The open menu's title with a blank each side in the bright bar colour.
  EXPECT_EQ(Attr(1, 3), config.BarColour);
  for (int c = 4; c <= 21; ++c) EXPECT_EQ(Attr(1, c), 11) << c;
  EXPECT_EQ(Attr(1, 22), config.BarColour);
}

struct BoxCase {
  int menu;
  int left;   // box's left border column
  int width;  // widest item
  int items;
  bool right_shadow;
};

class PullDownBoxTest : public PullDownTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(PullDownBoxTest, BoxWidthRowsAndShadows) {
  const BoxCase& b = GetParam();
  Fill(' ', 7);
  Open(b.menu);
  const int right = b.left + b.width + 2;  // the blank before the right border
  const int w = b.width;
  EXPECT_EQ(Text(2, b.left, w + 4),
            "\xd5" + std::string(static_cast<size_t>(w + 2), '\xcd') + "\xb8");
  for (int i = 1; i <= b.items; ++i) {
    std::string item = text[static_cast<size_t>(i)][static_cast<size_t>(b.menu)];
    item.resize(static_cast<size_t>(w), ' ');
    EXPECT_EQ(Text(i + 2, b.left, w + 4), "\xb3 " + item + " \xb3") << i;
  }
  EXPECT_EQ(Text(b.items + 3, b.left, w + 4),
            "\xc0" + std::string(static_cast<size_t>(w + 2), '\xc4') + "\xd9");
  // Nothing below the shadow row.
  EXPECT_EQ(Attr(b.items + 5, b.left + 2), 7);
  // The first item is highlighted from the blank after the border to the
  // blank before it; the others are in the item colour.
  EXPECT_EQ(Choice, 1);
  EXPECT_EQ(Attr(3, b.left), config.BoxColour);
  EXPECT_EQ(Attr(3, b.left + 1), config.HighlightColour);
  EXPECT_EQ(Attr(3, right), config.HighlightColour);
  EXPECT_EQ(Attr(3, right + 1), config.BoxColour);
  EXPECT_EQ(Attr(4, b.left + 2), config.ItemColour);
  // Shadow: the bottom row from two columns in, the two columns right.
  EXPECT_EQ(Attr(b.items + 4, b.left + 1), 7);
  for (int c = b.left + 2; c <= right + 1; ++c) EXPECT_EQ(Attr(b.items + 4, c), 8) << c;
  if (b.right_shadow) {
    EXPECT_EQ(Attr(2, right + 2), 7);
    for (int r = 3; r <= b.items + 4; ++r) {
      EXPECT_EQ(Attr(r, right + 2), 8) << r;
      EXPECT_EQ(Attr(r, right + 3), 8) << r;
    }
  } else {
    EXPECT_EQ(right + 1, 80);
  }
}

INSTANTIATE_TEST_SUITE_P(MainMenu, PullDownBoxTest,
                         ::testing::Values(BoxCase{1, 4, 20, 5, true}, BoxCase{2, 22, 24, 7, true},
                                           BoxCase{3, 33, 18, 7, true},
                                           // four items: rows 3 to 6, bottom border on row 7
                                           BoxCase{4, 47, 20, 4, true},
                                           // right border on column 80: no right shadow
                                           BoxCase{5, 61, 16, 7, false}));

TEST_F(PullDownTest, WideBoxMovesLeftToEndAtColumnEighty) {
  Fill(' ', 7);
  text[1][5] = "Customer Listing....";  // 20 wide: the border would be at 84
  Open(5);
  EXPECT_EQ(Text(2, 57, 24), "\xd5" + std::string(22, '\xcd') + "\xb8");
  EXPECT_EQ(Text(3, 59, 20), "Customer Listing....");
  EXPECT_EQ(Text(3, 80, 1), "\xb3");
  // The title stays where it is on the bar.
  EXPECT_EQ(Attr(1, 61), 11);
  EXPECT_EQ(Attr(1, 60), config.BarColour);
  // Only the bottom shadow.
  EXPECT_EQ(Attr(11, 59), 8);
  EXPECT_EQ(Attr(11, 80), 8);
  EXPECT_EQ(Attr(5, 80), config.BoxColour);
}

TEST_F(PullDownTest, LeftAndRightWrapAroundTheBar) {
  Pattern();
  Screen before = CurrentScreen();
  Open(0);
  Press(ScanKey(75));  // Left on menu 0
  EXPECT_EQ(MenuNo, 5);
  EXPECT_EQ(Choice, 1);
  EXPECT_EQ(Text(3, 63, 16), "Customer Listing");
  Press(ScanKey(77));  // Right on menu 5
  EXPECT_EQ(MenuNo, 0);
  EXPECT_EQ(Choice, 0);
  // Menu 5's box is gone: the screen under it is back.
  for (int r = 2; r <= 11; ++r)
    for (int c = 61; c <= 80; ++c)
      EXPECT_EQ(CurrentScreen().At(r, c), before.At(r, c)) << r << "," << c;
  Press(ScanKey(77));
  EXPECT_EQ(MenuNo, 1);
  EXPECT_EQ(Choice, 1);
}

TEST_F(PullDownTest, UpAndDownWrapAndHomeEnd) {
  Open(4);
  Press(ScanKey(72));  // Up on the first item
  EXPECT_EQ(Choice, 4);
  EXPECT_EQ(Attr(6, 48), config.HighlightColour);
  EXPECT_EQ(Attr(3, 48), config.ItemColour);
  Press(ScanKey(80));  // Down on the last
  EXPECT_EQ(Choice, 1);
  Press(ScanKey(79));
  EXPECT_EQ(Choice, 4);
  Press(ScanKey(71));
  EXPECT_EQ(Choice, 1);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 48);
  EXPECT_FALSE(CursorVisible());
}

TEST_F(PullDownTest, SeparatorsAndInactiveItemsAreSkipped) {
  text[2][1] = "-";
  inactive[3][1] = 1;
  Open(1);
  EXPECT_EQ(Text(4, 4, 24), "\xc3" + std::string(22, '\xc4') + "\xb4");
  EXPECT_EQ(Attr(5, 6), config.InactiveColour);
  Press(ScanKey(80));
  EXPECT_EQ(Choice, 4);
  Press(ScanKey(72));
  EXPECT_EQ(Choice, 1);
  Press("R");  // the only R item is inactive
  EXPECT_EQ(Choice, 1);
}

TEST_F(PullDownTest, LettersFindItemsInTurn) {
  Open(3);
  Press("p");  // lower case finds "Payments.........."
  EXPECT_EQ(Choice, 5);
  EXPECT_EQ(KeyText, "P");
  EXPECT_EQ(Action, kMenuContinue);
  Press("P");
  EXPECT_EQ(Choice, 6);  // "Purchase Orders..."
  Press("P");
  EXPECT_EQ(Choice, 5);
  Press("Z");  // nothing starts with Z
  EXPECT_EQ(Choice, 5);
}

TEST_F(PullDownTest, AltLetterHighlightsAndReleaseChooses) {
  Open(2);
  Term().AltKey(ScanKey(17));  // Alt-W: "Workmans Comp Rates....."
  Call();
  EXPECT_EQ(Choice, 4);
  EXPECT_EQ(Action, kMenuContinue);
  Term().Pause(1);
  Call();  // Alt is let go
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(KeyText, "\r");
  EXPECT_EQ(MenuNo, 2);
  EXPECT_EQ(Choice, 4);
}

TEST_F(PullDownTest, AltKeysMapToTheirKeys) {
  text[1][1] = "1 Company";
  Open(1, 2);
  Term().AltKey(ScanKey(120));  // Alt-1
  Call();
  EXPECT_EQ(KeyText, "1");
  EXPECT_EQ(Choice, 1);
  Term().Pause(1);
  Call();
  EXPECT_EQ(Action, kMenuChosen);
  Action = kMenuRedraw;
  Term().AltKey(ScanKey(104));  // Alt-F1: no key of the map
  Call();
  EXPECT_EQ(KeyText, "");
  EXPECT_EQ(Action, kMenuContinue);
}

TEST_F(PullDownTest, EnterAndEscReturnActionFourAndKeepTheScreen) {
  Open(1);
  Press(ScanKey(80));
  Screen shown = CurrentScreen();
  Press("\r");
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(KeyText, "\r");
  EXPECT_EQ(Choice, 2);
  EXPECT_EQ(CurrentScreen().cells, shown.cells);
  Action = kMenuRedraw;
  Press("\x1b");
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(KeyText, "\x1b");
}

TEST_F(PullDownTest, KeysTheMenuDoesNotUseComeBack) {
  Open(1);
  Press(ScanKey(59));
  EXPECT_EQ(KeyText, ScanKey(59));
  EXPECT_EQ(Action, kMenuContinue);
  EXPECT_EQ(Choice, 1);
}

TEST_F(PullDownTest, MenuWithoutItems) {
  Fill(' ', 7);
  Open(0);
  EXPECT_EQ(Choice, 0);
  EXPECT_EQ(Attr(1, 1), 11);
  EXPECT_EQ(Attr(1, 3), 11);
  EXPECT_EQ(Attr(1, 4), config.BarColour);
  EXPECT_EQ(Text(2, 1, 80), std::string(80, ' '));
  Press(ScanKey(80));
  Press("F");
  EXPECT_EQ(Choice, 0);
  EXPECT_EQ(KeyText, "F");
  Press("\r");
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(Choice, 0);
}

TEST_F(PullDownTest, CallerChangesChoiceAndMenuBetweenPolls) {
  Open(2);
  Choice = 3;
  Term().Pause(1);
  Call();
  EXPECT_EQ(Attr(5, 24), config.HighlightColour);
  EXPECT_EQ(Attr(3, 24), config.ItemColour);
  MenuNo = 4;
  Choice = 0;
  Term().Pause(1);
  Call();
  EXPECT_EQ(Text(3, 49, 20), "Invoice Number......");
  EXPECT_EQ(Choice, 1);
}

TEST_F(PullDownTest, RunToCompletionEscRestoresTheScreen) {
  Pattern();
  Screen before = CurrentScreen();
  MenuNo = 2;
  Action = kMenuRunToEnd;
  Term().Key(ScanKey(80));
  Term().Key(ScanKey(77));
  Term().Key("\x1b");
  Call();
  EXPECT_EQ(Action, kMenuRunToEnd);
  EXPECT_EQ(KeyText, "\x1b");
  EXPECT_EQ(MenuNo, 3);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

TEST_F(PullDownTest, CloseRestoresBarAndBox) {
  Pattern();
  Screen before = CurrentScreen();
  Open(3);
  Action = kMenuClose;
  Call();
  EXPECT_EQ(Action, kMenuClose);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
  Call();  // a close with nothing open restores nothing
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

TEST_F(PullDownTest, RedrawAfterTheCallerRestoredTheScreen) {
  Fill(' ', 7);
  Open(1);
  Press("\r");
  ASSERT_EQ(Action, kMenuChosen);
  // The caller ran the item over the menu and put its own screen back.
  for (int r = 2; r <= 25; ++r) PrintAt(std::string(80, 'x'), r, 1, 7);
  Action = kMenuRedraw;
  Term().Pause(1);
  Call();
  EXPECT_EQ(Action, kMenuContinue);
  EXPECT_EQ(Text(3, 6, 20), "Company Id..........");
  Action = kMenuClose;
  Call();
  // The box region saved at the opening comes back.
  EXPECT_EQ(Text(3, 4, 24), std::string(24, ' '));
  EXPECT_EQ(Text(12, 1, 3), "xxx");
}

TEST_F(PullDownTest, PressDragDownTheBoxAndReleaseChooses) {
  Open(0);
  Term().MousePress(1, 24);  // on "Edit Menu"
  Step();
  EXPECT_EQ(MenuNo, 2);
  EXPECT_EQ(Choice, 0);  // nothing highlighted while held on the bar
  EXPECT_EQ(Attr(3, 24), config.ItemColour);
  Term().MouseMove(4, 30);
  Step();
  EXPECT_EQ(Choice, 2);
  EXPECT_EQ(Attr(4, 24), config.HighlightColour);
  Term().MouseMove(5, 30);
  Step();
  EXPECT_EQ(Choice, 3);
  EXPECT_EQ(Attr(4, 24), config.ItemColour);
  Term().MouseRelease(5, 30);
  Step();
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(KeyText, "\r");
  EXPECT_EQ(MenuNo, 2);
  EXPECT_EQ(Choice, 3);
}

TEST_F(PullDownTest, DragOverASeparatorKeepsTheLastChoice) {
  text[2][1] = "-";
  Open(1);
  Term().MousePress(3, 10);
  Step();
  EXPECT_EQ(Choice, 1);
  Term().MouseMove(4, 10);
  Step();
  EXPECT_EQ(Choice, 1);
  Term().MouseRelease(4, 10);
  Step();
  // Released on the separator with item 1 still highlighted: chosen.
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(Choice, 1);
}

TEST_F(PullDownTest, ReleaseOnTheTitleHighlightsTheFirstItem) {
  Open(0);
  Term().Click(1, 36);  // "Transactions"
  Step();
  EXPECT_EQ(MenuNo, 3);
  EXPECT_EQ(Choice, 1);
  EXPECT_EQ(Action, kMenuContinue);
  EXPECT_EQ(Attr(3, 35), config.HighlightColour);
  // Releasing on the title of a menu without items chooses the title.
  Term().Click(1, 2);
  Step();
  EXPECT_EQ(MenuNo, 0);
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(KeyText, "\r");
}

TEST_F(PullDownTest, ReleaseOutsideBarAndBoxIsEsc) {
  Open(1);
  Term().MousePress(4, 10);
  Step();
  EXPECT_EQ(Choice, 2);
  Term().MouseMove(20, 60);
  Step();
  EXPECT_EQ(Choice, 0);
  Term().MouseRelease(20, 60);
  Step();
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(KeyText, "\x1b");
}

TEST_F(PullDownTest, RightButtonIsEscOnceReleased) {
  Open(1);
  Term().MousePress(10, 40, 1);
  Term().Pause(2);
  Term().MouseRelease(10, 40, 1);
  Step();
  EXPECT_EQ(Action, kMenuChosen);
  EXPECT_EQ(KeyText, "\x1b");
}

TEST_F(PullDownTest, WithoutAMouseClicksAreIgnored) {
  config.MousePresent = 0;
  Open(1);
  Term().Click(5, 10);
  Step();
  EXPECT_EQ(Choice, 1);
  EXPECT_EQ(Action, kMenuContinue);
}

}  // namespace
}  // namespace warble

namespace warble {
namespace {

class PullDownOddTableTest : public UiFixture {
 protected:
  PullDownMenu pulldown;
};

TEST_F(PullDownOddTableTest, RaggedAndEmptyTablesDoNotBreak) {
  Pattern();
  Screen before = CurrentScreen();
  MenuTable ragged = {{"A", "Bee", std::string(90, 'T')}, {"one"}, {"", std::string(100, 'w')}};
  MenuFlags flags;  // no flags at all
  int menu = 7, choice = 9, action = kMenuOpen;
  std::string key;
  for (const std::string& k :
       {ScanKey(77), ScanKey(77), ScanKey(77), std::string("w"), ScanKey(80)}) {
    con.terminal.Key(k);
    pulldown.PullDown(ragged, flags, menu, choice, key, action, config);
    EXPECT_GE(menu, 0);
    EXPECT_LE(menu, 2);
  }
  action = kMenuClose;
  pulldown.PullDown(ragged, flags, menu, choice, key, action, config);
  EXPECT_EQ(CurrentScreen().cells, before.cells);

  MenuTable empty;
  action = kMenuOpen;
  pulldown.PullDown(empty, flags, menu, choice, key, action, config);
  EXPECT_EQ(key, "");
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

}  // namespace
}  // namespace warble
