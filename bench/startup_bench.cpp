// Start-up and idling, each against dialog (Debian's dialog, when it is
// installed) measured in the same run: the time and processor time from
// starting the program on a pseudo-terminal until its menu has been drawn
// (dialog --menu), and what the program costs while it waits for a key at
// its menu (dialog --menu) and in a form's field (dialog --inputbox):
// processor time and wake-ups over 30 seconds, both programs idling side by
// side, and what each whole run cost. Also the start-up check of the library
// pair against reading both files, and the cost of one menu poll with no key
// waiting (pull-down poll and clock check, in-process). Each figure is
// printed with its baseline and the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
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
#include "bench/bench_timing.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/terminal.h"
#include "ui/pulldown.h"

#ifndef WARBLE_BUILD_DIR
#define WARBLE_BUILD_DIR "."
#endif

namespace {

using warble::Median;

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

// What a program cost over its whole run, as the system counts it for the
// parent: processor time (user and system) and how often it waited.
struct Usage {
  double cpu_ms = 0;
  double waits = 0;  // voluntary context switches
};

// Ends the program and returns what it cost.
Usage Stop(Child& c) {
  kill(c.pid, SIGKILL);
  int status = 0;
  struct rusage ru {};
  wait4(c.pid, &status, 0, &ru);
  close(c.master);
  Usage u;
  u.cpu_ms = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
             static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  u.waits = static_cast<double>(ru.ru_nvcsw);
  return u;
}

// From starting a program until `text` is on its terminal: the seconds (-1
// when it never came) and the processor time used to get there (the program
// is stopped the moment the text is seen).
struct Drawn {
  double seconds = -1;
  double cpu_ms = 0;
};
Drawn TimeToDrawn(Child (*start)(), const char* text) {
  const auto t0 = Clock::now();
  Child c = start();
  const bool drawn = WaitFor(c, text);
  const auto t1 = Clock::now();
  const Usage u = Stop(c);
  Drawn d;
  if (drawn) d.seconds = std::chrono::duration<double>(t1 - t0).count();
  d.cpu_ms = u.cpu_ms;
  return d;
}

// The median of a[i] / b[i].
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
  return Median(ratios);
}

// Start to the drawn menu, the program and dialog in turns, kRuns runs each:
// the target is a ratio of at most 1, the median of the pairs' ratios (each
// pair ran moments apart, so a busy machine slows both alike). The processor
// time each used to get there is shown beside it, as it is what a busy
// machine disturbs least.
constexpr int kRuns = 40;
void BM_StartToMenuDrawn(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> ours_cpu;
    std::vector<double> theirs_cpu;
    for (int i = 0; i < kRuns; ++i) {
      const Drawn d = TimeToDrawn(StartWarble, kWarbleDrawn);
      if (d.seconds < 0) {
        state.SkipWithError("the menu never appeared");
        return;
      }
      ours.push_back(d.seconds);
      ours_cpu.push_back(d.cpu_ms);
      if (!HaveDialog()) continue;
      const Drawn e = TimeToDrawn(StartDialog, kDialogDrawn);
      theirs.push_back(e.seconds);
      theirs_cpu.push_back(e.cpu_ms);
    }
    const double a = Median(ours) * 1000;
    const double a_cpu = Median(ours_cpu);
    state.counters["warble_ms"] = a;
    state.counters["warble_cpu_ms"] = a_cpu;
    state.SetIterationTime(Median(ours));
    if (theirs.empty()) {
      std::fprintf(stderr,
                   "start-up to the drawn menu: %.2f ms, %.2f ms of processor (no dialog to "
                   "compare)\n",
                   a, a_cpu);
      continue;
    }
    const double b = Median(theirs) * 1000;
    const double b_cpu = Median(theirs_cpu);
    const double ratio = MedianRatio(ours, theirs);
    const double cpu_ratio = MedianRatio(ours_cpu, theirs_cpu);
    state.counters["dialog_ms"] = b;
    state.counters["ratio"] = ratio;
    state.counters["dialog_cpu_ms"] = b_cpu;
    state.counters["cpu_ratio"] = cpu_ratio;
    std::fprintf(stderr,
                 "start-up to the drawn menu (medians of %d pairs): warble %.2f ms, dialog --menu "
                 "%.2f ms, ratio %.2f; processor time warble %.2f ms, dialog %.2f ms, ratio "
                 "%.2f\n",
                 kRuns, a, b, ratio, a_cpu, b_cpu, cpu_ratio);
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
  app.MenuAction = warble::kMenuOpen;
  for (auto _ : state) {
    app.Menu.PullDown(app.MenuText, app.ItemInactive, app.MenuNo, app.Choice, app.KeyText,
                      app.MenuAction, app.Config);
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

// Types bytes on a program's keyboard.
void Type(const Child& c, const char* bytes) {
  const size_t n = std::strlen(bytes);
  if (write(c.master, bytes, n) != static_cast<ssize_t>(n)) std::abort();
}

// A program brought to a state in which it waits for the operator: how to
// start it, and how to tell (or make) it get there.
struct Idler {
  const char* name;
  Child (*start)();
  bool (*reach)(const Child&);
};

// The program at its menu, and in the first field of the customer screen
// (File Maintenance, Customers), where the form editor waits for a key.
bool WarbleAtMenu(const Child& c) { return WaitFor(c, kWarbleDrawn); }
bool WarbleInField(const Child& c) {
  if (!WaitFor(c, kWarbleDrawn)) return false;
  Type(c, "\x1b[C");
  if (!WaitFor(c, "Company Id")) return false;
  Type(c, "\x1b[C");
  if (!WaitFor(c, "Products")) return false;
  Type(c, "\x1b[B");
  Type(c, "\r");
  return WaitFor(c, "Kind (R/C)");
}

// dialog at its menu, and in the field of an input box.
bool DialogAtMenu(const Child& c) { return WaitFor(c, kDialogDrawn); }
Child StartDialogInput() { return Start({"dialog", "--inputbox", "Kind (R/C)", "8", "40"}); }
bool DialogInField(const Child& c) { return WaitFor(c, "Kind (R/C)"); }

// The program and dialog wait side by side for 30 seconds, each in the state
// its Idler brings it to: the targets are at most 2 wake-ups a second and,
// start-up included, processor time within twice dialog's.
void IdleSideBySide(benchmark::State& state, const Idler& ours, const Idler& theirs,
                    const char* what) {
  constexpr double kSeconds = 30;
  for (auto _ : state) {
    std::vector<Idler> idlers{ours};
    if (HaveDialog()) idlers.push_back(theirs);
    std::vector<Child> children;
    bool reached = true;
    for (const Idler& idler : idlers) {
      children.push_back(idler.start());
      reached = reached && idler.reach(children.back());
    }
    if (!reached) {
      for (Child& c : children) Stop(c);
      state.SkipWithError("a program never reached the state to idle in");
      return;
    }
    // Start-up is left out, and the second after it in which either may
    // still be finishing its screen: only the idle seconds count.
    DrainFor(children, 1.0);
    std::vector<Cost> before;
    for (const Child& c : children) before.push_back(CostOf(c.pid));
    const auto t0 = Clock::now();
    DrainFor(children, kSeconds);
    std::vector<Cost> idle;
    std::vector<Cost> so_far;  // from the start of the process until now
    for (size_t i = 0; i < children.size(); ++i) {
      so_far.push_back(CostOf(children[i].pid));
      idle.push_back(
          Cost{so_far[i].cpu_ns - before[i].cpu_ns, so_far[i].wakeups - before[i].wakeups});
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // The whole run, start-up included, as the system reports it to the parent.
    std::vector<Usage> whole;
    for (Child& c : children) whole.push_back(Stop(c));
    state.SetIterationTime(wall);
    std::fprintf(stderr, "idle %s for %.0f s:", what, wall);
    for (size_t i = 0; i < children.size(); ++i) {
      const std::string name = idlers[i].name;
      const double ms = idle[i].cpu_ns / 1e6;
      const double per_s = idle[i].wakeups / wall;
      state.counters[name + "_cpu_ms"] = ms;
      state.counters[name + "_wakeups_per_s"] = per_s;
      state.counters[name + "_run_cpu_ms"] = whole[i].cpu_ms;
      std::fprintf(stderr, "%s %s %.3f ms of processor, %.2f wake-ups a second", i == 0 ? "" : ";",
                   name.c_str(), ms, per_s);
    }
    if (children.size() > 1 && idle[1].cpu_ns > 0) {
      std::fprintf(stderr, "; ratio %.2f", idle[0].cpu_ns / idle[1].cpu_ns);
    }
    std::fprintf(stderr, "\nstart-up, reaching it and %.0f s idle:", wall + 1);
    for (size_t i = 0; i < children.size(); ++i) {
      std::fprintf(stderr, "%s %s %.3f ms of processor", i == 0 ? "" : ";", idlers[i].name,
                   so_far[i].cpu_ns / 1e6);
    }
    if (children.size() > 1 && so_far[1].cpu_ns > 0) {
      const double ratio = so_far[0].cpu_ns / so_far[1].cpu_ns;
      state.counters["ratio_so_far"] = ratio;
      std::fprintf(stderr, "; ratio %.2f", ratio);
    }
    std::fprintf(stderr, "\nthe same, stopped and counted by the system (exit included):");
    for (size_t i = 0; i < children.size(); ++i) {
      std::fprintf(stderr, "%s %s %.3f ms of processor, %.0f waits", i == 0 ? "" : ";",
                   idlers[i].name, whole[i].cpu_ms, whole[i].waits);
    }
    if (children.size() > 1 && whole[1].cpu_ms > 0) {
      const double ratio = whole[0].cpu_ms / whole[1].cpu_ms;
      state.counters["run_ratio"] = ratio;
      std::fprintf(stderr, "; ratio %.2f", ratio);
    }
    std::fprintf(stderr, "\n");
  }
}

// At the menus: the program's menu bar with its clock, dialog --menu.
void BM_IdleMenu(benchmark::State& state) {
  IdleSideBySide(state, Idler{"warble", StartWarble, WarbleAtMenu},
                 Idler{"dialog", StartDialog, DialogAtMenu}, "at the menu");
}
BENCHMARK(BM_IdleMenu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// In a field: the customer screen's first field, dialog --inputbox.
void BM_IdleField(benchmark::State& state) {
  IdleSideBySide(state, Idler{"warble", StartWarble, WarbleInField},
                 Idler{"dialog", StartDialogInput, DialogInField}, "in a field");
}
BENCHMARK(BM_IdleField)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
