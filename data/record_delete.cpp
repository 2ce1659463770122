// Deleting records, and where a master's code is used.
#include "data/record_delete.h"

#include <cctype>

#include "console/file_names.h"
#include "console/text.h"

namespace warble {

namespace {

// The field names that hold a code of masterForm's; with lines, also the
// name followed by a line number (CODE1, CODE2, ...).
struct CodeField {
  std::string_view Name;
  // With this set, CODE matches CODE, CODE1 and CODE12, but not CODEX.
  bool Lines = false;
};

// An empty list means no field is known to hold this form's code, and WhereCodeIsUsed then answers
// "" without opening a file.
std::vector<CodeField> CodeFieldsOf(std::string_view masterForm) {
  if (masterForm == "WBCUST") return {{"ACCT"}};
  if (masterForm == "PRODUCT" || masterForm == "SERVICE") return {{"CODE", true}, {"MATL"}};
  if (masterForm == "EMPLOYE") return {{"EMPNO"}};
  if (masterForm == "WORKMAN") return {{"WC"}};
  if (masterForm == "MARKUP") return {{"MU"}};
  if (masterForm == "VENDOR") return {{"VENDOR"}};
  return {};
}

// Whether a field's name is one of uses'.
bool HoldsCode(std::string_view name, const std::vector<CodeField>& uses) {
  for (const CodeField& use : uses) {
    if (name == use.Name) return true;
    // The length test leaves at least one character after the name, so the digit check below never
    // passes on an empty suffix.
    if (!use.Lines || name.size() <= use.Name.size() || name.substr(0, use.Name.size()) != use.Name)
      continue;
    bool digits = true;
    for (const char c : name.substr(use.Name.size()))
      digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (digits) return true;
  }
  return false;
}

}  // namespace

void DeleteRecord(RecordFiles& files, const FileLayout& layout, int dataFileNo, int indexFileNo,
                  int32_t recNo, const std::vector<CompanionFile>& companions) {
  // Taken before anything is written: every later step measures against this old count, and last -
  // 1 is the new length.
  const int32_t last = files.RecordFileCount(dataFileNo);
  if (recNo < 1 || recNo > last) return;
  std::string record;
  // With 5 records and recNo 2, record 5 is written over record 2 and the file is then cut to 4.
  // Deleting record 5 itself needs only the cut.
  if (recNo < last && files.ReadFileRecord(dataFileNo, last, record)) {
    files.WriteFileRecord(dataFileNo, recNo, record);
    // The moved entry carries its new number, not the old one, because key lookups pass over an
    // entry whose record number differs from its place.
    if (indexFileNo != 0)
      files.WriteIndexEntry(indexFileNo, recNo, recNo, IndexKeyOf(layout, record));
  }
  files.RemoveLastRecord(dataFileNo);
  // With no entries to write, this call only cuts the index to last - 1 entries.
  if (indexFileNo != 0 && files.IndexEntryCount(indexFileNo) > last - 1)
    files.RewriteIndexEntries(indexFileNo, {}, last - 1);
  for (const CompanionFile& c : companions) {
    if (!files.Exists(c.Name)) continue;
    const int no = files.OpenRecordFile(c.Name, c.RecordLength);
    try {
      const int32_t count = files.RecordFileCount(no);
      std::string moved;
      // A companion file may be shorter than the data file; if it ends before recNo there is
      // nothing to replace.
      if (recNo <= count) {
        // The last entry's companion moves with it; one that had none (the
        // file ends before it) leaves a blank record in its place.
        if (last <= count) {
          files.ReadFileRecord(no, last, moved);
        } else {
          moved = std::string(static_cast<size_t>(c.RecordLength), ' ');
        }
        if (recNo < last) files.WriteFileRecord(no, recNo, moved);
      }
      while (files.RecordFileCount(no) > last - 1) files.RemoveLastRecord(no);
    } catch (...) {
      files.CloseRecordFile(no);
      throw;
    }
    files.CloseRecordFile(no);
  }
}

std::string WhereCodeIsUsed(RecordFiles& files, const std::string& library,
                            std::string_view masterForm, std::string_view code) {
  const std::string wanted(TrimBoth(code));
  const std::vector<CodeField> uses = CodeFieldsOf(masterForm);
  // A blank code would otherwise equal every blank field and be reported as used.
  if (wanted.empty() || uses.empty()) return {};
  for (const FileEntry& entry : FileEntries()) {
    // The master's own file holds the code as its own, which is not a use.
    if (entry.Form == masterForm) continue;
    const FileLayout layout = LoadFileLayout(library, entry.Form);
    if (layout.RecordLength <= 0 || !files.Exists(layout.DataFile)) continue;
    std::vector<RecordField> fields;
    // Element 0 describes the form as a whole (record length, field count), so fields start at 1.
    for (size_t n = 1; n < layout.Defs.size(); ++n) {
      const RecordField f = layout.FieldNo(static_cast<int>(n));
      const std::string name(layout.Defs[n].FieldName.data(), layout.Defs[n].FieldName.size());
      if (f && HoldsCode(TrimBoth(name), uses)) fields.push_back(f);
    }
    if (fields.empty()) continue;
    // Record numbers start at 1, so 0 can stand for not found.
    int32_t found = 0;
    const int no = files.OpenRecordFileToRead(layout.DataFile, layout.RecordLength);
    try {
      files.ScanRecords(no, 1, [&](int32_t recNo, std::string_view record) {
        for (const RecordField& f : fields) {
          // Whole trimmed values are compared, so code 12 is not found in a field holding 123.
          if (TrimBoth(FieldBytes(record, f)) == wanted) {
            found = recNo;
            return false;
          }
        }
        return true;
      });
    } catch (...) {
      files.CloseRecordFile(no);
      throw;
    }
    files.CloseRecordFile(no);
    if (found != 0) return layout.DataFile + " record " + std::to_string(found);
  }
  return {};
}

}  // namespace warble
