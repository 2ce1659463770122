// The in-process scenario harness: runs the whole program (RunProgram, the
// same entry the real program uses) on the headless terminal with a scripted
// key and mouse stream, a virtual clock, and a fresh temporary data directory
// that holds a copy of the built screen library pair and is the current
// directory for the run. A scenario scripts its input on Term(), calls Run,
// and then checks what the screen showed and the bytes of the files written.
// Later screens' scenarios reuse it as it is. Relies on app/main_loop.h and
// console/headless_terminal.h.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "console/clock.h"
#include "console/headless_terminal.h"
#include "console/screen.h"

namespace warble::testing {
class TestDatabase;
}

namespace warble::scenario {

// Whether this run of the scenarios keeps the books in PostgreSQL (the
// test's second registration, label pg, sets WARBLE_TEST_ON_PG=1): each Run
// then loads the data directory into a database of the run's test server,
// runs the program on it and dumps the books back into the directory, so a
// scenario's files and checks are the same on both.
bool ScenariosOnDatabase();

// The directory the build put the library pair and the program in.
std::string BuildDirectory();

// Reads a whole file ("" when it cannot be read) / writes one.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The code page 437 bytes of len cells of a screen row from col on.
std::string CellText(const Screen& screen, int row, int col, int len);

// The whole screen as text: one line per row, each cell's character as its
// UTF-8 glyph, the blanks at a row's end left off. What the golden screen
// files hold, so a change to what the operator sees reads as a text diff.
std::string ScreenText(const Screen& screen);

// The key strings of the keys scenarios use most.
std::string Up();
std::string Down();
std::string Left();
std::string Right();
std::string Home();
std::string End();
std::string F(int n);  // F1 .. F12
inline constexpr char kEnter[] = "\r";
inline constexpr char kEsc[] = "\x1b";

// Standard input replaced by a pipe holding `text` for the object's life:
// what outside commands (REA's questions, the shell) read in a scenario.
class ScopedStdin {
 public:
  explicit ScopedStdin(const std::string& text);
  ~ScopedStdin();
  ScopedStdin(const ScopedStdin&) = delete;
  ScopedStdin& operator=(const ScopedStdin&) = delete;

 private:
  int saved_ = -1;
};

// An environment variable set for the object's life (nullptr: unset).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

class Scenario {
 public:
  // Makes the data directory (with the library pair when the build has one)
  // and makes it the current directory. The run's menu items are the
  // program's own; a test may replace one with ReplaceTask, ReplaceRoutine or
  // ReplaceItem before Run.
  Scenario();
  // Goes back to the previous directory and removes the data directory.
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  HeadlessTerminal& Term() { return terminal_; }
  VirtualClock& Clock() { return clock_; }
  const std::string& Dir() const { return dir_; }
  // Whether the library pair was copied in (forms can be shown).
  bool HasLibrary() const { return has_library_; }

  // Runs the program with `args` (program name first) until Quit (true) or
  // until the input script is used up (false).
  bool Run(const std::vector<std::string>& args = {"warble"});
  // The options Run passes (the clock and the state are always the
  // scenario's).
  RunOptions& Options() { return options_; }
  // The application state of the run: what the last Run ended with, or,
  // inside a task a test registered, the state of the run in progress.
  AppState& State() { return state_; }
  const AppState& State() const { return state_; }

  // The item (menu, item) runs `routine` in this scenario's runs instead of
  // its own: in the task frame with the item's form (ReplaceTask), between a
  // save and a restore of the screen (ReplaceRoutine), or as `kind` says. A
  // later replacement of the same item wins; Quit stays Quit.
  void ReplaceTask(int menu, int item, TaskRoutine routine) {
    ReplaceItem(menu, item, ItemKind::kDataScreen, std::move(routine));
  }
  void ReplaceRoutine(int menu, int item, TaskRoutine routine) {
    ReplaceItem(menu, item, ItemKind::kRoutine, std::move(routine));
  }
  void ReplaceItem(int menu, int item, ItemKind kind, TaskRoutine routine = {}) {
    options_.replacedItems.push_back({menu, item, kind, std::move(routine)});
  }

  // The screen as the terminal last showed it, and pieces of it.
  const Screen& Shown() const { return terminal_.Shown(); }
  std::string Cells(int row, int col, int len) const { return CellText(Shown(), row, col, len); }
  int Attr(int row, int col) const { return terminal_.AttrAt(row, col); }

  // A data file of the data directory.
  std::string ReadDataFile(const std::string& name) const { return ReadBytes(dir_ + "/" + name); }
  void WriteDataFile(const std::string& name, const std::string& bytes) const {
    WriteBytes(dir_ + "/" + name, bytes);
  }

 private:
  VirtualClock clock_;
  HeadlessTerminal terminal_{clock_};
  RunOptions options_;
  AppState state_;
  std::string dir_;
  std::string previous_dir_;
  bool has_library_ = false;
  // The scenario's database when the books are kept in PostgreSQL.
  std::unique_ptr<testing::TestDatabase> database_;
  // Makes the database the data directory's books, or says why not ("").
  std::string LoadIntoDatabase();
  // Writes the database's books back into the data directory.
  void DumpFromDatabase();
};

}  // namespace warble::scenario
