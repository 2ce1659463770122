// Backup, restore and the shell.
#include "app/outside_commands.h"

#include "app/app_state.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/system.h"
#include "console/video.h"

namespace warble {

namespace {

// The suspend step of the shell item: the terminal goes back to the shell,
// cleared, and then shows the notice where the program's screen has it (the
// bottom row, green on black), whatever screen the terminal switched to. The
// shell's prompt then starts at the top.
void SuspendWithNotice() {
  ConsoleSuspend();
  ConsoleWriteSuspended(ScreenRows(), 1, kShellNotice, 2);
}

// Blanks the whole screen in white on black.
void ClearWholeScreen() { ClearRect(1, 1, ScreenRows(), ScreenCols(), 7); }

}  // namespace

int RunOutsideCommand(const std::string& commandLine) {
  const SavedRect saved = SaveWholeScreen();
  const int row = CursorRow();
  const int col = CursorCol();
  ClearWholeScreen();
  LocateCursor(1, 1);
  PresentScreen();
  const int status = RunCommand(commandLine);
  RestoreWholeScreen(saved);
  LocateCursor(row, col);
  return status;
}

int BackupDataFiles() { return RunOutsideCommand("BUA"); }

int RestoreDataFiles() { return RunOutsideCommand("REA"); }

int RunShell(const AppState& app) {
  const SavedRect saved = SaveWholeScreen();
  const int row = CursorRow();
  const int col = CursorCol();
  ClearWholeScreen();
  LocateCursor(ScreenRows(), 1);
  PrintAtCursor(kShellNotice, 2);
  PresentScreen();
  if (app.ShellNoticeOnTerminal) SetCommandConsoleHooks(&SuspendWithNotice, &ConsoleResume);
  const int status = RunCommand("");
  SetCommandConsoleHooks(&ConsoleSuspend, &ConsoleResume);
  RestoreWholeScreen(saved);
  LocateCursor(row, col);
  return status;
}

}  // namespace warble
