// The message box: a text word-wrapped inside a double-lined box centred
// across the screen, opened at the cursor's row, with a shadow; a second call
// with an empty text takes it away and gives back the screen under it. It only
// draws; the caller waits for the key. Relies on the console's rectangle and
// text primitives (console/video.h) and on DisplayConfig for its colours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/display_config.h"
#include "console/video.h"

namespace warble {

// A message box and the screen rows under it while it is open. Whoever opens
// the box holds it until it is closed again.
class MsgBox {
 public:
  // Opens the box with Text wrapped to Width characters a line, or closes the
  // open box when Text is empty (a close with no box open does nothing). A
  // box opened over an open one replaces the saved screen: the next close
  // restores only the second box's rows.
  void MessageBox(std::string_view Text, int Width, const DisplayConfig& config);

  // Whether the box is open.
  bool MessageBoxShown() const { return shown_; }

 private:
  bool shown_ = false;
  int top_ = 0;
  int last_ = 0;  // last saved row
  SavedRect saved_;
};

// The lines Text wraps into at Width: each line breaks at the last blank
// within Width + 1 characters of its start and that blank is dropped; blanks
// at the start of a line are skipped; a word longer than Width is broken at
// Width with no character lost.
std::vector<std::string> WrapMessage(std::string_view Text, int Width);

}  // namespace warble
