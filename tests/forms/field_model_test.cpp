// Form and field model: the 64-byte record, null values, masks and the two lookups.
#include "forms/field_model.h"

#include <gtest/gtest.h>

#include <bit>

namespace warble {
namespace {

// A field record with every member set to something recognisable.
FieldDef SampleDef() {
  FieldDef d;
  // The two bytes differ, so a swapped byte order would show in the encoding.
  d.Start = 0x1234;
  d.Row = 7;
  d.LeftCol = 12;
  // A negative column checks that the sign survives both ways.
  d.RightCol = -3;
  d.StoreLen = 8;
  d.FieldType = kCurrencyField;
  d.TypeChars = MakeText8("Y N");
  d.Reserved = {0xDE, 0xAD, 0xBE, 0xEF};
  d.FieldName = MakeText8("AMOUNT");
  d.Decimals = -1;
  d.DataFileNo = 0x7F01;
  d.Protected = -1;
  d.Extra = -59;
  d.MinValue = -1.5;
  d.MaxValue = 1e300;
  // The padding is zero bytes here instead of blanks, which shows that the encoder copies the
  // eight bytes as they are.
  d.CurrencyText = MakeText8("DM", '\0');
  return d;
}

TEST(FieldDefEncoding, SixtyFourBytesAtTheirOffsets) {
  std::string b;
  EncodeFieldDef(SampleDef(), b);
  ASSERT_EQ(b.size(), 64u);
  // A plain char may be signed, in which case 0xFD would compare as -3; the cast makes the byte
  // values comparable.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  EXPECT_EQ(byte(0), 0x34);
  EXPECT_EQ(byte(1), 0x12);
  EXPECT_EQ(byte(2), 7);
  EXPECT_EQ(byte(6), 0xFD);  // -3 little-endian
  EXPECT_EQ(byte(7), 0xFF);
  EXPECT_EQ(byte(10), kCurrencyField);
  EXPECT_EQ(b.substr(12, 8), "Y N     ");
  EXPECT_EQ(byte(20), 0xDE);
  EXPECT_EQ(byte(23), 0xEF);
  EXPECT_EQ(b.substr(24, 8), "AMOUNT  ");
  EXPECT_EQ(byte(32), 0xFF);
  EXPECT_EQ(byte(34), 0x01);
  EXPECT_EQ(byte(35), 0x7F);
  EXPECT_EQ(byte(38), static_cast<uint8_t>(-59));
  // -1.5 is BFF8000000000000.
  EXPECT_EQ(byte(47), 0xBF);
  EXPECT_EQ(byte(46), 0xF8);
  EXPECT_EQ(b.substr(56, 2), "DM");
  EXPECT_EQ(byte(58), 0);
}

// Encoding the decoded record again compares all 64 bytes at once. The member checks are still
// needed, because two members swapped in both directions would cancel out in the bytes.
TEST(FieldDefEncoding, DecodeRestoresEveryMember) {
  std::string b;
  const FieldDef d = SampleDef();
  EncodeFieldDef(d, b);
  const FieldDef e = DecodeFieldDef(b);
  std::string again;
  EncodeFieldDef(e, again);
  EXPECT_EQ(again, b);
  EXPECT_EQ(e.Start, d.Start);
  EXPECT_EQ(e.RightCol, -3);
  EXPECT_EQ(e.Reserved, d.Reserved);
  EXPECT_EQ(e.DataFileNo, 0x7F01);
  EXPECT_EQ(e.Extra, -59);
  EXPECT_DOUBLE_EQ(e.MaxValue, 1e300);
  // The width is right minus left plus one, -14 for this record; a negative result is passed on as
  // it is.
  EXPECT_EQ(e.Width(), -3 - 12 + 1);
}

// One byte less than a full record gives an empty one, not a partly filled one. The filler is not
// zero, so anything decoded from it would be noticed.
TEST(FieldDefEncoding, ShortInputDecodesToAnEmptyRecord) {
  const FieldDef e = DecodeFieldDef(std::string(63, '\x7F'));
  EXPECT_EQ(e.Start, 0);
  EXPECT_EQ(e.FieldType, 0);
}

TEST(NullValues, BytesPerType) {
  struct Case {
    int16_t type;
    int16_t extra;
    int16_t storeLen;
    std::string bytes;
  };
  // The integer null 01 80 is -32767 and the long null is -2147483647, each one above the lowest
  // value of its type. Text types are filled with blanks up to StoreLen, and a calculated field
  // takes the null value of the type in Extra. Strings that contain zero bytes need their length
  // given.
  const Case cases[] = {
      {kIntegerField, 0, 2, std::string("\x01\x80", 2)},
      {kDateField, 0, 2, std::string("\x01\x80", 2)},
      {kDayFirstDateField, 0, 2, std::string("\x01\x80", 2)},
      {kLongField, 0, 4, std::string("\x01\x00\x00\x80", 4)},
      {kSingleField, 0, 4, std::string("\xFD\xFF\x7F\xFF", 4)},
      {kDoubleField, 0, 8, std::string("\xE2\xFF\xFF\xFF\xFF\xFF\xEF\xFF", 8)},
      {kCurrencyField, 0, 8, std::string("\xE2\xFF\xFF\xFF\xFF\xFF\xEF\xFF", 8)},
      {kMemoField, 0, 4, std::string(4, '\0')},
      {kTextField, 0, 5, "     "},
      {kPhoneField, 0, 10, std::string(10, ' ')},
      {kLogicalField, 0, 1, " "},
      {kButtonField, -59, 0, ""},
      {kCalculatedField, kIntegerField, 2, std::string("\x01\x80", 2)},
      {kCalculatedField, kTextField, 3, "   "},
  };
  for (const Case& c : cases) {
    FieldDef d;
    d.FieldType = c.type;
    d.Extra = c.extra;
    d.StoreLen = c.storeLen;
    EXPECT_EQ(NullValueBytes(d), c.bytes) << "type " << c.type << " extra " << c.extra;
  }
}

// The comparison allows a few units in the last place, and needs to: the single pattern FF7FFFFD
// is two steps away from FF7FFFFF, the lowest float.
TEST(NullValues, SingleAndDoubleBitPatternsAreTheLowestReals) {
  EXPECT_FLOAT_EQ(std::bit_cast<float>(kNullSingleBits), -3.402823E+38f);
  EXPECT_DOUBLE_EQ(std::bit_cast<double>(kNullDoubleBits), -1.79769313486231E+308);
}

TEST(TypeTables, TemplatesMatchTheirMasks) {
  for (int16_t t : {kDateField, kDayFirstDateField, kPhoneField, kSocialSecurityField, kZipField}) {
    std::string_view tpl = ScreenTemplate(t);
    std::string_view mask = EditMask(t);
    // Sizes must agree before the loop, which uses one index for both texts.
    ASSERT_EQ(tpl.size(), mask.size()) << t;
    for (size_t i = 0; i < tpl.size(); ++i) {
      // Input positions are blank in the template, but for the century
      // digits an empty date shows.
      if (mask[i] == kMaskInput && !(t == kDateField || t == kDayFirstDateField)) {
        EXPECT_EQ(tpl[i], ' ') << t << " at " << i;
      }
    }
  }
  EXPECT_EQ(ScreenTemplate(kDateField), "  -  -20  ");
  EXPECT_EQ(ScreenTemplate(kPhoneField), "(   )    -    ");
  EXPECT_EQ(ScreenTemplate(kTextField), "");
  EXPECT_EQ(EditMask(kCurrencyField), "");
}

TEST(TypeTables, InputClassesAndFixedLengths) {
  EXPECT_EQ(InputClass(kTextField), 0);
  EXPECT_EQ(InputClass(kUpperField), 1);
  EXPECT_EQ(InputClass(kDigitTextField), 2);
  EXPECT_EQ(InputClass(kZipField), 2);
  EXPECT_EQ(InputClass(kDoubleField), 3);
  EXPECT_EQ(InputClass(kCurrencyField), 4);
  EXPECT_EQ(InputClass(kChoiceField), 5);
  EXPECT_EQ(InputClass(kProperNameField), 6);
  EXPECT_EQ(InputClass(kButtonField), 7);
  EXPECT_EQ(InputClass(kLogicalField), 14);
  // A type number without an entry gives -1, because 0 is already the class of plain text.
  EXPECT_EQ(InputClass(12), -1);
  EXPECT_EQ(FixedStoreLen(kIntegerField), 2);
  EXPECT_EQ(FixedStoreLen(kSingleField), 4);
  EXPECT_EQ(FixedStoreLen(kCurrencyField), 8);
  EXPECT_EQ(FixedStoreLen(kPhoneField), 10);
  EXPECT_EQ(FixedStoreLen(kZipField), 9);
  EXPECT_EQ(FixedStoreLen(kMemoField), 4);
  // Zero means that the type has no length of its own, so the definition's StoreLen decides.
  EXPECT_EQ(FixedStoreLen(kTextField), 0);
  FieldDef calc;
  calc.FieldType = kCalculatedField;
  calc.Extra = kCurrencyField;
  EXPECT_EQ(EffectiveType(calc), kCurrencyField);
}

// Builds a FieldDefs array of forms with the given field counts, one after the other.
FieldDefs Chain(std::initializer_list<int> counts, int spare = 0) {
  FieldDefs defs;
  for (int n : counts) {
    FieldDef h;
    h.FieldCount() = static_cast<int16_t>(n);
    defs.push_back(h);
    for (int i = 0; i < n; ++i) {
      FieldDef f;
      f.FieldType = kTextField;
      f.Start = static_cast<int16_t>(i + 1);  // fields carry non-zero words too
      defs.push_back(f);
    }
  }
  // Spare elements are empty records at the end, like the unused tail of a larger array.
  defs.resize(defs.size() + spare);
  return defs;
}

// In the chain {3, 2} the headers are elements 0 and 4 and the fields 1 to 3 and 5 to 6, so the
// last field is 6. Two spare elements do not change that, as element 7 is read as a header with no
// fields.
TEST(LastFieldIndex, Chains) {
  EXPECT_EQ(LastFieldIndex(Chain({0})), 0);
  EXPECT_EQ(LastFieldIndex(Chain({3})), 3);
  EXPECT_EQ(LastFieldIndex(Chain({3, 2})), 6);
  EXPECT_EQ(LastFieldIndex(Chain({3, 2}, 2)), 6);
  // The walk follows a header only below the last element: a header in the
  // very last element is not followed.
  EXPECT_EQ(LastFieldIndex(Chain({2, 0})), 2);
  EXPECT_EQ(LastFieldIndex(FieldDefs{}), 0);
}

// A negative count is treated as no fields, and a count of 40 in an array of three elements stops
// at the last element, 2, so the result can always be used as an index.
TEST(LastFieldIndex, DamagedCountsEndTheWalk) {
  FieldDefs defs = Chain({2});
  defs[1].Start = 0;
  defs[0].FieldCount() = -5;
  EXPECT_EQ(LastFieldIndex(defs), 0);
  defs[0].FieldCount() = 40;  // more fields than the array holds
  EXPECT_EQ(LastFieldIndex(defs), 2);
}

// The name sought is cut to eight characters before comparing: TOTALAMTX matches TOTALAMT, but
// TOTALAMOUNT becomes TOTALAMO and does not. Part of a name is no match, and of two equal names
// the first wins. Zero can mean not found because element 0 is a header.
TEST(FindField, NamesInUpperCaseAndCutToEight) {
  FieldDefs defs = Chain({3, 1});
  defs[1].FieldName = MakeText8("CUSTNO");
  defs[2].FieldName = MakeText8("TOTALAMT");
  defs[3].FieldName = MakeText8("TOTALAMT");
  defs[5].FieldName = MakeText8("OTHER");
  EXPECT_EQ(FindField("custno", defs), 1);
  EXPECT_EQ(FindField("TotalAmt", defs), 2);
  EXPECT_EQ(FindField("TOTALAMTX", defs), 2);
  EXPECT_EQ(FindField("TOTALAMOUNT", defs), 0);
  EXPECT_EQ(FindField("CUST", defs), 0);
  // Only the form at element 0 is searched.
  EXPECT_EQ(FindField("OTHER", defs), 0);
}

// The first text of each list names its fields, separated by commas with or without blanks. Whole
// numbers are compared, so neither 1 nor 2 is found in "12,4". Not found is -1 here, since 0 is a
// valid list index.
TEST(ChoiceLists, FieldNumbersListed) {
  ChoiceLists lists{{"3, 7"}, {"12,4", "A", "B", ""}};
  EXPECT_EQ(FindChoiceList(lists, 7), 0);
  EXPECT_EQ(FindChoiceList(lists, 4), 1);
  EXPECT_EQ(FindChoiceList(lists, 1), -1);
  EXPECT_EQ(FindChoiceList(lists, 2), -1);
  ASSERT_EQ(AppChoiceLists().size(), 1u);
  EXPECT_EQ(FindChoiceList(AppChoiceLists(), 0), -1);
}

}  // namespace
}  // namespace warble
