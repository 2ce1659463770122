// Start-up and the idle menu: the time from starting the program on a
// pseudo-terminal until its menu bar has been drawn, the cost of one menu poll
// with no key waiting (pull-down poll and clock check, in-process), and the
// processor time the real program uses while its menu sits idle.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app_state.h"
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

// The program running on a pseudo-terminal of 80 x 25 in a scratch directory.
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

Child Start() {
  const std::string dir = ScratchDir();
  Child c;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    const std::string prog = std::string(WARBLE_BUILD_DIR) + "/warble";
    execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return c;
}

// Reads the program's output until `text` has appeared (or 10 s pass).
bool WaitFor(const Child& c, const std::string& text) {
  std::string seen;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    struct pollfd p {c.master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(c.master, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos) return true;
  }
  return false;
}

// Ends the program and returns the processor time it used, in seconds.
double Stop(Child& c) {
  kill(c.pid, SIGTERM);
  int status = 0;
  struct rusage ru {};
  wait4(c.pid, &status, 0, &ru);
  close(c.master);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Process start to the menu bar on the terminal.
void BM_StartToMenuDrawn(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Child c = Start();
    const bool drawn = WaitFor(c, "Reports");
    const auto t1 = Clock::now();
    Stop(c);
    if (!drawn) {
      state.SkipWithError("the menu never appeared");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}
BENCHMARK(BM_StartToMenuDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One main-loop step with no key waiting: the pull-down poll and the clock
// check, on a terminal that never has input (so the poll's wait is nil).
void BM_MenuPollNoKey(benchmark::State& state) {
  warble::Terminal quiet;
  warble::VirtualClock clock;
  warble::SetTerminal(&quiet);
  warble::SetClock(&clock);
  warble::ResetConsole();
  warble::ResetAppState();
  warble::AppState& app = warble::App();
  app.MenuText = warble::BuildMenuText();
  app.ItemInactive = warble::BuildItemInactive();
  app.HelpText = warble::BuildHelpText();
  app.MenuNo = 3;
  app.Action = warble::kMenuOpen;
  for (auto _ : state) {
    warble::PullDown(app.MenuText, app.ItemInactive, app.MenuNo, app.Choice, app.KeyText,
                     app.Action, app.Config);
    warble::RefreshClock();
    benchmark::DoNotOptimize(app.KeyText);
  }
  warble::SetTerminal(nullptr);
  warble::SetClock(nullptr);
}
BENCHMARK(BM_MenuPollNoKey);

// Processor share of the real program while its menu waits for 3 seconds.
void BM_IdleMenuCpu(benchmark::State& state) {
  for (auto _ : state) {
    Child c = Start();
    if (!WaitFor(c, "Reports")) {
      Stop(c);
      state.SkipWithError("the menu never appeared");
      return;
    }
    // The start-up's own processor time is left out: only the idle seconds count.
    const auto t0 = Clock::now();
    std::string proc = "/proc/" + std::to_string(c.pid) + "/stat";
    auto cpu_now = [&proc]() {
      FILE* f = std::fopen(proc.c_str(), "r");
      if (f == nullptr) return 0.0;
      char buf[1024];
      const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
      std::fclose(f);
      buf[n] = '\0';
      const char* p = std::strrchr(buf, ')');
      unsigned long ut = 0, st = 0;
      if (p != nullptr) {
        std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st);
      }
      return static_cast<double>(ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
    };
    const double c0 = cpu_now();
    // Keep draining the terminal so the program never blocks on output.
    while (Clock::now() - t0 < std::chrono::seconds(3)) {
      struct pollfd p {c.master, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        char buf[4096];
        if (read(c.master, buf, sizeof buf) <= 0) break;
      }
    }
    const double c1 = cpu_now();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Stop(c);
    state.counters["cpu_percent"] = 100.0 * (c1 - c0) / wall;
    state.SetIterationTime(wall);
  }
}
BENCHMARK(BM_IdleMenuCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
