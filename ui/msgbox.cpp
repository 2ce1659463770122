// The message box: wrapping, drawing and the saved rows under it.
#include "ui/msgbox.h"

#include <algorithm>

#include "console/console.h"
#include "console/video.h"
#include "ui/clipped_print.h"

namespace warble {

std::vector<std::string> WrapMessage(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width < 1) width = 1;
  // Positions count from 1 as the break rule is stated; at(p) is blank past
  // the end so the scans stop there.
  const long len = static_cast<long>(text.size());
  auto blank = [&](long p) { return p >= 1 && p <= len && text[p - 1] == ' '; };
  long p = 1;
  for (;;) {
    while (blank(p)) ++p;
    long e = p + width;
    while (e > p && e <= len && !blank(e)) --e;
    if (e == p) {
      // No blank within reach: the word is longer than the line, so it is
      // cut at the width and continues on the next line.
      lines.emplace_back(text.substr(static_cast<size_t>(p - 1), static_cast<size_t>(width)));
      p += width;
      if (p > len) break;
      continue;
    }
    size_t from = static_cast<size_t>(std::min(p, len + 1) - 1);
    size_t count = static_cast<size_t>(std::min(e, len + 1) - std::min(p, len + 1));
    lines.emplace_back(text.substr(from, count));
    p = e + 1;
    if (e >= len) break;
  }
  return lines;
}

void MsgBox::MessageBox(std::string_view text, int widthArg, const DisplayConfig& config) {
  const int rows = ScreenRows();
  if (text.empty()) {
    if (shown_) {
      RestoreRect(top_, 1, last_, 80, saved_);
      saved_ = SavedRect{};
      shown_ = false;
    }
    return;
  }
  // The box and its shadow must stay on the 80 columns.
  const int width = std::clamp(widthArg, 1, 74);
  std::vector<std::string> lines = WrapMessage(text, width);
  const int top = std::clamp(CursorRow(), 1, rows);
  // Lines that would fall below the last row but one are not shown: the box
  // keeps its bottom border and shadow on the screen.
  const int room = std::max(0, rows - 2 - top);
  if (static_cast<int>(lines.size()) > room) lines.resize(static_cast<size_t>(room));
  const int n = static_cast<int>(lines.size());
  const int last = std::min(top + n + 2, rows);
  saved_ = SaveRect(top, 1, last, 80);
  top_ = top;
  last_ = last;

  const int b = width + 4;
  const int left = 40 - b / 2;
  std::string rule(static_cast<size_t>(width + 2), '\xcd');
  PrintClipped("\xc9" + rule + "\xbb", top, left, config.BoxColour);
  std::string inside = "\xba" + std::string(static_cast<size_t>(width + 2), ' ') + "\xba";
  for (int i = 1; i <= n; ++i) {
    PrintClipped(inside, top + i, left, config.BoxColour);
    PrintClipped(lines[static_cast<size_t>(i - 1)], top + i, left + 2, config.ItemColour);
  }
  if (top + n + 1 <= rows)
    PrintClipped("\xc8" + rule + "\xbc", top + n + 1, left, config.BoxColour);
  // Shadow: two columns right of the box and one row below it.
  PaintRect(top + 1, left + b, std::min(top + n + 1, rows), std::min(left + b + 1, 80), 8);
  if (top + n + 2 <= rows)
    PaintRect(top + n + 2, left + 2, top + n + 2, std::min(left + b + 1, 80), 8);
  shown_ = true;
}

}  // namespace warble
