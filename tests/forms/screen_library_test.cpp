// Drawing forms from the screen library: names, runs, rows, shadows, damaged
// libraries, the in-memory path and the whole load sequence.
#include "forms/screen_library.h"

#include <gtest/gtest.h>

#include "console/video.h"
#include "display_fixture.h"
#include "forms/byte_order.h"
#include "library_fixture.h"

namespace warble {
namespace {

using testing::ReadFile;
using testing::SimpleForm;
using testing::WriteFile;

// Fixture for tests that write libraries into a private directory and draw from them. ConsoleTest
// supplies the screen and terminal_, and the relative name "Warb15" resolves inside the directory
// held by dir_, so no library outlives its test.
class LibraryScreenTest : public testing::ConsoleTest {
 protected:
  // Draws formName from library "Warb15" with screen handling 0.
  int16_t Show(const std::string& formName, int16_t handling = kShadow) {
    // ShowFormScreen rewrites the library name it is given (a test below sees "warb15" become
    // "warb15.QSL"), so every call starts from a fresh local string.
    std::string lib = "Warb15";
    // 99 is a value no test here expects, so a call that forgot to set the error would be noticed.
    int16_t error = 99;
    ShowFormScreen(lib, formName, 0, handling, error);
    attrWord_ = handling;
    return error;
  }
  // What ShowFormScreen left in its handling argument on the last Show. Show takes handling by
  // value, so this member is how a test gets at the result.
  int16_t attrWord_ = 0;
  testing::ScopedTempDir dir_;
};

TEST_F(LibraryScreenTest, DrawsTheFormWithItsShadow) {
  LibraryForm f = SimpleForm("LABEXP", 3, 10, 8, 50, 0x1E);
  f.Effect = 0;
  WriteScreenLibrary("Warb15", {f});
  PaintOldScreen();
  // A copy, because it must keep the picture from before the draw; s below can be a reference, as
  // it is read after the draw.
  const Screen old = CurrentScreen();
  ASSERT_EQ(Show("LABEXP"), 0);
  // The handling word comes back with the form's 25 rows in its high byte and the effect 0 in its
  // low byte: 25 * 256 = 6400.
  EXPECT_EQ(attrWord_, 25 << 8);
  const Screen& s = CurrentScreen();
  EXPECT_EQ(s.At(3, 10).ch, '.');
  EXPECT_EQ(s.At(8, 50).attr, 0x1E);
  // Right shadow: columns 51-52 from row 4 to row 9; bottom shadow: row 9
  // from column 12 to 50. Characters are kept.
  EXPECT_EQ(s.At(4, 51).attr, 8);
  EXPECT_EQ(s.At(9, 52).attr, 8);
  EXPECT_EQ(s.At(9, 52).ch, old.At(9, 52).ch);
  // The right shadow begins one row below the form's top, so row 3 beside the form keeps its old
  // colour; likewise the bottom shadow begins two columns in from the left edge.
  EXPECT_EQ(s.At(3, 51).attr, old.At(3, 51).attr);
  EXPECT_EQ(s.At(9, 12).attr, 8);
  EXPECT_EQ(s.At(9, 11).attr, old.At(9, 11).attr);
  EXPECT_EQ(s.At(10, 51).attr, old.At(10, 51).attr);
  // Outside the form and shadow the screen is as it was.
  EXPECT_EQ(s.At(1, 1), old.At(1, 1));
}

TEST_F(LibraryScreenTest, NoShadowPastTheRightEdgeOrBottomRow) {
  WriteScreenLibrary("Warb15",
                     {SimpleForm("EDGE79", 2, 5, 10, 79), SimpleForm("EDGE80", 2, 5, 10, 80),
                      SimpleForm("BOTTOM", 20, 5, 25, 60)});
  for (const char* name : {"EDGE79", "EDGE80"}) {
    ClearRect(1, 1, 25, 80, 7);
    ASSERT_EQ(Show(name), 0);
    // The right shadow is two columns wide and is dropped whole if both do not fit. With the form
    // ending at column 79, column 80 is free but stays 7; with the form ending at 80, that cell is
    // the form's own 0x1F.
    EXPECT_EQ(CurrentScreen().At(5, 80).attr, std::string(name) == "EDGE79" ? 7 : 0x1F) << name;
    EXPECT_EQ(CurrentScreen().At(11, 20).attr, 8) << name;  // the bottom shadow is there
  }
  ClearRect(1, 1, 25, 80, 7);
  ASSERT_EQ(Show("BOTTOM"), 0);
  EXPECT_EQ(CurrentScreen().At(25, 61).attr, 8);  // right shadow stops at the last row
  EXPECT_EQ(CurrentScreen().At(19, 61).attr, 7);
  // No bottom shadow: the form ends on the last row.
  EXPECT_EQ(ScreenRows(), 25);
  // The form covers columns 5-60 and its right shadow 61-62, so 4 and 63 are the nearest cells
  // that must keep the cleared colour.
  for (int c : {1, 4, 63, 80}) EXPECT_EQ(CurrentScreen().At(25, c).attr, 7) << c;
}

TEST_F(LibraryScreenTest, NoShadowWithHandlingMinusTwoOrMinusThree) {
  WriteScreenLibrary("Warb15", {SimpleForm("PLAIN", 2, 5, 10, 60)});
  for (int16_t handling : {kNoResetNoShadow, kResetNoShadow}) {
    ClearRect(1, 1, 25, 80, 7);
    // Row 20 lies below the form's rows 2-10, so the draw itself cannot cover this text; whether
    // its "k" survives shows whether the screen was reset.
    PrintAt("keep", 20, 1, 7);
    ASSERT_EQ(Show("PLAIN", handling), 0);
    EXPECT_EQ(CurrentScreen().At(5, 61).attr, 7);
    EXPECT_EQ(CurrentScreen().At(11, 20).attr, 7);
    // -3 resets (clears) the screen, -2 draws over it.
    EXPECT_EQ(CurrentScreen().At(20, 1).ch, handling == kResetNoShadow ? ' ' : 'k');
  }
}

TEST_F(LibraryScreenTest, RunsCrossRowsAndCountZeroIsOneCell) {
  // Rectangle rows 2-3, columns 1-3: A, run of 4 x "=" from the last cell of
  // row 2 into row 3, then a single cell of character 7 as a run of count 0.
  LibraryForm f;
  f.Name = "RUNS";
  // Four bytes give top, left, bottom and right, then come character and attribute pairs.
  // Character 7 introduces a run: count, character, attribute. The count is the number of repeats
  // after the first cell, so 2 gives three "=" and the six cells are exactly filled. The explicit
  // lengths keep the zero count from ending the string. "A\x1F" and "B\x1F" stay separate literals
  // because a hex escape would swallow the B as another digit.
  f.Image = std::string("\x02\x01\x03\x03", 4) + "A\x1F" + "B\x1F" +
            std::string("\x07\x02=\x2E", 4) + std::string("\x07\x00\x07\x4F", 4);
  WriteScreenLibrary("Warb15", {f});
  ASSERT_EQ(Show("RUNS"), 0);
  const Screen& s = CurrentScreen();
  EXPECT_EQ(s.At(2, 1).ch, 'A');
  EXPECT_EQ(s.At(2, 2).ch, 'B');
  EXPECT_EQ(s.At(2, 3).ch, '=');
  EXPECT_EQ(s.At(3, 1).ch, '=');
  EXPECT_EQ(s.At(3, 2).ch, '=');
  EXPECT_EQ(s.At(3, 2).attr, 0x2E);
  EXPECT_EQ(s.At(3, 3).ch, 7);
  EXPECT_EQ(s.At(3, 3).attr, 0x4F);
}

TEST_F(LibraryScreenTest, PackedImagesRoundTripThroughTheWriter) {
  std::vector<ImageCell> cells = PatternCells(5, 2, 9, 79);
  // The rectangle is 78 columns wide, so cells 10 to 199 run from row 5, column 12 to row 7,
  // column 45: 190 equal cells.
  for (size_t i = 10; i < 200; ++i) cells[i] = ImageCell{196, 0x1B};  // a long line across rows
  // Character 7 is also the run marker, so a lone one must be packed as a run of count 0 or the
  // reader would take the bytes after it for a count and a cell.
  cells[3] = ImageCell{7, 0x30};
  LibraryForm f;
  f.Name = "ROUND";
  f.Image = PackScreenImage(5, 2, 9, 79, cells);
  EXPECT_LT(f.Image.size(), cells.size() * 2);
  WriteScreenLibrary("Warb15", {f});
  const Screen before = CurrentScreen();
  ASSERT_EQ(Show("ROUND", kNoResetNoShadow), 0);
  // Comparing all 25 rows also proves that nothing outside the rectangle changed.
  EXPECT_TRUE(SameRows(CurrentScreen(), Overlay(before, 5, 2, 9, 79, cells), 1, 25));
}

TEST_F(LibraryScreenTest, FormNamesInTheScreenLibrary) {
  WriteScreenLibrary("Warb15", {SimpleForm("LABEXP"), SimpleForm("CUSTOMER")});
  EXPECT_EQ(Show("LABEXP"), 0);
  EXPECT_EQ(Show("  labexp "), 0);
  EXPECT_EQ(Show("CUSTOMER"), 0);
  EXPECT_EQ(Show("customers"), 0);  // cut to 8
  // A name that is merely the beginning of a stored one does not match.
  EXPECT_EQ(Show("CUSTOME"), kFormNotFound);
  EXPECT_EQ(Show("NOSUCH"), kFormNotFound);
  std::string lib = "warb15";  // names are matched without regard to case
  int16_t handling = 0, error = 9;
  ShowFormScreen(lib, "LABEXP", 0, handling, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(lib, "warb15.QSL");
  // A library in a directory whose name holds a ".".
  std::filesystem::create_directory("v1.2");
  // The dot in the directory name must not be taken for the start of an extension, or ".QSL" would
  // not be added.
  WriteScreenLibrary("v1.2/Pair", {SimpleForm("LABEXP")});
  std::string pathed = "v1.2/Pair";
  ShowFormScreen(pathed, "LABEXP", 0, handling, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(pathed, "v1.2/Pair.QSL");
  OsFile file;
  int32_t start = 0, end = 0;
  // pathed already ends in ".QSL" here, rewritten by the draw above; the search for the field
  // definitions has to accept that form of the name too.
  LocateFormDefs(pathed, "LABEXP", file, start, end, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(start, 13);
  std::string missing = "Absent";
  ShowFormScreen(missing, "LABEXP", 0, handling, error);
  EXPECT_EQ(error, kLibraryMissing);
}

TEST_F(LibraryScreenTest, FormForMoreRowsThanTheDisplayOffers) {
  LibraryForm tall = SimpleForm("TALL", 1, 1, 43, 80);
  tall.DesignedRows = 43;
  WriteScreenLibrary("Warb15", {tall, SimpleForm("SMALL")});
  // A display without colours is the monochrome adapter (code 1): 25 rows.
  terminal_.SetColour(false);
  // The terminal is set again after every colour change and before the next draw, so the display
  // is judged by the new setting.
  SetTerminal(&terminal_);
  PaintOldScreen();
  const Screen old = CurrentScreen();
  EXPECT_EQ(Show("TALL"), kScreenTooShort);
  // A refused form must leave the screen untouched, which means the row check comes before any
  // drawing.
  EXPECT_TRUE(SameRows(CurrentScreen(), old, 1, 25));
  // On a colour display (code 7) the screen switches to 43 rows.
  terminal_.SetColour(true);
  SetTerminal(&terminal_);
  EXPECT_EQ(Show("TALL"), 0);
  EXPECT_EQ(ScreenRows(), 43);
  EXPECT_EQ(CurrentScreen().At(43, 80).ch, '.');
}

TEST_F(LibraryScreenTest, DamagedLibrariesAreReportedNotRead) {
  LibraryForm second;
  second.Name = "SECOND";
  second.Image = PackScreenImage(2, 2, 20, 78, PatternCells(2, 2, 20, 78));
  WriteScreenLibrary("Warb15", {SimpleForm("FIRST"), second});
  const std::string good = ReadFile("Warb15.QSL");
  PaintOldScreen();
  const Screen old = CurrentScreen();
  struct Case {
    const char* what;
    std::string bytes;
    int16_t error;
    const char* form = "SECOND";
  };
  // Returns the good library with the little-endian word at byte offset at replaced. A 7-byte
  // prefix comes first, then the form count at 7 and the marker 26 at 9. Directory entry k starts
  // at 7 + 14 * k with the block's word index, followed by its length, so offsets 35 and 37 belong
  // to SECOND.
  auto with = [&](size_t at, uint16_t word) {
    std::string b = good;
    b[at] = static_cast<char>(word & 0xFF);
    b[at + 1] = static_cast<char>(word >> 8);
    return b;
  };
  // "directory cut" keeps 41 bytes: entry 2 starts at 35 and its name at 41, so the name is gone
  // and the form is not found, while damage to the block itself gives kLibraryMissing. With a
  // count of 65535 the search for NOSUCH has to stop at the end of the data. A length under 4
  // cannot even hold the rectangle.
  const Case cases[] = {
      {"wrong marker", with(9, 27), kLibraryMissing},
      {"empty file", "", kLibraryMissing},
      {"prefix only", good.substr(0, 9), kLibraryMissing},
      {"directory cut", good.substr(0, 7 + 14 + 20), kFormNotFound},
      {"count beyond the file", with(7, 0xFFFF), kFormNotFound, "NOSUCH"},
      {"block past the end", with(7 + 28, 0xFFF0), kLibraryMissing},
      {"block length too long", with(7 + 30, 0xFFFF), kLibraryMissing},
      {"block length under 4", with(7 + 30, 3), kLibraryMissing},
      {"last block cut", good.substr(0, good.size() - 40), kLibraryMissing},
  };
  for (const Case& c : cases) {
    WriteFile("Warb15.QSL", c.bytes);
    EXPECT_EQ(Show(c.form), c.error) << c.what;
    // The block has to be checked before the first cell is drawn; a half-drawn form would fail
    // here.
    EXPECT_TRUE(SameRows(CurrentScreen(), old, 1, 25)) << c.what;
  }
}

TEST_F(LibraryScreenTest, LibraryBeyondSixtyFourKilobytes) {
  // Blocks of 25 x 80 distinct cells take 4004 bytes each: the last forms
  // start beyond word 32767.
  std::vector<LibraryForm> forms;
  for (int k = 0; k < 18; ++k) {
    LibraryForm f;
    f.Name = "BIG" + std::to_string(k);
    std::vector<ImageCell> cells;
    cells.reserve(size_t{25} * 80);
    // Neighbouring cells differ by 7 in the character sequence, so no runs form and the blocks do
    // not shrink. Characters stay within 32 to 121 and never hit the run marker 7.
    for (int i = 0; i < 25 * 80; ++i)
      cells.push_back(
          ImageCell{static_cast<uint8_t>(32 + (i * 7 + k) % 90), static_cast<uint8_t>(1 + i % 3)});
    f.Image = PackScreenImage(1, 1, 25, 80, cells);
    forms.push_back(f);
  }
  WriteScreenLibrary("Warb15", forms);
  const std::string qsl = ReadFile("Warb15.QSL");
  ASSERT_GT(qsl.size(), 65536u + 7);
  // The 17 blocks before the last take 17 * 4004 = 68068 bytes, or 34034 words, so the index would
  // turn negative if it were read as a signed 16-bit number.
  ASSERT_GT(le::U16(qsl, 7 + 14 * 18), 32767);  // entry 18's block word index
  ASSERT_EQ(Show("BIG17", kNoResetNoShadow), 0);
  // The last cell has i = 1999, and for k = 17 this is 32 + 14010 % 90 = 92.
  EXPECT_EQ(CurrentScreen().At(25, 80).ch, 32 + (1999 * 7 + 17) % 90);
  // The in-memory path holds at most 64 KiB and says so.
  std::string lib = "Warb15";
  LibraryWords words(static_cast<size_t>(ScreenLibraryWords(lib)) + 1);
  int16_t error = 0;
  LoadScreenLibrary(lib, words, error);
  EXPECT_EQ(error, -1);
}

TEST_F(LibraryScreenTest, InMemoryPath) {
  LibraryForm a = SimpleForm("MENU", 1, 1, 3, 30, 0x30);
  a.Effect = 1;
  LibraryForm b = SimpleForm("EIGHTCHR", 5, 5, 9, 60, 0x4E);
  WriteScreenLibrary("Warb15", {a, b});
  std::string lib = "Warb15";
  const int32_t upper = ScreenLibraryWords(lib);
  EXPECT_EQ(lib, "Warb15.QSL");
  // ScreenLibraryWords returns the highest word index, not the number of words. For a 7-byte
  // prefix and 100 words the file has 207 bytes, and (207 - 8) / 2 = 99 in whole numbers; hence
  // the + 1 wherever an array is sized.
  EXPECT_EQ(upper, (static_cast<int32_t>(ReadFile("Warb15.QSL").size()) - 8) / 2);
  LibraryWords small(static_cast<size_t>(upper));
  int16_t error = 0;
  LoadScreenLibrary(lib, small, error);
  EXPECT_EQ(error, -1);  // the array is one word too small
  LibraryWords words(static_cast<size_t>(upper) + 1);
  LoadScreenLibrary(lib, words, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(words[0], 2);
  EXPECT_EQ(words[1], 26);
  EXPECT_EQ(FindFormInMemory("MENU", words), 1);
  EXPECT_EQ(FindFormInMemory("MENU  ", words), 1);  // a NUL opposite a space matches
  EXPECT_EQ(FindFormInMemory("menu", words), 0);    // no case folding here
  EXPECT_EQ(FindFormInMemory("EIGHTCHR", words), 2);
  EXPECT_EQ(FindFormInMemory("MEN", words), 0);
  EXPECT_EQ(FormNameAt(1, words), "MENU");
  EXPECT_EQ(FormNameAt(2, words), "EIGHTCHR");
  EXPECT_EQ(FormNameAt(3, words), "");
  // FindFormInMemory compares names as they stand, but ShowFormScreenFromMemory trims and
  // upper-cases the name first and hands the result back to the caller.
  std::string name = " eightchr ";
  int16_t handling = 0;
  PaintOldScreen();
  ShowFormScreenFromMemory(name, words, 0, handling, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(name, "EIGHTCHR");
  EXPECT_EQ(handling, 25 << 8);
  EXPECT_EQ(CurrentScreen().At(9, 60).attr, 0x4E);
  EXPECT_EQ(CurrentScreen().At(10, 61).attr, 8);
  name = "NONE";
  ShowFormScreenFromMemory(name, words, 0, handling, error);
  EXPECT_EQ(error, kFormNotFound);
  std::string absent = "Absent";
  LoadScreenLibrary(absent, words, error);
  // A missing file gives -2, to be told apart from -1 for a library that does not fit the array.
  EXPECT_EQ(error, -2);
  EXPECT_EQ(ScreenLibraryWords(absent), 0);
}

TEST_F(LibraryScreenTest, InMemoryPathWithDamagedWords) {
  // The count claims 40 forms, but the array ends within entry 1, which would occupy words 7 to
  // 13. The block index 0x7FFF and length 0xFFFF point far outside the array.
  LibraryWords words = {40, 26, 0, 0, 0, 0, 0, 0x7FFF, 0xFFFF, 0x1900, 'A' | ('B' << 8)};
  EXPECT_EQ(FindFormInMemory("AB", words), 0);  // entry runs off the array
  EXPECT_EQ(FormNameAt(1, words), "AB");
  words.resize(14, 0);
  // With 14 words entry 1 is complete and can be found; drawing it must still fail, because its
  // block lies beyond the array.
  EXPECT_EQ(FindFormInMemory("AB", words), 1);
  std::string name = "AB";
  int16_t handling = 0, error = 0;
  ShowFormScreenFromMemory(name, words, 0, handling, error);
  EXPECT_EQ(error, kLibraryMissing);
  EXPECT_EQ(FindFormInMemory("AB", LibraryWords{}), 0);
  EXPECT_EQ(FormNameAt(1, LibraryWords{}), "");
}

TEST_F(LibraryScreenTest, LoadFormDrawsAndReads) {
  LibraryForm f = SimpleForm("LABEXP", 2, 2, 10, 70, 0x1E);
  f.Fields = {testing::Field(kUpperField, 3, 10, 17, "CUSTNO"),
              testing::Field(kDateField, 4, 10, 19, "DATE", 2)};
  f.HelpTexts = {"Customer account", "Date of the work"};
  WriteScreenLibrary("Warb15", {f});
  std::string lib = "Warb15";
  FormValues values(3);
  // Text left from an earlier form, which LoadForm must clear rather than carry into the new
  // form's field 2.
  values[2][0] = "stale";
  FieldDefs defs;
  LoadForm(lib, "LABEXP", values, defs);
  EXPECT_EQ(CurrentScreen().At(2, 2).attr, 0x1E);
  EXPECT_EQ(CurrentScreen().At(11, 10).attr, 8);
  ASSERT_EQ(defs.size(), 3u);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[2][0], "");
  EXPECT_EQ(values[2][1], "Date of the work");
  // The upper-case field stores its width, 17 - 10 + 1 = 8 bytes, and the date is given 2, which
  // makes a record of 10.
  EXPECT_EQ(defs[0].RecordLength(), 10);
  LoadForm(lib, "NOFORM", values, defs);
  // For an unknown form both arrays shrink to the header element with a field count of 0, so
  // nothing of LABEXP remains to be used by mistake.
  EXPECT_EQ(defs.size(), 1u);
  EXPECT_EQ(values.size(), 1u);
  EXPECT_EQ(defs[0].FieldCount(), 0);
}

TEST_F(LibraryScreenTest, LoaderDisplayModeFollowsTheMonochromeFlag) {
  EXPECT_EQ(LoaderDisplayMode(), 0);
  SetMonochromeRequested(true);
  EXPECT_EQ(LoaderDisplayMode(), 3);
  // The flag is cleared first, so that the second 3 can come only from the display without
  // colours.
  SetMonochromeRequested(false);
  terminal_.SetColour(false);
  SetTerminal(&terminal_);
  EXPECT_EQ(LoaderDisplayMode(), 3);
}

}  // namespace
}  // namespace warble
