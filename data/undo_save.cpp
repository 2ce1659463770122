// The undo of a save from its change log entries.
#include "data/undo_save.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "data/change_log.h"
#include "data/file_layouts.h"
#include "data/receipt_index.h"
#include "data/transaction.h"

namespace warble {
namespace {

// Only ASCII letters change, whatever the locale. The result is the key for files and records, so
// "custrec.db" and "CUSTREC.DB" count as one file.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

std::string Where(const ChangeEntry& e) { return e.File + " record " + std::to_string(e.RecNo); }

// What the undo knows of one file of the save.
struct UndoFile {
  std::string name;
  int unit = 0;
  FileLayout layout;  // RecordLength 0 for a file not in the table
  bool indexed = false;
  std::vector<const ChangeEntry*> records;  // record entries
  std::vector<const ChangeEntry*> notes;    // note entries
};

// The record and note lists in files point into entries, so entries must be complete before the
// first pointer is taken. Moving the plan keeps those pointers good; copying it would leave them
// aimed at the old plan's entries.
struct UndoPlan {
  std::string refusal;
  std::vector<ChangeEntry> entries;
  std::map<std::string, UndoFile> files;
};

// Works out the whole undo without writing a record: it collects the save's entries, checks that
// each is still the newest change of its record, groups them by file, then checks that added and
// removed records still fit the ends of their files. An empty refusal means the plan may be
// carried out.
UndoPlan Plan(RecordFiles& files, const std::string& logPath, uint32_t transaction,
              const std::string& library) {
  UndoPlan plan;
  std::map<std::pair<std::string, int32_t>, uint32_t> newest;
  ForEachChange(logPath, [&](const ChangeEntry& e) {
    // Each entry overwrites the one before, so the last one visited wins: a record changed by save
    // 5 and then by save 7 ends at 7, and save 5 can no longer be undone.
    newest[{Upper(e.File), e.RecNo}] = e.Transaction;
    if (e.Transaction == transaction) plan.entries.push_back(e);
    return true;
  });
  if (plan.entries.empty()) {
    plan.refusal = "No save number " + std::to_string(transaction) + " is on record.";
    return plan;
  }
  for (const ChangeEntry& e : plan.entries) {
    const uint32_t last = newest[{Upper(e.File), e.RecNo}];
    if (last != transaction) {
      plan.refusal =
          Where(e) + " was changed again by a later save (" + std::to_string(last) + ").";
      return plan;
    }
    UndoFile& f = plan.files[Upper(e.File)];
    // An empty name marks a file just added to the map, so its layout is loaded once, at its first
    // entry.
    if (f.name.empty()) {
      f.name = e.File;
      // The form is the file name up to its last dot, as CUSTREC for CUSTREC.DB; a name without a
      // dot is taken whole.
      const std::string form = Upper(e.File.substr(0, e.File.rfind('.')));
      if (FindFileEntry(form) != nullptr) f.layout = LoadFileLayout(library, form);
      f.indexed = f.layout.RecordLength > 0 && !f.layout.IndexFile.empty();
    }
    if (e.RecordLength > 0) f.unit = e.RecordLength;
    if (IsNoteChange(e.Kind)) {
      f.notes.push_back(&e);
    } else {
      f.records.push_back(&e);
    }
  }
  // Records the save added must still end their files, in a file with a
  // key index; elsewhere the form's empty record takes their place.
  for (auto& [key, f] : plan.files) {
    if (f.records.empty() || f.unit <= 0) continue;
    const int fileNo = files.OpenRecordFile(f.name, f.unit);
    int32_t count = files.RecordFileCount(fileNo);
    files.CloseRecordFile(fileNo);
    std::vector<int32_t> added;
    for (const ChangeEntry* e : f.records) {
      if (e->Before.empty()) added.push_back(e->RecNo);
      // A record the save removed can only go back directly after the present end: record 11 needs
      // a file of 10 records.
      if (!e->Before.empty() && e->After.empty() && e->RecNo != count + 1) {
        plan.refusal = Where(*e) + " cannot be put back: its place is taken.";
        return plan;
      }
    }
    // Sorting through reverse iterators puts the highest record number first.
    std::sort(added.rbegin(), added.rend());
    for (const int32_t recNo : added) {
      // With 12 records and 11 and 12 added, 12 matches and lowers count to 11, so 11 matches too.
      // With 10 and 12 added, 10 is no longer last once 12 is gone.
      if (recNo == count) {
        --count;
      } else if (f.indexed) {
        plan.refusal = f.name + " record " + std::to_string(recNo) +
                       " was added and is no longer the last record of its file.";
        return plan;
      }
    }
  }
  return plan;
}

}  // namespace

std::string UndoRefusal(RecordFiles& files, const std::string& logPath, uint32_t transaction,
                        const std::string& library) {
  return Plan(files, logPath, transaction, library).refusal;
}

std::string UndoSave(RecordFiles& files, const std::string& logPath, uint32_t transaction,
                     const std::string& library) {
  // The plan is made afresh here, so an earlier answer of UndoRefusal is not relied on.
  UndoPlan plan = Plan(files, logPath, transaction, library);
  if (!plan.refusal.empty()) return plan.refusal;
  std::vector<int> opened;
  // Declared outside the try block, so on a failure the handler closes the files before this
  // object is destroyed.
  SaveTransaction save(files);
  files.SetSaveUndoes(transaction);
  try {
    for (auto& [key, f] : plan.files) {
      int dataNo = 0;
      int indexNo = 0;
      if (!f.records.empty() && f.unit > 0) {
        dataNo = files.OpenRecordFile(f.name, f.unit);
        opened.push_back(dataNo);
        if (f.indexed) {
          indexNo = files.OpenIndexFile(f.layout.IndexFile, f.layout.EntryLength());
          opened.push_back(indexNo);
        }
        // Additions last, from the end of the file backwards.
        std::vector<const ChangeEntry*> order = f.records;
        // Records with old bytes come first, in log order; additions follow by falling number, so
        // that each cut leaves the next one last. Changed 3 and added 11 and 12 run as 3, 12, 11.
        std::stable_sort(order.begin(), order.end(),
                         [](const ChangeEntry* a, const ChangeEntry* b) {
                           const bool addedA = a->Before.empty();
                           const bool addedB = b->Before.empty();
                           if (addedA != addedB) return !addedA;
                           return addedA && a->RecNo > b->RecNo;
                         });
        for (const ChangeEntry* e : order) {
          if (!e->Before.empty()) {
            const int32_t recNo = files.WriteFileRecord(dataNo, e->RecNo, e->Before);
            if (indexNo != 0) {
              // The key is built again from the old bytes, since the save may have changed it.
              files.WriteIndexEntry(indexNo, recNo, recNo, IndexKeyOf(f.layout, e->Before));
            }
          } else if (e->RecNo == files.RecordFileCount(dataNo)) {
            files.RemoveLastRecord(dataNo);
            // Entry n belongs to record n, so cutting record 12 keeps 11 entries; an index already
            // that short is left alone.
            if (indexNo != 0 && files.IndexEntryCount(indexNo) > e->RecNo - 1) {
              files.RewriteIndexEntries(indexNo, {}, e->RecNo - 1);
            }
          } else {
            // The form's empty record is used only if its length equals the logged one; otherwise
            // blanks fill the place. Plan has already refused this case for files with a key
            // index.
            const std::string empty = f.layout.RecordLength == f.unit
                                          ? EmptyRecord(f.layout.Defs)
                                          : std::string(static_cast<size_t>(f.unit), ' ');
            files.WriteFileRecord(dataNo, e->RecNo, empty);
          }
        }
      }
      for (const ChangeEntry* e : f.notes) {
        // Still 0 when the save changed only notes of this file, so the data file is opened here.
        if (dataNo == 0) {
          if (f.unit <= 0) continue;
          dataNo = files.OpenRecordFile(f.name, f.unit);
          opened.push_back(dataNo);
        }
        const int notesNo = files.OpenRecordFile(e->NotesFile, 1);
        opened.push_back(notesNo);
        files.RestoreNote(dataNo, e->RecNo, notesNo, e->MemoAt, e->Before);
      }
    }
    // The receipts' index follows the receipts' saves, not their undoing:
    // its next reader makes it again.
    if (plan.files.count("CUSTREC.DB") != 0) ForgetReceiptIndex(files);
    // Any exception above skips this call, so the files' changes are committed together or not at
    // all.
    save.Commit();
  } catch (...) {
    for (const int n : opened) files.CloseRecordFile(n);
    throw;
  }
  for (const int n : opened) files.CloseRecordFile(n);
  return {};
}

}  // namespace warble
