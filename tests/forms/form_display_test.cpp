// Form display: every display effect's final picture, the steps of the
// blinds and the wipe, fields over the painted screen, the message box,
// pressed buttons and attribute replacement.
#include "forms/form_display.h"

#include <gtest/gtest.h>

#include "console/video.h"
#include "display_fixture.h"

namespace warble {
namespace {

// Draws images, fields, help boxes and buttons on a test console and compares the resulting cells,
// characters and attributes alike. Most tests paint a known screen, keep a copy of it, draw, and
// compare the live screen with a picture built from that copy. Tests of animation search the
// frames the terminal recorded, since the final screen says nothing about the steps. Rows and
// columns count from 1 on a screen of 25 by 80.
class DisplayTest : public testing::ConsoleTest {};

// Characters of row r from column c, n cells.
std::string RowText(int r, int c, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t.push_back(static_cast<char>(CurrentScreen().At(r, c + i).ch));
  return t;
}

// The rectangle leaves old screen visible on all four sides, so an effect that draws outside it is
// noticed.
constexpr int kTop = 4, kLeft = 6, kBottom = 12, kRight = 70;

class EffectTest : public DisplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(EffectTest, FinalPictureIsTheImageOverTheOldScreen) {
  const int effect = GetParam();
  PaintOldScreen();
  // This has to be a copy: CurrentScreen gives the live screen, which the drawing below changes.
  const Screen old = CurrentScreen();
  const auto cells = PatternCells(kTop, kLeft, kBottom, kRight);
  DrawFormImage(PackScreenImage(kTop, kLeft, kBottom, kRight, cells), 0,
                static_cast<int16_t>(effect));
  Screen base = old;
  if (effect == 1 || effect >= 12) {
    // For effects 1, 12 and 13 the surroundings of the image must be blanks in attribute 7 instead
    // of the old screen.
    for (Cell& c : base.cells) c = Cell{' ', 7};  // these clear the screen first
  }
  const Screen expected = Overlay(base, kTop, kLeft, kBottom, kRight, cells);
  EXPECT_TRUE(SameRows(CurrentScreen(), expected, 1, 25)) << "effect " << effect << "\n"
                                                          << DumpScreen(CurrentScreen());
}

// The end of the range is not included, so this runs effects 0 to 13.
INSTANTIATE_TEST_SUITE_P(AllEffects, EffectTest, ::testing::Range(0, 14));

class AnimatedEffectTest : public DisplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(AnimatedEffectTest, StepsReachTheTerminalOneByOne) {
  const int effect = GetParam();
  PaintOldScreen();
  const Screen old = CurrentScreen();
  const auto cells = PatternCells(kTop, kLeft, kBottom, kRight);
  const Screen final = Overlay(old, kTop, kLeft, kBottom, kRight, cells);
  // Drops the frames recorded while the old screen was painted, so that only those of the effect
  // are counted.
  terminal_.frames.clear();
  DrawFormImage(PackScreenImage(kTop, kLeft, kBottom, kRight, cells), 0,
                static_cast<int16_t>(effect));
  // Several frames, at least one showing neither the old nor the new picture.
  int between = 0;
  for (const Screen& f : terminal_.frames) {
    if (!SameRows(f, old, 1, 25) && !SameRows(f, final, 1, 25)) ++between;
  }
  // An effect that jumped straight from the old picture to the new one would give 0 here.
  EXPECT_GE(between, 3) << "effect " << effect << ", frames " << terminal_.frames.size();
}

// Runs effects 2 to 11. EffectTest covers the final picture of the others.
INSTANTIATE_TEST_SUITE_P(RevealingEffects, AnimatedEffectTest, ::testing::Range(2, 12));

TEST_F(DisplayTest, DisplayModeThreeMapsAttributes) {
  std::vector<ImageCell> cells = {{'x', 0x70}, {'y', 0x1F}};
  DrawFormImage(PackScreenImage(2, 2, 2, 3, cells), 3, 0);
  EXPECT_EQ(CurrentScreen().At(2, 2).attr, DisplayModeAttr(0x70, 3));
  EXPECT_EQ(CurrentScreen().At(2, 3).attr, DisplayModeAttr(0x1F, 3));
  // Shows that mode 3 really changes this attribute; otherwise the checks above would also pass
  // with no mapping at all.
  EXPECT_NE(DisplayModeAttr(0x1F, 3), 0x1F);
}

TEST_F(DisplayTest, MalformedBlockDrawsNothing) {
  PaintOldScreen();
  const Screen old = CurrentScreen();
  std::string block = PackScreenImage(2, 2, 5, 40, PatternCells(2, 2, 5, 40));
  // The bad blocks are one shorter than its four-byte header, one lacking its last two bytes, one
  // whose top row 5 lies below its bottom row 3, and one reaching to column 90.
  for (const std::string& bad : {block.substr(0, 3), block.substr(0, block.size() - 2),
                                 std::string("\x05\x02\x03\x28", 4) + block.substr(4),
                                 PackScreenImage(2, 70, 3, 90, PatternCells(2, 70, 3, 90))}) {
    // Effect 1 clears the screen before it draws, so a block must be checked before anything is
    // cleared.
    for (int16_t effect : {0, 1, 5, 10}) DrawFormImage(bad, 0, effect);
  }
  EXPECT_TRUE(SameRows(CurrentScreen(), old, 1, 25));
}

TEST_F(DisplayTest, WordArrayImageAtAPosition) {
  const auto cells = PatternCells(3, 3, 4, 12);
  std::string block = PackScreenImage(3, 3, 4, 12, cells);
  // Two bytes go into each word, low byte first. The padding keeps block[i + 1] inside the string
  // when the length is odd.
  if (block.size() % 2) block.push_back('\0');
  // Two filler words stand before the image, so the drawing is right only if it starts at the
  // given index 2.
  std::vector<uint16_t> words = {0xFFFF, 0xFFFF};
  for (size_t i = 0; i < block.size(); i += 2)
    words.push_back(static_cast<uint16_t>(static_cast<uint8_t>(block[i]) |
                                          (static_cast<uint8_t>(block[i + 1]) << 8)));
  const Screen before = CurrentScreen();
  DrawFormImage(words, 2, 0, 0);
  EXPECT_TRUE(SameRows(CurrentScreen(), Overlay(before, 3, 3, 4, 12, cells), 1, 25));
}

// The picture the blinds show after step k (1-based): each ten-column slat
// has its first k columns new.
Screen BlindsAfter(const Screen& old, const Screen& final, int k, int rows) {
  Screen s = old;
  // With k = 1 columns 1, 11, 21 up to 71 are new; with k = 10 the remainder is below k in every
  // column. Rows after the given one stay old.
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 80; ++c)
      if ((c - 1) % 10 < k) s.At(r, c) = final.At(r, c);
  return s;
}

TEST_F(DisplayTest, BlindsRevealOneColumnPerSlatEachTick) {
  PaintOldScreen();
  const Screen old = CurrentScreen();
  const auto cells = PatternCells(kTop, kLeft, kBottom, kRight);
  const Screen final = Overlay(old, kTop, kLeft, kBottom, kRight, cells);
  const int32_t start = TickCount();
  DrawFormImage(PackScreenImage(kTop, kLeft, kBottom, kRight, cells), 0, 10);
  EXPECT_GE(TickCount() - start, 10);  // a tick between steps
  // The search goes on from the last match instead of starting again, so the ten steps must appear
  // in this order.
  size_t frame = 0;
  for (int k = 1; k <= 10; ++k) {
    const Screen want = BlindsAfter(old, final, k, kBottom);
    while (frame < terminal_.frames.size() && !SameRows(terminal_.frames[frame], want, 1, 25))
      ++frame;
    // Stopping here on failure also keeps the index valid for the check after the loop.
    ASSERT_LT(frame, terminal_.frames.size()) << "no frame shows step " << k;
  }
  // After the tenth step all 80 columns are the new picture.
  EXPECT_TRUE(SameRows(terminal_.frames[frame], final, 1, 25));
}

TEST_F(DisplayTest, WipeFromTheLeftIsPresentedStepByStep) {
  PaintOldScreen();
  const Screen old = CurrentScreen();
  const auto cells = PatternCells(1, 1, 10, 80);
  const Screen final = Overlay(old, 1, 1, 10, 80, cells);
  DrawFormImage(PackScreenImage(1, 1, 10, 80, cells), 0, 11);
  // Halfway: screen columns 1..40 show new columns 41..80.
  Screen half = old;
  // The new picture slides in with its right half leading, while columns 41 to 80 still show the
  // old screen.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 40; ++c) half.At(r, c) = final.At(r, c + 40);
  bool seen = false;
  for (const Screen& f : terminal_.frames) seen = seen || SameRows(f, half, 1, 25);
  EXPECT_TRUE(seen);
}

TEST_F(DisplayTest, ShowFieldsKeepsPaintedColoursAndSkipsHeadersAndButtons) {
  ClearRect(1, 1, 25, 80, 0x1E);
  // The field gets a colour different from the rest of the screen, to show that printing its text
  // keeps what was painted there.
  PaintRect(3, 10, 3, 19, 0x4F);
  FieldDefs defs(6);
  FormValues values(6);
  defs[0].FieldCount() = 2;
  defs[1] = FieldDef{};
  defs[1].FieldType = kTextField;
  defs[1].Row = 3;
  defs[1].LeftCol = 10;
  defs[1].RightCol = 19;
  values[1][0] = "ACME TOOLS";
  defs[2].FieldType = kButtonField;
  defs[2].Row = 5;
  defs[2].LeftCol = 10;
  defs[2].RightCol = 15;
  // The button has a text on purpose: the check for a blank at its place would otherwise prove
  // little.
  values[2][0] = "BUTTON";
  // A second form of the chain.
  defs[3].FieldCount() = 2;
  // The header gets a row of its own, so that printing it by mistake would leave a trace on row 9.
  defs[3].Row = 9;
  defs[4].FieldType = kIntegerField;
  defs[4].Row = 7;
  defs[4].LeftCol = 2;
  defs[4].RightCol = 6;
  values[4][0] = "   42";
  defs[5].FieldType = kMemoField;
  defs[5].Row = 10;
  // For a memo, Extra is its last row, so this one covers rows 10 to 12.
  defs[5].Extra = 12;
  defs[5].LeftCol = 2;
  defs[5].RightCol = 11;
  values[5][0] = std::string("one two three four\x14") + "x";
  PaintRect(10, 2, 12, 11, 0x30);
  ShowFields(0, 0, values, defs);
  const Screen& s = CurrentScreen();
  std::string row3;
  for (int c = 10; c <= 19; ++c) row3.push_back(static_cast<char>(s.At(3, c).ch));
  EXPECT_EQ(row3, "ACME TOOLS");
  EXPECT_EQ(s.At(3, 10).attr, 0x4F);
  EXPECT_EQ(s.At(5, 10).ch, ' ');  // the button is part of the painted screen
  EXPECT_EQ(s.At(7, 6).ch, '2');
  EXPECT_EQ(s.At(7, 6).attr, 0x1E);
  EXPECT_EQ(s.At(9, 1).ch, ' ');  // nothing printed for the header
  // The memo wraps at one column less than its width, but at 10 at least,
  // in the painted colour.
  auto text = [&](int r) {
    std::string t;
    for (int c = 2; c <= 11; ++c) t.push_back(static_cast<char>(s.At(r, c).ch));
    return t;
  };
  EXPECT_EQ(text(10), "one two   ");
  // The memo is 10 columns wide, and one less would be 9. "three four" needs all 10, so it stays
  // on one line only because of the minimum.
  EXPECT_EQ(text(11), "three four");
  EXPECT_EQ(text(12), "x         ");
  EXPECT_EQ(s.At(11, 2).attr, 0x30);
  EXPECT_FALSE(CursorVisible());
}

TEST_F(DisplayTest, MemoFieldIsShownAsTheTextEditorLaysItOut) {
  // Two one-word lines: the editor pulls the single word up onto the first.
  FieldDefs defs(2);
  FormValues values(2);
  defs[0].FieldCount() = 1;
  defs[1].FieldType = kMemoField;
  defs[1].Row = 5;
  defs[1].Extra = 7;
  defs[1].LeftCol = 3;
  defs[1].RightCol = 23;
  // The first mark is written in octal because a hexadecimal escape would take the "be" of "beta"
  // as further digits. Both forms stand for the same character.
  values[1][0] = "alpha\024beta\x14";
  ShowFields(1, 1, values, defs);
  EXPECT_EQ(RowText(5, 3, 21), "alpha beta           ");
  EXPECT_EQ(RowText(6, 3, 21), std::string(21, ' '));
}

TEST(MemoLines, ParagraphsAndLongWords) {
  // An empty memo still gives one empty line, while a mark at the very end adds none.
  EXPECT_EQ(MemoLines("", 9), std::vector<std::string>{""});
  EXPECT_EQ(MemoLines("abc\x14", 9), std::vector<std::string>{"abc"});
  EXPECT_EQ(MemoLines("a\x14\024b", 9), (std::vector<std::string>{"a", "", "b"}));
  // A width of 5 is raised to 10, so the long word is broken after "j" and "kl mn" fits on the
  // next line.
  EXPECT_EQ(MemoLines("abcdefghijkl mn", 5), (std::vector<std::string>{"abcdefghij", "kl mn"}));
  // Wrap width 20: a 49-character sentence breaks at the last blank before column 21.
  EXPECT_EQ(MemoLines("one two three four five six seven eight nineteen\x14", 20),
            (std::vector<std::string>{"one two three four", "five six seven eight", "nineteen"}));
  EXPECT_EQ(MemoLines(std::string(30, 'q'), 20),
            (std::vector<std::string>{std::string(20, 'q'), std::string(10, 'q')}));
}

TEST(SplitHelpText, BreaksAtReturnsSpacesAndLongWords) {
  const std::string sixtyFour(64, 'x');
  EXPECT_EQ(SplitHelpText(sixtyFour, 4), std::vector<std::string>{sixtyFour});
  EXPECT_EQ(SplitHelpText("short\rtext", 4), (std::vector<std::string>{"short", "text"}));
  // A word longer than 64 characters is broken at the 64th.
  EXPECT_EQ(SplitHelpText(std::string(70, 'y'), 4),
            (std::vector<std::string>{std::string(64, 'y'), std::string(6, 'y')}));
  // The return directly after a full line ends that line and does not add an empty one.
  EXPECT_EQ(SplitHelpText(std::string(64, 'z') + "\rnext", 4),
            (std::vector<std::string>{std::string(64, 'z'), "next"}));
  std::string words;
  for (int i = 0; i < 30; ++i) words += (i ? " word" : "word") + std::to_string(i % 10);
  const auto lines = SplitHelpText(words, 10);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) {
    EXPECT_LE(l.size(), 64u);
    EXPECT_NE(l.back(), ' ');
  }
  // Ten words take 50 characters and 9 blanks. An eleventh would make 65, one more than a line
  // holds.
  EXPECT_EQ(lines[0].size(), 59u);  // ten words of five and their spaces
  // The second argument limits the number of lines: the same text needs three and is cut to two.
  EXPECT_EQ(SplitHelpText(words, 2).size(), 2u);
}

TEST_F(DisplayTest, HelpBoxBelowTheCursorWithFrameTextAndShadow) {
  HelpBox box;
  PaintOldScreen();
  const Screen old = CurrentScreen();
  LocateCursor(5, 10);
  const std::string text = "Enter the customer account.";  // 27 characters
  box.ShowHelpBox(text);
  EXPECT_TRUE(box.HelpBoxOpen());
  // The box is centred with its frame: 40 - 29 / 2 = 26, so the frame runs from column 26 to 54.
  // It opens on the row below the cursor.
  const int m = 27, c = 40 - (m + 2) / 2, top = 6;
  const Screen& s = CurrentScreen();
  EXPECT_EQ(s.At(top, c).ch, 218);
  EXPECT_EQ(s.At(top, c + m + 1).ch, 191);
  EXPECT_EQ(s.At(top + 2, c).ch, 192);
  EXPECT_EQ(s.At(top, c).attr, 49);
  EXPECT_EQ(RowText(top + 1, c + 1, m), text);
  EXPECT_EQ(s.At(top + 1, c + 1).attr, 48);
  // Shadow: two columns right of the frame, one row below it; characters kept.
  EXPECT_EQ(s.At(top + 1, c + m + 2).attr, 8);
  EXPECT_EQ(s.At(top + 2, c + m + 3).attr, 8);
  EXPECT_EQ(s.At(top + 3, c + 2).attr, 8);
  EXPECT_EQ(s.At(top + 3, c + 2).ch, old.At(top + 3, c + 2).ch);
  // The lower shadow begins two columns in from the left edge and the right one a row below the
  // top, so these two cells keep their old colour.
  EXPECT_EQ(s.At(top + 3, c + 1).attr, old.At(top + 3, c + 1).attr);
  EXPECT_EQ(s.At(top, c + m + 2).attr, old.At(top, c + m + 2).attr);
  // An empty text closes the box and must bring back all it covered, the shadow included.
  box.ShowHelpBox("");
  EXPECT_FALSE(box.HelpBoxOpen());
  EXPECT_TRUE(SameRows(CurrentScreen(), old, 1, 25));
  // Closing again changes nothing.
  box.ShowHelpBox("");
  EXPECT_TRUE(SameRows(CurrentScreen(), old, 1, 25));
}

TEST_F(DisplayTest, HelpBoxNearTheBottomOpensAbove) {
  HelpBox box;
  LocateCursor(22, 10);
  box.ShowHelpBox("first line\rsecond line");
  // Below the cursor the frame would need rows 23 to 26, one too many. Above it, the frame takes
  // rows 17 to 20 and leaves row 21 for the shadow.
  const int top = 22 + 1 - 2 - 4;
  EXPECT_EQ(CurrentScreen().At(top, 40 - 13 / 2).ch, 218);
  EXPECT_EQ(RowText(top + 1, 40 - 13 / 2 + 1, 10), "first line");
  EXPECT_EQ(RowText(top + 2, 40 - 13 / 2 + 1, 11), "second line");
  box.ShowHelpBox("");
}

TEST_F(DisplayTest, HelpBoxShowsMoreThanFourLinesWhenTheyFit) {
  HelpBox box;
  LocateCursor(3, 1);
  box.ShowHelpBox("one\rtwo\rthree\rfour\rfive\rsix");
  const int c = 40 - 7 / 2;
  // The box opens on row 4, so the six lines take rows 5 to 10 and the frame closes on row 11.
  EXPECT_EQ(RowText(10, c + 1, 3), "six");
  EXPECT_EQ(CurrentScreen().At(11, c).ch, 192);
  box.ShowHelpBox("");
}

TEST_F(DisplayTest, HelpBoxInMonochrome) {
  HelpBox box;
  SetMonochromeRequested(true);
  LocateCursor(5, 10);
  box.ShowHelpBox("mono");
  const int c = 40 - 6 / 2;
  EXPECT_EQ(CurrentScreen().At(6, c).attr, 112);
  EXPECT_EQ(CurrentScreen().At(7, c + 1).attr, 112);
  box.ShowHelpBox("");
  // The setting is not part of the box and would outlast it, so it is switched back for tests that
  // expect colours.
  SetMonochromeRequested(false);
}

TEST(PressedAttribute, Table) {
  struct Case {
    uint8_t ch, attr, pressed;
  };
  // For 221 with 0x19 the foreground is 9 and the background 1: 9 - 7 = 2 becomes the background
  // and 1 the foreground, giving 0x21.
  const Case cases[] = {
      {221, 0x07, 0x0F},  // half block, foreground 7 lights up
      {221, 0x19, 0x21},  // half block, bright foreground 9: swapped as a plain cell
      {222, 0x1C, 0x18},  // right half block: bright foreground dims to 8
      {'O', 0x1F, 0x01},  // white on blue: 15 loses 7, swap, background keeps 3 bits
      {'O', 0x47, 0x74},  // white (7) on red: plain swap
      {'O', 0x9E, 0x71},  // blinking yellow on blue: 14+16 loses 7 to 23, swapped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PressedAttribute(c.ch, c.attr), c.pressed)
        << "ch " << int(c.ch) << " attr " << int(c.attr);
  }
}

TEST_F(DisplayTest, PressButtonShowsThePressedColoursThenRestores) {
  PrintAt(std::string("\xDD OK \xDE"), 10, 20, 0x1F);
  // The left half block gets foreground 7, the case that lights up when pressed. With the 0x1F of
  // the other cells it would be swapped instead.
  CurrentScreen().At(10, 20).attr = 0x17;
  const Screen before = CurrentScreen();
  FieldDef button;
  button.FieldType = kButtonField;
  button.Row = 10;
  button.LeftCol = 20;
  button.RightCol = 25;
  PressButton(button);
  bool seen = false;
  for (const Screen& f : terminal_.frames) {
    // The three cells are the left half block, the "O" and the right half block, each following
    // its own rule. They must appear together in one frame, because the colours are restored
    // before PressButton returns.
    if (f.At(10, 20).attr == 0x1F && f.At(10, 22).attr == 0x01 && f.At(10, 25).attr == 0x18)
      seen = true;
  }
  EXPECT_TRUE(seen);
  EXPECT_TRUE(SameRows(CurrentScreen(), before, 1, 25));
}

TEST_F(DisplayTest, ReplaceAttributeKeepsCharactersAndOtherColours) {
  PaintOldScreen();
  const Screen old = CurrentScreen();
  // Taken from inside the rectangle, so at least this cell has to change.
  const uint8_t target = old.At(5, 5).attr;
  ReplaceAttribute(3, 3, 8, 70, target, 0x4E);
  const Screen& s = CurrentScreen();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const bool inside = r >= 3 && r <= 8 && c >= 3 && c <= 70;
      EXPECT_EQ(s.At(r, c).ch, old.At(r, c).ch);
      EXPECT_EQ(s.At(r, c).attr, inside && old.At(r, c).attr == target ? 0x4E : old.At(r, c).attr);
    }
  }
  // Nothing is compared after this call; it only has to cope with a rectangle larger than the
  // screen.
  ReplaceAttribute(-5, -5, 100, 200, 0x4E, 0x07);  // clipped to the screen
}

}  // namespace
}  // namespace warble
