// The history of the record on screen, and the undo of its last save.
#include "app/record_history.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/text.h"
#include "data/balances.h"
#include "data/change_log.h"
#include "data/file_layouts.h"
#include "data/record_files.h"
#include "data/undo_save.h"
#include "forms/form_editor.h"
#include "reports/change_history.h"
#include "ui/msgbox.h"
#include "ui/picklist.h"

namespace warble {

namespace {

// Width of a history line: the pick list's box fits the screen with it.
constexpr size_t kLineWidth = 74;
// Width of a line of "HISTMSG".
constexpr int kMessageWidth = 50;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// "HISTMSG" with text over its two lines.
void HistoryMessage(ScreenContext& app, const std::string& text) {
  const std::vector<std::string> lines = WrapMessage(text, kMessageWidth);
  PickForm(app, "HISTMSG",
           {{"LINE1", !lines.empty() ? lines[0] : std::string()},
            {"LINE2", lines.size() > 1 ? lines[1] : std::string()}});
  app.Form.Action = kEditPrepare;
}

// A job's or a material entry's save also writes records of another file
// that belong to it: the job's estimate lines past the tenth (JOBLINES.DB,
// the records under its account) and the entry's phase (MATPHASE.DB, the
// record of the same number). Their entries, newest first, are the
// record's history too: a save that changed only those is still the
// record's last save, and its undo gives them back.
std::vector<ChangeEntry> ChangesKeptBeside(const ScreenContext& app, const std::string& logPath,
                                           int32_t recNo, std::string& file) {
  if (SameName(app.Form.Name, "MATEXP")) {
    file = "MATPHASE.DB";
    return ChangesOfRecord(logPath, file, recNo);
  }
  std::string stored;
  if (!SameName(app.Form.Name, "JOBS") || app.Form.Defs.empty() ||
      !app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, recNo, stored))
    return {};
  const FileLayout jobs = LoadFileLayout(app.LibraryName, "JOBS");
  const std::string account(TrimBoth(FieldBytes(stored, jobs.Field("ACCT"))));
  if (account.empty()) return {};
  const FileLayout lines = LoadFileLayout(app.LibraryName, "JOBLINES");
  const RecordField lineAccount = lines.Field("ACCT");
  file = lines.DataFile;
  std::vector<ChangeEntry> found;
  ForEachChange(logPath, [&](const ChangeEntry& e) {
    if (SameName(e.File, file) && !IsNoteChange(e.Kind) &&
        (TrimBoth(FieldBytes(e.Before, lineAccount)) == account ||
         TrimBoth(FieldBytes(e.After, lineAccount)) == account))
      found.push_back(e);
    return true;
  });
  std::reverse(found.begin(), found.end());
  return found;
}

}  // namespace

std::string UndoDependency(RecordFiles& files, const std::string& logPath, uint32_t transaction,
                           const std::string& library) {
  const std::vector<ChangeEntry> entries = ChangesOfTransaction(logPath, transaction);
  bool receiptSave = false;
  std::vector<const ChangeEntry*> invoices;
  for (const ChangeEntry& e : entries) {
    if (IsNoteChange(e.Kind)) continue;
    if (SameName(e.File, "CUSTREC.DB")) receiptSave = true;
    if (SameName(e.File, "INVOI.DB")) invoices.push_back(&e);
  }
  // A receipt's own save (its Paid flags included) may go back whole.
  if (receiptSave || invoices.empty()) return {};
  const ReceivableLayouts layouts = LoadReceivableLayouts(library);
  const RecordField number = layouts.Invoices.Field("INVNO");
  const std::vector<InvoiceBalance> balances = ReadInvoiceBalances(files, layouts);
  for (const ChangeEntry* e : invoices) {
    // The invoice as the save left it, and as it was before: a receipt on
    // either number pays on what the undo would change.
    for (const std::string* record : {&e->After, &e->Before}) {
      if (record->empty()) continue;
      const std::string stored = FieldText(*record, number);
      const std::string invoice(TrimBoth(stored));
      if (invoice.empty()) continue;
      for (const InvoiceBalance& b : balances) {
        if (b.Number == invoice && b.PaidCents != 0) {
          return "Receipts on file pay on invoice " + invoice +
                 ": undo or change them before this save.";
        }
      }
    }
  }
  return {};
}

void RecordHistoryKey(RunningScreen& running, const std::function<void()>& afterShown) {
  ScreenContext& app = running.App;
  app.Form.Action = kEditPrepare;
  const int32_t recNo = app.Form.RecNo;
  const std::string dataFile = app.Form.Name + ".DB";
  const std::string logPath = ChangeLogPath();
  std::vector<ChangeEntry> own;
  std::vector<ChangeEntry> beside;
  std::string besideFile;
  if (recNo >= 1 && recNo <= app.Form.RecCount) {
    own = ChangesOfRecord(logPath, dataFile, recNo);
    beside = ChangesKeptBeside(app, logPath, recNo, besideFile);
  }
  // Both newest first: merged by save, the record's own entries first
  // within one save.
  std::vector<ChangeEntry> changes;
  changes.reserve(own.size() + beside.size());
  std::merge(
      own.begin(), own.end(), beside.begin(), beside.end(), std::back_inserter(changes),
      [](const ChangeEntry& a, const ChangeEntry& b) { return a.Transaction > b.Transaction; });
  if (changes.empty()) {
    HistoryMessage(app, recNo >= 1 && recNo <= app.Form.RecCount
                            ? "No change of this record is on record yet."
                            : "A new record has no history: save it first.");
    return;
  }
  const ChangeForm form = LoadChangeForm(app.LibraryName, dataFile);
  const ChangeForm besideForm =
      beside.empty() ? ChangeForm{} : LoadChangeForm(app.LibraryName, besideFile);
  std::vector<std::string> lines;
  lines.reserve(changes.size() + 2);
  lines.emplace_back();
  lines.emplace_back(kUndoLastSave);
  for (const ChangeEntry& e : changes)
    lines.push_back(HistoryLine(e, SameName(e.File, dataFile) ? form : besideForm, kLineWidth));
  const int chosen = PickFromList(std::move(lines), 2, 2, 2, app.Config);
  if (chosen != 1) return;

  if (app.Form.Edit.Changed) {
    HistoryMessage(app,
                   "The form has changes that are not saved: save them (F3) or start afresh "
                   "(F2) before an undo.");
    return;
  }
  const uint32_t transaction = changes.front().Transaction;
  std::string refusal = UndoRefusal(app.Files, logPath, transaction, app.LibraryName);
  if (refusal.empty()) refusal = UndoDependency(app.Files, logPath, transaction, app.LibraryName);
  if (refusal.empty()) refusal = UndoSave(app.Files, logPath, transaction, app.LibraryName);
  if (!refusal.empty()) {
    HistoryMessage(app, "The last save cannot be undone. " + refusal);
    return;
  }
  // The restored record as it now stands; one the undo took off the end of
  // its file leaves a new record in its place.
  app.Form.RecCount = FormRecordCount(app.Files, app.Form.Defs);
  if (running.Index != 0) running.IndexCount = app.Files.IndexEntryCount(running.Index);
  if (recNo <= app.Form.RecCount) {
    RetrieveRecord(running, recNo);
    if (afterShown) afterShown();
  } else {
    StartNewRecord(app);
  }
  app.Form.Action = kEditPrepare;
}

}  // namespace warble
