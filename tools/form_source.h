// The readable text source of one form, and its parser. A source paints the
// form's screen as UTF-8 text (stored as code page 437), colours it by rules or
// by a letter map, and lists the fields by name; an input field takes its
// position from a placeholder "{NAME___}" painted on the screen, so screen and
// field cannot disagree. The grammar is described in forms-data/README.
// Relies on console/cp437.h and the field type tables of forms/field_model.h;
// the result is plain data (FormImage) that the compiler hands to the library
// writer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace warble::formtool {

// A fault in a source, naming the file and the line (1-based; 0 = the file).
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int line, const std::string& message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// One field as the source describes it, in the members of the 64-byte record.
struct FieldSource {
  std::string FieldName;  // code page 437, at most 8 bytes, no padding
  int16_t Start = 0;
  int16_t Row = 0;
  int16_t LeftCol = 0;
  int16_t RightCol = 0;
  int16_t StoreLen = 0;
  int16_t FieldType = 0;
  std::array<uint8_t, 8> TypeChars{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::array<uint8_t, 4> Reserved{0, 0, 0, 0};
  int16_t Decimals = 0;
  int16_t Reserved2 = 0;  // bytes 34-35 of a field record
  int16_t Protected = 0;
  int16_t Extra = 0;
  double MinValue = 0;
  double MaxValue = 0;
  std::array<uint8_t, 8> CurrencyText{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::string Help;     // code page 437, one line
  std::string Formula;  // code page 437, as written (field names, not slots)
  // When set, the exact 64 bytes of the record, overriding every member above
  // (a dump writes this only for records the members cannot reproduce).
  std::optional<std::array<uint8_t, 64>> Raw;
};

// A whole form: the painted rectangle with its cells and the fields.
struct FormImage {
  std::string Name;  // upper case, at most 8 characters
  int Effect = 0;    // display effect code 0-11
  int Rows = 25;     // screen rows the form was designed for
  int Top = 1, Left = 1, Bottom = 1, Right = 1;
  std::string Chars;  // (Bottom-Top+1) x (Right-Left+1) code page 437 bytes
  std::string Attrs;  // one attribute byte per cell, same order
  std::vector<FieldSource> Fields;
  std::optional<std::array<uint8_t, 64>> HeaderRaw;  // header record override

  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};

// The field type codes, by the names the sources use.
struct TypeName {
  const char* Name;
  int16_t Code;
};
const std::vector<TypeName>& TypeNames();
// The code of a type name, or -1.
int TypeCodeOf(std::string_view name);
// The name of a type code ("type23" style for codes without a name).
std::string TypeNameOf(int code);
// Bytes a field of this (effective) type stores for a display width, or -1
// when the type's bytes are its screen text (then the width is stored).
int FixedStoreLen(int type);
// The display width a masked type needs (date 10, telephone 14 ...), or 0.
int RequiredWidth(int type);
// Decimals of a type when the source names none: 2 for single, double and
// currency, else 0 (a dump leaves out what the parser would give anyway).
int DefaultDecimals(int type);
// True for the numeric and date types that must carry limits.
bool NeedsLimits(int type);
// The record length and Start of every field, as the loader computes them.
int ComputeStarts(std::vector<FieldSource>& fields);

// Key names of buttons: "F1".."F10", "Enter", "Esc", "Tab", 'Y', or a number.
// Returns false when the text is no key.
bool ParseKey(std::string_view text, int16_t& key);
// The source spelling of a key number.
std::string KeyName(int16_t key);

// Parses one source text (UTF-8); file names the source in errors.
FormImage ParseFormSource(std::string_view text, const std::string& file);

}  // namespace warble::formtool
