// The screen library pair and its loader: draws a form's painted screen from
// the .QSL screen library (ShowFormScreen), finds and reads a form's field
// records, help texts and formulas in the .QFL form file (LocateFormDefs,
// CountFormFields, ReadFormDefs), and the load sequence every screen uses
// (LoadForm). A second path keeps the whole screen library in memory.
// Relies on console/os_file.h and console/file_names.h (names matched without
// regard to case), the console's screen and mouse primitives, form display
// (forms/form_display.h) and ConvertFormula (forms/calculated_fields.h).
// forms/library_writer.h writes both formats.
//
// A malformed or truncated file never makes the loader read outside what it
// holds: it is reported through the error results below.
//
// Screen library (.QSL), little-endian. Word w lies at file offset 7 + 2w;
// word indexes are unsigned 16-bit, so blocks may start up to 128 KiB in.
//   OFFSET       SIZE  DESCRIPTION
//   0            7     prefix of a saved memory image, not read
//   7            2     word 0: n, number of forms
//   9            2     word 1: format marker, must be 26
//   11           10    words 2..6: not read
//   7+14k        2     entry k (k = 1..n), word 0: s, word index of the block
//                      (block at file offset 7 + 2s)
//   9+14k        2     word 1: length of the block in bytes
//   11+14k       2     word 2: attribute word; low byte display effect 0-11,
//                      high byte the screen rows the form was designed for
//   13+14k       8     words 3..6: form name, upper case, NUL padded
//   7+2s         L     screen block: top, left, bottom, right (1 byte each,
//                      1-based), then the rectangle's cells in row order as
//                      pairs character, attribute; a character 7 starts a run:
//                      7, c, ch, at = c + 1 copies of (ch, at); runs may run
//                      on from one row into the next
//
// Form file (.QFL), little-endian.
//   OFFSET       SIZE  DESCRIPTION
//   12(k-1)      8     entry k: form name, space padded, compared exactly
//   12(k-1)+8    4     1-based file position of the form's area; the number
//                      of entries is (position of entry 1's area) \ 12
//   area+0       64    header record (FieldDef layout, forms/field_model.h);
//                      its first word is the field count N
//   area+64      64N   field records 1..N
//   area+64(N+1) ...   sections until the area's end (the next entry's
//                      position, or the file length for the last form): a tag
//                      byte ("H" help texts, anything else formulas) and N
//                      lines ended by CR LF, at most 193 characters each; a
//                      character 26 ending a line is dropped
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/os_file.h"
#include "forms/field_model.h"

namespace warble {

// ShowFormScreen / ShowFormScreenFromMemory / LoadScreenLibrary errors.
inline constexpr int16_t kLibraryMissing = -1;  // missing file or not a library
inline constexpr int16_t kFormNotFound = 1;     // no form of that name
inline constexpr int16_t kScreenTooShort = 2;   // needs more rows than the display has

// Screen-handling values of ShowFormScreen.
inline constexpr int16_t kResetAndShadow = -1;
inline constexpr int16_t kResetNoShadow = -3;
inline constexpr int16_t kNoResetNoShadow = -2;
inline constexpr int16_t kShadow = 0;

// Draws the form's screen from the library file (".QSL" appended to
// libraryName when it has no "."). screenHandling in: one of the values
// above; out: the form's attribute word. error: 0 drawn, or kLibraryMissing,
// kFormNotFound, kScreenTooShort (nothing drawn then).
void ShowFormScreen(std::string& libraryName, const std::string& formName, int16_t displayMode,
                    int16_t& screenHandling, int16_t& error);

// The painted screen of formName as text: rows[r] is screen row r (1-based,
// rows[0] empty), 80 code page 437 characters each, blanks outside the
// form's rectangle. Draws nothing. False when the library or the form cannot
// be read.
bool ReadFormScreenText(std::string libraryName, const std::string& formName,
                        std::vector<std::string>& rows);

// Opens the .QFL file and finds the form's area: 1-based start, exclusive end,
// reading the directory in one piece. error 0 found, -1 missing file or
// failed open, 1 no such form. file holds the open form file (or none)
// and closes it when it goes.
void LocateFormDefs(const std::string& libraryName, const std::string& formName, OsFile& file,
                    int32_t& start, int32_t& end, int16_t& error);

// The form's field count, or 0 when it cannot be found.
int16_t CountFormFields(const std::string& libraryName, const std::string& formName);

// Reads the form's records, help texts and converted formulas into the
// arrays from element first on, and lays out the Start positions and the
// record length. Arrays too small for the form are enlarged.
void ReadFormDefs(const std::string& libraryName, const std::string& formName, int16_t first,
                  FieldDefs& defs, FormValues& values, int16_t& error);

// A form file read whole, so that many forms can be looked up in it with one
// read of the file (the start-up check of the library pair does so).
struct FormFileImage {
  std::string bytes;
  bool read = false;  // false: the file is missing or could not be read
};

// Reads the form file of libraryName (".QFL") into image.
void LoadFormFile(const std::string& libraryName, FormFileImage& image);

// LocateFormDefs and ReadFormDefs on a form file read whole: the same results
// as from the file (error -1 when image could not be read).
void LocateFormDefs(const FormFileImage& image, const std::string& formName, int32_t& start,
                    int32_t& end, int16_t& error);
void ReadFormDefs(const FormFileImage& image, const std::string& formName, int16_t first,
                  FieldDefs& defs, FormValues& values, int16_t& error);
// The header and field records alone, laid out as ReadFormDefs lays them
// out (element 0 on), without the help texts and formulas.
void ReadFormRecords(const FormFileImage& image, const std::string& formName, FieldDefs& defs,
                     int16_t& error);

// Where every form's area lies in a form file read whole, from one pass over
// its directory, for looking many forms up: LocateFormDefs on the index
// answers as on the image, without going through the directory again.
struct FormAreaIndex {
  struct Area {
    int32_t start = 0;  // 1-based
    int32_t end = 0;    // exclusive
  };
  bool read = false;                            // the image was read
  std::unordered_map<std::string, Area> byKey;  // the 8 key bytes as stored
};
void IndexFormAreas(const FormFileImage& image, FormAreaIndex& index);
void LocateFormDefs(const FormAreaIndex& index, const std::string& formName, int32_t& start,
                    int32_t& end, int16_t& error);

// Draws the form (with shadow) and reads it into freshly sized arrays;
// errors are not reported (a missing form leaves arrays for 0 fields).
void LoadForm(std::string& libraryName, const std::string& formName, FormValues& values,
              FieldDefs& defs);

// The display mode the loader draws with: 3 on a monochrome display or with
// the monochrome switch, otherwise 0.
int16_t LoaderDisplayMode();

// In-memory path. The library image (from file offset 7) as 16-bit words.
using LibraryWords = std::vector<uint16_t>;

// Upper bound a 0-based word array needs for the library, or 0 when missing.
int32_t ScreenLibraryWords(std::string& libraryName);

// Reads the library into words (sized by the caller to ScreenLibraryWords +
// 1). error: 0 read; -2 missing; -1 not a library, array too small, or a
// library larger than the 65535 bytes this path holds.
void LoadScreenLibrary(std::string& libraryName, LibraryWords& words, int16_t& error);

// Entry number of the form named name in words, or 0.
int16_t FindFormInMemory(const std::string& name, const LibraryWords& words);

// The name of entry k, "" when there is none.
std::string FormNameAt(int k, const LibraryWords& words);

// As ShowFormScreen, from the library in words; name is trimmed and upper-cased.
void ShowFormScreenFromMemory(std::string& name, const LibraryWords& words, int16_t displayMode,
                              int16_t& screenHandling, int16_t& error);

}  // namespace warble
