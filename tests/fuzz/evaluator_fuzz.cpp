// Fuzz target: the evaluator, and a calculated field whose formula is the
// input. Any text either evaluates (text unchanged, finite result), fails
// (result 0, text marked with "%"), or overflows with the system's error 6;
// nothing may crash, hang or read out of bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/error.h"
#include "forms/calculated_fields.h"
#include "forms/evaluator.h"
#include "forms/field_format.h"
#include "forms/field_model.h"

namespace {

// A form of three fields: a number, a text and the calculated result.
void Calculate(const std::string& formula) {
  using namespace warble;
  FieldDefs defs(4);
  FormValues values(4);
  const int16_t types[] = {kDoubleField, kTextField, kDoubleField};
  const char* names[] = {"A", "NAME", "R"};
  int start = 1;
  for (int i = 1; i <= 3; ++i) {
    FieldDef& d = defs[static_cast<size_t>(i)];
    d.FieldType = types[i - 1];
    d.LeftCol = 1;
    d.RightCol = 10;
    d.StoreLen = static_cast<int16_t>(d.FieldType == kTextField ? 10 : 8);
    d.Start = static_cast<int16_t>(start);
    d.FieldName = MakeText8(names[i - 1]);
    d.MinValue = -1e300;
    d.MaxValue = 1e300;
    start += d.StoreLen;
    values[static_cast<size_t>(i)][0] = std::string(10, ' ');
  }
  defs[0].FieldCount() = 3;
  defs[0].RecordLength() = static_cast<int16_t>(start - 1);
  values[0][0] = std::string(static_cast<size_t>(start - 1), ' ');
  values[1][0] = "12.5      ";
  values[2][0] = "SMITH     ";
  int16_t error = 0;
  PackField(1, values, defs, error);
  PackField(2, values, defs, error);
  values[3][2] = formula;
  ConvertFormula(values[3][2], defs);
  const std::string converted = values[3][2];
  try {
    RecalcDependents(EditState{}, 1, defs, values);
  } catch (const RuntimeError& e) {
    if (e.Number() != 6) std::abort();
  }
  if (values[0][0].size() != static_cast<size_t>(start - 1)) std::abort();
  if (values[3][2] != converted) std::abort();  // recalculation works on a copy
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 400) return 0;  // a formula of a form is one line
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string text = input;
  double result = 0;
  try {
    warble::Evaluate(text, result);
    if (text == input) {
      if (!std::isfinite(result)) std::abort();
    } else if (text != "%" + input || result != 0) {
      std::abort();
    }
  } catch (const warble::RuntimeError& e) {
    if (e.Number() != 6) std::abort();
  }
  Calculate(input);
  return 0;
}
