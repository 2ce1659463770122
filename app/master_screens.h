// The seven master-file screens (products, customers, employees, workman's
// compensation codes, markup codes, vendors, service codes): record screens
// whose key field is checked against the screen's key index when the
// operator leaves it changed, and whose every save also writes the record's
// index entry. The index layouts are those of data/record_files.h. Relies on
// the record-screen conventions (app/record_screen.h) and the record files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/record_screen.h"
#include "data/file_layouts.h"

namespace warble {

// One row of the table of master screens: what the screen adds to its file's
// layout.
struct MasterEntry {
  std::string_view Form;           // the form, and the base name of its files
  std::string_view DuplicateForm;  // the message of a key already on file
  bool Calculator;                 // whether F5 opens the calculator
  std::string_view What;           // a record of it in words ("customer")
};

// The seven master screens in menu order.
const std::vector<MasterEntry>& MasterEntries();
// The row for a form name, or nullptr.
const MasterEntry* FindMasterEntry(std::string_view form);

// The task routine of a master screen, run inside RunTask with its form:
// opens the index, mended from the records (data/key_index.h), runs the
// record-screen loop (F2, F3, F4, F5 where the
// table has it, the duplicate check on leaving the key field) until Esc.
// The screen's key index is kept in its RunningScreen.
void MasterScreen(const ScreenContext& app, const MasterEntry& entry);

// Leaving the key field changed: every index entry with the same key
// (right-trimmed) sounds the alert and shows the duplicate message, then the
// key is emptied and the editor goes back to it. The entry of the record
// being edited is its own key, not a duplicate.
void CheckDuplicateKey(RunningScreen& running, const MasterEntry& entry, const FileLayout& layout);

// Before a master screen's save: a blank key is refused, "NEEDCODE" is
// shown and the editor goes back to the key field (false).
bool KeyGiven(RunningScreen& running, const FileLayout& layout);

// F3 and the leave question of a master screen, once KeyGiven let it go:
// the record is written, then its index entry (entry RecNo: RecNo and the
// record's key), in that order (SaveKeyedRecord), then the form cleared;
// true. Nothing is written for an untouched new form (false).
bool SaveWithIndex(RunningScreen& running, const FileLayout& layout);

}  // namespace warble
