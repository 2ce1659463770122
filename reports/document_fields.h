// The fields the printed and PDF documents read, by name, and the reader
// of a stored document. A document is made from the record as it is stored
// (values(0,0) of its form, or a record read from its data file) and the
// file layout of its form (data/file_layouts.h), never from screen texts:
// a figure wider than its screen field is whole in the record. The table of
// names is the one place that says which fields of a shipped form the
// documents use; the start-up check of the screen library refuses a library
// whose form lacks one of them. Relies on data/file_layouts.h and the field
// formatting of forms/field_format.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"

namespace warble {

// What a document reads of one form: its single fields, and the stems of
// the fields of each of its numbered item lines (stem "CODE", line 3: the
// field "CODE3").
struct DocumentFieldNames {
  std::string_view Form;
  std::vector<std::string_view> Fields;
  std::vector<std::string_view> LineStems;
  int Lines = 0;
};

// Every form a document is made from ("INVOI", "PURCH").
const std::vector<DocumentFieldNames>& DocumentForms();

// The number of item lines a document of form has (0: none).
int DocumentItemLines(std::string_view form);

// The name of a line's field: stem and the line's number from 1.
std::string LineFieldName(std::string_view stem, int line);

// The first field a document of form needs that defs (the form's loaded
// definitions) lacks; "" when it has them all, or form makes no document.
std::string MissingDocumentField(std::string_view form, const FieldDefs& defs);

// One stored record read through its form's layout, field by name.
class StoredDocument {
 public:
  StoredDocument(const FileLayout& layout, std::string_view record);

  // The field's screen text as the form shows it (its display width; an
  // empty masked field shows its template); "" when the form has no such
  // field.
  std::string Shown(std::string_view name) const;
  // The stored number of a numeric field; none when empty or absent.
  std::optional<double> Number(std::string_view name) const;
  // The screen text without blanks around it, and "" for an empty masked
  // field (a blank ZIP+4 would otherwise print as a lone hyphen).
  std::string Text(std::string_view name) const;
  // A date field as mm-dd-yyyy; "" when it is empty.
  std::string Date(std::string_view name) const;
  // The field's definition; nullptr when the form has no such field.
  const FieldDef* Def(std::string_view name) const;
  // The layout read through.
  const FileLayout& Layout() const { return layout_; }

 private:
  const FileLayout& layout_;
  FormValues values_;
};

// A figure laid out as its field shows it, but never cut: the field's own
// picture, widened by as many places as the number needs. "" for an empty
// or absent field.
std::string WholeFigure(const StoredDocument& doc, std::string_view name);

}  // namespace warble
