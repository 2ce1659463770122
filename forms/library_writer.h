// The one encoder of the screen library pair: turns plain descriptions of
// forms (name, display effect, designed rows, packed screen image, field
// records, help texts and formulas) into the bytes of the .QSL screen library
// and the .QFL form-definition file that forms/screen_library.* reads. The form
// compiler and the tests both write libraries through here. The pieces both
// directions share (directory entries, screen blocks) are decoded here too, so
// the loader and the warble-forms reader take the bytes apart one way.
// Relies on the form model (forms/field_model.h); the byte layouts are
// documented in forms/screen_library.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/field_model.h"

namespace warble {

// One painted cell of a form's rectangle.
struct ImageCell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const ImageCell&) const = default;
};

// One form as the writer takes it.
struct LibraryForm {
  std::string Name;       // at most 8 characters; stored upper-cased in the .QSL
  int Effect = 0;         // display effect code 0-11 (low byte of the attribute word)
  int DesignedRows = 25;  // rows the form was designed for (high byte)
  // The packed screen block: 4 rectangle bytes then the cells with runs, as
  // PackScreenImage makes it (or hand-made bytes, for tests of odd blocks).
  std::string Image;
  // Fields 1..N; the header record (field count, record length) is made by
  // the writer. Start values are written as laid out but ignored by the reader.
  std::vector<FieldDef> Fields;
  // Per field (same length as Fields, or empty for none): help texts and the
  // formulas as the form author wrote them (field names, converted at load).
  std::vector<std::string> HelpTexts;
  std::vector<std::string> Formulas;
  // Tag byte of the formula section (anything but "H" marks formulas).
  char FormulaTag = 'F';
};

// Longest help or formula line the reader accepts.
inline constexpr int kMaxSectionLine = 193;

// The fixed numbers of the two layouts.
inline constexpr int32_t kQslPrefix = 7;      // bytes before word 0 of the .QSL
inline constexpr uint16_t kQslMarker = 26;    // word 1 of a screen library
inline constexpr size_t kQslHeaderWords = 7;  // words 0..6, before entry 1
inline constexpr size_t kQslEntrySize = 14;   // bytes of a .QSL directory entry
inline constexpr size_t kQflEntrySize = 12;   // bytes of a .QFL directory entry

// One entry of the .QSL directory.
struct QslEntry {
  uint16_t Word = 0;      // word index s of the screen block
  uint16_t Length = 0;    // bytes of the block
  uint16_t AttrWord = 0;  // low byte display effect, high byte designed rows
  std::string Key;        // the 8 name bytes as stored: upper case, NUL padded
};

// Decodes a .QSL directory entry from the first kQslEntrySize bytes of bytes
// (which must hold them).
QslEntry DecodeQslEntry(std::string_view bytes);

// Appends the kQslEntrySize bytes of entry to out (Key cut or NUL padded to 8).
void EncodeQslEntry(const QslEntry& entry, std::string& out);

// File offset of the screen block at word index word.
constexpr int64_t QslBlockOffset(uint32_t word) { return kQslPrefix + 2 * int64_t{word}; }

// One entry of the .QFL directory.
struct QflEntry {
  std::string Key;       // the 8 name bytes as stored: space padded
  int32_t Position = 0;  // 1-based file position of the form's area
};

// Decodes a .QFL directory entry from the first kQflEntrySize bytes of bytes
// (which must hold them).
QflEntry DecodeQflEntry(std::string_view bytes);

// Appends the kQflEntrySize bytes of entry to out (Key cut or space padded to 8).
void EncodeQflEntry(const QflEntry& entry, std::string& out);

// Packs the cells of rectangle top..bottom x left..right (row order, exactly
// (bottom-top+1)*(right-left+1) cells) into a screen block, using runs of
// character 7 for repeated cells (runs cross row ends) and for every cell
// whose own character is 7. Throws std::invalid_argument on a bad rectangle.
std::string PackScreenImage(int top, int left, int bottom, int right,
                            const std::vector<ImageCell>& cells);

// Decodes a screen block back into its rectangle and cells; false when the
// block is malformed (too short, bad rectangle, runs past the rectangle).
bool UnpackScreenImage(std::string_view block, int& top, int& left, int& bottom, int& right,
                       std::vector<ImageCell>& cells);

// Bytes of the .QSL file for forms (in that order). Throws
// std::invalid_argument when a form cannot be encoded (name too long or
// empty, effect or rows out of range, block over 65535 bytes, library beyond
// the 16-bit word index range).
std::string EncodeScreenLibrary(const std::vector<LibraryForm>& forms);

// Bytes of the .QFL file for forms. Throws std::invalid_argument when a help
// text or formula holds a line end or is longer than kMaxSectionLine, or the
// text lists do not match the field count.
std::string EncodeFormDefinitions(const std::vector<LibraryForm>& forms);

// The .QFL name belonging to a .QSL name: up to and including the first "."
// of its file name part then "QFL", or name + ".QFL" when that has no ".".
std::string FormFileName(std::string_view libraryName);

// Writes both files: qslPath (".QSL" appended when it has no ".") and its
// .QFL companion. Throws std::invalid_argument as above and
// RuntimeError(75) when a file cannot be written.
void WriteScreenLibrary(const std::string& qslPath, const std::vector<LibraryForm>& forms);

}  // namespace warble
