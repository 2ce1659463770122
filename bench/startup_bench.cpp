// Start-up and the idle menu, each against `dialog --menu` (Debian's dialog,
// when it is installed) measured in the same run: the time from starting the
// program on a pseudo-terminal until its menu has been drawn, and what the
// program costs while its menu waits for a key (processor time and wake-ups
// over 30 seconds, both programs idling side by side). Also the cost of one
// menu poll with no key waiting (pull-down poll and clock check, in-process).
// Each figure is printed with its baseline and the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/library_check.h"
#include "app/main_loop.h"
#include "app/menu_table.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/terminal.h"
#include "ui/pulldown.h"

#ifndef WARBLE_BUILD_DIR
#define WARBLE_BUILD_DIR "."
#endif

namespace {

using Clock = std::chrono::steady_clock;

// A program running on a pseudo-terminal of 80 x 25.
struct Child {
  pid_t pid = -1;
  int master = -1;
};

// An empty data directory of the benchmark's own, made once and removed at
// the end of the run.
struct ScratchDirectory {
  std::string dir = "/tmp";
  ScratchDirectory() {
    std::string tmpl = "/tmp/warble-bench-XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) dir = tmpl;
  }
  ~ScratchDirectory() {
    if (dir == "/tmp") return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const std::string& ScratchDir() {
  static const ScratchDirectory scratch;
  return scratch.dir;
}

// Starts `argv` in the scratch directory on a fresh pseudo-terminal.
Child Start(const std::vector<std::string>& argv) {
  Child c;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    if (chdir(ScratchDir().c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return c;
}

// The program under test and its menu bar's last title.
Child StartWarble() { return Start({std::string(WARBLE_BUILD_DIR) + "/warble"}); }
constexpr char kWarbleDrawn[] = "Reports";

// dialog with a menu of the same size as the program's first drop-down, and
// its last item's text.
Child StartDialog() {
  return Start({"dialog", "--menu", "Masters", "14", "40", "6", "1", "Customers", "2", "Vendors",
                "3", "Employees", "4", "Products", "5", "Services", "6", "Reports"});
}
constexpr char kDialogDrawn[] = "Reports";

// Whether dialog can be run here.
bool HaveDialog() {
  static const bool have = std::system("command -v dialog >/dev/null 2>&1") == 0;
  return have;
}

// Reads the program's output until `text` has appeared (or 10 s pass).
bool WaitFor(const Child& c, const std::string& text) {
  std::string seen;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    struct pollfd p {
      c.master, POLLIN, 0
    };
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(c.master, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos) return true;
  }
  return false;
}

// Ends the program.
void Stop(Child& c) {
  kill(c.pid, SIGKILL);
  int status = 0;
  waitpid(c.pid, &status, 0);
  close(c.master);
}

// Seconds from starting a program until `text` is on its terminal, or -1.
double TimeToDrawn(Child (*start)(), const char* text) {
  const auto t0 = Clock::now();
  Child c = start();
  const bool drawn = WaitFor(c, text);
  const auto t1 = Clock::now();
  Stop(c);
  return drawn ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Start to the drawn menu, the program and dialog in turns, kRuns runs each:
// the target is a ratio of at most 1, the median of the pairs' ratios (each
// pair ran moments apart, so a busy machine slows both alike).
constexpr int kRuns = 40;
void BM_StartToMenuDrawn(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < kRuns; ++i) {
      const double t = TimeToDrawn(StartWarble, kWarbleDrawn);
      if (t < 0) {
        state.SkipWithError("the menu never appeared");
        return;
      }
      ours.push_back(t);
      if (HaveDialog()) theirs.push_back(TimeToDrawn(StartDialog, kDialogDrawn));
    }
    const double a = Median(ours) * 1000;
    state.counters["warble_ms"] = a;
    state.SetIterationTime(Median(ours));
    if (theirs.empty()) {
      std::fprintf(stderr, "start-up to the drawn menu: %.2f ms (no dialog to compare)\n", a);
      continue;
    }
    const double b = Median(theirs) * 1000;
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    const double ratio = Median(ratios);
    state.counters["dialog_ms"] = b;
    state.counters["ratio"] = ratio;
    std::fprintf(stderr,
                 "start-up to the drawn menu (medians of %d pairs): warble %.2f ms, dialog --menu "
                 "%.2f ms, ratio %.2f\n",
                 kRuns, a, b, ratio);
  }
}
BENCHMARK(BM_StartToMenuDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The start-up check of the library pair against the least any check must
// do, reading both files whole, in turns (each pair moments apart), 200 of
// each: the check's share of start-up.
void BM_LibraryCheck(benchmark::State& state) {
  const std::string qsl = WARBLE_LIBRARY_QSL;
  const std::string qfl = WARBLE_LIBRARY_QFL;
  std::vector<char> bytes(256 * 1024);  // room for either file, set aside once
  auto read_whole = [&bytes](const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return size_t{0};
    size_t total = 0;
    ssize_t n = 0;
    while ((n = read(fd, bytes.data() + total, bytes.size() - total)) > 0) {
      total += static_cast<size_t>(n);
    }
    close(fd);
    return total;
  };
  constexpr int kPairs = 200;
  std::vector<double> check;
  std::vector<double> reads;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      const auto t0 = Clock::now();
      const std::string problem = warble::CheckLibraryPair(qsl);
      const auto t1 = Clock::now();
      const size_t bytes = read_whole(qsl) + read_whole(qfl);
      const auto t2 = Clock::now();
      if (!problem.empty() || bytes == 0) {
        state.SkipWithError("the built library pair did not pass its check");
        return;
      }
      check.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      reads.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
  }
  std::vector<double> ratios;
  for (size_t i = 0; i < check.size(); ++i) ratios.push_back(check[i] / reads[i]);
  const double a = Median(check);
  const double b = Median(reads);
  state.counters["check_us"] = a;
  state.counters["read_us"] = b;
  state.counters["ratio"] = Median(ratios);
  std::fprintf(stderr,
               "library check (medians of %d pairs): %.1f us; reading both files whole %.1f us; "
               "ratio %.2f\n",
               kPairs, a, b, Median(ratios));
}
BENCHMARK(BM_LibraryCheck)->Iterations(1)->Unit(benchmark::kMicrosecond);

// One main-loop step with no key waiting: the pull-down poll and the clock
// check, on a terminal that never has input (so the poll's wait is nil).
void BM_MenuPollNoKey(benchmark::State& state) {
  warble::Terminal quiet;
  warble::VirtualClock clock;
  warble::SetTerminal(&quiet);
  warble::SetClock(&clock);
  warble::AppState app;
  app.MenuText = warble::BuildMenuText();
  app.ItemInactive = warble::BuildItemInactive();
  app.HelpText = warble::BuildHelpText();
  app.MenuNo = 3;
  app.Action = warble::kMenuOpen;
  for (auto _ : state) {
    warble::PullDown(app.MenuText, app.ItemInactive, app.MenuNo, app.Choice, app.KeyText,
                     app.Action, app.Config);
    warble::RefreshClock(app);
    benchmark::DoNotOptimize(app.KeyText);
  }
  warble::SetTerminal(nullptr);
  warble::SetClock(nullptr);
}
BENCHMARK(BM_MenuPollNoKey);

// What a running process has cost so far: processor time in nanoseconds (the
// scheduler's own count, far finer than the clock ticks of /proc/PID/stat)
// and how often it went to sleep and woke up again.
struct Cost {
  double cpu_ns = 0;
  double wakeups = 0;
};

Cost CostOf(pid_t pid) {
  Cost c;
  const std::string base = "/proc/" + std::to_string(pid);
  std::ifstream sched(base + "/schedstat");
  sched >> c.cpu_ns;
  std::ifstream status(base + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) c.wakeups = std::atof(line.c_str() + 24);
  }
  return c;
}

// Reads and drops whatever the children have written, for `seconds`, so that
// neither ever blocks on its terminal.
void DrainFor(const std::vector<Child>& children, double seconds) {
  const auto t0 = Clock::now();
  std::vector<pollfd> fds;
  for (const Child& c : children) fds.push_back(pollfd{c.master, POLLIN, 0});
  while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (pollfd& p : fds) {
      if ((p.revents & POLLIN) == 0) continue;
      char buf[4096];
      if (read(p.fd, buf, sizeof buf) <= 0) p.fd = -1;
    }
  }
}

// The program and dialog wait at their menus side by side for 30 seconds:
// targets are at most 2 wake-ups a second and processor time within twice
// dialog's.
void BM_IdleMenu(benchmark::State& state) {
  constexpr double kSeconds = 30;
  for (auto _ : state) {
    std::vector<Child> children{StartWarble()};
    bool drawn = WaitFor(children[0], kWarbleDrawn);
    if (HaveDialog()) {
      children.push_back(StartDialog());
      drawn = drawn && WaitFor(children[1], kDialogDrawn);
    }
    if (!drawn) {
      for (Child& c : children) Stop(c);
      state.SkipWithError("a menu never appeared");
      return;
    }
    // Start-up is left out, and the second after it in which either may
    // still be finishing its first screen: only the idle seconds count.
    DrainFor(children, 1.0);
    std::vector<Cost> before;
    for (const Child& c : children) before.push_back(CostOf(c.pid));
    const auto t0 = Clock::now();
    DrainFor(children, kSeconds);
    std::vector<Cost> idle;
    std::vector<Cost> whole;  // from the start of the process
    for (size_t i = 0; i < children.size(); ++i) {
      whole.push_back(CostOf(children[i].pid));
      idle.push_back(
          Cost{whole[i].cpu_ns - before[i].cpu_ns, whole[i].wakeups - before[i].wakeups});
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    for (Child& c : children) Stop(c);
    state.SetIterationTime(wall);
    const double ms = idle[0].cpu_ns / 1e6;
    const double per_s = idle[0].wakeups / wall;
    state.counters["warble_cpu_ms"] = ms;
    state.counters["warble_wakeups_per_s"] = per_s;
    std::fprintf(stderr,
                 "idle menu for %.0f s: warble %.3f ms of processor, %.2f wake-ups a second", wall,
                 ms, per_s);
    if (children.size() > 1) {
      const double dms = idle[1].cpu_ns / 1e6;
      state.counters["dialog_cpu_ms"] = dms;
      state.counters["dialog_wakeups_per_s"] = idle[1].wakeups / wall;
      std::fprintf(stderr, "; dialog --menu %.3f ms, %.2f wake-ups a second", dms,
                   idle[1].wakeups / wall);
      if (dms > 0) std::fprintf(stderr, "; ratio %.2f", ms / dms);
    }
    std::fprintf(stderr, "\n");
    // Start-up and all: what the run has cost since the process began.
    const double wms = whole[0].cpu_ns / 1e6;
    state.counters["warble_run_cpu_ms"] = wms;
    std::fprintf(stderr, "start-up and %.0f s idle: warble %.3f ms of processor", wall + 1, wms);
    if (children.size() > 1) {
      const double dms = whole[1].cpu_ns / 1e6;
      state.counters["dialog_run_cpu_ms"] = dms;
      state.counters["run_ratio"] = wms / dms;
      std::fprintf(stderr, ", dialog --menu %.3f ms; ratio %.2f", dms, wms / dms);
    }
    std::fprintf(stderr, "\n");
  }
}
BENCHMARK(BM_IdleMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
