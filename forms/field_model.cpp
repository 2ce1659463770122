// The form and field model: field record encoding, type tables and the two
// lookups over a FieldDefs array.
#include "forms/field_model.h"

#include <algorithm>
#include <charconv>

#include "forms/byte_order.h"

namespace warble {

namespace {

// Upper-cases the ASCII letters of one byte; code page 437 letters above 127
// are left alone, as the form names are plain ASCII.
char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Copies 8 bytes of b starting at at into a Text8.
Text8 Take8(std::string_view b, size_t at) {
  // No bounds check here: the caller must have at + 8 bytes. DecodeFieldDef checks for 64 bytes
  // first, and its highest offset, 56, reads up to byte 63.
  Text8 t{};
  for (size_t i = 0; i < 8; ++i) t[i] = b[at + i];
  return t;
}

// Appends the 8 bytes of t.
void Put8(std::string& out, const Text8& t) { out.append(t.data(), t.size()); }

}  // namespace

const ChoiceLists& AppChoiceLists() {
  // Built on the first call and then shared, so the returned reference stays valid between calls.
  static const ChoiceLists lists{{std::string()}};
  return lists;
}

// Columns are searched in order, so a field number listed in two columns gets the lower one.
int FindChoiceList(const ChoiceLists& lists, int field) {
  for (size_t k = 0; k < lists.size(); ++k) {
    // A column with no elements has no lists[k][0] to read.
    if (lists[k].empty()) continue;
    std::string_view numbers = lists[k][0];
    size_t pos = 0;
    // With "3,7" the items start at 0 and 2; the last one has no comma, so comma becomes 3, pos
    // becomes 4 and the loop ends.
    while (pos <= numbers.size()) {
      size_t comma = numbers.find(',', pos);
      if (comma == std::string_view::npos) comma = numbers.size();
      std::string_view item = numbers.substr(pos, comma - pos);
      while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
      while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
      int value = 0;
      auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
      // The whole item must be a number in int range: from_chars stops at the x of "7x", so end
      // falls short and the item is passed over.
      if (ec == std::errc() && end == item.data() + item.size() && !item.empty() &&
          value == field) {
        return static_cast<int>(k);
      }
      pos = comma + 1;
    }
  }
  return -1;
}

// The order of these writes is the record layout, as no offsets are given; DecodeFieldDef reads
// the same members at fixed offsets, so both must change together.
void EncodeFieldDef(const FieldDef& def, std::string& out) {
  le::Put16(out, static_cast<uint16_t>(def.Start));
  le::Put16(out, static_cast<uint16_t>(def.Row));
  le::Put16(out, static_cast<uint16_t>(def.LeftCol));
  le::Put16(out, static_cast<uint16_t>(def.RightCol));
  le::Put16(out, static_cast<uint16_t>(def.StoreLen));
  le::Put16(out, static_cast<uint16_t>(def.FieldType));
  Put8(out, def.TypeChars);
  for (uint8_t b : def.Reserved) out.push_back(static_cast<char>(b));
  Put8(out, def.FieldName);
  le::Put16(out, static_cast<uint16_t>(def.Decimals));
  le::Put16(out, static_cast<uint16_t>(def.DataFileNo));
  le::Put16(out, static_cast<uint16_t>(def.Protected));
  le::Put16(out, static_cast<uint16_t>(def.Extra));
  le::PutDouble(out, def.MinValue);
  le::PutDouble(out, def.MaxValue);
  Put8(out, def.CurrencyText);
}

FieldDef DecodeFieldDef(std::string_view b) {
  FieldDef d;
  // Too short an input gives a default record with zero numbers and blank texts, whose FieldType 0
  // equals kHeaderType; bytes after the 64th are ignored.
  if (b.size() < static_cast<size_t>(kFieldDefSize)) return d;
  d.Start = le::S16(b, 0);
  d.Row = le::S16(b, 2);
  d.LeftCol = le::S16(b, 4);
  d.RightCol = le::S16(b, 6);
  d.StoreLen = le::S16(b, 8);
  d.FieldType = le::S16(b, 10);
  d.TypeChars = Take8(b, 12);
  for (size_t i = 0; i < 4; ++i) d.Reserved[i] = static_cast<uint8_t>(b[20 + i]);
  d.FieldName = Take8(b, 24);
  d.Decimals = le::S16(b, 32);
  d.DataFileNo = le::S16(b, 34);
  d.Protected = le::S16(b, 36);
  d.Extra = le::S16(b, 38);
  d.MinValue = le::Double(b, 40);
  d.MaxValue = le::Double(b, 48);
  d.CurrencyText = Take8(b, 56);
  return d;
}

// Padding is kept: the result is always 8 characters long.
std::string Text8String(const Text8& text) { return std::string(text.data(), text.size()); }

Text8 MakeText8(std::string_view text, char fill) {
  Text8 t;
  // Filling first means a short text needs no separate padding step.
  t.fill(fill);
  for (size_t i = 0; i < t.size() && i < text.size(); ++i) t[i] = text[i];
  return t;
}

int16_t EffectiveType(const FieldDef& def) {
  // Resolved one level only: type 11 with Extra 10 gives 10, and Extra is returned unchecked.
  return def.FieldType == kCalculatedField ? def.Extra : def.FieldType;
}

int InputClass(int16_t type) {
  switch (type) {
    case kTextField: return 0;
    case kUpperField: return 1;
    case kIntegerField:
    case kDigitTextField:
    case kLongField:
    case kDateField:
    case kDayFirstDateField:
    case kPhoneField:
    case kSocialSecurityField:
    case kZipField: return 2;
    case kSingleField:
    case kDoubleField: return 3;
    case kCurrencyField: return 4;
    case kChoiceField: return 5;
    case kProperNameField: return 6;
    case kButtonField: return 7;
    case kLogicalField: return 14;
    default: return -1;  // memo fields go to the text field editor instead
  }
}

int FixedStoreLen(int16_t type) {
  switch (type) {
    case kIntegerField:
    case kDateField:
    case kDayFirstDateField: return 2;
    case kSingleField:
    case kLongField:
    case kMemoField: return 4;
    case kDoubleField:
    case kCurrencyField: return 8;
    // Phone, social security and zip lengths equal the number of kMaskInput columns in their
    // EditMask, 10, 9 and 9, so the punctuation is not counted.
    case kPhoneField: return 10;
    case kSocialSecurityField:
    case kZipField: return 9;
    default: return 0;
  }
}

std::string_view ScreenTemplate(int16_t type) {
  switch (type) {
    // The century printed in an empty date is this one: entries are dated now.
    case kDateField:
    // Ten columns, matching the date mask; the "20" stands in input columns, so it can be typed
    // over.
    case kDayFirstDateField: return "  -  -20  ";
    case kPhoneField: return "(   )    -    ";
    case kSocialSecurityField: return "   -  -    ";
    case kZipField: return "     -    ";
    default: return "";
  }
}

std::string_view EditMask(int16_t type) {
  // Static strings keep the returned views valid after the call. Each mask has one entry per
  // column of the type's ScreenTemplate, so the two must keep equal lengths.
  static const std::string date = {19, 19, 29, 19, 19, 29, 19, 19, 19, 19};
  static const std::string phone = {29, 19, 19, 19, 29, 29, 19, 19, 19, 29, 19, 19, 19, 19};
  static const std::string ssn = {19, 19, 19, 29, 19, 19, 29, 19, 19, 19, 19};
  static const std::string zip = {19, 19, 19, 19, 19, 29, 19, 19, 19, 19};
  switch (type) {
    case kDateField:
    case kDayFirstDateField: return date;
    case kPhoneField: return phone;
    case kSocialSecurityField: return ssn;
    case kZipField: return zip;
    default: return "";
  }
}

// For numeric, date and memo types the byte count must agree with FixedStoreLen; StoreLen is not
// consulted for them.
std::string NullValueBytes(const FieldDef& def) {
  std::string out;
  switch (EffectiveType(def)) {
    case kIntegerField:
    case kDateField:
    case kDayFirstDateField: le::Put16(out, static_cast<uint16_t>(kNullInteger)); break;
    case kLongField: le::Put32(out, static_cast<uint32_t>(kNullLong)); break;
    // Written as a bit pattern, so no float conversion can alter the null value.
    case kSingleField: le::Put32(out, kNullSingleBits); break;
    case kDoubleField:
    case kCurrencyField: le::Put64(out, kNullDoubleBits); break;
    case kMemoField: le::Put32(out, 0); break;
    case kButtonField: break;
    // The clamp matters because a negative StoreLen cast to size_t would ask for a huge string.
    default: out.assign(static_cast<size_t>(std::max<int>(0, def.StoreLen)), ' '); break;
  }
  return out;
}

// Hops from header to header: with 3 fields after header 0 and 2 after header 4, last is 3, then
// 6.
int16_t LastFieldIndex(const FieldDefs& defs) {
  if (defs.empty()) return 0;
  const int upper = static_cast<int>(defs.size()) - 1;
  int h = 0;
  for (;;) {
    // A negative count in a damaged array counts as none, so the walk always
    // moves forward and ends.
    int last = h + std::max<int>(0, defs[h].FieldCount());
    // A next header counts only if at least one element follows it and its field count is not
    // zero.
    if (last + 1 < upper && defs[last + 1].FieldCount() != 0) {
      h = last + 1;
      continue;
    }
    // A count reaching past the array is cut to the last element.
    return static_cast<int16_t>(std::min(last, upper));
  }
}

// Searches the first form only, not later ones in the chain; among equal names the lowest index
// wins.
int16_t FindField(std::string_view name, const FieldDefs& defs) {
  if (defs.empty()) return 0;
  // Only 8 characters count, so "CUSTOMERNAME" finds CUSTOMER; an empty name becomes eight spaces
  // and matches a field with a blank name.
  Text8 key = MakeText8(name);
  for (char& c : key) c = UpperByte(c);
  // Keeps i within the array when the header claims more fields than it holds; a negative count
  // skips the loop and gives 0.
  const int count = std::min<int>(defs[0].FieldCount(), static_cast<int>(defs.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    bool same = true;
    for (size_t j = 0; j < 8 && same; ++j) same = UpperByte(defs[i].FieldName[j]) == key[j];
    if (same) return static_cast<int16_t>(i);
  }
  return 0;
}

}  // namespace warble
