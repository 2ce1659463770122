// The table of files read from the shipped screen library: every file keeps
// the record length, key, key width and index it has on disk, the named
// fields the screens and reports read lie where the records hold them, and
// the field readers give no number for an empty or damaged field.
#include "data/file_layouts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "forms/byte_order.h"
#include "forms/screen_library.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"

namespace warble {
namespace {

// Holds LoadFileLayout to literal offsets, widths and index names, so a change in the form
// definitions or in their conversion to layouts shows up as a mismatch. Googletest builds a new
// fixture for each test, whose constructor puts a copy of the library pair into its own temporary
// directory. Two tests compare loaded layouts with tables, one removes half of the pair first, and
// the last fills a PRODUCT record by hand at the offsets its layout gives and passes it to
// FieldNumber and FieldText.
class FileLayoutsTest : public ::testing::Test {
 protected:
  FileLayoutsTest() { testing::CopyLibraryPair(dir_.Path()); }
  testing::TempDir dir_{true};
};

TEST_F(FileLayoutsTest, EveryFileKeepsTheLayoutItHasOnDisk) {
  struct Case {
    const char* form;
    int recordLength;
    int keyField;
    int nameField;
    const char* index;
    int keyWidth;
  };
  // Field numbers count from 1 and 0 stands for no such field: LABEXP has a name field but neither
  // key nor index. A key can be wider than its key field: INVOI's 18 bytes are the 10 of INVNO
  // followed by the 8 of ACCT.
  const Case cases[] = {
      {"PRODUCT", 146, 1, 2, "PRODUCT.NDX", 8},
      {"WBCUST", 134, 2, 4, "WBCUST.NDX", 8},
      {"EMPLOYE", 234, 2, 4, "EMPLOYE.NDX", 8},
      {"WORKMAN", 44, 2, 3, "WORKMAN.NDX", 5},
      {"MARKUP", 14, 2, 0, "MARKUP.NDX", 5},
      {"VENDOR", 205, 1, 2, "VENDOR.NDX", 8},
      {"SERVICE", 110, 1, 3, "SERVICE.NDX", 4},
      {"INVOI", 799, 1, 4, "INVOI.NDX", 18},
      {"LABEXP", 256, 0, 4, "", 0},
      {"MATEXP", 190, 0, 4, "", 0},
      {"INVOINO", 10, 0, 0, "", 0},
      {"PURCHNO", 10, 0, 0, "", 0},
      {"RECEPNO", 5, 0, 0, "", 0},
      {"VENPANO", 5, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    const FileLayout l = LoadFileLayout("Warb15.QSL", c.form);
    SCOPED_TRACE(c.form);
    EXPECT_EQ(l.DataFile, std::string(c.form) + ".DB");
    EXPECT_EQ(l.RecordLength, c.recordLength);
    EXPECT_EQ(l.KeyField, c.keyField);
    EXPECT_EQ(l.NameField, c.nameField);
    EXPECT_EQ(l.IndexFile, c.index);
    EXPECT_EQ(l.KeyWidth, c.keyWidth);
    if (!l.IndexFile.empty()) {
      // An index entry is a 4-byte record number followed by the key, so PRODUCT's entries take 12
      // bytes and INVOI's 22.
      EXPECT_EQ(l.EntryLength(), c.keyWidth + 4);
    }
  }
  // Every row of the table is a form of the library, with the fields it names.
  for (const FileEntry& e : FileEntries()) {
    const FileLayout l = LoadFileLayout("Warb15.QSL", e.Form);
    EXPECT_GT(l.RecordLength, 0) << e.Form;
    // Tested both ways: a key named in the table must resolve to a field of the form, and a file
    // without one must stay at 0.
    EXPECT_EQ(l.KeyField != 0, !e.KeyName.empty()) << e.Form;
    EXPECT_EQ(l.NameField != 0, !e.NameName.empty()) << e.Form;
  }
}

TEST_F(FileLayoutsTest, NamedFieldsLieWhereTheRecordsHoldThem) {
  struct Case {
    const char* form;
    const char* field;
    size_t at;
    size_t size;
  };
  // Offsets count from 0. Fields need not touch: ACCT of WBCUST ends before byte 9 while NAME
  // starts at 11, so an offset cannot be had by adding up the sizes listed here.
  const Case cases[] = {
      {"WBCUST", "ACCT", 1, 8},      {"WBCUST", "NAME", 11, 32},     {"WBCUST", "ADDRESS", 43, 32},
      {"WBCUST", "CITY", 75, 14},    {"WBCUST", "STATE", 89, 2},     {"WBCUST", "ZIP", 91, 9},
      {"WBCUST", "PHONE", 100, 10},  {"WBCUST", "CREF", 120, 6},     {"VENDOR", "NAME", 8, 33},
      {"VENDOR", "ADDR1", 41, 30},   {"VENDOR", "ADDR2", 71, 30},    {"VENDOR", "CITY", 101, 14},
      {"VENDOR", "STATE", 115, 2},   {"VENDOR", "ZIP", 117, 9},      {"PRODUCT", "CODE", 0, 8},
      {"PRODUCT", "DESC", 8, 30},    {"PRODUCT", "PRICE", 100, 8},   {"PRODUCT", "COST", 110, 8},
      {"PRODUCT", "ONHAND", 134, 4}, {"PRODUCT", "VALUE", 138, 8},   {"EMPLOYE", "NAME", 11, 33},
      {"EMPLOYE", "PHONE", 102, 10}, {"EMPLOYE", "PAYRATE", 121, 8}, {"MARKUP", "RATE", 6, 8},
      {"WORKMAN", "DESC", 6, 30},    {"WORKMAN", "RATE", 36, 8},     {"LABEXP", "ENTRYDT", 9, 2},
      {"LABEXP", "EMPNO", 179, 8},   {"LABEXP", "EMPNAME", 187, 32}, {"LABEXP", "LABOR", 231, 8},
      {"LABEXP", "TOTAL", 247, 8},   {"MATEXP", "MATL", 129, 8},     {"MATEXP", "MATAMT", 169, 8},
      {"MATEXP", "TOTAL", 181, 8},   {"INVOI", "INVNO", 0, 10},      {"INVOI", "INVDATE", 10, 2},
      {"INVOI", "ACCT", 12, 8},      {"INVOI", "TOTAL", 790, 8},
  };
  for (const Case& c : cases) {
    const RecordField f = LoadFileLayout("Warb15.QSL", c.form).Field(c.field);
    ASSERT_TRUE(f) << c.form << " " << c.field;
    EXPECT_EQ(f.At, c.at) << c.form << " " << c.field;
    EXPECT_EQ(f.Size, c.size) << c.form << " " << c.field;
  }
}

TEST_F(FileLayoutsTest, AFormMissingFromTheLibraryGivesNoRecordLength) {
  // Only the .QSL name is passed in, yet the layout also depends on the .QFL beside it. Its loss
  // is reported by a record length of 0, not by an exception.
  std::filesystem::remove(dir_.File("Warb15.QFL"));
  const FileLayout l = LoadFileLayout("Warb15.QSL", "WBCUST");
  EXPECT_EQ(l.RecordLength, 0);
  EXPECT_FALSE(l.Field("NAME"));
  EXPECT_EQ(LoadFileLayout("Warb15.QSL", "NOSUCH").RecordLength, 0);
}

TEST_F(FileLayoutsTest, FieldReadersGiveNoNumberForEmptyOrDamagedFields) {
  const FileLayout product = LoadFileLayout("Warb15.QSL", "PRODUCT");
  const RecordField price = product.Field("PRICE");
  const RecordField onHand = product.Field("ONHAND");
  std::string r(146, ' ');
  auto putDouble = [&r](size_t at, double v) {
    std::string b;
    le::PutDouble(b, v);
    // Eight bytes replace eight, so the record keeps its length and the later fields stay in
    // place.
    r.replace(at, 8, b);
  };
  auto putLong = [&r](size_t at, int32_t v) {
    std::string b;
    le::Put32(b, static_cast<uint32_t>(v));
    r.replace(at, 4, b);
  };
  putDouble(price.At, 12.5);
  putLong(onHand.At, 40);
  EXPECT_EQ(FieldNumber(r, price), 12.5);
  EXPECT_EQ(FieldNumber(r, onHand), 40);
  EXPECT_EQ(FieldText(r, product.Field("CODE")), std::string(8, ' '));
  // NaN equals nothing, itself included, so comparing with a marker value could not catch it.
  for (const double bad :
       {std::bit_cast<double>(kNullDoubleBits), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    putDouble(price.At, bad);
    EXPECT_FALSE(FieldNumber(r, price)) << bad;
  }
  putLong(onHand.At, kNullLong);
  EXPECT_FALSE(FieldNumber(r, onHand));
  // A record cut short, and a field the form does not have.
  EXPECT_FALSE(FieldNumber(r.substr(0, 104), price));
  EXPECT_FALSE(FieldNumber(r, product.Field("NOSUCH")));
  // Text and numbers treat a short record differently: the four bytes left of CODE are padded with
  // blanks to its size of 8, while PRICE, at bytes 100 to 107, gives no number once the record is
  // cut at 104.
  EXPECT_EQ(FieldText(r.substr(0, 4), product.Field("CODE")), r.substr(0, 4) + "    ");
  EXPECT_FALSE(FieldNumber(r, product.Field("DESC")));  // a text is no number
}

}  // namespace
}  // namespace warble
