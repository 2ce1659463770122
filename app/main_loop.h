// The program's entry and outermost loop: RunProgram runs Warble Ledger on a
// terminal (the real one in main.cpp, the headless one in the scenario tests)
// from start-up to Quit: the pull-down menu polled one event at a time, the
// clock at row 23, column 69 refreshed about once a second, F1 answered with
// the help box, the chosen item dispatched, every run-time error handed to the
// error trap and the program resumed at the restart point. Relies on the
// console facade, the pull-down menu, the message box and the app modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "console/clock.h"
#include "console/terminal.h"

namespace warble {

struct AppState;

// The title line Quit leaves on the cleared screen.
inline constexpr char kQuitTitle[] = "Warble Ledger";

// How a run is set up beyond its command line.
struct RunOptions {
  // The clock the console runs on (nullptr: the real clock).
  Clock* clock = nullptr;
  // The value of NO_COLOR (nullptr: unset).
  const char* noColor = nullptr;
  // Whether the shell item also writes its notice on the terminal's own
  // screen once the terminal has been given back (the real program).
  bool shellNoticeOnTerminal = false;
  // Routines that take menu items' places for this run (tests).
  ItemReplacements replacedItems;
  // The application state the run works on (nullptr: one of the run's own).
  // The run starts it afresh and leaves in it what the run ended with, for a
  // caller that looks at it afterwards (the scenario tests).
  AppState* state = nullptr;
  // The PostgreSQL database the books are kept in (a libpq connection
  // string); "" takes WARBLE_DATABASE's, and none keeps them in the data
  // directory's files.
  std::string database;
};

// Runs the program on `terminal` until Quit and returns the exit status (0).
// `args` is the command line including the program name. The terminal and
// clock are installed in the console for the run and removed afterwards.
int RunProgram(const std::vector<std::string>& args, Terminal& terminal,
               const RunOptions& options = {});

// The main loop, from the state the restart point left until Quit; a chosen
// item runs its own routine unless `replaced` holds one for it.
void MainLoop(AppState& app, const ItemReplacements& replaced = {});

// Prints the time at row 23, column 69 (attribute 78) when more than a second
// has passed since the last refresh, or the day has turned; then asks the
// console to end its key reads' waits when the next refresh is due.
void RefreshClock(AppState& app);
// The time of day (ms since midnight, at most midnight itself) at which
// RefreshClock next prints, the clock having been refreshed at clockTime.
int64_t NextClockRefreshMs(float clockTime);

// Shows app.HelpText(item, menu) in a message box opened at row 14, 62 wide,
// waits for a key (refreshing the clock) and closes the box. An empty help
// text opens no box; the key is still waited for.
void ShowHelp(AppState& app, int item, int menu);

// Clears the screen and leaves the title line at its top left.
void QuitScreen();

}  // namespace warble
