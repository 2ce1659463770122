// A document's data record built by field name through its form's layout,
// for the tests of the printed and PDF documents: texts and dates packed
// as the form editor stores what is typed, numbers stored as they are (so
// a test can hold a figure wider than its screen field). The form comes
// from the screen library pair the build made.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/file_layouts.h"
#include "data/record_files.h"
#include "forms/field_format.h"

#ifndef WARBLE_LIBRARY_QSL
#define WARBLE_LIBRARY_QSL "Warb15.QSL"
#endif

namespace warble::testing {

class DocumentRecord {
 public:
  explicit DocumentRecord(std::string_view form)
      : layout_(LoadFileLayout(WARBLE_LIBRARY_QSL, form)), values_(layout_.Defs.size()) {
    if (!values_.empty()) values_[0][0] = EmptyRecord(layout_.Defs);
  }
  // Packs text into the field as the editor stores it; a text the form
  // refuses fails the test.
  DocumentRecord& Set(std::string_view name, std::string_view text) {
    const RecordField f = layout_.Field(name);
    if (!f) {
      ADD_FAILURE() << layout_.Form << " has no field " << name;
      return *this;
    }
    std::string screen(text);
    const int width = layout_.Defs[static_cast<size_t>(f.Number)].Width();
    if (static_cast<int>(screen.size()) < width) screen.resize(static_cast<size_t>(width), ' ');
    values_[static_cast<size_t>(f.Number)][0] = screen;
    int16_t error = 0;
    PackField(f.Number, values_, layout_.Defs, error);
    EXPECT_EQ(error, 0) << name << " refused " << text;
    return *this;
  }
  // Stores a number in a numeric field as it is, whatever its screen shows.
  DocumentRecord& Number(std::string_view name, double v) {
    const RecordField f = layout_.Field(name);
    if (!f) {
      ADD_FAILURE() << layout_.Form << " has no field " << name;
      return *this;
    }
    std::string& record = values_[0][0];
    if (f.Size == 4 && f.Type == kSingleField) {
      Le(record, f.At, std::bit_cast<uint32_t>(static_cast<float>(v)), 4);
    } else if (f.Size == 8) {
      Le(record, f.At, std::bit_cast<uint64_t>(v), 8);
    } else {
      ADD_FAILURE() << name << " is no single, double or currency field";
    }
    return *this;
  }
  const FileLayout& Layout() const { return layout_; }
  const std::string& Bytes() const { return values_[0][0]; }

 private:
  static void Le(std::string& bytes, size_t at, uint64_t v, int size) {
    for (int i = 0; i < size; ++i)
      bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  FileLayout layout_;
  FormValues values_;
};

}  // namespace warble::testing
