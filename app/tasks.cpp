// The task frame and the whole-screen save and restore.
#include "app/tasks.h"

#include <cstdint>
#include <utility>

#include "app/app_state.h"
#include "console/console.h"
#include "forms/screen_library.h"

namespace warble {

namespace {
FormFilesOpener g_opener;
}  // namespace

void SetFormFilesOpener(FormFilesOpener opener) { g_opener = std::move(opener); }

SavedRect SaveWholeScreen() { return SaveRect(1, 1, ScreenRows(), ScreenCols()); }

void RestoreWholeScreen(const SavedRect& saved) {
  RestoreRect(saved.top, saved.left, saved.bottom, saved.right, saved);
}

int DrawLibraryScreen(const std::string& formName) {
  std::string library = App().ScreenLibraryName;
  int16_t handling = kShadow;
  int16_t error = 0;
  ShowFormScreen(library, formName, 0, handling, error);
  return error;
}

void RunTask(const std::string& FormName, const TaskRoutine& routine) {
  AppState& app = App();
  const SavedRect saved = SaveWholeScreen();
  try {
    DrawLibraryScreen("OPENING");
    app.FormName = FormName;
    LoadForm(app.LibraryName, FormName, app.Values, app.Defs);
    if (g_opener) g_opener(FormName);
    app.Action = 1;
    if (routine) routine();
  } catch (...) {
    // The error trap redraws everything anyway; giving the screen back first
    // keeps a half-drawn task screen from showing behind the error form.
    RestoreWholeScreen(saved);
    throw;
  }
  RestoreWholeScreen(saved);
}

}  // namespace warble
