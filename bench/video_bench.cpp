// The rectangle primitives the editors and menus call on every key: saving and
// restoring the whole screen, painting a highlight bar, scrolling a window,
// drawing a form's packed image, and one idle key read on the headless console.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_terminal.h"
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

// Scrolls a 20 x 78 memo window by one row.
void BM_ScrollWindowUp(benchmark::State& state) {
  HeadlessConsole console;
  for (auto _ : state) ScrollRectUp(3, 2, 22, 79, 1);
  benchmark::DoNotOptimize(CurrentScreen().cells.data());
}
BENCHMARK(BM_ScrollWindowUp);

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
