// Screen primitives as memory operations on the console's Screen. Everything
// is clipped to the cell vector: a caller's wrong coordinates lose cells, never
// memory.
#include "console/video.h"

#include <algorithm>

#include "console/console.h"

namespace warble {
namespace {

// Whether `page` names the one page there is.
bool PageOk(int page) { return page == 0 || page == -1 || page == 255; }

// The attribute byte of an attribute argument; 255 is "keep".
int AttrByte(int attr) { return attr & 0xFF; }
constexpr int kKeep = 255;

// Writes a character (and attribute unless kept) at a cell on the screen.
void Put(Screen& s, int row, int col, uint8_t ch, int attr) {
  if (!s.Contains(row, col)) return;
  Cell& c = s.At(row, col);
  c.ch = ch;
  if (attr != kKeep) c.attr = static_cast<uint8_t>(attr);
}

// Writes text from linear cell index `index` on; a text that runs past the
// right edge goes on at the next row, and stops at the end of the screen.
void WriteLinear(Screen& s, long index, std::string_view text, int attr) {
  const int a = AttrByte(attr);
  const long size = static_cast<long>(s.cells.size());
  for (char ch : text) {
    if (index >= size) return;
    if (index >= 0) {
      Cell& c = s.cells[static_cast<size_t>(index)];
      c.ch = static_cast<uint8_t>(ch);
      if (a != kKeep) c.attr = static_cast<uint8_t>(a);
    }
    ++index;
  }
}

// Linear index of (row, col) on a screen of `cols` columns.
long LinearIndex(int row, int col, int cols) {
  return (static_cast<long>(row) - 1) * cols + (static_cast<long>(col) - 1);
}

// Whether a rectangle is the right way round and of a size a screen could
// have; a wild one (from a broken caller) is left alone rather than given a
// buffer of gigabytes.
bool Sane(int top, int left, int bottom, int right) {
  constexpr int64_t kMaxSide = 1000;
  const int64_t h = int64_t{bottom} - top + 1;
  const int64_t w = int64_t{right} - left + 1;
  return h >= 1 && w >= 1 && h <= kMaxSide && w <= kMaxSide;
}

// Copies a rectangle into `buffer` in buffer layout; cells off the screen are
// saved as blanks so the layout matches the rectangle.
void SaveInto(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer) {
  const Screen& s = CurrentScreen();
  if (!Sane(top, left, bottom, right)) return;
  const int width = right - left + 1, height = bottom - top + 1;
  const size_t w = static_cast<size_t>(width);
  const size_t need = static_cast<size_t>(height) * w;
  if (buffer.size() < need) buffer.resize(need);
  size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c, ++i)
      buffer[i] = s.Contains(r, c) ? PackCell(s.At(r, c)) : PackCell(Cell{});
}

// Copies cells back from `buffer` starting at `first`, `stride` cells a row.
void RestoreFrom(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer,
                 size_t first, size_t stride) {
  Screen& s = CurrentScreen();
  if (!Sane(top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r) {
    const size_t row_start = first + static_cast<size_t>(r - top) * stride;
    for (int c = left; c <= right; ++c) {
      const size_t i = row_start + static_cast<size_t>(c - left);
      if (i >= buffer.size()) return;
      if (s.Contains(r, c)) s.At(r, c) = UnpackCell(buffer[i]);
    }
  }
}

// The rectangle clipped to the screen; false when nothing of it is on screen.
bool Clip(const Screen& s, int& top, int& left, int& bottom, int& right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, s.rows);
  right = std::min(right, s.cols);
  return top <= bottom && left <= right;
}

// Sets every cell's attribute in the rectangle.
void Paint(int top, int left, int bottom, int right, int attr) {
  Screen& s = CurrentScreen();
  const int a = AttrByte(attr);
  if (a == kKeep || !Clip(s, top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) s.At(r, c).attr = static_cast<uint8_t>(a);
}

// Takes the next cell of a packed image; false when the bytes have run out.
struct RunDecoder {
  std::string_view bytes;
  size_t pos = 4;
  int repeat = 0;
  Cell last;
  // The next cell of the image.
  bool Next(Cell& out) {
    if (repeat > 0) {
      --repeat;
      out = last;
      return true;
    }
    if (pos + 2 > bytes.size()) return false;
    uint8_t ch = static_cast<uint8_t>(bytes[pos]);
    uint8_t at = static_cast<uint8_t>(bytes[pos + 1]);
    pos += 2;
    if (ch == 7) {
      repeat = at;
      if (pos + 2 > bytes.size()) return false;
      ch = static_cast<uint8_t>(bytes[pos]);
      at = static_cast<uint8_t>(bytes[pos + 1]);
      pos += 2;
    }
    last = Cell{ch, at};
    out = last;
    return true;
  }
};

// Decodes an image, handing each cell and its position to `put`.
template <typename Put>
void DecodeImage(std::string_view image, int mode, Put put) {
  if (image.size() < 4) return;
  const int top = static_cast<uint8_t>(image[0]);
  const int left = static_cast<uint8_t>(image[1]);
  const int bottom = static_cast<uint8_t>(image[2]);
  const int right = static_cast<uint8_t>(image[3]);
  RunDecoder dec;
  dec.bytes = image;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      Cell cell;
      if (!dec.Next(cell)) return;
      cell.attr = static_cast<uint8_t>(DisplayModeAttr(cell.attr, mode));
      put(r, c, cell);
    }
}

}  // namespace

// --- Video set-up and state -----------------------------------------------------

// DetectAdapter lives with the console's state (console/console.cpp): it is
// remembered for the installed terminal.

bool MonochromeAdapter() { return DetectAdapter() == Adapter::Monochrome; }

int CursorCellBottom() { return MonochromeAdapter() ? 12 : 7; }

int PackAttr(int foreground, int background) {
  return (foreground & 15) + ((foreground & 16) ? 128 : 0) + (background & 7) * 16;
}

void UnpackAttr(int attribute, int& foreground, int& background) {
  foreground = (attribute & 15) + ((attribute & 128) ? 16 : 0);
  background = (attribute & 112) / 16;
}

// --- Text output ------------------------------------------------------------------

void PrintAt(std::string_view text, int row, int col, int attr) {
  Screen& s = CurrentScreen();
  WriteLinear(s, LinearIndex(row, col, s.cols), text, attr);
}

void PrintAtCursorDirect(std::string_view text, int attr) {
  Screen& s = CurrentScreen();
  WriteLinear(s, LinearIndex(s.cursor_row, s.cursor_col, s.cols), text, attr);
}

void PrintAtCursor(std::string_view text, int attr) {
  MouseHide();
  PrintAtCursorDirect(text, attr);
  MouseShow();
}

void PrintToAdapter(std::string_view text, int attr, int kind, int row, int col) {
  const bool valid = (kind >= 1 && kind <= 3) || (kind <= -1 && kind >= -11);
  if (!valid) return;
  WriteLinear(CurrentScreen(), LinearIndex(row, col, 80), text, attr);
}

void PrintLinesOnPage(const std::vector<std::string>& lines, int first, int count, int start,
                      int width, int attr, int page) {
  if (!PageOk(page) || width <= 0) return;
  const Screen& s = CurrentScreen();
  const int row = s.cursor_row;
  const int col = s.cursor_col;
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  // More than a screenful of width or rows cannot show; it is cut there.
  width = static_cast<int>(std::min<size_t>(static_cast<size_t>(width), s.cells.size()));
  const int rows = std::min(count, s.rows - row + 1);
  for (int i = 0; i < rows; ++i) {
    std::string piece(static_cast<size_t>(width), ' ');
    const long idx = static_cast<long>(first) + i;
    if (idx >= 0 && idx < static_cast<long>(lines.size())) {
      const std::string& line = lines[static_cast<size_t>(idx)];
      if (from < line.size()) {
        const size_t n = std::min(line.size() - from, piece.size());
        piece.replace(0, n, line, from, n);
      }
    }
    PrintAt(piece, row + i, col, attr);
  }
}

void PrintLines(const std::vector<std::string>& lines, int first, int count, int start, int width,
                int attr) {
  PrintLinesOnPage(lines, first, count, start, width, attr, -1);
}

void ReadScreenText(int row, int col, std::string& text) {
  const Screen& s = CurrentScreen();
  long index = LinearIndex(row, col, s.cols);
  const long size = static_cast<long>(s.cells.size());
  for (char& ch : text) {
    ch = (index >= 0 && index < size) ? static_cast<char>(s.cells[static_cast<size_t>(index)].ch)
                                      : ' ';
    ++index;
  }
}

// --- Rectangles -------------------------------------------------------------------

SavedRect SaveRectDirect(int top, int left, int bottom, int right) {
  SavedRect saved{top, left, bottom, right, {}};
  SaveInto(top, left, bottom, right, saved.cells);
  return saved;
}

void SaveRectDirect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer) {
  SaveInto(top, left, bottom, right, buffer);
}

void RestoreRectDirect(int top, int left, int bottom, int right, const SavedRect& saved) {
  RestoreFrom(top, left, bottom, right, saved.cells, 0,
              static_cast<size_t>(std::max(right - left + 1, 0)));
}

void RestoreRectDirect(int top, int left, int bottom, int right,
                       const std::vector<uint16_t>& buffer) {
  RestoreFrom(top, left, bottom, right, buffer, 0,
              static_cast<size_t>(std::max(right - left + 1, 0)));
}

SavedRect SaveRect(int top, int left, int bottom, int right) {
  MouseHide();
  SavedRect saved = SaveRectDirect(top, left, bottom, right);
  MouseShow();
  return saved;
}

void SaveRect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer) {
  MouseHide();
  SaveInto(top, left, bottom, right, buffer);
  MouseShow();
}

void RestoreRect(int top, int left, int bottom, int right, const SavedRect& saved) {
  MouseHide();
  RestoreRectDirect(top, left, bottom, right, saved);
  MouseShow();
}

void RestoreRect(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer) {
  MouseHide();
  RestoreRectDirect(top, left, bottom, right, buffer);
  MouseShow();
}

void RestoreRectFromWide(int top, int left, int bottom, int right, int width,
                         const std::vector<uint16_t>& buffer, size_t first) {
  if (width <= 0) return;
  MouseHide();
  RestoreFrom(top, left, bottom, right, buffer, first, static_cast<size_t>(width));
  MouseShow();
}

void ClearRect(int top, int left, int bottom, int right, int attr, int page) {
  Screen& s = CurrentScreen();
  if (!PageOk(page) || !Clip(s, top, left, bottom, right)) return;
  const int a = AttrByte(attr);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Put(s, r, c, ' ', a);
}

void PaintRect(int top, int left, int bottom, int right, int attr) {
  MouseHide();
  Paint(top, left, bottom, right, attr);
  MouseShow();
}

void PaintRectOnPage(int top, int left, int bottom, int right, int attr, int page) {
  if (PageOk(page)) Paint(top, left, bottom, right, attr);
}

void DrawBoxOnPage(int top, int left, int bottom, int right, int style, int attr, int page) {
  if (!PageOk(page)) return;
  // horizontal, vertical, top-left, top-right, bottom-left, bottom-right
  static constexpr uint8_t kStyles[4][6] = {
      {196, 179, 218, 191, 192, 217},
      {205, 186, 201, 187, 200, 188},
      {205, 179, 213, 184, 212, 190},
      {196, 186, 214, 183, 211, 189},
  };
  uint8_t set[6];
  if (style >= 1 && style <= 4) {
    std::copy(std::begin(kStyles[style - 1]), std::end(kStyles[style - 1]), set);
  } else {
    std::fill(std::begin(set), std::end(set), static_cast<uint8_t>(style));
  }
  Screen& s = CurrentScreen();
  const int a = AttrByte(attr);
  // The runs between the corners only ever touch cells on the screen.
  const int c_from = static_cast<int>(std::clamp<int64_t>(int64_t{left} + 1, 1, s.cols + 1));
  const int c_to = static_cast<int>(std::clamp<int64_t>(int64_t{right} - 1, 0, s.cols));
  const int r_from = static_cast<int>(std::clamp<int64_t>(int64_t{top} + 1, 1, s.rows + 1));
  const int r_to = static_cast<int>(std::clamp<int64_t>(int64_t{bottom} - 1, 0, s.rows));
  Put(s, top, left, set[2], a);
  for (int c = c_from; c <= c_to; ++c) Put(s, top, c, set[0], a);
  Put(s, top, right, set[3], a);
  for (int r = r_from; r <= r_to; ++r) {
    Put(s, r, left, set[1], a);
    Put(s, r, right, set[1], a);
  }
  Put(s, bottom, left, set[4], a);
  for (int c = c_from; c <= c_to; ++c) Put(s, bottom, c, set[0], a);
  Put(s, bottom, right, set[5], a);
}

void DrawBox(int top, int left, int bottom, int right, int style, int attr) {
  DrawBoxOnPage(top, left, bottom, right, style, attr, -1);
}

void ScrollRectUp(int top, int left, int bottom, int right, int n, int page) {
  Screen& s = CurrentScreen();
  if (n <= 0 || !PageOk(page) || !Clip(s, top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      if (n <= bottom - r)
        s.At(r, c) = s.At(r + n, c);
      else
        s.At(r, c).ch = ' ';
    }
}

void ScrollRectDown(int top, int left, int bottom, int right, int n, int page) {
  Screen& s = CurrentScreen();
  if (n <= 0 || !PageOk(page) || !Clip(s, top, left, bottom, right)) return;
  for (int r = bottom; r >= top; --r)
    for (int c = left; c <= right; ++c) {
      if (n <= r - top)
        s.At(r, c) = s.At(r - n, c);
      else
        s.At(r, c).ch = ' ';
    }
}

void ScrollRectLeft(int top, int left, int bottom, int right, int n, int page) {
  Screen& s = CurrentScreen();
  if (n <= 0 || !PageOk(page) || !Clip(s, top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      if (n <= right - c)
        s.At(r, c) = s.At(r, c + n);
      else
        s.At(r, c).ch = ' ';
    }
}

void ScrollRectRight(int top, int left, int bottom, int right, int n, int page) {
  Screen& s = CurrentScreen();
  if (n <= 0 || !PageOk(page) || !Clip(s, top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = right; c >= left; --c) {
      if (n <= c - left)
        s.At(r, c) = s.At(r, c - n);
      else
        s.At(r, c).ch = ' ';
    }
}

// --- Packed screen images -----------------------------------------------------------

int DisplayModeAttr(int attr, int mode) {
  attr &= 0xFF;
  const int normal = (attr & 0x88) | 0x07;
  const int reverse = (attr & 0x88) | 0x70;
  switch (mode) {
    case 1: return normal;
    case 2: return reverse;
    case 3: return (attr & 7) != 0 ? normal : reverse;
    case 4: return (attr & 7) == 7 ? (attr & 0x8F) : reverse;
    default: return attr;
  }
}

void DrawScreenImage(std::string_view image, int mode) {
  Screen& s = CurrentScreen();
  const bool hide = MousePresentFlag();
  if (hide) MouseHide();
  DecodeImage(image, mode, [&s](int r, int c, const Cell& cell) {
    if (s.Contains(r, c)) s.At(r, c) = cell;
  });
  if (hide) MouseShow();
}

void DrawScreenImageToBuffer(std::string_view image, std::vector<uint16_t>& buffer, int mode) {
  if (image.size() < 4) return;
  const int cols = CurrentScreen().cols;
  const size_t need = static_cast<size_t>(static_cast<uint8_t>(image[2])) * cols;
  if (buffer.size() < need) buffer.resize(need, PackCell(Cell{}));
  DecodeImage(image, mode, [&buffer, cols](int r, int c, const Cell& cell) {
    if (r < 1 || c < 1 || c > cols) return;
    const size_t i = static_cast<size_t>(r - 1) * cols + static_cast<size_t>(c - 1);
    if (i < buffer.size()) buffer[i] = PackCell(cell);
  });
}

}  // namespace warble
