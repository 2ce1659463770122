// QEDITS, the word-wrapping text editor of memo fields: it edits a block of
// text held as a line array inside a rectangle of the screen, keeps it wrapped
// to a right margin while the operator types, and is polled one key at a time
// by the form editor (or runs on its own until Esc). Relies on the console's
// screen, cursor, keyboard, mouse and tick primitives (console/video.h,
// console/console.h) and the line-array helpers of console/text.h.
//
// Line array: std::vector<std::string>, line k is Lines[k - 1]; its size is the
// line capacity and is never changed by the editor (an empty array is given
// its one line, as it could hold no text at all). Lines past the last one in
// use are empty. A stored memo value ends every line with the paragraph mark
// (character 20); put the whole value in line 1 and the open turns the marks
// back into line breaks. Reflowing then fills short lines from the ones below,
// except that a blank line and an indented line (its indent kept) always start
// a new paragraph, so both survive saving and reopening.
//
// Call protocol for a memo field (the form editor):
//   1. Fill an EditWindow: Height, Width, WrapWidth (Width - 1), TextAttr,
//      InsertMode (-1 insert, 1 overwrite), PressCount 0, FirstLine, FirstCol,
//      CursorLine, CursorCol all 1; Changed 0. Size the line array, value in
//      line 1.
//   2. LocateCursor(top row, left column) of the field, then
//      QEDITS(Lines, Key, Action = kMemoOpen, Win): the screen is saved, the
//      text reflowed and drawn; on return Action = kMemoKey and Key = "".
//   3. Each poll: QEDITS(Lines, Key, Action (= kMemoKey), Win) handles Key (an
//      empty Key handles nothing) and then polls the keyboard once: Key is the
//      next key string ("" when none waits). Read after the call:
//      Win.KeyNotHandled (-1: the key handled in this call was not an editing
//      key and changed nothing: the caller acts on it), Win.PressCount with
//      Win.MouseRow / Win.MouseCol (left presses this call's poll saw; the
//      next call moves the cursor to a press inside the window and clears the
//      count, a press outside is the caller's to act on),
//      Win.Changed, Win.LinesInUse, Win.Status, Win.InsertMode.
//   4. Leaving: QEDITS(..., Action = kMemoClose, ...) restores the screen
//      saved at the open (Action becomes kMemoOpen). When Win.Changed is -1,
//      join lines 1 .. LinesInUse, each followed by character 20, into the
//      field value (MemoJoin).
// kMemoReflow redraws after the caller changed the text or a setting;
// kMemoReflowFrom reflows from the cursor line only. kMemoStandalone opens,
// reads keys itself until Esc and closes.
//
// Status: 0 normal, 2 text full (a reflow or a line insertion needed a line
// beyond the capacity; the text is unchanged from that point on). Status 1
// (memory low) is never reported: strings here grow in the process heap, and a
// failed allocation there is not a nearly-full string heap the operator could
// make room in.
//
// A MemoEditor object keeps, between the calls on one memo, the screen save
// buffer, the mode and the margin of the last reflow; its owner (the form
// editor, a task) keeps it as long as the memo is open.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace warble {

// Action codes of QEDITS.
inline constexpr int kMemoStandalone = 0;  // open, edit until Esc, close
inline constexpr int kMemoOpen = 1;        // save the screen, reflow all, draw; returns 3
inline constexpr int kMemoReflow = 2;      // reflow all and redraw; returns 3
inline constexpr int kMemoKey = 3;         // handle Key, poll the next key; returns 3
inline constexpr int kMemoReflowFrom = 4;  // reflow from the cursor line, redraw; returns 3
inline constexpr int kMemoClose = 5;       // restore the saved screen; returns 1

// Status values.
inline constexpr int16_t kMemoStatusNormal = 0;
inline constexpr int16_t kMemoStatusMemoryLow = 1;  // never reported on this platform
inline constexpr int16_t kMemoStatusFull = 2;

// The paragraph mark that ends every line of a stored memo value.
inline constexpr char kParagraphMark = 20;

// The edit window record, owned by the caller (16-bit words in this order).
struct EditWindow {
  int16_t Height = 1;                // rows of the window (clamped on open)
  int16_t Width = 1;                 // columns of the window (clamped on open)
  int16_t WrapWidth = 0;             // right margin; 0 = no wrapping; else clamped to 10..255
  int16_t TabWidth = 8;              // distance between tab stops (at least 1)
  int16_t TextAttr = 7;              // attribute of the window's cells
  int16_t Spare1 = 0;                // not used by the editor
  int16_t LeftCol = 1;               // screen column of the window (set on open: the cursor column)
  int16_t FirstCol = 1;              // text column shown in the window's first column
  int16_t CursorCol = 1;             // text column of the cursor, 1..255
  int16_t TopRow = 1;                // screen row of the window (set on open: the cursor row)
  int16_t FirstLine = 1;             // line shown in the window's first row
  int16_t CursorLine = 1;            // line of the cursor
  std::array<int16_t, 10> Spare2{};  // not used by the editor
  int16_t PressCount = 0;            // left presses seen by the last poll and not consumed
  int16_t MouseRow = 0;              // screen cell of the last press (or of the held pointer)
  int16_t MouseCol = 0;
  int16_t KeyNotHandled = 0;  // -1 when the key of this call was not an editing key
  int16_t InsertMode = 0;     // -1 insert, 1 overwrite; 0 on the first open = insert
  int16_t Changed = 0;        // -1 once a key changed the text; the caller clears it
  int16_t LinesInUse = 0;     // last line in use (0 = empty text)
  int16_t Status = 0;         // 0 normal, 2 text full
};

struct MemoEditorState;

// The text editor of one memo at a time, with what it keeps between calls.
class MemoEditor {
 public:
  MemoEditor();
  ~MemoEditor();
  MemoEditor(MemoEditor&&) noexcept;
  MemoEditor& operator=(MemoEditor&&) noexcept;

  // One call of the text editor: see the protocol above.
  void QEDITS(std::vector<std::string>& Lines, std::string& Key, int& Action, EditWindow& Win);

 private:
  std::unique_ptr<MemoEditorState> state_;
};

// Lines 1 .. last non-empty line, each followed by the paragraph mark: the
// stored value of a memo field.
std::string MemoJoin(const std::vector<std::string>& Lines);

}  // namespace warble
