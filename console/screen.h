// The one text page: rows x 80 cells of (code page 437 character, attribute)
// plus the cursor. Every screen primitive of the console layer is a memory
// operation on it; the terminal backend shows it when the program waits.
#pragma once

#include <cstdint>
#include <vector>

namespace warble {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

struct Screen {
  int rows = 25;
  int cols = 80;
  std::vector<Cell> cells = std::vector<Cell>(size_t{25} * 80);
  // Cursor: 1-based position, visibility and shape (first and last scan line).
  int cursor_row = 1;
  int cursor_col = 1;
  bool cursor_visible = true;
  int cursor_start = 6;
  int cursor_end = 7;

  // Invariant: cells.size() == rows * cols; row and col are 1-based.
  Cell& At(int row, int col) { return cells[(row - 1) * cols + (col - 1)]; }
  const Cell& At(int row, int col) const { return cells[(row - 1) * cols + (col - 1)]; }
  bool Contains(int row, int col) const {
    return row >= 1 && row <= rows && col >= 1 && col <= cols;
  }
};

}  // namespace warble
