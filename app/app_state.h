// The state of one run of the application shell: the display configuration
// of the run, the colour flag, the screen library's name, the menu and help
// tables, the pull-down menu and its arguments kept across polls (MenuNo,
// Choice, KeyText, Action), the clock's last refresh, the one set of form arrays and
// edit state the running task works on, the run's open record files, and
// what the error trap and the shell item keep. RunProgram makes one for the
// run (or uses the caller's) and hands it down to the main loop, the tasks
// and the screens, which read and change it directly. Relies on
// DisplayConfig, the menu tables, the form model and the record files.
#pragma once

#include <cstdint>
#include <string>

#include "app/menu_table.h"
#include "console/display_config.h"
#include "data/record_files.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"
#include "ui/pulldown.h"

namespace warble {

struct AppState {
  DisplayConfig Config;
  // -1 with the colour scheme, 0 with the monochrome one.
  int16_t ColourDisplay = -1;
  // The screen library every LoadForm, PickForm and InputForm reads, and the
  // name the opening screens are drawn from (the same file). Both carry the
  // directory the pair was found in unless it is the current one.
  std::string LibraryName = "Warb15.QSL";
  std::string ScreenLibraryName = "WARB15";

  MenuTable MenuText;
  MenuFlags ItemInactive;
  HelpTable HelpText;
  // The pull-down menu's arguments, kept across polls. Action is also the
  // form editor's call state inside a task; tasks set it to 1 whenever the
  // current form must be prepared and painted afresh.
  int MenuNo = 0;
  int Choice = 0;
  std::string KeyText;
  int Action = 1;
  PullDownMenu Menu;  // the menu itself: its box and what it keeps between polls
  // Seconds since midnight at the clock's last refresh.
  float ClockTime = 0.0F;

  // The running task's form arrays and edit state.
  FormValues Values;
  FieldDefs Defs;
  EditState Edit;
  FormEditor Form;  // the editor of the running form and Edit
  std::string FormName;
  // The record state of the running form (data/record_files.h): the record
  // number the form shows or will be saved under, and the records on file.
  int32_t RecNo = 0;
  int32_t RecCount = 0;
  // The data file a listing report reads.
  std::string ReportName;
  // The record, notes and index files the run has open, by the numbers the
  // form arrays and screens keep.
  RecordFiles Files;

  // Set by the Quit item; the main loop ends after the poll that chose it.
  bool QuitRequested = false;
  // How many errors the trap has seen this run (the restarts it caused).
  int ErrorsTrapped = 0;
  // Whether the shell item also writes its notice on the terminal's own
  // screen once the terminal has been given back (the real program).
  bool ShellNoticeOnTerminal = false;
};

}  // namespace warble
