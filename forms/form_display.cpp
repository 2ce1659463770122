// Form display: display effects, fields over the painted screen, the message
// box, pressed buttons and attribute replacement, all through the console's
// screen primitives.
#include "forms/form_display.h"

#include <algorithm>

#include "console/console.h"
#include "console/display_config.h"
#include "console/video.h"
#include "forms/library_writer.h"
#include "forms/memo_editor.h"

namespace warble {

namespace {

constexpr int kCols = 80;

// The screen picture being revealed: rows 1..rows by 80 columns, rectangle
// buffer layout.
struct Picture {
  int rows = 0;
  std::vector<uint16_t> cells;
};

// Copies columns a..b of pic to screen columns c..(c + b - a), rows 1..rows.
void CopyColumns(const Picture& pic, int a, int b, int c) {
  if (b < a) return;
  RestoreRectFromWide(1, c, pic.rows, c + (b - a), kCols, pic.cells, static_cast<size_t>(a - 1));
}

// Copies the rectangle of pic to the same place on the screen.
void CopyRect(const Picture& pic, int top, int left, int bottom, int right) {
  if (bottom < top || right < left) return;
  RestoreRectFromWide(top, left, bottom, right, kCols, pic.cells,
                      static_cast<size_t>(top - 1) * kCols + static_cast<size_t>(left - 1));
}

// Reveals the composed picture n over the old one o with effects 2-11.
void Reveal(int effect, const Picture& n, const Picture& o, int top, int left, int bottom,
            int right) {
  const int rows = n.rows;
  switch (effect) {
    case 2: {  // doors opening from the middle
      const int32_t cal = RunDelayCalibration();
      for (int d = 40; d >= 2; --d) {
        DelayUnits(d, cal);
        CopyColumns(o, 42 - d, 40, 1);
        CopyColumns(o, 41, 39 + d, 82 - d);
        CopyColumns(n, d, 81 - d, d);
      }
      CopyColumns(n, 1, kCols, 1);
      break;
    }
    case 3:  // dissolve
      for (int p = 3; p >= 0; --p) {
        for (int band = 1; band <= rows; band += 4) {
          for (int c = 3; c >= 0; --c) {
            const int y = band + c;
            if (y > rows) continue;
            for (int d = 1; d <= 77; d += 4) {
              int x = d + p + c;
              if (x > kCols) x -= kCols;
              CopyRect(n, y, x, y, x);
            }
          }
        }
        PresentScreen();
      }
      break;
    case 4: {  // explosion from the centre of the form
      const int cy = top + (bottom - top) / 2;
      const int cx = left + (right - left) / 2;
      const int delay = std::min(150 / std::max(cy, 1), 480 / std::max(cx, 1));
      const int32_t cal = CalibrateDelay();
      for (int e = cx; e >= left; e -= 2) {
        const int y1 = std::max((e * cy) / cx, top);
        CopyRect(n, y1, e, 2 * cy - y1, 2 * cx - e);
        DelayUnits(delay, cal);
      }
      CopyRect(n, top, left, bottom, right);
      break;
    }
    case 5:  // slide down from the top
      MouseHide();
      for (int c = 1; c <= rows - 1; ++c) {
        ScrollRectDown(c, 1, rows, kCols, 1);
        RestoreRectFromWide(1, 1, c, kCols, kCols, n.cells, static_cast<size_t>(rows - c) * kCols);
        PresentScreen();
      }
      CopyColumns(n, 1, kCols, 1);
      MouseShow();
      break;
    case 6:  // slide in from the left
      MouseHide();
      for (int c = 1; c <= 79; c += 2) {
        ScrollRectRight(1, c, rows, kCols, 1);
        CopyColumns(n, 81 - c, kCols, 1);
        PresentScreen();
      }
      CopyColumns(n, 1, kCols, 1);
      MouseShow();
      break;
    case 7:  // slide in from the right
      MouseHide();
      for (int c = 77; c >= 1; c -= 2) {
        ScrollRectLeft(1, 1, rows, c + 2, 1);
        CopyColumns(n, 1, 81 - c, c);
        PresentScreen();
      }
      MouseShow();
      break;
    case 8:  // slide up from the bottom
      MouseHide();
      for (int c = rows; c >= 2; --c) {
        ScrollRectUp(1, 1, c, kCols, 1);
        RestoreRectFromWide(c, 1, rows, kCols, kCols, n.cells, 0);
        PresentScreen();
      }
      CopyColumns(n, 1, kCols, 1);
      MouseShow();
      break;
    case 9: {  // sweep from right to left
      const int32_t cal = RunDelayCalibration();
      MouseHide();
      for (int d = 79; d >= 1; --d) {
        CopyColumns(o, d + 1, d + 1, d);
        DelayUnits(9, cal);
        if (d > 2) {
          const int e = std::clamp(81 - d, 1, 10);
          ScrollRectLeft(1, std::max(1, d - e), rows, d, 2);
        }
        CopyColumns(n, d, d + 1, d);
      }
      MouseShow();
      break;
    }
    case 10:  // blinds: ten-column slats widening one column a tick
      for (int s = 0; s <= 9; ++s) {
        for (int c = 1; c <= 71; c += 10) CopyColumns(n, c, c + s, c);
        WaitTicks(1);
      }
      break;
    case 11:  // wipe from the left
      for (int s = 2; s <= kCols; s += 2) {
        CopyColumns(n, 81 - s, kCols, 1);
        PresentScreen();
      }
      break;
    default: break;
  }
}

}  // namespace

std::vector<std::string> MemoLines(const std::string& text, int wrap) {
  std::vector<std::string> lines;
  // The text field editor keeps its margin within 10..255 as well.
  const size_t margin = static_cast<size_t>(std::clamp(wrap, 10, 255));
  size_t p = 0;
  for (;;) {
    const size_t mark = text.find('\x14', p);
    const bool last = mark == std::string::npos;
    std::string para = text.substr(p, last ? std::string::npos : mark - p);
    if (last && para.empty() && !lines.empty()) break;
    for (;;) {
      if (para.size() <= margin) {
        lines.push_back(para);
        break;
      }
      // Split at the last blank at or before the column after the margin,
      // else cut the word at the margin; blanks at the split are dropped.
      const size_t blank = para.rfind(' ', margin);
      const size_t split = blank == std::string::npos ? margin : blank;
      lines.push_back(para.substr(0, split));
      const size_t next = para.find_first_not_of(' ', split);
      if (next == std::string::npos) break;
      para.erase(0, next);
    }
    if (last) break;
    p = mark + 1;
  }
  return lines;
}

namespace {

// Shows a memo field's text read-only: the text field editor is opened on it
// in the field's box (which reflows and draws it) and not used further.
void ShowMemo(const FieldDef& def, const std::string& text) {
  const int height = def.Extra - def.Row + 1;
  const int width = def.RightCol - def.LeftCol + 1;
  if (height < 1 || width < 1) return;
  const Screen& screen = CurrentScreen();
  EditWindow win;
  win.Height = static_cast<int16_t>(height);
  win.Width = static_cast<int16_t>(width);
  win.WrapWidth = static_cast<int16_t>(width - 1);
  win.TextAttr = screen.Contains(def.Row, def.LeftCol) ? screen.At(def.Row, def.LeftCol).attr : 7;
  win.InsertMode = -1;
  // Room for the whole text wrapped, and a window's height to spare.
  std::vector<std::string> lines(MemoLines(text, width - 1).size() + static_cast<size_t>(height));
  lines[0] = text;
  std::string key;
  int action = kMemoOpen;
  MouseHide();
  LocateCursor(def.Row, def.LeftCol);
  MemoEditor editor;  // shown once, never edited: nothing kept after the call
  editor.QEDITS(lines, key, action, win);
  HideCursor();  // the editor shows its cursor; this display is read-only
  MouseShow();
}

}  // namespace

void DrawFormImage(std::string_view block, int16_t displayMode, int16_t effect) {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<ImageCell> cells;
  // A block that does not decode completely, or is wider than the screen, is
  // not drawn at all.
  if (!UnpackScreenImage(block, top, left, bottom, right, cells) || right > kCols) return;
  if (effect < 2 || effect > 11) {
    MouseHide();
    if (effect != 0) ClearRect(1, 1, ScreenRows(), ScreenCols(), 7);
    DrawScreenImage(block, displayMode);
    MouseShow();
    return;
  }
  Picture n;
  n.rows = std::min(bottom, ScreenRows());
  SaveRect(1, 1, n.rows, kCols, n.cells);
  Picture o;
  if (effect == 2 || effect == 9) o = n;
  DrawScreenImageToBuffer(block, n.cells, displayMode);
  n.cells.resize(static_cast<size_t>(n.rows) * kCols);
  Reveal(effect, n, o, top, left, std::min(bottom, n.rows), std::min(right, kCols));
}

void DrawFormImage(const std::vector<uint16_t>& words, int32_t position, int16_t displayMode,
                   int16_t effect) {
  if (position < 0 || static_cast<size_t>(position) >= words.size()) return;
  std::string block;
  block.reserve((words.size() - static_cast<size_t>(position)) * 2);
  for (size_t i = static_cast<size_t>(position); i < words.size(); ++i) {
    block.push_back(static_cast<char>(words[i] & 0xFF));
    block.push_back(static_cast<char>(words[i] >> 8));
  }
  DrawFormImage(std::string_view(block), displayMode, effect);
}

void ShowFields(int first, int last, const FormValues& values, const FieldDefs& defs) {
  HideCursor();
  first = std::max(first, 1);
  if (last == 0) last = LastFieldIndex(defs);
  last = std::min<int>(last, static_cast<int>(std::min(defs.size(), values.size())) - 1);
  for (int i = first; i <= last; ++i) {
    const FieldDef& def = defs[i];
    if (def.FieldType == kHeaderType) continue;  // header of the next form of a chain
    LocateCursor(def.Row, def.LeftCol);
    if (def.FieldType == kMemoField) {
      ShowMemo(def, values[i][0]);
    } else if (def.FieldType != kButtonField) {
      PrintAtCursor(values[i][0], 255);
    }
  }
}

std::vector<std::string> SplitHelpText(const std::string& text, int maxLines) {
  std::vector<std::string> lines;
  const size_t len = text.size();
  const size_t w = std::min<size_t>(64, len);
  size_t s = 0;  // 0-based start of the next line
  while (s < len && static_cast<int>(lines.size()) < maxLines) {
    const size_t cr = text.find('\r', s);
    if (cr != std::string::npos && cr < s + w) {
      lines.push_back(text.substr(s, cr - s));
      s = cr + 1;
    } else if (s + w >= len) {
      lines.push_back(text.substr(s));
      s = len;
    } else {
      // Break at the last space within reach; a word longer than a whole
      // line is broken at its 64th character instead.
      size_t space = text.rfind(' ', s + w);
      if (space == std::string::npos || space < s) {
        lines.push_back(text.substr(s, w));
        s += w;
        if (s < len && text[s] == '\r') ++s;  // the return right after ends this line
      } else {
        lines.push_back(text.substr(s, space - s));
        s = space + 1;
      }
    }
  }
  return lines;
}

bool MonochromeDisplay() { return MonochromeRequested() || MonochromeAdapter(); }

void HelpBox::ShowHelpBox(const std::string& text) {
  if (open_) {
    RestoreRect(under_.top, under_.left, under_.bottom, under_.right, under_);
    under_ = SavedRect{};
    open_ = false;
  }
  if (text.empty()) return;
  const bool mono = MonochromeDisplay();
  const int frameAttr = mono ? 112 : 49;
  const int textAttr = mono ? 112 : 48;
  const int rows = ScreenRows();
  const int cursorRow = CursorRow();
  // Four lines at least; more as long as the box still fits above or below.
  const int room = std::max(rows - cursorRow - 3, cursorRow - 4);
  const std::vector<std::string> lines = SplitHelpText(text, std::max(4, room));
  if (lines.empty()) return;
  const int count = static_cast<int>(lines.size());
  int m = 0;
  for (const auto& l : lines) m = std::max<int>(m, static_cast<int>(l.size()));
  int top = cursorRow + 1;
  if (cursorRow + 1 + count + 1 >= rows) top = cursorRow + 1 - count - 4;
  top = std::max(top, 1);
  const int c = 40 - (m + 2) / 2;
  under_ = SaveRect(top, c, top + count + 2, c + m + 3);
  open_ = true;
  MouseHide();
  DrawBox(top, c, top + count + 1, c + m + 1, 1, frameAttr);
  for (int i = 0; i < count; ++i) {
    std::string line = lines[static_cast<size_t>(i)];
    line.resize(static_cast<size_t>(m), ' ');
    PrintAt(line, top + 1 + i, c + 1, textAttr);
  }
  MouseShow();
  PaintRect(top + 1, c + m + 2, top + count + 1, c + m + 3, 8);
  PaintRect(top + count + 2, c + 2, top + count + 2, c + m + 3, 8);
}

uint8_t PressedAttribute(uint8_t ch, uint8_t attr) {
  int f = 0;
  int g = 0;
  UnpackAttr(attr, f, g);
  if (ch == 221 && f <= 8) {
    f = 15;
  } else if (ch == 222 && f > 8) {
    f = 8;
  } else {
    if (f > 7) f -= 7;
    std::swap(f, g);
  }
  return static_cast<uint8_t>((f & 16) * 8 + (g & 7) * 16 + (f & 15));
}

void PressButton(FieldDef def) {
  const int row = def.Row;
  const int left = def.LeftCol;
  const int right = std::min<int>(def.RightCol, ScreenCols());
  if (right < left || left < 1 || row < 1 || row > ScreenRows()) return;
  SavedRect saved = SaveRect(row, left, row, right);
  SavedRect pressed = saved;
  for (uint16_t& w : pressed.cells) {
    Cell cell = UnpackCell(w);
    cell.attr = PressedAttribute(cell.ch, cell.attr);
    w = PackCell(cell);
  }
  RestoreRect(row, left, row, right, pressed);
  WaitTicks(2);
  const int32_t cal = RunDelayCalibration();
  for (;;) {
    int x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);
    if (buttons == 0) break;
    DelayUnits(8, cal);  // look again in about 10 ms
  }
  RestoreRect(row, left, row, right, saved);
}

void ReplaceAttribute(int top, int left, int bottom, int right, uint8_t oldAttr, uint8_t newAttr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, ScreenRows());
  right = std::min(right, ScreenCols());
  if (bottom < top || right < left) return;
  SavedRect rect = SaveRect(top, left, bottom, right);
  for (uint16_t& w : rect.cells) {
    Cell cell = UnpackCell(w);
    if (cell.attr == oldAttr) cell.attr = newAttr;
    w = PackCell(cell);
  }
  RestoreRect(top, left, bottom, right, rect);
}

}  // namespace warble
