// The undo of one save: every record and note a committed save changed is
// given back the bytes it held before, as a new save of its own that the
// change log records as "undone". Relies on the change log
// (data/change_log.h), the save transaction (data/transaction.h), the record
// files and the table of files (for each file's key index).
//
// An undo is allowed only while the save is still the newest change of every
// record it touched; otherwise a later save builds on it (a receipt that set
// the invoice's Paid flag, a resave of the same record) and UndoSave refuses.
//
// A record the save added cannot simply vanish from a fixed-record file
// without renumbering those after it. While it is still the last record of its
// file it is cut off the end (with its key index entry). Once another record
// follows it, a file without a key index gets the form's empty record in its
// place; a file with a key index refuses, as an empty master would answer
// every lookup of a blank code.
#pragma once

#include <cstdint>
#include <string>

#include "data/record_files.h"

namespace warble {

// Why transaction of the change log at logPath may not be undone; "" when it
// may. library names the screen library pair (for the files' layouts).
std::string UndoRefusal(RecordFiles& files, const std::string& logPath, uint32_t transaction,
                        const std::string& library);

// Undoes transaction as one new save through files (whose files live in the
// directory of logPath). Returns "" when done, else the refusal (nothing was
// written). A failing write throws RuntimeError and rolls back.
std::string UndoSave(RecordFiles& files, const std::string& logPath, uint32_t transaction,
                     const std::string& library);

}  // namespace warble
