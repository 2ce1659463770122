// Deleting records on their screens.
#include "app/delete_records.h"

#include "app/tasks.h"
#include "app/void_documents.h"
#include "console/text.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "forms/form_editor.h"

namespace warble {

// The code is read from the record's key field and trimmed before the lookup, so padding does not
// count. An empty answer from WhereCodeIsUsed becomes two empty strings, which DeleteKey takes as
// leave to delete.
std::array<std::string, 2> MasterInUse(const ScreenContext& app, const FileLayout& layout,
                                       const std::string& what, const std::string& record) {
  const std::string code(TrimBoth(FieldBytes(record, layout.Key())));
  const std::string where = WhereCodeIsUsed(app.Files, app.LibraryName, layout.Form, code);
  if (where.empty()) return {};
  return {where + " refers to " + code + ".",
          "Only a " + what + " nothing refers to can be deleted."};
}

void DeleteKey(RunningScreen& running, const DeleteRules& rules) {
  const ScreenContext& app = running.App;
  // Set ahead of the checks, so every early return leaves the form with this action too.
  app.Form.Action = kEditPrepare;
  const int32_t recNo = app.Form.RecNo;
  // Valid record numbers run from 1 to RecCount; a number outside them has no stored record to
  // read or delete.
  if (recNo < 1 || recNo > app.Form.RecCount) {
    ShowNotDone(app, "Only a " + rules.What + " on file can be deleted.",
                "Show it with F4 (or F6) first.");
    return;
  }
  if (app.Form.Edit.Changed) {
    ShowNotDone(app, "This " + rules.What + " has changes not saved.",
                "Save them (F3) or clear them (F2) first.");
    return;
  }
  std::string record;
  const int dataNo = app.Form.Defs[0].DataFileNo;
  if (!app.Files.ReadFileRecord(dataNo, recNo, record)) return;
  // Refusal may be unset, and is given the stored bytes just read, not the screen's fields.
  if (rules.Refusal) {
    const std::array<std::string, 2> why = rules.Refusal(record);
    if (!why[0].empty()) {
      ShowNotDone(app, why[0], why[1]);
      return;
    }
  }
  const std::string code(TrimBoth(FieldBytes(record, rules.Layout.Key())));
  const std::string name(TrimBoth(FieldBytes(record, rules.Layout.Name())));
  std::string line1 = "Delete " + rules.What;
  if (!code.empty()) line1 += " " + code;
  if (!name.empty()) line1 += " " + name;
  // The cut comes before the question mark is added, so a long name still ends as a question, at
  // most 49 characters long.
  line1 = line1.substr(0, 48) + "?";
  const int16_t answer =
      PickForm(app, "DELASK", {{"LINE1", line1}, {"LINE2", "It goes from its file for good."}});
  if (answer != 1) return;
  {
    // An exception from DeleteRecord skips Commit. The block ends the transaction before the
    // counts are read again.
    SaveTransaction transaction(app.Files);
    DeleteRecord(app.Files, rules.Layout, dataNo, rules.Index, recNo, rules.Companions);
    transaction.Commit();
  }
  // The range check above relies on this count at the next F12.
  app.Form.RecCount = app.Files.RecordFileCount(dataNo);
  if (rules.Index != 0) running.IndexCount = app.Files.IndexEntryCount(rules.Index);
  StartNewRecord(app);
}

}  // namespace warble
