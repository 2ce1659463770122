// What every record screen shares: preparing a new record (ClearForm), the
// save question (AskSave), the plain save of the transaction screens
// (SaveNew), showing a stored record by its number (Retrieve), the pop-up
// calculator on F5, the alert and message forms of lookups and checks, and
// the loop a data screen runs around the form editor with the keys F2, F3,
// F4, F5, F10 and Esc. Everything works on the running task's arrays, edit
// state and record state of the running form in the ScreenContext it is
// given, and on the screen's
// own state in its RunningScreen. Relies on the task frame and PickForm /
// InputForm (app/tasks.h), the record files (data/record_files.h), the error
// log (app/error_trap.h), the form editor, packing and display, the
// calculator (ui/popup_calculator.h) and the console's sound and Num Lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/screen_context.h"
#include "console/key_codes.h"
#include "data/record_holds.h"

namespace warble {

// The save the running screen makes (F3, and a "yes" to "SAVENOW"): the
// plain SaveNew, or a screen's own variant that also writes an index entry.
// AskSave uses it, so that a record saved from the question gets exactly
// what F3 would have given it. Returns whether the record was saved: a save
// refuses a new form nobody has touched (NothingToSave), and a screen's own
// save may refuse a record it cannot keep.
using SaveRoutine = std::function<bool()>;
// What a screen checks before its save starts: a record it cannot keep (a
// master without a code, a receipt that applies more than it may) is said
// with a message form and the entry stays as it is (false). The save itself
// then only writes and starts the next record, and never shows a form.
using SaveCheck = std::function<bool()>;

// The check or lookup a screen runs when the operator leaves a field, given
// the field's name.
using FieldCheck = std::function<void(const std::string& left)>;
// F6 left the named field: shows its pick list and acts on it; false when
// the field has none.
using FieldListKey = std::function<bool(const std::string& field)>;

// A record screen while its task runs it: the task's application state the
// screen works on, and what the screen keeps from one call of the editor to
// the next. The task makes one, hands it to the checks and keys it sets up,
// and runs the screen's loop on it.
struct RunningScreen {
  explicit RunningScreen(const ScreenContext& app) : App(app) {}

  ScreenContext App;
  // The save F3 and the leave question run (empty: SaveNew), and the check
  // that runs before it (empty: none).
  SaveRoutine PendingSave;
  SaveCheck PendingCheck;
  // Set by RefuseFieldValue while a field's check runs.
  bool Refused = false;
  // The record place last said on the bottom border.
  int32_t ShownNo = -1;
  int32_t ShownCount = -1;
  // A master screen's key index (0: none) and its entries as last counted.
  int Index = 0;
  int32_t IndexCount = 0;
  // Whether a numbered screen is being left (its save then gives no number
  // to the cleared form).
  bool Leaving = false;
  // The record number the last document save wrote (0: none).
  int32_t LastSaved = 0;
  // Run by SaveScreenRecord once a save is committed (empty: nothing), for
  // what follows a save outside its transaction (a document's PDF written
  // anew).
  std::function<void()> AfterSave;
  // Set while F9 saves the document it then writes as a PDF itself.
  bool WritingPdf = false;
  // The message form a save that refused the record inside its transaction
  // names (what it read there says the record cannot be kept): shown once
  // the transaction is over, so no operator's save waits on another's
  // message ("" none).
  std::string SayAfterSave;
  // The hold asked for the stored record shown (app/screen_holds.h), and
  // who else holds it when it is shown read-only; the tick of the last look
  // at a read-only record; whether INUSE is still to be said over it.
  std::optional<HoldKey> Hold;
  std::optional<Holder> HeldBy;
  int32_t LastLook = 0;
  bool SayInUse = false;
};

// Runs the running screen's check and, when it lets the record go, its
// save; returns whether it saved.
bool SaveScreenRecord(RunningScreen& running);
// Whether the form is a new record the operator has not changed: saving it
// would only put an empty record (and for a document, a number) on file.
bool NothingToSave(const ScreenContext& app);

// Empties every field's text, RecNo = RecCount + 1, Action = 1, FieldNo = 1,
// Changed = 0, asking nothing: the form of a task that has just started.
void StartNewRecord(const ScreenContext& app);
// StartNewRecord, asking "SAVENOW" first when something changed. Returns
// false, clearing nothing, when the operator went back to the entry instead.
bool ClearForm(RunningScreen& running);
// When Changed is set, asks "SAVENOW": the first button saves (the save
// clears the form), the second throws the changes away, any other (Esc)
// goes back to the entry as it is; Action = 1 in every case. Returns
// whether the caller may go on with what it was about to do: false when the
// operator went back, or the save was refused (the entry stays). Nothing is
// asked when unchanged.
bool AskSave(RunningScreen& running);
// Writes the form's record as RecNo (appending a new record), raises
// RecCount, Changed = 0, StartNewRecord (asking nothing), FieldNo = 1; true. Nothing and false for
// an untouched new form.
bool SaveNew(RunningScreen& running);
// A "RETRIEVE" answer that is neither a number nor a code on file, as a
// screen of its own may take it (a job-cost screen lists the entries of the
// account typed): the record chosen, 0 when the operator chose none, -1
// when the answer names nothing the screen finds.
using RetrieveByText = std::function<int32_t(const std::string& answer)>;

// F4: AskSave; "NORECS" on an empty file; otherwise asks "RETRIEVE" for a
// code (RecordWithCode) or a record number until it names a record on file
// ("NOREC" each time a number is above RecCount or a code is not on file:
// "There is no record with that number." for a number, "There is no record
// like that." for any other text), reads that record into the form, Action
// = 1. Text that is no number and no code goes to byText first, when the
// screen has one. An answer of 0 (Esc, or no number, or nothing chosen from
// byText's list) reads nothing and keeps RecNo, so the form is saved where
// it would have been. A negative number reaches ReadRecord, which raises 63.
void Retrieve(RunningScreen& running, const RetrieveByText& byText = {});
// Reads stored record recNo into the form and shows it as the record being
// edited, unchanged, asking nothing (Action 1).
void ShowStoredRecord(const ScreenContext& app, int32_t recNo);
// Shows stored record recNo in the form (a record the operator picked from a
// list): AskSave first, then the record read and its fields shown, Action 1.
// Nothing when the operator goes back to the entry at the question.
void RetrieveRecord(RunningScreen& running, int32_t recNo);
// The record of the running screen whose code is answer (blanks around it
// aside): its key field's (a master's key, an invoice's or another
// document's number), found in the key index where the file keeps one; 0
// when none is on file or the form has no code.
int32_t RecordWithCode(const ScreenContext& app, std::string_view answer);
// Says on the bottom border of the data screen which record the form holds
// ("Record 12 of 340", or "New record"), when that changed since it was last
// said or force. A form without its bottom border there is left alone.
void ShowRecordPlace(RunningScreen& running, bool force);
// The number a "RETRIEVE" answer names: its numeric value rounded to a
// 32-bit integer (clamped to that range), 0 for an empty or non-numeric text.
int32_t RecordNumberOf(std::string_view answer);

// The three-note alert of a lookup that failed or a check that found a
// code on file: "MB" (background) then "L6403AFA".
void LookupAlert();
// Shows a message form and waits for one of its buttons; Action = 1 so the
// screen's form is prepared afresh. Returns PickForm's answer.
int16_t ShowMessageForm(const ScreenContext& app, const std::string& formName);
// LookupAlert followed by ShowMessageForm.
int16_t LookupMessage(const ScreenContext& app, const std::string& formName);

// F5: Num Lock on, the calculator at row 2, column 58, white on red, Num
// Lock off. A printer fault of its tape (25 or 27) is logged to ERCODE.DB
// and its error form shown, and the entry goes on where it was; any other
// run-time error goes on to the error trap.
void CalculatorKey(const ScreenContext& app);

// One call of the form editor on the task's arrays. A change the operator
// made survives a repaint of the form (Action 1 after a message form): only
// the record operations above clear Changed.
void EditOnce(const ScreenContext& app);

// How a record screen answers its keys and field changes.
struct RecordScreen {
  bool NewKey = true;           // F2: ClearForm
  bool RetrieveKey = true;      // F4: Retrieve
  RetrieveByText RetrieveText;  // F4's answers of text; empty: codes only
  bool CalculatorKey = true;    // F5: the calculator
  SaveRoutine Save;             // F3 and the leave question; empty: SaveNew
  SaveCheck CheckSave;          // runs before Save; empty: none
  std::function<void()> Print;  // F10, when the screen prints
  // Further keys the screen answers (key number -> what it does); the field
  // check runs before them as before F3.
  std::map<int, std::function<void()>> Keys;
  // Called after a call of the editor that left a field (by a move, or by a
  // key or click that left it in place) with the field's name, before the
  // screen acts on the key (see CheckFieldLeft). A check that refuses the
  // value says so with RefuseFieldValue on the running screen.
  FieldCheck FieldLeft;
  // F6 left a field: shows the field's pick list and acts on it; false when
  // the field has none (F6 is then as any other key).
  FieldListKey List;
  // Puts a new record's starting values into the form, before the editor
  // paints a new record nobody has changed yet.
  std::function<void()> NewRecord;
  // After F4 has answered (a record shown, or the form kept), once the
  // form has been painted again.
  std::function<void()> Retrieved;
  // What the bottom border says of the record shown, at its right ("" for
  // nothing): drawn whenever the form is painted.
  std::function<std::string()> FrameNote;
};

// Writes note on the bottom border of the data screen, ending at column 78
// in the border's own colour; nothing on a form without its bottom border
// there. A note that is no longer said (an empty one, or another) gives the
// border back what the last note covered, while the border still shows it.
void ShowFrameNote(const std::string& note);

// The record-screen loop: calls the editor until Esc, answering the keys
// of `screen`; Esc asks the save question (AskSave) and leaves the screen
// (LeaveScreen) unless the operator goes back to the entry.
void RunRecordScreen(RunningScreen& running, const RecordScreen& screen);

// Said by a field check or lookup that refused the value of the field it
// checked and sent the editor back to it (a code already on file, a code
// not on file): the key waiting on the check is not acted on.
void RefuseFieldValue(RunningScreen& running);

// After each call of the editor on a record screen: when the call left a
// field (EditState::LeftFieldNo, whatever key or click left it), that
// field's check or lookup runs before the screen acts on the key. Returns
// false when the check refused the value: the key is then dropped.
bool CheckFieldLeft(RunningScreen& running, const FieldCheck& fieldLeft);

// Leaving a screen, once AskSave has let the operator go: FieldNo = 1,
// Changed = 0, the screen's save forgotten, and every file closed.
void LeaveScreen(RunningScreen& running);

}  // namespace warble
