// What one call of the form editor costs on the real terminal backend: a call
// with no key waiting (the polled loop of every data screen while the
// operator thinks) and a call that handles one character typed into a text
// field. The terminal is a CursesTerminal on an 80 x 25 pseudo-terminal whose
// output is counted. Figures are reported as counters: bytes_per_call (what
// the call sends to the terminal) and cpu_us_per_call (processor time; the
// wall time of an idle call includes the console's 10 ms wait for input).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/counting_pty.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/display_config.h"
#include "console/video.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"

namespace {

using namespace warble;
using bench::CountingPty;
using bench::CpuSeconds;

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
  EditState st;
  DisplayConfig config;
  int action = 1;
  Session() {
    SetTerminal(pty.terminal.get());
    SetClock(nullptr);
    ResetConsole();
    ResetFormEditor();
    FillDisplayConfig(config, 7, false);
    form = BenchForm();
    st.FieldNo = 1;
    Call();
    Call();
    pty.Drain();
  }
  ~Session() {
    ResetFormEditor();
    SetTerminal(nullptr);
  }
  void Call() { EditForm(form.values, form.defs, st, config, action); }
};

// No key waiting: the call looks at the keyboard and the mouse and returns.
// Nothing changed on the screen, so nothing may be sent.
void BM_EditFormNoKey(benchmark::State& state) {
  Session s;
  size_t bytes = 0;
  long calls = 0;
  const double cpu0 = CpuSeconds();
  for (auto _ : state) {
    s.Call();
    bytes += s.pty.Drain();
    ++calls;
  }
  state.counters["bytes_per_call"] = static_cast<double>(bytes) / static_cast<double>(calls);
  state.counters["cpu_us_per_call"] = 1e6 * (CpuSeconds() - cpu0) / static_cast<double>(calls);
  if (s.st.KeyCode != 0) state.SkipWithError("a key was reported with none typed");
}
BENCHMARK(BM_EditFormNoKey)->Unit(benchmark::kMillisecond);

// One character typed into a text field: read, placed, the field redrawn and
// the change sent with the cursor's new place. The bytes of a character reach
// the terminal at the frame of the next key read, so each iteration counts
// the echo of the character before it; in steady state that is one
// character's cost.
void BM_EditFormTypeCharacter(benchmark::State& state) {
  Session s;
  size_t bytes = 0;
  long chars = 0;
  const double cpu0 = CpuSeconds();
  for (auto _ : state) {
    if (s.st.CursorPos >= 55) {
      state.PauseTiming();
      s.pty.Type("\x1bOH");  // Home
      s.Call();
      s.Call();
      s.pty.Drain();
      state.ResumeTiming();
    }
    s.pty.Type(chars % 2 ? "a" : "b");
    s.Call();
    bytes += s.pty.Drain();
    ++chars;
  }
  state.counters["bytes_per_call"] = static_cast<double>(bytes) / static_cast<double>(chars);
  state.counters["cpu_us_per_call"] = 1e6 * (CpuSeconds() - cpu0) / static_cast<double>(chars);
  if (s.st.FieldNo != 1) state.SkipWithError("typing left the field");
}
BENCHMARK(BM_EditFormTypeCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace
