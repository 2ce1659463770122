// F6 pick lists on the code fields of the record screens.
#include "app/pick_lists.h"

#include <algorithm>

#include "app/record_screen.h"
#include "app/screen_context.h"
#include "forms/form_editor.h"
#include "ui/picklist.h"

namespace warble {

namespace {

// Runs the field's check as the editor's leaving it would have.
bool CheckField(RunningScreen& running, int field, const FieldCheck& fieldLeft) {
  running.App.Form.Edit.LeftFieldNo = field;
  return CheckFieldLeft(running, fieldLeft);
}

}  // namespace

std::vector<std::string> CodeListLines(RecordFiles& files, const MasterFile& master,
                                       std::vector<CodeListEntry>& list) {
  list = ReadCodeList(files, master.Layout, master.Data);
  size_t codeWidth = master.Layout.Key().Size;
  for (const CodeListEntry& e : list) codeWidth = std::max(codeWidth, e.Code.size());
  std::vector<std::string> lines;
  lines.reserve(list.size() + 1);
  lines.emplace_back();
  for (const CodeListEntry& e : list) {
    std::string line = e.Code;
    line.resize(codeWidth + 2, ' ');
    line += e.Name;
    lines.push_back(std::move(line));
  }
  return lines;
}

bool ListKey(RunningScreen& running, const FieldLists& lists, const std::string& name,
             const FieldCheck& fieldLeft) {
  const auto it = lists.find(name);
  if (it == lists.end() || it->second.Master == nullptr) return false;
  const ScreenContext& app = running.App;
  const int field = app.Form.Field(name);
  if (field < 1) return false;
  const FieldList& fl = it->second;
  // The master's own key is checked as it was left, before anything is
  // shown in its place.
  if (fl.Retrieves && !CheckField(running, field, fieldLeft)) return true;
  const int16_t edited = app.Form.Edit.Edited;
  std::vector<CodeListEntry> list;
  std::vector<std::string> lines = CodeListLines(app.Files, *fl.Master, list);
  int chosen = 0;
  if (list.empty()) {
    ShowMessageForm(app, "NORECS");
  } else {
    const std::string& text = app.Form.Values[static_cast<size_t>(field)][0];
    const FieldDef& def = app.Form.Defs[static_cast<size_t>(field)];
    chosen = PickFromList(std::move(lines), CodeListPosition(list, text) + 1, def.Row, def.LeftCol,
                          app.Config);
  }
  app.Form.Action = kEditPrepare;
  app.Form.Edit.FieldNo = field;
  if (fl.Retrieves) {
    if (chosen >= 1) RetrieveRecord(running, list[static_cast<size_t>(chosen - 1)].RecNo);
    return true;
  }
  if (chosen < 1) {
    // Nothing chosen: what was typed is checked as the key left it.
    app.Form.Edit.Edited = edited;
    CheckField(running, field, fieldLeft);
    return true;
  }
  app.Form.Set(name, list[static_cast<size_t>(chosen - 1)].Code);
  app.Form.Edit.Edited = -1;
  app.Form.Edit.Changed = true;
  // Typed and left with Enter: the lookup runs and the editor goes on to
  // the next field, unless the lookup sends it elsewhere.
  app.Form.Edit.FieldNo = field + 1;
  CheckField(running, field, fieldLeft);
  return true;
}

}  // namespace warble
