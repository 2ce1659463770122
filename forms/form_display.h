// Form display: draws a form's packed screen image with one of twelve display
// effects, shows the fields' screen texts over the painted screen, opens and
// closes the message box of help texts and error messages, animates a
// pressed button, and recolours a rectangle. Relies on the console's screen,
// mouse and clock primitives (console/video.h, console/console.h), the
// monochrome flag (console/display_config.h) and the text field editor
// (forms/memo_editor.h), which shows memo fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/video.h"
#include "forms/field_model.h"

namespace warble {

// Draws the packed screen image block (4 rectangle bytes, then the cells)
// with display mode 0-4 and display effect 0-11 (above 11 acts as 1).
// A malformed block draws nothing.
void DrawFormImage(std::string_view block, int16_t displayMode, int16_t effect);

// The same for an image that starts at word position of a word array.
void DrawFormImage(const std::vector<uint16_t>& words, int32_t position, int16_t displayMode,
                   int16_t effect);

// Shows the screen texts of fields first..last (first below 1 = 1, last 0 =
// the chain's last field) in the colours painted on the screen.
void ShowFields(int first, int last, const FormValues& values, const FieldDefs& defs);

// The message box of help texts and error messages, and the screen under it
// while it is open. Its owner (the form editor of a form) keeps it as long as
// the box may be open; a box dropped while open leaves what it drew.
class HelpBox {
 public:
  // Shows text in the box below (or above) the cursor, first closing the
  // box when it is open; an empty text only closes it, restoring the screen
  // under it.
  void ShowHelpBox(const std::string& text);

  // Whether the box is open.
  bool HelpBoxOpen() const { return open_; }

 private:
  bool open_ = false;
  SavedRect under_;
};

// Whether the message box and the loader use monochrome colours: the
// monochrome switch, or a display without colours.
bool MonochromeDisplay();

// The lines ShowHelpBox shows for text with at most maxLines lines: breaks
// at character 13, else at the last space within 64 characters, else at 64.
std::vector<std::string> SplitHelpText(const std::string& text, int maxLines);

// The lines a memo text takes wrapped at wrap columns (kept within 10..255):
// character 20 ends a paragraph, a line splits at its last blank within the
// margin, a longer word is cut at the margin. Sizes the memo line arrays.
std::vector<std::string> MemoLines(const std::string& text, int wrap);

// Shows the button of def pressed until the mouse buttons are released.
void PressButton(FieldDef def);

// The attribute a button cell shows while pressed.
uint8_t PressedAttribute(uint8_t ch, uint8_t attr);

// Replaces attribute oldAttr by newAttr in the rectangle, characters kept.
void ReplaceAttribute(int top, int left, int bottom, int right, uint8_t oldAttr, uint8_t newAttr);

}  // namespace warble
