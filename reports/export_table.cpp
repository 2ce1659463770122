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

// Turns raw data records into typed cells in two steps. LayoutOfFile fixes which fields become
// columns, with their names and kinds; DecodeRecord then walks that layout for one record, so a
// row's cells stand in column order. A numeric cell's text is made first and its number read back
// from it, so the two agree. Nothing is kept between calls, but a layout belongs with the file it
// was made from, since its columns hold that form's field numbers.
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

// The shortest decimal text that reads back as value, into out.
template <typename T>
void ShortestText(T value, std::string& out) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  if (r.ptr - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out.assign("0");
    return;
  }
  out.assign(buf, r.ptr);
}

// value with exactly decimals places, into out; "-0.00" is written "0.00".
void FixedText(double value, int decimals, std::string& out) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string_view::npos) {
    out.assign(s.substr(1));
    return;
  }
  out.assign(s);
}

// A stored amount rounded half away from zero, in decimal, to places
// decimals and written with exactly that many, into out: what RoundCurrency
// and FixedText make of it, from its shortest decimal text in one step.
// False (out unspecified) for a value that text would not hold plainly
// (1e15 or more, or below 1e-5), which goes the long way.
bool CurrencyText(double value, int places, std::string& out) {
  const double a = std::fabs(value);
  if (!(a < 1e15) || (a != 0 && a < 1e-5) || places < 0 || places > 15) return false;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
  const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  const size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  const auto keep = static_cast<size_t>(places);
  // The digits kept, without the point, with room for a carry in front.
  char digits[48];
  size_t n = 0;
  digits[n++] = '0';
  for (const char c : whole) digits[n++] = c;
  for (size_t k = 0; k < keep; ++k) digits[n++] = k < fraction.size() ? fraction[k] : '0';
  if (fraction.size() > keep && fraction[keep] >= '5') {
    size_t k = n;
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k > 0) ++digits[k - 1];
  }
  const size_t wholeDigits = n - keep;
  size_t first = 0;
  while (first + 1 < wholeDigits && digits[first] == '0') ++first;
  bool zero = true;
  for (size_t k = first; k < n && zero; ++k) zero = digits[k] == '0';
  out.clear();
  if (value < 0 && !zero) out += '-';
  out.append(digits + first, wholeDigits - first);
  if (keep > 0) {
    out += '.';
    out.append(digits + wholeDigits, keep);
  }
  return true;
}

// The number a decimal text reads as (0 for none), as strtod reads it.
double TextValue(std::string_view text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// ZIP+4 as it is written on an envelope: 12345-6789, or 12345 alone, from
// the nine stored characters.
std::string ZipText(std::string_view stored) {
  const std::string digits = std::string(stored) + std::string(9, ' ');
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

// Stored text as UTF-8 into out: plain ASCII as it is, the rest by code page 437.
void TextOf(std::string_view stored, std::string& out) {
  for (const char c : stored) {
    if (c < ' ' || c > '~') {
      out = Cp437ToUtf8(stored);
      return;
    }
  }
  out.assign(stored);
}

}  // namespace

RecordDecoder::RecordDecoder(const ExportLayout& layout, const FileLayout& file) {
  columns_.reserve(layout.Columns.size());
  for (const ExportColumn& column : layout.Columns) {
    Column c;
    c.Field = file.FieldNo(column.Field);
    if (c.Field) {
      c.Def = &file.Defs[static_cast<size_t>(column.Field)];
      c.ZipDigits = IsZipDigits(*c.Def, c.Field.Type);
      c.DateText = IsDateText(*c.Def, c.Field.Type);
      if (c.Field.Type == kCurrencyField && EffectiveType(*c.Def) == kCurrencyField) {
        const int places = CurrencyPlaces(*c.Def);
        if (places == (c.Def->Decimals < 0 ? 2 : c.Def->Decimals)) c.Places = places;
      }
    }
    columns_.push_back(c);
  }
}

void RecordDecoder::Decode(std::string_view record, std::string_view memo, ExportRow& row) const {
  row.resize(columns_.size());
  for (size_t k = 0; k < columns_.size(); ++k) DecodeCell(k, record, memo, row[k]);
}

void RecordDecoder::DecodeCell(size_t k, std::string_view record, std::string_view memo,
                               ExportCell& cell) const {
  cell.Empty = true;
  cell.Number = 0;
  cell.Text.clear();
  const Column& c = columns_[k];
  if (c.Field) DecodeField(c, record, memo, cell);
}

void RecordDecoder::DecodeField(const Column& c, std::string_view record, std::string_view memo,
                                ExportCell& cell) {
  const RecordField& field = c.Field;
  const FieldDef& def = *c.Def;
  switch (field.Type) {
    case kIntegerField:
    case kLongField:
    case kSingleField:
    case kDoubleField:
    case kCurrencyField: {
      const std::optional<double> v = FieldNumber(record, field);
      if (!v) return;
      cell.Empty = false;
      if (field.Type == kCurrencyField) {
        // Rounded as the screen rounds it, so the file shows the same cents.
        if (c.Places < 0 || !CurrencyText(*v, c.Places, cell.Text))
          FixedText(RoundCurrency(*v, def), def.Decimals < 0 ? 2 : def.Decimals, cell.Text);
      } else if (field.Type == kSingleField) {
        ShortestText(static_cast<float>(*v), cell.Text);
      } else if (field.Type == kDoubleField) {
        // The shortest text reads back as the value itself.
        ShortestText(*v, cell.Text);
        cell.Number = *v == 0 ? 0.0 : *v;
        return;
      } else {
        const long long whole = std::llround(*v);
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, whole);
        cell.Text.assign(buf, r.ptr);
        cell.Number = static_cast<double>(whole);
        return;
      }
      cell.Number = TextValue(cell.Text);
      return;
    }
    case kDateField:
    case kDayFirstDateField: cell.Text = IsoDate(FieldDay(record, field)); break;
    case kMemoField: TextOf(TrimBoth(memo), cell.Text); break;
    case kZipField: TextOf(ZipText(FieldText(record, field)), cell.Text); break;
    default: {
      // Past the record's end a field reads as blanks.
      const std::string_view text = TrimBoth(FieldBytes(record, field));
      if (c.ZipDigits) {
        TextOf(ZipText(FieldText(record, field)), cell.Text);
      } else if (c.DateText) {
        // A text that is no date is kept as it is, not lost.
        const int days = text.empty() ? kBadDayNumber : DateToDays(text);
        if (days != kBadDayNumber) {
          cell.Text = IsoDate(days);
        } else {
          TextOf(text, cell.Text);
        }
      } else {
        TextOf(text, cell.Text);
      }
      break;
    }
  }
  cell.Empty = cell.Text.empty();
}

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
  RecordDecoder(layout, file).Decode(record, memo, row);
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
