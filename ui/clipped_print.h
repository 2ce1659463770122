// Text output for the pop-ups that never runs past the screen: the console's
// PrintAt carries a long text on to the next row, which would draw outside
// the rectangle a pop-up saved. Relies on console/video.h and console.h.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/video.h"

namespace warble {

// PrintAt of the part of `text` that lies on the screen's row `row`.
inline void PrintClipped(std::string_view text, int row, int col, int attr) {
  if (row < 1 || row > ScreenRows() || text.empty()) return;
  if (col < 1) {
    const size_t skip = static_cast<size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  const int room = ScreenCols() - col + 1;
  if (room <= 0) return;
  if (text.size() > static_cast<size_t>(room)) text = text.substr(0, static_cast<size_t>(room));
  PrintAt(text, row, col, attr);
}

}  // namespace warble
