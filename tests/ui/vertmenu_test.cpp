// The pick list on the headless console: geometry, scrolling, keys, mouse.
#include "ui/vertmenu.h"

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace warble {
namespace {

class VertMenuTest : public UiFixture {
 protected:
  ~VertMenuTest() override {
    Action = 5;
    pickList.VertMenu(items, Choice, Width, MaxRow, KeyText, Action, config);
  }
  // Elements "Item 01" .. "Item nn" (element 0 unused).
  void Numbered(int n) {
    items.assign(1, "");
    for (int i = 1; i <= n; ++i) items.push_back((i < 10 ? "Item 0" : "Item ") + std::to_string(i));
  }
  // Opens at (row, col) and polls once with nothing to read.
  void Open(int row, int col) {
    LocateCursor(row, col);
    Action = 1;
    Idle();
  }
  // Polls with nothing to read for a tick.
  void Idle() {
    Term().Pause(1);
    while (Term().ScriptLeft()) CallQuietly();
  }
  // Polls until the scripted input and a tick of quiet are used up, or the
  // list returned Enter or Esc.
  void Step() {
    Term().Pause(1);
    while (Term().ScriptLeft() && Action != 4) CallQuietly();
  }
  // One call; the script running out while it waits for input only means
  // the quiet time is over.
  void CallQuietly() {
    try {
      Call();
    } catch (const ScriptExhausted&) {
    }
  }
  void Call() { pickList.VertMenu(items, Choice, Width, MaxRow, KeyText, Action, config); }
  void Press(const std::string& key) {
    Term().Key(key);
    Call();
  }

  VerticalMenu pickList;
  std::vector<std::string> items;
  int Choice = 1;
  int Width = 10;
  int MaxRow = 0;
  std::string KeyText;
  int Action = 1;
};

TEST_F(VertMenuTest, ThirtyElementsScrollWithEighteenVisible) {
  Fill(' ', 7);
  Numbered(30);
  Open(5, 10);
  const int right = 10 + Width + 3;  // 23
  EXPECT_EQ(Text(5, 10, 14), "\xc9" + std::string(12, '\xcd') + "\xbb");
  EXPECT_EQ(Text(6, 10, 13), "\xba Item 01    ");
  EXPECT_EQ(Text(23, 12, 7), "Item 18");
  EXPECT_EQ(Text(24, 10, 14), "\xc8" + std::string(12, '\xcd') + "\xbc");
  // The scroll bar: arrows on rows 6 and 23, the track between, the thumb.
  EXPECT_EQ(Text(6, right, 1), "\x18");
  EXPECT_EQ(Text(23, right, 1), "\x19");
  EXPECT_EQ(Attr(6, right), 19);
  int thumbs = 0;
  for (int r = 7; r <= 22; ++r) {
    if (Text(r, right, 1) == "\x08") {
      ++thumbs;
      EXPECT_EQ(Attr(r, right), config.BoxColour);
    } else {
      EXPECT_EQ(Text(r, right, 1), "\xb2") << r;
    }
  }
  EXPECT_EQ(thumbs, 1);
  // Shadow on row 25 and in the two columns right of the box.
  EXPECT_EQ(Attr(25, 12), 8);
  EXPECT_EQ(Attr(25, 25), 8);
  EXPECT_EQ(Attr(25, 11), 7);
  EXPECT_EQ(Attr(10, 24), 8);
  EXPECT_EQ(Attr(10, 25), 8);
  EXPECT_EQ(Attr(5, 24), 7);
  // Highlight from the blank after the border to the blank before the bar.
  EXPECT_EQ(Attr(6, 11), config.HighlightColour);
  EXPECT_EQ(Attr(6, 22), config.HighlightColour);
  EXPECT_EQ(Attr(7, 12), config.ItemColour);
  // End, then Down on the last element does not wrap.
  Press(ScanKey(79));
  EXPECT_EQ(Choice, 30);
  EXPECT_EQ(Text(23, 12, 7), "Item 30");
  EXPECT_EQ(Text(6, 12, 7), "Item 13");
  Press(ScanKey(80));
  EXPECT_EQ(Choice, 30);
  Press(ScanKey(71));
  EXPECT_EQ(Choice, 1);
  Press(ScanKey(72));
  EXPECT_EQ(Choice, 1);
}

TEST_F(VertMenuTest, ScrollingKeepsTheChoiceInTheWindow) {
  Numbered(30);
  Open(5, 10);
  for (int i = 0; i < 18; ++i) Press(ScanKey(80));
  EXPECT_EQ(Choice, 19);
  EXPECT_EQ(Text(23, 12, 7), "Item 19");
  EXPECT_EQ(Attr(23, 12), config.HighlightColour);
  EXPECT_EQ(Attr(22, 12), config.ItemColour);
  Press(ScanKey(73));  // Page Up: the window moves up, the row stays
  EXPECT_EQ(Text(6, 12, 7), "Item 01");
  EXPECT_EQ(Choice, 18);
  Press(ScanKey(81));  // Page Down
  EXPECT_EQ(Text(6, 12, 7), "Item 13");
  EXPECT_EQ(Choice, 30);
}

TEST_F(VertMenuTest, ListThatFitsHasNoBarAndWraps) {
  Numbered(5);
  Open(3, 30);
  EXPECT_EQ(Text(4, 43, 1), "\xba");
  EXPECT_EQ(Text(8, 30, 1), "\xba");
  EXPECT_EQ(Text(9, 30, 1), "\xc8");
  Press(ScanKey(79));
  Press(ScanKey(80));
  EXPECT_EQ(Choice, 1);
  Press(ScanKey(72));
  EXPECT_EQ(Choice, 5);
}

TEST_F(VertMenuTest, SeparatorBecomesALineAndIsSkipped) {
  items = {"", "Alpha", "-", "Beta"};
  Open(3, 30);
  EXPECT_EQ(items[2], std::string(static_cast<size_t>(Width), '\xc4'));
  EXPECT_EQ(Text(5, 32, Width), items[2]);
  Press(ScanKey(80));
  EXPECT_EQ(Choice, 3);
  Press(ScanKey(72));
  EXPECT_EQ(Choice, 1);
}

TEST_F(VertMenuTest, LettersStepThroughMatchingElements) {
  items = {"", "apple", "Banana", "[ Cherry", "avocado", "Berry", "[x", "Cider"};
  Open(3, 30);
  Press("b");
  EXPECT_EQ(Choice, 2);
  Press("B");
  EXPECT_EQ(Choice, 5);
  Press("b");
  EXPECT_EQ(Choice, 2);
  Press("A");
  EXPECT_EQ(Choice, 4);
  // "[ Cherry" is found by its third character; "[x" by none.
  Press("c");
  EXPECT_EQ(Choice, 7);  // the last element, found by its letter
  Press("C");
  EXPECT_EQ(Choice, 3);
  Press("[");
  EXPECT_EQ(Choice, 3);
  Press("z");
  EXPECT_EQ(Choice, 3);
  EXPECT_EQ(Action, 3);
}

TEST_F(VertMenuTest, LetterBelowTheWindowPutsItOnTheLastRow) {
  Numbered(30);
  items[25] = "Zebra";
  Open(5, 10);
  Press("z");
  EXPECT_EQ(Choice, 25);
  EXPECT_EQ(Text(23, 12, 5), "Zebra");
  EXPECT_EQ(Attr(23, 12), config.HighlightColour);
  Press("I");  // "Item 26"
  EXPECT_EQ(Choice, 26);
  Press(ScanKey(71));
  Press("z");
  Press("I");
  Press(ScanKey(71));
  items[3] = "Apple";
  Press(ScanKey(79));
  Press("a");  // above the window: it becomes the first row
  EXPECT_EQ(Choice, 3);
  EXPECT_EQ(Text(6, 12, 5), "Apple");
}

TEST_F(VertMenuTest, RedrawWritesTheWindowTextsAgain) {
  Numbered(30);
  Open(5, 10);
  PrintAt("xxxxxxx", 6, 12, 7);
  Choice = 20;
  Action = 2;
  Idle();
  EXPECT_EQ(Text(23, 12, 7), "Item 20");
  EXPECT_EQ(Attr(23, 12), config.HighlightColour);
  EXPECT_EQ(Text(6, 12, 7), "Item 03");
  EXPECT_EQ(Text(24, 10, 1), "\xc8");  // the frame stays
}

TEST_F(VertMenuTest, PagesAndEndsMayLandOnASeparator) {
  items = {"", "Alpha", "Beta", "-"};
  Open(3, 30);
  Press(ScanKey(79));
  EXPECT_EQ(Choice, 3);
  Press(ScanKey(72));
  EXPECT_EQ(Choice, 2);
}

TEST_F(VertMenuTest, EnterAndEscReturnActionFour) {
  Numbered(5);
  Open(3, 30);
  Press(ScanKey(80));
  Press("\r");
  EXPECT_EQ(Action, 4);
  EXPECT_EQ(KeyText, "\r");
  EXPECT_EQ(Choice, 2);
  EXPECT_TRUE(CursorVisible());
  Action = 3;
  Press("\x1b");
  EXPECT_EQ(Action, 4);
  EXPECT_EQ(KeyText, "\x1b");
}

TEST_F(VertMenuTest, RunToCompletionRestoresTheScreen) {
  Pattern();
  Screen before = CurrentScreen();
  Numbered(30);
  LocateCursor(5, 10);
  Action = 0;
  Term().Key(ScanKey(80));
  Term().Key("\r");
  Call();
  EXPECT_EQ(Action, 0);
  EXPECT_EQ(Choice, 2);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

TEST_F(VertMenuTest, CloseRestoresTheScreen) {
  Pattern();
  Screen before = CurrentScreen();
  Numbered(8);
  Open(4, 40);
  Action = 5;
  Call();
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

TEST_F(VertMenuTest, ClickHighlightsAndDoubleClickChooses) {
  Numbered(5);
  Open(3, 30);
  Term().Click(6, 35);  // element 3
  Call();
  EXPECT_EQ(Choice, 3);
  EXPECT_EQ(Action, 3);
  EXPECT_EQ(Attr(6, 32), config.HighlightColour);
  Term().Click(6, 35);
  Call();
  EXPECT_EQ(Action, 4);
  EXPECT_EQ(KeyText, "\r");
  EXPECT_EQ(Choice, 3);
}

TEST_F(VertMenuTest, ClicksTooFarApartOnlyHighlight) {
  Numbered(5);
  Open(3, 30);
  Term().Click(5, 35);
  Step();
  Term().Pause(12);
  Term().Click(7, 35);
  Step();
  EXPECT_EQ(Choice, 4);
  EXPECT_EQ(Action, 3);
}

TEST_F(VertMenuTest, ClickOutsideStaysForTheCallerAcrossPolls) {
  Numbered(5);
  Open(3, 30);
  Term().Click(15, 70);
  Call();
  Press(ScanKey(80));
  EXPECT_EQ(Choice, 2);
  int status = 0, count = 0, x = 0, y = 0;
  MousePresses(1, status, count, x, y);
  EXPECT_EQ(count, 1);
}

TEST_F(VertMenuTest, RightButtonIsEsc) {
  Numbered(5);
  Open(3, 30);
  Term().Click(20, 70, 1);
  Call();
  EXPECT_EQ(Action, 4);
  EXPECT_EQ(KeyText, "\x1b");
}

TEST_F(VertMenuTest, ClickOutsideIsLeftForTheCaller) {
  Numbered(5);
  Open(3, 30);
  Choice = 2;
  Term().Click(15, 70);
  Step();
  EXPECT_EQ(Choice, 2);
  EXPECT_EQ(Action, 3);
  int status = 0, count = 0, x = 0, y = 0;
  MousePresses(1, status, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(y / 8 + 1, 15);
  EXPECT_EQ(x / 8 + 1, 70);
}

TEST_F(VertMenuTest, HeldDownArrowJumpsToTheEdgeThenRepeats) {
  Numbered(30);
  Open(5, 10);
  Term().MousePress(23, 23);
  Term().Pause(1);
  const int32_t pressed = TickCount();
  Call();
  // The highlight jumped to the last row but one and Down took it on.
  EXPECT_EQ(KeyText, ScanKey(80));
  EXPECT_EQ(Choice, 18);
  EXPECT_EQ(Text(6, 12, 7), "Item 01");
  // Held: one step after about six ticks, then one every two.
  auto wait_for = [&](int choice) {
    for (int n = 0; n < 2000 && Choice != choice; ++n) {
      if (!Term().ScriptLeft()) Term().Pause(1);
      CallQuietly();
    }
    return TickCount();
  };
  const int32_t first = wait_for(19);
  EXPECT_EQ(Choice, 19);
  EXPECT_EQ(Text(6, 12, 7), "Item 02");
  EXPECT_GE(first - pressed, 5);
  EXPECT_LE(first - pressed, 7);
  const int32_t second = wait_for(20);
  EXPECT_EQ(Choice, 20);
  EXPECT_GE(second - first, 2);
  EXPECT_LE(second - first, 3);
  Term().MouseRelease(23, 23);
  Step();
  const int32_t released = TickCount();
  Term().Pause(10);
  Step();
  EXPECT_EQ(Choice, 20);
  EXPECT_GT(TickCount(), released);
}

TEST_F(VertMenuTest, ClickOnTheTrackPagesTowardsIt) {
  Numbered(30);
  Open(5, 10);
  Term().Click(20, 23);
  Call();
  EXPECT_EQ(KeyText, ScanKey(81));
  EXPECT_EQ(Text(6, 12, 7), "Item 13");
  Term().Click(7, 23);  // the thumb is now low: above it pages up
  Call();
  EXPECT_EQ(KeyText, ScanKey(73));
  EXPECT_EQ(Text(6, 12, 7), "Item 01");
}

TEST_F(VertMenuTest, DraggingTheThumbMovesTheWindow) {
  Numbered(30);
  Open(5, 10);
  int thumb = 0;
  for (int r = 7; r <= 22; ++r)
    if (Text(r, 23, 1) == "\x08") thumb = r;
  ASSERT_NE(thumb, 0);
  Term().MousePress(thumb, 23);
  Step();
  Term().MouseMove(22, 23);
  Step();
  EXPECT_EQ(Choice, 30);
  EXPECT_EQ(Text(23, 12, 7), "Item 30");
  Term().MouseRelease(22, 23);
  Step();
  EXPECT_EQ(Text(22, 23, 1), "\x08");
  EXPECT_EQ(Choice, 30);
}

}  // namespace
}  // namespace warble

namespace warble {
namespace {

struct Placement {
  int row, col, width, count;
};

class VertMenuPlacementTest : public VertMenuTest,
                              public ::testing::WithParamInterface<Placement> {};

// A box placed where it does not fit draws only on the screen and inside
// what it saved: closing gives back every cell.
TEST_P(VertMenuPlacementTest, DrawsOnlyWhereItSaved) {
  const Placement& p = GetParam();
  Pattern();
  Screen before = CurrentScreen();
  Numbered(p.count);
  Width = p.width;
  Open(p.row, p.col);
  Press(ScanKey(80));
  Press(ScanKey(81));
  Press(ScanKey(79));
  Press("I");
  EXPECT_GE(Choice, 1);
  Action = 5;
  Call();
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

INSTANTIATE_TEST_SUITE_P(Edges, VertMenuPlacementTest,
                         ::testing::Values(Placement{24, 10, 10, 5}, Placement{25, 1, 10, 3},
                                           Placement{5, 70, 10, 30}, Placement{2, 1, 200, 4},
                                           Placement{22, 60, 0, 40}));

TEST_F(VertMenuTest, EmptyListShowsOneBlankRow) {
  items = {""};
  Open(3, 30);
  EXPECT_EQ(Choice, 1);
  Press("\r");
  EXPECT_EQ(Action, 4);
}

}  // namespace
}  // namespace warble
