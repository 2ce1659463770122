// The master-file screens.
#include "app/master_screens.h"

#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "console/text.h"
#include "data/key_index.h"
#include "data/record_files.h"

namespace warble {

namespace {

// The key field's text, cut to the key width as an index entry keeps it.
std::string KeyText(const FileLayout& layout) {
  const AppState& app = App();
  if (layout.KeyField < 1 || layout.KeyField >= static_cast<int>(app.Values.size())) return {};
  const std::string& text = app.Values[static_cast<size_t>(layout.KeyField)][0];
  return text.substr(0, static_cast<size_t>(layout.KeyWidth));
}

}  // namespace

const std::vector<MasterEntry>& MasterEntries() {
  static const std::vector<MasterEntry> entries = {
      {"PRODUCT", "PRODEXE", true},  {"WBCUST", "CUSTEXE", true}, {"EMPLOYE", "EMPLEXE", true},
      {"WORKMAN", "WORKEXE", false}, {"MARKUP", "MARKEXE", true}, {"VENDOR", "VENDEXE", true},
      {"SERVICE", "SERVEXE", true},
  };
  return entries;
}

const MasterEntry* FindMasterEntry(std::string_view form) {
  for (const MasterEntry& e : MasterEntries()) {
    if (e.Form == form) return &e;
  }
  return nullptr;
}

int MasterIndexFile() { return App().Screen.Index; }

int32_t MasterIndexCount() { return App().Screen.IndexCount; }

void CheckDuplicateKey(const MasterEntry& entry, const FileLayout& layout) {
  AppState& app = App();
  if (app.Edit.Edited == 0) return;
  App().Screen.IndexCount = app.Files.IndexEntryCount(App().Screen.Index);
  const std::string key = KeyText(layout);
  // A retrieved record keeps its own entry; finding its own key there is
  // not finding it on file twice.
  const int32_t own = app.RecNo >= 1 && app.RecNo <= app.RecCount ? app.RecNo : 0;
  for (const int32_t found :
       app.Files.FindAllKeys(App().Screen.Index, layout.KeyWidth, key, KeyTrim::Right)) {
    if (found == own) continue;
    LookupMessage(std::string(entry.DuplicateForm));
    app.Values[static_cast<size_t>(layout.KeyField)][0].clear();
    app.Action = 1;
    app.Edit.FieldNo = layout.KeyField;
    RefuseFieldValue();
  }
}

bool SaveWithIndex(const FileLayout& layout) {
  AppState& app = App();
  // Every lookup finds a master by its key; a record without one could
  // never be found, and its blank entry would answer a blank code typed on
  // any transaction screen.
  const std::string key = KeyText(layout);
  if (key.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos) {
    ShowMessageForm("NEEDCODE");
    app.Edit.FieldNo = layout.KeyField;
    return false;
  }
  if (NothingToSave()) return false;
  SaveKeyedRecord(app.Files, app.RecNo, app.Values, app.Defs, layout, App().Screen.Index);
  if (app.RecNo > app.RecCount) app.RecCount = app.RecNo;
  App().Screen.IndexCount = app.Files.IndexEntryCount(App().Screen.Index);
  app.Edit.Changed = 0;
  ClearForm();
  app.Edit.FieldNo = 1;
  return true;
}

void MasterScreen(const MasterEntry& entry) {
  // The running form is the master's own: its layout comes from the
  // definitions RunTask has just loaded.
  const FileEntry* file = FindFileEntry(entry.Form);
  const FileLayout layout = file != nullptr ? MakeFileLayout(*file, App().Defs) : FileLayout{};
  App().Screen.Index = OpenKeyIndex(App().Files, layout, App().Defs[0].DataFileNo);
  App().Screen.IndexCount = App().Files.IndexEntryCount(App().Screen.Index);
  RecordScreen screen;
  screen.CalculatorKey = entry.Calculator;
  screen.Save = [&layout] { return SaveWithIndex(layout); };
  screen.FieldLeft = [&entry, &layout](int left) {
    if (left == layout.KeyField) CheckDuplicateKey(entry, layout);
  };
  MasterFile own;
  own.Data = App().Defs[0].DataFileNo;
  own.Index = App().Screen.Index;
  own.KeyWidth = layout.KeyWidth;
  own.Layout = layout;
  const FieldLists lists = {{layout.KeyField, {&own, true}}};
  screen.List = [&lists, &screen](int field) { return ListKey(lists, field, screen.FieldLeft); };
  RunRecordScreen(screen);
  // LeaveScreen has closed every file, the index with them.
  App().Screen.Index = 0;
  App().Screen.IndexCount = 0;
}

}  // namespace warble
