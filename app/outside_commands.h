// The three items of the File Maintenance menu that leave the program for a
// while: Backup (the outside command "BUA"), Restore ("REA") and the shell.
// Each clears the screen, runs its command through RunCommand, and gives the
// screen back exactly as it was; the program's state is not touched. BUA and
// REA ship beside the program (app/commands/). Relies on console/system.h and
// the console's screen primitives.
#pragma once

#include <string>

namespace warble {

// The notice the shell item shows on the bottom row.
inline constexpr char kShellNotice[] = "Type EXIT to Return to Program.";

// Saves the screen, clears it, runs commandLine and restores the screen.
// Returns the command's exit status (a failing command has already kept its
// output up until the operator pressed Enter).
int RunOutsideCommand(const std::string& commandLine);

// Backup and restore of the data files.
int BackupDataFiles();
int RestoreDataFiles();

struct AppState;

// Saves the screen, clears it, shows the notice at row 25, column 1 with
// attribute 2, starts the command interpreter until EXIT, restores the screen.
// With app.ShellNoticeOnTerminal the notice is also written on the terminal's
// own screen once the terminal is given back to the shell (the real program:
// a terminal that switches to its normal screen would otherwise hide it).
int RunShell(const AppState& app);

}  // namespace warble
