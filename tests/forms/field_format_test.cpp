// Packing screen texts into the data record and unpacking them again, for
// every field type, with null values, masks, ranges, dates and currencies.
#include "forms/field_format.h"

#include <gtest/gtest.h>

#include <string>

#include "console/dates.h"
#include "tests/forms/value_form.h"

namespace warble {
namespace {

using testing::Hex;
using testing::ValueForm;

// These tests move values between the screen texts of a form and its binary record, and check the
// bytes, the texts and the error code at each step. ValueForm holds the field definitions, the
// texts and the record that PackField and UnpackFields work on. A typical test adds its fields,
// sets their limits and decimals, types a text, packs it, and then compares or unpacks. The later
// tests call the helpers for number parsing, formatting, date tidying and messages directly,
// without a form.
struct PackCase {
  const char* label;
  int16_t type;
  int width;
  int16_t decimals;
  const char* typed;
  const char* bytes;   // hexadecimal, as stored
  const char* screen;  // the screen text after packing, and after unpacking
};

// GoogleTest finds this function through the namespace of its argument and prints the label for a
// failing case; without it the raw bytes of the struct would be shown.
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.label; }

class PackAndUnpack : public ::testing::TestWithParam<PackCase> {};

// The field sits between two blank text fields, so a write one byte too early or too late shows up
// in a neighbour.
TEST_P(PackAndUnpack, StoresBytesAndShowsThemAgain) {
  const PackCase& c = GetParam();
  ValueForm form;
  const int before = form.Add("BEFORE", kTextField, 2);
  const int i = form.Add("FIELD", c.type, c.width);
  const int after = form.Add("AFTER", kTextField, 2);
  form.Def(i).Decimals = c.decimals;
  form.Screen(i) = c.typed;

  // The odd starting value catches a call that returns without setting the code.
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  // The test stops here on failure, as the bytes of a value that was not stored say nothing.
  ASSERT_EQ(error, kPackStored);
  EXPECT_EQ(Hex(form.Bytes(i)), c.bytes);
  EXPECT_EQ(form.Screen(i), c.screen);
  EXPECT_EQ(form.Bytes(before), "  ");
  EXPECT_EQ(form.Bytes(after), "  ");

  // Question marks wipe the packed text, so what is compared below can only come from the record.
  // Passing i as both first and last limits the unpacking to this field.
  form.Screen(i) = std::string(static_cast<size_t>(c.width), '?');
  UnpackFields(i, i, form.values, form.defs);
  EXPECT_EQ(form.Screen(i), c.screen);
}

// Numbers are stored low byte first: 1234 is 04D2 hexadecimal, hence "D2 04". Dates are day
// numbers counted from 01-01-1980 as day 1, so 03-07-1995 is day 5545, or 15A9. A blank number is
// stored as a null value of its type, 8001 for an integer, which unpacks to blanks again and stays
// distinct from zero. Masked types store their input characters without the punctuation, so a
// telephone number of 14 screen characters takes 10 bytes.
INSTANTIATE_TEST_SUITE_P(
    EveryType, PackAndUnpack,
    ::testing::Values(
        PackCase{"text", kTextField, 5, 0, "abc  ", "61 62 63 20 20", "abc  "},
        PackCase{"upper", kUpperField, 4, 0, "abc ", "41 42 43 20", "ABC "},
        PackCase{"integer", kIntegerField, 6, 0, "1234  ", "D2 04", " 1,234"},
        PackCase{"negative integer", kIntegerField, 6, 0, "-5", "FB FF", "    -5"},
        PackCase{"blank integer", kIntegerField, 6, 0, "      ", "01 80", "      "},
        PackCase{"single", kSingleField, 8, 2, "1.5", "00 00 C0 3F", "    1.50"},
        PackCase{"blank single", kSingleField, 8, 2, "        ", "FD FF 7F FF", "        "},
        PackCase{"double free format", kDoubleField, 10, -1, "1234.5", "00 00 00 00 00 4A 93 40",
                 "    1234.5"},
        PackCase{"blank double", kDoubleField, 10, 2, "          ", "E2 FF FF FF FF FF EF FF",
                 "          "},
        PackCase{"date tidied", kDateField, 10, 0, "3 -7 -95  ", "A9 15", "03-07-1995"},
        PackCase{"date of this century", kDateField, 10, 0, "12-22-26  ", "06 43", "12-22-2026"},
        PackCase{"empty date", kDateField, 10, 0, "  -  -20  ", "01 80", "  -  -20  "},
        PackCase{"day-first date", kDayFirstDateField, 10, 0, "15-03-1993", "D7 12", "15-03-1993"},
        PackCase{"telephone", kPhoneField, 14, 0, "(555) 123-4567", "35 35 35 31 32 33 34 35 36 37",
                 "(555) 123-4567"},
        PackCase{"blank telephone", kPhoneField, 14, 0, "(   )    -    ",
                 "20 20 20 20 20 20 20 20 20 20", "(   )    -    "},
        PackCase{"social security", kSocialSecurityField, 11, 0, "123-45-6789",
                 "31 32 33 34 35 36 37 38 39", "123-45-6789"},
        PackCase{"zip", kZipField, 10, 0, "12345-6789", "31 32 33 34 35 36 37 38 39", "12345-6789"},
        PackCase{"currency", kCurrencyField, 12, 2, "1,234.50", "00 00 00 00 00 4A 93 40",
                 "   $1,234.50"},
        PackCase{"logical", kLogicalField, 1, 0, "Y", "59", "Y"},
        PackCase{"digit text", kDigitTextField, 4, 0, "0042", "30 30 34 32", "0042"},
        PackCase{"long", kLongField, 8, 0, "100000", "A0 86 01 00", " 100,000"},
        PackCase{"blank long", kLongField, 8, 0, "        ", "01 00 00 80", "        "},
        PackCase{"choice", kChoiceField, 6, 0, "RED   ", "52 45 44 20 20 20", "RED   "},
        PackCase{"proper name", kProperNameField, 10, 0, "john smith",
                 "4A 6F 68 6E 20 53 6D 69 74 68", "John Smith"}));

// Extra selects how a calculated field is stored and shown: with kIntegerField, 42 becomes the two
// bytes "2A 00" and is aligned to the right of six columns.
TEST(PackField, CalculatedFieldUsesTheTypeInExtra) {
  ValueForm form;
  const int i = form.Add("SUM", kCalculatedField, 6, 2);
  form.Def(i).Extra = kIntegerField;
  form.Screen(i) = "42";
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_EQ(Hex(form.Bytes(i)), "2A 00");
  EXPECT_EQ(form.Screen(i), "    42");
}

TEST(PackField, MemoAndButtonStoreNothing) {
  ValueForm form;
  const int memo = form.Add("NOTES", kMemoField, 20);
  const int button = form.Add("OK", kButtonField, 4);
  form.Screen(memo) = "first line\x14second\x14";
  // The copy is taken after the memo text is set and before packing, so any byte touched by either
  // call would show in the comparison below.
  const std::string record = form.Record();
  int16_t error = 99;
  PackField(memo, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  PackField(button, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_EQ(form.Record(), record);
}

// A half rounds up here, to 3, where rounding to even would give 2. Record and screen must round
// the same way, or the user would see a value other than the one stored.
TEST(PackField, IntegerRoundsToNearestLikeItsScreenText) {
  ValueForm form;
  const int i = form.Add("QTY", kIntegerField, 6);
  form.Screen(i) = "2.5";
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_EQ(Hex(form.Bytes(i)), "03 00");
  EXPECT_EQ(form.Screen(i), "     3");
}

// The limits go into MinValue and MaxValue of the field; the code is what PackField must report
// for the typed text.
struct RejectCase {
  const char* label;
  int16_t type;
  double low;
  double high;
  const char* typed;
  int16_t error;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.label; }

class Rejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(Rejects, StoresNothingAndKeepsTheText) {
  const RejectCase& c = GetParam();
  ValueForm form;
  const int i = form.Add("FIELD", c.type, 10);
  form.Def(i).MinValue = c.low;
  form.Def(i).MaxValue = c.high;
  form.Screen(i) = c.typed;
  // A rejected value must leave the whole record as it was, so all of it is compared, not just the
  // bytes of this field.
  const std::string record = form.Record();
  int16_t error = 0;
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(form.Record(), record);
  // Date texts are left out because packing rewrites them in tidied form, so they need not equal
  // what was typed.
  if (c.error == kPackOutOfRange && c.type != kDateField) {
    EXPECT_EQ(form.Screen(i), c.typed);
  }
}

// The storage type sets a limit of its own besides the field's range: 40000 lies within -1e9 to
// 1e9 but not in a 16-bit integer, which ends at 32767, and 3000000000 is too much for 32 bits. In
// "12-25-20  " the 20 is the century shown by an empty date, so the year counts as missing,
// whereas "12-22-26  " is accepted as 2026. The last case is day 5545 against a maximum of 100.
INSTANTIATE_TEST_SUITE_P(
    RangesAndDates, Rejects,
    ::testing::Values(
        RejectCase{"above the range", kIntegerField, 0, 999, "1200", kPackOutOfRange},
        RejectCase{"below the range", kCurrencyField, 0, 999, "-1", kPackOutOfRange},
        RejectCase{"too large for a double", kDoubleField, -1e300, 1e300, "1E309", kPackOutOfRange},
        RejectCase{"too large for an integer", kIntegerField, -1e9, 1e9, "40000", kPackOutOfRange},
        RejectCase{"too large for a long", kLongField, -1e12, 1e12, "3000000000", kPackOutOfRange},
        RejectCase{"too large for a single", kSingleField, -1e300, 1e300, "1E39", kPackOutOfRange},
        RejectCase{"30 February", kDateField, -32766, 31368, "02-30-1995", kPackBadDate},
        RejectCase{"month 13", kDateField, -32766, 31368, "13-01-1995", kPackBadDate},
        RejectCase{"day-first 31 April", kDayFirstDateField, -32766, 31368, "31-04-1995",
                   kPackBadDate},
        RejectCase{"no year typed", kDateField, -32766, 31368, "12-25-20  ", kPackBadDate},
        RejectCase{"date after the range", kDateField, 0, 100, "03-07-1995", kPackOutOfRange}));

// Text without digits is stored as a real zero, eight zero bytes, and not as the null value that a
// blank field gets.
TEST(PackField, NotANumberReadsAsZero) {
  ValueForm form;
  const int i = form.Add("FIELD", kDoubleField, 10);
  form.Def(i).Decimals = 2;
  form.Screen(i) = "abc";
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_EQ(Hex(form.Bytes(i)), "00 00 00 00 00 00 00 00");
}

// Six characters are shown but only three bytes are stored. NEXT is packed first so that its bytes
// are at risk: writing all of "ABCDEF" would turn "XYZ" into "DEF".
TEST(PackField, NeverWritesPastItsOwnBytes) {
  ValueForm form;
  const int i = form.Add("CODE", kTextField, 6, 3);  // a damaged library: shorter than shown
  const int next = form.Add("NEXT", kTextField, 3);
  form.Screen(next) = "XYZ";
  int16_t error = 99;
  PackField(next, form.values, form.defs, error);
  form.Screen(i) = "ABCDEF";
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_EQ(form.Record(), "ABCXYZ");
}

// The stored text is padded with blanks to the full ten bytes; otherwise "JOEN SMITH" would
// remain.
TEST(PackField, ShortTextReplacesTheWholeOldValue) {
  ValueForm form;
  const int i = form.Add("NAME", kTextField, 10);
  form.Screen(i) = "JOHN SMITH";
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  form.Screen(i) = "JOE";
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(form.Bytes(i), "JOE       ");
}

// The limits are day numbers from DateToDays, the unit in which the range is checked. The loosely
// typed date is also tidied on the screen.
TEST(PackField, DateWithinItsRangeIsStored) {
  ValueForm form;
  const int i = form.Add("WHEN", kDateField, 10);
  form.Def(i).MinValue = DateToDays("01-01-2020");
  form.Def(i).MaxValue = DateToDays("12-31-2030");
  form.Screen(i) = "6 -1 -26  ";
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_EQ(form.Screen(i), "06-01-2026");
}

// The null date is -32767 as a number, below the minimum of 0, so an empty date has to be stored
// without regard to the range.
TEST(PackField, EmptyDateIsStoredWhateverTheRange) {
  ValueForm form;
  const int i = form.Add("WHEN", kDateField, 10);
  form.Def(i).MinValue = 0;
  form.Def(i).MaxValue = 100;
  form.Screen(i) = "  -  -20  ";
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_EQ(Hex(form.Bytes(i)), "01 80");
}

TEST(UnpackFields, CurrencyTextReplacesTheDollar) {
  ValueForm form;
  const int i = form.Add("PRICE", kCurrencyField, 12);
  form.Def(i).Decimals = 2;
  form.Def(i).CurrencyText = MakeText8("DM");
  form.Screen(i) = "1234.5";
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(form.Screen(i), " DM 1,234.50");
  form.Screen(i).assign(12, ' ');
  // A last index of 0 stands for the end of the whole chain, so this unpacks every field from 1
  // on.
  UnpackFields(1, 0, form.values, form.defs);
  EXPECT_EQ(form.Screen(i), " DM 1,234.50");
}

// A currency text of several letters is set off from the number by a blank, while a single
// character stands directly before it. An empty one falls back to the dollar sign. The literal
// with \x9C is split in two because the digit after it would otherwise be read as part of the
// hexadecimal escape.
TEST(FormatNumberField, CurrencyTexts) {
  struct {
    const char* currency;
    const char* text;
  } cases[] = {{"DM", " DM 1,234.50"},
               {"\x9C",
                "   \x9C"
                "1,234.50"},
               {"$", "   $1,234.50"},
               {"", "   $1,234.50"},
               {"EUR", "EUR 1,234.50"}};
  for (const auto& c : cases) {
    FieldDef def;
    def.FieldType = kCurrencyField;
    def.Decimals = 2;
    def.CurrencyText = MakeText8(c.currency);
    // The length of the text passed in is the field width, here 12, which "EUR 1,234.50" fills
    // exactly.
    std::string text(12, ' ');
    FormatNumberField(1234.5, def, text);
    EXPECT_EQ(text, c.text) << c.currency;
  }
}

// Texts of the wrong length are brought back to the widths of their fields, 3 and 4. A first index
// below 1 starts at the first field.
TEST(UnpackFields, WrongLengthTextsAndWholeChain) {
  ValueForm form;
  const int a = form.Add("A", kTextField, 3);
  const int b = form.Add("B", kIntegerField, 4);
  form.Record() = std::string("XY \x01\x80", 5);
  form.Screen(a) = "too long a text";
  form.Screen(b) = "";
  UnpackFields(-5, 0, form.values, form.defs);
  EXPECT_EQ(form.Screen(a), "XY ");
  EXPECT_EQ(form.Screen(b), "    ");
}

TEST(UnpackFields, StepsOverTheHeaderOfAChainedForm) {
  ValueForm form;
  const int a = form.Add("A", kTextField, 2);
  // A second form of the chain: its header, then one field.
  FieldDef header;
  // The header takes element 2 and pushes B to element 3. The row of empty texts added with it
  // keeps values and definitions in step, as both are reached by the same index.
  header.FieldCount() = 1;
  form.defs.push_back(header);
  form.values.push_back({"", "", ""});
  const int b = form.Add("B", kTextField, 2);
  // Element 0 must claim one field only, or the walk would take the second header for a field.
  form.defs[0].FieldCount() = 1;
  // Headers take no room in the record: the two bytes of B follow directly after those of A.
  form.Record() = "ABCD";
  UnpackFields(1, 0, form.values, form.defs);
  EXPECT_EQ(form.Screen(a), "AB");
  EXPECT_EQ(form.Screen(b), "CD");
  EXPECT_EQ(form.values[2][0], "");
}

TEST(UnpackFields, DamagedRecordsShowBlankNotGarbage) {
  ValueForm form;
  const int d = form.Add("AMOUNT", kDoubleField, 8);
  const int day = form.Add("WHEN", kDateField, 10);
  // The length is given because the literal starts with zero bytes and would otherwise end at
  // once. The record stops after AMOUNT, so WHEN has no bytes to read and shows an empty date.
  form.Record() = std::string("\x00\x00\x00\x00\x00\x00\xF8\x7F", 8);  // a NaN, then nothing
  UnpackFields(1, 0, form.values, form.defs);
  EXPECT_EQ(form.Screen(d), "        ");
  EXPECT_EQ(form.Screen(day), "  -  -20  ");
}

// Limits are printed with a blank in the place of a plus sign, hence " 0" and "-2.5". The carriage
// return divides the message into two lines.
TEST(PackFieldMessage, OutOfRangeShowsTheTextAndTheLimits) {
  FieldDef def;
  def.FieldType = kIntegerField;
  def.MinValue = 0;
  def.MaxValue = 999;
  EXPECT_EQ(PackFieldMessage(kPackOutOfRange, "1200", def),
            "Value out of range!  \xC4\xC4\xC4\x10(1200)\r 0 ..  999");
  def.MinValue = -2.5;
  EXPECT_EQ(PackFieldMessage(kPackOutOfRange, "-3", def),
            "Value out of range!  \xC4\xC4\xC4\x10(-3)\r-2.5 ..  999");
}

TEST(PackFieldMessage, DateLimitsAreDates) {
  FieldDef def;
  def.FieldType = kDayFirstDateField;
  def.MinValue = 1;
  // The added fraction must not move the limit to another day: it still shows as 31-12-1999, day
  // first as the field type asks.
  def.MaxValue = DateToDays("12-31-1999") + 0.4;
  EXPECT_EQ(PackFieldMessage(kPackOutOfRange, "01-01-2001", def),
            "Value out of range!  \xC4\xC4\xC4\x10(01-01-2001)\r01-01-1980 .. 31-12-1999");
}

TEST(PackFieldMessage, InvalidDate) {
  FieldDef def;
  def.FieldType = kDateField;
  EXPECT_EQ(PackFieldMessage(kPackBadDate, "02-30-1995", def),
            "Invalid Date!  \xC4\xC4\xC4\x10(02-30-1995)");
  // A stored value has nothing to report, so its message is empty.
  EXPECT_EQ(PackFieldMessage(kPackStored, "x", def), "");
}

// The error is 0 when a number was read and -1 when it is too large for a double, in which case
// the value is 0.
struct ParseCase {
  const char* text;
  int16_t error;
  double value;
};

class Parses : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parses, ValueAndError) {
  int16_t error = 99;
  double value = 99;
  ParseNumber(GetParam().text, error, value);
  EXPECT_EQ(error, GetParam().error) << GetParam().text;
  EXPECT_DOUBLE_EQ(value, GetParam().value) << GetParam().text;
}

// Commas, blanks and the dollar sign are passed over, so "1 000" is 1000. A second point or
// exponent ends the number: "1.2.3" gives 1.2 and "1E5E3" gives 1E5. An exponent letter with no
// digit before it is ignored, so "E5" is 5. The size is judged on the final value, not the
// exponent: 0.00001E313 is 1E308 and fits, while 0.0001E313 is 1E309 and does not. A number too
// small, such as 1E-400, becomes 0 without an error.
INSTANTIATE_TEST_SUITE_P(
    TypedNumbers, Parses,
    ::testing::Values(ParseCase{"1,234.50", 0, 1234.5}, ParseCase{"$12", 0, 12},
                      ParseCase{"1.2.3", 0, 1.2}, ParseCase{"  -7  ", 0, -7}, ParseCase{"+3", 0, 3},
                      ParseCase{"1.5E3", 0, 1500}, ParseCase{"2d2", 0, 200}, ParseCase{"E5", 0, 5},
                      ParseCase{"12abc", 0, 12}, ParseCase{"", 0, 0}, ParseCase{"x", 0, 0},
                      ParseCase{"1 000", 0, 1000}, ParseCase{"1E5E3", 0, 100000},
                      ParseCase{"1E309", -1, 0}, ParseCase{"1.8E308", -1, 0},
                      ParseCase{"1.79E308", 0, 1.79e308}, ParseCase{"0.00001E313", 0, 1e308},
                      ParseCase{"0.0001E313", -1, 0}, ParseCase{"-1E309", -1, 0},
                      ParseCase{"1E-400", 0, 0}));

// With no exponent the digits alone must trigger the limit: 2 and 308 zeros is 2E308, too large,
// while 1 and 308 zeros still fits. The second call must also clear the error left by the first.
TEST(ParseNumber, DigitsBeyondTheLargestDouble) {
  int16_t error = 0;
  double value = 5;
  ParseNumber("2" + std::string(308, '0'), error, value);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(value, 0);
  ParseNumber("1" + std::string(308, '0'), error, value);
  EXPECT_EQ(error, 0);
  EXPECT_DOUBLE_EQ(value, 1e308);
}

// Decimals of -1 ask for free format, with no fixed number of places and no thousands commas.
struct FormatCase {
  double value;
  int16_t type;
  int16_t decimals;
  int width;
  const char* text;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, InTheFieldWidth) {
  const FormatCase& c = GetParam();
  FieldDef def;
  def.FieldType = c.type;
  def.Decimals = c.decimals;
  // The x characters would survive in any column that the formatting failed to overwrite.
  std::string text(static_cast<size_t>(c.width), 'x');
  FormatNumberField(c.value, def, text);
  EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Formats,
    ::testing::Values(FormatCase{1234.5, kDoubleField, -1, 10, "    1234.5"},
                      FormatCase{-0.25, kDoubleField, -1, 6, "  -.25"},
                      FormatCase{123456789.5, kDoubleField, -1, 6, "123456"},
                      FormatCase{1234567.0, kDoubleField, 0, 10, " 1,234,567"},
                      FormatCase{1234.567, kDoubleField, 2, 10, "  1,234.57"},
                      FormatCase{-12.5, kDoubleField, 2, 7, " -12.50"},
                      FormatCase{7.5, kCurrencyField, 2, 10, "     $7.50"},
                      FormatCase{1234.5, kCurrencyField, 0, 8, "  $1,235"},
                      // Too narrow for a point: the value shows without decimals.
                      FormatCase{7.25, kDoubleField, 2, 3, "  7"}));

// With its comma, 1,999.99 needs eight columns. In six it gets a percent sign in front and is kept
// to the width, while 999.99 just fits.
TEST(FormatNumberField, TooNarrowForTheValueIsMarked) {
  FieldDef def;
  def.FieldType = kDoubleField;
  def.Decimals = 2;
  std::string text(6, ' ');
  FormatNumberField(1999.99, def, text);
  EXPECT_EQ(text.size(), 6u);
  EXPECT_EQ(text[0], '%');
  text.assign(6, ' ');
  FormatNumberField(999.99, def, text);
  EXPECT_EQ(text, "999.99");
}

// Both texts are ten characters long, the width of a date on the screen.
struct DateCase {
  const char* typed;
  const char* tidied;
};

class Normalises : public ::testing::TestWithParam<DateCase> {};

TEST_P(Normalises, Date) {
  std::string text = GetParam().typed;
  NormaliseDate(text);
  EXPECT_EQ(text, GetParam().tidied);
}

// Two-digit years fall between 1966 and 2065: 65 becomes 2065 and 66 becomes 1966. A full year
// past that span is moved back a century, so 2070 turns into 1970. Blanks may stand in for dashes
// or leading zeros. An empty date keeps the century it shows, and gets 19 if it shows none.
INSTANTIATE_TEST_SUITE_P(
    Typed, Normalises,
    ::testing::Values(DateCase{"3 -7 -95  ", "03-07-1995"}, DateCase{"12-22-26  ", "12-22-2026"},
                      DateCase{"12 22 26  ", "12-22-2026"}, DateCase{"05-06-7   ", "05-06-2007"},
                      DateCase{"01-01-65  ", "01-01-2065"}, DateCase{"01-01-66  ", "01-01-1966"},
                      DateCase{"01-01-00  ", "01-01-2000"}, DateCase{"01-01-2070", "01-01-1970"},
                      DateCase{"01-01-2065", "01-01-2065"}, DateCase{"01-01-1999", "01-01-1999"},
                      DateCase{"  -  -19  ", "  -  -19  "}, DateCase{"  -  -20  ", "  -  -20  "},
                      DateCase{" 3- 7-1995", "03-07-1995"}, DateCase{"  -  -    ", "  -  -19  "}));

}  // namespace
}  // namespace warble
