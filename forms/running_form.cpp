// The running form, spoken to by field name.
#include "forms/running_form.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "forms/byte_order.h"
#include "forms/calculated_fields.h"
#include "forms/field_format.h"
#include "forms/form_display.h"
#include "forms/screen_library.h"

namespace warble {

// The library name is taken by value because LoadForm may append ".QSL" to the string it is given.
// LoadForm also sizes both arrays to the field count plus one; when the form is not found they
// keep only element 0, so every later lookup by name finds nothing.
void RunningForm::Load(std::string library, const std::string& name) {
  Name = name;
  LoadForm(library, name, Values, Defs);
}

// 0 can stand for "none" because element 0 holds the form's header and record, not a field.
int RunningForm::Field(std::string_view name) const {
  if (name.empty()) return 0;
  return FindField(name, Defs);
}

int RunningForm::Width(std::string_view name) const {
  const int n = Field(name);
  return HasField(n) ? std::max(0, Defs[static_cast<size_t>(n)].Width()) : 0;
}

std::string RunningForm::NameOf(int n) const {
  if (!HasField(n)) return {};
  std::string name = Text8String(Defs[static_cast<size_t>(n)].FieldName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Rejects 0 as well as numbers past the end, and tests both arrays because callers index Defs and
// Values with the same n.
bool RunningForm::HasField(int n) const {
  return n >= 1 && n < static_cast<int>(Defs.size()) && n < static_cast<int>(Values.size());
}

const std::string& RunningForm::Get(std::string_view name) const {
  // Static, so the reference returned for a missing field stays valid after the call.
  static const std::string kNone;
  const int n = Field(name);
  return HasField(n) ? Values[static_cast<size_t>(n)][0] : kNone;
}

double RunningForm::Number(std::string_view name) const {
  const int n = Field(name);
  if (!HasField(n)) return 0.0;
  int16_t error = 0;
  double value = 0.0;
  ParseNumber(Values[static_cast<size_t>(n)][0], error, value);
  return error == 0 && std::isfinite(value) ? value : 0.0;
}

std::string RunningForm::Stored(std::string_view name) const {
  const int n = Field(name);
  if (!HasField(n) || Values.empty()) return {};
  const FieldDef& def = Defs[static_cast<size_t>(n)];
  const std::string& record = Values[0][0];
  const size_t at = static_cast<size_t>(std::max(0, def.Start - 1));
  if (def.Start < 1 || def.StoreLen <= 0 || at >= record.size()) return {};
  // Start counts from 1, so Start 9 reads from offset 8. A record that ends inside the field
  // yields fewer than StoreLen bytes.
  return record.substr(at, static_cast<size_t>(def.StoreLen));
}

// Needs element 0 in both arrays. The record is only ever lengthened, with blanks, so bytes
// already stored keep their places.
std::string& RunningForm::Record() {
  std::string& record = Values[0][0];
  const size_t length = static_cast<size_t>(std::max<int>(0, Defs[0].RecordLength()));
  if (record.size() < length) record.resize(length, ' ');
  return record;
}

void RunningForm::StoreShowRecalc(int n, Dependants dependants) {
  // A number put in with its own bytes (SetNumber) keeps them: packing the
  // text it shows could only lose digits.
  if (!TextShowsStored(n, Values, Defs)) {
    int16_t error = 0;
    PackField(n, Values, Defs, error);
  }
  // A field past LastFieldIndex is still packed and recalculated from, but not drawn.
  if (n <= LastFieldIndex(Defs)) ShowFields(n, n, Values, Defs);
  if (dependants == Dependants::Leave) return;
  RecalcDependents(Edit, n, Defs, Values, [this](int r) { ShowFields(r, r, Values, Defs); });
}

void RunningForm::SetField(int n, std::string_view text) {
  if (!HasField(n)) return;
  std::string fitted(text);
  // One resize does both jobs: at width 5, "AB" gains three blanks and "ABCDEFG" becomes "ABCDE".
  fitted.resize(static_cast<size_t>(std::max(0, Defs[static_cast<size_t>(n)].Width())), ' ');
  Values[static_cast<size_t>(n)][0] = fitted;
  StoreShowRecalc(n);
}

void RunningForm::Set(std::string_view name, std::string_view text) { SetField(Field(name), text); }

void RunningForm::SetNumber(std::string_view name, double value, Dependants dependants) {
  const int n = Field(name);
  if (!HasField(n)) return;
  const FieldDef& def = Defs[static_cast<size_t>(n)];
  std::string text(static_cast<size_t>(std::max(0, def.Width())), ' ');
  // NaN, infinities and anything not above the null value count as empty; the null value is then
  // stored beside a blank text.
  const bool empty = !std::isfinite(value) || value <= std::bit_cast<double>(kNullDoubleBits);
  if (empty) {
    value = std::bit_cast<double>(kNullDoubleBits);
  } else {
    // Rounding comes before formatting, so the text and the stored bytes are made from the same
    // value.
    value = RoundCurrency(value, def);
    FormatNumberField(value, def, text);
  }
  Values[static_cast<size_t>(n)][0] = text;
  // The value's own 8 bytes go in as well, so the record holds the value
  // whatever digits its text shows.
  if (def.StoreLen == 8 && def.Start >= 1) {
    std::string& record = Record();
    const size_t at = static_cast<size_t>(def.Start - 1);
    // With Start 9 the offset is 8, so the record must hold at least 16 bytes.
    if (at + 8 <= record.size()) {
      std::string bytes;
      le::PutDouble(bytes, value);
      record.replace(at, 8, bytes);
    }
  }
  // Must follow the write of the bytes, since StoreShowRecalc compares the text with them to
  // decide whether to pack.
  StoreShowRecalc(n, dependants);
}

void RunningForm::ReturnTo(std::string_view name) {
  const int n = Field(name);
  // Only the text is emptied; nothing is packed here, so the record keeps the field's former
  // bytes.
  if (HasField(n)) Values[static_cast<size_t>(n)][0].clear();
  Action = kEditPrepare;
  Edit.FieldNo = n;
}

void RunningForm::Store(std::string_view name, Dependants dependants) {
  const int n = Field(name);
  if (HasField(n)) StoreShowRecalc(n, dependants);
}

void RunningForm::Show(std::string_view name) {
  const int n = Field(name);
  if (HasField(n) && n <= LastFieldIndex(Defs)) ShowFields(n, n, Values, Defs);
}

RunningForm::FieldCopy RunningForm::Copy(std::string_view name) const {
  const int n = Field(name);
  if (!HasField(n)) return {};
  return FieldCopy{n, Values[static_cast<size_t>(n)][0], Stored(name)};
}

// The bytes are written straight into the record instead of being packed from the text, so digits
// the text does not show survive. An empty copy has Field 0 and does nothing.
void RunningForm::PutBack(const FieldCopy& copy) {
  if (!HasField(copy.Field)) return;
  Values[static_cast<size_t>(copy.Field)][0] = copy.Text;
  const FieldDef& def = Defs[static_cast<size_t>(copy.Field)];
  std::string& record = Values[0][0];
  const size_t at = static_cast<size_t>(std::max(0, def.Start - 1));
  if (!copy.Bytes.empty() && at + copy.Bytes.size() <= record.size()) {
    record.replace(at, copy.Bytes.size(), copy.Bytes);
  }
}

// The comparison is case-sensitive. "QTY12" with "QTY" goes 0, 1, 12; "QTY" alone or "QTYX" gives
// 0.
int LineNumberOf(std::string_view name, std::string_view field) {
  if (name.size() <= field.size() || name.substr(0, field.size()) != field) return 0;
  int n = 0;
  for (const char c : name.substr(field.size())) {
    // Testing n before multiplying caps the result at 1000 * 10 + 9 = 10009, so a long run of
    // digits cannot overflow.
    if (c < '0' || c > '9' || n > 1000) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The FormLine refers to this form and must not outlive it; whether the line exists is not checked
// here.
FormLine RunningForm::Line(int n) { return FormLine(*this, n); }

bool RunningForm::HasLine(int n, std::string_view first) const {
  return Field(std::string(first) + std::to_string(n)) != 0;
}

void RunningForm::EditOnce(const DisplayConfig& config) {
  // Both flags are read before the call because EditForm works on Edit and is handed Action.
  const bool changed = Edit.Changed;
  const bool prepares = Action < kEditResume;
  Editor.EditForm(Values, Defs, Edit, config, Action);
  // Preparing the form forgets Changed; a repaint after a message form or
  // the calculator must not lose the question on leaving.
  if (prepares && changed) Edit.Changed = true;
}

std::string FormLine::NameOf(std::string_view field) const {
  // The number is written without padding, which LineNumberOf reads back.
  return std::string(field) + std::to_string(n_);
}

}  // namespace warble
