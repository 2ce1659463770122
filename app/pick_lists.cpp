// F6 pick lists on the code fields of the record screens.
#include "app/pick_lists.h"

#include <algorithm>
#include <memory>

#include "app/record_screen.h"
#include "app/screen_context.h"
#include "console/text.h"
#include "forms/form_editor.h"
#include "ui/picklist.h"

namespace warble {

namespace {

// Runs the field's check as the editor's leaving it would have.
bool CheckField(RunningScreen& running, int field, const FieldCheck& fieldLeft) {
  // Has to be set before the call: the field number is not among the arguments of CheckFieldLeft.
  running.App.Form.Edit.LeftFieldNo = field;
  return CheckFieldLeft(running, fieldLeft);
}

// The lines of a code list: each code, padded to the widest (at least
// codeWidth), and its name; element 0 is not shown.
std::vector<std::string> LinesOf(const std::vector<CodeListEntry>& list, size_t codeWidth) {
  for (const CodeListEntry& e : list) codeWidth = std::max(codeWidth, e.Code.size());
  std::vector<std::string> lines;
  lines.reserve(list.size() + 1);
  // The blank element 0 makes line i show list[i - 1], which the callers count on when they turn
  // the chosen line into an entry.
  lines.emplace_back();
  for (const CodeListEntry& e : list) {
    std::string line = e.Code;
    // With the widest code 5 characters long, "AB" is padded to 7, so the names start in one
    // column two blanks behind that code.
    line.resize(codeWidth + 2, ' ');
    line += e.Name;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::vector<std::string> CodeListLines(RecordFiles& files, const MasterFile& master,
                                       std::vector<CodeListEntry>& list) {
  list = ReadCodeList(files, master.Layout, master.Data);
  return LinesOf(list, master.Layout.Key().Size);
}

std::vector<std::string> CodeListLines(RecordFiles& files, const MasterFile& master,
                                       const MasterFile& also, std::vector<CodeListEntry>& list) {
  list = ReadCodeList(files, master.Layout, master.Data);
  std::vector<CodeListEntry> more = ReadCodeList(files, also.Layout, also.Data);
  for (CodeListEntry& e : more) list.push_back(std::move(e));
  // The two lists were joined end to end and are put in code order together. The sort is stable,
  // so for a code found in both masters the entry of master comes before that of also.
  std::stable_sort(list.begin(), list.end(), [](const CodeListEntry& a, const CodeListEntry& b) {
    return CodeBefore(a.Code, b.Code);
  });
  return LinesOf(list, std::max(master.Layout.Key().Size, also.Layout.Key().Size));
}

bool CodeListPages(RecordFiles& files, const MasterFile& master, std::vector<CodeListEntry>& list,
                   std::vector<std::string>& lines, PickPages& pages, int32_t whole) {
  // A file without an index, or with no more than whole records, is listed complete with its
  // names, and false tells the caller to pass no pages. A larger one gives its codes from the
  // index now and its names as the lines are shown.
  if (master.Index == 0 || files.RecordFileCount(master.Data) <= whole) {
    lines = CodeListLines(files, master, list);
    return false;
  }
  list = ReadCodeIndex(files, master.Layout, master.Index);
  const size_t codeWidth = master.Layout.Key().Size;
  lines.clear();
  lines.reserve(list.size() + 1);
  lines.emplace_back();
  for (const CodeListEntry& e : list) {
    std::string line = e.Code;
    line.resize(std::max(codeWidth, e.Code.size()) + 2, ' ');
    lines.push_back(std::move(line));
  }
  // The lines hold no names yet, so the full width cannot be measured from them and is worked out:
  // a key of 5 and names of 30 make 37.
  pages.Width = static_cast<int>(codeWidth + 2 + CodeListNameWidth(master.Layout));
  auto named = std::make_shared<std::vector<bool>>(lines.size(), false);
  // Keeps references to files, master and list, so these must outlive the picking and list must
  // keep its order. named is shared by the copies of the function and lets each name be added
  // once; a line scrolled back into view would otherwise get it twice.
  pages.Fill = [&files, &master, &list, named](std::vector<std::string>& shown, int first,
                                               int last) {
    for (int i = std::max(first, 1); i <= last && i < static_cast<int>(shown.size()); ++i) {
      const auto at = static_cast<size_t>(i);
      if ((*named)[at] || at > list.size()) continue;
      (*named)[at] = true;
      shown[at] += CodeListName(files, master.Layout, master.Data, list[at - 1].RecNo);
    }
  };
  return true;
}

std::vector<std::string> DocumentListLines(const std::vector<DocumentListEntry>& list) {
  size_t numberWidth = 0;
  size_t accountWidth = 0;
  size_t totalWidth = 0;
  for (const DocumentListEntry& e : list) {
    numberWidth = std::max(numberWidth, e.Number.size());
    accountWidth = std::max(accountWidth, e.Account.size());
    totalWidth = std::max(totalWidth, e.Total.size());
  }
  std::vector<std::string> lines;
  lines.reserve(list.size() + 1);
  lines.emplace_back();
  for (const DocumentListEntry& e : list) {
    // Number, date and account left-aligned, the total right-aligned so the
    // amounts line up, then Paid.
    std::string line = e.Number;
    line.resize(numberWidth + 2, ' ');
    std::string date = e.Date;
    date.resize(10, ' ');
    line += date + "  ";
    std::string account = e.Account;
    account.resize(accountWidth, ' ');
    line += account;
    // Blanks in front bring the totals to one width: beside "1,200.00" a total of "75.00" gets
    // three. When no document has a total the column is left out.
    if (totalWidth > 0) line += "  " + std::string(totalWidth - e.Total.size(), ' ') + e.Total;
    if (!e.Paid.empty()) line += "  Paid " + e.Paid;
    lines.push_back(std::string(TrimRight(line)));
  }
  return lines;
}

bool ListDocuments(RunningScreen& running, const std::string& name,
                   const DocumentColumns& columns) {
  const ScreenContext& app = running.App;
  const int field = app.Form.Field(name);
  // False means the key was not taken up; once the list has been read the answer is true, even
  // when nothing is chosen.
  if (field < 1 || app.Form.Defs.empty()) return false;
  const FileEntry* entry = FindFileEntry(app.Form.Name);
  if (entry == nullptr) return false;
  const std::vector<DocumentListEntry> list = ReadDocumentList(
      app.Files, MakeFileLayout(*entry, app.Form.Defs), app.Form.Defs[0].DataFileNo, columns);
  int chosen = 0;
  if (list.empty()) {
    ShowMessageForm(app, "NORECS");
  } else {
    // The document on screen is highlighted when it is on file.
    int current = 1;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].RecNo == app.Form.RecNo) current = static_cast<int>(i) + 1;
    const FieldDef& def = app.Form.Defs[static_cast<size_t>(field)];
    chosen = PickFromList(DocumentListLines(list), current, def.Row, def.LeftCol, app.Config);
  }
  app.Form.Action = kEditPrepare;
  app.Form.Edit.FieldNo = field;
  if (chosen >= 1) RetrieveRecord(running, list[static_cast<size_t>(chosen - 1)].RecNo);
  return true;
}

bool ListKey(RunningScreen& running, const FieldLists& lists, const std::string& name,
             const FieldCheck& fieldLeft) {
  const auto it = lists.find(name);
  if (it == lists.end()) return false;
  // A field with a document list is dealt with there, whatever its Master; a field with neither
  // leaves the key untaken.
  if (it->second.Documents != nullptr) return ListDocuments(running, name, *it->second.Documents);
  if (it->second.Master == nullptr) return false;
  const ScreenContext& app = running.App;
  const int field = app.Form.Field(name);
  if (field < 1) return false;
  const FieldList& fl = it->second;
  // The master's own key is checked as it was left, before anything is
  // shown in its place.
  if (fl.Retrieves && !CheckField(running, field, fieldLeft)) return true;
  // Put back before the check when nothing is chosen, so the pick list in between cannot change
  // whether the field counts as edited.
  const int16_t edited = app.Form.Edit.Edited;
  std::vector<CodeListEntry> list;
  std::vector<std::string> lines;
  PickPages pages;
  // Two masters' codes in one list are read whole.
  bool paged = false;
  if (fl.Also != nullptr) {
    lines = CodeListLines(app.Files, *fl.Master, *fl.Also, list);
  } else {
    paged = CodeListPages(app.Files, *fl.Master, list, lines, pages);
  }
  int chosen = 0;
  if (list.empty()) {
    ShowMessageForm(app, "NORECS");
  } else {
    const std::string& text = app.Form.Values[static_cast<size_t>(field)][0];
    const FieldDef& def = app.Form.Defs[static_cast<size_t>(field)];
    // The list opens at the place of the code already in the field; the + 1 steps over the blank
    // element 0. pages is a local that lives through the call.
    chosen = PickFromList(std::move(lines), CodeListPosition(list, text) + 1, def.Row, def.LeftCol,
                          app.Config, paged ? &pages : nullptr);
  }
  app.Form.Action = kEditPrepare;
  app.Form.Edit.FieldNo = field;
  if (fl.Retrieves) {
    // On the master's own key the choice brings up the record itself; no code is put into the
    // field and no second check runs.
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
  // A picked code has to count as edited, or the check could take the field for one left
  // untouched.
  app.Form.Edit.Edited = -1;
  app.Form.Edit.Changed = true;
  // Typed and left with Enter: the lookup runs and the editor goes on to
  // the next field, unless the lookup sends it elsewhere.
  app.Form.Edit.FieldNo = field + 1;
  CheckField(running, field, fieldLeft);
  return true;
}

}  // namespace warble
