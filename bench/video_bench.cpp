// The rectangle primitives the editors and menus call on every key: saving and
// restoring the whole screen, painting a highlight bar, scrolling a window,
// drawing a form's packed image, and one idle key read on the headless console.
// Each rectangle case runs beside a peer case in the same run (the *_Peer
// cases): the same cells copied, filled or moved with the standard
// algorithms on a plain array of cells, the floor of what the primitive does.
// The key read has no peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_terminal.h"
#include "console/screen.h"
#include "console/video.h"

namespace warble {
namespace {

// Saves and restores all 2000 cells, as a task frame does around a task.
void BM_SaveRestoreWholeScreen(benchmark::State& state) {
  HeadlessConsole console;
  std::vector<uint16_t> buffer;
  for (auto _ : state) {
    SaveRect(1, 1, 25, 80, buffer);
    RestoreRect(1, 1, 25, 80, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_SaveRestoreWholeScreen);

// The 2000 cells of a screen, row by row.
using PlainScreen = std::array<Cell, size_t{25} * 80>;

void BM_SaveRestoreWholeScreen_Peer(benchmark::State& state) {
  PlainScreen screen{};
  PlainScreen saved{};
  for (auto _ : state) {
    std::copy(screen.begin(), screen.end(), saved.begin());
    std::copy(saved.begin(), saved.end(), screen.begin());
    benchmark::DoNotOptimize(saved.data());
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_SaveRestoreWholeScreen_Peer);

// Moves a highlight bar in a drop-down box: paint the old row back, the new one bright.
void BM_PaintHighlightBar(benchmark::State& state) {
  HeadlessConsole console;
  int row = 3;
  for (auto _ : state) {
    PaintRect(row, 30, row, 55, 48);
    row = row == 10 ? 3 : row + 1;
    PaintRect(row, 30, row, 55, 31);
  }
  benchmark::DoNotOptimize(CurrentScreen().cells.data());
}
BENCHMARK(BM_PaintHighlightBar);

void BM_PaintHighlightBar_Peer(benchmark::State& state) {
  PlainScreen screen{};
  size_t row = 3;
  const auto paint = [&screen](size_t r, uint8_t attr) {
    auto first = screen.begin() + static_cast<std::ptrdiff_t>((r - 1) * 80 + 29);
    std::for_each(first, first + 26, [attr](Cell& c) { c.attr = attr; });
  };
  for (auto _ : state) {
    paint(row, 48);
    row = row == 10 ? 3 : row + 1;
    paint(row, 31);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_PaintHighlightBar_Peer);

// Scrolls a 20 x 78 memo window by one row.
void BM_ScrollWindowUp(benchmark::State& state) {
  HeadlessConsole console;
  for (auto _ : state) ScrollRectUp(3, 2, 22, 79, 1);
  benchmark::DoNotOptimize(CurrentScreen().cells.data());
}
BENCHMARK(BM_ScrollWindowUp);

void BM_ScrollWindowUp_Peer(benchmark::State& state) {
  PlainScreen screen{};
  for (auto _ : state) {
    for (size_t r = 3; r < 22; ++r) {
      const auto from = screen.begin() + static_cast<std::ptrdiff_t>(r * 80 + 1);
      std::copy(from, from + 78, from - 80);
    }
    const auto last = screen.begin() + static_cast<std::ptrdiff_t>(21 * 80 + 1);
    std::fill(last, last + 78, Cell{});
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_ScrollWindowUp_Peer);

// Decodes a full-screen packed image made of runs and single cells.
void BM_DrawScreenImage(benchmark::State& state) {
  HeadlessConsole console;
  std::string image = std::string("\x01\x01\x19\x50", 4);
  for (int i = 0; i < 2000;) {
    if (i % 100 < 60) {
      image += "\x07\x13";  // a run of 20 blanks
      image += " \x1f";
      i += 20;
    } else {
      image += static_cast<char>('A' + i % 26);
      image += '\x1e';
      ++i;
    }
  }
  for (auto _ : state) DrawScreenImage(image, 0);
  benchmark::DoNotOptimize(CurrentScreen().cells.data());
}
BENCHMARK(BM_DrawScreenImage);

// Every cell of the screen written once, as drawing a full-screen image does.
void BM_DrawScreenImage_Peer(benchmark::State& state) {
  PlainScreen screen{};
  uint8_t ch = 'A';
  for (auto _ : state) {
    std::fill(screen.begin(), screen.end(), Cell{ch, 0x1e});
    ch = ch == 'Z' ? 'A' : static_cast<uint8_t>(ch + 1);
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_DrawScreenImage_Peer);

// One key read that finds a key waiting, with no terminal installed (the
// headless one would take a long run of reads with nothing scripted for a
// program spinning).
void BM_InKeyWithAKeyWaiting(benchmark::State& state) {
  VirtualClock clock;
  SetClock(&clock);
  SetTerminal(nullptr);
  for (auto _ : state) {
    StuffKeys("a");
    benchmark::DoNotOptimize(InKey());
  }
  SetClock(nullptr);
}
BENCHMARK(BM_InKeyWithAKeyWaiting);

}  // namespace
}  // namespace warble
