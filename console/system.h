// Outside commands and the interactive shell. RunCommand suspends the
// console (the terminal goes back to its normal mode), runs the command line
// through /bin/sh -c and waits; an empty line starts the operator's shell
// ($SHELL, else /bin/sh) in which both EXIT and exit return. Commands are
// found on PATH and then beside the program (the directory of
// /proc/self/exe), which is where BUA and REA are installed. When a command
// fails (non-zero exit, or not found) its output stays on the screen until
// the operator presses Enter; then the console resumes and the screen comes
// back as it was. Relies on POSIX and on console/console.h (ConsoleSuspend,
// ConsoleResume).
#pragma once

#include <string>
#include <string_view>

namespace warble {

// Runs commandLine (empty: the interactive shell) as described above and
// returns its exit status (0-255; 128 + signal number when killed; 127 when
// it could not be started).
int RunCommand(std::string_view commandLine);

// The directory the running program lives in ("" when unknown).
std::string ProgramDirectory();

// The PATH that outside commands are run with: the caller's PATH followed
// by ProgramDirectory().
std::string CommandSearchPath();

// The steps called before and after every outside command: ConsoleSuspend
// and ConsoleResume unless replaced here (nullptr restores them), so that a
// caller can, say, print a notice once the terminal is given up.
void SetCommandConsoleHooks(void (*suspend)(), void (*resume)());

// True when an executable of that name is found on CommandSearchPath() (or,
// for a name with a "/", exists and is executable).
bool CommandFound(std::string_view name);

}  // namespace warble
