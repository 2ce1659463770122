// F11 on a record or document screen: the history of the record on screen,
// read from the change log (data/change_log.h). A pick list shows its
// changes newest first, each with its date, time, operator and the fields
// it changed as the form labels them (reports/change_history.h), under a
// first line "Undo last save". Choosing that line undoes the save that made
// the newest change (data/undo_save.h) as a new save of its own, once
// nothing depends on it, and the screen then shows the restored record.
// Relies on the record-screen conventions (app/record_screen.h), the pick
// list (ui/picklist.h), the balances (data/balances.h) and the message form
// "HISTMSG".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace warble {

struct AppState;
struct RunningScreen;
class RecordFiles;

// The first line of the history list.
inline constexpr char kUndoLastSave[] = "Undo last save";

// Why the program itself refuses to undo save `transaction` of the change
// log at logPath, beyond the data layer's rule that it be every record's
// newest change: an invoice save while receipts on file pay on that invoice
// (undoing it would leave them paying on an invoice that is no longer as
// they paid it). "" when nothing of the kind stands in the way. library
// names the screen library pair.
std::string UndoDependency(RecordFiles& files, const std::string& logPath, uint32_t transaction,
                           const std::string& library);

// F11: shows the history of the running screen's record and acts on the
// choice. A new record has no history ("HISTMSG" says so). An undo is
// refused while the form holds unsaved changes. After an undo the record is
// shown as it now stands (afterShown runs then, as after a retrieve), or a
// new record when the undo took it off the end of its file. Action = 1.
void RecordHistoryKey(RunningScreen& running, const std::function<void()>& afterShown = {});

}  // namespace warble
