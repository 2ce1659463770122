// The master-file screens.
#include "app/master_screens.h"

#include <string>
#include <string_view>

#include "app/delete_records.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "console/key_codes.h"
#include "console/text.h"
#include "data/key_index.h"
#include "data/record_files.h"

namespace warble {

namespace {

// The key field's text, cut to the key width as an index entry keeps it.
std::string KeyText(const ScreenContext& app, const FileLayout& layout) {
  if (layout.KeyField < 1 || layout.KeyField >= static_cast<int>(app.Form.Values.size())) return {};
  const std::string& text = app.Form.Values[static_cast<size_t>(layout.KeyField)][0];
  return text.substr(0, static_cast<size_t>(layout.KeyWidth));
}

}  // namespace

const std::vector<MasterEntry>& MasterEntries() {
  static const std::vector<MasterEntry> entries = {
      {"PRODUCT", "PRODEXE", true, "product"},
      {"WBCUST", "CUSTEXE", true, "customer"},
      {"EMPLOYE", "EMPLEXE", true, "employee"},
      {"WORKMAN", "WORKEXE", true, "workman's comp code"},
      {"MARKUP", "MARKEXE", true, "markup code"},
      {"VENDOR", "VENDEXE", true, "vendor"},
      {"SERVICE", "SERVEXE", true, "service code"},
      {"VENDTAX", "VTAXEXE", true, "vendor 1099 record"},
  };
  return entries;
}

const MasterEntry* FindMasterEntry(std::string_view form) {
  for (const MasterEntry& e : MasterEntries()) {
    if (e.Form == form) return &e;
  }
  return nullptr;
}

void CheckDuplicateKey(RunningScreen& running, const MasterEntry& entry, const FileLayout& layout) {
  const ScreenContext& app = running.App;
  if (app.Form.Edit.Edited == 0) return;
  running.IndexCount = app.Files.IndexEntryCount(running.Index);
  const std::string key = KeyText(app, layout);
  // A retrieved record keeps its own entry; finding its own key there is
  // not finding it on file twice.
  const int32_t own =
      app.Form.RecNo >= 1 && app.Form.RecNo <= app.Form.RecCount ? app.Form.RecNo : 0;
  for (const int32_t found :
       app.Files.FindAllKeys(running.Index, layout.KeyWidth, key, KeyTrim::Right)) {
    if (found == own) continue;
    LookupMessage(app, std::string(entry.DuplicateForm));
    app.Form.Values[static_cast<size_t>(layout.KeyField)][0].clear();
    app.Form.Action = 1;
    app.Form.Edit.FieldNo = layout.KeyField;
    RefuseFieldValue(running);
  }
}

bool KeyGiven(RunningScreen& running, const FileLayout& layout) {
  const ScreenContext& app = running.App;
  // Every lookup finds a master by its key; a record without one could
  // never be found, and its blank entry would answer a blank code typed on
  // any transaction running.
  const std::string key = KeyText(app, layout);
  if (key.find_first_not_of(std::string_view(" \0", 2)) != std::string::npos) return true;
  ShowMessageForm(app, "NEEDCODE");
  app.Form.Edit.FieldNo = layout.KeyField;
  return false;
}

bool SaveWithIndex(RunningScreen& running, const FileLayout& layout) {
  const ScreenContext& app = running.App;
  if (NothingToSave(app)) return false;
  SaveKeyedRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs, layout, running.Index);
  if (app.Form.RecNo > app.Form.RecCount) app.Form.RecCount = app.Form.RecNo;
  running.IndexCount = app.Files.IndexEntryCount(running.Index);
  app.Form.Edit.Changed = false;
  StartNewRecord(app);
  app.Form.ToFirstField();
  return true;
}

void MasterScreen(const ScreenContext& app, const MasterEntry& entry) {
  // The running form is the master's own: its layout comes from the
  // definitions RunTask has just loaded.
  const FileEntry* file = FindFileEntry(entry.Form);
  const FileLayout layout = file != nullptr ? MakeFileLayout(*file, app.Form.Defs) : FileLayout{};
  RunningScreen running(app);
  running.Index = OpenKeyIndex(app.Files, layout, app.Form.Defs[0].DataFileNo);
  running.IndexCount = app.Files.IndexEntryCount(running.Index);
  RecordScreen screen;
  screen.CalculatorKey = entry.Calculator;
  screen.CheckSave = [&running, &layout] { return KeyGiven(running, layout); };
  screen.Save = [&running, &layout] { return SaveWithIndex(running, layout); };
  const std::string key = file != nullptr ? std::string(file->KeyName) : std::string();
  screen.FieldLeft = [&running, &entry, &layout, &key](const std::string& left) {
    if (!key.empty() && left == key) CheckDuplicateKey(running, entry, layout);
  };
  MasterFile own;
  own.Data = app.Form.Defs[0].DataFileNo;
  own.Index = running.Index;
  own.KeyWidth = layout.KeyWidth;
  own.Layout = layout;
  // F12 deletes a record no other file refers to.
  DeleteRules deleting;
  deleting.What = std::string(entry.What);
  deleting.Layout = layout;
  deleting.Index = running.Index;
  deleting.Refusal = [&app, &layout, &deleting](const std::string& record) {
    return MasterInUse(app, layout, deleting.What, record);
  };
  screen.Keys[kKeyF12] = [&running, &deleting] { DeleteKey(running, deleting); };
  const FieldLists lists = {{key, {&own, true}}};
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  // LeaveScreen closes every file, the index with them.
  RunRecordScreen(running, screen);
}

}  // namespace warble
