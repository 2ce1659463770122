// The conventions every record screen shares.
#include "app/record_screen.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "app/error_trap.h"
#include "app/record_history.h"
#include "app/screen_context.h"
#include "app/screen_holds.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/error.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "console/sound.h"
#include "console/text.h"
#include "console/video.h"
#include "data/file_layouts.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "forms/field_format.h"
#include "forms/form_editor.h"
#include "ui/popup_calculator.h"

namespace warble {

namespace {

// Whether `screen` acts on key (Esc always leaves).
bool ScreenActsOn(const RecordScreen& screen, int key) {
  switch (key) {
    case kKeyEsc:
    case kKeyF3: return true;
    case kKeyF2: return screen.NewKey;
    case kKeyF4: return screen.RetrieveKey;
    case kKeyF5: return screen.CalculatorKey;
    case kKeyF10: return static_cast<bool>(screen.Print);
    case kKeyF11: return true;
    default: return screen.Keys.count(key) != 0;
  }
}

// Where a data screen says which record it holds: row 24 from column 3,
// the bottom border of every data form, as wide as the longest text.
constexpr int kPlaceRow = 24;
constexpr int kPlaceLeft = 3;
constexpr size_t kPlaceWidth = 34;

// The character and attribute of a cell of the screen.
char CellCharAt(int row, int col) { return static_cast<char>(CurrentScreen().At(row, col).ch); }
int CellAttrAt(int row, int col) { return CurrentScreen().At(row, col).attr; }

// The button of "SAVENOW" that throws the changes away.
constexpr int16_t kSaveQuestionDiscard = 2;

// Whether text is a number as a record number is typed: a sign, digits,
// and a decimal part (rounded), and nothing else.
bool IsNumberText(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// The running form's file as the table of files lays it out.
FileLayout RunningLayout(const ScreenContext& app) {
  const FileEntry* entry = FindFileEntry(app.Form.Name);
  return entry != nullptr ? MakeFileLayout(*entry, app.Form.Defs) : FileLayout{};
}

}  // namespace

void ShowStoredRecord(const ScreenContext& app, int32_t recNo) {
  app.Form.Action = kEditPrepare;
  app.Form.RecNo = recNo;
  ReadRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  UnpackFields(1, LastFieldIndex(app.Form.Defs), app.Form.Values, app.Form.Defs);
  app.Form.Edit.Changed = false;
}

bool SaveScreenRecord(RunningScreen& running) {
  // What refuses the record is said before the save starts: the save itself
  // only writes.
  if (running.PendingCheck) {
    const SaveCheck check = running.PendingCheck;
    if (!check()) return false;
  }
  // Whatever the screen's save writes (its record, notes, index entry, next
  // number, stock, Paid and Invoiced flags) is one transaction: on file whole
  // or, when anything fails or the program is cut off, not at all.
  SaveTransaction transaction(running.App.Files);
  bool saved = false;
  if (running.PendingSave) {
    // Copied first: the save may install another running's save on its way.
    const SaveRoutine save = running.PendingSave;
    saved = save();
  } else {
    saved = SaveNew(running);
  }
  transaction.Commit();
  if (!saved && !running.SayAfterSave.empty()) {
    const std::string form = std::move(running.SayAfterSave);
    running.SayAfterSave.clear();
    LookupMessage(running.App, form);
  }
  if (saved && running.AfterSave) {
    const std::function<void()> after = running.AfterSave;
    after();
  }
  return saved;
}

bool NothingToSave(const ScreenContext& app) {
  const bool isNew = app.Form.RecNo < 1 || app.Form.RecNo > app.Form.RecCount;
  return isNew && !app.Form.Edit.Changed;
}

void StartNewRecord(const ScreenContext& app) {
  const int16_t n = LastFieldIndex(app.Form.Defs);
  for (int i = 1; i <= n && i < static_cast<int>(app.Form.Values.size()); ++i) {
    app.Form.Values[static_cast<size_t>(i)][0].clear();
  }
  // The new record starts from the form's empty record, so nothing of the
  // record before survives in a field whose text happens to read the same.
  if (!app.Form.Values.empty()) app.Form.Values[0][0] = EmptyRecord(app.Form.Defs);
  app.Form.RecNo = app.Form.RecCount + 1;
  app.Form.Action = kEditPrepare;
  app.Form.ToFirstField();
  app.Form.Edit.Changed = false;
}

bool ClearForm(RunningScreen& running) {
  if (!AskSave(running)) return false;
  StartNewRecord(running.App);
  return true;
}

bool AskSave(RunningScreen& running) {
  const ScreenContext& app = running.App;
  if (!app.Form.Edit.Changed) return true;
  const int16_t answer = PickForm(app, "SAVENOW");
  app.Form.Action = kEditPrepare;
  // A save the running refused has said why and keeps the entry.
  if (answer == 1) return SaveScreenRecord(running);
  // Esc says the question came by mistake: the entry stays as it is.
  return answer == kSaveQuestionDiscard;
}

bool SaveNew(RunningScreen& running) {
  const ScreenContext& app = running.App;
  if (NothingToSave(app)) return false;
  WriteRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  if (app.Form.RecNo > app.Form.RecCount) app.Form.RecCount = app.Form.RecNo;
  app.Form.Edit.Changed = false;
  StartNewRecord(app);
  app.Form.ToFirstField();
  return true;
}

int32_t RecordNumberOf(std::string_view answer) {
  const double value = std::nearbyint(NumberValue(answer));
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);
}

void Retrieve(RunningScreen& running, const RetrieveByText& byText) {
  if (!AskSave(running)) return;
  const ScreenContext& app = running.App;
  if (app.Form.RecCount == 0) {
    ShowMessageForm(app, "NORECS");
    return;
  }
  int32_t wanted = 0;
  while (true) {
    const std::string answer = InputForm(app, "RETRIEVE");
    // A code on file names its record; any other answer is a number.
    wanted = RecordWithCode(app, answer);
    const std::string_view typed = TrimBoth(answer);
    const bool text = !typed.empty() && !IsNumberText(typed);
    if (wanted == 0 && text && byText) {
      wanted = byText(answer);
      app.Form.Action = kEditPrepare;
      if (wanted >= 0 && wanted <= app.Form.RecCount) break;
    }
    if (wanted <= 0) wanted = text ? app.Form.RecCount + 1 : RecordNumberOf(answer);
    if (wanted <= app.Form.RecCount) break;
    // The message says what was wrong with what was typed.
    PickForm(
        app, "NOREC",
        {{"WHY", text ? "There is no record like that." : "There is no record with that number."}});
  }
  app.Form.Action = kEditPrepare;
  if (wanted == 0) {
    // Esc or no number: the form stays as it was, and so does the record it
    // will be saved as. A record shown before is still saved in its place;
    // appending it again would put a second copy (and for a master file a
    // second entry of its key) on file.
    return;
  }
  ShowStoredRecord(app, wanted);
}

int32_t RecordWithCode(const ScreenContext& app, std::string_view answer) {
  const std::string_view code = TrimBoth(answer);
  if (code.empty()) return 0;
  const FileLayout layout = RunningLayout(app);
  const RecordField key = layout.Key();
  if (!key || app.Form.Defs.empty()) return 0;
  if (!layout.IndexFile.empty()) {
    // The key index the screen mended when it opened, kept by every save.
    const int index = app.Files.OpenRecordFileToRead(layout.IndexFile, layout.EntryLength());
    const int32_t found = app.Files.FindKey(index, static_cast<int>(key.Size), code, KeyTrim::Both);
    app.Files.CloseRecordFile(index);
    return found != kKeyNotFound && found <= app.Form.RecCount ? found : 0;
  }
  int32_t found = 0;
  app.Files.ScanRecords(app.Form.Defs[0].DataFileNo, 1,
                        [&](int32_t recNo, std::string_view record) {
                          if (recNo > app.Form.RecCount) return false;
                          if (TrimBoth(FieldBytes(record, key)) != code) return true;
                          found = recNo;
                          return false;
                        });
  return found;
}

void ShowRecordPlace(RunningScreen& running, bool force) {
  const ScreenContext& app = running.App;
  if (!force && app.Form.RecNo == running.ShownNo && app.Form.RecCount == running.ShownCount)
    return;
  // The place is the left of the bottom border of the data screens.
  if (ScreenRows() < kPlaceRow || CellCharAt(kPlaceRow, 1) != '\xc8' ||
      CellCharAt(kPlaceRow, kPlaceLeft - 1) != '\xcd')
    return;
  running.ShownNo = app.Form.RecNo;
  running.ShownCount = app.Form.RecCount;
  const bool stored = app.Form.RecNo >= 1 && app.Form.RecNo <= app.Form.RecCount;
  std::string text = stored ? " Record " + std::to_string(app.Form.RecNo) + " of " +
                                  std::to_string(app.Form.RecCount) + " "
                            : std::string(" New record ");
  text.resize(kPlaceWidth, '\xcd');
  PrintAt(text, kPlaceRow, kPlaceLeft, CellAttrAt(kPlaceRow, kPlaceLeft - 1));
}

namespace {

// The note last written on a border, and the cells it covered, so that a
// record without the note gets the border back as the form painted it.
struct ShownFrameNote {
  std::string Text;  // as written, blanks around it ("" none)
  int Left = 0;
  std::vector<Cell> Under;
};
ShownFrameNote& FrameNoteShown() {
  static ShownFrameNote shown;
  return shown;
}

// Whether the border still shows the note as it was written.
bool NoteStillShown(const ShownFrameNote& shown) {
  if (shown.Text.empty() || ScreenRows() < kPlaceRow) return false;
  for (size_t i = 0; i < shown.Text.size(); ++i) {
    if (CellCharAt(kPlaceRow, shown.Left + static_cast<int>(i)) != shown.Text[i]) return false;
  }
  return true;
}

}  // namespace

void ShowFrameNote(const std::string& note) {
  constexpr int kNoteRight = 78;
  ShownFrameNote& shown = FrameNoteShown();
  const std::string text = note.empty() ? std::string() : " " + note + " ";
  if (text == shown.Text && NoteStillShown(shown)) return;
  // Another note, or none: what the last one covered comes back first.
  if (NoteStillShown(shown)) {
    Screen& screen = CurrentScreen();
    for (size_t i = 0; i < shown.Under.size(); ++i)
      screen.At(kPlaceRow, shown.Left + static_cast<int>(i)) = shown.Under[i];
  }
  shown = ShownFrameNote{};
  if (text.empty()) return;
  const int left = kNoteRight - static_cast<int>(text.size()) + 1;
  // Only over the border itself, right of where the record place is said.
  if (ScreenRows() < kPlaceRow || CellCharAt(kPlaceRow, 1) != '\xc8' ||
      left <= kPlaceLeft + static_cast<int>(kPlaceWidth) ||
      CellCharAt(kPlaceRow, kNoteRight) != '\xcd')
    return;
  shown.Left = left;
  for (size_t i = 0; i < text.size(); ++i)
    shown.Under.push_back(CurrentScreen().At(kPlaceRow, left + static_cast<int>(i)));
  PrintAt(text, kPlaceRow, left, CellAttrAt(kPlaceRow, kNoteRight));
  shown.Text = text;
}

void RetrieveRecord(RunningScreen& running, int32_t recNo) {
  if (!AskSave(running)) return;
  ShowStoredRecord(running.App, recNo);
}

void LookupAlert() {
  // Background first, so the message form comes up while the notes sound.
  Play("MB");
  Play("L6403AFA");
}

int16_t ShowMessageForm(const ScreenContext& app, const std::string& formName) {
  const int16_t answer = PickForm(app, formName);
  app.Form.Action = kEditPrepare;
  return answer;
}

int16_t LookupMessage(const ScreenContext& app, const std::string& formName) {
  LookupAlert();
  return ShowMessageForm(app, formName);
}

void CalculatorKey(const ScreenContext& app) {
  NumLockOn();
  try {
    Calculator(2, 58, 15, 4);
  } catch (const RuntimeError& error) {
    NumLockOff();
    if (!IsPrinterFault(error.Number())) throw;
    // A printer that fails under the tape costs the tape, not the entry: the
    // fault is logged and shown as the trap would, and the screen goes on.
    AppendErrorLog(app.Files, error.Number());
    PickForm(app, ErrorFormFor(error.Number()));
    app.Form.Action = kEditPrepare;
    return;
  }
  NumLockOff();
  app.Form.Action = kEditPrepare;
}

void EditOnce(const ScreenContext& app) { app.Form.EditOnce(app.Config); }

void RefuseFieldValue(RunningScreen& running) { running.Refused = true; }

bool CheckFieldLeft(RunningScreen& running, const FieldCheck& fieldLeft) {
  const std::string left = running.App.Form.LeftField();
  if (left.empty() || !fieldLeft) return true;
  running.Refused = false;
  fieldLeft(left);
  const bool refused = running.Refused;
  running.Refused = false;
  return !refused;
}

void RunRecordScreen(RunningScreen& running, const RecordScreen& screen) {
  const ScreenContext& app = running.App;
  running.PendingSave = screen.Save;
  running.PendingCheck = screen.CheckSave;
  bool retrieved = false;  // F4 has answered; the form is not painted yet
  // A record another operator holds says so on the border, over what the
  // screen's own note would say.
  const bool notes = static_cast<bool>(screen.FrameNote) || SharedBooks(running);
  const auto frameNote = [&running, &screen] {
    if (ShownReadOnly(running)) return ReadOnlyNote(running);
    return screen.FrameNote ? screen.FrameNote() : std::string();
  };
  while (true) {
    FollowRecordHold(running);
    // Said before the call, so the frame the editor waits in says it; and
    // again after a call that prepared the form, which closes any pop-up
    // by putting back what lay under it.
    const bool prepares = app.Form.Action < kEditResume;
    if (screen.RetrieveKey) ShowRecordPlace(running, prepares);
    if (notes && !prepares) ShowFrameNote(frameNote());
    if (screen.NewRecord && prepares && app.Form.IsNewRecord() && !app.Form.Edit.Changed)
      screen.NewRecord();
    EditOnce(app);
    if (screen.RetrieveKey && prepares) ShowRecordPlace(running, true);
    if (notes && prepares) ShowFrameNote(frameNote());
    // What is said of a record shown by F4 comes over the form showing it.
    if (retrieved && prepares) {
      retrieved = false;
      screen.Retrieved();
    }
    KeepReadOnly(running);
    const int key = app.Form.Edit.KeyCode;
    if (key == kKeyF6 && screen.List && !app.Form.LeftField().empty() &&
        screen.List(app.Form.LeftField())) {
      KeepReadOnly(running);
      continue;
    }
    // The field's check comes first: a refused value keeps the operator in
    // the field, and the key is dropped.
    if (!CheckFieldLeft(running, screen.FieldLeft) || !ScreenActsOn(screen, key)) continue;
    // A record another operator holds is not saved, deleted or filled in.
    const bool changes = key == kKeyF3 || key == kKeyF11 || screen.Keys.count(key) != 0;
    if (changes && RefusedReadOnly(running)) continue;
    if (key == kKeyEsc) {
      if (AskSave(running)) break;
      continue;
    }
    if (key == kKeyF2) {
      ClearForm(running);
    } else if (key == kKeyF3) {
      SaveScreenRecord(running);
    } else if (key == kKeyF4) {
      Retrieve(running, screen.RetrieveText);
      retrieved = static_cast<bool>(screen.Retrieved);
    } else if (key == kKeyF5) {
      CalculatorKey(app);
    } else if (key == kKeyF10) {
      screen.Print();
    } else if (key == kKeyF11) {
      RecordHistoryKey(running, screen.Retrieved);
    } else {
      screen.Keys.at(key)();
    }
  }
  LeaveScreen(running);
}

void LeaveScreen(RunningScreen& running) {
  const ScreenContext& app = running.App;
  app.Form.ToFirstField();
  app.Form.Edit.Changed = false;
  running.PendingSave = nullptr;
  running.PendingCheck = nullptr;
  ReleaseRecordHold(running);
  app.Files.CloseAllFiles();
}

}  // namespace warble
