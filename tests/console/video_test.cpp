// Screen primitives on the in-memory screen.
#include "console/video.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_terminal.h"

namespace warble {
namespace {

// Checks the drawing, saving and scrolling primitives against the cells of an in-memory screen of
// 25 rows and 80 columns. Each test gets its own console, draws through the functions under test
// and reads the cells back through s. Rows and columns count from 1, and a cell is a character
// with an attribute. Many tests copy the screen before a call, so they can also prove what the
// call left alone. Off-screen coordinates, short buffers and broken images must be clipped without
// harm.
class VideoTest : public ::testing::Test {
 protected:
  HeadlessConsole console;
  // A reference to the live screen, so drawing calls show up here at once and assigning to s puts
  // a saved picture back. A test that needs the old state must copy it into a Screen of its own.
  Screen& s = CurrentScreen();

  // Characters of row `row` from `col` for `len` cells, as code page 437 bytes.
  std::string Chars(int row, int col, int len) {
    std::string out;
    for (int c = col; c < col + len; ++c) out += static_cast<char>(s.At(row, c).ch);
    return out;
  }
  // Fills the screen with a pattern of characters and attributes.
  void Pattern() {
    // Cells one or two steps apart in a row or column get different letters (the steps change the
    // letter by 1, 2, 7 or 14), so a block moved by the wrong amount is noticed.
    for (int r = 1; r <= s.rows; ++r)
      for (int c = 1; c <= s.cols; ++c)
        s.At(r, c) = Cell{static_cast<uint8_t>('A' + (r * 7 + c) % 26),
                          static_cast<uint8_t>((r * 16 + c) & 0x7F)};
  }
};

TEST_F(VideoTest, PrintAtWithKeepAttributeChangesOnlyCharacters) {
  PaintRect(3, 1, 3, 80, 0x1E);
  // One cell gets a different attribute to show that each cell keeps its own, not that of the
  // first cell written.
  s.At(3, 12).attr = 0x4F;
  // 255 and -1 both mean "keep the attribute".
  PrintAt("Hello", 3, 10, 255);
  EXPECT_EQ(Chars(3, 10, 5), "Hello");
  EXPECT_EQ(s.At(3, 10).attr, 0x1E);
  EXPECT_EQ(s.At(3, 12).attr, 0x4F);
  PrintAt("Hi", 3, 10, -1);
  EXPECT_EQ(s.At(3, 11).attr, 0x1E);
  PrintAt("Yo", 3, 20, 0x70);
  EXPECT_EQ(s.At(3, 20).attr, 0x70);
  EXPECT_EQ(s.At(3, 21).attr, 0x70);
  EXPECT_EQ(s.At(3, 22).attr, 0x1E);
}

TEST_F(VideoTest, PrintAtRunsOnToTheNextRowAndStopsAtTheEnd) {
  PrintAt("ABCD", 2, 79, 7);
  EXPECT_EQ(Chars(2, 79, 2), "AB");
  EXPECT_EQ(Chars(3, 1, 2), "CD");
  // Past the last cell nothing is written, and nothing breaks.
  PrintAt("WXYZ", 25, 79, 7);
  // Only W and X fit in columns 79 and 80 of the last row; Y and Z are dropped and do not wrap
  // round to the top.
  EXPECT_EQ(Chars(25, 79, 2), "WX");
  PrintAt("far", 30, 1, 7);
  PrintAt("", 1, 1, 0x70);
  EXPECT_EQ(s.At(1, 1), Cell{});
}

TEST_F(VideoTest, PrintAtCursorWritesThereAndLeavesTheCursor) {
  LocateCursor(4, 6);
  PrintAtCursor("abc", 0x17);
  // The cursor has not moved, so Z replaces the a, and 255 keeps the 0x17 written before.
  PrintAtCursorDirect("Z", 255);
  EXPECT_EQ(Chars(4, 6, 3), "Zbc");
  EXPECT_EQ(s.At(4, 6).attr, 0x17);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorCol(), 6);
}

TEST_F(VideoTest, PrintToAdapterWritesForTheKnownKindsOnly) {
  struct Case {
    int kind;
    bool writes;
  };
  const Case cases[] = {{1, true},   {2, true},  {3, true},  {-1, true},  {-7, true},
                        {-11, true}, {0, false}, {4, false}, {-12, false}};
  for (const Case& c : cases) {
    // The row is blanked for each case, or an X from an earlier kind would hide a kind that writes
    // nothing.
    ClearRect(1, 1, 1, 80, 7);
    PrintToAdapter("X", 0x30, c.kind, 1, 5);
    EXPECT_EQ(s.At(1, 5).ch == 'X', c.writes) << "kind " << c.kind;
  }
}

TEST_F(VideoTest, PrintLinesTakesAWindowOfEachLine) {
  const std::vector<std::string> lines = {"zero", "first line", "ab", "third line here"};
  LocateCursor(5, 10);
  // The arguments are the first element (from 0), the number of lines, the first character (from
  // 1), the width and the attribute. Element 1, "first line", read from character 3 for six gives
  // "rst li".
  PrintLines(lines, 1, 4, 3, 6, 0x1F);
  EXPECT_EQ(Chars(5, 10, 6), "rst li");
  EXPECT_EQ(Chars(6, 10, 6), "      ");  // start beyond the element: blanks
  EXPECT_EQ(Chars(7, 10, 6), "ird li");
  EXPECT_EQ(Chars(8, 10, 6), "      ");  // past the array: blanks
  EXPECT_EQ(s.At(6, 12).attr, 0x1F);
  EXPECT_EQ(s.At(5, 16).ch, ' ');  // nothing beyond the width
  EXPECT_EQ(s.At(5, 16).attr, 7);
  EXPECT_EQ(CursorRow(), 5);
  PrintLinesOnPage(lines, 0, 1, 1, 4, 0x1F, 2);  // no page 2: nothing
  EXPECT_EQ(Chars(5, 10, 4), "rst ");
}

TEST_F(VideoTest, ReadScreenTextCopiesAsManyCharactersAsTheTextHolds) {
  // Six letters fit in columns 75 to 80 and "er" continues on row 8. Reading follows the same
  // wrap, so the word comes back whole.
  PrintAt("Customer", 7, 75, 7);
  std::string text(8, '?');
  ReadScreenText(7, 75, text);
  EXPECT_EQ(text, "Customer");
  std::string tail(4, '?');
  // Two of the four characters lie past the last cell. They are overwritten with blanks rather
  // than left as "?".
  ReadScreenText(25, 79, tail);
  EXPECT_EQ(tail, "    ");
}

TEST_F(VideoTest, SaveRectAndRestoreRectGiveBackCellsExactly) {
  Pattern();
  // The box lies over the pattern, so the saved area holds both frame and filling, and its first
  // cell is the corner, 201.
  DrawBox(2, 2, 6, 30, 2, 0x1F);
  const Screen before = s;
  SavedRect saved = SaveRect(2, 2, 6, 30);
  EXPECT_EQ(saved.cells.size(), 5u * 29u);
  EXPECT_EQ(UnpackCell(saved.cells[0]), (Cell{201, 0x1F}));
  // The clearing goes beyond the saved area, so the cells around it show whether the restore kept
  // to its bounds.
  ClearRect(1, 1, 25, 80, 0x40);
  RestoreRect(2, 2, 6, 30, saved);
  for (int r = 2; r <= 6; ++r)
    for (int c = 2; c <= 30; ++c) EXPECT_EQ(s.At(r, c), before.At(r, c)) << r << "," << c;
  EXPECT_EQ(s.At(1, 1), (Cell{' ', 0x40}));
  EXPECT_EQ(s.At(7, 2), (Cell{' ', 0x40}));
}

TEST_F(VideoTest, WholeScreenBufferIs2000Cells) {
  Pattern();
  const Screen before = s;
  std::vector<uint16_t> buffer;
  SaveRectDirect(1, 1, 25, 80, buffer);
  ASSERT_EQ(buffer.size(), 2000u);
  // Cells are stored row by row: 80 for row 1 and one more to reach row 2, column 2.
  EXPECT_EQ(buffer[81], PackCell(before.At(2, 2)));
  ClearRect(1, 1, 25, 80, 7);
  RestoreRectDirect(1, 1, 25, 80, buffer);
  EXPECT_EQ(s.cells, before.cells);
}

TEST_F(VideoTest, RectanglesOffTheScreenAndShortBuffersAreClipped) {
  Pattern();
  const Screen before = s;
  SavedRect saved = SaveRect(24, 79, 27, 82);
  // Cells off the screen keep their place in the buffer as default cells: 4 by 4 gives 16, though
  // only four are on the screen. This keeps the row step the same for saving and restoring.
  EXPECT_EQ(saved.cells.size(), 16u);
  EXPECT_EQ(UnpackCell(saved.cells[0]), before.At(24, 79));
  EXPECT_EQ(UnpackCell(saved.cells[2]), Cell{});  // column 81 is off the screen
  ClearRect(20, 70, 30, 90, 7);
  RestoreRect(24, 79, 27, 82, saved);
  EXPECT_EQ(s.At(25, 80), before.At(25, 80));
  // A buffer shorter than the rectangle restores the cells it has.
  ClearRect(1, 1, 25, 80, 7);
  RestoreRect(1, 1, 2, 80, SavedRect{});
  RestoreRect(1, 1, 2, 80, std::vector<uint16_t>{PackCell(Cell{'Q', 0x12})});
  EXPECT_EQ(s.At(1, 1), (Cell{'Q', 0x12}));
  EXPECT_EQ(s.At(1, 2), (Cell{' ', 7}));
}

TEST_F(VideoTest, WildArgumentsLeaveMemoryAlone) {
  Pattern();
  const Screen before = s;
  // A height or width worked out from these two limits does not fit in an int, so a rectangle must
  // be cut to the screen before its size is computed.
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  EXPECT_TRUE(SaveRect(small, small, big, big).cells.empty());
  EXPECT_TRUE(SaveRect(5, 5, 4, 4).cells.empty());
  RestoreRect(small, 1, big, 80, std::vector<uint16_t>(10, 0));
  ScrollRectUp(small, small, big, big, big);
  EXPECT_EQ(s.cells.size(), 2000u);
  EXPECT_EQ(s.At(12, 40).ch, ' ');  // a scroll of everything blanks the screen
  // The scroll above blanked the screen; the pattern is put back so that the off-screen calls
  // below can be compared with it.
  s = before;
  DrawBox(small, small, big, big, 1, 7);  // the frame lies off the screen
  DrawBox(big, big, small, small, 1, 7);
  PrintAt("x", small, small, 7);
  PrintAt("x", big, big, 7);
  EXPECT_EQ(s.cells, before.cells);
  DrawBox(1, 1, 25, big, 2, 7);
  EXPECT_EQ(s.At(1, 1).ch, 201);
  // The right-hand corner is far off the screen, so column 80 shows the horizontal line, 205.
  // Pulling the box in to fit would put a corner, 187, here.
  EXPECT_EQ(s.At(1, 80).ch, 205);
  EXPECT_EQ(s.At(12, 1).ch, 186);
  LocateCursor(25, 1);
  // The huge line count and width are cut to what is left of the screen, here one row, and the
  // text is padded up to column 80.
  PrintLines({"abc"}, 0, big, 1, big, 0x1F);
  EXPECT_EQ(Chars(25, 1, 4), "abc ");
  EXPECT_EQ(s.At(25, 80).attr, 0x1F);
}

TEST_F(VideoTest, RestoreRectFromWideStepsThroughAWiderImage) {
  // A saved image 10 cells wide, 3 rows: cell (r, c) holds 'a' + r * 10 + c.
  std::vector<uint16_t> wide;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 10; ++c)
      wide.push_back(PackCell(Cell{static_cast<uint8_t>('0' + r * 10 + c), 0x21}));
  // Take columns 3..5 of rows 1..2 of the image into (5, 20)-(6, 22).
  RestoreRectFromWide(5, 20, 6, 22, 10, wide, 1 * 10 + 3);
  // The start offset 13 is row 1, column 3 of the image, counted from 0, and '0' + 13 is "=". The
  // second row begins a full image width later, at 23, which gives "G".
  EXPECT_EQ(Chars(5, 20, 3), std::string("=>?"));
  EXPECT_EQ(Chars(6, 20, 3), std::string("GHI"));
  EXPECT_EQ(s.At(5, 20).attr, 0x21);
  EXPECT_EQ(s.At(5, 23), Cell{});
  // A start past the end of the buffer restores nothing.
  RestoreRectFromWide(8, 1, 8, 3, 10, wide, 500);
  // The image has only 30 cells, so offset 500 has nothing to give and the screen cell stays as it
  // was.
  EXPECT_EQ(s.At(8, 1), Cell{});
}

TEST_F(VideoTest, ClearAndPaintRect) {
  Pattern();
  const Screen before = s;
  ClearRect(3, 3, 4, 5, 0x1F);
  EXPECT_EQ(Chars(3, 3, 3), "   ");
  EXPECT_EQ(s.At(4, 5).attr, 0x1F);
  EXPECT_EQ(s.At(4, 6), before.At(4, 6));
  ClearRect(6, 6, 6, 8, 255);
  // With 255 only the character is blanked.
  EXPECT_EQ(s.At(6, 7), (Cell{' ', before.At(6, 7).attr}));
  PaintRect(10, 1, 10, 80, 0x4E);
  EXPECT_EQ(s.At(10, 40), (Cell{before.At(10, 40).ch, 0x4E}));
  // A page that does not exist makes the call do nothing; -1 stands for the current page.
  PaintRectOnPage(11, 1, 11, 2, 0x4E, 1);  // no page 1
  EXPECT_EQ(s.At(11, 1), before.At(11, 1));
  PaintRectOnPage(11, 1, 11, 2, 0x4E, -1);
  EXPECT_EQ(s.At(11, 1).attr, 0x4E);
}

TEST_F(VideoTest, DoubleBoxOnFiveTenEightTwenty) {
  Pattern();
  const Screen before = s;
  DrawBox(5, 10, 8, 20, 2, 0x1F);
  EXPECT_EQ(s.At(5, 10).ch, 201);
  EXPECT_EQ(s.At(5, 20).ch, 187);
  EXPECT_EQ(s.At(8, 10).ch, 200);
  EXPECT_EQ(s.At(8, 20).ch, 188);
  EXPECT_EQ(Chars(5, 11, 9), std::string(9, '\xcd'));
  EXPECT_EQ(Chars(8, 11, 9), std::string(9, '\xcd'));
  for (int r = 6; r <= 7; ++r) {
    EXPECT_EQ(s.At(r, 10), (Cell{186, 0x1F}));
    EXPECT_EQ(s.At(r, 20), (Cell{186, 0x1F}));
    // A box draws its frame only, so text already inside it survives.
    for (int c = 11; c <= 19; ++c) EXPECT_EQ(s.At(r, c), before.At(r, c));
  }
  EXPECT_EQ(s.At(5, 9), before.At(5, 9));
  EXPECT_EQ(s.At(9, 10), before.At(9, 10));
}

TEST_F(VideoTest, BoxStyles) {
  struct Case {
    int style;
    uint8_t h, v, tl, tr, bl, br;
  };
  // Styles 1 to 4 select line-drawing sets. With 42 the style number itself is the character used
  // for every part of the frame.
  const Case cases[] = {
      {1, 196, 179, 218, 191, 192, 217}, {2, 205, 186, 201, 187, 200, 188},
      {3, 205, 179, 213, 184, 212, 190}, {4, 196, 186, 214, 183, 211, 189},
      {42, 42, 42, 42, 42, 42, 42},
  };
  for (const Case& c : cases) {
    ClearRect(1, 1, 25, 80, 0x30);
    DrawBoxOnPage(2, 3, 5, 7, c.style, 255, 0);
    EXPECT_EQ(s.At(2, 3).ch, c.tl) << c.style;
    EXPECT_EQ(s.At(2, 4).ch, c.h) << c.style;
    EXPECT_EQ(s.At(2, 7).ch, c.tr) << c.style;
    EXPECT_EQ(s.At(3, 3).ch, c.v) << c.style;
    EXPECT_EQ(s.At(4, 7).ch, c.v) << c.style;
    EXPECT_EQ(s.At(5, 3).ch, c.bl) << c.style;
    EXPECT_EQ(s.At(5, 6).ch, c.h) << c.style;
    EXPECT_EQ(s.At(5, 7).ch, c.br) << c.style;
    EXPECT_EQ(s.At(5, 7).attr, 0x30) << c.style;  // 255 kept the attribute
  }
  // A frame hanging off the screen draws what is on it.
  DrawBox(24, 78, 27, 83, 1, 7);
  EXPECT_EQ(s.At(24, 78).ch, 218);
  // The bottom edge would be on row 27, so row 25 still shows the left side, 179, and no corner.
  EXPECT_EQ(s.At(25, 78).ch, 179);
}

TEST_F(VideoTest, ScrollUpByTheFullHeightBlanksAndKeepsAttributes) {
  Pattern();
  const Screen before = s;
  ScrollRectUp(3, 5, 6, 12, 4);
  // Scrolling moves characters with their attributes, but a cell that is blanked keeps the
  // attribute it had.
  for (int r = 3; r <= 6; ++r)
    for (int c = 5; c <= 12; ++c) EXPECT_EQ(s.At(r, c), (Cell{' ', before.At(r, c).attr}));
  EXPECT_EQ(s.At(2, 5), before.At(2, 5));
  EXPECT_EQ(s.At(7, 5), before.At(7, 5));
  ScrollRectUp(10, 1, 12, 5, 9);  // more than the height: all blank
  EXPECT_EQ(s.At(10, 1).ch, ' ');
}

TEST_F(VideoTest, ScrollInEachDirection) {
  struct Case {
    void (*scroll)(int, int, int, int, int, int);
    int dr, dc;  // the source of cell (r, c) is (r + dr, c + dc)
  };
  const Case cases[] = {{ScrollRectUp, 2, 0},
                        {ScrollRectDown, -2, 0},
                        {ScrollRectLeft, 0, 2},
                        {ScrollRectRight, 0, -2}};
  const int top = 5, left = 10, bottom = 10, right = 20;
  for (const Case& k : cases) {
    Pattern();
    const Screen before = s;
    // The page must be given here, because a call through a function pointer cannot use default
    // arguments.
    k.scroll(top, left, bottom, right, 2, -1);
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) {
        // Scrolling up by 2, cell (5, 10) takes what was in (7, 10). For rows 9 and 10 the source
        // would be row 11 or 12, below the rectangle, so they turn blank instead of pulling in
        // outside text.
        const int sr = r + k.dr, sc = c + k.dc;
        if (sr >= top && sr <= bottom && sc >= left && sc <= right)
          EXPECT_EQ(s.At(r, c), before.At(sr, sc)) << r << "," << c;
        else
          EXPECT_EQ(s.At(r, c), (Cell{' ', before.At(r, c).attr})) << r << "," << c;
      }
    EXPECT_EQ(s.At(top - 1, left), before.At(top - 1, left));
    EXPECT_EQ(s.At(bottom, right + 1), before.At(bottom, right + 1));
  }
  Pattern();
  const Screen before = s;
  // A count of 0 moves nothing; it does not blank the rectangle.
  ScrollRectUp(top, left, bottom, right, 0);
  ScrollRectDown(top, left, bottom, right, 1, 3);  // no page 3
  EXPECT_EQ(s.cells, before.cells);
}

TEST_F(VideoTest, PackedImageRepeatMarkerAndDisplayModes) {
  // The first four bytes are top, left, bottom and right. Then comes the marker 7, a count n, the
  // character and its attribute, which fill n + 1 cells, here five. The count is written in octal
  // because a hex escape would take the A as a digit.
  const std::string image = std::string("\x03\x05\x03\x09", 4) + "\x07\004A\x1f";
  DrawScreenImage(image, 0);
  for (int c = 5; c <= 9; ++c) EXPECT_EQ(s.At(3, c), (Cell{'A', 31}));
  EXPECT_EQ(s.At(3, 10), Cell{});
  DrawScreenImage(image, 2);
  for (int c = 5; c <= 9; ++c) EXPECT_EQ(s.At(3, c), (Cell{'A', 120}));
}

TEST_F(VideoTest, PackedImageRunsCrossRowsAndStoreCharacterSeven) {
  // Rows 2-3, columns 1-3: a run of four 'x', then a literal character 7
  // (marker with n = 0), then 'y'.
  const std::string image = std::string("\x02\x01\x03\x03", 4) + "\x07\x03x\x17" +
                            std::string("\x07\x00\x07\x2f", 4) + "y\x70";
  DrawScreenImage(image, 0);
  EXPECT_EQ(Chars(2, 1, 3), "xxx");
  EXPECT_EQ(s.At(3, 1), (Cell{'x', 0x17}));
  EXPECT_EQ(s.At(3, 2), (Cell{7, 0x2f}));
  EXPECT_EQ(s.At(3, 3), (Cell{'y', 0x70}));
}

TEST_F(VideoTest, TruncatedOrOversizedImagesStopSafely) {
  Pattern();
  const Screen before = s;
  // With only half of the four bounds present, nothing is drawn.
  DrawScreenImage(std::string("\x01\x01", 2), 0);
  // The cell "ab" is complete and is drawn as character a with attribute b. The marker after it
  // lacks its count, so drawing ends there.
  DrawScreenImage(std::string("\x01\x01\x01\x05", 4) + "ab\x07", 0);
  EXPECT_EQ(s.At(1, 1), (Cell{'a', 'b'}));
  EXPECT_EQ(s.At(1, 2), before.At(1, 2));
  // Bounds past the screen: only the cells on it are drawn.
  DrawScreenImage(std::string("\x19\x4f\x1b\x52", 4) + "\x07\xffZ\x07", 0);
  EXPECT_EQ(s.At(25, 79), (Cell{'Z', 7}));
  EXPECT_EQ(s.At(25, 80), (Cell{'Z', 7}));
}

TEST_F(VideoTest, DisplayModeTable) {
  struct Case {
    int attr, mode, shown;
  };
  // Modes 0 and 5 change nothing. In every row the bright bit (8) and the blink bit (0x80)
  // survive: mode 2 turns 0x1F into 0x78 but 0x12 into 0x70, and mode 1 turns 0x9C into 0x8F.
  const Case cases[] = {
      {0x1F, 0, 0x1F}, {0x1F, 5, 0x1F}, {0x1F, 1, 0x0F}, {0x9C, 1, 0x8F}, {0x1F, 2, 0x78},
      {0x12, 2, 0x70}, {0x12, 3, 0x07}, {0x10, 3, 0x70}, {0x18, 3, 0x78}, {0x17, 4, 0x07},
      {0x9F, 4, 0x8F}, {0x13, 4, 0x70}, {0x30, 4, 0x70},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayModeAttr(c.attr, c.mode), c.shown) << c.attr << " mode " << c.mode;
}

TEST_F(VideoTest, ImageIntoABufferLaidOutLikeTheScreen) {
  const std::string image = std::string("\x02\x4f\x03\x50", 4) + "\x07\x03q\x1f";
  std::vector<uint16_t> buffer;
  DrawScreenImageToBuffer(image, buffer, 1);
  // The buffer is sized from row 1 to the image's bottom row at full screen width, so index (row -
  // 1) * 80 + column - 1 finds a cell. Cells outside the image are default ones.
  ASSERT_EQ(buffer.size(), 3u * 80u);
  EXPECT_EQ(UnpackCell(buffer[80 + 78]), (Cell{'q', 0x0F}));
  EXPECT_EQ(UnpackCell(buffer[80 + 79]), (Cell{'q', 0x0F}));
  EXPECT_EQ(UnpackCell(buffer[160 + 79]), (Cell{'q', 0x0F}));
  EXPECT_EQ(UnpackCell(buffer[0]), Cell{});
  EXPECT_EQ(s.At(2, 79), Cell{});  // the screen is untouched
}

TEST_F(VideoTest, PackAndUnpackAttributes) {
  // Adding 16 to the foreground asks for blinking, which is stored as bit 7: 14 + 1 * 16 + 128 =
  // 158. Unpacking gives the 16 back as part of the foreground.
  EXPECT_EQ(PackAttr(14 + 16, 1), 158);
  int fg = 0, bg = 0;
  UnpackAttr(158, fg, bg);
  EXPECT_EQ(fg, 30);
  EXPECT_EQ(bg, 1);
  EXPECT_EQ(PackAttr(0, 7), 112);
  // 9 is cut to 1, giving 15 + 16 = 31, so a large background cannot set the blink bit.
  EXPECT_EQ(PackAttr(15, 9), 31);  // background keeps three bits
  UnpackAttr(0x4E, fg, bg);
  EXPECT_EQ(fg, 14);
  EXPECT_EQ(bg, 4);
}

TEST_F(VideoTest, MonochromeAndCursorCellFollowTheTerminal) {
  EXPECT_EQ(DetectAdapter(), Adapter::VgaColour);
  EXPECT_FALSE(MonochromeAdapter());
  EXPECT_EQ(CursorCellBottom(), 7);
  EXPECT_EQ(ScreenRows(), 25);
  // Detection is remembered until the terminal is installed again.
  console.terminal.SetColour(false);
  EXPECT_EQ(DetectAdapter(), Adapter::VgaColour);
  EXPECT_FALSE(MonochromeAdapter());
  // Installing the same terminal again drops the remembered adapter; changing its colour setting
  // alone had no effect on the answers.
  SetTerminal(&console.terminal);
  EXPECT_EQ(DetectAdapter(), Adapter::Monochrome);
  EXPECT_TRUE(MonochromeAdapter());
  EXPECT_EQ(CursorCellBottom(), 12);
}

}  // namespace
}  // namespace warble
