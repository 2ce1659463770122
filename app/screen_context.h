// What a screen works on: the running form and the few services of the run
// it needs (the record files, the display configuration and the screen
// library pair, the holds on records), instead of the whole application
// state. A task hands its
// screen the run's own (a ScreenContext is made from the application state
// wherever one is held); the screen, its lookups, checks and message forms
// reach nothing else of the run. Relies on the running form, the record
// files and DisplayConfig.
#pragma once

#include <string>

#include "console/display_config.h"
#include "data/record_files.h"
#include "data/record_holds.h"
#include "forms/running_form.h"

namespace warble {

struct AppState;

struct ScreenContext {
  // The run's running form and services. Implicit, so that the task frame
  // and the menu's routines hand their state on as it is.
  ScreenContext(AppState& app);
  ScreenContext(RunningForm& form, RecordFiles& files, const DisplayConfig& config,
                const std::string& libraryName, const std::string& screenLibraryName)
      : Form(form),
        Files(files),
        Config(config),
        LibraryName(libraryName),
        ScreenLibraryName(screenLibraryName) {}

  RunningForm& Form;
  RecordFiles& Files;
  const DisplayConfig& Config;
  // The screen library every form is loaded from, and the name the
  // background screens are drawn from (the same file).
  const std::string& LibraryName;
  const std::string& ScreenLibraryName;
  // The run's holds on the records its screens show (nullptr: none kept,
  // as on the record files).
  RecordHolds* Holds = nullptr;
};

}  // namespace warble
