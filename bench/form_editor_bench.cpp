// What one call of the form editor costs on the real terminal backend, each
// against a baseline measured in the same run: a call with no key waiting
// (the polled loop of every data screen while the operator thinks) against a
// bare key read of the console, and a call that handles one character typed
// into a text field, over a cell that held another character, against the
// terminal showing that one changed cell and the cursor's move by itself.
// The terminal is a CursesTerminal on an 80 x 25 pseudo-terminal whose output
// is counted. Figures are reported as counters: bytes_per_call (what the
// call sends to the terminal), cpu_us_per_call (this thread's processor
// time; a call with no key sleeps meanwhile, which costs none) and the
// baselines' figures and ratios; each benchmark also prints them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench/counting_pty.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/display_config.h"
#include "console/screen.h"
#include "console/video.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"

namespace {

using namespace warble;
using bench::CountingPty;

// This thread's processor time in microseconds.
double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Lets the next key read that finds nothing sleep 1 ms only, instead of to
// the next whole second: the benchmark's own loop is waiting for nothing.
void WakeSoon() { WakeBy(ActiveClock().Now().ms_since_midnight + 1); }

// A data screen: a painted panel with eight text fields and a number field.
struct BenchForm {
  FormValues values{{}};
  FieldDefs defs{FieldDef{}};
  BenchForm() {
    ClearRect(1, 1, 25, 80, 0x1F);
    int start = 1;
    for (int i = 1; i <= 9; ++i) {
      FieldDef d;
      d.FieldType = i == 9 ? kIntegerField : kTextField;
      d.Row = static_cast<int16_t>(2 + 2 * i);
      d.LeftCol = 10;
      d.RightCol = static_cast<int16_t>(i == 9 ? 15 : 69);
      d.StoreLen = static_cast<int16_t>(i == 9 ? 2 : d.Width());
      d.Start = static_cast<int16_t>(start);
      d.MinValue = 0;
      d.MaxValue = 32000;
      start += d.StoreLen;
      ClearRect(d.Row, d.LeftCol, d.Row, d.RightCol, 0x70);
      defs.push_back(d);
      values.push_back({std::string(static_cast<size_t>(d.Width()), ' '), "", ""});
    }
    defs[0].FieldCount() = 9;
    defs[0].RecordLength() = static_cast<int16_t>(start - 1);
  }
};

struct Session {
  CountingPty pty;
  BenchForm form;
  FormEditor editor;
  EditState st;
  DisplayConfig config;
  int action = 1;
  Session() {
    SetTerminal(pty.terminal.get());
    SetClock(nullptr);
    FillDisplayConfig(config, Adapter::VgaColour, false);
    form = BenchForm();
    st.FieldNo = 1;
    Call();
    Call();
    pty.Drain();
  }
  ~Session() { SetTerminal(nullptr); }
  // One editor call; one that finds no key sleeps 1 ms at most.
  void Call() {
    WakeSoon();
    editor.EditForm(form.values, form.defs, st, config, action);
  }
};

// No key waiting: the call looks at the keyboard and the mouse and returns.
// Nothing changed on the screen, so nothing may be sent. Paired with a bare
// key read (InKey) on the same terminal.
void BM_EditFormNoKey(benchmark::State& state) {
  Session s;
  size_t bytes = 0;
  long calls = 0;
  double call_us = 0;
  double read_us = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuUs();
    s.Call();
    const double t1 = ThreadCpuUs();
    bytes += s.pty.Drain();
    WakeSoon();
    const double t2 = ThreadCpuUs();
    benchmark::DoNotOptimize(InKey());
    const double t3 = ThreadCpuUs();
    call_us += t1 - t0;
    read_us += t3 - t2;
    ++calls;
  }
  const double per_call = call_us / static_cast<double>(calls);
  const double per_read = read_us / static_cast<double>(calls);
  state.counters["bytes_per_call"] = static_cast<double>(bytes) / static_cast<double>(calls);
  state.counters["cpu_us_per_call"] = per_call;
  state.counters["key_read_cpu_us"] = per_read;
  state.counters["ratio"] = per_call / per_read;
  std::fprintf(stderr,
               "form editor call with no key: %.2f us of processor, %.1f bytes; bare key read "
               "%.2f us; ratio %.2f\n",
               per_call, static_cast<double>(bytes) / static_cast<double>(calls), per_read,
               per_call / per_read);
  if (s.st.KeyCode != 0) state.SkipWithError("a key was reported with none typed");
}
BENCHMARK(BM_EditFormNoKey)->Unit(benchmark::kMillisecond)->Iterations(2000);

// One character typed into a text field: read, placed, the field redrawn and
// the change sent with the cursor's new place. The bytes of a character reach
// the terminal at the frame of the next key read, so each iteration counts
// the echo of the character before it; in steady state that is one
// character's cost. Each pass over the field types the next letter of the
// alphabet, so every character lands on a cell that shows another one. The
// baseline is a second terminal shown the same change by itself: one cell of
// a full screen and the cursor one column on.
void BM_EditFormTypeCharacter(benchmark::State& state) {
  Session s;
  CountingPty bare;
  Screen plain = CurrentScreen();
  bare.terminal->Present(plain);
  bare.Drain();
  const FieldDef& field = s.form.defs[1];
  size_t bytes = 0;
  size_t bare_bytes = 0;
  long chars = 0;
  long unchanged = 0;
  int pass = 0;
  double type_us = 0;
  double bare_us = 0;
  for (auto _ : state) {
    if (s.st.CursorPos >= 55) {
      state.PauseTiming();
      s.pty.Type("\x1bOH");  // Home
      s.Call();
      s.Call();
      s.pty.Drain();
      ++pass;
      state.ResumeTiming();
    }
    const int col = field.LeftCol + s.st.CursorPos - 1;
    const char ch = static_cast<char>('a' + pass % 26);
    if (CurrentScreen().At(field.Row, col).ch == static_cast<uint8_t>(ch)) ++unchanged;
    s.pty.Type(std::string(1, ch));
    const double t0 = ThreadCpuUs();
    s.Call();
    const double t1 = ThreadCpuUs();
    bytes += s.pty.Drain();
    if (CurrentScreen().At(field.Row, col).ch != static_cast<uint8_t>(ch)) ++unchanged;
    plain.At(field.Row, col).ch = static_cast<uint8_t>(ch);
    plain.cursor_row = field.Row;
    plain.cursor_col = col + 1;
    const double t2 = ThreadCpuUs();
    bare.terminal->Present(plain);
    const double t3 = ThreadCpuUs();
    bare_bytes += bare.Drain();
    type_us += t1 - t0;
    bare_us += t3 - t2;
    ++chars;
  }
  const double n = static_cast<double>(chars);
  state.counters["bytes_per_call"] = static_cast<double>(bytes) / n;
  state.counters["cpu_us_per_call"] = type_us / n;
  state.counters["bare_bytes"] = static_cast<double>(bare_bytes) / n;
  state.counters["bare_cpu_us"] = bare_us / n;
  state.counters["bytes_ratio"] = static_cast<double>(bytes) / static_cast<double>(bare_bytes);
  std::fprintf(stderr,
               "typed character: %.1f bytes, %.2f us of processor; the bare change on the "
               "terminal: %.1f bytes, %.2f us; ratios %.2f (bytes) and %.2f (processor)\n",
               static_cast<double>(bytes) / n, type_us / n, static_cast<double>(bare_bytes) / n,
               bare_us / n, static_cast<double>(bytes) / static_cast<double>(bare_bytes),
               type_us / bare_us);
  if (s.st.FieldNo != 1) state.SkipWithError("typing left the field");
  if (unchanged != 0) state.SkipWithError("a typed character did not change its cell");
}
BENCHMARK(BM_EditFormTypeCharacter)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
