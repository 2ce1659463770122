// The pick list: a list of texts in a double-lined box opened at the cursor,
// one highlighted, chosen with the keyboard (arrows, pages, Home, End, key
// letters) or the mouse (click, double click, drag, scroll bar). A list taller
// than the room below the cursor shows a window of it with a scroll bar in the
// right border. Polled under the same Action protocol as the pull-down menu
// (ui/pulldown.h). A press outside the box is left waiting for the caller.
// Relies on the console's screen, keyboard, mouse and clock primitives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/display_config.h"

namespace warble {

struct VertMenuState;

// A pick list and what it keeps from one poll to the next: its place and
// window, the screen saved under it, the scroll bar and the mouse. Its owner
// keeps it while the list is open (the form editor of a form keeps the list
// of its choice fields).
class VerticalMenu {
 public:
  VerticalMenu();
  ~VerticalMenu();
  VerticalMenu(VerticalMenu&&) noexcept;
  VerticalMenu& operator=(VerticalMenu&&) noexcept;

  // One call of the pick list. Items[1..] is the list (element 0 is not
  // shown); it ends at its last non-empty element. An element "-" is turned,
  // in Items, into a line of Width characters 196 when the list opens, and any
  // element starting with character 196 is a separator line. Choice is the
  // highlighted element; Width the width of the text area; MaxRow the last
  // row the bottom border may use (0: the screen's last row but one). Returns
  // Action 4 on Enter or Esc (KeyText "\r" or "\x1b"), else 3; Action 0 runs
  // to the end and closes, Action 5 closes. Caption, when given, is shown in
  // the top border from the opening on (cut to the border).
  void VertMenu(std::vector<std::string>& Items, int& Choice, int Width, int MaxRow,
                std::string& KeyText, int& Action, const DisplayConfig& config,
                std::string_view Caption = {});

  // A list whose elements are completed as they come into view: before the
  // window is drawn, fill(Items, first, last) may complete the elements
  // first..last (its numbers in Items) that it shows.
  // With `back`, a letter, digit or Backspace typed while the list is open
  // ends the call (Action 3, KeyText the key) instead of moving the highlight
  // to the next line of that key letter: for an owner that narrows by them.
  void HandLettersBack(bool back);

  void FillBeforeDrawing(
      std::function<void(std::vector<std::string>& items, int first, int last)> fill);

 private:
  std::unique_ptr<VertMenuState> state_;
};

}  // namespace warble
