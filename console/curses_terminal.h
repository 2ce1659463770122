// The real terminal: CursesTerminal shows the program's Screen on a terminal
// through ncursesw and reads its keys and mouse. Cells go out through the code
// page 437 table (so no stored byte becomes a control sequence), only the cells
// that changed since the previous Present are sent, and input is decoded into
// PC key strings by console/keys.h. SIGTERM, SIGINT and SIGHUP hand the
// terminal back (mouse reporting off, cursor shown, normal screen, line modes
// as before) and then end the program by the signal. This pair is the only
// code that includes curses; the header keeps curses out of every includer.
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/terminal.h"

namespace warble {

// Thrown by Poll when the terminal has gone away (hung up, closed): there is
// no operator left to wait for.
class TerminalLost : public std::runtime_error {
 public:
  TerminalLost() : std::runtime_error("the terminal has gone away") {}
};

class CursesTerminal : public Terminal {
 public:
  // Takes over the process's terminal (standard input and output) as the
  // terminal type named by TERM. Throws std::runtime_error when there is no
  // usable terminal (not a terminal, unknown TERM).
  CursesTerminal();
  // Takes over the terminal behind `in` and `out` as terminal type `term`
  // (nullptr: TERM); used to drive a pseudo-terminal.
  CursesTerminal(std::FILE* in, std::FILE* out, const char* term);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Present(const Screen& screen) override;
  bool Poll(int timeout_ms, std::vector<InputEvent>& out) override;
  void Suspend() override;
  void Resume() override;
  void WriteSuspended(int row, int col, const std::string& text, int attr) override;
  bool HasColour() const override;
  bool HasMouse() const override;
  void Beep() override;
  int Rows() const override;
  int Cols() const override;

  // The Esc delay: how long a lone Esc waits for the rest of a sequence.
  static constexpr int kEscDelayMs = 25;

  // Makes sure the character type locale is a UTF-8 one, so glyphs show: the
  // environment's locale when it is UTF-8, else C.UTF-8. Returns whether a
  // UTF-8 locale is in effect. Called by the constructors.
  static bool SetUpLocale();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace warble
