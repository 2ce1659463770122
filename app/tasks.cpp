// The task frame and the whole-screen save and restore.
#include "app/tasks.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/app_state.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "data/pg_connection.h"
#include "data/record_files.h"
#include "data/record_holds.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"
#include "forms/screen_library.h"

namespace warble {

void OpenTaskFiles(AppState& app, const std::string& FormName) {
  OpenFormFiles(app.Files, FormName, app.Form.Values, app.Form.Defs);
  // The form's files must be open before their records are counted. With 12 records RecNo becomes
  // 13, the number of a new record.
  app.Form.RecCount = FormRecordCount(app.Files, app.Form.Defs);
  app.Form.RecNo = app.Form.RecCount + 1;
}

SavedRect SaveWholeScreen() { return SaveRect(1, 1, ScreenRows(), ScreenCols()); }

void RestoreWholeScreen(const SavedRect& saved) {
  // The saved rectangle carries its own corners, so it goes back where it was taken from without
  // asking the screen size again.
  RestoreRect(saved.top, saved.left, saved.bottom, saved.right, saved);
}

int DrawLibraryScreen(const ScreenContext& app, const std::string& formName) {
  std::string library = app.ScreenLibraryName;
  int16_t handling = kShadow;
  int16_t error = 0;
  ShowFormScreen(library, formName, 0, handling, error);
  return error;
}

int16_t PickForm(const ScreenContext& app, const std::string& FormName) {
  return PickForm(app, FormName, {});
}

int16_t PickForm(const ScreenContext& app, const std::string& FormName,
                 const std::vector<MessageText>& texts) {
  const SavedRect saved = SaveWholeScreen();
  std::string library = app.LibraryName;
  FormValues values;
  FieldDefs defs;
  LoadForm(library, FormName, values, defs);
  const int16_t n = LastFieldIndex(defs);
  for (const MessageText& t : texts) {
    const int16_t f = FindField(t.Field, defs);
    // Field numbers start at 1, so this passes over a name the form lacks and keeps both array
    // accesses below in range.
    if (f < 1 || f > n || static_cast<size_t>(f) >= values.size()) continue;
    std::string text = t.Text;
    // A negative width is raised to 0 first, since the cast would turn it into a huge size. At
    // width 12, a 10-character text gains two blanks.
    text.resize(static_cast<size_t>(std::max(0, defs[static_cast<size_t>(f)].Width())), ' ');
    values[static_cast<size_t>(f)][0] = text;
  }
  bool answerable = false;
  // Extra holds a button's key code, 0 for none. The loop below ends only on a matching key, so a
  // form without one must be turned away here.
  for (int16_t g = 1; g <= n; ++g)
    answerable = answerable || defs[static_cast<size_t>(g)].Extra != 0;
  if (!answerable) {
    RestoreWholeScreen(saved);
    return 0;
  }
  FormEditor editor;
  EditState state;
  state.FieldNo = 1;
  int action = kEditPrepare;
  while (true) {
    editor.EditForm(values, defs, state, app.Config, action);
    int code = state.KeyCode;
    // Code 0 must not reach the search, where it would match any field whose Extra is 0.
    if (code == 0) continue;
    // Letters are compared in upper case: y (121) becomes Y (89).
    if (code >= 'a' && code <= 'z') code -= 32;
    for (int16_t g = 1; g <= n; ++g) {
      // When two fields share a key, the lower field number is returned.
      if (defs[static_cast<size_t>(g)].Extra == code) {
        RestoreWholeScreen(saved);
        return g;
      }
    }
  }
}

std::string InputForm(const ScreenContext& app, const std::string& FormName) {
  const SavedRect saved = SaveWholeScreen();
  std::string library = app.LibraryName;
  FormValues values;
  FieldDefs defs;
  LoadForm(library, FormName, values, defs);
  // Reading values[1] at the end relies on the form having a field 1.
  if (LastFieldIndex(defs) < 1) {
    RestoreWholeScreen(saved);
    return {};
  }
  FormEditor editor;
  EditState state;
  state.FieldNo = 1;
  int action = kEditPrepare;
  do {
    editor.EditForm(values, defs, state, app.Config, action);
  } while (state.KeyCode != kKeyEnter && state.KeyCode != kKeyEsc);
  RestoreWholeScreen(saved);
  // The text is returned as edited, untrimmed.
  return state.KeyCode == kKeyEnter ? values[1][0] : std::string();
}

void KeepHoldsOnBooks(AppState& app) {
  PgConnection* db = app.Files.Database();
  if (db == nullptr) {
    // Holds belong to one connection: they are dropped without a database, kept from task to task
    // on the same connection, and made anew when it differs.
    app.Holds.reset();
  } else if (app.Holds == nullptr || app.Holds->Database() != db) {
    app.Holds = std::make_unique<RecordHolds>(db, app.Files.Operator(), TerminalName());
  }
}

void RunTask(AppState& app, const std::string& FormName, const TaskRoutine& routine) {
  // Taken outside the try so that the handler can restore it too.
  const SavedRect saved = SaveWholeScreen();
  try {
    DrawLibraryScreen(app, "OPENING");
    app.Form.Name = FormName;
    LoadForm(app.LibraryName, FormName, app.Form.Values, app.Form.Defs);
    // Needs the Values and Defs that LoadForm has just filled.
    OpenTaskFiles(app, FormName);
    // Each screen starts on its first field with nothing changed, whatever
    // the screen before it left behind.
    const int16_t insert = app.Form.Edit.InsertMode;
    app.Form.Edit = EditState{};
    app.Form.Edit.InsertMode = insert;
    StartNewRecord(app);
    app.Form.Action = 1;
    KeepHoldsOnBooks(app);
    // An empty routine is skipped, as calling an empty std::function would throw.
    if (routine) routine(app);
  } catch (...) {
    // The error trap redraws everything anyway; giving the screen back first
    // keeps a half-drawn task screen from showing behind the error form.
    RestoreWholeScreen(saved);
    throw;
  }
  RestoreWholeScreen(saved);
}

}  // namespace warble
