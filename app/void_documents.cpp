// Voiding documents on their screens.
#include "app/void_documents.h"

#include "app/document_numbers.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/dates.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/video.h"
#include "data/file_layouts.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "data/voids.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// The top border of a data screen, where the mark stands: row 2, from its
// corner at column 1 to its corner at column 80.
constexpr int kBorderRow = 2;
// The mark's last column. The column after it, 78, must still be plain border, because
// ShowVoidMark tests it and copies its colour.
constexpr int kMarkRight = 77;

}  // namespace

void ShowNotDone(const ScreenContext& app, const std::string& line1, const std::string& line2) {
  PickForm(app, "NOTDONE", {{"LINE1", line1}, {"LINE2", line2}});
  app.Form.Action = kEditPrepare;
}

bool ShownVoided(const ScreenContext& app) {
  // A new form has no record on file yet, so its record number is not looked up.
  if (RecordIsNew(app)) return false;
  return IsVoided(app.Files, app.Form.Name, app.Form.RecNo);
}

void ShowVoidMark(const ScreenContext& app) {
  if (!ShownVoided(app)) return;
  const Screen& screen = CurrentScreen();
  const std::string mark = " VOID ";
  // The mark is six characters wide, so left is 77 - 6 + 1 = 72 and it covers columns 72 to 77.
  const int left = kMarkRight - static_cast<int>(mark.size()) + 1;
  // Only over the border itself.
  if (ScreenRows() < kBorderRow || static_cast<char>(screen.At(kBorderRow, 1).ch) != '\xc9' ||
      static_cast<char>(screen.At(kBorderRow, kMarkRight + 1).ch) != '\xcd')
    return;
  PrintAt(mark, kBorderRow, left, screen.At(kBorderRow, kMarkRight + 1).attr);
}

void VoidKey(RunningScreen& running, const VoidRules& rules) {
  const ScreenContext& app = running.App;
  // Set before the checks, so the returns that show no notice (record not read, question declined)
  // have set it too.
  app.Form.Action = kEditPrepare;
  if (RecordIsNew(app)) {
    ShowNotDone(app, "Only a " + rules.What + " on file can be voided.",
                "Show it with F4 (or F6 on its number) first.");
    return;
  }
  // Refusal and GiveBack work from the stored record, not from the form, so the two must agree
  // before going on.
  if (app.Form.Edit.Changed) {
    ShowNotDone(app, "This " + rules.What + " has changes not saved.",
                "Save them (F3) or clear them (F2) first.");
    return;
  }
  if (ShownVoided(app)) {
    ShowNotDone(app, "This " + rules.What + " is void already.", "");
    return;
  }
  const int32_t recNo = app.Form.RecNo;
  std::string record;
  if (!app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, recNo, record)) return;
  if (rules.Refusal) {
    const std::array<std::string, 2> why = rules.Refusal(record);
    // The first line alone decides: a reason put only in the second would not stop the void.
    if (!why[0].empty()) {
      ShowNotDone(app, why[0], why[1]);
      return;
    }
  }
  const std::string number(TrimBoth(app.Form.Get(DocumentNumberField(app))));
  const int16_t answer = PickForm(app, "VOIDASK",
                                  {{"LINE1", "Void " + rules.What + " " + number + "?"},
                                   {"LINE2", "It stays on file under its number, marked void."}});
  if (answer != 1) return;
  {
    // The mark and what GiveBack writes belong to one save, so GiveBack must do its writing before
    // Commit.
    SaveTransaction transaction(app.Files);
    // Form name and record number are the pair ShownVoided looks up afterwards.
    AddVoid(app.Files, {app.Form.Name, recNo, number, DateToDays(CurrentDateText())});
    if (rules.GiveBack) rules.GiveBack(record);
    transaction.Commit();
  }
  // Runs after the commit and outside the transaction's scope, so the mark is already on file.
  if (rules.Voided) rules.Voided(recNo);
  app.Form.Action = kEditPrepare;
}

}  // namespace warble
