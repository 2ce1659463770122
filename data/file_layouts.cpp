// The table of the system's files and the readers of a record's fields.
#include "data/file_layouts.h"

#include <bit>
#include <cmath>

#include "console/error.h"
#include "forms/byte_order.h"
#include "forms/screen_library.h"

namespace warble {

// Built on the first call and constant from then on, so the pointers FindFileEntry returns stay
// valid while the program runs.
const std::vector<FileEntry>& FileEntries() {
  // Each row gives the form, its key field, its name field, its index file and, where the index
  // key has a second part, that field. An empty name means there is none. The field names are
  // looked up in the form's definitions, so they must be spelled as they are there.
  static const std::vector<FileEntry> entries = {
      {"PRODUCT", "CODE", "DESC", "PRODUCT.NDX"},
      {"WBCUST", "ACCT", "NAME", "WBCUST.NDX"},
      {"EMPLOYE", "EMPNO", "NAME", "EMPLOYE.NDX"},
      {"WORKMAN", "CODE", "DESC", "WORKMAN.NDX"},
      {"MARKUP", "CODE", "", "MARKUP.NDX"},
      {"VENDOR", "CODE", "NAME", "VENDOR.NDX"},
      {"SERVICE", "CODE", "DESC", "SERVICE.NDX"},
      {"INVOI", "INVNO", "BNAME", "INVOI.NDX", "ACCT"},
      {"PURCH", "PONO", "VNAME", ""},
      {"CUSTREC", "REC", "NAME", ""},
      {"VENDPAY", "PAY", "VNAME", ""},
      {"MERCREC", "RCVNO", "VNAME", ""},
      {"LABEXP", "", "CUSTNAME", ""},
      {"MATEXP", "", "CUSTNAME", ""},
      {"VENDBILL", "BILLNO", "VNAME", "VENDBILL.NDX", "VENDOR"},
      {"COMPINF", "", "NAME", ""},
      {"INVOINO", "", "", ""},
      {"PURCHNO", "", "", ""},
      {"RECEPNO", "", "", ""},
      {"VENPANO", "", "", ""},
      {"JOBS", "ACCT", "NAME", "JOBS.NDX"},
      {"CHGORD", "CONO", "NAME", ""},
      {"CHGORDNO", "", "", ""},
      {"PROGBILL", "", "NAME", ""},
      {"RETAINBL", "", "", ""},
      {"PROGLINE", "", "", ""},
      {"VENDTAX", "CODE", "VNAME", "VENDTAX.NDX"},
      {"PAYAPPL", "PAY", "VENDOR", ""},
      {"N1099RE", "", "", ""},
      {"MATPHASE", "", "", ""},
      {"JOBLINES", "", "", ""},
  };
  return entries;
}

// The name must match exactly, case included. Null for a form that is not in the table, which
// callers must test.
const FileEntry* FindFileEntry(std::string_view form) {
  for (const FileEntry& e : FileEntries()) {
    if (e.Form == form) return &e;
  }
  return nullptr;
}

// Fields are numbered from 1, because Defs[0] describes the record as a whole: its field count and
// length. Number 0, used for "no such field", therefore gives an empty field, and callers need no
// test of their own.
RecordField FileLayout::FieldNo(int n) const {
  // The order matters: Defs[0] may only be read once Defs is known not to be empty. The last test
  // covers a field count larger than the definitions actually held.
  if (Defs.empty() || n < 1 || n > Defs[0].FieldCount() || static_cast<size_t>(n) >= Defs.size())
    return {};
  const FieldDef& def = Defs[static_cast<size_t>(n)];
  if (def.Start < 1 || def.StoreLen < 0) return {};
  // Start counts from 1 and At from 0, so a field with Start 1 is read from the record's first
  // byte.
  return RecordField{n, static_cast<size_t>(def.Start - 1), static_cast<size_t>(def.StoreLen),
                     EffectiveType(def)};
}

RecordField FileLayout::Field(std::string_view name) const {
  if (name.empty()) return {};
  return FieldNo(FindField(name, Defs));
}

FileLayout MakeFileLayout(const FileEntry& entry, const FieldDefs& defs) {
  FileLayout layout;
  layout.Form = std::string(entry.Form);
  layout.DataFile = layout.Form + ".DB";
  layout.Defs = defs;
  // Without definitions the length is 0, which the list readers take as nothing to read.
  layout.RecordLength = defs.empty() ? 0 : std::max<int>(0, defs[0].RecordLength());
  layout.KeyField = entry.KeyName.empty() ? 0 : FindField(entry.KeyName, defs);
  layout.NameField = entry.NameName.empty() ? 0 : FindField(entry.NameName, defs);
  layout.AlsoKeyField = entry.AlsoKeyName.empty() ? 0 : FindField(entry.AlsoKeyName, defs);
  layout.IndexFile = std::string(entry.IndexFile);
  if (!layout.IndexFile.empty()) {
    // Comes after the key numbers are set, since both sizes are looked up through them. For INVOI
    // this is the size of INVNO plus that of ACCT; without a second key field the added size is
    // that of an empty field.
    layout.KeyWidth =
        static_cast<int>(layout.Key().Size + layout.FieldNo(layout.AlsoKeyField).Size);
  }
  return layout;
}

// FieldText pads each part to its full size, so the second part starts at the same offset in every
// key. ReadCodeIndex relies on this when it cuts the first part out of an entry.
std::string IndexKeyOf(const FileLayout& layout, std::string_view record) {
  std::string key = FieldText(record, layout.Key());
  key += FieldText(record, layout.FieldNo(layout.AlsoKeyField));
  key.resize(static_cast<size_t>(std::max(0, layout.KeyWidth)), ' ');
  return key;
}

FileLayout LoadFileLayout(const std::string& library, std::string_view form) {
  const FileEntry* entry = FindFileEntry(form);
  if (entry == nullptr) {
    // A form outside the table still gets its names, but no fields.
    FileLayout none;
    none.Form = std::string(form);
    none.DataFile = none.Form + ".DB";
    return none;
  }
  FieldDefs defs;
  FormValues values;
  int16_t error = 0;
  ReadFormDefs(library, std::string(entry->Form), 0, defs, values, error);
  // Definitions from a failed read are dropped whole. The caller is not told of the error: it gets
  // a layout without fields and with length 0.
  if (error != 0) defs.clear();
  return MakeFileLayout(*entry, defs);
}

std::string FieldText(std::string_view record, const RecordField& field) {
  if (!field) return {};
  // The test is needed because substr throws when it starts past the end. A ten-byte field of
  // which the record holds only four gives those four and six blanks.
  std::string text =
      field.At < record.size() ? std::string(record.substr(field.At, field.Size)) : std::string();
  text.resize(field.Size, ' ');
  return text;
}

// Unlike FieldText this copies and pads nothing: the view is good only as long as the record's
// bytes are, and it is shorter than the field when the record ends early.
std::string_view FieldBytes(std::string_view record, const RecordField& field) {
  if (!field || field.At >= record.size()) return {};
  return record.substr(field.At, field.Size);
}

// No value means an empty number, a field not wholly inside the record, a damaged number or a
// field that holds text; a caller cannot tell these apart. FieldAmount reports the damaged ones.
std::optional<double> FieldNumber(std::string_view record, const RecordField& field) {
  if (!field || field.At + field.Size > record.size()) return std::nullopt;
  const std::string_view bytes = record.substr(field.At, field.Size);
  switch (field.Type) {
    case kIntegerField: {
      // The size comes from the form's definitions, so it is checked before a fixed number of
      // bytes is read.
      if (field.Size < 2) return std::nullopt;
      const int16_t v = le::S16(bytes, 0);
      if (v == kNullInteger) return std::nullopt;
      return v;
    }
    case kLongField: {
      if (field.Size < 4) return std::nullopt;
      const int32_t v = le::S32(bytes, 0);
      if (v == kNullLong) return std::nullopt;
      return v;
    }
    case kSingleField: {
      if (field.Size < 4) return std::nullopt;
      const float v = std::bit_cast<float>(le::U32(bytes, 0));
      // The finite test is needed as well: NaN compares false with everything and would pass the
      // first one.
      if (v <= std::bit_cast<float>(kNullSingleBits) || !std::isfinite(v)) return std::nullopt;
      return v;
    }
    case kDoubleField:
    case kCurrencyField: {
      if (field.Size < 8) return std::nullopt;
      const double v = le::Double(bytes, 0);
      if (v <= std::bit_cast<double>(kNullDoubleBits) || !std::isfinite(v)) return std::nullopt;
      return v;
    }
    default: return std::nullopt;
  }
}

// False also for fields FieldNumber gives no value for because they are empty, cut short or not
// amounts. What remains is NaN, an infinity or a size beyond kMaxAmount.
bool FieldAmountDamaged(std::string_view record, const RecordField& field) {
  if (!field || field.At + field.Size > record.size()) return false;
  const std::string_view bytes = record.substr(field.At, field.Size);
  double v = 0.0;
  switch (field.Type) {
    case kSingleField: {
      if (field.Size < 4) return false;
      const float f = std::bit_cast<float>(le::U32(bytes, 0));
      // At or below the empty value reads as empty, as FieldNumber reads it.
      if (std::isfinite(f) && f <= std::bit_cast<float>(kNullSingleBits)) return false;
      v = f;
      break;
    }
    case kDoubleField:
    case kCurrencyField: {
      if (field.Size < 8) return false;
      v = le::Double(bytes, 0);
      // Finite is tested first because minus infinity also lies below the empty value, yet must
      // count as damaged and not as empty.
      if (std::isfinite(v) && v <= std::bit_cast<double>(kNullDoubleBits)) return false;
      break;
    }
    default: return false;  // whole numbers of two or four bytes are always in range
  }
  return !std::isfinite(v) || std::fabs(v) > kMaxAmount;
}

std::optional<double> FieldAmount(std::string_view record, const RecordField& field,
                                  std::string_view file, int32_t recNo,
                                  std::string_view fieldName) {
  // Has to come before the read: FieldNumber would turn a NaN into "empty" and return an amount
  // beyond kMaxAmount as if it were good.
  if (FieldAmountDamaged(record, field)) {
    throw RuntimeError(kErrOverflow, std::string(file) + " record " + std::to_string(recNo) +
                                         ": the amount " + std::string(fieldName) +
                                         " is damaged (no money amount)");
  }
  return FieldNumber(record, field);
}

// Reads two bytes as a signed day number, whatever the field's type, so callers must pass a date
// field. A missing or cut-off field gives kNullDate, which the lists sort last.
int FieldDay(std::string_view record, const RecordField& field) {
  if (!field || field.Size < 2 || field.At + 2 > record.size()) return kNullDate;
  return le::S16(record, field.At);
}

}  // namespace warble
