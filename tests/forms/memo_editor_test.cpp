// The memo editor on the headless console: wrapping a stored value on open,
// the editing keys, typing over the margin, text full, the mouse, standalone
// runs, and after every key a window equal to a full redraw of the text.
#include "forms/memo_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_terminal.h"
#include "console/keys.h"
#include "console/video.h"

namespace warble {
namespace {

// Keys built by ScanKey are told apart by scan code. KeyNumber gives them back negated, which is
// how the random test recognises kUp (-72) and kRight (-77).
const std::string kUp = ScanKey(72), kDown = ScanKey(80), kLeft = ScanKey(75), kRight = ScanKey(77),
                  kHome = ScanKey(71), kEnd = ScanKey(79), kCtrlLeft = ScanKey(115),
                  kCtrlRight = ScanKey(116), kCtrlHome = ScanKey(119), kCtrlEnd = ScanKey(117),
                  kPgUp = ScanKey(73), kPgDn = ScanKey(81), kCtrlPgUp = ScanKey(132),
                  kCtrlPgDn = ScanKey(118), kIns = ScanKey(82), kDel = ScanKey(83),
                  kShiftTab = ScanKey(15), kF1 = ScanKey(59);
using Lines = std::vector<std::string>;

// These keys are one control byte each. A Ctrl-letter is the letter's place in the alphabet: Y is
// the 25th letter, hence 0x19, N the 14th, 0x0e, and P the 16th, 0x10.
const std::string kEnter = "\r", kBackspace = "\b", kTab = "\t", kEsc = "\x1b", kCtrlY = "\x19",
                  kCtrlN = "\x0e", kCtrlP = "\x10";
// Differs from the 0x70 of the form text and the 112 of the reversed line, so a cell that the
// editor failed to paint shows up by its attribute even where the character happens to match.
constexpr int kAttr = 0x1E;
constexpr int kIdleTicks = 1000000;  // room for every empty poll a test makes

// A headless terminal that can keep the frames it is shown.
class FrameTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  // The base class shows the screen first, then a copy is kept. It has to be a copy, because the
  // caller goes on drawing into the same Screen and a reference would show only the last state.
  void Present(const Screen& screen) override {
    HeadlessTerminal::Present(screen);
    if (recording) frames.push_back(screen);
  }
  // Off by default. Each presented frame stores a whole Screen, so a test switches this on around
  // the one key whose intermediate frames it wants to look at.
  bool recording = false;
  std::vector<Screen> frames;
};

// The installed frame terminal and virtual clock of one test.
struct FrameConsole {
  // Must stay above terminal: the terminal is built with a reference to the clock, and members are
  // constructed in declaration order and destroyed in reverse.
  VirtualClock clock;
  FrameTerminal terminal{clock};
  // Installs pointers to this object's own members as the process-wide terminal and clock, so the
  // object has to outlive every console call of the test.
  FrameConsole() {
    SetTerminal(&terminal);
    SetClock(&clock);
  }
  // Takes the pointers out again before the members are destroyed, so that the next test does not
  // inherit a dangling terminal or clock.
  ~FrameConsole() {
    SetTerminal(nullptr);
    SetClock(nullptr);
  }
  // Not copyable: the installed pointers would still refer to the members of the original.
  FrameConsole(const FrameConsole&) = delete;
  FrameConsole& operator=(const FrameConsole&) = delete;
};

// Fixture that keeps the editor's whole conversation in members: a test changes lines_, win_, key_
// or action_, calls QEDITS with them, and reads the result from the same members. Open and Press
// also compare the screen with the text after each call, so a test that uses them checks the
// drawing without asking for it.
class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scripted input has to be queued ahead of the idle pause, or it would come due only after the
    // million idle ticks. The call is made here and not in a constructor so that the override of
    // the derived fixture runs.
    ScriptInput();
    con_.terminal.Pause(kIdleTicks);
    int present = 0;
    MouseInit(present);
  }
  // Input a test needs before the idle pause (presses, standalone keys).
  virtual void ScriptInput() {}

  // Opens the editor on `value` in line 1 of a `capacity`-line array, the
  // window at (row, col).
  void Open(const std::string& value, int capacity, int height, int width, int wrap,
            int insert = -1, int row = 5, int col = 10) {
    // Needs a capacity of at least 1, since the stored value goes into the first element. The
    // other lines start empty and are the room that wrapping may use.
    lines_.assign(static_cast<size_t>(capacity), "");
    lines_[0] = value;
    // A fresh record, so that scroll position, cursor and status of an earlier open in the same
    // test do not carry over.
    win_ = EditWindow{};
    win_.Height = static_cast<int16_t>(height);
    win_.Width = static_cast<int16_t>(width);
    win_.WrapWidth = static_cast<int16_t>(wrap);
    win_.TabWidth = 4;
    win_.TextAttr = kAttr;
    // -1 is insert mode, the default of this helper, and 1 is overwrite mode.
    win_.InsertMode = static_cast<int16_t>(insert);
    // The record gets no position here. The window's top left corner comes from where the cursor
    // stands at the open.
    LocateCursor(row, col);
    action_ = kMemoOpen;
    key_.clear();
    editor_.QEDITS(lines_, key_, action_, win_);
    // The editor moves the action on by itself: after an open it asks for keys, and after a close
    // it is back at kMemoOpen.
    EXPECT_EQ(action_, kMemoKey);
    EXPECT_TRUE(WindowIsFullRedraw()) << "after the open";
  }

  // Hands one key to the editor and checks the window against a full redraw.
  void Press(const std::string& key) {
    // An empty key is allowed and makes the call a poll without a keystroke, which is how the
    // mouse tests let the editor see a press.
    key_ = key;
    action_ = kMemoKey;
    editor_.QEDITS(lines_, key_, action_, win_);
    EXPECT_EQ(action_, kMemoKey);
    // A failed check here does not stop the test, so a long key sequence reports each key that
    // left a wrong window. KeyNumber makes control and scan keys readable in the message.
    EXPECT_TRUE(WindowIsFullRedraw()) << "after key " << KeyNumber(key);
  }

  // Types every byte of text as a key.
  void TypeText(const std::string& text) {
    for (char c : text) Press(std::string(1, c));
  }

  // Lines 1 .. n of the array.
  std::vector<std::string> First(int n) const {
    return std::vector<std::string>(lines_.begin(), lines_.begin() + n);
  }

  // Whether the window's cells are exactly what drawing the text afresh at the
  // record's first line and column shows, and the cursor is on its cell.
  ::testing::AssertionResult WindowIsFullRedraw() const {
    // The expectation is built from lines_ and the record alone, not from the editor's drawing
    // code, so a partial redraw that forgets a cell is caught.
    const Screen& s = CurrentScreen();
    for (int r = 0; r < win_.Height; ++r) {
      // Line numbers in the record count from 1 and the vector from 0. Rows below the end of the
      // array are expected blank, as when a 5-row window stands over 3 lines.
      const int k = win_.FirstLine + r;
      const std::string line =
          k >= 1 && k <= static_cast<int>(lines_.size()) ? lines_[static_cast<size_t>(k - 1)] : "";
      for (int c = 0; c < win_.Width; ++c) {
        // FirstCol also counts from 1. With FirstCol 236 in a 20-column window, the cells show
        // string positions 235 to 254, and positions past the end of the line must be blanks.
        const int pos = win_.FirstCol - 1 + c;
        const uint8_t want = pos < static_cast<int>(line.size())
                                 ? static_cast<uint8_t>(line[static_cast<size_t>(pos)])
                                 : ' ';
        // Uses the position in the record, not the one passed to Open, because the editor may
        // shift a window that would not fit on the screen.
        const Cell& got = s.At(win_.TopRow + r, win_.LeftCol + c);
        if (got.ch != want || got.attr != kAttr) {
          return ::testing::AssertionFailure()
                 << "window row " << r + 1 << " column " << c + 1 << ": shows '" << got.ch
                 << "' attr " << int(got.attr) << ", a full redraw shows '" << want << "'\n"
                 << DumpScreen(s);
        }
      }
    }
    const int row = win_.TopRow + win_.CursorLine - win_.FirstLine;
    const int col = win_.LeftCol + win_.CursorCol - win_.FirstCol;
    if (s.cursor_row != row || s.cursor_col != col || !s.cursor_visible) {
      return ::testing::AssertionFailure() << "cursor at " << s.cursor_row << "," << s.cursor_col
                                           << ", expected " << row << "," << col;
    }
    return ::testing::AssertionSuccess();
  }

  // Declared before the editor, so the terminal is installed before the editor is built and
  // removed only after the editor is gone.
  FrameConsole con_;
  // One editor serves all calls of a test, even when a second memo is opened in between.
  MemoEditor editor_;
  std::vector<std::string> lines_;
  EditWindow win_;
  std::string key_;
  int action_ = 0;
};

// The last line holding text (0 when none).
int LastNonEmptyLineOf(const Lines& lines) {
  // Counts down from the end and returns a 1-based line number, so that it can be compared
  // directly with LinesInUse.
  for (int k = static_cast<int>(lines.size()); k >= 1; --k) {
    if (!lines[static_cast<size_t>(k - 1)].empty()) return k;
  }
  return 0;
}

// The words of the lines in order, whatever the line breaks.
std::vector<std::string> Words(const Lines& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    std::string w;
    // The added blank closes the last word of the line, so a line break separates words just as a
    // blank does. Runs of blanks give no empty words.
    for (char c : l + " ") {
      if (c == ' ') {
        if (!w.empty()) out.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
  }
  return out;
}

// --- Opening a stored value ---------------------------------------------------------

struct OpenCase {
  const char* name;
  std::string value;
  Lines expected;
};

// googletest finds this by argument lookup and prints the case name in messages instead of the raw
// bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class MemoOpenTest : public MemoTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(MemoOpenTest, StoredValueOpensAsLines) {
  const OpenCase& c = GetParam();
  Open(c.value, 8, 5, 21, 20);
  const int n = static_cast<int>(c.expected.size());
  EXPECT_EQ(First(n), c.expected);
  // Wrapping must leave nothing behind below the result. The index is valid because each expected
  // list is shorter than the 8 lines opened.
  EXPECT_EQ(lines_[static_cast<size_t>(n)], "");
  EXPECT_EQ(win_.LinesInUse, n);
  EXPECT_EQ(win_.Changed, 0);  // reflowing is not an edit
  EXPECT_EQ(win_.Status, kMemoStatusNormal);
}

// The byte 0x14 ends each stored line. At margin 20, "Call the office" (15) plus a blank and
// "about" (5) makes 21, so nothing moves up. "Call Bob" and "at the yard" would make exactly 8 + 1
// + 11 = 20 and still stay apart, while the lone "World" is pulled up. The 30-letter word is cut
// into 20 and 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoOpenTest,
    ::testing::Values(
        // Nine words, 49 characters: broken at the last blank before column 21.
        OpenCase{"sentence",
                 "Please send the new estimates to Walter by Friday\x14",
                 {"Please send the new", "estimates to Walter", "by Friday"}},
        OpenCase{"single_word_pulled_up", "Hello\x14World\x14", {"Hello World"}},
        OpenCase{"second_line_does_not_fit",
                 "Call the office\x14"
                 "about the new roof\x14",
                 {"Call the office", "about the new roof"}},
        OpenCase{"second_line_fits_but_has_words",
                 "Call Bob\x14"
                 "at the yard\x14",
                 {"Call Bob", "at the yard"}},
        OpenCase{"long_word_cut_at_margin",
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD\x14",
                 {"ABCDEFGHIJKLMNOPQRST", "UVWXYZABCD"}},
        OpenCase{"blank_line_between_paragraphs",
                 "Para one.\x14\x14Para two.\x14",
                 {"Para one.", "", "Para two."}},
        OpenCase{"indented_line_stays", "Items:\x14   nails\x14", {"Items:", "   nails"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoTest, JoinedLinesReopenAsTheSameLines) {
  Open("Please send the new estimates to Walter by Friday\x14\x14    Thanks.\x14", 10, 6, 21, 20);
  const Lines before = First(5);
  // The join writes one end mark per line up to the last one with text. The blank line survives as
  // two marks in a row, and the five unused lines at the end of the array leave no trace.
  const std::string stored = MemoJoin(lines_);
  EXPECT_EQ(stored,
            "Please send the new\x14"
            "estimates to Walter\x14"
            "by Friday\x14\x14"
            "    Thanks.\x14");
  action_ = kMemoClose;
  editor_.QEDITS(lines_, key_, action_, win_);
  Open(stored, 10, 6, 21, 20);
  EXPECT_EQ(First(5), before);
}

TEST_F(MemoTest, CloseRestoresTheScreenUnderTheWindow) {
  // Printed at the very corner where the window will open, and longer than the window is wide, so
  // the memo surely covers some of it.
  PrintAt("form text under the memo", 5, 10, 0x70);
  const Screen before = CurrentScreen();
  Open("Some memo text\x14", 4, 3, 21, 20);
  EXPECT_NE(CurrentScreen().cells, before.cells);
  action_ = kMemoClose;
  editor_.QEDITS(lines_, key_, action_, win_);
  EXPECT_EQ(action_, kMemoOpen);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

TEST_F(MemoTest, TextFullKeepsEveryWordAndSaysSo) {
  Open("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii\x14", 2, 2, 21, 20);
  EXPECT_EQ(win_.Status, kMemoStatusFull);
  EXPECT_EQ(lines_[0], "aaaa bbbb cccc dddd");
  EXPECT_EQ(lines_[1], "eeee ffff gggg hhhh iiii");  // no room to break it: it stays whole
  // Ctrl-N needs a free line to push the text down, and both lines are taken. It must refuse
  // rather than drop the last line.
  Press(kCtrlN);
  EXPECT_EQ(win_.Status, kMemoStatusFull);
  EXPECT_EQ(lines_[0], "aaaa bbbb cccc dddd");
  Press(kLeft);
  EXPECT_EQ(win_.Status, kMemoStatusNormal);  // reset at each call
}

TEST_F(MemoTest, AnEmptyLineArrayGetsItsOneLine) {
  // The editor cannot work without a line for its cursor, so the open itself grows the array to
  // one element. From then on that is the capacity: Enter and Down find no second line.
  lines_.clear();
  win_.Height = 3;
  win_.Width = 21;
  win_.WrapWidth = 20;
  win_.TextAttr = kAttr;
  LocateCursor(5, 10);
  action_ = kMemoOpen;
  editor_.QEDITS(lines_, key_, action_, win_);
  ASSERT_EQ(lines_.size(), 1u);
  TypeText("fits");
  Press(kEnter);  // no line to go to
  Press(kDown);
  EXPECT_EQ(lines_, (Lines{"fits"}));
  EXPECT_EQ(win_.CursorLine, 1);
}

// --- Cursor keys ------------------------------------------------------------------------

TEST_F(MemoTest, EndGoesWhereTheNextWordWouldBeTyped) {
  struct Case {
    std::string value;
    int column;
  };
  // End leaves the blanks that belong before the next word: after "Done." (5 characters) two of
  // them, giving column 8, after "Done" one, giving 6. An empty line needs none.
  for (const Case& c : {Case{"Done.\x14", 8}, Case{"Done\x14", 6}, Case{"", 1}}) {
    SCOPED_TRACE(c.value);
    Open(c.value, 4, 3, 21, 20);
    Press(kEnd);
    EXPECT_EQ(win_.CursorCol, c.column);
    // Closed before the next open, since each open would otherwise put a window over one still on
    // the screen.
    action_ = kMemoClose;
    editor_.QEDITS(lines_, key_, action_, win_);
  }
}

TEST_F(MemoTest, HomeGoesToTheIndentThenToColumnOne) {
  // The open leaves the cursor in column 1, so the first Home moves right to the indent, and only
  // a Home pressed on the indent goes to column 1.
  Open("   abc\x14", 4, 3, 21, 20);
  Press(kHome);
  EXPECT_EQ(win_.CursorCol, 4);
  Press(kHome);
  EXPECT_EQ(win_.CursorCol, 1);
}

TEST_F(MemoTest, RightHeldDownStopsAtColumn255) {
  Open("", 4, 3, 20, 0);
  // A held key repeats faster than it is handled: the waiting repeat is merged.
  Press(kRight);
  EXPECT_EQ(win_.CursorCol, 2);
  while (win_.CursorCol < 255) {
    const int before = win_.CursorCol;
    // The waiting copy is swallowed by the key being handled, so one call moves two columns: 2, 4,
    // 6 up to 254. The last step would be 256 and is held at 255.
    StuffKeys(kRight);
    Press(kRight);
    ASSERT_EQ(win_.CursorCol, std::min(before + 2, 255));
  }
  StuffKeys(kRight);
  Press(kRight);
  EXPECT_EQ(win_.CursorCol, 255);
  EXPECT_EQ(win_.FirstCol, 255 - 20 + 1);
  // One character more may be typed there; the line then holds 255 and the
  // cursor stands at 256, where typing stops.
  TypeText("xy");
  // The y is refused without a trace. The line still ends in x, and the cursor stays one past the
  // last character.
  EXPECT_EQ(lines_[0].size(), 255u);
  EXPECT_EQ(lines_[0].back(), 'x');
  EXPECT_EQ(win_.CursorCol, 256);
}

TEST_F(MemoTest, WordKeysStopOnWordStartsAcrossLines) {
  Open(
      "Cut (two) boards\x14"
      "fit=them\x14",
      4, 3, 21, 20);
  ASSERT_EQ(First(2), (Lines{"Cut (two) boards", "fit=them"}));
  // The bracket does not belong to the word: in "Cut (two) boards" it stands in column 5 and the
  // word starts in 6. Likewise the equals sign in "fit=them" makes column 5 a word start.
  const std::vector<int> rightStops = {6, 11};
  for (int stop : rightStops) {
    Press(kCtrlRight);
    EXPECT_EQ(win_.CursorCol, stop);
  }
  Press(kCtrlRight);  // past the end: on to the next line's first word
  EXPECT_EQ(win_.CursorLine, 2);
  EXPECT_EQ(win_.CursorCol, 1);
  Press(kCtrlRight);
  EXPECT_EQ(win_.CursorCol, 5);
  Press(kCtrlLeft);
  EXPECT_EQ(win_.CursorCol, 1);
  Press(kCtrlLeft);  // column 1: back to the previous line's last word
  EXPECT_EQ(win_.CursorLine, 1);
  EXPECT_EQ(win_.CursorCol, 11);
  Press(kCtrlLeft);
  EXPECT_EQ(win_.CursorCol, 6);
}

TEST_F(MemoTest, ArrowsWrapAroundTheMargin) {
  Open("First line\x14Second one\x14", 6, 4, 21, 20);
  Press(kDown);
  Press(kLeft);  // column 1 of line 2: to the margin column of line 1
  // Left goes to the margin, not to the end of the text: "First line" has only 10 characters, yet
  // the cursor lands in column 20.
  EXPECT_EQ(win_.CursorLine, 1);
  EXPECT_EQ(win_.CursorCol, 20);
  Press(kRight);  // past the margin: column 1 of the next line
  EXPECT_EQ(win_.CursorLine, 2);
  EXPECT_EQ(win_.CursorCol, 1);
  Press(kUp);
  Press(kUp);  // not above line 1
  EXPECT_EQ(win_.CursorLine, 1);
}

TEST_F(MemoTest, PagingKeysMoveWindowAndCursorTogether) {
  Open(
      "one two\x14three four\x14"
      "five six\x14",
      20, 4, 21, 20);
  ASSERT_EQ(win_.LinesInUse, 3);
  Press(kDown);
  // Paging runs over the whole 20-line array and not just the 3 lines in use. Window and cursor
  // move by the same 4 lines, so the cursor keeps its row in the window.
  Press(kPgDn);
  EXPECT_EQ(win_.FirstLine, 5);
  EXPECT_EQ(win_.CursorLine, 6);
  Press(kPgDn);
  Press(kPgDn);
  EXPECT_EQ(win_.FirstLine, 13);
  Press(kPgDn);  // a full page more would pass line 20: the last page, same row
  EXPECT_EQ(win_.FirstLine, 17);
  EXPECT_EQ(win_.CursorLine, 18);
  Press(kPgUp);
  EXPECT_EQ(win_.FirstLine, 13);
  EXPECT_EQ(win_.CursorLine, 14);
  Press(kCtrlEnd);
  EXPECT_EQ(win_.CursorLine, 16);
  Press(kCtrlHome);
  EXPECT_EQ(win_.CursorLine, 13);
  Press(kCtrlPgDn);  // to the end of the last line in use, which comes into view
  EXPECT_EQ(win_.CursorLine, 3);
  // Directly behind the 8 characters of "five six". End would leave a blank and stand in column
  // 10.
  EXPECT_EQ(win_.CursorCol, 9);
  EXPECT_EQ(win_.FirstLine, 1);
  Press(kCtrlPgUp);
  EXPECT_EQ(win_.CursorLine, 1);
  EXPECT_EQ(win_.CursorCol, 1);
}

TEST_F(MemoTest, ReflowAfterTheCallerWidensOrChangesTheText) {
  Open("Call Bob\x14tomorrow evening at\x14", 6, 4, 31, 20);
  ASSERT_EQ(First(2), (Lines{"Call Bob tomorrow", "evening at"}));  // one word pulled up
  action_ = kMemoReflow;
  editor_.QEDITS(lines_, key_, action_, win_);
  EXPECT_EQ(First(2), (Lines{"Call Bob tomorrow", "evening at"}));  // the same margin: no more
  win_.WrapWidth = 30;
  action_ = kMemoReflow;
  editor_.QEDITS(lines_, key_, action_, win_);
  EXPECT_EQ(action_, kMemoKey);
  // Now the whole of the second line fits: 17 + 1 + 10 = 28, within the new margin of 30. The line
  // it came from is left empty.
  EXPECT_EQ(First(2), (Lines{"Call Bob tomorrow evening at", ""}));
  EXPECT_TRUE(WindowIsFullRedraw());
  // The caller changes the text and reflows from the cursor line.
  lines_[0] += " the yard behind the shop";
  action_ = kMemoReflowFrom;
  editor_.QEDITS(lines_, key_, action_, win_);
  // The first line is full at 28, since " the" would take it to 32, so the appended words go to
  // the next line. Changed stays 0 because a reflow asked for by the caller is no edit by the
  // operator.
  EXPECT_EQ(First(2), (Lines{"Call Bob tomorrow evening at", "the yard behind the shop"}));
  EXPECT_EQ(win_.LinesInUse, 2);
  EXPECT_EQ(win_.Changed, 0);
  EXPECT_TRUE(WindowIsFullRedraw());
}

// --- Editing keys -------------------------------------------------------------------------

TEST_F(MemoTest, BackspaceAtColumnOneJoinsWithTwoBlanksAfterAFullStop) {
  Open(
      "Ship it.\x14"
      "Call Bob back.\x14",
      6, 4, 41, 40);
  ASSERT_EQ(First(2), (Lines{"Ship it.", "Call Bob back."}));
  Press(kDown);
  Press(kBackspace);
  EXPECT_EQ(First(2), (Lines{"Ship it.  Call Bob back.", ""}));
  EXPECT_EQ(win_.CursorLine, 1);
  // "Ship it." has 8 characters, two blanks follow the full stop, and the cursor stands where the
  // joined text begins, in column 11.
  EXPECT_EQ(win_.CursorCol, 11);
  EXPECT_EQ(lines_[0][10], 'C');
  EXPECT_EQ(win_.LinesInUse, 1);
  EXPECT_EQ(win_.Changed, -1);
}

TEST_F(MemoTest, EnterSplitsAnIndentedLineAtTheCursor) {
  Open("    Order lumber\x14", 6, 4, 31, 30);
  Press(kHome);
  Press(kCtrlRight);
  ASSERT_EQ(win_.CursorCol, 11);
  Press(kEnter);
  // The blank before the split is dropped from the upper line, and the new line takes over the
  // indent of 4, which puts the cursor in column 5.
  EXPECT_EQ(First(3), (Lines{"    Order", "    lumber", ""}));
  EXPECT_EQ(win_.CursorLine, 2);
  EXPECT_EQ(win_.CursorCol, 5);
  EXPECT_EQ(win_.LinesInUse, 2);
}

TEST_F(MemoTest, EnterInOverwriteModeOnlyMovesToTheIndent) {
  Open(
      "  First line here\x14"
      "Next one\x14",
      6, 4, 31, 30, 1);
  Press(kEnd);
  Press(kEnter);
  EXPECT_EQ(First(2), (Lines{"  First line here", "Next one"}));
  EXPECT_EQ(win_.CursorLine, 2);
  // The indent is that of the line just left. "Next one" has none itself, yet the cursor goes to
  // column 3 under "First".
  EXPECT_EQ(win_.CursorCol, 3);
  EXPECT_EQ(win_.Changed, 0);
}

TEST_F(MemoTest, CtrlYOnTheLastLineEmptiesItAndLowersLinesInUse) {
  Open("First line\x14Second one\x14", 6, 4, 21, 20);
  ASSERT_EQ(win_.LinesInUse, 2);
  Press(kDown);
  con_.terminal.recording = true;
  Press(kCtrlY);
  con_.terminal.recording = false;
  EXPECT_EQ(First(2), (Lines{"First line", ""}));
  // The operator saw the line go in reverse before it went.
  bool reversed = false;
  for (const Screen& f : con_.terminal.frames) {
    bool row = f.At(6, 10).ch == 'S' && f.At(6, 10).attr == 112;
    for (int c = 10; c < 31; ++c) row = row && f.At(6, c).attr == 112;
    reversed = reversed || row;
  }
  EXPECT_TRUE(reversed);
  EXPECT_EQ(win_.LinesInUse, 1);
  EXPECT_EQ(win_.Changed, -1);
  Press(kCtrlY);  // the cursor line is no longer in use: nothing to delete
  EXPECT_EQ(lines_[0], "First line");
}

TEST_F(MemoTest, CtrlNOpensAnEmptyLineAtTheCursor) {
  Open("First line\x14Second one\x14", 6, 4, 21, 20);
  Press(kDown);
  Press(kCtrlN);
  EXPECT_EQ(First(3), (Lines{"First line", "", "Second one"}));
  EXPECT_EQ(win_.LinesInUse, 3);
  // The new line is opened at the cursor's own line, so the cursor stays on it and the old text
  // moves down.
  EXPECT_EQ(win_.CursorLine, 2);
  EXPECT_EQ(win_.Changed, -1);
}

TEST_F(MemoTest, CtrlPThenEscInsertsTheCharacterAndStaysOpen) {
  Open("ab\x14", 4, 3, 21, 20);
  Press(kRight);
  // Ctrl-P changes nothing yet; it makes the next key count as text. That has to last from this
  // call to the next, because each key is a call of its own.
  Press(kCtrlP);
  Press(kEsc);
  // The literal is split because a hex escape takes every hex digit that follows, so b written
  // directly after it would become part of the escape.
  EXPECT_EQ(lines_[0], std::string("a\x1b"
                                   "b"));
  EXPECT_EQ(win_.KeyNotHandled, 0);
  EXPECT_EQ(win_.CursorCol, 3);
  Press(kEsc);  // without Ctrl-P, Esc is the caller's
  EXPECT_EQ(win_.KeyNotHandled, -1);
  EXPECT_EQ(lines_[0], std::string("a\x1b"
                                   "b"));
}

TEST_F(MemoTest, KeysThatAreNotEditingKeysAreHandedBack) {
  Open("text\x14", 4, 3, 21, 20);
  for (const std::string& k : {kF1, std::string("\x01"), kEsc}) {
    Press(k);
    EXPECT_EQ(win_.KeyNotHandled, -1) << KeyNumber(k);
    EXPECT_EQ(lines_[0], "text");
  }
  Press("x");
  // The flag tells about the latest call only, so a key that the editor does handle clears it
  // again.
  EXPECT_EQ(win_.KeyNotHandled, 0);
  EXPECT_EQ(win_.Changed, -1);
}

TEST_F(MemoTest, InsAndOverwrite) {
  Open("abc\x14", 4, 3, 21, 20);
  EXPECT_EQ(win_.InsertMode, -1);
  const int insertStart = CurrentScreen().cursor_start;
  Press("X");
  EXPECT_EQ(lines_[0], "Xabc");
  Press(kIns);
  EXPECT_EQ(win_.InsertMode, 1);
  // The cursor shape is the operator's only sign of the mode, so it must change with the key that
  // toggles it.
  EXPECT_NE(CurrentScreen().cursor_start, insertStart);
  Press("Y");
  EXPECT_EQ(lines_[0], "XYbc");
  Press(kBackspace);  // overwrite: the character becomes a blank
  EXPECT_EQ(lines_[0], "X bc");
}

TEST_F(MemoTest, DelJoinsTheNextLineAtTheCursor) {
  Open(
      "Order nails\x14"
      "and glue today\x14",
      6, 4, 31, 30);
  ASSERT_EQ(First(2), (Lines{"Order nails", "and glue today"}));
  Press(kEnd);
  Press(kDel);
  // End puts the cursor behind the text, where Del has no character to remove and takes in the
  // next line instead: 11 + 1 + 14 = 26 characters, within the margin of 30.
  EXPECT_EQ(First(2), (Lines{"Order nails and glue today", ""}));
  Press(kHome);
  Press(kDel);
  EXPECT_EQ(lines_[0], "rder nails and glue today");
}

TEST_F(MemoTest, TabAndShiftTabInInsertMode) {
  Open("abcdef\x14", 4, 3, 31, 30);
  Press(kTab);  // tab width 4: the stops are 1, 5, 9 ...
  EXPECT_EQ(lines_[0], "    abcdef");
  EXPECT_EQ(win_.CursorCol, 5);
  Press(kShiftTab);
  EXPECT_EQ(lines_[0], "abcdef");
  EXPECT_EQ(win_.CursorCol, 1);
}

TEST_F(MemoTest, TabNeverMovesTheCursorLeftOrOffTheLine) {
  Open("abc", 4, 3, 21, 0);  // no margin: the text is taken as it stands
  win_.TabWidth = 300;       // no stop fits in a line: Tab does nothing
  Press(kEnd);
  ASSERT_EQ(win_.CursorCol, 5);
  Press(kTab);
  EXPECT_EQ(win_.CursorCol, 5);
  EXPECT_EQ(lines_[0], "abc");
  win_.TabWidth = 4;
  win_.CursorCol = 252;  // the last stop, 251, lies left of the cursor
  Press(kTab);
  EXPECT_EQ(win_.CursorCol, 252);
}

TEST_F(MemoTest, AnotherMemoOpenedMeanwhileLeavesThisOnesModeAlone) {
  Open("abcd\x14", 4, 3, 21, 20, 1);  // overwrite mode
  const EditWindow edited = win_;
  const std::vector<std::string> editedLines = lines_;
  // A form shows another memo field through an open of its own.
  std::vector<std::string> other(4, "");
  other[0] = "other memo\x14";
  EditWindow otherWin;
  otherWin.Height = 2;
  otherWin.Width = 21;
  otherWin.WrapWidth = 20;
  otherWin.InsertMode = -1;
  std::string k;
  int a = kMemoOpen;
  LocateCursor(15, 10);
  // The second memo opens in insert mode on the same editor. The first must still overwrite, so
  // the mode has to come from the record of each call: X replaces the a, where insert mode would
  // give "Xabcd". Rows 15 and 16 do not touch the first window, so its screen check still holds.
  editor_.QEDITS(other, k, a, otherWin);
  win_ = edited;
  lines_ = editedLines;
  Press("X");
  EXPECT_EQ(lines_[0], "Xbcd");
  EXPECT_EQ(win_.InsertMode, 1);
  EXPECT_EQ(CurrentScreen().cursor_start, 11);  // the overwrite cursor
}

// --- Typing over the margin ------------------------------------------------------------------

TEST_F(MemoTest, WordTypedPastTheMarginJoinsAContinuationLine) {
  Open(
      "Bring the ladder to\x14"
      "site\x14",
      6, 4, 21, 20);
  ASSERT_EQ(First(2), (Lines{"Bring the ladder to", "site"}));
  // "Bring the ladder to" has 19 characters, so End stands in column 21, already past the margin
  // of 20. The first letter typed there starts a word that belongs on the next line.
  Press(kEnd);
  TypeText("x");
  EXPECT_EQ(First(2), (Lines{"Bring the ladder to", "x site"}));
  EXPECT_EQ(win_.CursorLine, 2);
  EXPECT_EQ(win_.CursorCol, 2);
}

TEST_F(MemoTest, WordTypedPastTheMarginGoesAboveAnIndentedLine) {
  Open("Bring the ladder to\x14  site\x14", 6, 4, 21, 20);
  ASSERT_EQ(First(2), (Lines{"Bring the ladder to", "  site"}));
  Press(kEnd);
  TypeText("the");
  // An indented line begins a paragraph of its own, so the word is not put in front of it but gets
  // a new line, and LinesInUse goes from 2 to 3. The later letters follow on that line.
  EXPECT_EQ(First(3), (Lines{"Bring the ladder to", "the", "  site"}));
  EXPECT_EQ(win_.CursorLine, 2);
  EXPECT_EQ(win_.CursorCol, 4);
  EXPECT_EQ(win_.LinesInUse, 3);
}

TEST_F(MemoTest, WordPushedPastTheMarginKeepsItsSentenceSpacing) {
  Open(
      "Get the ladder done.\x14"
      "call\x14",
      6, 4, 21, 20);
  ASSERT_EQ(First(2), (Lines{"Get the ladder done.", "call"}));
  Press("A");  // insert mode at column 1 pushes "done." over the margin
  // The first line was exactly 20 long, so one letter more moves its last word down. Between
  // "done." and "call" come the two blanks of a sentence end, while the cursor stays on the line
  // where the operator types.
  EXPECT_EQ(First(2), (Lines{"AGet the ladder", "done.  call"}));
  EXPECT_EQ(win_.CursorLine, 1);
  EXPECT_EQ(win_.CursorCol, 2);
}

// --- Partial redraws ---------------------------------------------------------------------------

TEST_F(MemoTest, EveryKeyLeavesTheWindowAsAFullRedraw) {
  // A small window without wrapping scrolls both ways; Press checks the window
  // after every key.
  Open("", 12, 3, 12, 0);
  TypeText("The first line of the memo");
  Press(kEnter);
  TypeText("second");
  for (int i = 0; i < 4; ++i) Press(kEnter);
  TypeText("sixth line");
  Press(kUp);
  Press(kUp);
  Press(kUp);
  Press(kUp);  // scrolls down by one
  Press(kCtrlPgDn);
  Press(kCtrlPgUp);
  Press(kEnd);
  // End stood in column 28, behind 26 characters and a blank, and 16 steps lead to column 12. A
  // window 12 columns wide cannot show both, so it has to scroll on the way.
  for (int i = 0; i < 16; ++i) Press(kLeft);  // scrolls right column by column
  Press(kDel);
  Press(kBackspace);
  Press(kHome);
  Press(kEnd);
  for (int i = 0; i < 5; ++i) Press(kRight);
  Press(kDown);
  Press(kDown);
  Press(kDown);  // scrolls up
  Press(kCtrlN);
  Press(kCtrlY);
  Press(kPgDn);
  Press(kPgUp);
  Press(kCtrlEnd);
  Press(kCtrlHome);
  Press(kTab);
  Press(kShiftTab);
  Press(kCtrlRight);
  Press(kCtrlLeft);
  Press(kIns);
  TypeText("over");
  EXPECT_EQ(win_.Changed, -1);
}

TEST_F(MemoTest, TypingWithWrapKeepsTheWindowAsAFullRedraw) {
  Open("", 10, 4, 21, 20);
  TypeText(
      "Replace the rotten sill plate and two studs at the back door. Check the "
      "flashing too");
  EXPECT_EQ(First(5), (Lines{"Replace the rotten", "sill plate and two", "studs at the back",
                             "door. Check the", "flashing too"}));
  EXPECT_EQ(win_.FirstLine, 2);  // the window followed the cursor down
  Press(kCtrlPgUp);
  for (int i = 0; i < 8; ++i) Press(kDel);  // "Replace " goes; the lines below fill up
  EXPECT_EQ(lines_[0], "the rotten sill");
  // Compares only the words in order. Each deletion reflows the lines below, and the point is that
  // no word is lost, doubled or joined to another, wherever the breaks fall.
  EXPECT_EQ(Words(lines_), Words({"the rotten sill plate and two studs at the back door. Check "
                                  "the flashing too"}));
  for (const std::string& l : lines_) EXPECT_LE(l.size(), 21u) << l;
}

// --- Any key sequence ------------------------------------------------------------------------

struct Geometry {
  // Used as the test name through the suite's name generator, so it may hold only letters, digits
  // and underscores and must be unique in the list.
  const char* name;
  int capacity, height, width, wrap, row, col;
};

class MemoRandomKeysTest : public MemoTest, public ::testing::WithParamInterface<Geometry> {};

void PrintTo(const Geometry& g, std::ostream* os) { *os << g.name; }

TEST_P(MemoRandomKeysTest, WindowCursorAndArrayStaySound) {
  const Geometry& geo = GetParam();
  // Blank and Backspace are listed twice to be drawn twice as often, which gives more word breaks
  // and more joins of lines.
  const std::vector<std::string> keys = {
      "a",       "b",       "c",        "d",        "e",        " ",       " ",      ".",   "x",
      "y",       kEnter,    kBackspace, kBackspace, kTab,       kDel,      kUp,      kDown, kLeft,
      kRight,    kHome,     kEnd,       kCtrlLeft,  kCtrlRight, kCtrlHome, kCtrlEnd, kPgUp, kPgDn,
      kCtrlPgUp, kCtrlPgDn, kIns,       kShiftTab,  kCtrlY,     kCtrlN,    kCtrlP,   kEsc,  kF1};
  // The fixed seed makes each run press the same keys, so a failing index can be reproduced.
  std::mt19937 random(20261222);
  Open("Start of the memo. It has a few words\x14\x14  and an indented line\x14", geo.capacity,
       geo.height, geo.width, geo.wrap, -1, geo.row, geo.col);
  for (int i = 0; i < 3000; ++i) {
    const std::string& k = keys[random() % keys.size()];
    // For Up and Right, about half the presses find a second copy of the key waiting, which
    // exercises the merging of repeats together with scrolling.
    if (KeyNumber(k) == -72 || KeyNumber(k) == -77) StuffKeys(random() % 2 ? k : "");
    Press(k);
    ASSERT_EQ(lines_.size(), static_cast<size_t>(geo.capacity));
    ASSERT_GE(win_.CursorLine, 1);
    ASSERT_LE(win_.CursorLine, geo.capacity);
    ASSERT_GE(win_.CursorCol, 1);
    // One more than the 255 characters a line can hold, since the cursor may stand behind a full
    // line.
    ASSERT_LE(win_.CursorCol, 256);
    ASSERT_GE(win_.CursorLine, win_.FirstLine);
    ASSERT_LT(win_.CursorLine, win_.FirstLine + win_.Height);
    // A lower bound and not an equality: empty lines opened at the end by Enter count as in use
    // although they hold no text.
    ASSERT_GE(win_.LinesInUse, LastNonEmptyLineOf(lines_));
    // Press has made this check already, but without stopping. Here the run ends at the first bad
    // window and names the step.
    ASSERT_TRUE(WindowIsFullRedraw()) << "key " << i;
    ASSERT_LE(win_.TopRow + win_.Height - 1, 25);
    ASSERT_LE(win_.LeftCol + win_.Width - 1, 80);
  }
}

// The last geometry does not fit as given: 5 rows from row 23 would end at 27 and 20 columns from
// 70 at 89. The editor has to move it to row 21 and column 61 or less to meet the limits of 25 and
// 80.
INSTANTIATE_TEST_SUITE_P(Geometries, MemoRandomKeysTest,
                         ::testing::Values(Geometry{"narrow_wrapped", 6, 3, 12, 11, 5, 10},
                                           Geometry{"field_sized", 12, 4, 21, 20, 8, 30},
                                           Geometry{"unwrapped", 8, 3, 10, 0, 2, 2},
                                           Geometry{"taller_than_its_lines", 3, 5, 15, 10, 10, 10},
                                           Geometry{"clamped_at_the_corner", 9, 5, 20, 19, 23, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Mouse ---------------------------------------------------------------------------------

class MemoMouseInsideTest : public MemoTest {
  void ScriptInput() override { con_.terminal.Click(6, 15); }
};

TEST_F(MemoMouseInsideTest, PressInsideTheWindowMovesTheCursorThere) {
  Open("First line\x14Second one\x14", 6, 4, 21, 20);
  // A press takes two calls. The first only reports it in the record, so the caller has a chance
  // to look at it before the next call moves the cursor.
  Press("");  // this poll sees the press
  EXPECT_EQ(win_.PressCount, 1);
  EXPECT_EQ(win_.MouseRow, 6);
  EXPECT_EQ(win_.MouseCol, 15);
  Press("");  // and this call takes it
  EXPECT_EQ(win_.CursorLine, 2);
  EXPECT_EQ(win_.CursorCol, 6);
  EXPECT_EQ(win_.PressCount, 0);
}

class MemoMouseOutsideTest : public MemoTest {
  // Beyond the window in both directions, as it covers rows 5 to 8 and columns 10 to 30.
  void ScriptInput() override { con_.terminal.Click(12, 40); }
};

TEST_F(MemoMouseOutsideTest, PressOutsideTheWindowIsLeftForTheCaller) {
  Open("First line\x14Second one\x14", 6, 4, 21, 20);
  Press("");
  EXPECT_EQ(win_.PressCount, 1);
  EXPECT_EQ(win_.MouseRow, 12);
  EXPECT_EQ(win_.MouseCol, 40);
  action_ = kMemoReflowFrom;  // a call that does not poll again
  editor_.QEDITS(lines_, key_, action_, win_);
  // The press still counts as waiting and the cursor has not moved: the editor takes only what
  // falls into its own window and leaves the rest in the record.
  EXPECT_EQ(win_.PressCount, 1);
  EXPECT_EQ(win_.CursorLine, 1);
  EXPECT_EQ(win_.CursorCol, 1);
}

// --- Standalone ----------------------------------------------------------------------------

class MemoStandaloneTest : public MemoTest {
  void ScriptInput() override {
    // The whole session is queued beforehand, because a standalone call does not return until it
    // ends. The first Esc follows Ctrl-P and becomes text, and the second one ends the run.
    con_.terminal.Type("ab");
    con_.terminal.Key(kCtrlP);
    con_.terminal.Key(kEsc);
    con_.terminal.Type("c");
    con_.terminal.Key(kEsc);
  }
};

TEST_F(MemoStandaloneTest, RunsUntilEscAndRestoresTheScreen) {
  const Screen before = CurrentScreen();
  lines_.assign(4, "");
  win_.Height = 3;
  win_.Width = 21;
  win_.WrapWidth = 20;
  win_.TextAttr = kAttr;
  LocateCursor(3, 3);
  action_ = kMemoStandalone;
  editor_.QEDITS(lines_, key_, action_, win_);
  // Unlike an open, a standalone run leaves the action as it was. The window is already closed
  // when the call returns, so no kMemoClose follows.
  EXPECT_EQ(action_, kMemoStandalone);
  EXPECT_EQ(lines_[0], std::string("ab\x1b"
                                   "c"));
  EXPECT_EQ(win_.Changed, -1);
  EXPECT_EQ(win_.InsertMode, -1);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

}  // namespace
}  // namespace warble
