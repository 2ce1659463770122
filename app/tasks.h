// The task frame every data-screen item of the menu runs in (RunTask): save
// the whole screen, draw the background screen "OPENING", load the task's form
// into the application's arrays, open its files, run the task routine, and
// give the screen back as it was. Also the whole-screen save and restore that
// every menu item uses, the drawing of a form screen from the library the
// opening screens come from, and the two small form operations every screen
// uses: show a message form and wait for one of its buttons (PickForm), and
// show a one-field input form (InputForm). Relies on the application state
// (app/app_state.h), the screen library loader (forms/screen_library.h), the
// form editor (forms/form_editor.h) and the console's rectangle primitives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/screen_context.h"
#include "console/video.h"

namespace warble {

struct AppState;

// A task routine: the loop of a data screen around the form editor, or what a
// menu item without a form frame does, on the run's state. A data screen's
// routine returns when the operator leaves the screen, with its files closed.
using TaskRoutine = std::function<void(AppState&)>;

// The task frame's step after LoadForm: OpenFormFiles (data/record_files.h)
// on app's arrays, app.Form.RecCount = the record count, app.Form.RecNo =
// RecCount + 1.
void OpenTaskFiles(AppState& app, const std::string& FormName);

// Saves rows 1-25, columns 1-80.
SavedRect SaveWholeScreen();

// Restores what SaveWholeScreen saved.
void RestoreWholeScreen(const SavedRect& saved);

// Draws a form's painted screen from the library of the opening screens
// (app.ScreenLibraryName) in display mode 0 and screen handling 0. Returns
// ShowFormScreen's error (0 drawn); a form that cannot be drawn leaves the
// screen as it was.
int DrawLibraryScreen(const ScreenContext& app, const std::string& formName);

// Shows the message or question form FormName from app's LibraryName over the
// screen and waits until the operator presses the key of one of its buttons
// (a letter in either case, or Enter or a click on a button); restores the
// screen and returns that button's field number (1 is the affirmative
// answer). A form that cannot be loaded, or has no button with a key, could
// never be answered: it returns 0 at once, which every caller takes as "no".
int16_t PickForm(const ScreenContext& app, const std::string& FormName);

// A field of a message form and the text it shows.
struct MessageText {
  std::string Field;  // the field's name
  std::string Text;   // code page 437, cut or blank-padded to the field's width
};
// PickForm on a form that first shows these texts in its fields (a name the
// form lacks is passed over): a message that names a file, for example.
int16_t PickForm(const ScreenContext& app, const std::string& FormName,
                 const std::vector<MessageText>& texts);

// Shows the one-field input form FormName, lets the operator edit it until
// Enter or Esc, restores the screen and returns the text of field 1 on Enter,
// "" on Esc (or when the form cannot be loaded).
std::string InputForm(const ScreenContext& app, const std::string& FormName);

// The run's holds on records kept on the database the books are in (none
// on the data directory's files), with the operator and terminal the change
// log names: made the first time a task runs on a database. RunTask calls it.
void KeepHoldsOnBooks(AppState& app);

// Runs a data-screen item: save the screen, draw "OPENING", LoadForm
// FormName into app.Form.Values / app.Form.Defs, open its files (OpenTaskFiles), start the edit
// state afresh on field 1 (the insert mode kept), StartNewRecord (a new
// record, RecNo = RecCount + 1), Action = 1, run the routine on app, restore the screen. The screen
// is restored even when the routine raises a run-time error, which then goes on to the error trap.
void RunTask(AppState& app, const std::string& FormName, const TaskRoutine& routine);

}  // namespace warble
