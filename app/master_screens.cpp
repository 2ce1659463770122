// The master-file screens.
#include "app/master_screens.h"

#include <string>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/record_files.h"
#include "app/record_screen.h"
#include "console/text.h"

namespace warble {

namespace {

// The running screen's index and its entry count.
int g_index = 0;
int32_t g_indexCount = 0;

// The key field's text, cut to the key width as an index entry keeps it.
std::string KeyText(const MasterSpec& spec) {
  const AppState& app = App();
  if (spec.KeyField >= static_cast<int>(app.Values.size())) return {};
  const std::string& text = app.Values[static_cast<size_t>(spec.KeyField)][0];
  return text.substr(0, static_cast<size_t>(spec.KeyWidth));
}

}  // namespace

const std::vector<MasterSpec>& MasterSpecs() {
  static const std::vector<MasterSpec> specs = {
      {"PRODUCT", "PRODUCT.NDX", 12, 1, 8, "PRODEXE", true, 1},
      {"WBCUST", "WBCUST.NDX", 12, 2, 8, "CUSTEXE", true, 2},
      {"EMPLOYE", "EMPLOYE.NDX", 12, 2, 8, "EMPLEXE", true, 3},
      {"WORKMAN", "WORKMAN.NDX", 9, 2, 5, "WORKEXE", false, 4},
      {"MARKUP", "MARKUP.NDX", 9, 2, 5, "MARKEXE", true, 5},
      {"VENDOR", "VENDOR.NDX", 12, 1, 8, "VENDEXE", true, 6},
      {"SERVICE", "SERVICE.NDX", 8, 1, 4, "SERVEXE", true, 7},
  };
  return specs;
}

const MasterSpec* FindMasterSpec(std::string_view form) {
  for (const MasterSpec& s : MasterSpecs()) {
    if (s.Form == form) return &s;
  }
  return nullptr;
}

int MasterIndexFile() { return g_index; }

int32_t MasterIndexCount() { return g_indexCount; }

void CheckDuplicateKey(const MasterSpec& spec) {
  AppState& app = App();
  if (app.Edit.Edited == 0) return;
  g_indexCount = IndexEntryCount(g_index);
  const std::string key = KeyText(spec);
  // A retrieved record keeps its own entry; finding its own key there is
  // not finding it on file twice.
  const int32_t own = app.RecNo >= 1 && app.RecNo <= app.RecCount ? app.RecNo : 0;
  for (const int32_t entry : FindAllKeys(g_index, spec.KeyWidth, key, KeyTrim::Right)) {
    if (entry == own) continue;
    LookupMessage(std::string(spec.DuplicateForm));
    app.Values[static_cast<size_t>(spec.KeyField)][0].clear();
    app.Action = 1;
    app.Edit.FieldNo = static_cast<int16_t>(spec.KeyField);
    RefuseFieldValue();
  }
}

void SaveWithIndex(const MasterSpec& spec) {
  AppState& app = App();
  WriteRecord(app.RecNo, app.Values, app.Defs);
  if (app.RecNo > app.RecCount) app.RecCount = app.RecNo;
  const std::string key = KeyText(spec);
  WriteIndexEntry(g_index, app.RecNo, app.RecNo, TrimRight(key));
  g_indexCount = IndexEntryCount(g_index);
  app.Edit.Changed = 0;
  ClearForm();
  app.Edit.FieldNo = 1;
}

void MasterScreen(const MasterSpec& spec) {
  g_index = OpenIndexFile(spec.IndexFile, spec.EntryLength);
  g_indexCount = IndexEntryCount(g_index);
  RecordScreen screen;
  screen.CalculatorKey = spec.Calculator;
  screen.Save = [&spec] { SaveWithIndex(spec); };
  screen.FieldLeft = [&spec](int left) {
    if (left == spec.KeyField) CheckDuplicateKey(spec);
  };
  RunRecordScreen(screen);
  // LeaveScreen has closed every file, the index with them.
  g_index = 0;
  g_indexCount = 0;
}

void RegisterMasterScreens() {
  for (const MasterSpec& spec : MasterSpecs()) {
    const MasterSpec* row = &spec;
    RegisterTask(2, spec.MenuItem, [row] { MasterScreen(*row); });
  }
}

}  // namespace warble
