// The in-memory model of a loaded form that the whole forms engine and the
// application share: the 64-byte FieldDef record (also the layout of the field
// records in the form-definition file), the FieldDefs and FormValues arrays,
// the editor's EditState, the application's ChoiceLists, the field type codes
// with their null values, screen templates and edit masks, and two lookups.
// Relies on nothing but the standard library.
//
// FieldDef record, 64 bytes, little-endian (integers int16 two's complement,
// reals IEEE 754 double); the header record (element 0 of a form) reuses some
// words under other names, given after the slash:
//
//   OFFSET SIZE DESCRIPTION
//   0      2    Start / FieldCount: 1-based first byte in the data record
//                (recomputed at load) / number of fields of the form
//   2      2    Row / RecordLength: screen row / data record length
//   4      2    LeftCol: first screen column
//   6      2    RightCol: last screen column
//   8      2    StoreLen: bytes in the data record
//   10     2    FieldType: type code (0 in a header record)
//   12     8    TypeChars: type-specific characters
//   20     4    Reserved: carried unchanged
//   24     8    FieldName: upper case, space padded
//   32     2    Decimals: decimal places, negative = free format
//   34     2    DataFileNo: reserved in a field record / open data file
//   36     2    Protected: 0 editable, -1 skipped by everything, other skipped
//   38     2    Extra / NotesFileNo: per-type word / open notes file
//   40     8    MinValue
//   48     8    MaxValue
//   56     8    CurrencyText: replaces "$" of a currency field when it has none
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace warble {

inline constexpr int kFieldDefSize = 64;

// Field type codes (FieldDef::FieldType).
inline constexpr int16_t kHeaderType = 0;
inline constexpr int16_t kTextField = 1;
inline constexpr int16_t kUpperField = 2;
inline constexpr int16_t kIntegerField = 3;
inline constexpr int16_t kSingleField = 4;
inline constexpr int16_t kDoubleField = 5;
inline constexpr int16_t kDateField = 6;  // month first
inline constexpr int16_t kPhoneField = 7;
inline constexpr int16_t kSocialSecurityField = 8;
inline constexpr int16_t kZipField = 9;
inline constexpr int16_t kCurrencyField = 10;
inline constexpr int16_t kCalculatedField = 11;
inline constexpr int16_t kLogicalField = 14;
inline constexpr int16_t kDigitTextField = 16;
inline constexpr int16_t kMemoField = 17;
inline constexpr int16_t kLongField = 18;
inline constexpr int16_t kDayFirstDateField = 19;
inline constexpr int16_t kChoiceField = 22;
inline constexpr int16_t kProperNameField = 23;
inline constexpr int16_t kButtonField = 24;

// Null values stored for an empty field.
inline constexpr int16_t kNullInteger = -32767;                     // bytes 01 80
inline constexpr int32_t kNullLong = -2147483647;                   // bytes 01 00 00 80
inline constexpr int16_t kNullDate = -32767;                        // day number of no date
inline constexpr uint32_t kNullSingleBits = 0xFF7FFFFDu;            // -3.402823E+38
inline constexpr uint64_t kNullDoubleBits = 0xFFEFFFFFFFFFFFE2ull;  // -1.79769313486231E+308

// Edit mask characters: a position the operator types into, and a literal.
inline constexpr char kMaskInput = 19;
inline constexpr char kMaskLiteral = 29;

// An 8-byte text member (TypeChars, FieldName, CurrencyText).
using Text8 = std::array<char, 8>;

struct FieldDef {
  int16_t Start = 0;  // header: FieldCount
  int16_t Row = 0;    // header: RecordLength
  int16_t LeftCol = 0;
  int16_t RightCol = 0;
  int16_t StoreLen = 0;
  int16_t FieldType = 0;
  Text8 TypeChars{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::array<uint8_t, 4> Reserved{};
  Text8 FieldName{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int16_t Decimals = 0;
  int16_t DataFileNo = 0;  // reserved word in a field record
  int16_t Protected = 0;
  int16_t Extra = 0;  // header: NotesFileNo
  double MinValue = 0;
  double MaxValue = 0;
  Text8 CurrencyText{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  // Header-record names of the shared words.
  int16_t& FieldCount() { return Start; }
  int16_t FieldCount() const { return Start; }
  int16_t& RecordLength() { return Row; }
  int16_t RecordLength() const { return Row; }
  int16_t& NotesFileNo() { return Extra; }
  int16_t NotesFileNo() const { return Extra; }
  // Display width of a field.
  int Width() const { return RightCol - LeftCol + 1; }
};

// Element 0 is the header of the first form; 1..N its fields; a chain of forms
// continues with the next header. The upper bound is size() - 1.
using FieldDefs = std::vector<FieldDef>;

// Rows 0..N by columns 0..2: (0,0) the data record; (i,0) screen text, (i,1)
// help text, (i,2) converted formula of field i.
using FormValues = std::vector<std::array<std::string, 3>>;

// The words the application and the form editor share between calls: the
// twelve of the form engine, and LeftFieldNo, the one report the application
// needs to check a field whatever key left it.
struct EditState {
  int FirstIndex = 0;
  int FieldNo = 0;
  int PrevFieldNo = 0;
  int Edited = 0;
  int KeyCode = 0;
  int CursorPos = 0;
  int InsertMode = 0;
  int ClickCount = 0;
  int ClickRow = 0;
  int ClickCol = 0;
  int ListOpen = 0;
  // Whether the operator changed the form since it was prepared.
  bool Changed = false;
  // The field the last call left, checked and packed when it was edited (0:
  // the call left no field). Set by every way out of a field alike (a move,
  // a key the editor does not use, a click), also when the editor ends up on
  // the same field again (Shift-Tab on the first field, PgDn on the last),
  // so the application runs its lookups for exactly the calls that left one.
  int LeftFieldNo = 0;
};

// Pick lists: lists[k] is column k; lists[k][0] the field numbers using the
// list ("3,7"), lists[k][1..] its choices up to the first empty element.
using ChoiceLists = std::vector<std::vector<std::string>>;

// The application's table of pick lists: a single empty element, so that its
// choice fields have no lists. Nothing changes it while the program runs.
const ChoiceLists& AppChoiceLists();

// Column of lists whose field-number element names field, or -1.
int FindChoiceList(const ChoiceLists& lists, int field);

// Encodes def as its 64 file bytes, appended to out.
void EncodeFieldDef(const FieldDef& def, std::string& out);

// Decodes the first 64 bytes of bytes (which must hold at least 64).
FieldDef DecodeFieldDef(std::string_view bytes);

// The 8 bytes of an 8-byte member as a string.
std::string Text8String(const Text8& text);

// text filled with spaces or cut to 8 bytes.
Text8 MakeText8(std::string_view text, char fill = ' ');

// The type that decides checking, format and storage: Extra of a calculated
// field, FieldType otherwise.
int16_t EffectiveType(const FieldDef& def);

// Input class of the editor for a type code (calculated: pass its Extra), -1 unknown.
int InputClass(int16_t type);

// Fixed number of data-record bytes of a type, or 0 when it stores its screen
// text (StoreLen = display width) or nothing (button).
int FixedStoreLen(int16_t type);

// Screen text of an empty masked field ("  -  -20  " for dates), "" for others.
std::string_view ScreenTemplate(int16_t type);

// Edit mask of a masked type (kMaskInput / kMaskLiteral per column), "" for others.
std::string_view EditMask(int16_t type);

// Data-record bytes of an empty field of def (by its effective type and StoreLen).
std::string NullValueBytes(const FieldDef& def);

// Index of the last field of the last form of the chain starting at element 0.
int16_t LastFieldIndex(const FieldDefs& defs);

// Field of the form at element 0 whose FieldName equals name (upper-cased,
// filled or cut to 8); 0 when none.
int16_t FindField(std::string_view name, const FieldDefs& defs);

}  // namespace warble
