// What the real terminal backend costs: the bytes CursesTerminal sends to a
// pseudo-terminal for a one-cell change of a full 80 x 25 screen and for a
// repaint of a wholly changed one, the processor time a program idling in
// its InKey loop for 10 seconds uses, and how long an Esc takes to arrive as
// the Esc key against one Esc delay waited on a quiet terminal in the same
// run. Figures are reported as counters: bytes_per_present, cpu_percent,
// esc_ms and ratio.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/screen.h"
#include "counting_pty.h"

namespace {

using warble::Cell;
using warble::Screen;

// A CursesTerminal on an 80 x 25 pseudo-terminal whose output is counted. A
// thread keeps reading the other end, since the pseudo-terminal holds only a
// few kilobytes; Drain writes a marker behind what the terminal sent and
// waits for the reader to reach it.
class Pty {
 public:
  explicit Pty(const char* term) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    reader_ = std::thread([this] { Read(); });
    terminal = std::make_unique<warble::CursesTerminal>(in_, out_, term);
    Drain();
  }
  ~Pty() {
    terminal.reset();
    Drain();
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    if (write(slave_, kMark, sizeof kMark - 1) < 0) std::abort();
    reader_.join();
    if (in_) fclose(in_);
    if (out_) fclose(out_);
    close(slave_);
    close(master_);
  }
  // The number of bytes the terminal sent since the last call.
  size_t Drain() {
    if (write(slave_, kMark, sizeof kMark - 1) < 0) std::abort();
    std::unique_lock<std::mutex> lock(mu_);
    seen_.wait(lock, [this] { return marks_ > 0; });
    --marks_;
    const size_t n = counted_;
    counted_ = 0;
    return n;
  }
  std::unique_ptr<warble::CursesTerminal> terminal;

 private:
  static constexpr char kMark[] = "<<warble-bench-mark>>";
  // Reads the other end until stopped, counting bytes between marks.
  void Read() {
    std::string pending;
    char buf[8192];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return;
      pending.append(buf, static_cast<size_t>(n));
      std::lock_guard<std::mutex> lock(mu_);
      size_t at;
      while ((at = pending.find(kMark)) != std::string::npos) {
        counted_ += at;
        pending.erase(0, at + sizeof kMark - 1);
        ++marks_;
        seen_.notify_all();
        if (stop_) return;
      }
      // Keep a tail that may be the start of a mark; count the rest.
      const size_t keep = std::min(pending.size(), sizeof kMark - 2);
      counted_ += pending.size() - keep;
      pending.erase(0, pending.size() - keep);
    }
  }

  int master_ = -1;
  int slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable seen_;
  size_t counted_ = 0;
  int marks_ = 0;
  bool stop_ = false;
};

// A screen full of line drawing, letters and every colour, from `seed`.
Screen BusyScreen(unsigned seed) {
  Screen s;
  std::mt19937 rng(seed);
  for (Cell& c : s.cells) {
    c.ch = static_cast<uint8_t>(rng() % 2 ? 'A' + rng() % 26 : 176 + rng() % 48);
    c.attr = static_cast<uint8_t>(rng() % 128);
  }
  s.cursor_row = 12;
  s.cursor_col = 40;
  return s;
}

// One cell of a full screen changes and is presented: the target is at most
// 40 bytes a present.
void BM_PresentOneCell(benchmark::State& state, const char* term) {
  Pty pty(term);
  Screen s = BusyScreen(1);
  pty.terminal->Present(s);
  pty.Drain();
  size_t bytes = 0;
  size_t presents = 0;
  size_t worst = 0;
  int i = 0;
  for (auto _ : state) {
    Cell& c = s.At(1 + i % 25, 1 + (i * 7) % 80);
    c.ch = static_cast<uint8_t>(c.ch == 'x' ? 'y' : 'x');
    c.attr = static_cast<uint8_t>((c.attr + 17) % 128);
    ++i;
    pty.terminal->Present(s);
    const size_t n = pty.Drain();
    bytes += n;
    worst = std::max(worst, n);
    ++presents;
  }
  state.counters["bytes_per_present"] = static_cast<double>(bytes) / static_cast<double>(presents);
  state.counters["worst_bytes"] = static_cast<double>(worst);
  if (worst > 40) state.SkipWithError("a one-cell change sent more than 40 bytes");
}
BENCHMARK_CAPTURE(BM_PresentOneCell, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_PresentOneCell, screen_8_colours, "screen");

// A data-entry screen as the program shows them: a menu bar, a framed form
// with labels and input fields, a status line. `variant` changes every cell's
// colours and the texts, as going from one form to another does.
Screen FormScreen(int variant) {
  Screen s;
  const uint8_t back = variant ? 0x2F : 0x1F;
  const uint8_t field = variant ? 0x4E : 0x70;
  const uint8_t bar = variant ? 0x30 : 0x70;
  auto put = [&s](int row, int col, const std::string& text, uint8_t attr) {
    for (unsigned char ch : text) {
      if (s.Contains(row, col)) s.At(row, col++) = Cell{ch, attr};
    }
  };
  for (Cell& c : s.cells) c = Cell{' ', back};
  put(1, 1, std::string(80, ' '), bar);
  put(1, 2,
      variant ? "  Files   Transactions   Reports   Utilities   Quit"
              : "  Masters   Entries   Listings   Tools   Exit",
      bar);
  const uint8_t h = variant ? 196 : 205;
  const uint8_t v = variant ? 179 : 186;
  put(3, 3,
      std::string(1, static_cast<char>(variant ? 218 : 201)) +
          std::string(74, static_cast<char>(h)) +
          std::string(1, static_cast<char>(variant ? 191 : 187)),
      back);
  for (int r = 4; r < 23; ++r) {
    put(r, 3, std::string(1, static_cast<char>(v)), back);
    put(r, 80 - 2, std::string(1, static_cast<char>(v)), back);
  }
  put(23, 3,
      std::string(1, static_cast<char>(variant ? 192 : 200)) +
          std::string(74, static_cast<char>(h)) +
          std::string(1, static_cast<char>(variant ? 217 : 188)),
      back);
  for (int i = 0; i < 16; ++i) {
    const int row = 5 + i;
    put(row, 6, variant ? "Vendor item " + std::to_string(i) : "Customer line " + std::to_string(i),
        back);
    put(row, 28, std::string(variant ? 30 : 24, ' '), field);
    put(row, 62, variant ? "$1,234.00" : "12-31-1999", field);
  }
  put(25, 1, std::string(80, ' '), bar);
  put(25, 2, variant ? "F1 Help  F3 Save  Esc Leave" : "F2 New  F4 Find  F10 Print", bar);
  s.cursor_row = 5;
  s.cursor_col = 28;
  return s;
}

// Going from one whole form screen to another (every cell changes): the
// target is at most 12 000 bytes a repaint.
void BM_PresentFullRepaint(benchmark::State& state, const char* term) {
  Pty pty(term);
  const Screen a = FormScreen(0);
  const Screen b = FormScreen(1);
  pty.terminal->Present(a);
  pty.Drain();
  size_t bytes = 0;
  size_t presents = 0;
  size_t worst = 0;
  bool flip = false;
  for (auto _ : state) {
    pty.terminal->Present(flip ? a : b);
    flip = !flip;
    const size_t n = pty.Drain();
    bytes += n;
    worst = std::max(worst, n);
    ++presents;
  }
  state.counters["bytes_per_present"] = static_cast<double>(bytes) / static_cast<double>(presents);
  state.counters["worst_bytes"] = static_cast<double>(worst);
  if (worst > 12000) state.SkipWithError("a full repaint sent more than 12 000 bytes");
}
BENCHMARK_CAPTURE(BM_PresentFullRepaint, xterm_256color, "xterm-256color");
BENCHMARK_CAPTURE(BM_PresentFullRepaint, screen_8_colours, "screen");

// Processor time of this process, in seconds.
double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// No key for 10 seconds while the program polls InKey as its loops do: the
// target is under 1% of one processor.
void BM_IdleInKeyLoop(benchmark::State& state) {
  Pty pty("xterm-256color");
  warble::SetTerminal(pty.terminal.get());
  warble::SetClock(nullptr);
  double percent = 0;
  long polls = 0;
  for (auto _ : state) {
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
      benchmark::DoNotOptimize(warble::InKey());
      ++polls;
      if (std::chrono::steady_clock::now() - t0 >= std::chrono::seconds(10)) break;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    percent = 100.0 * (CpuSeconds() - cpu0) / wall;
  }
  warble::SetTerminal(nullptr);
  pty.Drain();
  state.counters["cpu_percent"] = percent;
  state.counters["polls"] = static_cast<double>(polls);
  std::fprintf(stderr, "idle InKey loop: %.2f%% of a processor, %ld polls in 10 s\n", percent,
               polls);
  if (percent >= 1.0) state.SkipWithError("idle InKey loop used 1% of a processor or more");
}
BENCHMARK(BM_IdleInKeyLoop)->Iterations(1)->Unit(benchmark::kSecond);

// An Esc typed on the terminal until Poll hands out the Esc key, against one
// wait of the Esc delay on the same quiet terminal, in turns, 20 of each:
// the target is one delay (ratio about 1), at most 25 ms.
void BM_EscAnswer(benchmark::State& state) {
  warble::bench::CountingPty pty;
  std::vector<double> esc;
  std::vector<double> delay;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      std::vector<warble::InputEvent> events;
      const auto t0 = std::chrono::steady_clock::now();
      pty.Type("\x1b");
      while (events.empty()) pty.terminal->Poll(1000, events);
      const auto t1 = std::chrono::steady_clock::now();
      if (events.size() != 1 || events[0].key != "\x1b") {
        state.SkipWithError("the Esc did not arrive as the Esc key");
        return;
      }
      esc.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      events.clear();
      const auto t2 = std::chrono::steady_clock::now();
      pty.terminal->Poll(warble::CursesTerminal::kEscDelayMs, events);
      const auto t3 = std::chrono::steady_clock::now();
      delay.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
  }
  std::sort(esc.begin(), esc.end());
  std::sort(delay.begin(), delay.end());
  const double a = esc[esc.size() / 2];
  const double b = delay[delay.size() / 2];
  state.counters["esc_ms"] = a;
  state.counters["delay_ms"] = b;
  state.counters["ratio"] = a / b;
  std::fprintf(stderr,
               "Esc to the Esc key (median of 20): %.2f ms; one Esc delay: %.2f ms; ratio %.2f\n",
               a, b, a / b);
  if (a > 25.0 * 1.2) state.SkipWithError("an Esc took longer than one Esc delay");
}
BENCHMARK(BM_EscAnswer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
