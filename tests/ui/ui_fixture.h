// Test fixture of the ui tests: the headless console with a mouse, the colour
// scheme, and readers of the screen's code page 437 cells and attributes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/display_config.h"
#include "console/headless_terminal.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/video.h"

namespace warble {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    FillDisplayConfig(config, Adapter::VgaColour, false);
    int present = 0;
    MouseInit(present);
    config.MousePresent = static_cast<int16_t>(present);
    MouseShow();
  }

  HeadlessTerminal& Term() { return con.terminal; }

  // Fills the whole screen with one character and attribute.
  static void Fill(char ch, int attr) {
    for (Cell& c : CurrentScreen().cells)
      c = Cell{static_cast<uint8_t>(ch), static_cast<uint8_t>(attr)};
  }
  // Writes a distinct pattern so that a restore shows any cell it got wrong.
  static void Pattern() {
    Screen& s = CurrentScreen();
    for (int r = 1; r <= s.rows; ++r)
      for (int c = 1; c <= s.cols; ++c)
        s.At(r, c) = Cell{static_cast<uint8_t>('a' + (r + c) % 26),
                          static_cast<uint8_t>(1 + (r * 3 + c) % 14)};
  }
  // The code page 437 characters of `len` cells from (row, col).
  static std::string Text(int row, int col, int len) {
    std::string t;
    for (int c = col; c < col + len; ++c) t += static_cast<char>(CurrentScreen().At(row, c).ch);
    return t;
  }
  static int Attr(int row, int col) { return CurrentScreen().At(row, col).attr; }
  // Whether every cell holds `ch` with `attr`.
  static bool ScreenIs(char ch, int attr) {
    for (const Cell& c : CurrentScreen().cells)
      if (c.ch != static_cast<uint8_t>(ch) || c.attr != attr) return false;
    return true;
  }

  HeadlessConsole con;
  DisplayConfig config;
};

}  // namespace warble
