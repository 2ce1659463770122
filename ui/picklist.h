// A list of codes to pick from: the pick list (ui/vertmenu.h) sized and
// placed to fit the screen under a field, whose lines each begin with a
// code. Letters and digits typed narrow the list to the lines that begin
// with them (case ignored), shown in the box's top border; Backspace takes
// the last one back. Arrows, pages, the mouse and the scroll bar are the
// pick list's own. Runs until Enter or Esc and restores the screen it
// covered. Relies on the pick list and the console's keyboard and sound.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/display_config.h"

namespace warble {

// A long list whose lines are completed as they come into view: each line
// starts as its code (all that narrowing by letters reads), and Fill(lines,
// first, last) completes lines[first..last] before they are shown. Width is
// the widest a completed line can be: the box takes it, as the lines are
// not all known when it opens.
struct PickPages {
  int Width = 0;
  std::function<void(std::vector<std::string>& lines, int first, int last)> Fill;
};

// Shows lines[1..] (element 0 is not shown; the list is the caller's, moved
// in) under the field at (fieldRow, fieldCol), the line `choice` highlighted.
// Returns the number of the line chosen with Enter (or a double click), 0
// for Esc. A list without lines returns 0 at once. With pages, the lines
// are completed as they are shown.
int PickFromList(std::vector<std::string> lines, int choice, int fieldRow, int fieldCol,
                 const DisplayConfig& config, const PickPages* pages = nullptr);

}  // namespace warble
