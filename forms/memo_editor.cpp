// QEDITS: the word-wrapping memo editor. Each call loads the caller's edit
// window record into plain ints, performs one action, and writes the record
// back. The text is kept wrapped by two phases: the split phase breaks lines
// that are too long (or hold a paragraph mark) and carries the tails down; the
// pull-up phase fills short lines from the ones below. Keys that touch one line
// redraw only that line, cursor moves by less than the window scroll the
// window's cells; everything else redraws the whole window.
#include "forms/memo_editor.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/text.h"
#include "console/video.h"

namespace warble {

// The cursor's shapes: two lines at the foot of the cell to type over, the
// lower half of the cell to insert.
constexpr int kNormalStart = 11, kNormalEnd = 12, kInsertStart = 6, kInsertEnd = 12;

// What one editor keeps between calls.
struct MemoEditorState {
  bool insert = true;
  int threshold = 32;  // characters below it are control keys; 0 for one key after Ctrl-P
  int markedLine = 0;  // line typed into whose trailing blanks go when the cursor leaves it
  bool haveSaved = false;
  SavedRect saved;
  int lastWrap = 0;  // the margin in force at the last reflow
};

namespace {

constexpr int kMaxLine = 256;    // typing stops at this many characters in a line
constexpr int kMaxColumn = 255;  // the highest column the cursor keys reach
constexpr std::string_view kDelimiters(" ^*()[]-=+,.<>/\\", 16);

// The record as ints for the length of one call.
struct Ed {
  std::vector<std::string>& lines;
  MemoEditorState& g;
  int cap = 0;
  int height = 1, width = 1, wrap = 0, tab = 1, attr = 7, left = 1, top = 1;
  int firstCol = 1, col = 1, firstLine = 1, line = 1;
  int press = 0, mrow = 0, mcol = 0;
  bool notHandled = false, changed = false;
  int inUse = 0, status = 0;
  bool full = false;  // the whole window must be drawn again
  bool standalone = false;
  bool quit = false;  // Esc in standalone mode

  // Line k (1-based); k must lie in 1 .. cap.
  std::string& L(int k) { return lines[static_cast<size_t>(k - 1)]; }
};

// Whether c counts as a blank when blanks are skipped or trimmed.
bool BlankChar(char c) { return c == ' ' || c == '\0'; }

// Whether c is one of the word delimiters.
bool DelimChar(char c) { return kDelimiters.find(c) != std::string_view::npos; }

// Whether position pos (1-based) of s is a delimiter; past the end counts as one.
bool DelimAt(const std::string& s, int pos) {
  return pos > static_cast<int>(s.size()) || pos < 1 || DelimChar(s[static_cast<size_t>(pos - 1)]);
}

// Blanks put after s when another piece of text is joined to it.
int Spacing(const std::string& s) {
  if (s.empty()) return 0;
  const char c = s.back();
  if (c == '.' || c == '!' || c == '?') return 2;
  if (BlankChar(c)) return 0;
  return 1;
}

// s without its trailing blanks.
std::string Trimmed(const std::string& s) { return std::string(TrimRight(std::string_view(s))); }

// s without its leading blanks.
std::string NoLeading(const std::string& s) {
  return s.substr(
      static_cast<size_t>(std::min<int>(LeadingBlankCount(s), static_cast<int>(s.size()))));
}

// --- Record ----------------------------------------------------------------------

// Reads the record into the call's working copy, clamped so that no value can
// point outside the screen or the line array.
Ed Load(MemoEditorState& g, std::vector<std::string>& lines, const EditWindow& w) {
  Ed e{lines, g};
  e.cap = static_cast<int>(lines.size());
  const int rows = ScreenRows();
  e.top = ClampInt(w.TopRow, 1, rows);
  e.left = ClampInt(w.LeftCol, 1, 80);
  e.height = ClampInt(w.Height, 1, rows - e.top + 1);
  e.width = ClampInt(w.Width, 1, 81 - e.left);
  e.wrap = w.WrapWidth == 0 ? 0 : ClampInt(w.WrapWidth, 10, 255);
  e.tab = MaxInt(1, w.TabWidth);
  e.attr = w.TextAttr & 0xFF;
  e.firstCol = ClampInt(w.FirstCol, 1, kMaxLine);
  e.col = ClampInt(w.CursorCol, 1, kMaxLine);
  e.firstLine = ClampInt(w.FirstLine, 1, MaxInt(1, e.cap));
  e.line = ClampInt(w.CursorLine, 1, MaxInt(1, e.cap));
  e.press = w.PressCount;
  e.mrow = w.MouseRow;
  e.mcol = w.MouseCol;
  e.changed = w.Changed != 0;
  e.inUse = ClampInt(w.LinesInUse, 0, e.cap);
  // Invariant: no line past LinesInUse holds text, so an inserted line can
  // always push an empty one off the end.
  e.inUse = MaxInt(e.inUse, LastNonEmptyLine(lines, e.cap));
  return e;
}

// Writes the working copy back into the record.
void Store(const Ed& e, EditWindow& w) {
  w.Height = static_cast<int16_t>(e.height);
  w.Width = static_cast<int16_t>(e.width);
  w.WrapWidth = static_cast<int16_t>(e.wrap);
  w.TabWidth = static_cast<int16_t>(e.tab);
  w.TopRow = static_cast<int16_t>(e.top);
  w.LeftCol = static_cast<int16_t>(e.left);
  w.FirstCol = static_cast<int16_t>(e.firstCol);
  w.CursorCol = static_cast<int16_t>(e.col);
  w.FirstLine = static_cast<int16_t>(e.firstLine);
  w.CursorLine = static_cast<int16_t>(e.line);
  w.PressCount = static_cast<int16_t>(e.press);
  w.MouseRow = static_cast<int16_t>(e.mrow);
  w.MouseCol = static_cast<int16_t>(e.mcol);
  w.KeyNotHandled = static_cast<int16_t>(e.notHandled ? -1 : 0);
  if (e.changed) w.Changed = -1;
  w.LinesInUse = static_cast<int16_t>(e.inUse);
  w.Status = static_cast<int16_t>(e.status);
  w.InsertMode = static_cast<int16_t>(e.g.insert ? -1 : 1);
}

// --- Drawing ---------------------------------------------------------------------

// Whether line k shows in the window.
bool Visible(const Ed& e, int k) { return k >= e.firstLine && k < e.firstLine + e.height; }

// Characters from .. from + n - 1 of line k, blank where the line is shorter.
std::string Segment(Ed& e, int k, int from, int n) {
  std::string out(static_cast<size_t>(n), ' ');
  if (k < 1 || k > e.cap) return out;
  const std::string& s = e.L(k);
  const size_t start = static_cast<size_t>(from - 1);
  if (start < s.size()) {
    const size_t m = std::min(s.size() - start, out.size());
    out.replace(0, m, s, start, m);
  }
  return out;
}

// Draws the text columns from .. to of line k where they show in the window.
void DrawCols(Ed& e, int k, int from, int to) {
  if (!Visible(e, k)) return;
  from = MaxInt(from, e.firstCol);
  to = MinInt(to, e.firstCol + e.width - 1);
  if (from > to) return;
  PrintAt(Segment(e, k, from, to - from + 1), e.top + k - e.firstLine, e.left + from - e.firstCol,
          e.attr);
}

// Draws the whole row of line k.
void DrawRow(Ed& e, int k) { DrawCols(e, k, e.firstCol, e.firstCol + e.width - 1); }

// Draws the text columns from .. to of every row of the window.
void DrawColsAllRows(Ed& e, int from, int to) {
  for (int k = e.firstLine; k < e.firstLine + e.height; ++k) DrawCols(e, k, from, to);
}

// Draws every row of the window.
void FullRedraw(Ed& e) {
  MouseHide();
  LocateCursor(e.top, e.left);
  PrintLines(e.lines, e.firstLine - 1, e.height, e.firstCol, e.width, e.attr);
  MouseShow();
  e.full = false;
}

// Gives the cursor the shape of the current mode.
void SetModeShape(const MemoEditorState& g) {
  if (g.insert) {
    SetCursorShape(kInsertStart, kInsertEnd);
  } else {
    SetCursorShape(kNormalStart, kNormalEnd);
  }
}

// --- Line array ------------------------------------------------------------------

// Inserts `text` as line k (lines from k down move down). False, with status
// 2, when every line is in use.
bool InsertLine(Ed& e, int k, std::string text) {
  if (k < 1 || k > e.cap || e.inUse >= e.cap || !e.L(e.cap).empty()) {
    e.status = kMemoStatusFull;
    return false;
  }
  const bool hasText = !text.empty();
  // The empty last line comes round to k: the array never grows or moves,
  // so references to its elements stay valid.
  e.lines.back() = std::move(text);
  std::rotate(e.lines.begin() + (k - 1), e.lines.end() - 1, e.lines.end());
  e.inUse = MinInt(e.cap, MaxInt(e.inUse + 1, hasText ? k : 0));
  if (e.g.markedLine >= k) ++e.g.markedLine;
  e.full = true;
  return true;
}

// Deletes line k (lines below move up; the last line becomes empty).
void DeleteLine(Ed& e, int k) {
  if (k < 1 || k > e.cap) return;
  std::rotate(e.lines.begin() + (k - 1), e.lines.begin() + k, e.lines.end());
  e.lines.back().clear();
  if (k <= e.inUse) --e.inUse;
  if (e.g.markedLine == k) {
    e.g.markedLine = 0;
  } else if (e.g.markedLine > k) {
    --e.g.markedLine;
  }
  e.full = true;
}

// --- Reflow ----------------------------------------------------------------------

// The split phase from line `from`: breaks lines longer than the margin, and
// lines holding a paragraph mark, carrying each tail down.
void SplitPhase(Ed& e, int from) {
  if (e.wrap == 0) return;
  for (int k = from; k >= 1 && k <= e.cap; ++k) {
    std::string& s = e.L(k);
    const size_t mark = s.find(kParagraphMark);
    if (static_cast<int>(s.size()) <= e.wrap && mark == std::string::npos) return;
    std::string t = s;
    int split = 0;
    if (mark != std::string::npos && static_cast<int>(mark) + 1 <= e.wrap + 1) {
      // A paragraph break: the blanks after it are the next paragraph's
      // indent and go down with it, so an indented line survives a reopen.
      t.erase(mark, 1);
      split = static_cast<int>(mark) + 1;
    } else {
      split = FindLastMatch(e.wrap + 1, t, " ");
      if (split == 0) split = e.wrap + 1;
      while (split <= static_cast<int>(t.size()) && t[static_cast<size_t>(split - 1)] == ' ') {
        ++split;
      }
    }

    if (split > static_cast<int>(t.size())) {  // nothing left to carry down
      s = Trimmed(t);
      e.full = true;
      continue;
    }
    std::string tail = t.substr(static_cast<size_t>(split - 1));
    const bool room = k + 1 <= e.cap;
    const std::string* next = room ? &e.L(k + 1) : nullptr;
    // A tail that still holds a paragraph mark ends a paragraph, so the next
    // line cannot be its continuation: it goes down as a line of its own.
    const bool continuation = next != nullptr && !next->empty() && (*next)[0] != kParagraphMark &&
                              !BlankChar((*next)[0]) &&
                              tail.find(kParagraphMark) == std::string::npos;
    if (!room || (!continuation && (e.inUse >= e.cap || !e.L(e.cap).empty()))) {
      // Text full: the line stays whole. Its marks become blanks rather than
      // vanish, so the words on either side of a break stay apart.
      std::replace(s.begin(), s.end(), kParagraphMark, ' ');
      s = Trimmed(s);
      e.status = kMemoStatusFull;
      e.full = true;
      return;
    }
    s = Trimmed(t.substr(0, static_cast<size_t>(split - 1)));
    if (continuation) {
      const int sp = Spacing(tail);
      e.L(k + 1) = tail + std::string(static_cast<size_t>(sp), ' ') + e.L(k + 1);
    } else {
      InsertLine(e, k + 1, std::move(tail));
    }
    e.full = true;
    if (k == e.line && e.col >= split) {
      e.col = e.col - split + 1;
      e.line = MinInt(k + 1, e.cap);
      e.firstCol = (e.col / e.width) * e.width + 1;
      if (e.line >= e.firstLine + e.height) e.firstLine = e.line - e.height + 1;
    }
  }
}

// The part of `next` that moves up behind a line of length len with spacing
// sp under margin wrap, and the rest; false when nothing moves.
bool MovingPart(const std::string& next, int len, int sp, int wrap, std::string& moving,
                std::string& rest) {
  const int room = wrap - len - sp + 1;
  if (room <= 0) return false;
  if (static_cast<int>(next.size()) <= room) {
    moving = Trimmed(next);
    rest.clear();
  } else {
    int cut = next[static_cast<size_t>(room - 1)] == ' ' ? room : FindLastMatch(room, next, " ");
    if (cut == 0) return false;
    moving = Trimmed(next.substr(0, static_cast<size_t>(cut - 1)));
    rest = NoLeading(next.substr(static_cast<size_t>(cut - 1)));
  }
  return !moving.empty();
}

// The pull-up phase from line `start`; returns the last line it reached.
int PullUpPhase(Ed& e, int start) {
  if (e.wrap == 0) return start;
  int k = start;
  while (k >= 1 && k < e.inUse && k < e.cap && !IsBlank(e.L(k))) {
    std::string& next = e.L(k + 1);
    const size_t mark = next.find(kParagraphMark);
    if (mark != std::string::npos) {
      next.erase(mark, 1);
      e.full = true;
    }
    // An indented line starts a new paragraph, and so does an empty one: a
    // blank line between paragraphs is kept.
    if (next.empty() || BlankChar(next[0])) break;
    const std::string& cur = e.L(k);
    const int len = static_cast<int>(cur.size());
    const int sp = Spacing(cur);
    std::string moving, rest;
    bool moves = false;
    if (k == start) {
      if (e.wrap > e.g.lastWrap) {
        // The margin was widened: judge the single word under the old margin,
        // then move what the new one allows.
        std::string oldMoving, oldRest;
        if (MovingPart(next, len, sp, e.g.lastWrap, oldMoving, oldRest) &&
            oldMoving.find(' ') != std::string::npos)
          break;
        moves = MovingPart(next, len, sp, e.wrap, moving, rest);
      } else {
        moves = MovingPart(next, len, sp, e.wrap, moving, rest);
        if (moves && moving.find(' ') != std::string::npos) break;
      }
    } else {
      moves = MovingPart(next, len, sp, e.wrap, moving, rest);
    }
    if (!moves) {
      ++k;
      continue;
    }
    e.L(k).append(static_cast<size_t>(sp), ' ').append(moving);
    e.L(k + 1) = rest;
    e.full = true;
    if (e.L(k + 1).empty()) {
      DeleteLine(e, k + 1);
    } else {
      ++k;
    }
  }
  return k;
}

// Reflows the text (every line, or from the cursor line on) and marks the
// window for drawing, as actions 1, 2 and 4 do.
void Reflow(Ed& e, bool fromCursor) {
  e.inUse = LastNonEmptyLine(e.lines, e.cap);
  if (e.wrap != 0) {
    if (fromCursor) {
      SplitPhase(e, e.line);
      if (e.status != kMemoStatusFull) PullUpPhase(e, e.line);
    } else {
      int k = 1;
      while (k <= e.inUse && e.status != kMemoStatusFull) {
        if (e.L(k).empty()) {
          ++k;
          continue;
        }
        SplitPhase(e, k);
        if (e.status == kMemoStatusFull) break;
        k = PullUpPhase(e, k) + 1;
      }
    }
    e.g.lastWrap = e.wrap;
  }
  e.line = MinInt(e.line, e.firstLine + e.height - 1);
  e.col = MinInt(e.col, e.firstCol + e.width - 1);
  SetModeShape(e.g);
  e.full = true;
}

// --- Keys --------------------------------------------------------------------------

// Scrolls the window so that it shows `newFirst` as its first line, drawing
// the uncovered rows (or all of them when the move is a window or more).
void ScrollToLine(Ed& e, int newFirst) {
  const int d = newFirst - e.firstLine;
  if (d == 0) return;
  const int bottom = e.top + e.height - 1, right = e.left + e.width - 1;
  e.firstLine = newFirst;
  if (e.full || d >= e.height || -d >= e.height) {
    e.full = true;
    return;
  }
  if (d > 0) {
    ScrollRectUp(e.top, e.left, bottom, right, d);
    for (int k = e.firstLine + e.height - d; k < e.firstLine + e.height; ++k) DrawRow(e, k);
  } else {
    ScrollRectDown(e.top, e.left, bottom, right, -d);
    for (int k = e.firstLine; k < e.firstLine - d; ++k) DrawRow(e, k);
  }
}

// Scrolls the window sideways so that it shows text column `newFirst` first.
void ScrollToCol(Ed& e, int newFirst) {
  const int d = newFirst - e.firstCol;
  if (d == 0) return;
  const int bottom = e.top + e.height - 1, right = e.left + e.width - 1;
  e.firstCol = newFirst;
  if (e.full || d >= e.width || -d >= e.width) {
    e.full = true;
    return;
  }
  if (d > 0) {
    ScrollRectLeft(e.top, e.left, bottom, right, d);
    DrawColsAllRows(e, e.firstCol + e.width - d, e.firstCol + e.width - 1);
  } else {
    ScrollRectRight(e.top, e.left, bottom, right, -d);
    DrawColsAllRows(e, e.firstCol, e.firstCol - d - 1);
  }
}

// Takes the next waiting key when it repeats `key`: the step for a cursor key.
int Steps(const std::string& key) {
  if (KeyPeek() == KeyNumber(key)) {
    InKey();
    return 2;
  }
  return 1;
}

// Cursor down by n lines (scrolling the window when it leaves the bottom).
void MoveDown(Ed& e, int n) {
  e.line = MinInt(e.line + n, e.cap);
  if (e.line >= e.firstLine + e.height) ScrollToLine(e, e.line - e.height + 1);
}

// Ctrl-Left: to the start of the previous word.
void WordLeft(Ed& e) {
  for (;;) {
    if (e.col == 1) {
      if (e.line == 1) return;
      --e.line;
      e.col = static_cast<int>(e.L(e.line).size()) + 1;
    }
    const std::string& s = e.L(e.line);
    int pos = e.col - 1;
    while (pos >= 1 && DelimAt(s, pos)) --pos;
    while (pos >= 1 && !DelimAt(s, pos)) --pos;
    e.col = MinInt(pos + 1, kMaxColumn);
    if (!(e.col == 1 && DelimAt(s, 1) && e.line > 1)) return;
  }
}

// Ctrl-Right: to the start of the next word.
void WordRight(Ed& e) {
  const std::string* s = &e.L(e.line);
  int pos = e.col;
  while (!DelimAt(*s, pos)) ++pos;
  for (;;) {
    while (pos <= static_cast<int>(s->size()) && DelimAt(*s, pos)) ++pos;
    if (pos <= static_cast<int>(s->size()) || e.line >= e.inUse || e.line >= e.cap) break;
    ++e.line;
    s = &e.L(e.line);
    pos = 1;
  }
  e.col = MinInt(pos, kMaxColumn);
}

// Typing character c at the cursor.
void TypeChar(Ed& e, char c) {
  std::string& s = e.L(e.line);
  const int len = static_cast<int>(s.size());
  if (len >= kMaxLine || e.col >= kMaxLine) return;
  if (e.g.insert && e.wrap != 0 && e.line == e.cap && len >= e.wrap) return;
  const int startLine = e.line;
  const int col = e.col;
  if (len < col) s.resize(static_cast<size_t>(col), ' ');
  e.inUse = MaxInt(e.inUse, e.line);
  if (e.g.insert && col <= len) {
    s.insert(static_cast<size_t>(col - 1), 1, c);
    DrawCols(e, e.line, col, e.firstCol + e.width - 1);
    SplitPhase(e, e.line);
  } else {
    s[static_cast<size_t>(col - 1)] = c;
    DrawCols(e, e.line, col, col);
    if (e.wrap != 0 && col > e.wrap) SplitPhase(e, e.line);
  }
  // The cursor advances past the character, on whichever line it now stands.
  ++e.col;
  e.changed = true;
  e.g.markedLine = startLine;
  e.g.threshold = 32;
}

// Del: the character under the cursor, or the joint with the next line.
void DeleteKey(Ed& e) {
  std::string& s = e.L(e.line);
  const int len = static_cast<int>(s.size());
  if (e.col <= len) {
    s.erase(static_cast<size_t>(e.col - 1), 1);
    DrawCols(e, e.line, e.col, e.firstCol + e.width - 1);
    e.changed = true;
    PullUpPhase(e, e.line);
    return;
  }
  if (e.line >= e.inUse || e.line >= e.cap) return;  // no next line to bring up
  s.resize(static_cast<size_t>(e.col - 1), ' ');
  s += NoLeading(e.L(e.line + 1));
  DeleteLine(e, e.line + 1);
  e.changed = true;
  SplitPhase(e, e.line);
  if (e.status != kMemoStatusFull) PullUpPhase(e, e.line);
}

// Backspace: the character before the cursor, or the joint with the line above.
void BackspaceKey(Ed& e) {
  if (e.col > 1) {
    std::string& s = e.L(e.line);
    const int len = static_cast<int>(s.size());
    const int col = e.col - 1;
    bool touched = false;
    if (e.g.insert) {
      if (col <= len) {
        s.erase(static_cast<size_t>(col - 1), 1);
        touched = true;
      }
    } else if (col == len) {
      s.pop_back();
      touched = true;
    } else if (col < len) {
      s[static_cast<size_t>(col - 1)] = ' ';
      touched = true;
    }
    e.col = col;
    if (e.col < e.firstCol) ScrollToCol(e, e.firstCol - 1);
    if (touched) {
      DrawCols(e, e.line, col, e.firstCol + e.width - 1);
      e.changed = true;
      if (e.g.insert) PullUpPhase(e, e.line);
    }
    return;
  }
  if (e.line <= 1) return;
  std::string cur = e.L(e.line);
  std::string& prev = e.L(e.line - 1);
  const int sp = Spacing(prev);
  const int joint = static_cast<int>(prev.size()) + sp + 1;
  // An empty line adds nothing, so it leaves no blanks behind at the joint.
  if (!cur.empty()) prev += std::string(static_cast<size_t>(sp), ' ') + cur;
  DeleteLine(e, e.line);
  --e.line;
  e.col = MinInt(joint, kMaxLine);
  e.changed = true;
  SplitPhase(e, e.line);
}

// Enter: the next line, splitting the cursor line in insert mode.
void EnterKey(Ed& e) {
  if (e.line >= e.cap) return;
  const std::string& s = e.L(e.line);
  const int indent = LeadingBlankCount(s) + 1;
  if (!e.g.insert || e.inUse >= e.cap) {
    const bool empty = s.empty();
    MoveDown(e, 1);
    if (!empty) e.col = indent;
    return;
  }
  const int newCol = MinInt(indent, e.col);
  std::string head = s.substr(0, MinInt(e.col - 1, static_cast<int>(s.size())));
  std::string rest =
      static_cast<size_t>(e.col - 1) < s.size() ? s.substr(static_cast<size_t>(e.col - 1)) : "";
  std::string next = std::string(static_cast<size_t>(newCol - 1), ' ') + Trimmed(rest);
  const int oldInUse = e.inUse;
  const int k = e.line;
  if (!InsertLine(e, k + 1, std::move(next))) return;
  e.inUse = MinInt(e.cap, MaxInt(oldInUse, k) + 1);
  e.L(k) = Trimmed(head);
  e.changed = true;
  e.line = k + 1;
  e.col = newCol;
}

// Tab: to the next tab stop, inserting blanks in insert mode.
void TabKey(Ed& e) {
  int stop = ((e.col + e.tab - 1) / e.tab) * e.tab + 1;
  stop = MinInt(stop, kMaxColumn - e.tab);
  if (stop <= e.col) return;  // a tab too wide for the line: no stop right of the cursor
  if (e.wrap != 0 && stop > e.wrap) return;
  std::string& s = e.L(e.line);
  const int col = e.col;
  // The cursor goes to the stop first, so that a split carries it with the tail.
  e.col = stop;
  if (e.col > e.firstCol + e.width - 1) ScrollToCol(e, e.firstCol + e.tab);
  if (e.g.insert && col <= static_cast<int>(s.size())) {
    s.insert(static_cast<size_t>(col - 1), static_cast<size_t>(stop - col), ' ');
    DrawCols(e, e.line, col, e.firstCol + e.width - 1);
    e.changed = true;
    e.g.markedLine = e.line;
    SplitPhase(e, e.line);
  }
}

// Shift-Tab: to the previous tab stop, deleting up to it in insert mode.
void BackTabKey(Ed& e) {
  const int stop = e.col <= 1 ? 1 : ((e.col - 2) / e.tab) * e.tab + 1;
  std::string& s = e.L(e.line);
  if (e.g.insert && stop < e.col && static_cast<int>(s.size()) >= e.col - 1) {
    s.erase(static_cast<size_t>(stop - 1), static_cast<size_t>(e.col - stop));
    DrawCols(e, e.line, stop, e.firstCol + e.width - 1);
    e.changed = true;
    PullUpPhase(e, e.line);
  }
  e.col = stop;
}

// Handles one extended key (scan code).
void ExtendedKey(Ed& e, int scan, const std::string& key) {
  switch (scan) {
    case kScanUp: {
      const int n = Steps(key);
      e.line = MaxInt(1, e.line - n);
      if (e.line < e.firstLine) ScrollToLine(e, e.line);
      break;
    }
    case kScanDown: MoveDown(e, Steps(key)); break;
    case kScanLeft:
      if (e.col > 1) {
        e.col = MaxInt(1, e.col - Steps(key));
        if (e.col < e.firstCol) ScrollToCol(e, e.col);
      } else if (e.wrap != 0 && e.line > 1) {
        --e.line;
        e.col = e.wrap;
        e.firstCol = MaxInt(1, e.wrap - e.width + 1);
        e.full = true;
      }
      break;
    case kScanRight:
      if (e.col >= kMaxLine) break;
      e.col = MinInt(e.col + Steps(key), kMaxColumn);
      if (e.wrap != 0 && e.col > e.wrap) {
        e.col = 1;
        e.firstCol = 1;
        e.full = true;
        MoveDown(e, 1);
      } else if (e.col > e.firstCol + e.width - 1) {
        ScrollToCol(e, e.col - e.width + 1);
      }
      break;
    case kScanCtrlLeft: WordLeft(e); break;
    case kScanCtrlRight: WordRight(e); break;
    case kScanHome: {
      const int home = LeadingBlankCount(e.L(e.line)) + 1;
      e.col = MinInt(e.col == home ? 1 : home, kMaxLine);
      break;
    }
    case kScanEnd: {
      const std::string& s = e.L(e.line);
      e.col = MinInt(static_cast<int>(s.size()) + 1 + Spacing(s), kMaxLine);
      break;
    }
    case kScanCtrlHome: e.line = e.firstLine; break;
    case kScanCtrlEnd: e.line = MinInt(e.firstLine + e.height - 1, e.cap); break;
    case kScanPgUp:
      if (e.firstLine > 1) {
        const int d = MinInt(e.height, e.firstLine - 1);
        e.firstLine -= d;
        e.line = MaxInt(1, e.line - d);
        e.full = true;
      }
      break;
    case kScanPgDn:
      if (e.firstLine + 2 * e.height > e.cap) {
        const int row = e.line - e.firstLine;
        e.firstLine = MaxInt(1, e.cap - e.height + 1);
        e.line = ClampInt(e.firstLine + row, 1, e.cap);
      } else {
        e.firstLine += e.height;
        e.line = MinInt(e.line + e.height, e.cap);
      }
      e.full = true;
      break;
    case kScanCtrlPgUp:
      e.line = 1;
      e.col = 1;
      e.firstLine = 1;
      e.firstCol = 1;
      e.full = true;
      break;
    case kScanCtrlPgDn:
      if (e.firstLine <= e.cap - e.height && e.inUse >= 1) {
        e.line = e.inUse;
        e.col = MinInt(static_cast<int>(e.L(e.line).size()) + 1, kMaxLine);
        if (!Visible(e, e.line)) {
          e.firstLine = MaxInt(1, e.line - e.height + 1);
          e.full = true;
        }
        if (e.col < e.firstCol) {
          e.firstCol = MaxInt(1, e.col - e.width + 1);
          e.full = true;
        } else if (e.col > e.firstCol + e.width - 1) {
          e.firstCol = e.col - e.width + 1;
          e.full = true;
        }
      }
      break;
    case kScanIns:
      e.g.insert = !e.g.insert;
      SetModeShape(e.g);
      break;
    case kScanDel: DeleteKey(e); break;
    case kScanShiftTab: BackTabKey(e); break;
    default: e.notHandled = true; break;
  }
}

// Handles one key string (empty: nothing).
void HandleKey(Ed& e, const std::string& key) {
  e.notHandled = false;
  e.status = kMemoStatusNormal;
  if (key.empty()) return;
  if (key.size() >= 2) {
    ExtendedKey(e, static_cast<unsigned char>(key[1]), key);
    return;
  }
  const int c = static_cast<unsigned char>(key[0]);
  if (c >= e.g.threshold) {
    TypeChar(e, key[0]);
    return;
  }
  switch (c) {
    case kKeyBackspace: BackspaceKey(e); break;
    case kKeyEnter: EnterKey(e); break;
    case kKeyTab: TabKey(e); break;
    case kKeyEsc:
      if (e.standalone) {
        e.quit = true;
      } else {
        e.notHandled = true;
      }
      break;
    case 25:  // Ctrl-Y: show the doomed line in reverse for a tick, then delete it
      if (e.line <= e.inUse) {
        if (Visible(e, e.line)) {
          const int row = e.top + e.line - e.firstLine;
          PaintRect(row, e.left, row, e.left + e.width - 1, 112);
        }
        DeleteLine(e, e.line);
        e.changed = true;
        WaitTicks(1);
      }
      break;
    case 14:  // Ctrl-N
      if (e.line <= e.inUse) {
        if (InsertLine(e, e.line, std::string())) e.changed = true;
      } else if (e.inUse >= e.cap) {
        e.status = kMemoStatusFull;
      }
      break;
    case 16:  // Ctrl-P
      e.g.threshold = 0;
      break;
    default: e.notHandled = true; break;
  }
}

// The steps after every key: cursor kept in view, a press inside the window
// taken, the left line trimmed, the window drawn, the cursor placed.
void AfterKey(Ed& e) {
  if (e.col >= e.firstCol + e.width) {
    e.firstCol = e.col - e.width + 1;
    e.full = true;
  } else if (e.col < e.firstCol) {
    e.firstCol = MaxInt(1, e.col - e.width + 1);
    e.full = true;
  }
  if (e.line >= e.firstLine + e.height) {
    e.firstLine = e.line - e.height + 1;
    e.full = true;
  } else if (e.line < e.firstLine) {
    e.firstLine = e.line;
    e.full = true;
  }
  // Free string space is never nearly exhausted here, so status 1 never arises.
  if (e.press != 0 && e.mrow >= e.top && e.mrow < e.top + e.height && e.mcol >= e.left &&
      e.mcol < e.left + e.width) {
    e.line = ClampInt(e.mrow - e.top + e.firstLine, 1, e.cap);
    e.col = ClampInt(e.mcol - e.left + e.firstCol, 1, kMaxLine);
    e.press = 0;
  }
  if (e.g.markedLine != 0 && e.g.markedLine != e.line && e.g.markedLine <= e.cap) {
    std::string& s = e.L(e.g.markedLine);
    const size_t before = s.size();
    s = Trimmed(s);
    if (s.size() != before) DrawRow(e, e.g.markedLine);
    e.g.markedLine = 0;
  }
  if (e.full) FullRedraw(e);
  LocateCursor(e.top + e.line - e.firstLine, e.left + e.col - e.firstCol);
  SetModeShape(e.g);
  ShowCursor();
}

// One poll of the keyboard and the left button into the key string and record.
void Poll(Ed& e, std::string& key) {
  key = InKey();
  int status = 0, count = 0, x = 0, y = 0;
  MousePresses(1, status, count, x, y);
  int buttons = 0;
  if (count == 0) MouseState(x, y, buttons);
  e.press = count;
  if (count != 0 || (buttons & 1) != 0) {
    e.mrow = y / kMouseCellUnits + 1;
    e.mcol = x / kMouseCellUnits + 1;
  }
}

// Open: the cursor in its mode's shape, window placed at the cursor, screen
// saved (the positions are raised to 1 as the record is loaded).
void Open(MemoEditorState& g, EditWindow& w) {
  g.insert = w.InsertMode <= 0;
  g.threshold = 32;
  g.markedLine = 0;
  SetModeShape(g);
  ShowCursor();
  w.TopRow = static_cast<int16_t>(CursorRow());
  w.LeftCol = static_cast<int16_t>(CursorCol());
  g.saved = SaveRect(1, 1, ScreenRows(), 80);
  g.haveSaved = true;
}

// Close: the saved screen back, the normal cursor.
void Close(MemoEditorState& g) {
  if (g.haveSaved) {
    RestoreRect(g.saved.top, g.saved.left, g.saved.bottom, g.saved.right, g.saved);
    g.saved = SavedRect{};
    g.haveSaved = false;
  }
  SetCursorShape(kNormalStart, kNormalEnd);
  g.markedLine = 0;
  g.threshold = 32;
}

}  // namespace

MemoEditor::MemoEditor() : state_(std::make_unique<MemoEditorState>()) {}
MemoEditor::~MemoEditor() = default;
MemoEditor::MemoEditor(MemoEditor&&) noexcept = default;
MemoEditor& MemoEditor::operator=(MemoEditor&&) noexcept = default;

void MemoEditor::QEDITS(std::vector<std::string>& Lines, std::string& Key, int& Action,
                        EditWindow& Win) {
  MemoEditorState& g = *state_;
  // An array without lines could hold no text at all; give it the one line.
  if (Lines.empty()) Lines.emplace_back();
  const bool opening = Action == kMemoOpen || Action == kMemoStandalone;
  if (opening) {
    Open(g, Win);
  } else {
    // The record carries the mode out after every call; taking it back from
    // the record keeps this memo's mode even when another memo was opened
    // meanwhile (a form shows its memo fields through an open of their own).
    g.insert = Win.InsertMode <= 0;
  }
  Ed e = Load(g, Lines, Win);
  if (opening) g.lastWrap = e.wrap;
  e.status = kMemoStatusNormal;
  e.notHandled = false;
  switch (Action) {
    case kMemoClose:
      Close(g);
      Action = kMemoOpen;
      Store(e, Win);
      return;
    case kMemoStandalone: {
      e.standalone = true;
      Reflow(e, false);
      AfterKey(e);
      for (;;) {
        std::string key;
        do {
          Poll(e, key);
        } while (key.empty() && e.press == 0);
        HandleKey(e, key);
        if (e.quit) break;
        AfterKey(e);
      }
      Close(g);
      Store(e, Win);
      return;
    }
    case kMemoOpen:
    case kMemoReflow:
    case kMemoReflowFrom:
      Reflow(e, Action == kMemoReflowFrom);
      AfterKey(e);
      Key.clear();
      Action = kMemoKey;
      Store(e, Win);
      return;
    default: {
      HandleKey(e, Key);
      AfterKey(e);
      Poll(e, Key);
      Action = kMemoKey;
      Store(e, Win);
      return;
    }
  }
}

std::string MemoJoin(const std::vector<std::string>& Lines) {
  std::string out;
  const int last = LastNonEmptyLine(Lines, static_cast<int>(Lines.size()));
  for (int k = 1; k <= last; ++k) {
    out += Lines[static_cast<size_t>(k - 1)];
    out += kParagraphMark;
  }
  return out;
}

}  // namespace warble
