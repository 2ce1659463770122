// Decoding data records into export cells (see export_table.h).
#include "reports/export_table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "console/cp437.h"
#include "console/dates.h"
#include "console/text.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"

namespace warble {

namespace {

// The field's stored bytes, or an empty view when the record does not hold them.
std::string_view StoredBytes(std::string_view record, const FieldDef& def, size_t need) {
  if (def.Start < 1 || def.StoreLen <= 0 || static_cast<size_t>(def.StoreLen) < need) return {};
  const size_t at = static_cast<size_t>(def.Start) - 1;
  if (record.size() < at + need) return {};
  return record.substr(at, need);
}

ColumnKind KindOfType(int type) {
  switch (type) {
    case kIntegerField:
    case kLongField: return ColumnKind::Integer;
    case kSingleField:
    case kDoubleField:
    case kCurrencyField: return ColumnKind::Real;
    case kDateField:
    case kDayFirstDateField: return ColumnKind::Date;
    default: return ColumnKind::Text;
  }
}

// The shortest decimal text that reads back as value (no exponent for the
// sizes a business record holds).
template <typename T>
std::string ShortestText(T value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, r.ptr);
  if (s == "-0") s = "0";
  return s;
}

// value with exactly decimals places; "-0.00" is written "0.00".
std::string FixedText(double value, int decimals) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

void SetNumber(ExportCell& cell, std::string text) {
  cell.Empty = false;
  cell.Number = std::strtod(text.c_str(), nullptr);
  cell.Text = std::move(text);
}

ExportCell DecodeField(const FieldDef& def, std::string_view record, std::string_view memo) {
  ExportCell cell;
  const int t = EffectiveType(def);
  switch (t) {
    case kIntegerField: {
      const auto b = StoredBytes(record, def, 2);
      if (b.empty() || le::S16(b, 0) == kNullInteger) return cell;
      SetNumber(cell, std::to_string(le::S16(b, 0)));
      return cell;
    }
    case kLongField: {
      const auto b = StoredBytes(record, def, 4);
      if (b.empty() || le::S32(b, 0) == kNullLong) return cell;
      SetNumber(cell, std::to_string(le::S32(b, 0)));
      return cell;
    }
    case kSingleField: {
      const auto b = StoredBytes(record, def, 4);
      if (b.empty() || le::U32(b, 0) == kNullSingleBits) return cell;
      const float v = std::bit_cast<float>(le::U32(b, 0));
      if (!std::isfinite(v)) return cell;
      SetNumber(cell, ShortestText(v));
      return cell;
    }
    case kDoubleField:
    case kCurrencyField: {
      const auto b = StoredBytes(record, def, 8);
      if (b.empty()) return cell;
      const double v = le::Double(b, 0);
      // Everything at or below the null pattern is the empty value, as the
      // screens show it.
      if (!std::isfinite(v) || v <= std::bit_cast<double>(kNullDoubleBits)) return cell;
      if (t == kCurrencyField) {
        // Rounded as the screen rounds it, so the file shows the same cents.
        SetNumber(cell, FixedText(RoundCurrency(v, def), def.Decimals < 0 ? 2 : def.Decimals));
      } else {
        SetNumber(cell, ShortestText(v));
      }
      return cell;
    }
    case kDateField:
    case kDayFirstDateField: {
      const auto b = StoredBytes(record, def, 2);
      if (b.empty()) return cell;
      cell.Text = IsoDate(le::S16(b, 0));
      cell.Empty = cell.Text.empty();
      return cell;
    }
    case kMemoField: cell.Text = Cp437ToUtf8(TrimBoth(memo)); break;
    case kZipField: {
      // ZIP+4 as it is written on an envelope: 12345-6789, or 12345 alone.
      const auto b = StoredBytes(record, def, 9);
      const std::string five(TrimBoth(b.substr(0, std::min<size_t>(5, b.size()))));
      const std::string four(TrimBoth(b.size() > 5 ? b.substr(5) : std::string_view()));
      cell.Text = Cp437ToUtf8(four.empty() ? five : five + "-" + four);
      break;
    }
    default: {
      const auto b = StoredBytes(record, def, static_cast<size_t>(std::max<int>(0, def.StoreLen)));
      cell.Text = Cp437ToUtf8(TrimBoth(b));
      break;
    }
  }
  cell.Empty = cell.Text.empty();
  return cell;
}

}  // namespace

std::string IsoDate(int days) {
  if (days < kFirstDayNumber || days > kLastDayNumber) return "";
  const std::string mdy = DaysToDate(days);  // MM-DD-YYYY
  return mdy.substr(6, 4) + "-" + mdy.substr(0, 2) + "-" + mdy.substr(3, 2);
}

ExportLayout LayoutOfForm(std::string_view formName, const FieldDefs& defs, int keyField) {
  ExportLayout layout;
  layout.Name = std::string(formName);
  if (defs.empty()) return layout;
  const int last = std::min<int>(defs[0].FieldCount(), static_cast<int>(defs.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const FieldDef& def = defs[static_cast<size_t>(i)];
    const int t = EffectiveType(def);
    if (def.FieldType == kHeaderType || t == kButtonField || def.StoreLen <= 0) continue;
    ExportColumn column;
    column.Name = std::string(TrimBoth(std::string_view(def.FieldName.data(), def.FieldName.size())));
    if (column.Name.empty()) column.Name = "FIELD" + std::to_string(i);
    const std::string base = column.Name;
    for (int n = 2; FindColumn(layout, column.Name) >= 0; ++n) column.Name = base + "_" + std::to_string(n);
    column.Kind = KindOfType(t);
    column.Field = i;
    if (i == keyField) layout.KeyColumn = static_cast<int>(layout.Columns.size());
    layout.Columns.push_back(std::move(column));
  }
  return layout;
}

ExportRow DecodeRecord(const ExportLayout& layout, const FieldDefs& defs, std::string_view record,
                       std::string_view memo) {
  ExportRow row;
  row.reserve(layout.Columns.size());
  for (const ExportColumn& column : layout.Columns) {
    if (column.Field < 1 || static_cast<size_t>(column.Field) >= defs.size()) {
      row.emplace_back();
      continue;
    }
    row.push_back(DecodeField(defs[static_cast<size_t>(column.Field)], record, memo));
  }
  return row;
}

int FindColumn(const ExportLayout& layout, std::string_view name) {
  const std::string_view wanted = TrimBoth(name);
  for (size_t c = 0; c < layout.Columns.size(); ++c) {
    const std::string& have = layout.Columns[c].Name;
    if (have.size() != wanted.size()) continue;
    bool same = true;
    for (size_t k = 0; k < have.size() && same; ++k) {
      same = std::toupper(static_cast<unsigned char>(have[k])) ==
             std::toupper(static_cast<unsigned char>(wanted[k]));
    }
    if (same) return static_cast<int>(c);
  }
  return -1;
}

}  // namespace warble
