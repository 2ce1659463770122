// The documents' field names and the stored-document reader.
#include "reports/document_fields.h"

#include "console/dates.h"
#include "console/numbers.h"
#include "console/text.h"
#include "forms/field_format.h"

namespace warble {

const std::vector<DocumentFieldNames>& DocumentForms() {
  // The table is built on the first call and lives as long as the program, so callers may keep the
  // reference. The last number of each entry is its count of item lines.
  static const std::vector<DocumentFieldNames> forms = {
      {"INVOI",
       {"INVNO",  "INVDATE", "BNAME",    "BADDR",   "BLINE2", "BCITY",    "BSTATE",
        "BZIP",   "SNAME",   "SADDR",    "SCSZ",    "SHIPBY", "SALESMAN", "DUEDATE",
        "CUSTPO", "TERMS",   "SUBTOTAL", "TAXRATE", "TAX",    "TOTAL"},
       {"CODE", "DESC", "QTY", "PRICE", "AMT"},
       8},
      {"PURCH",
       {"PONO",   "REFNO", "PODATE", "VNAME",   "VADDR1",   "VADDR2", "VCITY",
        "VSTATE", "VZIP",  "SNAME",  "SADDR",   "SCITY",    "SSTATE", "SZIP",
        "VIA",    "FOB",   "TERMS",  "TAXRATE", "SUBTOTAL", "TAX",    "TOTAL"},
       {"CODE", "DESC", "QTY", "PRICE", "AMT"},
       7},
  };
  return forms;
}

int DocumentItemLines(std::string_view form) {
  for (const DocumentFieldNames& names : DocumentForms()) {
    if (names.Form == form) return names.Lines;
  }
  return 0;
}

std::string LineFieldName(std::string_view stem, int line) {
  return std::string(stem) + std::to_string(line);
}

std::string MissingDocumentField(std::string_view form, const FieldDefs& defs) {
  for (const DocumentFieldNames& d : DocumentForms()) {
    if (d.Form != form) continue;
    for (const std::string_view name : d.Fields) {
      // Element 0 of the definitions is the header, so a result below 1 is no usable field.
      if (FindField(name, defs) < 1) return std::string(name);
    }
    // Item fields are tried line by line after the single fields: with "QTY2" and "CODE3" both
    // lacking, "QTY2" is the one reported.
    for (int line = 1; line <= d.Lines; ++line) {
      for (const std::string_view stem : d.LineStems) {
        std::string name = LineFieldName(stem, line);
        if (FindField(name, defs) < 1) return name;
      }
    }
  }
  return {};
}

// Only a reference to the layout is kept, so the layout must outlive the document and the pointers
// Def gives out.
StoredDocument::StoredDocument(const FileLayout& layout, std::string_view record)
    : layout_(layout), values_(layout.Defs.size()) {
  // A layout without definitions has no slot for the record; the readers test for this too.
  if (values_.empty()) return;
  std::string bytes(record);
  // A short record reads as blanks beyond its end, as FieldText does.
  if (bytes.size() < static_cast<size_t>(layout.RecordLength))
    bytes.resize(static_cast<size_t>(layout.RecordLength), ' ');
  // The whole record must stand in slot (0,0) before UnpackFields spreads it over the fields' own
  // slots, which Shown reads.
  values_[0][0] = std::move(bytes);
  UnpackFields(1, 0, values_, layout.Defs);
}

const FieldDef* StoredDocument::Def(std::string_view name) const {
  const RecordField f = layout_.Field(name);
  if (!f) return nullptr;
  return &layout_.Defs[static_cast<size_t>(f.Number)];
}

std::string StoredDocument::Shown(std::string_view name) const {
  const RecordField f = layout_.Field(name);
  if (!f || static_cast<size_t>(f.Number) >= values_.size()) return {};
  return values_[static_cast<size_t>(f.Number)][0];
}

std::optional<double> StoredDocument::Number(std::string_view name) const {
  // Read from the record's bytes, not the unpacked text, so a figure too wide for its screen field
  // still comes out whole.
  return FieldNumber(values_.empty() ? std::string_view() : values_[0][0], layout_.Field(name));
}

std::string StoredDocument::Text(std::string_view name) const {
  const std::string text = Shown(name);
  for (const int16_t masked :
       {kDateField, kDayFirstDateField, kPhoneField, kSocialSecurityField, kZipField}) {
    // Compared before trimming, because the blanks are part of a template.
    if (text == ScreenTemplate(masked)) return {};
  }
  return std::string(TrimBoth(text));
}

std::string StoredDocument::Date(std::string_view name) const {
  const int day =
      FieldDay(values_.empty() ? std::string_view() : values_[0][0], layout_.Field(name));
  // Day numbers below -32766 count as empty as well and never reach DaysToDate.
  if (day == kNullDate || day < -32766) return {};
  return DaysToDate(day);
}

std::string WholeFigure(const StoredDocument& doc, std::string_view name) {
  const std::optional<double> value = doc.Number(name);
  const FieldDef* def = doc.Def(name);
  if (!value || def == nullptr) return {};
  std::string text(static_cast<size_t>(std::max(1, def->Width())), ' ');
  if (def->Decimals < 0) {
    // Free format cuts a long number at the field's width instead of
    // marking it.
    std::string number = NumberText(*value);
    // The leading blank would otherwise count towards the width. With a width of 6, a number of
    // seven characters is returned here as it is, while one of four goes on to be laid out in the
    // field's width.
    if (!number.empty() && number[0] == ' ') number.erase(0, 1);
    if (number.size() >= text.size()) return number;
  }
  // A picture one place wider at a time, until the number fits: at most the
  // digits of any double.
  for (int more = 0; more < 400; ++more) {
    FormatNumberField(*value, *def, text);
    if (text.find('%') == std::string::npos) return text;
    // The marked text is replaced by blanks one place longer, and that length is the next width
    // tried: a number needing 8 places in a field of 6 fails twice and fits on the third pass.
    text.assign(text.size() + 1, ' ');
  }
  return text;
}

}  // namespace warble
