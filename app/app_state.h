// The state of one run of the application shell: the display configuration
// of the run, the colour flag, the screen library's name, the menu and help
// tables, the pull-down menu and its arguments kept across polls (MenuNo,
// Choice, KeyText, MenuAction), the clock's last refresh, the running form
// the running task works on, the run's open record files, and what the
// error trap and the shell item keep. RunProgram makes one for the run (or
// uses the caller's) and hands it down to the main loop, the menu's items
// and the task frame; a screen gets only its running form and the services
// it needs (app/screen_context.h). Relies on DisplayConfig, the menu tables,
// the running form and the record files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/menu_table.h"
#include "console/display_config.h"
#include "data/record_files.h"
#include "data/record_holds.h"
#include "forms/running_form.h"
#include "ui/pulldown.h"

namespace warble {

struct AppState {
  DisplayConfig Config;
  // Whether the menu and screens use the colour scheme (false: monochrome).
  bool ColourDisplay = true;
  // The screen library every LoadForm, PickForm and InputForm reads, and the
  // name the opening screens are drawn from (the same file). Both carry the
  // directory the pair was found in unless it is the current one.
  std::string LibraryName = "Warb15.QSL";
  std::string ScreenLibraryName = "WARB15";

  MenuTable MenuText;
  MenuFlags ItemInactive;
  HelpTable HelpText;
  // The pull-down menu's arguments, kept across polls.
  int MenuNo = 0;
  int Choice = 0;
  std::string KeyText;
  int MenuAction = 1;
  PullDownMenu Menu;  // the menu itself: its box and what it keeps between polls
  // Seconds since midnight at the clock's last refresh.
  float ClockTime = 0.0F;

  // The running task's form: its arrays, edit state, editor and the record
  // it shows.
  RunningForm Form;
  // The data file a listing report reads.
  std::string ReportName;
  // The record, notes and index files the run has open, by the numbers the
  // form arrays and screens keep.
  RecordFiles Files;
  // The holds on the records the screens show, when the books are shared in
  // a database (none on the record files).
  std::unique_ptr<RecordHolds> Holds;

  // Set by the Quit item; the main loop ends after the poll that chose it.
  bool QuitRequested = false;
  // How many errors the trap has seen this run (the restarts it caused).
  int ErrorsTrapped = 0;
  // Whether the shell item also writes its notice on the terminal's own
  // screen once the terminal has been given back (the real program).
  bool ShellNoticeOnTerminal = false;
};

}  // namespace warble
