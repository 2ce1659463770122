// Reading form definitions from the .QFL file: names, areas, sections,
// formulas converted at load, start positions, chains and damaged files.
#include <gtest/gtest.h>

#include "forms/byte_order.h"
#include "forms/calculated_fields.h"
#include "forms/screen_library.h"
#include "library_fixture.h"

namespace warble {
namespace {

using testing::Field;
using testing::ReadFile;
using testing::SimpleForm;
using testing::WriteFile;

// Each test writes a small library to disk and reads form definitions back through
// CountFormFields, LocateFormDefs or ReadFormDefs; some replace or damage the .QFL bytes in
// between. The layout they rely on is a directory of 12-byte entries (an 8-byte name, then a
// 4-byte position), followed by one area per form. An area holds a 64-byte header record, a
// 64-byte record per field, and then the help and formula lines. In the arrays, slot 0 of a form
// is its header and its fields follow from slot 1. Output variables often start at odd values, so
// that a result the call never wrote shows up.
class FormDefsTest : public testing::TempDirTest {};

// An invoice-like form: quantity, price, amount = quantity * price.
LibraryForm LineForm(const std::string& name = "LINES") {
  LibraryForm f = SimpleForm(name);
  // The last argument is the stored length in the record. NOTE gives none and takes its screen
  // width, columns 5 to 24, so the record is 2 + 8 + 8 + 20 = 38 bytes; tests below count on that
  // total.
  f.Fields = {Field(kIntegerField, 3, 5, 9, "QTY", 2), Field(kCurrencyField, 3, 12, 22, "PRICE", 8),
              Field(kCalculatedField, 3, 25, 36, "AMOUNT", 8), Field(kTextField, 4, 5, 24, "NOTE")};
  f.Fields[2].Extra = kCurrencyField;
  f.Fields[0].Start = 99;  // stored starts are ignored
  f.HelpTexts = {"How many", "", "Quantity times price", "Anything"};
  f.Formulas = {"", "", "QTY*PRICE", ""};
  return f;
}

TEST_F(FormDefsTest, ReadsRecordsHelpAndConvertedFormulas) {
  WriteScreenLibrary("Warb15", {LineForm()});
  std::string lib = "Warb15";
  // One slot for the header and one for each of the four fields.
  FieldDefs defs(5);
  FormValues values(5);
  int16_t error = 9;
  ASSERT_EQ(CountFormFields(lib, "LINES"), 4);
  ReadFormDefs(lib, "LINES", 0, defs, values, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(defs[0].FieldCount(), 4);
  EXPECT_EQ(defs[0].FieldType, kHeaderType);
  EXPECT_EQ(Text8String(defs[2].FieldName), "PRICE   ");
  EXPECT_EQ(defs[3].Extra, kCurrencyField);
  // Start positions laid out from the stored lengths, without gaps.
  EXPECT_EQ(defs[1].Start, 1);
  // Each start is the previous start plus the previous length, counted from 1: 1 + 2 = 3, 3 + 8 =
  // 11, 11 + 8 = 19. The 99 stored for QTY plays no part.
  EXPECT_EQ(defs[2].Start, 3);
  EXPECT_EQ(defs[3].Start, 11);
  EXPECT_EQ(defs[4].Start, 19);
  EXPECT_EQ(defs[0].RecordLength(), 2 + 8 + 8 + 20);
  // In each field's values, index 1 is the help text and index 2 the formula.
  EXPECT_EQ(values[1][1], "How many");
  EXPECT_EQ(values[2][1], "");
  EXPECT_EQ(values[4][1], "Anything");
  // The formula is converted against the records just read.
  std::string expected = "QTY*PRICE";
  ConvertFormula(expected, defs);
  // Without this check, a ConvertFormula that changed nothing would let the next comparison pass
  // on plain text.
  EXPECT_NE(expected, "QTY*PRICE");
  EXPECT_EQ(values[3][2], expected);
  EXPECT_EQ(values[3][2].find("QTY"), std::string::npos);
  EXPECT_EQ(values[1][2], "");
}

TEST_F(FormDefsTest, LibraryNamesAndExtensions) {
  WriteScreenLibrary("warb15.qsl", {LineForm()});
  // The companion of a name ending in ".qsl" is ".QFL", matched without case.
  EXPECT_EQ(FormFileName("warb15.qsl"), "warb15.QFL");
  EXPECT_EQ(FormFileName("Warb15"), "Warb15.QFL");
  // A "." in a directory of a path does not start the extension.
  EXPECT_EQ(FormFileName("/home/j.smith/Warb15.QSL"), "/home/j.smith/Warb15.QFL");
  EXPECT_EQ(FormFileName("/opt/v1.2/Warb15"), "/opt/v1.2/Warb15.QFL");
  EXPECT_EQ(CountFormFields("Warb15", "LINES"), 4);
  EXPECT_EQ(CountFormFields("Warb15.QSL", "LINES"), 4);
  EXPECT_EQ(CountFormFields("WARB15.QSL", "LINES"), 4);
  // A library that does not exist counts as zero fields, the same answer as an unknown form.
  EXPECT_EQ(CountFormFields("Other", "LINES"), 0);
}

TEST_F(FormDefsTest, FormNamesInTheFormFileAreExact) {
  WriteScreenLibrary("Warb15", {LineForm("LABEXP"), LineForm("CUSTOMER")});
  // Names are compared on exactly eight characters, case included: a shorter request is padded
  // with blanks on the right and a longer one is cut. So "LABEXP  " and "CUSTOMERS" match, while a
  // leading blank or a missing last letter does not.
  EXPECT_EQ(CountFormFields("Warb15", "LABEXP"), 4);
  EXPECT_EQ(CountFormFields("Warb15", "labexp"), 0);
  EXPECT_EQ(CountFormFields("Warb15", " LABEXP"), 0);
  EXPECT_EQ(CountFormFields("Warb15", "LABEXP  "), 4);
  // An 8-character name, asked for with 8 or more characters.
  EXPECT_EQ(CountFormFields("Warb15", "CUSTOMER"), 4);
  EXPECT_EQ(CountFormFields("Warb15", "CUSTOMERS"), 4);
  EXPECT_EQ(CountFormFields("Warb15", "CUSTOME"), 0);
}

TEST_F(FormDefsTest, TwoFormAreasMeetExactly) {
  LibraryForm second = LineForm("SECOND");
  second.HelpTexts.clear();
  second.Formulas.clear();
  WriteScreenLibrary("Warb15", {LineForm("FIRST"), second});
  const std::string qfl = ReadFile("Warb15.QFL");
  OsFile file;
  int32_t start1 = 0, end1 = 0, start2 = 0, end2 = 0;
  int16_t error = 5;
  LocateFormDefs("Warb15.QSL", "FIRST", file, start1, end1, error);
  ASSERT_EQ(error, 0);
  LocateFormDefs("Warb15.QSL", "SECOND", file, start2, end2, error);
  ASSERT_EQ(error, 0);
  // Positions count from 1, so the first area begins right after the two directory entries, at
  // byte 25.
  EXPECT_EQ(start1, 2 * 12 + 1);
  // The end reported for an area that is not the last is the start of the next one; for the last
  // area it is the file size.
  EXPECT_EQ(end1, start2);
  EXPECT_EQ(end2, static_cast<int32_t>(qfl.size()));
  // The second form has no sections: its records end the file.
  EXPECT_EQ(end2 - start2 + 1, 5 * 64);
  LocateFormDefs("Warb15.QSL", "THIRD", file, start2, end2, error);
  EXPECT_EQ(error, 1);
}

TEST_F(FormDefsTest, MissingFileAndFormLeaveTheArrays) {
  FieldDefs defs(2);
  // Marks a slot that a successful read would fill, so that a failed read touching the arrays is
  // noticed.
  defs[1].FieldName = MakeText8("KEEP");
  FormValues values(2);
  values[1][1] = "kept";
  int16_t error = 0;
  ReadFormDefs("Nothing", "LINES", 0, defs, values, error);
  // A missing file gives -1, a form missing from an existing file gives 1.
  EXPECT_EQ(error, -1);
  WriteScreenLibrary("Warb15", {LineForm()});
  ReadFormDefs("Warb15", "NOFORM", 0, defs, values, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Text8String(defs[1].FieldName), "KEEP    ");
  EXPECT_EQ(values[1][1], "kept");
}

TEST_F(FormDefsTest, ChainContinuesStartsAndRecordLength) {
  LibraryForm second = SimpleForm("MORE");
  second.Fields = {Field(kTextField, 8, 5, 10, "EXTRA"), Field(kLongField, 9, 5, 12, "COUNT", 4)};
  WriteScreenLibrary("Warb15", {LineForm(), second});
  // Five slots for LINES and its header, three for MORE, whose header goes to the base index 5
  // passed to the second read.
  FieldDefs defs(5 + 3);
  FormValues values(5 + 3);
  int16_t error = 0;
  ReadFormDefs("Warb15", "LINES", 0, defs, values, error);
  ASSERT_EQ(error, 0);
  ReadFormDefs("Warb15", "MORE", 5, defs, values, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(defs[5].FieldCount(), 2);
  EXPECT_EQ(defs[6].Start, 39);  // after the first form's 38 bytes
  // EXTRA is 6 bytes wide, so COUNT starts at 39 + 6 = 45 and its 4 bytes end the record at 48.
  // That total is kept in slot 0, the header of the first form in the chain.
  EXPECT_EQ(defs[7].Start, 45);
  EXPECT_EQ(defs[0].RecordLength(), 48);
  EXPECT_EQ(LastFieldIndex(defs), 7);
}

TEST_F(FormDefsTest, FormWithoutFields) {
  LibraryForm empty = SimpleForm("EMPTY");
  WriteScreenLibrary("Warb15", {empty, LineForm()});
  FieldDefs defs(1);
  FormValues values(1);
  int16_t error = 3;
  EXPECT_EQ(CountFormFields("Warb15", "EMPTY"), 0);
  ReadFormDefs("Warb15", "EMPTY", 0, defs, values, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(defs[0].FieldCount(), 0);
  EXPECT_EQ(defs[0].RecordLength(), 0);
  EXPECT_EQ(LastFieldIndex(defs), 0);
}

TEST_F(FormDefsTest, AReplacedFormFileIsReadAfresh) {
  WriteScreenLibrary("Warb15", {LineForm("AAA"), LineForm("BBB")});
  EXPECT_EQ(CountFormFields("Warb15", "BBB"), 4);
  // A different file under the same name: the same request finds the form
  // where the new file has it.
  LibraryForm small = SimpleForm("BBB");
  small.Fields = {Field(kTextField, 3, 5, 9, "ONLY")};
  WriteScreenLibrary("Warb15", {small});
  OsFile file;
  int32_t start = 0, end = 0;
  int16_t error = 0;
  LocateFormDefs("Warb15", "BBB", file, start, end, error);
  EXPECT_EQ(error, 0);
  // With a single directory entry the area starts at 13. In the first file BBB was the second of
  // two entries, so a remembered position would be wrong here.
  EXPECT_EQ(start, 13);
  EXPECT_EQ(CountFormFields("Warb15", "BBB"), 1);
}

// Rewrites the .QFL so that its last form ends in the given raw section bytes.
void AppendRaw(const std::string& name, const std::string& bytes) {
  // The last area runs to the end of the file, so appended bytes become its sections. Callers
  // clear the help texts and formulas first, so that the new bytes directly follow the field
  // records.
  std::string qfl = testing::ReadFile(name);
  testing::WriteFile(name, qfl + bytes);
}

TEST_F(FormDefsTest, LineEndMarkIsDroppedAndLongLineStopsTheSections) {
  LibraryForm f = LineForm();
  f.HelpTexts.clear();
  f.Formulas.clear();
  WriteScreenLibrary("Warb15", {f});
  // The first H section gives one line to each of the four fields, an empty line for PRICE. The
  // second opens with a 200-character line, which ends the reading: "one" is not overwritten, and
  // the "b" after it never reaches PRICE.
  AppendRaw("Warb15.QFL",
            "Hone\x1A\r\n\r\nthree\r\nfour\r\nH" + std::string(200, 'x') + "\r\nb\r\n\r\n\r\n");
  FieldDefs defs(5);
  FormValues values(5);
  int16_t error = 7;
  ReadFormDefs("Warb15", "LINES", 0, defs, values, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(values[1][1], "one");
  EXPECT_EQ(values[3][1], "three");
  EXPECT_EQ(values[4][1], "four");
  EXPECT_EQ(values[2][1], "");
}

TEST_F(FormDefsTest, SectionCutShortKeepsWhatWasRead) {
  LibraryForm f = LineForm();
  f.HelpTexts.clear();
  f.Formulas.clear();
  WriteScreenLibrary("Warb15", {f});
  AppendRaw("Warb15.QFL", "Hfirst\r\nsecond");
  FieldDefs defs(5);
  FormValues values(5);
  int16_t error = 7;
  ReadFormDefs("Warb15", "LINES", 0, defs, values, error);
  EXPECT_EQ(values[1][1], "first");
  // The last line counts even though the file ends before its line end; the fields after it have
  // no help.
  EXPECT_EQ(values[2][1], "second");
  EXPECT_EQ(values[3][1], "");
  EXPECT_EQ(defs[0].RecordLength(), 38);
}

TEST_F(FormDefsTest, RecordsCutShortAndHugeCountsDoNotReadOutside) {
  WriteScreenLibrary("Warb15", {LineForm()});
  std::string qfl = ReadFile("Warb15.QFL");
  const size_t area = 12;
  // Cut inside the third field record.
  WriteFile("Warb15.QFL", qfl.substr(0, area + size_t{64} * 3 + 10));
  FieldDefs defs(5);
  FormValues values(5);
  int16_t error = 0;
  ReadFormDefs("Warb15", "LINES", 0, defs, values, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Text8String(defs[2].FieldName), "PRICE   ");
  EXPECT_EQ(Text8String(defs[3].FieldName), std::string(8, ' '));
  // A count far beyond the file, and a negative one.
  for (uint16_t count : {uint16_t{0x7FFF}, uint16_t{0x8000}}) {
    std::string damaged = qfl;
    // The field count is the first two bytes of the area, low byte first.
    damaged[area] = static_cast<char>(count & 0xFF);
    damaged[area + 1] = static_cast<char>(count >> 8);
    WriteFile("Warb15.QFL", damaged);
    const int16_t n = CountFormFields("Warb15", "LINES");
    // 0x7FFF is the largest signed 16-bit value and is returned as it stands; 0x8000 is negative
    // in 16 bits and counts as no fields.
    EXPECT_EQ(n, count == 0x7FFF ? 0x7FFF : 0);
    FieldDefs d(1);
    FormValues v(1);
    ReadFormDefs("Warb15", "LINES", 0, d, v, error);
    // The one-slot array is grown to the count plus the header, even though the file holds only
    // four field records.
    EXPECT_EQ(d.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(d[0].FieldCount(), n);
  }
}

// The index of a form file read whole finds every form where the image's own
// lookup does, for whole, cut-short and unread files: the first of two
// entries of one name, exact names, a directory cut off inside an entry.
TEST_F(FormDefsTest, AreaIndexAnswersAsTheImageDoes) {
  LibraryForm second = LineForm("SECOND");
  second.HelpTexts.clear();
  WriteScreenLibrary("Warb15", {LineForm("FIRST"), second, LineForm("FIRST")});
  const std::string qfl = ReadFile("Warb15.QFL");
  const std::string names[] = {"FIRST", "SECOND", "THIRD", "first", "FIRST   ", "SECONDXYZ", ""};
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
  };
  const Case cases[] = {
      {"whole file", qfl, true},
      {"cut inside entry 2", qfl.substr(0, 12 + 5), true},
      {"cut after the directory", qfl.substr(0, 3 * 12 + 10), true},
      {"shorter than an entry", qfl.substr(0, 11), true},
      {"not read", "", false},
  };
  for (const Case& c : cases) {
    FormFileImage image;
    image.bytes = c.bytes;
    image.read = c.read;
    FormAreaIndex index;
    IndexFormAreas(image, index);
    for (const std::string& name : names) {
      // Both lookups start from the same odd values, so they must also agree on which outputs they
      // leave alone when a form is not found.
      int32_t s1 = -7, e1 = -7, s2 = -7, e2 = -7;
      int16_t err1 = 9, err2 = 9;
      LocateFormDefs(image, name, s1, e1, err1);
      LocateFormDefs(index, name, s2, e2, err2);
      EXPECT_EQ(err2, err1) << c.what << " / " << name;
      EXPECT_EQ(s2, s1) << c.what << " / " << name;
      EXPECT_EQ(e2, e1) << c.what << " / " << name;
    }
  }
  // The duplicate name finds the first area, which ends where SECOND begins.
  FormFileImage image;
  image.bytes = qfl;
  image.read = true;
  FormAreaIndex index;
  IndexFormAreas(image, index);
  int32_t start = 0, end = 0, start2 = 0, end2 = 0;
  int16_t error = 9;
  LocateFormDefs(index, "FIRST", start, end, error);
  ASSERT_EQ(error, 0);
  LocateFormDefs(index, "SECOND", start2, end2, error);
  ASSERT_EQ(error, 0);
  // Three directory entries of 12 bytes come first, so the first area starts at 37.
  EXPECT_EQ(start, 3 * 12 + 1);
  EXPECT_EQ(end, start2);
}

TEST_F(FormDefsTest, DirectoryPositionsOutsideTheFile) {
  WriteScreenLibrary("Warb15", {LineForm()});
  std::string qfl = ReadFile("Warb15.QFL");
  // Two positions before the first byte, which is 1, and one far past the end.
  for (int32_t pos : {0, -5, 1 << 30}) {
    std::string damaged = qfl;
    std::string word;
    le::Put32(word, static_cast<uint32_t>(pos));
    // The position is the last four bytes of the only directory entry, after its 8-byte name.
    damaged.replace(8, 4, word);
    WriteFile("Warb15.QFL", damaged);
    EXPECT_EQ(CountFormFields("Warb15", "LINES"), 0) << pos;
    FieldDefs d(1);
    FormValues v(1);
    int16_t error = 0;
    ReadFormDefs("Warb15", "LINES", 0, d, v, error);
    // An area outside the file reads as a form without fields.
    EXPECT_EQ(d[0].FieldCount(), 0);
  }
  WriteFile("Warb15.QFL", "");
  EXPECT_EQ(CountFormFields("Warb15", "LINES"), 0);
}

}  // namespace
}  // namespace warble
