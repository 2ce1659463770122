// The code pick list: where it opens, narrowing by letters, what it returns.
#include "ui/picklist.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/ui_fixture.h"

namespace warble {
namespace {

class PickListTest : public UiFixture {
 protected:
  // Four codes, element 0 unused.
  static std::vector<std::string> Fruit() {
    return {"", "APPLE   red", "BANANA  yellow", "CHERRY  dark", "BLUEBRY blue"};
  }
  // Runs the list to its end over the keys queued; -1 when the keys ran out
  // before Enter or Esc (the list is then still on screen).
  int Run(std::vector<std::string> lines, int choice = 1, int row = 5, int col = 10) {
    try {
      return PickFromList(std::move(lines), choice, row, col, config);
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
};

TEST_F(PickListTest, LettersNarrowToTheCodesThatBeginWithThem) {
  struct Case {
    const char* keys;  // typed before Enter ("\b" Backspace, "v" Down)
    int chosen;
  };
  // Down from the first B line is the other B line only when the list was
  // narrowed; unnarrowed it would be CHERRY.
  const Case cases[] = {
      {"b"
       "v",
       4},             // lower case narrows as upper
      {"BL", 4},       //
      {"BX", 2},       // X matches nothing: refused, B stays
      {"BL\b\bv", 2},  // Backspace twice gives the whole list back
      {"c", 3},        //
      {"", 1},         //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    for (const char* k = c.keys; *k != '\0'; ++k) {
      if (*k == 'v') {
        Term().Key(std::string("\0P", 2));
      } else {
        Term().Key(std::string(1, *k));
      }
    }
    Term().Key("\r");
    EXPECT_EQ(Run(Fruit()), c.chosen);
  }
  EXPECT_EQ(Term().Beeps(), 1);  // the X
}

// At a real terminal the letters come while the open list waits for a key,
// not queued before it opened: they narrow all the same.
TEST_F(PickListTest, LettersTypedWhileTheListWaitsNarrowIt) {
  Term().Pause(2);
  Term().Type("b");
  Term().Pause(2);
  Term().Key(std::string("\0P", 2));
  Term().Pause(2);
  Term().Key("\r");
  EXPECT_EQ(Run(Fruit()), 4);  // BLUEBRY: Down among the B lines only
  Term().Pause(2);
  Term().Type("bx");
  Term().Pause(2);
  Term().Key("\r");
  EXPECT_EQ(Run(Fruit()), 2);  // X refused, B kept: BANANA
}

TEST_F(PickListTest, EscChoosesNothingAndRestoresTheScreen) {
  Pattern();
  const Screen before = CurrentScreen();
  Term().Type("b");
  Term().Key("\x1b");
  EXPECT_EQ(Run(Fruit()), 0);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
  EXPECT_EQ(Run({""}), 0);  // nothing to list: nothing shown, nothing read
}

TEST_F(PickListTest, NarrowedBoxShowsOnlyTheMatchesAndWhatWasTyped) {
  Fill(' ', 7);
  Term().Type("B");
  EXPECT_EQ(Run(Fruit(), 1, 5, 10), -1);
  // Top border on the row under the field, the letters typed in it.
  EXPECT_EQ(Term().TextAt(6, 10, 5), "╔═ B ");
  EXPECT_EQ(Term().TextAt(7, 12, 14), "BANANA  yellow");
  EXPECT_EQ(Term().TextAt(8, 12, 12), "BLUEBRY blue");
  EXPECT_EQ(Term().TextAt(9, 10, 1), "╚");
}

TEST_F(PickListTest, ALongListFitsTheScreenAndScrolls) {
  Fill(' ', 7);
  std::vector<std::string> lines(1);
  for (int i = 1; i <= 100; ++i) lines.push_back("C" + std::to_string(1000 + i));
  // Opened from a field on row 20 at column 78: the box moves up to the top
  // and left so that it and its shadow stay on the screen.
  EXPECT_EQ(Run(lines, 50, 20, 78), -1);
  EXPECT_EQ(Term().TextAt(1, 70, 1), "╔");
  EXPECT_EQ(Term().TextAt(24, 70, 1), "╚");
  EXPECT_EQ(Term().TextAt(2, 78, 1), "\u2191");  // the scroll bar's up arrow
  EXPECT_EQ(CursorRow(), 23);                    // choice 50 on the window's last row
  EXPECT_EQ(Term().TextAt(23, 72, 5), "C1050");
  // A choice made far down comes back as its number in the whole list.
  Term().Key(std::string("\0O", 2));  // End
  Term().Key("\r");
  EXPECT_EQ(Run(lines, 50, 20, 78), 100);
}

// A long list completed as it is shown: only the lines that come into view
// are asked for, each once, the box is as wide as the widest line can be,
// and narrowing shows the narrowed lines completed.
TEST_F(PickListTest, ALongListIsCompletedAsItsLinesComeIntoView) {
  std::vector<std::string> lines(1);
  for (int i = 1; i <= 200; ++i) lines.push_back("C" + std::to_string(1000 + i) + "  ");
  std::vector<int> asked;
  PickPages pages;
  pages.Width = 20;
  pages.Fill = [&asked](std::vector<std::string>& shown, int first, int last) {
    for (int i = first; i <= last; ++i) {
      if (shown[static_cast<size_t>(i)].size() > 7) continue;
      asked.push_back(i);
      shown[static_cast<size_t>(i)] += "name " + std::to_string(i);
    }
  };
  const auto run = [&](int choice) {
    try {
      return PickFromList(lines, choice, 3, 10, config, &pages);
    } catch (const ScriptExhausted&) {
      return -1;
    }
  };
  Fill(' ', 7);
  EXPECT_EQ(run(1), -1);
  // Too long to fit under the field, the box opens at the top and shows
  // rows 2 to 23: the first 22 lines.
  EXPECT_EQ(Term().TextAt(2, 12, 13), "C1001  name 1");
  EXPECT_EQ(Term().TextAt(23, 12, 14), "C1022  name 22");
  EXPECT_EQ(Term().TextAt(1, 10 + 20 + 3, 1), "╗");  // the width asked for
  EXPECT_EQ(*std::max_element(asked.begin(), asked.end()), 22);
  EXPECT_EQ(asked.size(), 22U) << "each line asked for once";
  // End, then Enter: the last line is completed on the way and chosen.
  asked.clear();
  Term().Key(std::string("\0O", 2));
  Term().Key("\r");
  EXPECT_EQ(run(1), 200);
  EXPECT_NE(std::find(asked.begin(), asked.end(), 200), asked.end());
  EXPECT_LT(asked.size(), 60U) << "the lines between were never shown";
  // Narrowed to C11..: the first match is shown with its name.
  Fill(' ', 7);
  Term().Type("C11");
  EXPECT_EQ(run(1), -1);
  EXPECT_EQ(Term().TextAt(2, 12, 15), "C1100  name 100");
}

TEST_F(PickListTest, TheScrollBarTakesTheMouse) {
  Fill(' ', 7);
  std::vector<std::string> lines(1);
  for (int i = 1; i <= 30; ++i) lines.push_back("C" + std::to_string(1000 + i));
  // 30 lines under a field on row 3: the box is moved up to row 1 and
  // shows 22 of them, the scroll bar in column 10 + 5 + 3.
  Term().Click(20, 18);  // the track under the thumb: a page down
  Term().Pause(20);      // no double click
  Term().Click(23, 12);  // the window's last line
  Term().Pause(2);
  Term().Click(23, 12);
  EXPECT_EQ(Run(lines, 1, 3, 10), 30);
}

}  // namespace
}  // namespace warble
