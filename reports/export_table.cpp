// Decoding data records into export cells (see export_table.h).
#include "reports/export_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "console/cp437.h"
#include "console/dates.h"
#include "console/text.h"
#include "forms/field_format.h"

namespace warble {

namespace {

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

// The shortest decimal text that reads back as value.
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
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// ZIP+4 as it is written on an envelope: 12345-6789, or 12345 alone, from
// the nine stored characters.
std::string ZipText(const std::string& stored) {
  const std::string digits = stored + std::string(9, ' ');
  const std::string five(TrimBoth(std::string_view(digits).substr(0, 5)));
  const std::string four(TrimBoth(std::string_view(digits).substr(5, 4)));
  return four.empty() ? five : five + "-" + four;
}

// A text field that holds a date (a copy of one, shown month first) is a
// date column, written as every other date is.
bool IsDateText(const FieldDef& def, int type) {
  if (type != kTextField && type != kUpperField) return false;
  const std::string_view name =
      TrimBoth(std::string_view(def.FieldName.data(), def.FieldName.size()));
  return name.find("DATE") != std::string_view::npos;
}

// A digits field named as a ZIP holds the nine digits of a ZIP+4.
bool IsZipDigits(const FieldDef& def, int type) {
  if (type != kDigitTextField) return false;
  const std::string_view name =
      TrimBoth(std::string_view(def.FieldName.data(), def.FieldName.size()));
  return name.ends_with("ZIP");
}

ExportCell DecodeField(const FieldDef& def, const RecordField& field, std::string_view record,
                       std::string_view memo) {
  ExportCell cell;
  switch (field.Type) {
    case kIntegerField:
    case kLongField:
    case kSingleField:
    case kDoubleField:
    case kCurrencyField: {
      const std::optional<double> v = FieldNumber(record, field);
      if (!v) return cell;
      if (field.Type == kCurrencyField) {
        // Rounded as the screen rounds it, so the file shows the same cents.
        cell.Text = FixedText(RoundCurrency(*v, def), def.Decimals < 0 ? 2 : def.Decimals);
      } else if (field.Type == kSingleField) {
        cell.Text = ShortestText(static_cast<float>(*v));
      } else if (field.Type == kDoubleField) {
        cell.Text = ShortestText(*v);
      } else {
        cell.Text = std::to_string(std::llround(*v));
      }
      cell.Empty = false;
      cell.Number = std::strtod(cell.Text.c_str(), nullptr);
      return cell;
    }
    case kDateField:
    case kDayFirstDateField: cell.Text = IsoDate(FieldDay(record, field)); break;
    case kMemoField: cell.Text = Cp437ToUtf8(TrimBoth(memo)); break;
    case kZipField: cell.Text = Cp437ToUtf8(ZipText(FieldText(record, field))); break;
    default: {
      const std::string text = FieldText(record, field);
      if (IsZipDigits(def, field.Type)) {
        cell.Text = Cp437ToUtf8(ZipText(text));
      } else if (IsDateText(def, field.Type)) {
        // A text that is no date is kept as it is, not lost.
        const std::string trimmed(TrimBoth(text));
        const int days = trimmed.empty() ? kBadDayNumber : DateToDays(trimmed);
        cell.Text = days != kBadDayNumber ? IsoDate(days) : Cp437ToUtf8(trimmed);
      } else {
        cell.Text = Cp437ToUtf8(TrimBoth(text));
      }
      break;
    }
  }
  cell.Empty = cell.Text.empty();
  return cell;
}

}  // namespace

std::string MaskedIdentity(std::string_view text) {
  size_t digits = 0;
  for (char c : text) digits += std::isdigit(static_cast<unsigned char>(c)) != 0 ? 1 : 0;
  std::string out;
  size_t seen = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      ++seen;
      out += digits - seen < 4 ? c : '*';
    } else {
      out += c;
    }
  }
  return out;
}

std::string IsoDate(int days) {
  if (days < kFirstDayNumber || days > kLastDayNumber) return "";
  const std::string mdy = DaysToDate(days);  // MM-DD-YYYY
  return mdy.substr(6, 4) + "-" + mdy.substr(0, 2) + "-" + mdy.substr(3, 2);
}

ExportLayout LayoutOfFile(const FileLayout& file) {
  ExportLayout layout;
  layout.Name = file.Form;
  const FieldDefs& defs = file.Defs;
  if (defs.empty()) return layout;
  const int last = std::min<int>(defs[0].FieldCount(), static_cast<int>(defs.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const FieldDef& def = defs[static_cast<size_t>(i)];
    const int t = EffectiveType(def);
    if (def.FieldType == kHeaderType || t == kButtonField || def.StoreLen <= 0) continue;
    ExportColumn column;
    column.Name =
        std::string(TrimBoth(std::string_view(def.FieldName.data(), def.FieldName.size())));
    if (column.Name.empty()) column.Name = "FIELD" + std::to_string(i);
    const std::string base = column.Name;
    for (int n = 2; FindColumn(layout, column.Name) >= 0; ++n)
      column.Name = base + "_" + std::to_string(n);
    column.Kind = IsDateText(def, t) ? ColumnKind::Date : KindOfType(t);
    column.Identity = t == kSocialSecurityField || column.Name == "TAXID";
    column.Field = i;
    if (i == file.KeyField) layout.KeyColumn = static_cast<int>(layout.Columns.size());
    layout.Columns.push_back(std::move(column));
  }
  return layout;
}

ExportRow DecodeRecord(const ExportLayout& layout, const FileLayout& file, std::string_view record,
                       std::string_view memo) {
  ExportRow row;
  row.reserve(layout.Columns.size());
  for (const ExportColumn& column : layout.Columns) {
    const RecordField field = file.FieldNo(column.Field);
    if (!field) {
      row.emplace_back();
      continue;
    }
    row.push_back(DecodeField(file.Defs[static_cast<size_t>(column.Field)], field, record, memo));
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
