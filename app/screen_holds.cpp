// The hold on the record a screen shows (see screen_holds.h).
#include "app/screen_holds.h"

#include <string>

#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/console.h"
#include "data/record_files.h"
#include "data/record_holds.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// About a second of the clock's ticks between looks at a read-only record
// while the operator types nothing.
constexpr int32_t kLookTicks = 18;
// The widest note the bottom border takes right of the record place.
constexpr size_t kNoteWidth = 38;

bool HoldsKept(const ScreenContext& app) { return app.Holds != nullptr && app.Holds->Shared(); }

// The hold the record on screen asks for: none for a new record.
std::optional<HoldKey> WantedHold(const ScreenContext& app) {
  if (app.Form.IsNewRecord() || app.Form.Name.empty()) return std::nullopt;
  return RecordHoldKey(app.Form.Name, app.Form.RecNo);
}

void SayInUse(RunningScreen& running) {
  if (!running.HeldBy) return;
  PickForm(running.App, "INUSE", {{"WHO", InUseText(*running.HeldBy)}});
  running.App.Form.Action = kEditPrepare;
}

// Asks for the hold again and reads the record anew: what the holder saved
// shows, and the record is the operator's own once the holder let go.
void LookAgain(RunningScreen& running) {
  const ScreenContext& app = running.App;
  running.LastLook = TickCount();
  running.HeldBy = app.Holds->Take(*running.Hold);
  std::string stored;
  if (app.Form.Values.empty() || app.Form.Defs.empty()) return;
  app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, app.Form.RecNo, stored);
  if (stored != app.Form.Values[0][0] || !running.HeldBy) {
    const int field = app.Form.Edit.FieldNo;
    ShowStoredRecord(app, app.Form.RecNo);
    app.Form.Edit.FieldNo = field;
  }
}

}  // namespace

void FollowRecordHold(RunningScreen& running) {
  const ScreenContext& app = running.App;
  if (!HoldsKept(app)) return;
  const std::optional<HoldKey> wanted = WantedHold(app);
  if (wanted != running.Hold) {
    ReleaseRecordHold(running);
    if (!wanted) return;
    running.Hold = wanted;
    running.LastLook = TickCount();
    running.HeldBy = app.Holds->Take(*wanted);
    running.SayInUse = running.HeldBy.has_value();
    return;
  }
  if (!running.HeldBy) return;
  const int32_t now = TickCount();
  // The tick count starts again at midnight.
  if (app.Form.Edit.KeyCode != 0 || now - running.LastLook >= kLookTicks ||
      now < running.LastLook) {
    LookAgain(running);
  }
}

void KeepReadOnly(RunningScreen& running) {
  const ScreenContext& app = running.App;
  if (!running.HeldBy) return;
  if (app.Form.Edit.Changed || app.Form.Edit.Edited != 0) {
    // What was typed is undone: the record stays as its holder keeps it.
    const int field = app.Form.Edit.FieldNo;
    ShowStoredRecord(app, app.Form.RecNo);
    app.Form.Edit.Edited = 0;
    app.Form.Edit.FieldNo = field;
    running.SayInUse = true;
  }
  if (running.SayInUse) {
    running.SayInUse = false;
    SayInUse(running);
  }
}

bool SharedBooks(const RunningScreen& running) { return HoldsKept(running.App); }

bool ShownReadOnly(const RunningScreen& running) { return running.HeldBy.has_value(); }

bool RefusedReadOnly(RunningScreen& running) {
  if (!running.HeldBy) return false;
  SayInUse(running);
  return true;
}

std::string ReadOnlyNote(const RunningScreen& running) {
  if (!running.HeldBy) return {};
  const std::string who =
      running.HeldBy->Operator.empty() ? "another operator" : running.HeldBy->Operator;
  std::string note = "Read only: in use by " + who;
  if (note.size() > kNoteWidth) note.resize(kNoteWidth);
  return note;
}

void ReleaseRecordHold(RunningScreen& running) {
  const ScreenContext& app = running.App;
  if (running.Hold && app.Holds != nullptr) app.Holds->Release(*running.Hold);
  running.Hold.reset();
  running.HeldBy.reset();
  running.SayInUse = false;
}

}  // namespace warble
