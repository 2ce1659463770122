// The program-wide state of the application shell: the display configuration
// of the run, the colour flag, the screen library's name, the menu and help
// tables, the pull-down menu's arguments kept across polls (MenuNo, Choice,
// KeyText, Action), the clock's last refresh, the one set of form arrays
// and edit state the running task works on, and the run's open record files. One instance for the
// run, reached through App(); the tasks of the data screens read and change it directly. Relies on
// DisplayConfig, the menu tables and the form model.
#pragma once

#include <cstdint>
#include <functional>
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

  // The running record screen: the save that F3 and the leave question run,
  // a field check's refusal, the record place last drawn, the key index of a
  // master screen and whether a numbered screen is being left.
  struct RecordScreenState {
    std::function<bool()> PendingSave;
    bool Refused = false;  // set by RefuseFieldValue while a field's check runs
    int32_t ShownNo = -1;
    int32_t ShownCount = -1;
    int Index = 0;
    int32_t IndexCount = 0;
    bool Leaving = false;
  };
  RecordScreenState Screen;

  // Set by the Quit item; the main loop ends after the poll that chose it.
  bool QuitRequested = false;
};

// The one application state of the run.
AppState& App();

// Puts the application state back to a fresh one (a new run in the same
// process, as the scenario tests do).
void ResetAppState();

}  // namespace warble
