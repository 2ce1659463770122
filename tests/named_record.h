// Records of the system's files built and read by field name, through the
// same layouts the program reads its files with (data/file_layouts.h): a
// test names the fields it sets and checks and never counts bytes, so a
// field that moves or grows in its form source moves in the tests with it.
// The layouts come from the built screen library pair (tests/library_pair.h
// says where it is), each form's read once.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"
#include "forms/byte_order.h"
#include "tests/library_pair.h"

namespace warble::testing {

// The layout of form's file as the built library lays it out. A form the
// library or the table of files does not know is a mistake in the test.
inline const FileLayout& LayoutOf(std::string_view form) {
  static std::map<std::string, FileLayout, std::less<>> layouts;
  auto it = layouts.find(form);
  if (it == layouts.end()) {
    FileLayout layout = LoadFileLayout(WARBLE_LIBRARY_QSL, form);
    if (layout.RecordLength <= 0)
      throw std::invalid_argument("no file layout for form " + std::string(form));
    it = layouts.emplace(std::string(form), std::move(layout)).first;
  }
  return it->second;
}

// One record of form's file, set and read by field name.
class NamedRecord {
 public:
  // The form's empty record: every field its empty value, as the program
  // starts a new record.
  static NamedRecord Empty(std::string_view form) {
    return NamedRecord(form, EmptyRecord(LayoutOf(form).Defs));
  }
  // Every byte a blank: a record as a file written field by field over a
  // blank line holds it, numbers never set left as blanks.
  static NamedRecord Blank(std::string_view form) {
    return NamedRecord(form, std::string(static_cast<size_t>(LayoutOf(form).RecordLength), ' '));
  }
  // Record n (from 1) of a file's bytes, as short as the file leaves it.
  static NamedRecord Of(std::string_view form, std::string_view file, int n = 1) {
    const auto length = static_cast<size_t>(LayoutOf(form).RecordLength);
    const size_t at = static_cast<size_t>(n - 1) * length;
    return NamedRecord(form, at < file.size() ? std::string(file.substr(at, length)) : "");
  }
  // A record's bytes to read (or to change) by name.
  NamedRecord(std::string_view form, std::string bytes)
      : layout_(&LayoutOf(form)), bytes_(std::move(bytes)) {}

  // ---- Setting -------------------------------------------------------------

  // The field's text, blank-padded or cut to its width.
  NamedRecord& Set(std::string_view name, std::string_view text) {
    const RecordField f = Field(name);
    std::string stored(text.substr(0, std::min(text.size(), f.Size)));
    stored.resize(f.Size, ' ');
    return Put(f, stored);
  }
  // A number stored as the field's type holds it (integer, long, single,
  // double, currency, or a calculated field's result).
  NamedRecord& SetNumber(std::string_view name, double value) {
    const RecordField f = Field(name);
    std::string b;
    switch (f.Type) {
      case kIntegerField: le::Put16(b, static_cast<uint16_t>(static_cast<int16_t>(value))); break;
      case kLongField: le::Put32(b, static_cast<uint32_t>(static_cast<int32_t>(value))); break;
      case kSingleField: le::Put32(b, std::bit_cast<uint32_t>(static_cast<float>(value))); break;
      case kDoubleField:
      case kCurrencyField: le::PutDouble(b, value); break;
      default: throw std::invalid_argument("field " + std::string(name) + " holds no number");
    }
    return Put(f, b);
  }
  // A date field's day number.
  NamedRecord& SetDay(std::string_view name, int day) {
    std::string b;
    le::Put16(b, static_cast<uint16_t>(static_cast<int16_t>(day)));
    return Put(Field(name), b);
  }
  // Bytes over the field's first bytes as they stand, for patterns no value
  // gives (a damaged number, a stored null); the rest of the field is kept.
  NamedRecord& SetBytes(std::string_view name, std::string_view bytes) {
    const RecordField f = Field(name);
    return Put(f, bytes.substr(0, std::min(bytes.size(), f.Size)));
  }

  // ---- Reading -------------------------------------------------------------

  // The field's stored bytes; "" when the record is too short to hold them.
  std::string Text(std::string_view name) const {
    const RecordField f = Field(name);
    return f.At + f.Size <= bytes_.size() ? bytes_.substr(f.At, f.Size) : std::string();
  }
  // The field's text without its trailing blanks.
  std::string Trimmed(std::string_view name) const {
    std::string text = Text(name);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The number a numeric field stores, read as its type holds it, a null
  // pattern included. A record too short to hold it fails the test.
  double Number(std::string_view name) const {
    const RecordField f = Field(name);
    if (f.At + f.Size > bytes_.size())
      throw std::out_of_range("record too short for field " + std::string(name));
    switch (f.Type) {
      case kIntegerField: return le::S16(bytes_, f.At);
      case kLongField: return le::S32(bytes_, f.At);
      case kSingleField: return std::bit_cast<float>(le::U32(bytes_, f.At));
      case kDoubleField:
      case kCurrencyField: return le::Double(bytes_, f.At);
      default: throw std::invalid_argument("field " + std::string(name) + " holds no number");
    }
  }
  // A date field's day number. A record too short to hold it fails the test.
  int Day(std::string_view name) const {
    const RecordField f = Field(name);
    if (f.At + 2 > bytes_.size())
      throw std::out_of_range("record too short for field " + std::string(name));
    return le::S16(bytes_, f.At);
  }

  const std::string& Bytes() const { return bytes_; }
  operator const std::string&() const { return bytes_; }  // NOLINT: a record is its bytes
  const FileLayout& Layout() const { return *layout_; }

 private:
  RecordField Field(std::string_view name) const {
    const RecordField f = layout_->Field(name);
    if (!f)
      throw std::invalid_argument("form " + layout_->Form + " has no field " + std::string(name));
    return f;
  }
  NamedRecord& Put(const RecordField& f, std::string_view bytes) {
    if (bytes_.size() < f.At + bytes.size()) bytes_.resize(f.At + bytes.size(), ' ');
    bytes_.replace(f.At, bytes.size(), bytes);
    return *this;
  }

  const FileLayout* layout_;
  std::string bytes_;
};

// A data file of records and, where the form keeps one, its key index: each
// entry the record's number and the key as the program reads it off the
// record (data/file_layouts.h IndexKeyOf).
struct NamedFile {
  std::string Data;
  std::string Index;
};
inline NamedFile FileOf(std::string_view form, const std::vector<NamedRecord>& records) {
  const FileLayout& layout = LayoutOf(form);
  NamedFile file;
  int32_t n = 0;
  for (const NamedRecord& r : records) {
    file.Data += r.Bytes();
    if (layout.IndexFile.empty()) continue;
    le::Put32(file.Index, static_cast<uint32_t>(++n));
    file.Index += IndexKeyOf(layout, r.Bytes());
  }
  return file;
}

}  // namespace warble::testing
