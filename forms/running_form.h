// The running form: one loaded form (or chain of forms) with everything a
// screen works on while the operator edits it, in one object: its values and
// definitions, the editor's state and the editor itself, the call state of
// the next editor call, and the record the form shows. Screens speak to it
// by field name, as the form sources name the fields: Set stores a text,
// shows it and works out again every calculated field that depends on it, in
// one call; the repeating lines of a document are reached by their number
// (Line(2).Set("QTY", ...) is field QTY2). Relies on the form model, packing,
// display, calculated fields, the screen library loader and the form editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/display_config.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"

namespace warble {

class FormLine;

// Whether a set works out again the calculated fields that depend on the
// field set. A default put into a form just cleared leaves them: they would
// be worked out from the amounts of the document before, which the cleared
// form still holds in its record until the editor stores the empty fields.
enum class Dependants { Recalculate, Leave };

class RunningForm {
 public:
  // The form's name, arrays and edit state. The loader and the record files
  // fill the arrays; the editor works on them between the calls below.
  std::string Name;
  FormValues Values;
  FieldDefs Defs;
  EditState Edit;
  // The call state of the next editor call (see FormEditor::EditForm); set
  // to kEditPrepare whenever the form must be prepared and painted afresh.
  int Action = kEditPrepare;
  // The record number the form shows or will be saved under, and the
  // records on file.
  int32_t RecNo = 0;
  int32_t RecCount = 0;
  // The editor of this form and Edit.
  FormEditor Editor;

  // Loads form `name` from the screen library pair `library` into the arrays.
  void Load(std::string library, const std::string& name);

  // The number of the field called name (case ignored), 0 when the form has
  // none; and whether it has one.
  int Field(std::string_view name) const;
  bool Has(std::string_view name) const { return Field(name) != 0; }
  // The display width of the named field (0 when there is none).
  int Width(std::string_view name) const;
  // The name of field n ("" when there is no such field).
  std::string NameOf(int n) const;

  // The screen text of the named field ("" when there is none), as long as
  // the field's text is not replaced.
  const std::string& Get(std::string_view name) const;
  // The number the field's text shows: 0 when it holds none.
  double Number(std::string_view name) const;
  // The field's stored bytes in the data record ("" when none).
  std::string Stored(std::string_view name) const;

  // Puts text, cut or blank-padded to the field's width, into the field,
  // stores it in the data record, shows it and works out again what depends
  // on it. Nothing for a field the form lacks.
  void Set(std::string_view name, std::string_view text);
  // The same for a number, laid out in the field's style, with the value's
  // own bytes kept in the record (so a rate keeps every digit it was copied
  // with). A master record's empty number (its null value, or bytes that are
  // no number) is set as an empty field.
  void SetNumber(std::string_view name, double value,
                 Dependants dependants = Dependants::Recalculate);
  // Empties the field's text and sends the editor back to it (the form is
  // prepared afresh on the next call): a code not on file.
  void ReturnTo(std::string_view name);
  // Stores and shows the field as its text stands (a block a lookup kept),
  // its dependants left as they are unless asked.
  void Store(std::string_view name, Dependants dependants = Dependants::Leave);
  // Shows the field's text as it stands.
  void Show(std::string_view name);

  // A field's text and stored bytes, to be put back as they were (an entry
  // carried over to the next one).
  struct FieldCopy {
    int Field = 0;
    std::string Text;
    std::string Bytes;
  };
  FieldCopy Copy(std::string_view name) const;
  // Puts a copy back, text and bytes, without showing it.
  void PutBack(const FieldCopy& copy);

  // Field n's text, fitted, stored, shown and recalculated, as Set: for the
  // screens that walk a file's fields by their layout.
  void SetField(int n, std::string_view text);

  // Line n of the repeating lines (numbered from 1, as the names are).
  FormLine Line(int n);
  // Whether line n exists: its field `first` (CODE, INV...) is on the form.
  bool HasLine(int n, std::string_view first) const;

  // Sends the editor to the form's first field.
  void ToFirstField() { Edit.FieldNo = 1; }

  // Whether the form shows a record not yet on file (RecNo not 1..RecCount).
  bool IsNewRecord() const { return RecNo < 1 || RecNo > RecCount; }

  // One call of the editor. A change the operator made survives a repaint
  // of the form (Action 1 after a message form): only the record operations
  // of the screens clear Changed.
  void EditOnce(const DisplayConfig& config);
  // The name of the field the last call left ("" none).
  std::string LeftField() const { return NameOf(Edit.LeftFieldNo); }

 private:
  // Whether n is a field of the arrays.
  bool HasField(int n) const;
  // The data record, at least RecordLength bytes long.
  std::string& Record();
  // Packs and shows field n, and recalculates what depends on it.
  void StoreShowRecalc(int n, Dependants dependants = Dependants::Recalculate);
};

// The line number of field `name` when it is the line field `field` of a
// line (LineNumberOf("QTY3", "QTY") is 3); 0 otherwise.
int LineNumberOf(std::string_view name, std::string_view field);

// One repeating line of a running form: its fields are named as the line's
// field with the line number after it (CODE3, QTY3, ...).
class FormLine {
 public:
  FormLine(RunningForm& form, int n) : form_(form), n_(n) {}

  // The full name of the line's field `field` ("QTY" on line 3: "QTY3").
  std::string NameOf(std::string_view field) const;
  int Field(std::string_view field) const { return form_.Field(NameOf(field)); }
  int Width(std::string_view field) const { return form_.Width(NameOf(field)); }
  const std::string& Get(std::string_view field) const { return form_.Get(NameOf(field)); }
  double Number(std::string_view field) const { return form_.Number(NameOf(field)); }
  void Set(std::string_view field, std::string_view text) { form_.Set(NameOf(field), text); }
  void SetNumber(std::string_view field, double value) { form_.SetNumber(NameOf(field), value); }
  int Number() const { return n_; }

 private:
  RunningForm& form_;
  int n_;
};

}  // namespace warble
