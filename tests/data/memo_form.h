// A small form with a note, for the tests of the record files and of saves:
// field 1 text of 8 bytes, field 2 a memo (its 4-byte note position), field
// 3 an integer; 14-byte records.
#pragma once

#include "forms/field_model.h"

namespace warble::testing {

inline FieldDefs MemoForm() {
  FieldDefs defs(4);
  defs[0].FieldCount() = 3;
  defs[0].RecordLength() = 14;
  defs[1].FieldType = kTextField;
  defs[1].Start = 1;
  defs[1].StoreLen = 8;
  defs[1].LeftCol = 1;
  defs[1].RightCol = 8;
  defs[2].FieldType = kMemoField;
  defs[2].Start = 9;
  defs[2].StoreLen = 4;
  defs[3].FieldType = kIntegerField;
  defs[3].Start = 13;
  defs[3].StoreLen = 2;
  return defs;
}

}  // namespace warble::testing
