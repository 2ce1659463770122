// Start-up of the program: the command line (the "/B" switch, --help and
// --version, nothing else), the steps that run once per run (mouse, adapter,
// colour scheme, the display configuration), finding the screen library pair,
// and the restart point that the error trap comes back to (library name, menu
// and help tables, mouse pointer, the opening screens, date and time on row
// 23). Relies on the console facade, DisplayConfig, the menu tables and the
// screen library loader.
#pragma once

#include <string>
#include <vector>

#include "console/adapter.h"

namespace warble {

struct AppState;

// What the command line asks for beyond running the program.
struct CommandLineInfo {
  bool Help = false;     // --help: print the usage text and exit
  bool Version = false;  // --version: print the version and exit
};

// Reads --help and --version from the arguments after the program name;
// every other argument is left to the "/B" test or ignored.
CommandLineInfo ReadCommandLine(const std::vector<std::string>& args);

// The usage text --help prints.
std::string UsageText();

// The line --version prints.
std::string VersionText();

// ColourDisplay for an adapter and the monochrome switch: the colour scheme
// for a colour adapter (AdapterIsColour) without the switch, else the
// monochrome one.
bool ColourDisplayFor(Adapter adapter, bool monochrome);

// The directory the screen library pair is taken from: "" for the current
// directory when it holds the pair, else the program's own directory, else
// ../share/warble beside it; "" when neither holds it (the forms then report
// the library as missing).
std::string FindLibraryDirectory();
// The same with the program's directory given.
std::string FindLibraryDirectory(const std::string& programDir);

// Start-up steps that run once per run: MouseInit into MousePresent, the
// adapter into MonitorKind, ColourDisplay and the colours from the adapter
// and the monochrome flag, empty form arrays, and the outside commands wired
// to the console's suspend and resume. `args` includes the program name;
// `noColor` is the value of NO_COLOR (nullptr when unset).
void StartUpOnce(AppState& app, const std::vector<std::string>& args, const char* noColor);
// Rolls back a save a crash cut off (the journal of data/transaction.h)
// before any data file is read, and records it in ERCODE.DB. Part of
// StartUpOnce; the program holds the data directory's lock by then.
void RollBackCutOffSave(AppState& app);

// The restart point: library names, the menu and help tables, the mouse
// pointer, the opening screens BANNERAP and COPYRIGH, the date at row 23,
// column 5 and the time at row 23, column 69 (attribute 78), Action = 1 and
// the clock's refresh time. MenuNo and Choice are kept.
void RestartPoint(AppState& app);

}  // namespace warble
