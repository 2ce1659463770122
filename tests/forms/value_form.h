// A small form built in memory for the field value tests: fields are added
// one after another (their record positions follow each other, as the loader
// lays them out) and the arrays are sized like the application sizes them.
#pragma once

#include <string>
#include <vector>

#include "forms/field_model.h"

namespace warble::testing {

struct ValueForm {
  FieldDefs defs{FieldDef{}};
  FormValues values{{}};

  // Adds a field of type with display width and stored length (0: the fixed
  // length of the type, or the width for a type stored as its screen text);
  // returns its number.
  int Add(const std::string& name, int16_t type, int width, int storeLen = 0) {
    FieldDef d;
    d.FieldType = type;
    d.Row = static_cast<int16_t>(defs.size());
    d.LeftCol = 10;
    d.RightCol = static_cast<int16_t>(10 + width - 1);
    const int fixed = FixedStoreLen(EffectiveType(d));
    d.StoreLen = static_cast<int16_t>(storeLen ? storeLen : (fixed ? fixed : width));
    d.FieldName = MakeText8(name);
    d.MinValue = -1e300;
    d.MaxValue = 1e300;
    int start = 1;
    for (size_t i = 1; i < defs.size(); ++i) start += defs[i].StoreLen;
    d.Start = static_cast<int16_t>(start);
    defs.push_back(d);
    values.push_back({std::string(static_cast<size_t>(width), ' '), "", ""});
    defs[0].FieldCount() = static_cast<int16_t>(defs.size() - 1);
    defs[0].RecordLength() = static_cast<int16_t>(start + d.StoreLen - 1);
    values[0][0] = std::string(static_cast<size_t>(defs[0].RecordLength()), ' ');
    return static_cast<int>(defs.size() - 1);
  }

  FieldDef& Def(int i) { return defs[static_cast<size_t>(i)]; }
  std::string& Screen(int i) { return values[static_cast<size_t>(i)][0]; }
  std::string& Formula(int i) { return values[static_cast<size_t>(i)][2]; }
  std::string& Record() { return values[0][0]; }

  // The field's bytes in the data record.
  std::string Bytes(int i) const {
    const FieldDef& d = defs[static_cast<size_t>(i)];
    return values[0][0].substr(static_cast<size_t>(d.Start - 1), static_cast<size_t>(d.StoreLen));
  }
};

// Bytes written as hexadecimal pairs separated by blanks ("01 80").
inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace warble::testing
