// Calculated fields. A formula is kept with its field names already turned
// into fixed-width reference slots ("F", the field number as number text,
// blanks up to 23 characters), so recalculating only has to overwrite each
// slot with the current value of its field and hand the text to the
// evaluator (numeric fields) or join the texts (text fields).
#include "forms/calculated_fields.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/error.h"
#include "console/numbers.h"
#include "console/text.h"
#include "forms/byte_order.h"
#include "forms/evaluator.h"
#include "forms/field_format.h"

namespace warble {
namespace {

// Recomputations one change may cause at most. A form without cycles stays
// far below it; a damaged form whose formulas feed each other in a ring with
// many branches would otherwise keep the editor busy for ever.
constexpr int kMaxRecalcs = 10000;

// Whether c joins a field name to its neighbour: digits, ":" and ";", and
// everything from "?" up. Blanks, punctuation below "0" and < = > do not.
bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 48 && !(c == '<' || c == '=' || c == '>');
}

bool IsNumericType(int t) {
  return t == kIntegerField || t == kSingleField || t == kDoubleField || t == kDateField ||
         t == kCurrencyField || t == kLongField || t == kDayFirstDateField;
}

// The reference slot of field i: "F", its number text, blanks to 23.
std::string SlotOf(int i) {
  std::string slot = "F" + NumberText(i);
  slot.resize(kSlotWidth, ' ');
  return slot;
}

// Marks the characters of s that stand inside a double-quoted literal (each
// quote toggles; an unclosed quote runs to the end).
std::vector<bool> LiteralMask(const std::string& s) {
  std::vector<bool> mask(s.size(), false);
  bool inside = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') {
      inside = !inside;
      mask[i] = true;
    } else {
      mask[i] = inside;
    }
  }
  return mask;
}

// Next whole-word occurrence of name in formula at or after from that is
// neither inside a literal (a text such as " OF " is not a reference) nor
// inside a slot already written (a field called "F" or "1" must not match in
// the slot of another field); npos when there is none.
size_t FindWholeName(const std::string& formula, const std::string& name, size_t from,
                     const std::vector<bool>& taken) {
  for (size_t a = formula.find(name, from); a != std::string::npos; a = formula.find(name, a + 1)) {
    bool clash = false;
    for (size_t k = a; k < a + name.size() && !clash; ++k) clash = taken[k];
    if (clash) continue;
    if (a > 0 && IsNameChar(formula[a - 1])) continue;
    const size_t after = a + name.size();
    if (after < formula.size() && IsNameChar(formula[after])) continue;
    return a;
  }
  return std::string::npos;
}

// The numeric value of field def in the record; an empty field counts as 0.
double FieldNumber(const std::string& record, const FieldDef& def) {
  const int t = EffectiveType(def);
  size_t need = 8;
  if (t == kIntegerField || t == kDateField || t == kDayFirstDateField) need = 2;
  if (t == kLongField || t == kSingleField) need = 4;
  if (def.Start < 1 || def.StoreLen < static_cast<int>(need)) return 0;
  const size_t at = static_cast<size_t>(def.Start) - 1;
  if (record.size() < at + need) return 0;
  const std::string_view b(record.data() + at, need);
  double v = 0;
  switch (t) {
    case kIntegerField:
    case kDateField:
    case kDayFirstDateField:
      v = le::S16(b, 0);
      if (v == kNullInteger) return 0;
      break;
    case kLongField:
      v = le::S32(b, 0);
      if (v == kNullLong) return 0;
      break;
    case kSingleField:
      if (le::U32(b, 0) == kNullSingleBits) return 0;
      v = std::bit_cast<float>(le::U32(b, 0));
      break;
    default:
      v = le::Double(b, 0);
      if (v <= std::bit_cast<double>(kNullDoubleBits)) return 0;
      break;
  }
  return std::isfinite(v) ? v : 0;
}

// The field number written after the "F" of a slot at h; 0 when none.
int SlotField(const std::string& t, size_t h) {
  size_t i = h + 1;
  while (i < t.size() && t[i] == ' ') ++i;
  int k = 0;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && digits < 6) {
    k = k * 10 + (t[i] - '0');
    ++i;
    ++digits;
  }
  return k;
}

bool IsComparison(char c) { return c == '=' || c == '>' || c == '<'; }

// Whether the slot at h stands next to a comparison (looking past blanks).
bool NextToComparison(const std::string& t, size_t h) {
  for (size_t i = h; i > 0; --i) {
    if (t[i - 1] != ' ') {
      if (IsComparison(t[i - 1])) return true;
      break;
    }
  }
  for (size_t i = h + kSlotWidth; i < t.size(); ++i) {
    if (t[i] != ' ') return IsComparison(t[i]);
  }
  return false;
}

struct Recalc {
  const EditState& state;
  FieldDefs& defs;
  FormValues& values;
  const RedrawField& redraw;
  int last = 0;
  int done = 0;
  std::vector<bool> active;  // fields whose dependants are being recomputed

  bool Valid(int k) const {
    return k >= 1 && k <= last && defs[static_cast<size_t>(k)].FieldType != kHeaderType;
  }

  // Computes field r from its formula, stores and unpacks it.
  void Recompute(int r) {
    const FieldDef& def = defs[static_cast<size_t>(r)];
    const int target = EffectiveType(def);
    const bool numeric = IsNumericType(target);
    std::string t = values[static_cast<size_t>(r)][2];
    std::string joined;
    bool several = false;

    // Literals keep their places while slots are overwritten (a slot stays
    // 23 characters wide), so the marks of the formula hold throughout.
    const std::vector<bool> literal = LiteralMask(t);
    for (size_t h = t.find("F "); h != std::string::npos; h = t.find("F ", h)) {
      if (literal[h]) {
        ++h;  // "F " inside a literal, as in " OF ": text, not a reference
        continue;
      }
      const int k = SlotField(t, h);
      const bool valid = Valid(k);
      std::string slot;
      if (numeric) {
        if (valid && IsNumericType(EffectiveType(defs[static_cast<size_t>(k)]))) {
          slot = NumberText(FieldNumber(values[0][0], defs[static_cast<size_t>(k)]));
        } else if (valid) {
          slot = values[static_cast<size_t>(k)][0];
          if (NextToComparison(t, h)) slot.insert(0, 1, '"').push_back('"');
        }
      } else {
        if (!joined.empty()) several = true;
        if (valid) joined += TrimRight(values[static_cast<size_t>(k)][0]);
        const size_t open = t.find('"', h);
        if (open != std::string::npos) {
          const size_t close = t.find('"', open + 1);
          joined +=
              t.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
      }
      slot.resize(kSlotWidth, ' ');
      for (size_t i = 0; i < kSlotWidth && h + i < t.size(); ++i) t[h + i] = slot[i];
      // Go on after the slot just written, so that a value that itself reads
      // like a slot ("F 1") is never taken for another reference.
      h += kSlotWidth;
      if (h >= t.size()) break;
    }

    std::string& record = values[0][0];
    if (!numeric) {
      if (joined.empty()) return;
      bool blank = true;
      if (def.Start >= 1 && def.StoreLen > 0) {
        const size_t at = static_cast<size_t>(def.Start) - 1;
        if (record.size() > at) {
          blank =
              IsBlank(std::string_view(record).substr(at, static_cast<size_t>(def.StoreLen))) != 0;
        }
      }
      if (blank || several) {
        // The screen text keeps the field's width, so that packing replaces
        // every byte of the old value.
        std::string text = joined.substr(0, static_cast<size_t>(std::max(0, def.Width())));
        text.resize(static_cast<size_t>(std::max(0, def.Width())), ' ');
        values[static_cast<size_t>(r)][0] = text;
        int16_t error = 0;
        PackField(r, values, defs, error);
      }
      return;
    }

    double value = 0;
    Evaluate(t, value);  // a failed formula leaves 0
    // An amount is stored in the cents it shows, so the sums built on it add up.
    value = RoundCurrency(value, def);
    if (value < def.MinValue || value > def.MaxValue) value = 0;
    std::string bytes;
    switch (target) {
      case kIntegerField:
      case kDateField:
      case kDayFirstDateField: {
        const double f = std::floor(value);
        if (f < -32768 || f > 32767) throw RuntimeError(kErrOverflow);
        le::Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(f)));
        break;
      }
      case kLongField: {
        const double n = std::nearbyint(value);  // halves go to the even neighbour
        if (n < -2147483648.0 || n > 2147483647.0) throw RuntimeError(kErrOverflow);
        le::Put32(bytes, static_cast<uint32_t>(static_cast<int32_t>(n)));
        break;
      }
      case kSingleField:
        if (std::fabs(value) > FLT_MAX) throw RuntimeError(kErrOverflow);
        le::Put32(bytes, std::bit_cast<uint32_t>(static_cast<float>(value)));
        break;
      default: le::PutDouble(bytes, value); break;
    }
    if (def.Start >= 1 && def.StoreLen > 0) {
      const size_t at = static_cast<size_t>(def.Start) - 1;
      const size_t n = std::min(bytes.size(), static_cast<size_t>(def.StoreLen));
      if (record.size() < at + n) record.resize(at + n, ' ');
      record.replace(at, n, bytes.substr(0, n));
    }
    UnpackFields(r, r, values, defs);
  }

  // Recomputes the dependants of n in field order, each one's own first.
  void Dependants(int n) {
    const std::string key = "F" + NumberText(n) + " ";
    for (int r = 1; r <= last; ++r) {
      if (done > kMaxRecalcs) return;
      if (defs[static_cast<size_t>(r)].FieldType == kHeaderType) continue;
      if (values[static_cast<size_t>(r)][2].find(key) == std::string::npos) continue;
      // A field still waiting for its own dependants would only be reached
      // again through a ring of formulas: the ring stops here.
      if (active[static_cast<size_t>(r)]) continue;
      ++done;
      Recompute(r);
      const int first = state.FirstIndex;
      if (redraw && first >= 0 && first < static_cast<int>(defs.size()) && r > first &&
          r <= first + defs[static_cast<size_t>(first)].FieldCount()) {
        redraw(r);
      }
      active[static_cast<size_t>(r)] = true;
      Dependants(r);
      active[static_cast<size_t>(r)] = false;
    }
  }
};

}  // namespace

void ConvertFormula(std::string& formula, const FieldDefs& defs) {
  std::vector<bool> taken = LiteralMask(formula);
  const int last = std::min<int>(LastFieldIndex(defs), static_cast<int>(defs.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const FieldDef& def = defs[static_cast<size_t>(i)];
    if (def.FieldType == kHeaderType) continue;  // the header of a further form
    const std::string padded = Text8String(def.FieldName);
    const std::string name(TrimRight(padded));
    if (name.empty()) continue;
    const std::string slot = SlotOf(i);
    for (size_t a = FindWholeName(formula, name, 0, taken); a != std::string::npos;
         a = FindWholeName(formula, name, a + slot.size(), taken)) {
      formula.replace(a, name.size(), slot);
      taken.erase(taken.begin() + static_cast<long>(a),
                  taken.begin() + static_cast<long>(a + name.size()));
      taken.insert(taken.begin() + static_cast<long>(a), slot.size(), true);
    }
  }
}

void RecalcDependents(const EditState& state, int n, FieldDefs& defs, FormValues& values,
                      const RedrawField& redraw) {
  if (defs.empty() || values.empty()) return;
  Recalc calc{state, defs, values, redraw, 0, 0, {}};
  calc.last = std::min<int>(LastFieldIndex(defs),
                            static_cast<int>(std::min(defs.size(), values.size())) - 1);
  calc.active.assign(static_cast<size_t>(std::max(calc.last, n)) + 1, false);
  if (n >= 0) calc.active[static_cast<size_t>(n)] = true;
  calc.Dependants(n);
}

}  // namespace warble
