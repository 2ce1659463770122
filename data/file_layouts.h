// The one table of the system's files: for every form that keeps a data file,
// the file's name, its record length, the form's key and name fields, its key
// index and the key width, read from the form's definitions by field name;
// and where each named field of the form lies in a record, with the readers
// of a field's stored bytes. Screens, lookups and reports reach a record's
// fields through it instead of byte offsets of their own. Relies on the form
// model (forms/field_model.h), the screen library loader and the
// little-endian decoders of forms/byte_order.h.
//
// The table itself (FileEntries) names fields, never offsets or lengths: the
// bytes are laid out by the form definitions, so the files the program
// writes are exactly those the forms describe. An index key is the key
// field's stored bytes, followed for INVOI.NDX by the customer account's
// (10 + 8 bytes, the entry layout of data/record_files.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/field_model.h"

namespace warble {

// One row of the table: which form keeps a data file, which of its fields
// are the key and the name, and the key index that follows it.
struct FileEntry {
  std::string_view Form;              // the form, and the base name of its files
  std::string_view KeyName;           // the key field's name ("" none)
  std::string_view NameName;          // the field a list shows beside the key ("" none)
  std::string_view IndexFile;         // the key index ("" none)
  std::string_view AlsoKeyName = {};  // a field whose bytes follow the key's in an entry
};

// Every form with a data file, masters first in the Edit menu's order.
const std::vector<FileEntry>& FileEntries();
// The row for a form name (upper case), or nullptr.
const FileEntry* FindFileEntry(std::string_view form);

// Where one field lies in a record of its form.
struct RecordField {
  int Number = 0;    // the field's number in the form; 0: no such field
  size_t At = 0;     // its first byte, from 0
  size_t Size = 0;   // its stored bytes
  int16_t Type = 0;  // its effective type (a calculated field's result type)
  explicit operator bool() const { return Number != 0; }
};

// One file of the system as its form lays it out.
struct FileLayout {
  std::string Form;
  std::string DataFile;   // Form + ".DB"
  int RecordLength = 0;   // 0 when the form could not be read
  int KeyField = 0;       // field number of the key (0 none)
  int NameField = 0;      // field number of the name (0 none)
  int AlsoKeyField = 0;   // field number whose bytes follow the key's (0 none)
  std::string IndexFile;  // "" when the file has no key index
  int KeyWidth = 0;       // key bytes of an index entry: the key's and the also-key's
  FieldDefs Defs;         // the form's definitions (element 0 its header)

  // Bytes per index entry: the record number (4) and the key.
  int EntryLength() const { return 4 + KeyWidth; }
  // The field of that name (case ignored); a false RecordField when none.
  RecordField Field(std::string_view name) const;
  // Field number n; a false RecordField when the form has none.
  RecordField FieldNo(int n) const;
  RecordField Key() const { return FieldNo(KeyField); }
  RecordField Name() const { return FieldNo(NameField); }
};

// The key bytes of record's index entry (KeyWidth bytes).
std::string IndexKeyOf(const FileLayout& layout, std::string_view record);

// The layout of entry's file from its form's loaded definitions.
FileLayout MakeFileLayout(const FileEntry& entry, const FieldDefs& defs);
// The layout of form's file, its definitions read from the screen library
// pair named by library (".QSL" name or base name). A form that is not in
// the table or not in the library gives a layout of record length 0, which
// every open refuses as a bad record length.
FileLayout LoadFileLayout(const std::string& library, std::string_view form);

// ---- A field's stored bytes ------------------------------------------------

// The field's bytes, blank-padded when the record is short; "" for no field.
std::string FieldText(std::string_view record, const RecordField& field);
// The field's bytes as they stand in the record (fewer when it is short).
std::string_view FieldBytes(std::string_view record, const RecordField& field);
// The stored number of a numeric field (integer, long, single, double,
// currency, or calculated): none for an empty field (its null value, a
// damaged pattern that is no finite number), a field that is not numeric,
// or a record too short.
std::optional<double> FieldNumber(std::string_view record, const RecordField& field);
// The day number of a date field; kNullDate when empty, absent or short.
int FieldDay(std::string_view record, const RecordField& field);

// The largest money amount the books can hold; a stored amount beyond it
// (or not a finite number) is damaged bytes, never a sum of real money.
inline constexpr double kMaxAmount = 1e13;

// Whether a numeric field holds bytes that are neither its empty value nor
// a number that can be an amount (not finite, or beyond kMaxAmount).
bool FieldAmountDamaged(std::string_view record, const RecordField& field);

// The stored amount of a money field, as FieldNumber; a damaged amount
// (FieldAmountDamaged) throws RuntimeError 6 naming the file, the record
// and the field, so no report, screen or export sums it as 0 or crashes.
std::optional<double> FieldAmount(std::string_view record, const RecordField& field,
                                  std::string_view file, int32_t recNo, std::string_view fieldName);

}  // namespace warble
