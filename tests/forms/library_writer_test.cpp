// The library writer: packed images with runs, the byte layout of both
// files, and what it refuses to encode.
#include "forms/library_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "console/error.h"
#include "forms/byte_order.h"
#include "library_fixture.h"

namespace warble {
namespace {

// The block starts with top, left, bottom and right as one byte each, then holds the cells row
// after row as one stream. A lone cell takes two bytes, character and attribute. A run takes four:
// marker 7, count minus one, character, attribute, so three A cells become 7, 2, 'A', 1. Because 7
// is the marker, a cell that shows character 7 has to be written as a run of one.
TEST(PackScreenImage, RunsAndCharacterSeven) {
  // Row 1: A A A B; row 2: B B 7 C -- the run of B crosses the row end.
  const std::vector<ImageCell> cells = {{'A', 1}, {'A', 1}, {'A', 1}, {'B', 2},
                                        {'B', 2}, {'B', 2}, {7, 3},   {'C', 4}};
  const std::string block = PackScreenImage(5, 10, 6, 13, cells);
  // The count before a letter is written in octal because a hex escape would swallow the letter:
  // \x02A is the single byte 0x2A. The explicit lengths keep the zero count byte from ending the
  // string.
  const std::string expected = std::string("\x05\x0A\x06\x0D", 4) +
                               std::string("\x07\002A\x01", 4) + std::string("\x07\002B\x02", 4) +
                               std::string("\x07\x00\x07\x03", 4) + "C\x04";
  EXPECT_EQ(block, expected);
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<ImageCell> back;
  ASSERT_TRUE(UnpackScreenImage(block, top, left, bottom, right, back));
  EXPECT_EQ(back, cells);
  EXPECT_EQ(top, 5);
  EXPECT_EQ(right, 13);
}

// The count byte holds the length minus one, so 256 cells is the longest run. The eighth run
// starts at 4 + 7 * 4 = 32, and its count byte at 33 is 208 - 1 = 207. The casts are needed where
// char is signed, since 255 would otherwise compare as -1.
TEST(PackScreenImage, LongRunsSplitAt256) {
  const std::vector<ImageCell> cells(size_t{25} * 80, ImageCell{' ', 0x17});
  const std::string block = PackScreenImage(1, 1, 25, 80, cells);
  // 2000 cells: seven runs of 256 and one of 208.
  EXPECT_EQ(block.size(), 4u + 8 * 4);
  EXPECT_EQ(static_cast<uint8_t>(block[5]), 255);
  EXPECT_EQ(static_cast<uint8_t>(block[4 + 7 * 4 + 1]), 207);
  int t, l, b, r;
  std::vector<ImageCell> back;
  ASSERT_TRUE(UnpackScreenImage(block, t, l, b, r, back));
  EXPECT_EQ(back, cells);
}

TEST(PackScreenImage, RefusesBadRectangles) {
  EXPECT_THROW(PackScreenImage(0, 1, 2, 2, std::vector<ImageCell>(4)), std::invalid_argument);
  EXPECT_THROW(PackScreenImage(3, 1, 2, 2, {}), std::invalid_argument);
  // Two rows of two columns need four cells; three are given.
  EXPECT_THROW(PackScreenImage(1, 1, 2, 2, std::vector<ImageCell>(3)), std::invalid_argument);
}

TEST(UnpackScreenImage, MalformedBlocks) {
  int t, l, b, r;
  std::vector<ImageCell> cells;
  EXPECT_FALSE(UnpackScreenImage("\x01\x01\x01", t, l, b, r, cells));
  // The header describes one row of two columns, but only one cell follows.
  EXPECT_FALSE(UnpackScreenImage(std::string("\x01\x01\x01\002A\x07", 6), t, l, b, r, cells));
  // A run that goes past the rectangle.
  EXPECT_FALSE(
      UnpackScreenImage(std::string("\x01\x01\x01\x02\x07\005A\x07", 8), t, l, b, r, cells));
  // A run marker without its cell.
  EXPECT_FALSE(UnpackScreenImage(std::string("\x01\x01\x01\x02\x07\x01", 6), t, l, b, r, cells));
  EXPECT_FALSE(UnpackScreenImage(std::string("\x00\x01\x01\002A\007B\x07", 8), t, l, b, r, cells));
}

// The image is 2 rows by 3 columns of one repeated cell, so it packs to 4 + 4 = 8 bytes. The
// fields store 3 and 2 bytes, which makes a record of 5. Each field has one text that is empty and
// one that is not between them, and the layout tests below depend on all these sizes.
LibraryForm TwoFieldForm(const std::string& name) {
  LibraryForm f;
  f.Name = name;
  f.Effect = 10;
  f.DesignedRows = 43;
  f.Image = PackScreenImage(2, 2, 3, 4, std::vector<ImageCell>(6, ImageCell{'x', 0x1F}));
  f.Fields = {testing::Field(kTextField, 2, 2, 4, "A"),
              testing::Field(kIntegerField, 3, 2, 4, "B", 2)};
  f.HelpTexts = {"help a", ""};
  f.Formulas = {"", "A+1"};
  return f;
}

TEST(EncodeScreenLibrary, Layout) {
  // One name is in lower case to show that the directory stores it in capitals.
  const std::string qsl = EncodeScreenLibrary({TwoFieldForm("first"), TwoFieldForm("SECOND")});
  ASSERT_GE(qsl.size(), 7u + 14 * 3);
  EXPECT_EQ(le::U16(qsl, 7), 2);   // n
  EXPECT_EQ(le::U16(qsl, 9), 26);  // marker
  // Block starts count 2-byte words from byte 7. The directory is three 14-byte entries, the first
  // holding the count and marker, so the first block starts at word 3 * 7 = 21, which is byte 2 *
  // 21 + 7 = 49.
  const uint16_t s1 = le::U16(qsl, 21);
  EXPECT_EQ(s1, 7 + 14);           // first block right after the directory
  EXPECT_EQ(le::U16(qsl, 23), 8);  // block length: 4 + one run
  EXPECT_EQ(le::U16(qsl, 25), 10 | (43 << 8));
  EXPECT_EQ(qsl.substr(27, 8), std::string("FIRST\0\0\0", 8));
  EXPECT_EQ(qsl.substr(2 * s1 + 7, 8), TwoFieldForm("x").Image);
  const uint16_t s2 = le::U16(qsl, 35);
  EXPECT_EQ(s2, s1 + 4);
  EXPECT_EQ(qsl.size(), 2u * s2 + 7 + 8);
}

// Each directory entry is an 8-character name padded with blanks and a 4-byte position counted
// from 1. Two entries take 24 bytes, so the first form's area is at position 25. An area is one
// 64-byte record for the form, one per field, then the text sections.
TEST(EncodeFormDefinitions, Layout) {
  const std::string qfl = EncodeFormDefinitions({TwoFieldForm("FIRST"), TwoFieldForm("SECOND")});
  EXPECT_EQ(qfl.substr(0, 8), "FIRST   ");
  EXPECT_EQ(le::S32(qfl, 8), 25);
  EXPECT_EQ(qfl.substr(12, 8), "SECOND  ");
  const int32_t second = le::S32(qfl, 20);
  // A section is its tag letter followed by one line per field. An empty text still gets its line
  // end, since only the line's place tells which field it belongs to.
  const std::string sections = "Hhelp a\r\n\r\nF\r\nA+1\r\n";
  EXPECT_EQ(second, 25 + 3 * 64 + static_cast<int32_t>(sections.size()));
  const std::string area = qfl.substr(24, static_cast<size_t>(second - 25));
  EXPECT_EQ(le::S16(area, 0), 2);        // field count
  EXPECT_EQ(le::S16(area, 2), 5);        // record length
  // Field 1 stores 3 bytes from position 1, so field 2 starts at 4.
  EXPECT_EQ(le::S16(area, 64 + 64), 4);  // start of field 2
  EXPECT_EQ(area.substr(size_t{3} * 64), sections);
  EXPECT_EQ(qfl.size(), static_cast<size_t>(second - 1) + area.size());
}

TEST(DirectoryEntries, DecodeTheEntriesTheEncoderWrote) {
  const std::string qsl = EncodeScreenLibrary({TwoFieldForm("first"), TwoFieldForm("SECOND")});
  // Entry 0 holds the form count, so the second form is entry 2.
  const QslEntry second =
      DecodeQslEntry(std::string_view(qsl).substr(kQslPrefix + 2 * kQslEntrySize));
  EXPECT_EQ(second.Word, 7 + 14 + 4);  // after the directory and the first block
  EXPECT_EQ(second.Length, 8);
  EXPECT_EQ(second.AttrWord, 10 | (43 << 8));
  EXPECT_EQ(second.Key, std::string("SECOND\0\0", 8));
  EXPECT_EQ(qsl.substr(static_cast<size_t>(QslBlockOffset(second.Word)), second.Length),
            TwoFieldForm("x").Image);

  const std::string qfl = EncodeFormDefinitions({TwoFieldForm("FIRST"), TwoFieldForm("SECOND")});
  const QflEntry first = DecodeQflEntry(qfl);
  EXPECT_EQ(first.Key, "FIRST   ");
  EXPECT_EQ(first.Position, 25);
}

// The word 0xFFFF must come back unsigned, as block starts use the full 16-bit range.
TEST(DirectoryEntries, EncodePadsOrCutsTheNameAndKeepsTheNumbers) {
  std::string out;
  EncodeQslEntry({0xFFFF, 1, 0x1902, "TOOLONGNAME"}, out);
  ASSERT_EQ(out.size(), kQslEntrySize);
  const QslEntry q = DecodeQslEntry(out);
  EXPECT_EQ(q.Word, 0xFFFF);
  EXPECT_EQ(q.Length, 1);
  EXPECT_EQ(q.AttrWord, 0x1902);
  EXPECT_EQ(q.Key, "TOOLONGN");
  out.clear();
  EncodeQflEntry({"AB", -5}, out);  // a damaged position survives the round trip
  ASSERT_EQ(out.size(), kQflEntrySize);
  EXPECT_EQ(out.substr(0, 8), "AB      ");
  EXPECT_EQ(DecodeQflEntry(out).Position, -5);
}

// A list of empty texts and a missing list give the same result: one 12-byte entry and three
// records, with no tag letters.
TEST(EncodeFormDefinitions, FormsWithoutTextsHaveNoSections) {
  LibraryForm f = TwoFieldForm("PLAIN");
  f.HelpTexts = {"", ""};
  f.Formulas.clear();
  EXPECT_EQ(EncodeFormDefinitions({f}).size(), 12u + 3 * 64);
}

TEST(EncodeLibrary, RefusesWhatTheReaderCannotTake) {
  struct Case {
    const char* what;
    LibraryForm form;
  };
  std::vector<Case> cases;
  // Every case starts from a fresh valid form and spoils one thing, so the refusal can only come
  // from that change.
  auto add = [&](const char* what, auto change) {
    LibraryForm f = TwoFieldForm("OK");
    change(f);
    cases.push_back({what, f});
  };
  add("empty name", [](LibraryForm& f) { f.Name = ""; });
  add("nine characters", [](LibraryForm& f) { f.Name = "ABCDEFGHI"; });
  // Effect and rows share one 16-bit word, a byte each, so 256 does not fit.
  add("effect", [](LibraryForm& f) { f.Effect = 256; });
  add("rows", [](LibraryForm& f) { f.DesignedRows = -1; });
  add("short block", [](LibraryForm& f) { f.Image = "abc"; });
  add("line end in help", [](LibraryForm& f) { f.HelpTexts[0] = "a\r\nb"; });
  add("long formula", [](LibraryForm& f) { f.Formulas[1] = std::string(194, '1'); });
  add("help count", [](LibraryForm& f) { f.HelpTexts.push_back("x"); });
  add("ends in 26", [](LibraryForm& f) { f.HelpTexts[0] = "x\x1A"; });
  // H already opens the help section.
  add("formula tag", [](LibraryForm& f) { f.FormulaTag = 'H'; });
  for (const Case& c : cases) {
    // Either encoder may be the one that refuses; the case passes as soon as one throws.
    EXPECT_THROW(
        {
          EncodeScreenLibrary({c.form});
          EncodeFormDefinitions({c.form});
        },
        std::invalid_argument)
        << c.what;
  }
  // The longest formula accepted, one character below the refused case above.
  LibraryForm longest = TwoFieldForm("OK");
  longest.Formulas[1] = std::string(193, '1');
  EXPECT_NO_THROW(EncodeFormDefinitions({longest}));
}

TEST(EncodeScreenLibrary, RefusesBlocksBeyondTheWordIndexes) {
  std::vector<LibraryForm> forms;
  std::vector<ImageCell> cells;
  cells.reserve(size_t{25} * 80);
  // Neighbouring cells always differ and none is character 7, so nothing packs into runs: 4 + 2000
  // * 2 = 4004 bytes, or 2002 words.
  for (int i = 0; i < 25 * 80; ++i)
    cells.push_back(ImageCell{static_cast<uint8_t>('a' + i % 20), 7});
  for (int k = 0; k < 40; ++k) {
    LibraryForm f;
    f.Name = "F" + std::to_string(k);
    f.Image = PackScreenImage(1, 1, 25, 80, cells);
    forms.push_back(f);
  }
  // With 40 forms the directory takes 41 * 7 = 287 words and the last block would start at 287 +
  // 39 * 2002 = 78365, too large for a 16-bit start. With 32 it starts at 231 + 31 * 2002 = 62293.
  EXPECT_THROW(EncodeScreenLibrary(forms), std::invalid_argument);
  forms.resize(32);  // 32 blocks of 2002 words: the last starts below word 65536
  EXPECT_NO_THROW(EncodeScreenLibrary(forms));
}

class WriteLibraryTest : public testing::TempDirTest {};

TEST_F(WriteLibraryTest, WritesBothFilesNextToEachOther) {
  WriteScreenLibrary("Lib", {TwoFieldForm("ONE")});
  EXPECT_EQ(testing::ReadFile("Lib.QSL"), EncodeScreenLibrary({TwoFieldForm("ONE")}));
  EXPECT_EQ(testing::ReadFile("Lib.QFL"), EncodeFormDefinitions({TwoFieldForm("ONE")}));
  // The dot in the directory name must not be taken for the start of an extension; only the file's
  // own .qsl gives way to .QFL.
  std::filesystem::create_directory("sub.dir");
  WriteScreenLibrary("sub.dir/pair.qsl", {TwoFieldForm("ONE")});
  EXPECT_TRUE(std::filesystem::exists("sub.dir/pair.QFL"));
}

TEST_F(WriteLibraryTest, UnwritablePlaceIsAnError) {
  try {
    WriteScreenLibrary("missing/dir/Lib", {TwoFieldForm("ONE")});
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 75);
  }
  // A form that cannot be encoded leaves no file behind.
  EXPECT_THROW(WriteScreenLibrary("Bad", {TwoFieldForm("")}), std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists("Bad.QSL"));
}

}  // namespace
}  // namespace warble
