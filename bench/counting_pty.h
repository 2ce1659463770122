// A CursesTerminal on an 80 x 25 pseudo-terminal whose output is counted, and
// the processor time used so far: what the editor benchmarks measure a call or
// a key by. Output per call is small, far below what the pseudo-terminal holds,
// so it is read back after each call without a reader thread.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/curses_terminal.h"

namespace warble::bench {

// The pseudo-terminal and the terminal on it.
class CountingPty {
 public:
  CountingPty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    terminal = std::make_unique<CursesTerminal>(in_, out_, "xterm-256color");
    Drain();
  }
  ~CountingPty() {
    terminal.reset();
    Drain();
    std::fclose(in_);
    std::fclose(out_);
    close(slave_);
    close(master_);
  }
  CountingPty(const CountingPty&) = delete;
  CountingPty& operator=(const CountingPty&) = delete;

  // Bytes the terminal sent since the last call.
  size_t Drain() {
    size_t n = 0;
    char buf[65536];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t got = read(master_, buf, sizeof buf);
      if (got <= 0) break;
      n += static_cast<size_t>(got);
    }
    return n;
  }
  // Types bytes as the operator's keyboard would.
  void Type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
  }

  std::unique_ptr<CursesTerminal> terminal;

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

// Processor seconds used so far.
inline double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace warble::bench
