// What the memo editor sends to the real terminal backend per key: a
// character typed at the end of a line (one cell changes), a character typed
// at the start of a line in insert mode (the rest of the line shifts), and a
// cursor key that scrolls the window by one row. The terminal is a
// CursesTerminal on an 80 x 25 pseudo-terminal whose output is counted; the
// keys are handed to the editor directly, as the form editor does. Counters:
// bytes_per_key and cpu_us_per_key.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/counting_pty.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/keys.h"
#include "console/video.h"
#include "forms/memo_editor.h"

namespace {

using namespace warble;
using bench::CpuSeconds;
using Pty = bench::CountingPty;

// A memo field of 8 rows x 60 columns on a painted form, open on `value`.
struct MemoSession {
  Pty pty;
  MemoEditor editor;
  std::vector<std::string> lines;
  EditWindow win;
  std::string key;
  int action = kMemoOpen;

  explicit MemoSession(const std::string& value, int capacity) {
    SetTerminal(pty.terminal.get());
    SetClock(nullptr);
    ClearRect(1, 1, 25, 80, 0x1F);
    ClearRect(5, 10, 12, 69, 0x70);
    lines.assign(static_cast<size_t>(capacity), "");
    lines[0] = value;
    win.Height = 8;
    win.Width = 60;
    win.WrapWidth = 59;
    win.TextAttr = 0x70;
    win.InsertMode = -1;
    LocateCursor(5, 10);
    editor.QEDITS(lines, key, action, win);
    Press("");
    pty.Drain();
  }
  ~MemoSession() { SetTerminal(nullptr); }
  // One editor call handling `k` (the frame goes out at the call's key poll,
  // which finds nothing more and sleeps 1 ms instead of to the next second).
  void Press(const std::string& k) {
    key = k;
    WakeBy(ActiveClock().Now().ms_since_midnight + 1);
    editor.QEDITS(lines, key, action, win);
  }
};

// Runs `step` (which returns the keys it pressed) once per iteration and
// reports the bytes and processor time per key.
template <typename Step>
void Measure(benchmark::State& state, MemoSession& s, Step step) {
  size_t bytes = 0;
  long keys = 0;
  const double cpu0 = CpuSeconds();
  for (auto _ : state) {
    keys += step();
    bytes += s.pty.Drain();
  }
  state.counters["bytes_per_key"] = static_cast<double>(bytes) / static_cast<double>(keys);
  state.counters["cpu_us_per_key"] = 1e6 * (CpuSeconds() - cpu0) / static_cast<double>(keys);
}

// A character typed at the end of the line; a new line before the margin.
void BM_MemoTypeAtEnd(benchmark::State& state) {
  MemoSession s("", 400);
  long n = 0;
  Measure(state, s, [&] {
    if (s.win.CursorCol >= 50) {
      state.PauseTiming();
      if (s.win.CursorLine >= 390) s.Press(ScanKey(132));  // Ctrl-PgUp
      s.Press(ScanKey(80));
      s.Press(ScanKey(71));
      s.pty.Drain();
      state.ResumeTiming();
    }
    s.Press(++n % 2 ? "a" : "b");
    return 1;
  });
}
BENCHMARK(BM_MemoTypeAtEnd)->Unit(benchmark::kMicrosecond);

// A character inserted at column 1 of a 43-character line, Left back onto
// it, and Del: the insert and the Del shift the rest of the line.
void BM_MemoInsertAtStart(benchmark::State& state) {
  MemoSession s("The quick brown fox jumps over the lazy dog\x14", 4);
  long n = 0;
  Measure(state, s, [&] {
    if (++n % 2) {
      s.Press("x");
      s.Press(ScanKey(75));  // back onto it, so Del takes it
      return 2;
    }
    s.Press(ScanKey(83));
    return 1;
  });
}
BENCHMARK(BM_MemoInsertAtStart)->Unit(benchmark::kMicrosecond);

// Down and Up at the window's edges: every key scrolls the window one row.
void BM_MemoScrollOneRow(benchmark::State& state) {
  std::string value;
  for (int i = 1; i <= 40; ++i) value += "    Line " + std::to_string(i) + " of the memo\x14";
  MemoSession s(value, 60);
  s.Press(ScanKey(117));  // Ctrl-End: to the window's last row
  s.pty.Drain();
  bool down = true;
  Measure(state, s, [&] {
    int keys = 1;
    if (down && s.win.FirstLine >= 30) down = false;
    if (!down && s.win.FirstLine <= 1) down = true;
    if (!down && s.win.CursorLine != s.win.FirstLine) {
      s.Press(ScanKey(119));  // Ctrl-Home: to the window's first row
      ++keys;
    } else if (down && s.win.CursorLine != s.win.FirstLine + s.win.Height - 1) {
      s.Press(ScanKey(117));  // Ctrl-End: to the window's last row
      ++keys;
    }
    s.Press(ScanKey(down ? 80 : 72));
    return keys;
  });
}
BENCHMARK(BM_MemoScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
