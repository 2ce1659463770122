// Test helpers for drawing: a headless console whose terminal keeps a copy
// of every frame presented, and screen patterns to draw over.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/display_config.h"
#include "console/headless_terminal.h"
#include "forms/library_writer.h"

namespace warble::testing {

// A headless terminal that remembers every frame it was shown.
class RecordingTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void Present(const Screen& screen) override {
    HeadlessTerminal::Present(screen);
    frames.push_back(screen);
  }
  std::vector<Screen> frames;
};

// Installs a recording terminal and a virtual clock for one test.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTerminal(&terminal_);
    SetClock(&clock_);
  }
  void TearDown() override {
    SetTerminal(nullptr);
    SetClock(nullptr);
  }

  // Fills the whole screen with a pattern that differs by row and column.
  static void PaintOldScreen() {
    Screen& s = CurrentScreen();
    for (int r = 1; r <= s.rows; ++r)
      for (int c = 1; c <= s.cols; ++c)
        s.At(r, c) =
            Cell{static_cast<uint8_t>('a' + (r * 7 + c) % 26), static_cast<uint8_t>(2 + r % 5)};
  }

  // Cells for a rectangle, differing by position, attributes never 8.
  static std::vector<ImageCell> PatternCells(int top, int left, int bottom, int right) {
    std::vector<ImageCell> cells;
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        cells.push_back(ImageCell{static_cast<uint8_t>('A' + (r + c * 3) % 26),
                                  static_cast<uint8_t>(0x10 + (r + c) % 7)});
    return cells;
  }

  // A copy of screen with the rectangle's cells laid over it.
  static Screen Overlay(Screen screen, int top, int left, int bottom, int right,
                        const std::vector<ImageCell>& cells) {
    size_t i = 0;
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c, ++i) screen.At(r, c) = Cell{cells[i].ch, cells[i].attr};
    return screen;
  }

  // Rows first..last of a and b are the same.
  static bool SameRows(const Screen& a, const Screen& b, int first, int last) {
    for (int r = first; r <= last; ++r)
      for (int c = 1; c <= 80; ++c)
        if (!(a.At(r, c) == b.At(r, c))) return false;
    return true;
  }

  VirtualClock clock_;
  RecordingTerminal terminal_{clock_};
};

}  // namespace warble::testing
