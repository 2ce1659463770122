// The message box: wrapping, geometry, colours, shadow, closing.
#include "ui/msgbox.h"

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace warble {
namespace {

const std::string kGeneralHelp =
    "Use the Left or Right arrow keys to move from menu to menu.  Inside a menu use the Up or "
    "Down arrow keys to move from item to item.  Once your selection has been hi-lited, press "
    "the Enter key to confirm the choice and continue.  ";

TEST(WrapMessage, GeneralHelpWrapsIntoFourLines) {
  ASSERT_EQ(kGeneralHelp.size(), 229u);
  std::vector<std::string> lines = WrapMessage(kGeneralHelp, 62);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 60u);
  EXPECT_EQ(lines[1].size(), 61u);
  EXPECT_EQ(lines[2].size(), 58u);
  EXPECT_EQ(lines[3].size(), 47u);
  // The break fell on the second blank after "menu.": the first one stays.
  EXPECT_EQ(lines[0], "Use the Left or Right arrow keys to move from menu to menu. ");
  EXPECT_EQ(lines[1].substr(0, 6), "Inside");
  // The trailing blanks stay on the last line.
  EXPECT_EQ(lines[3].substr(lines[3].size() - 2), "  ");
}

struct WrapCase {
  const char* text;
  int width;
  std::vector<std::string> lines;
};

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, Wraps) {
  EXPECT_EQ(WrapMessage(GetParam().text, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrapTable,
                         ::testing::Values(WrapCase{"short", 10, {"short"}},
                                           // a line breaks at the last blank within width + 1
                                           WrapCase{"aaaa bbbb", 4, {"aaaa", "bbbb"}},
                                           WrapCase{"aa bb cc", 5, {"aa bb", "cc"}},
                                           // leading blanks of a line are skipped; blanks before
                                           // the break stay on the line
                                           WrapCase{"  aa    bb", 4, {"aa  ", "bb"}},
                                           // a word longer than the width is broken, nothing lost
                                           WrapCase{"abcdefghij", 4, {"abcd", "efgh", "ij"}},
                                           WrapCase{
                                               "x abcdefghij y", 4, {"x", "abcd", "efgh", "ij y"}},
                                           WrapCase{"abcdefgh", 4, {"abcd", "efgh"}}));

class MessageBoxTest : public UiFixture {
 protected:
  MsgBox box;
};

TEST_F(MessageBoxTest, GeneralHelpBoxAtRowFourteen) {
  Fill('.', 7);
  LocateCursor(14, 1);
  box.MessageBox(kGeneralHelp, 62, config);
  // 66 columns wide from column 7: top border, four lines, bottom border.
  EXPECT_EQ(Text(14, 7, 66), "\xc9" + std::string(64, '\xcd') + "\xbb");
  EXPECT_EQ(Text(15, 7, 66),
            "\xba " + WrapMessage(kGeneralHelp, 62)[0] + std::string(3, ' ') + "\xba");
  EXPECT_EQ(Text(19, 7, 66), "\xc8" + std::string(64, '\xcd') + "\xbc");
  EXPECT_EQ(Text(20, 7, 1), ".");  // nothing drawn below the shadow row
  EXPECT_EQ(Attr(14, 7), config.BoxColour);
  EXPECT_EQ(Attr(15, 9), config.ItemColour);
  EXPECT_EQ(Attr(15, 72), config.BoxColour);
  // Shadow: columns 73 and 74 of rows 15-19, row 20 from column 9 to 74;
  // the characters under it are kept.
  for (int r = 15; r <= 19; ++r) {
    EXPECT_EQ(Attr(r, 73), 8) << r;
    EXPECT_EQ(Attr(r, 74), 8) << r;
    EXPECT_EQ(Attr(r, 75), 7) << r;
  }
  EXPECT_EQ(Attr(14, 73), 7);
  EXPECT_EQ(Attr(20, 8), 7);
  EXPECT_EQ(Attr(20, 9), 8);
  EXPECT_EQ(Attr(20, 74), 8);
  EXPECT_EQ(Text(20, 9, 1), ".");
  box.MessageBox("", 1, config);
  EXPECT_TRUE(ScreenIs('.', 7));
}

TEST_F(MessageBoxTest, ShortTextGivesThreeRows) {
  Fill(' ', 7);
  LocateCursor(5, 1);
  box.MessageBox("Hello", 10, config);
  // Width 10: box 14 wide from column 33.
  EXPECT_EQ(Text(5, 33, 14), "\xc9" + std::string(12, '\xcd') + "\xbb");
  EXPECT_EQ(Text(6, 33, 14), "\xba Hello      \xba");
  EXPECT_EQ(Text(7, 33, 14), "\xc8" + std::string(12, '\xcd') + "\xbc");
  EXPECT_EQ(Attr(8, 35), 8);
  EXPECT_EQ(Attr(9, 35), 7);
  box.MessageBox("", 1, config);
}

TEST_F(MessageBoxTest, ClosingTwiceRestoresOnce) {
  Fill('a', 7);
  LocateCursor(3, 1);
  box.MessageBox("one", 10, config);
  box.MessageBox("", 1, config);
  EXPECT_TRUE(ScreenIs('a', 7));
  EXPECT_FALSE(box.MessageBoxShown());
  PrintAt("changed", 4, 33, 7);
  box.MessageBox("", 1, config);  // nothing open: nothing restored
  EXPECT_EQ(Text(4, 33, 7), "changed");
}

TEST_F(MessageBoxTest, SecondBoxReplacesTheSavedRows) {
  Fill('a', 7);
  LocateCursor(3, 1);
  box.MessageBox("first", 10, config);
  LocateCursor(12, 1);
  box.MessageBox("second", 10, config);
  box.MessageBox("", 1, config);
  // Only the second box's rows came back; the first box stays.
  EXPECT_EQ(Text(4, 35, 5), "first");
  EXPECT_EQ(Text(13, 33, 5), "aaaaa");
  box.MessageBox("", 1, config);
  EXPECT_EQ(Text(4, 35, 5), "first");
}

TEST_F(MessageBoxTest, TooManyLinesStayOnTheScreen) {
  Fill('a', 7);
  LocateCursor(20, 1);
  box.MessageBox("a b c d e f g h i j k l m n o p q r s t u v w x y z", 1, config);
  // Rows 20 to 24 hold the box, row 25 its shadow; nothing past the screen.
  EXPECT_EQ(Text(24, 38, 1), "\xc8");
  box.MessageBox("", 1, config);
  EXPECT_TRUE(ScreenIs('a', 7));
}

}  // namespace
}  // namespace warble

namespace warble {
namespace {

struct BoxPlacement {
  int top, width;
};

class MessageBoxPlacementTest : public UiFixture,
                                public ::testing::WithParamInterface<BoxPlacement> {
 protected:
  MsgBox box;
};

TEST_P(MessageBoxPlacementTest, DrawsOnlyWhereItSaved) {
  Pattern();
  Screen before = CurrentScreen();
  LocateCursor(GetParam().top, 1);
  box.MessageBox(
      "Some words that wrap onto several lines of the box, and a verylongwordthatdoesnotfit.",
      GetParam().width, config);
  EXPECT_TRUE(box.MessageBoxShown());
  box.MessageBox("", 1, config);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

INSTANTIATE_TEST_SUITE_P(Edges, MessageBoxPlacementTest,
                         ::testing::Values(BoxPlacement{25, 20}, BoxPlacement{23, 10},
                                           BoxPlacement{1, 200}, BoxPlacement{10, 0},
                                           BoxPlacement{10, -5}));

}  // namespace
}  // namespace warble
