// The rows the exports write: a data file's records decoded field by field
// into typed cells, one column per stored field of the file's form (button
// fields store nothing and have no column). Dates become ISO 8601 texts,
// numbers plain decimal texts (currency in the cents it shows), every ZIP+4
// 12345-6789 (a ZIP field, and a digits field named ...ZIP that copies
// one; the other masked fields their digits), texts are trimmed and
// converted from code page 437 to UTF-8, and an empty field (a number's or
// date's null value, a blank text) is an empty cell. A text field named
// with DATE holds a copy of a date shown month first: it is a date column,
// its dates ISO texts like every other date's.
// Relies on the table of files (data/file_layouts.h), which reads the
// fields' bytes, and the date and text primitives of console/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"

namespace warble {

// How a column is typed in the SQLite export.
enum class ColumnKind { Integer, Real, Text, Date };

struct ExportColumn {
  std::string Name;  // the field name, trimmed (FIELDn for a field without one)
  ColumnKind Kind = ColumnKind::Text;
  int Field = 0;  // the field's number in the form
  // A social security number or tax id, which leaves masked unless asked for.
  bool Identity = false;
};

// The columns of one data file.
struct ExportLayout {
  std::string Name;  // the form's name, also the base name of its data file
  std::vector<ExportColumn> Columns;
  int KeyColumn = -1;  // the column of the key field, -1 when the file has none
};

struct ExportCell {
  bool Empty = true;
  double Number = 0;  // Integer and Real columns: the value Text shows
  std::string Text;   // what the CSV file holds; "" when Empty
};

using ExportRow = std::vector<ExportCell>;

// The columns of a file's form, its key column the table's key field.
// A name that repeats gets "_2", "_3".
ExportLayout LayoutOfFile(const FileLayout& file);

// One record decoded by layout. memo is the text of the form's first memo
// field (from the notes file). A record shorter than the form's gives empty
// cells for the fields it does not hold.
ExportRow DecodeRecord(const ExportLayout& layout, const FileLayout& file, std::string_view record,
                       std::string_view memo = {});

// DecodeRecord for every record of one file: the fields of the columns are
// found once, and a row's cells keep their room from one record to the next.
class RecordDecoder {
 public:
  RecordDecoder(const ExportLayout& layout, const FileLayout& file);
  // DecodeRecord(layout, file, record, memo) into row.
  void Decode(std::string_view record, std::string_view memo, ExportRow& row) const;
  // The cell of column k (of the layout's) alone, as Decode gives it.
  void DecodeCell(size_t k, std::string_view record, std::string_view memo, ExportCell& cell) const;
  // Whether column k's cell is the memo text.
  bool ShowsMemo(size_t k) const {
    return k < columns_.size() && columns_[k].Field && columns_[k].Field.Type == kMemoField;
  }

 private:
  struct Column {
    RecordField Field;  // none: the form lacks the field, an empty cell
    const FieldDef* Def = nullptr;
    bool ZipDigits = false;  // a digits field holding a ZIP+4
    bool DateText = false;   // a text field holding a date
    // A currency field shown with as many decimals as it is rounded to
    // (the usual case): its text is made once from the stored value.
    int Places = -1;
  };
  static void DecodeField(const Column& c, std::string_view record, std::string_view memo,
                          ExportCell& cell);
  std::vector<Column> columns_;
};

// The column of layout named name (trimmed, upper case), or -1.
int FindColumn(const ExportLayout& layout, std::string_view name);

// An identity number with every digit but the last four shown as '*'
// (123-45-6789 is ***-**-6789); the other characters are kept.
std::string MaskedIdentity(std::string_view text);

// ISO 8601 text (YYYY-MM-DD) of a day number; "" for one outside the dates
// the program knows (the empty date included).
std::string IsoDate(int days);

}  // namespace warble
