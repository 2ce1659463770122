// Fuzz target: packing any typed text into a field of any type, and
// unpacking any record bytes. The data record keeps its length, packing never
// touches a byte outside the field, and unpacked texts keep the field width.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/field_format.h"
#include "forms/field_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace warble;
  if (size < 2 || size > 300) return 0;
  static const int16_t kTypes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                   11, 14, 16, 17, 18, 19, 22, 23, 24};
  const int16_t type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  const int16_t extra = kTypes[data[1] % (sizeof kTypes / sizeof kTypes[0])];
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);

  FieldDefs defs(4);
  FormValues values(4);
  FieldDef& d = defs[2];
  d.FieldType = type;
  d.Extra = extra;
  const int width = 1 + (data[0] / 19) % 16;
  d.LeftCol = 1;
  d.RightCol = static_cast<int16_t>(width);
  const int fixed = FixedStoreLen(EffectiveType(d));
  d.StoreLen = static_cast<int16_t>(fixed ? fixed : width);
  d.Decimals = static_cast<int16_t>(static_cast<int8_t>(data[1]) % 5);
  d.MinValue = -1e6;
  d.MaxValue = 1e6;
  d.CurrencyText = MakeText8(data[1] & 1 ? "DM" : "");
  for (int i : {1, 3}) {
    defs[static_cast<size_t>(i)].FieldType = kTextField;
    defs[static_cast<size_t>(i)].LeftCol = 1;
    defs[static_cast<size_t>(i)].RightCol = 3;
    defs[static_cast<size_t>(i)].StoreLen = 3;
  }
  defs[1].Start = 1;
  d.Start = 4;
  defs[3].Start = static_cast<int16_t>(4 + d.StoreLen);
  defs[0].FieldCount() = 3;
  defs[0].RecordLength() = static_cast<int16_t>(6 + d.StoreLen);
  const size_t length = static_cast<size_t>(defs[0].RecordLength());

  // Pack the typed text between two neighbours.
  values[0][0] = std::string(length, '#');
  values[2][0] = input;
  int16_t error = 0;
  PackField(2, values, defs, error);
  if (error != 0 && error != -1 && error != -2) std::abort();
  if (values[0][0].size() != length) std::abort();
  if (values[0][0].compare(0, 3, "###") != 0) std::abort();
  if (values[0][0].compare(length - 3, 3, "###") != 0) std::abort();
  (void)PackFieldMessage(error, input, d);

  // Unpack the input itself as record bytes.
  values[0][0] = input;
  UnpackFields(0, 0, values, defs);
  if (d.FieldType != kMemoField && EffectiveType(d) != kMemoField &&
      values[2][0].size() != static_cast<size_t>(width)) {
    std::abort();
  }

  int16_t perror = 0;
  double value = 0;
  ParseNumber(input, perror, value);
  std::string date = input.substr(0, 10);
  NormaliseDate(date);
  if (date.size() != std::min<size_t>(input.size(), 10)) std::abort();
  return 0;
}
