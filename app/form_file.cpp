// A data file filled through its form (see form_file.h).
#include "app/form_file.h"

#include <algorithm>

#include "console/error.h"
#include "forms/byte_order.h"
#include "forms/calculated_fields.h"
#include "forms/field_format.h"
#include "forms/screen_library.h"

namespace warble {

// Fills one data file through its form. Construction loads the layout and the form's fields and
// refuses a missing form before any file is opened. Add and AddRecord both build the record in
// values_[0][0], append it and then write its index entry, while values_[i][0] holds the screen
// text of the field in defs_[i]. Number reads that same record back, so it answers for the last
// one built.
FormFile::FormFile(RecordFiles& files, const std::string& libraryPath, const std::string& form)
    : files_(files), form_(form), file_(LoadFileLayout(libraryPath, form)) {
  int16_t error = 0;
  ReadFormDefs(libraryPath, form, 0, defs_, values_, error);
  if (error != 0 || defs_.empty() || file_.RecordLength <= 0) {
    throw RuntimeError(kErrFileNotFound, "the screen library has no form " + form);
  }
  OpenFormFiles(files_, form, values_, defs_);
  if (!file_.IndexFile.empty()) index_ = files_.OpenIndexFile(file_.IndexFile, file_.EntryLength());
}

FormFile::~FormFile() {
  files_.CloseRecordFile(index_);
  files_.CloseRecordFile(defs_[0].NotesFileNo());
  files_.CloseRecordFile(defs_[0].DataFileNo);
}

int32_t FormFile::Add(const FormFields& fields, const FormAmounts& amounts) {
  // Starting from the empty record keeps anything of the record before from carrying over. The
  // file is written only at the end, so a throw on the way appends nothing, though Number then
  // reads the half-built record.
  values_[0][0] = warble::EmptyRecord(defs_);
  for (size_t i = 1; i < values_.size(); ++i) values_[i][0].clear();
  UnpackFields(1, 0, values_, defs_);
  for (const auto& [name, text] : fields) {
    const int i = FindField(name, defs_);
    if (i == 0) throw RuntimeError(kErrFileNotFound, "the form " + form_ + " has no field " + name);
    std::string screen = text;
    screen.resize(static_cast<size_t>(std::max(0, defs_[static_cast<size_t>(i)].Width())), ' ');
    values_[static_cast<size_t>(i)][0] = screen;
    int16_t error = 0;
    PackField(i, values_, defs_, error);
    if (error != kPackStored) {
      std::string why = "the form " + form_;
      why += " refuses " + text;
      why += " in " + name;
      throw RuntimeError(kErrFileNotFound, why);
    }
    RecalcDependents(EditState{}, i, defs_, values_);
  }
  for (const auto& [name, value] : amounts) {
    const int i = FindField(name, defs_);
    const RecordField f = file_.Field(name);
    if (i == 0 || !f || f.Size != 8)
      throw RuntimeError(kErrFileNotFound, "the form " + form_ + " has no amount " + name);
    // An amount bypasses PackField: its eight bytes go straight into the record, the screen text
    // is refreshed from them, and then the fields that depend on it are recalculated.
    std::string bytes;
    le::PutDouble(bytes, value);
    values_[0][0].replace(f.At, f.Size, bytes);
    UnpackFields(i, i, values_, defs_);
    RecalcDependents(EditState{}, i, defs_, values_);
  }
  int32_t recNo = 0;
  WriteRecord(files_, recNo, values_, defs_);
  // Index entry n belongs to record n, so the number set by WriteRecord is passed twice; index_
  // stays 0 for a file without an index.
  if (index_ != 0) files_.WriteIndexEntry(index_, recNo, recNo, IndexKeyOf(file_, values_[0][0]));
  return recNo;
}

int32_t FormFile::AddRecord(const std::string& record) {
  // Nothing is packed or recalculated here: calculated fields keep the bytes the caller gave.
  values_[0][0] = record;
  values_[0][0].resize(static_cast<size_t>(file_.RecordLength), ' ');
  for (size_t i = 1; i < values_.size(); ++i) values_[i][0].clear();
  int32_t recNo = 0;
  WriteRecord(files_, recNo, values_, defs_);
  if (index_ != 0) files_.WriteIndexEntry(index_, recNo, recNo, IndexKeyOf(file_, values_[0][0]));
  return recNo;
}

double FormFile::Number(const std::string& name) const {
  return FieldNumber(values_[0][0], file_.Field(name)).value_or(0);
}

std::string FormFile::EmptyRecord() const { return warble::EmptyRecord(defs_); }

}  // namespace warble
