// A data file filled record by record through its form, as an operator
// would type the records: each field given as the text typed on the screen,
// packed by the form's rules, every calculated field worked out by the
// form's own formula, the record appended with its index entry. The demo
// company writes its books through it, and the saves that write a document
// of another form (the invoice of an application for payment) too: inside
// an open save transaction its writes are part of that save. Relies on the
// record files, the table of files, the screen library loader, packing and
// the calculated fields.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"
#include "forms/field_model.h"

namespace warble {

// Fields of a record: name, and text as typed on the screen.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// One data file being filled: the form's arrays, its open files and, for a
// master or the invoices, its index.
class FormFile {
 public:
  FormFile(RecordFiles& files, const std::string& libraryPath, const std::string& form);
  ~FormFile();
  FormFile(const FormFile&) = delete;
  FormFile& operator=(const FormFile&) = delete;

  // Amounts of a record put in as they are: a document worked out by the
  // program may bill more than an operator may type into one field.
  using FormAmounts = std::vector<std::pair<std::string, double>>;

  // Appends a record holding fields, then amounts; returns its record
  // number. A field the form lacks or a text it refuses throws RuntimeError
  // 53 naming it.
  int32_t Add(const FormFields& fields, const FormAmounts& amounts = {});
  // Appends record as it is (blank-padded or cut to the record length),
  // with its index entry; returns its record number.
  int32_t AddRecord(const std::string& record);

  // The value the last record holds in a numeric field.
  double Number(const std::string& name) const;
  // The form's empty record and the file's layout.
  std::string EmptyRecord() const;
  const FileLayout& Layout() const { return file_; }

 private:
  RecordFiles& files_;
  std::string form_;
  FileLayout file_;
  FieldDefs defs_;
  FormValues values_;
  int index_ = 0;
};

}  // namespace warble
