// Deleting a record on its screen: F12 on a master record that nothing
// refers to, or on a labor or material entry that no invoice billed, asks
// "DELASK" and then deletes it as one save (data/record_delete.h); the form
// starts a new record. "NOTDONE" says why a delete is refused: a new or
// changed form, a code some file uses, a billed entry. Relies on the record
// screen, the save transaction and the billing of job costs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/record_screen.h"
#include "data/file_layouts.h"
#include "data/record_delete.h"

namespace warble {

// What deleting a record of one screen involves.
struct DeleteRules {
  std::string What;   // "customer", "labor entry", ...
  FileLayout Layout;  // the screen's file
  int Index = 0;      // its open key index (0: none)
  std::vector<CompanionFile> Companions;
  // Why the stored record may not be deleted, in two lines; both empty
  // when it may.
  std::function<std::array<std::string, 2>(const std::string& record)> Refusal;
};

// The refusal of a master record whose code another file uses.
std::array<std::string, 2> MasterInUse(const ScreenContext& app, const FileLayout& layout,
                                       const std::string& what, const std::string& record);

// F12: deletes the record on screen after the question, or says why not.
void DeleteKey(RunningScreen& running, const DeleteRules& rules);

}  // namespace warble
