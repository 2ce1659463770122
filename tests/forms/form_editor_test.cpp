// Tests of the polled form editor on the headless console, with small forms
// written through the library writer and loaded as the application loads them.
#include "forms/form_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/dates.h"
#include "console/display_config.h"
#include "console/headless_terminal.h"
#include "console/keys.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"
#include "forms/form_display.h"
#include "forms/memo_editor.h"
#include "library_fixture.h"

namespace warble {
namespace {

using testing::Field;
using testing::ScopedTempDir;
using testing::SimpleForm;

// A headless terminal that reports "no input" once its script is used up, as
// a real keyboard does, instead of ending the run: the editor is polled.
class IdleTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  bool Poll(int timeout_ms, std::vector<InputEvent>& out) override {
    if (!ScriptLeft()) return false;
    return HeadlessTerminal::Poll(timeout_ms, out);
  }
};

const std::string kF1 = ScanKey(59);
const std::string kF3 = ScanKey(61);
const std::string kUp = ScanKey(72);
const std::string kDown = ScanKey(80);
const std::string kLeft = ScanKey(75);
const std::string kRight = ScanKey(77);
const std::string kHome = ScanKey(71);
const std::string kEnd = ScanKey(79);
const std::string kIns = ScanKey(82);
const std::string kDel = ScanKey(83);
const std::string kPgUp = ScanKey(73);
const std::string kPgDn = ScanKey(81);
const std::string kShiftTab = ScanKey(15);

class FormEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTerminal(&term);
    SetClock(&clock);
    FillDisplayConfig(config, Adapter::VgaColour, false);
    int present = 0;
    MouseInit(present);
    MouseShow();
    config.MousePresent = static_cast<int16_t>(present);
  }
  void TearDown() override {
    SetTerminal(nullptr);
    SetClock(nullptr);
  }

  // Writes the forms into a library and loads the first one (and the others
  // after it as a chain), then prepares it with the first call.
  void Load(const std::vector<LibraryForm>& forms) {
    WriteScreenLibrary("TEST.QSL", forms);
    std::string lib = "TEST.QSL";
    LoadForm(lib, forms[0].Name, values, defs);
    for (size_t k = 1; k < forms.size(); ++k) {
      const int16_t first = static_cast<int16_t>(defs.size());
      int16_t error = 0;
      ReadFormDefs(lib, forms[k].Name, first, defs, values, error);
      ASSERT_EQ(error, 0);
    }
    st = EditState{};
    st.FieldNo = 1;
    action = 1;
  }

  // One call of the editor.
  void Call() { editor.EditForm(values, defs, st, config, action, lists); }

  // One key, handled by one call.
  void Press(const std::string& key) {
    term.Key(key);
    Call();
  }

  // Each character typed, one call each.
  void TypeKeys(const std::string& text) {
    for (char c : text) Press(std::string(1, c));
  }

  // A click at a cell, handled by one call.
  void ClickAt(int row, int col) {
    term.Click(row, col);
    Call();
  }

  std::string& Text(int i) { return values[static_cast<size_t>(i)][0]; }

  // The field's bytes in the data record.
  std::string Bytes(int i) {
    const FieldDef& d = defs[static_cast<size_t>(i)];
    return values[0][0].substr(static_cast<size_t>(d.Start - 1), static_cast<size_t>(d.StoreLen));
  }
  int16_t Int16At(int i) { return static_cast<int16_t>(le::U16(Bytes(i), 0)); }

  // Characters of the current screen, code page 437.
  static std::string ScreenText(int row, int col, int len) {
    std::string t;
    for (int c = col; c < col + len; ++c) t += static_cast<char>(CurrentScreen().At(row, c).ch);
    return t;
  }
  static bool ScreenHas(const std::string& text) {
    return DumpScreen(CurrentScreen()).find(text) != std::string::npos;
  }

  VirtualClock clock;
  IdleTerminal term{clock};
  ScopedTempDir dir;
  DisplayConfig config;
  FormValues values;
  FieldDefs defs;
  FormEditor editor;
  EditState st;
  int action = 1;
  ChoiceLists lists{{""}};
};

// A field record with limits, for numbers and dates.
FieldDef Limited(int16_t type, int row, int left, int right, const std::string& name, double lo,
                 double hi, int16_t storeLen = 0) {
  FieldDef d = Field(type, row, left, right, name, storeLen);
  d.MinValue = lo;
  d.MaxValue = hi;
  return d;
}

FieldDef Button(int row, int left, int right, const std::string& name, int16_t key) {
  FieldDef d = Field(kButtonField, row, left, right, name, 1);
  d.StoreLen = 0;
  d.Extra = key;
  return d;
}

LibraryForm TwoTextForm() {
  LibraryForm f = SimpleForm("TWO");
  f.Fields = {Field(kTextField, 3, 5, 14, "FIRST"), Field(kTextField, 4, 5, 14, "SECOND")};
  return f;
}

LibraryForm ThreeTextForm() {
  LibraryForm f = SimpleForm("THREE");
  f.Fields = {Field(kTextField, 3, 5, 9, "ONE"), Field(kTextField, 4, 5, 9, "TWO"),
              Field(kTextField, 5, 5, 9, "THREE")};
  return f;
}

struct MoveCase {
  std::string name;
  std::vector<std::string> before;  // keys handled in field 2 first
  std::string key;
  int field;  // FieldNo after the key
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class FieldMoveTest : public FormEditorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FieldMoveTest, KeyMovesFromTheMiddleField) {
  const MoveCase& c = GetParam();
  Load({ThreeTextForm()});
  st.FieldNo = 2;
  Call();
  for (const std::string& k : c.before) Press(k);
  ASSERT_EQ(st.FieldNo, 2);
  Press(c.key);
  EXPECT_EQ(st.FieldNo, c.field);
  Call();
  EXPECT_EQ(st.PrevFieldNo, c.field);  // entered by the next call
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldMoveTest,
    ::testing::Values(MoveCase{"Tab", {}, "\t", 3}, MoveCase{"Enter", {}, "\r", 3},
                      MoveCase{"ShiftTab", {}, kShiftTab, 1}, MoveCase{"Down", {}, kDown, 3},
                      MoveCase{"Up", {}, kUp, 1}, MoveCase{"CtrlHome", {}, ScanKey(119), 1},
                      MoveCase{"CtrlEnd", {}, ScanKey(117), 3}, MoveCase{"PgUp", {}, kPgUp, 1},
                      MoveCase{"PgDn", {}, kPgDn, 3}, MoveCase{"LeftAtStart", {}, kLeft, 1},
                      MoveCase{"BackspaceAtStart", {}, "\b", 1},
                      MoveCase{"RightAtEnd", {kRight, kRight, kRight, kRight}, kRight, 3}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(FormEditorTest, CallWithoutKeyReportsNothingAndChangesNothing) {
  Load({TwoTextForm()});
  Call();
  EXPECT_EQ(action, 3);
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(st.PrevFieldNo, 1);
  const EditState before = st;
  const FormValues valuesBefore = values;
  Call();
  EXPECT_EQ(st.KeyCode, 0);
  EXPECT_EQ(st.FieldNo, before.FieldNo);
  EXPECT_EQ(st.PrevFieldNo, before.PrevFieldNo);
  EXPECT_EQ(st.CursorPos, before.CursorPos);
  EXPECT_EQ(st.Edited, 0);
  EXPECT_FALSE(st.Changed);
  EXPECT_EQ(values, valuesBefore);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 5);
  EXPECT_TRUE(CursorVisible());
}

TEST_F(FormEditorTest, TypingFillsTextAndStopsAtTheEnd) {
  Load({TwoTextForm()});
  Call();
  TypeKeys("Hello");
  EXPECT_EQ(Text(1), "Hello     ");
  EXPECT_EQ(st.CursorPos, 6);
  EXPECT_EQ(st.Edited, -1);
  EXPECT_FALSE(st.Changed);  // set only once the field is left
  EXPECT_EQ(ScreenText(3, 5, 10), "Hello     ");
  EXPECT_EQ(st.KeyCode, 'o');
  TypeKeys("World");  // the tenth character fills the field
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(st.CursorPos, 11);  // just past the field, not in the next one
  Call();
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 15);
  EXPECT_EQ(term.Beeps(), 0);
  Press("!");  // a full field takes nothing more
  EXPECT_EQ(Text(1), "HelloWorld");
  EXPECT_EQ(Text(2), std::string(10, ' '));
  EXPECT_EQ(st.CursorPos, 11);
  EXPECT_EQ(term.Beeps(), 1);
  Press("\b");  // the last character can still be taken back
  EXPECT_EQ(Text(1), "HelloWorl ");
  Press("d");
  Press("\t");  // the operator's own key moves on, one field
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(st.PrevFieldNo, 1);
  EXPECT_TRUE(st.Changed);
  EXPECT_EQ(Bytes(1), "HelloWorld");
  Call();  // field 2 is entered
  EXPECT_EQ(st.PrevFieldNo, 2);
  EXPECT_EQ(st.Edited, 0);
  EXPECT_EQ(CursorRow(), 4);
}

TEST_F(FormEditorTest, TypingOnInTheFullLastFieldKeepsWhatWasTyped) {
  Load({TwoTextForm()});
  st.FieldNo = 2;
  Call();
  TypeKeys("0123456789AB");
  EXPECT_EQ(Text(2), "0123456789");
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(st.LeftFieldNo, 0);
  EXPECT_EQ(term.Beeps(), 2);
}

// A date field of the given type over a text field.
LibraryForm DateForm(int16_t type) {
  LibraryForm f = SimpleForm("DATES");
  f.Fields = {Limited(type, 3, 5, 14, "WHEN", -32766, 32767, 2),
              Field(kTextField, 4, 5, 14, "NEXT")};
  return f;
}

struct DateCase {
  int16_t type;
  std::string typed;
  std::string shown;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.typed << " -> " << c.shown; }

class DateTypingTest : public FormEditorTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTypingTest, DigitsPassOverLiteralsAndCentury) {
  const DateCase& c = GetParam();
  Load({DateForm(c.type)});
  Call();
  EXPECT_EQ(Text(1), "  -  -20  ");  // the century is written in when the form is prepared
  EXPECT_EQ(Int16At(1), kNullDate);
  TypeKeys(c.typed);
  EXPECT_EQ(st.FieldNo, 1);  // the last digit fills the field and the cursor rests after it
  EXPECT_EQ(st.CursorPos, 11);
  Press("\t");
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(st.PrevFieldNo, 1);
  EXPECT_EQ(Text(1), c.shown);
  EXPECT_EQ(ScreenText(3, 5, 10), c.shown);
  const int days = c.type == kDateField ? DateToDays(c.shown) : DmyToDays(c.shown);
  EXPECT_EQ(Int16At(1), days);
}

INSTANTIATE_TEST_SUITE_P(Dates, DateTypingTest,
                         ::testing::Values(DateCase{kDateField, "122526", "12-25-2026"},
                                           DateCase{kDateField, "122592", "12-25-1992"},
                                           DateCase{kDayFirstDateField, "251226", "25-12-2026"}));

// The year typed decides the century, whatever century the field showed:
// two digits by the pivot (00-65 this century, 66-99 the last), one digit d
// as 200d. An untouched year keeps its century.
struct CenturyCase {
  std::string name;
  int16_t type;
  std::string shown;  // the field's text before typing ("" empty)
  std::string typed;
  std::string result;
};

void PrintTo(const CenturyCase& c, std::ostream* os) { *os << c.name; }

class CenturyTest : public FormEditorTest, public ::testing::WithParamInterface<CenturyCase> {};

TEST_P(CenturyTest, TheTypedYearDecidesTheCentury) {
  const CenturyCase& c = GetParam();
  Load({DateForm(c.type)});
  Text(1) = c.shown;
  Call();
  TypeKeys(c.typed);
  Press("\t");
  EXPECT_EQ(Text(1), c.result);
  const int days = c.type == kDateField ? DateToDays(c.result) : DmyToDays(c.result);
  EXPECT_EQ(Int16At(1), days);
}

INSTANTIATE_TEST_SUITE_P(
    Years, CenturyTest,
    ::testing::Values(
        CenturyCase{"OverALastCenturyDate", kDateField, "03-07-1995", "122426", "12-24-2026"},
        CenturyCase{"DayFirstOverALastCenturyDate", kDayFirstDateField, "07-03-1995", "241226",
                    "24-12-2026"},
        CenturyCase{"LastCenturyYearOverThisOne", kDateField, "03-07-2005", "122480", "12-24-1980"},
        CenturyCase{"OneYearDigit", kDateField, "", "12255", "12-25-2005"},
        CenturyCase{"OnlyTheDayRetyped", kDateField, "03-07-1926", "0309", "03-09-1926"}),
    [](const ::testing::TestParamInfo<CenturyCase>& info) { return info.param.name; });

// A date shows the year it will be stored with while it is typed: two year
// digits get the pivot's century at once, eight digits are month, day and a
// four-digit year, and a year the field cannot store as shown (three digits,
// or beyond the day numbers) is refused rather than stored as another.
struct TypedDateCase {
  std::string name;
  int16_t type;
  std::string typed;
  std::string shown;   // before the field is left
  std::string stored;  // after Tab; "" refused
};

void PrintTo(const TypedDateCase& c, std::ostream* os) { *os << c.name; }

class TypedDateTest : public FormEditorTest, public ::testing::WithParamInterface<TypedDateCase> {};

TEST_P(TypedDateTest, ShowsTheYearItWillStore) {
  const TypedDateCase& c = GetParam();
  Load({DateForm(c.type)});
  Call();
  TypeKeys(c.typed);
  EXPECT_EQ(Text(1), c.shown);
  EXPECT_EQ(ScreenText(3, 5, 10), c.shown);
  Press("\t");
  if (c.stored.empty()) {
    EXPECT_EQ(st.FieldNo, 1);
    EXPECT_TRUE(ScreenHas("Invalid Date!"));
    EXPECT_EQ(Int16At(1), kNullDate);
    return;
  }
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(Text(1), c.stored);
  const int days = c.type == kDateField ? DateToDays(c.stored) : DmyToDays(c.stored);
  EXPECT_EQ(Int16At(1), days);
}

INSTANTIATE_TEST_SUITE_P(
    Years, TypedDateTest,
    ::testing::Values(
        TypedDateCase{"LastCentury", kDateField, "030795", "03-07-1995", "03-07-1995"},
        TypedDateCase{"ThisCentury", kDateField, "030725", "03-07-2025", "03-07-2025"},
        TypedDateCase{"YearTwenty", kDateField, "122520", "12-25-2020", "12-25-2020"},
        TypedDateCase{"YearNineteen", kDateField, "122519", "12-25-2019", "12-25-2019"},
        TypedDateCase{"FourDigitYear", kDateField, "03012025", "03-01-2025", "03-01-2025"},
        TypedDateCase{"FourDigitLastCentury", kDateField, "03011995", "03-01-1995", "03-01-1995"},
        TypedDateCase{"FourDigitPastThePivot", kDateField, "03011970", "03-01-1970", "03-01-1970"},
        TypedDateCase{"DayFirstFourDigitYear", kDayFirstDateField, "01032025", "01-03-2025",
                      "01-03-2025"},
        TypedDateCase{"ThreeYearDigits", kDateField, "0301202", "03-01-202 ", ""},
        TypedDateCase{"BeyondTheDayNumbers", kDateField, "03012070", "03-01-2070", ""}),
    [](const ::testing::TestParamInfo<TypedDateCase>& info) { return info.param.name; });

TEST_F(FormEditorTest, CursorStepsOverDateLiteralsBothWays) {
  LibraryForm f = SimpleForm("DATES");
  f.Fields = {Limited(kDateField, 3, 5, 14, "WHEN", -32766, 32767, 2)};
  Load({f});
  Call();
  TypeKeys("12");
  EXPECT_EQ(st.CursorPos, 4);  // over the first dash
  Press(kLeft);
  EXPECT_EQ(st.CursorPos, 2);  // back over it
  Press(kEnd);
  EXPECT_EQ(st.CursorPos, 9);  // after the century's "20"
  Press(kLeft);
  EXPECT_EQ(st.CursorPos, 8);  // the century can be reached deliberately
}

TEST_F(FormEditorTest, TelephoneStartsAtPositionTwoAndKeepsItsLiterals) {
  LibraryForm f = SimpleForm("PHONE");
  f.Fields = {Field(kPhoneField, 3, 5, 18, "PHONE", 10), Field(kTextField, 4, 5, 14, "NEXT")};
  Load({f});
  Call();
  EXPECT_EQ(Text(1), "(   )    -    ");
  EXPECT_EQ(st.CursorPos, 2);
  Press("a");  // a letter is refused and changes nothing
  EXPECT_EQ(st.KeyCode, 'a');
  EXPECT_EQ(Text(1), "(   )    -    ");
  EXPECT_EQ(st.Edited, 0);
  EXPECT_EQ(term.Beeps(), 1);
  TypeKeys("55512345678");  // one digit more than the field holds
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(term.Beeps(), 2);
  Press("\t");
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(Text(1), "(555) 123-4567");
  EXPECT_EQ(Bytes(1), "5551234567");
}

LibraryForm NumberForm() {
  LibraryForm f = SimpleForm("NUMS");
  FieldDef qty = Limited(kIntegerField, 3, 5, 10, "QTY", 0, 999, 2);
  qty.Decimals = 0;
  f.Fields = {qty, Field(kTextField, 4, 5, 14, "NOTE")};
  f.HelpTexts = {"How many pieces.", ""};
  return f;
}

TEST_F(FormEditorTest, FirstDigitReplacesANumberButAfterAMoveOverwritesOne) {
  Load({NumberForm()});
  Text(1) = "   123";
  Call();
  Press("7");
  EXPECT_EQ(Text(1), "7     ");
  EXPECT_EQ(st.CursorPos, 2);

  // Moved first: only the character under the cursor changes.
  action = 1;
  Text(1) = "   123";
  Call();
  Press(kEnd);
  EXPECT_EQ(st.CursorPos, 6);
  Press(kLeft);
  Press("7");
  EXPECT_EQ(Text(1), "   173");

  // Clicked into the field first: the same.
  action = 1;
  Text(1) = "   123";
  Call();
  ClickAt(3, 10);
  EXPECT_EQ(st.CursorPos, 6);
  EXPECT_EQ(st.FieldNo, 1);
  Press("9");  // the last column: the field is full
  EXPECT_EQ(st.FieldNo, 1);
  Press("\t");
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(Int16At(1), 129);
}

// Text fields retyped: entered by a key, the first character typed
// replaces the whole text, as in a number; after a move inside the field or
// a click, typing overwrites one character at a time.
LibraryForm RetypeForm() {
  LibraryForm f = SimpleForm("RETYPE");
  f.Fields = {Field(kTextField, 3, 5, 14, "FIRST"), Field(kTextField, 4, 5, 14, "PHASE"),
              Field(kUpperField, 5, 5, 14, "CODE"), Field(kTextField, 6, 5, 14, "LAST")};
  return f;
}

struct RetypeCase {
  std::string name;
  int startField;
  std::vector<std::string> keys;  // how the field is reached (a click when empty)
  int field;                      // the field typed into
  std::string typed;
  std::string result;
};

void PrintTo(const RetypeCase& c, std::ostream* os) { *os << c.name; }

class RetypeTest : public FormEditorTest, public ::testing::WithParamInterface<RetypeCase> {};

TEST_P(RetypeTest, TypingOverAFieldGivesWhatWasTyped) {
  const RetypeCase& c = GetParam();
  Load({RetypeForm()});
  for (int i = 1; i <= 4; ++i) Text(i) = "WIRING    ";
  st.FieldNo = c.startField;
  Call();
  if (c.keys.empty())
    ClickAt(4 + (c.field - 2), 7);
  else
    for (const std::string& k : c.keys) Press(k);
  Call();
  ASSERT_EQ(st.FieldNo, c.field);
  TypeKeys(c.typed);
  EXPECT_EQ(Text(c.field), c.result);
  EXPECT_EQ(ScreenText(3 + c.field - 1, 5, 10), c.result);
  Press("\t");
  EXPECT_EQ(Bytes(c.field), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RetypeTest,
    ::testing::Values(RetypeCase{"Tab", 1, {"\t"}, 2, "PAINT", "PAINT     "},
                      RetypeCase{"Enter", 1, {"\r"}, 2, "PAINT", "PAINT     "},
                      RetypeCase{"ShiftTab", 3, {kShiftTab}, 2, "PAINT", "PAINT     "},
                      RetypeCase{"Down", 1, {kDown}, 2, "PAINT", "PAINT     "},
                      RetypeCase{"Up", 3, {kUp}, 2, "PAINT", "PAINT     "},
                      RetypeCase{"UpperCase", 2, {"\t"}, 3, "paint", "PAINT     "},
                      RetypeCase{"LongerText", 1, {"\t"}, 2, "Smile Dent", "Smile Dent"},
                      RetypeCase{"MovedInsideFirst", 1, {"\t", kRight}, 2, "PAINT", "WPAINT    "},
                      RetypeCase{"HomeFirst", 1, {"\t", kHome}, 2, "PAINT", "PAINTG    "},
                      RetypeCase{"Clicked", 1, {}, 2, "PAINT", "PAINTG    "}),
    [](const ::testing::TestParamInfo<RetypeCase>& info) { return info.param.name; });

TEST_F(FormEditorTest, AFieldTheApplicationMovesToIsRetypedWhole) {
  Load({RetypeForm()});
  Text(3) = "5645-A    ";
  Call();
  st.FieldNo = 3;  // as after a lookup, or the fields F8 carries into the next entry
  Call();
  TypeKeys("5190");
  EXPECT_EQ(Text(3), "5190      ");
}

// End stops on the last character of a full field; Backspace there takes
// that character, in either mode, and the next Backspace the one before.
TEST_F(FormEditorTest, EndThenBackspaceInAFullFieldTakesTheLastCharacter) {
  for (const int insert : {0, -1}) {
    SCOPED_TRACE(insert);
    Load({ThreeTextForm()});
    st.InsertMode = static_cast<int16_t>(insert);
    Text(1) = "0-100";
    Call();
    Press(kEnd);
    EXPECT_EQ(st.CursorPos, 5);
    Press("\b");
    EXPECT_EQ(Text(1), "0-10 ");
    EXPECT_EQ(st.CursorPos, 5);
    Press("\b");
    EXPECT_EQ(Text(1), "0-1  ");
    // Not full, End goes after the text and Backspace takes the last one.
    Press(kEnd);
    EXPECT_EQ(st.CursorPos, 4);
    Press("\b");
    EXPECT_EQ(Text(1), "0-   ");
  }
}

TEST_F(FormEditorTest, ARefusedCharacterBeepsAndKeepsTheNextDigitReplacingTheNumber) {
  LibraryForm f = SimpleForm("HOURS");
  FieldDef hours = Limited(kSingleField, 3, 5, 11, "HOURS", 0, 999.99, 4);
  hours.Decimals = 2;
  f.Fields = {hours, Field(kTextField, 4, 5, 14, "NOTE")};
  Load({f});
  Text(1) = "  12.50";
  Call();
  Press("x");
  EXPECT_EQ(st.KeyCode, 'x');
  EXPECT_EQ(Text(1), "  12.50");
  EXPECT_EQ(st.CursorPos, 1);
  EXPECT_EQ(st.Edited, 0);
  EXPECT_EQ(term.Beeps(), 1);
  Press("5");
  Press("\t");
  std::string five(7, ' ');
  FormatNumberField(5, defs[1], five);
  EXPECT_EQ(Text(1), five);
  EXPECT_EQ(term.Beeps(), 1);
}

TEST_F(FormEditorTest, TabOnTheLastFieldStaysThereAndEntersItAfresh) {
  Load({TwoTextForm()});
  Call();
  Press("\t");
  EXPECT_EQ(st.FieldNo, 2);
  Call();
  Press("x");
  Press("\t");
  EXPECT_EQ(st.KeyCode, 9);
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(st.PrevFieldNo, 0);
  EXPECT_EQ(Bytes(2), "x         ");  // left and packed on the way
  Call();
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(st.PrevFieldNo, 2);
  EXPECT_EQ(st.Edited, 0);
  // Shift-Tab on the first field leaves it on the first field.
  Press(ScanKey(119));  // Ctrl-Home
  Call();
  EXPECT_EQ(st.FieldNo, 1);
  Press(kShiftTab);
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(st.KeyCode, -15);
}

class LeavingKeyTest : public FormEditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(LeavingKeyTest, ValidatesAndPacksTheFieldInTheSameCall) {
  Load({NumberForm()});
  Call();
  TypeKeys("42");
  EXPECT_EQ(Int16At(1), kNullInteger);
  const int scan = GetParam();
  Press(scan == 27 ? std::string("\x1b") : ScanKey(scan));
  EXPECT_EQ(st.KeyCode, scan == 27 ? 27 : -scan);
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(st.PrevFieldNo, 1);
  EXPECT_TRUE(st.Changed);
  EXPECT_EQ(st.LeftFieldNo, 1);
  EXPECT_EQ(Int16At(1), 42);
  std::string shown(6, ' ');
  FormatNumberField(42, defs[1], shown);
  EXPECT_EQ(Text(1), shown);
  // The next call enters the field afresh: the next leave packs only new edits.
  Call();
  EXPECT_EQ(st.Edited, 0);
  EXPECT_EQ(st.CursorPos, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingKeyTest,
                         ::testing::Values(27, 60, 61, 62, 63, 64, 65, 66, 67, 68));

// Every way out of a field, from the fields where a move runs into the
// form's edge as well as from the middle: the call reports the field it
// left, with Edited still telling that it was typed in and its value
// packed, so the application can check it before acting on the key.
struct WayOut {
  std::string name;
  int from;         // the field typed in
  std::string key;  // empty: a click at (clickRow, clickCol)
  int clickRow, clickCol;
  int field;  // FieldNo after the call
};

void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

class WayOutTest : public FormEditorTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, ReportsTheFieldLeftWithItsValuePacked) {
  const WayOut& c = GetParam();
  LibraryForm f = SimpleForm("WAYS");
  f.Fields = {Field(kTextField, 3, 5, 9, "ONE"), Field(kPhoneField, 4, 5, 18, "PHONE", 10),
              Field(kTextField, 5, 5, 9, "THREE")};
  Load({f});
  st.FieldNo = c.from;
  Call();
  TypeKeys(c.from == 2 ? "555" : "ab");
  ASSERT_EQ(st.FieldNo, c.from);
  ASSERT_EQ(st.LeftFieldNo, 0);
  if (c.key.empty())
    ClickAt(c.clickRow, c.clickCol);
  else
    Press(c.key);
  EXPECT_EQ(st.LeftFieldNo, c.from);
  EXPECT_EQ(st.Edited, -1);
  EXPECT_TRUE(st.Changed);
  EXPECT_EQ(Bytes(c.from), c.from == 2 ? "555       " : "ab   ");
  EXPECT_EQ(st.FieldNo, c.field);
  // The next call enters the field it stands on afresh and leaves nothing.
  Call();
  EXPECT_EQ(st.LeftFieldNo, 0);
  EXPECT_EQ(st.PrevFieldNo, c.field);
  EXPECT_EQ(st.Edited, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WayOutTest,
    ::testing::Values(
        WayOut{"TabOnTheLast", 3, "\t", 0, 0, 3}, WayOut{"EnterOnTheLast", 3, "\r", 0, 0, 3},
        WayOut{"DownOnTheLast", 3, kDown, 0, 0, 3}, WayOut{"PgDnOnTheLast", 3, kPgDn, 0, 0, 3},
        WayOut{"CtrlEndOnTheLast", 3, ScanKey(117), 0, 0, 3}, WayOut{"Tab", 1, "\t", 0, 0, 2},
        WayOut{"PgDn", 1, kPgDn, 0, 0, 3}, WayOut{"CtrlEnd", 1, ScanKey(117), 0, 0, 3},
        WayOut{"ShiftTabOnTheFirst", 1, kShiftTab, 0, 0, 1},
        WayOut{"UpOnTheFirst", 1, kUp, 0, 0, 1}, WayOut{"PgUpOnTheFirst", 1, kPgUp, 0, 0, 1},
        WayOut{"CtrlHomeOnTheFirst", 1, ScanKey(119), 0, 0, 1},
        WayOut{"HomeOntoThePhoneBracket", 2, kHome, 0, 0, 1}, WayOut{"Esc", 2, "\x1b", 0, 0, 2},
        WayOut{"F3", 2, kF3, 0, 0, 2}, WayOut{"UnusedF7", 2, ScanKey(65), 0, 0, 2},
        WayOut{"ClickOnAnotherField", 1, "", 5, 6, 3},
        WayOut{"ClickOutsideTheFields", 3, "", 10, 40, 3}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return info.param.name; });

TEST_F(FormEditorTest, OutOfRangeValueIsRefusedWithTheRangeMessage) {
  Load({NumberForm()});
  Text(1) = "     5";
  Call();
  TypeKeys("1200");
  Press("\t");
  EXPECT_EQ(st.KeyCode, 0);
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(st.PrevFieldNo, 1);
  EXPECT_EQ(st.CursorPos, 1);
  EXPECT_EQ(Text(1), "     5");  // the text the field had when it was entered
  EXPECT_EQ(ScreenText(3, 5, 6), "     5");
  EXPECT_EQ(Int16At(1), 5);
  EXPECT_EQ(term.Beeps(), 1);
  EXPECT_TRUE(editor.HelpBoxOpen());
  EXPECT_TRUE(ScreenHas("Value out of range!"));
  EXPECT_TRUE(ScreenHas("(1200  )"));
  EXPECT_TRUE(ScreenHas(" 0 ..  999"));
  EXPECT_EQ(CursorRow(), 3);
  // Edited stays set and the replace flag is back: retyping replaces the value.
  EXPECT_EQ(st.Edited, -1);
  Call();
  EXPECT_EQ(CursorCol(), 5);
  Press("1");  // closes the box, and only that
  EXPECT_FALSE(editor.HelpBoxOpen());
  EXPECT_EQ(Text(1), "     5");
  TypeKeys("12");
  EXPECT_EQ(Text(1), "12    ");
  Press("\r");
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(Int16At(1), 12);
}

TEST_F(FormEditorTest, RejectedDateIsRestoredWithTheDateMessage) {
  Load({DateForm(kDateField)});
  Call();
  TypeKeys("023095");  // 30 February
  Press("\t");
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(Text(1), "  -  -20  ");
  EXPECT_TRUE(ScreenHas("Invalid Date!"));
  EXPECT_EQ(term.Beeps(), 1);
}

LibraryForm ButtonForm() {
  LibraryForm f = SimpleForm("BUTTONS");
  f.Fields = {Field(kTextField, 3, 5, 14, "NAME"), Button(5, 5, 10, "SAVE", -61),
              Button(5, 20, 24, "YES", 'Y')};
  return f;
}

TEST_F(FormEditorTest, EnterOnAButtonReturnsItsKeyNumber) {
  Load({ButtonForm()});
  Call();
  Press("\t");
  Call();
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(CursorCol(), 7);  // the middle of the button
  Press("\r");
  EXPECT_EQ(st.KeyCode, -61);
  EXPECT_EQ(st.FieldNo, 2);
  Press(kRight);  // Right moves on from a button
  EXPECT_EQ(st.FieldNo, 3);
  Call();
  Press("\r");
  EXPECT_EQ(st.KeyCode, 'Y');
}

TEST_F(FormEditorTest, ClickOnAButtonPacksTheFieldAndReturnsTheKey) {
  Load({ButtonForm()});
  Call();
  TypeKeys("Ann");
  ClickAt(5, 8);
  EXPECT_EQ(st.KeyCode, -61);
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(st.PrevFieldNo, 1);
  EXPECT_EQ(Bytes(1), "Ann       ");
  EXPECT_EQ(Text(1), "Ann       ");
  Call();
  ClickAt(5, 22);
  EXPECT_EQ(st.KeyCode, 'Y');
  EXPECT_EQ(Text(1), "Ann       ");  // a button's key never types into a field
}

TEST_F(FormEditorTest, ClickOutsideEveryFieldLeavesTheField) {
  Load({TwoTextForm()});
  Call();
  TypeKeys("ab");
  ClickAt(20, 60);
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_TRUE(st.Changed);
  EXPECT_EQ(Bytes(1), "ab        ");
  EXPECT_EQ(st.ClickCount, 1);
  EXPECT_EQ(st.ClickRow, 20);
  EXPECT_EQ(st.ClickCol, 60);
  // A click into the other field goes there.
  Call();
  ClickAt(4, 9);
  EXPECT_EQ(st.FieldNo, 2);
  Call();
  EXPECT_EQ(st.CursorPos, 1);
}

LibraryForm ChoiceForm() {
  LibraryForm f = SimpleForm("CHOICE");
  f.Fields = {Field(kChoiceField, 3, 5, 12, "COLOUR"), Field(kTextField, 4, 5, 14, "NEXT")};
  return f;
}

TEST_F(FormEditorTest, EnterOnAChoiceFieldWithoutAListMovesOn) {
  Load({ChoiceForm()});
  Call();
  Press("\r");
  EXPECT_EQ(st.KeyCode, 0);
  EXPECT_EQ(st.ListOpen, 0);
  EXPECT_EQ(st.FieldNo, 2);
}

TEST_F(FormEditorTest, PickListPutsTheChoiceIntoTheField) {
  lists = {{"", ""}, {"1", "Red", "Green", "Blue", ""}};
  Load({ChoiceForm()});
  Text(1) = "Green   ";
  Call();
  Press("\r");
  EXPECT_EQ(st.KeyCode, 0);
  EXPECT_EQ(st.ListOpen, -1);
  EXPECT_EQ(st.FieldNo, 1);
  Call();  // the list opens, right of the field, on the current choice
  EXPECT_TRUE(ScreenHas("Green"));
  EXPECT_EQ(static_cast<uint8_t>(CurrentScreen().At(3, 13).ch), 201);
  Press(kDown);
  Press("\r");
  EXPECT_EQ(st.ListOpen, 0);
  EXPECT_EQ(st.KeyCode, 13);
  EXPECT_EQ(Text(1), "Blue    ");
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(Bytes(1), "Blue    ");
  EXPECT_EQ(static_cast<uint8_t>(CurrentScreen().At(3, 13).ch), '.');  // the list is gone
  EXPECT_EQ(ScreenText(3, 5, 8), "Blue    ");
}

TEST_F(FormEditorTest, EscClosesThePickListAndKeepsTheValue) {
  lists = {{"", ""}, {"1", "Red", "Green", ""}};
  Load({ChoiceForm()});
  Call();
  Press("\r");
  Call();
  Press(kDown);
  Press("\x1b");
  EXPECT_EQ(st.KeyCode, 0);
  EXPECT_EQ(st.ListOpen, 0);
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(Text(1), "        ");
}

TEST_F(FormEditorTest, TypingALetterOpensTheListOnIt) {
  lists = {{"", ""}, {"1", "Red", "Green", "Blue", ""}};
  Load({ChoiceForm()});
  Call();
  Press("b");
  EXPECT_EQ(st.ListOpen, -1);
  Call();  // the list opens and receives the letter
  Press("\r");
  EXPECT_EQ(Text(1), "Blue    ");
}

TEST_F(FormEditorTest, F1ShowsTheHelpTextOrSaysThereIsNone) {
  Load({NumberForm()});
  Call();
  Press(kF1);
  EXPECT_EQ(st.KeyCode, -59);
  EXPECT_TRUE(ScreenHas("How many pieces."));
  Press("\t");  // closes the box, and only that
  EXPECT_FALSE(editor.HelpBoxOpen());
  EXPECT_FALSE(ScreenHas("How many pieces."));
  EXPECT_EQ(st.FieldNo, 1);
  Press("\t");
  Call();
  Press(kF1);
  EXPECT_TRUE(ScreenHas("No help for this field."));
  Press(kShiftTab);
  EXPECT_FALSE(ScreenHas("No help for this field."));
}

TEST_F(FormEditorTest, EscOrEnterOnAnOpenBoxOnlyClosesIt) {
  // The help box, and the box saying why a value was refused.
  for (const char* closer : {"\x1b", "\r"}) {
    SCOPED_TRACE(closer[0] == '\r' ? "Enter" : "Esc");
    Load({NumberForm()});
    Call();
    Press(kF1);
    Press(closer);
    EXPECT_EQ(st.KeyCode, 0);
    EXPECT_EQ(st.FieldNo, 1);
    EXPECT_FALSE(editor.HelpBoxOpen());
    TypeKeys("1200");
    Press("\t");
    EXPECT_TRUE(editor.HelpBoxOpen());
    Press(closer);
    EXPECT_EQ(st.KeyCode, 0);
    EXPECT_EQ(st.FieldNo, 1);
    EXPECT_FALSE(editor.HelpBoxOpen());
    // With the box gone the key is the form's again.
    Press(closer);
    EXPECT_EQ(st.KeyCode, closer[0]);
  }
}

// The key that closes a message box (a field's help, or why a value was
// refused) does nothing else, except Backspace and Left, which also go to
// the previous field; the keys typed after it, all waiting at once, reach
// the field.
LibraryForm BoxForm() {
  LibraryForm f = SimpleForm("BOX");
  FieldDef qty = Limited(kIntegerField, 4, 5, 10, "QTY", 0, 999, 2);
  qty.Decimals = 0;
  f.Fields = {Field(kTextField, 3, 5, 14, "NOTE"), qty, Field(kTextField, 5, 5, 14, "NEXT")};
  f.HelpTexts = {"", "How many pieces.", ""};
  return f;
}

struct BoxKey {
  std::string name;
  std::string key;
  bool back;  // closes the box and goes to the previous field
};

void PrintTo(const BoxKey& c, std::ostream* os) { *os << c.name; }

class BoxKeyTest : public FormEditorTest, public ::testing::WithParamInterface<BoxKey> {};

TEST_P(BoxKeyTest, ClosesTheBoxAndTheKeysAfterReachTheField) {
  const BoxKey& c = GetParam();
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused value" : "help");
    Load({BoxForm()});
    Text(2) = "     5";
    st.FieldNo = 2;
    Call();
    if (refused) {
      TypeKeys("1200");
      Press("\t");
    } else {
      Press(kF1);
    }
    ASSERT_TRUE(editor.HelpBoxOpen());
    const int beeps = term.Beeps();
    Press(c.key);
    EXPECT_FALSE(editor.HelpBoxOpen());
    EXPECT_EQ(Text(2), "     5");
    EXPECT_EQ(Int16At(2), 5);
    EXPECT_EQ(term.Beeps(), beeps);
    if (c.back) {
      EXPECT_EQ(st.FieldNo, 1);
      EXPECT_EQ(st.KeyCode, KeyNumber(c.key));
    } else {
      EXPECT_EQ(st.FieldNo, 2);
      EXPECT_EQ(st.KeyCode, 0);
      EXPECT_EQ(st.LeftFieldNo, 0);
    }
    // Keys typed ahead, all waiting when the next call comes. After a
    // refusal the field is as freshly entered, so a number retyped replaces
    // it; after help (a key of its own) the field is left with Tab.
    std::string ahead = c.back ? "\t42\t" : "42\t";
    if (!refused && !c.back) ahead = "\t";
    for (char k : ahead) term.Key(std::string(1, k));
    for (int calls = 0; calls < 12; ++calls) Call();
    EXPECT_FALSE(term.ScriptLeft());
    EXPECT_EQ(st.FieldNo, 3);
    EXPECT_EQ(Int16At(2), ahead == "\t" ? 5 : 42);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BoxKeyTest,
    ::testing::Values(BoxKey{"Digit", "7", false}, BoxKey{"Letter", "x", false},
                      BoxKey{"Space", " ", false}, BoxKey{"Esc", "\x1b", false},
                      BoxKey{"Enter", "\r", false}, BoxKey{"Tab", "\t", false},
                      BoxKey{"ShiftTab", kShiftTab, false}, BoxKey{"Right", kRight, false},
                      BoxKey{"Home", kHome, false}, BoxKey{"Del", kDel, false},
                      BoxKey{"Up", kUp, false}, BoxKey{"F3", kF3, false}, BoxKey{"F1", kF1, false},
                      BoxKey{"Backspace", "\b", true}, BoxKey{"Left", kLeft, true}),
    [](const ::testing::TestParamInfo<BoxKey>& info) { return info.param.name; });

LibraryForm ProtectedForm() {
  LibraryForm f = SimpleForm("PROT");
  FieldDef a = Field(kTextField, 3, 5, 10, "A");
  FieldDef b = Field(kTextField, 3, 20, 25, "B");
  b.Protected = 1;
  FieldDef c = Field(kTextField, 4, 5, 10, "C");
  FieldDef d = Field(kTextField, 5, 5, 10, "D");
  d.Protected = -1;
  f.Fields = {a, b, c, d};
  return f;
}

TEST_F(FormEditorTest, ProtectedFieldsArePassedInTheDirectionOfTravel) {
  Load({ProtectedForm()});
  Call();
  Press("\t");
  EXPECT_EQ(st.FieldNo, 2);
  Call();  // field 2 is protected: left at once for field 3
  EXPECT_EQ(st.FieldNo, 3);
  EXPECT_EQ(st.PrevFieldNo, 2);
  EXPECT_EQ(st.KeyCode, 0);
  Call();
  EXPECT_EQ(st.PrevFieldNo, 3);
  Press("\t");
  EXPECT_EQ(st.FieldNo, 4);
  Call();  // the protected last field is passed backwards
  EXPECT_EQ(st.FieldNo, 3);
  EXPECT_EQ(st.PrevFieldNo, 4);
  Call();
  Press(kShiftTab);
  Call();
  EXPECT_EQ(st.FieldNo, 1);
}

TEST_F(FormEditorTest, AFormWithEveryFieldProtectedStillReportsKeys) {
  LibraryForm f = SimpleForm("ALLPROT");
  FieldDef a = Field(kTextField, 3, 5, 10, "A");
  a.Protected = 1;
  FieldDef b = Field(kTextField, 4, 5, 10, "B");
  b.Protected = -1;
  f.Fields = {a, b};
  Load({f});
  Call();
  Press("x");
  EXPECT_EQ(st.KeyCode, 'x');
  Press("\x1b");
  EXPECT_EQ(st.KeyCode, 27);
  EXPECT_EQ(Text(1), "      ");
}

TEST_F(FormEditorTest, UpAndDownMoveByRows) {
  LibraryForm f = SimpleForm("ROWS", 2, 1, 12, 79);
  FieldDef hidden = Field(kTextField, 9, 5, 10, "HIDDEN");
  hidden.Protected = -1;
  f.Fields = {Field(kTextField, 3, 5, 10, "A"),
              Field(kTextField, 3, 30, 35, "B"),
              Field(kTextField, 5, 5, 10, "C"),
              Field(kTextField, 5, 25, 28, "D"),
              Field(kTextField, 5, 40, 45, "E"),
              Field(kTextField, 7, 32, 36, "F"),
              hidden};
  Load({f});
  st.FieldNo = 2;
  Call();
  Press(kRight);
  Press(kRight);  // cursor column 32
  Press(kDown);
  EXPECT_EQ(st.FieldNo, 4);  // the last field on row 5 starting at or left of column 32
  Call();
  Press(kDown);
  EXPECT_EQ(st.FieldNo, 6);
  Call();
  Press(kDown);  // only a field nobody may enter lies below: to the last field
  EXPECT_EQ(st.FieldNo, 7);
  Call();  // which is skipped backwards
  EXPECT_EQ(st.FieldNo, 6);
  Call();
  Press(kUp);
  EXPECT_EQ(st.FieldNo, 4);
  Call();
  Press(kUp);  // cursor column 25: no field on row 3 starts left of it but A
  EXPECT_EQ(st.FieldNo, 1);
  Call();
  Press(kUp);  // from the first field: stays
  EXPECT_EQ(st.FieldNo, 1);
}

TEST_F(FormEditorTest, InsertModeShiftsAndDelBackspaceClose) {
  Load({TwoTextForm()});
  Call();
  TypeKeys("abcd");
  Press(kHome);
  Press(kIns);
  EXPECT_EQ(st.InsertMode, -1);
  Press("X");
  EXPECT_EQ(Text(1), "Xabcd     ");
  Press(kDel);
  EXPECT_EQ(Text(1), "Xbcd      ");
  Press(kEnd);
  EXPECT_EQ(st.CursorPos, 5);
  Press("\b");
  EXPECT_EQ(Text(1), "Xbc       ");
  EXPECT_EQ(st.CursorPos, 4);
  Press(kIns);  // overtype: Backspace blanks
  EXPECT_EQ(st.InsertMode, 0);
  Press("\b");
  EXPECT_EQ(Text(1), "Xb        ");
}

TEST_F(FormEditorTest, InsertInAMaskedFieldStopsAtTheNextLiteral) {
  LibraryForm f = SimpleForm("SSN");
  f.Fields = {Field(kSocialSecurityField, 3, 5, 15, "SSN", 9)};
  Load({f});
  Call();
  TypeKeys("123");
  EXPECT_EQ(st.CursorPos, 5);
  TypeKeys("45");
  Press(kHome);
  Press(kIns);
  Press("9");
  EXPECT_EQ(Text(1), "912-45-    ");  // the 3 dropped out before the dash
  Press(kDel);
  EXPECT_EQ(Text(1), "92 -45-    ");
}

TEST_F(FormEditorTest, LogicalFieldTogglesWithSpaceAndAcceptsItsLetters) {
  LibraryForm f = SimpleForm("LOGIC");
  FieldDef yn = Field(kLogicalField, 3, 5, 5, "PAID");
  yn.TypeChars = MakeText8("Y/N");
  FieldDef copy = Field(kTextField, 4, 5, 5, "COPY");
  f.Fields = {yn, copy, Field(kTextField, 5, 5, 9, "NEXT")};
  f.Formulas = {"", "PAID", ""};
  Load({f});
  Text(1) = "N";
  Call();
  Press(" ");
  EXPECT_EQ(Text(1), "Y");
  EXPECT_EQ(st.CursorPos, 1);  // a space leaves the cursor in place
  EXPECT_EQ(Text(2), "Y");     // recalculated at once
  EXPECT_EQ(ScreenText(4, 5, 1), "Y");
  Press("q");
  EXPECT_EQ(Text(1), "Y");
  EXPECT_EQ(term.Beeps(), 1);
  Press("n");
  EXPECT_EQ(Text(1), "N");
  EXPECT_EQ(st.FieldNo, 1);  // a letter changes the answer and stays on it
  EXPECT_EQ(st.CursorPos, 1);
  Press(" ");
  EXPECT_EQ(Text(1), "Y");
}

TEST_F(FormEditorTest, LeavingAFieldRecalculatesItsDependants) {
  LibraryForm f = SimpleForm("CALC");
  FieldDef qty = Limited(kIntegerField, 3, 5, 10, "QTY", 0, 999, 2);
  FieldDef price = Limited(kDoubleField, 4, 5, 14, "PRICE", 0, 1e6, 8);
  price.Decimals = 2;
  FieldDef total = Limited(kDoubleField, 5, 5, 14, "TOTAL", 0, 1e9, 8);
  total.Decimals = 2;
  total.Protected = -1;
  f.Fields = {qty, price, total};
  f.Formulas = {"", "", "QTY*PRICE"};
  Load({f});
  Call();
  TypeKeys("3\t");
  Call();
  TypeKeys("2.5\t");
  const std::string total_text = values[3][0];
  EXPECT_NE(total_text.find("7.50"), std::string::npos) << total_text;
  EXPECT_EQ(ScreenText(5, 5, 10), total_text);
}

TEST_F(FormEditorTest, PreparingAFormKeepsStoredNumbersItsTextsShowRounded) {
  LibraryForm f = SimpleForm("KEEP");
  FieldDef rate = Limited(kDoubleField, 3, 5, 14, "RATE", 0, 1e6, 8);
  rate.Decimals = 2;
  f.Fields = {rate, Field(kTextField, 4, 5, 14, "NOTE")};
  Load({f});
  std::string bytes;
  le::PutDouble(bytes, 7.125);
  values[0][0].assign(static_cast<size_t>(defs[0].RecordLength()), ' ');
  values[0][0].replace(static_cast<size_t>(defs[1].Start - 1), 8, bytes);
  UnpackFields(1, 2, values, defs);
  ASSERT_NE(Text(1).find("7.13"), std::string::npos) << Text(1);
  Call();
  EXPECT_EQ(Bytes(1), bytes);
  // A text that no longer shows the stored value is packed from the text.
  Text(1) = "2.5";
  action = 1;
  Call();
  std::string typed;
  le::PutDouble(typed, 2.5);
  EXPECT_EQ(Bytes(1), typed);
}

TEST_F(FormEditorTest, ChainOfTwoFormsWithPgUpAndPgDn) {
  LibraryForm a = SimpleForm("FIRST");
  a.Fields = {Field(kTextField, 3, 5, 10, "A1"), Field(kTextField, 4, 5, 10, "A2")};
  LibraryForm b = SimpleForm("SECOND");
  b.Fields = {Field(kTextField, 3, 5, 10, "B1"), Field(kTextField, 4, 5, 10, "B2")};
  Load({a, b});
  ASSERT_EQ(LastFieldIndex(defs), 5);
  Call();
  TypeKeys("one");
  Press(kPgDn);
  EXPECT_EQ(st.FirstIndex, 3);
  EXPECT_EQ(st.FieldNo, 4);
  EXPECT_EQ(action, 1);
  EXPECT_EQ(Bytes(1), "one   ");
  Call();  // the second form is prepared and its first field entered
  EXPECT_EQ(action, 3);
  EXPECT_EQ(st.PrevFieldNo, 4);
  EXPECT_TRUE(st.Changed);  // the first form's edit is not forgotten
  TypeKeys("two\t");
  Call();
  Press("\t");  // past the chain's last field: it stays
  EXPECT_EQ(st.FieldNo, 5);
  Call();
  Press(kPgUp);  // to the last field of the first form
  EXPECT_EQ(st.FirstIndex, 0);
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(action, 1);
  Call();
  EXPECT_EQ(st.PrevFieldNo, 2);
  EXPECT_EQ(Bytes(4), "two   ");
}

LibraryForm MemoForm() {
  LibraryForm f = SimpleForm("MEMO", 2, 3, 12, 40);
  FieldDef notes = Field(kMemoField, 6, 5, 30, "NOTES", 4);
  notes.Extra = 8;
  f.Fields = {Field(kTextField, 3, 5, 14, "NAME"), notes, Field(kTextField, 10, 5, 14, "AFTER")};
  f.HelpTexts = {"", "Anything worth keeping.", ""};
  return f;
}

TEST_F(FormEditorTest, MemoFieldIsEditedByTheTextEditorAndJoinedOnLeaving) {
  Load({MemoForm()});
  Text(2) = std::string("Hello") + kParagraphMark;
  Call();
  Press("\t");
  Call();  // the memo editor opens on the field
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(st.PrevFieldNo, 2);
  EXPECT_EQ(ScreenText(6, 5, 5), "Hello");
  Press(kEnd);  // the memo editor handles each key one call after it was read
  EXPECT_EQ(st.KeyCode, 0);
  Press("w");
  EXPECT_EQ(st.KeyCode, -79);
  Call();
  EXPECT_EQ(st.KeyCode, 'w');
  EXPECT_EQ(ScreenText(6, 5, 7), "Hello w");  // End goes to where the next word starts
  EXPECT_EQ(st.Edited, 0);                    // taken from the memo editor when the field is left
  Press("\t");
  EXPECT_EQ(st.KeyCode, 9);
  EXPECT_EQ(st.FieldNo, 3);
  EXPECT_EQ(st.PrevFieldNo, 2);
  EXPECT_EQ(st.Edited, -1);
  EXPECT_TRUE(st.Changed);
  EXPECT_EQ(Text(2), std::string("Hello w") + kParagraphMark);
  EXPECT_EQ(ScreenText(6, 5, 7), "Hello w");  // shown as the form shows memos
}

TEST_F(FormEditorTest, KeyTheMemoEditorDoesNotUseLeavesTheMemoWithItsText) {
  Load({MemoForm()});
  st.FieldNo = 2;
  Call();
  TypeKeys("ab");
  Press(kF3);  // read while "b" is handled
  EXPECT_EQ(st.KeyCode, 'b');
  Call();  // the memo editor refuses F3: the field is left and the key reported
  EXPECT_EQ(st.KeyCode, -61);
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_TRUE(st.Changed);
  EXPECT_EQ(Text(2), std::string("ab") + kParagraphMark);
  Call();      // entered afresh: the memo editor is open on it again, at the start
  Press("c");  // in overtype, as the form editor was
  Call();
  Press(kUp);  // Up on the memo's first line goes to the field above
  EXPECT_EQ(st.FieldNo, 1);
  EXPECT_EQ(Text(2), std::string("cb") + kParagraphMark);
}

TEST_F(FormEditorTest, InsertModeOfTheFormCarriesIntoTheMemoAndBack) {
  Load({MemoForm()});
  Text(2) = std::string("abc") + kParagraphMark;
  Call();
  Press(kIns);
  Press("\t");
  Call();
  Press("X");
  Call();
  EXPECT_EQ(ScreenText(6, 5, 4), "Xabc");  // inserted, not written over the a
  Press(kIns);                             // the memo editor switches to overwrite
  Call();
  Press("\t");
  EXPECT_EQ(st.InsertMode, 0);
  EXPECT_EQ(Text(2), std::string("Xabc") + kParagraphMark);
}

TEST_F(FormEditorTest, DownOnTheMemosLastLineGoesToTheFieldBelow) {
  Load({MemoForm()});
  Text(2) = std::string("first line here") + kParagraphMark + "second line here" + kParagraphMark;
  st.FieldNo = 2;
  st.InsertMode = -1;
  Call();
  Press(kDown);  // from line 1 to line 2 of the memo
  EXPECT_EQ(st.FieldNo, 2);
  Call();
  Press(kDown);  // on the last line: out of the memo
  EXPECT_EQ(st.FieldNo, 3);
  EXPECT_EQ(st.Edited, 0);
  EXPECT_EQ(st.InsertMode, -1);  // the memo editor's mode comes back
}

TEST_F(FormEditorTest, AKeyReadAheadByTheMemoEditorIsNotLost) {
  Load({MemoForm()});
  st.FieldNo = 2;
  Call();
  Press(kF3);
  Press("x");  // read while F3 is found not to be an editing key
  EXPECT_EQ(st.KeyCode, -61);
  Call();  // the memo is entered afresh
  Call();  // and reads the x again
  Call();
  Press("\t");
  EXPECT_EQ(Text(2), std::string("x") + kParagraphMark);
}

TEST_F(FormEditorTest, MemoHelpAndClicksOutsideTheMemo) {
  Load({MemoForm()});
  st.FieldNo = 2;
  Call();
  Press(kF1);
  EXPECT_TRUE(ScreenHas("Anything worth keeping."));
  Call();  // the memo editor is handed F1 and leaves it alone
  EXPECT_EQ(st.FieldNo, 2);
  Press("z");  // any key closes the box
  EXPECT_FALSE(ScreenHas("Anything worth keeping."));
  Call();
  ClickAt(10, 7);  // into the field below the memo
  EXPECT_EQ(st.FieldNo, 3);
  EXPECT_EQ(st.PrevFieldNo, 2);
  EXPECT_EQ(Text(2), std::string("z") + kParagraphMark);
}

TEST_F(FormEditorTest, ClickInsideTheMemoMovesTheMemoCursorThere) {
  Load({MemoForm()});
  Text(2) = std::string("Hello world") + kParagraphMark;
  Call();
  Press("\t");
  Call();          // the memo editor opens on the field
  ClickAt(6, 11);  // on the "w": text column 7
  Call();          // the memo editor takes the press on its next call
  Press("X");
  Call();
  EXPECT_EQ(st.FieldNo, 2);
  EXPECT_EQ(ScreenText(6, 5, 11), "Hello Xorld");  // overtype: X replaces the w
}

// Forms of every field type in odd places, edited with random keys and
// clicks: the editor never fails, always stays on a field of the form it
// works on, keeps every screen text at its field's width and the data record
// at the form's length.
TEST_F(FormEditorTest, RandomFormsAndKeysKeepTheEditorsPromises) {
  const int16_t types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 16, 17, 18, 19, 22, 23, 24, 0};
  const std::vector<std::string> keys = {"\r",
                                         "\t",
                                         "\b",
                                         "\x1b",
                                         " ",
                                         "a",
                                         "Z",
                                         "1",
                                         "9",
                                         "-",
                                         ".",
                                         "$",
                                         "Y",
                                         "N",
                                         kF1,
                                         kF3,
                                         kUp,
                                         kDown,
                                         kLeft,
                                         kRight,
                                         kHome,
                                         kEnd,
                                         kIns,
                                         kDel,
                                         kPgUp,
                                         kPgDn,
                                         kShiftTab,
                                         ScanKey(117),
                                         ScanKey(119),
                                         ScanKey(68),
                                         std::string(1, '\x19'),
                                         std::string(1, '\x10')};
  std::mt19937 rng(20261222);
  int reported = 0;
  for (int form = 0; form < 12; ++form) {
    editor = FormEditor{};
    defs.assign(1, FieldDef{});
    values.assign(1, {});
    const int n = 1 + static_cast<int>(rng() % 9);
    int start = 1;
    for (int i = 1; i <= n; ++i) {
      FieldDef d;
      d.FieldType = types[rng() % (sizeof types / sizeof types[0])];
      d.Row = static_cast<int16_t>(1 + rng() % 25);
      d.LeftCol = static_cast<int16_t>(1 + rng() % 80);
      d.RightCol = static_cast<int16_t>(d.LeftCol + static_cast<int>(rng() % 16) - 1);
      d.Extra = static_cast<int16_t>(d.FieldType == kMemoField ? d.Row + static_cast<int>(rng() % 4)
                                                               : -static_cast<int>(rng() % 90));
      d.Protected = static_cast<int16_t>(rng() % 5 == 0 ? (rng() % 2 ? 1 : -1) : 0);
      d.TypeChars = MakeText8("Y N");
      d.MinValue = -1000;
      d.MaxValue = 1000;
      const int fixed = FixedStoreLen(EffectiveType(d));
      d.StoreLen = static_cast<int16_t>(fixed ? fixed : std::max(0, d.Width()));
      d.Start = static_cast<int16_t>(start);
      start += d.StoreLen;
      defs.push_back(d);
      values.push_back({std::string(rng() % 12, 'x'), rng() % 2 ? "help" : "", ""});
    }
    defs[0].FieldCount() = static_cast<int16_t>(n);
    defs[0].RecordLength() = static_cast<int16_t>(start - 1);
    lists = {{""}, {"1,2,3,4,5,6,7,8,9", "One", "Two", "-", ""}};
    st = EditState{};
    st.FieldNo = 1;
    action = 1;
    bool editable = false;
    for (int i = 1; i <= n; ++i) editable = editable || defs[static_cast<size_t>(i)].Protected == 0;
    for (int step = 0; step < 300; ++step) {
      if (rng() % 6 == 0)
        term.Click(static_cast<int>(1 + rng() % 25), static_cast<int>(1 + rng() % 80));
      else
        term.Key(keys[rng() % keys.size()]);
      Call();
      if (st.KeyCode != 0) ++reported;
      ASSERT_EQ(values[0][0].size(), static_cast<size_t>(defs[0].RecordLength()));
      if (editable && action == 3) {
        ASSERT_GE(st.FieldNo, 1);
        ASSERT_LE(st.FieldNo, n);
      }
      for (int i = 1; i <= n; ++i) {
        const FieldDef& d = defs[static_cast<size_t>(i)];
        if (d.FieldType == kMemoField || d.FieldType == kButtonField || d.FieldType == kHeaderType)
          continue;
        ASSERT_EQ(values[static_cast<size_t>(i)][0].size(),
                  static_cast<size_t>(std::max(0, d.Width())))
            << "form " << form << " step " << step << " field " << i;
      }
    }
  }
  // Most calls got their key: the keys reached the editor.
  EXPECT_GT(reported, 12 * 300 / 2);
}

TEST_F(FormEditorTest, PreparingAfreshClosesAnOpenListOrMemo) {
  lists = {{"", ""}, {"1", "Red", "Green", ""}};
  Load({ChoiceForm()});
  Call();
  Press("\r");
  Call();
  ASSERT_EQ(static_cast<uint8_t>(CurrentScreen().At(3, 13).ch), 201);
  action = 1;  // the application clears the form and has it prepared again
  Call();
  EXPECT_EQ(st.ListOpen, 0);
  EXPECT_EQ(static_cast<uint8_t>(CurrentScreen().At(3, 13).ch), '.');

  Load({MemoForm()});
  st.FieldNo = 2;
  Call();
  TypeKeys("old");
  Call();
  Text(2).clear();  // a new record: the memo is empty
  action = 1;
  Call();
  EXPECT_EQ(Text(2), "");
  EXPECT_EQ(ScreenText(6, 5, 3), "   ");
  EXPECT_FALSE(st.Changed);
}

// The shipped screen library, edited as the program's screens edit it.
class ShippedFormEditorTest : public FormEditorTest {
 protected:
  void SetUp() override {
    FormEditorTest::SetUp();
    std::filesystem::copy_file(WARBLE_BUILT_QSL, "Warb15.QSL");
    std::filesystem::copy_file(WARBLE_BUILT_QFL, "Warb15.QFL");
  }
  void LoadShipped(const std::string& name) {
    std::string lib = "Warb15.QSL";
    LoadForm(lib, name, values, defs);
    editor = FormEditor{};
    st = EditState{};
    st.FieldNo = 1;
    action = 1;
  }
  static std::vector<std::string> FormNames() {
    std::ifstream list(std::string(WARBLE_DOCS_FORMS) + "/forms.list");
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);) {
      if (line.empty() || line[0] == '#') continue;
      names.push_back(line.substr(0, line.find('.')));
    }
    return names;
  }
};

TEST_F(ShippedFormEditorTest, TabVisitsEveryEditableFieldOfEveryForm) {
  const std::vector<std::string> names = FormNames();
  ASSERT_GT(names.size(), 40u);
  size_t withFields = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    LoadShipped(name);
    const int n = LastFieldIndex(defs);
    std::vector<int> expected;
    for (int i = 1; i <= n; ++i)
      if (defs[static_cast<size_t>(i)].Protected == 0) expected.push_back(i);
    std::vector<int> visited;
    Call();
    for (int step = 0; !expected.empty() && step < 3 * n + 6; ++step) {
      if (st.FieldNo == st.PrevFieldNo && (visited.empty() || visited.back() != st.FieldNo))
        visited.push_back(st.FieldNo);
      if (st.FieldNo == st.PrevFieldNo) {
        if (!expected.empty() && st.FieldNo == expected.back()) break;
        Press("\t");
      } else {
        Call();
      }
    }
    EXPECT_EQ(visited, expected);
    if (!expected.empty()) ++withFields;
    Press("\x1b");
    EXPECT_EQ(st.KeyCode, 27);
  }
  EXPECT_GT(withFields, 40u);  // the data screens, questions and messages
}

// Up and Down move by rows on every screen: from each field the editor can
// stop on, Down reaches a field on a lower row whenever one exists (values
// the program fills in, which nobody can edit, must not stand in the way).
TEST_F(ShippedFormEditorTest, DownFromEveryFieldReachesALowerRow) {
  for (const std::string& name : FormNames()) {
    SCOPED_TRACE(name);
    LoadShipped(name);
    Call();
    const int n = LastFieldIndex(defs);
    for (int f = 1; f <= n; ++f) {
      const FieldDef& from = defs[static_cast<size_t>(f)];
      if (from.Protected != 0 || from.FieldType == kMemoField) continue;
      bool lower = false;
      for (int g = 1; g <= n; ++g) {
        const FieldDef& d = defs[static_cast<size_t>(g)];
        lower = lower || (d.Protected == 0 && d.Row > from.Row);
      }
      if (!lower) continue;
      st.FieldNo = f;
      Call();
      ASSERT_EQ(st.FieldNo, f);
      Press(kDown);
      for (int settle = 0; settle < 3 && st.FieldNo != st.PrevFieldNo; ++settle) Call();
      EXPECT_GT(defs[static_cast<size_t>(st.FieldNo)].Row, from.Row)
          << "Down from field " << f << " (" << Text8String(from.FieldName) << ") went to field "
          << st.FieldNo;
    }
  }
}

// The panel titles of the data screens are drawn in their own colour by a
// rule that names the title text; a label that begins with the same word
// ("Customer since" under the "Customer" panel) keeps the label colour.
struct LabelCase {
  std::string form;
  std::string label;
  int attr;  // the colour every cell of the label has
};

TEST_F(ShippedFormEditorTest, LabelsKeepTheirColourBesideTitlesOfTheSameWord) {
  const std::vector<LabelCase> cases = {
      {"WBCUST", "Customer since", 0x17}, {"WBCUST", "Customer File", 0x70},
      {"MATEXP", "Material code", 0x17},  {"MATEXP", "Material amount", 0x17},
      {"MATEXP", "Markup code", 0x17},    {"MATEXP", "+ Markup", 0x17},
      {"INVOI", "Invoice no", 0x17},      {"INVOI", "Terms  ", 0x17},
      {"CUSTREC", "Receipt no", 0x17},    {"EMPLOYE", "Employee no", 0x17},
      {"EMPLOYE", "Pay rate", 0x17},      {"EMPLOYE", "Pay (H/S)", 0x17},
      {"PRODUCT", "Product code", 0x17},  {"SERVICE", "Service code", 0x17},
      {"VENDOR", "Vendor code", 0x17},    {"VENDOR", "Contact  ", 0x17},
      {"VENDPAY", "Payment no", 0x17},    {"PRINTRE", "Print now?", 0x30}};
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.form + ": " + c.label);
    LoadShipped(c.form);
    int row = 0, col = 0;
    for (int r = 1; r <= 24 && row == 0; ++r) {
      const size_t at = ScreenText(r, 1, 80).find(c.label);
      if (at != std::string::npos) {
        row = r;
        col = static_cast<int>(at) + 1;
      }
    }
    ASSERT_NE(row, 0);
    // The label's letters only, without the blanks that set it apart.
    const int len = static_cast<int>(c.label.find_last_not_of(" ") + 1);
    for (int k = 0; k < len; ++k)
      EXPECT_EQ(CurrentScreen().At(row, col + k).attr, c.attr) << "column " << col + k;
  }
}

TEST_F(ShippedFormEditorTest, InvoiceLineTypedAndClickedIn) {
  LoadShipped("INVOI");
  const int qty = FindField("QTY1", defs);
  const int price = FindField("PRICE1", defs);
  const int amount = FindField("AMT1", defs);
  const int total = FindField("TOTAL", defs);
  ASSERT_GT(qty * price * amount * total, 0);
  Call();
  const FieldDef& q = defs[static_cast<size_t>(qty)];
  ClickAt(q.Row, q.LeftCol);
  EXPECT_EQ(st.FieldNo, qty);
  Call();
  TypeKeys("3\t");
  EXPECT_EQ(st.FieldNo, price);
  Call();
  TypeKeys("2.50\t");
  EXPECT_NE(Text(amount).find("7.50"), std::string::npos) << Text(amount);
  const FieldDef& a = defs[static_cast<size_t>(amount)];
  EXPECT_EQ(ScreenText(a.Row, a.LeftCol, a.Width()), Text(amount));
  EXPECT_NE(Text(total).find("7.50"), std::string::npos) << Text(total);
  EXPECT_TRUE(st.Changed);
}

TEST_F(FormEditorTest, AQuestionAskedInTheMiddleLeavesTheTasksFieldAsItWas) {
  LibraryForm task = TwoTextForm();
  LibraryForm question = SimpleForm("ASK", 10, 20, 14, 60);
  FieldDef count = Limited(kIntegerField, 12, 30, 35, "COUNT", 0, 99, 2);
  question.Fields = {count};
  WriteScreenLibrary("ASK.QSL", {question});
  Load({task});
  Call();
  TypeKeys("ab");

  // The application asks with a form editor loop of its own ...
  std::string lib = "ASK.QSL";
  FormValues askValues;
  FieldDefs askDefs;
  LoadForm(lib, "ASK", askValues, askDefs);
  FormEditor askEditor;
  EditState ask;
  ask.FieldNo = 1;
  int askAction = 1;
  askEditor.EditForm(askValues, askDefs, ask, config, askAction, lists);
  term.Key("7");
  askEditor.EditForm(askValues, askDefs, ask, config, askAction, lists);
  term.Key("\r");
  askEditor.EditForm(askValues, askDefs, ask, config, askAction, lists);
  EXPECT_EQ(ask.KeyCode, 13);
  EXPECT_EQ(static_cast<int16_t>(le::U16(askValues[0][0], 0)), 7);

  // ... and goes on with its own form without preparing it again.
  Press("c");  // a letter the question's number field would refuse
  EXPECT_EQ(Text(1), "abc       ");
  EXPECT_EQ(CursorCol(), 7);
  Press("\x1b");
  EXPECT_EQ(Bytes(1), "abc       ");
}

// A message box belongs to the editor that opened it: a question asked with
// an editor of its own while the task's help is open neither closes that box
// nor takes the task's next key for it.
TEST_F(FormEditorTest, AQuestionLeavesTheTasksHelpBoxToTheTask) {
  LibraryForm question = SimpleForm("ASK", 10, 20, 14, 60);
  question.Fields = {Limited(kIntegerField, 12, 30, 35, "COUNT", 0, 99, 2)};
  WriteScreenLibrary("ASK.QSL", {question});
  Load({NumberForm()});
  Call();
  Press(kF1);
  ASSERT_TRUE(editor.HelpBoxOpen());

  std::string lib = "ASK.QSL";
  FormValues askValues;
  FieldDefs askDefs;
  LoadForm(lib, "ASK", askValues, askDefs);
  FormEditor askEditor;
  EditState ask;
  ask.FieldNo = 1;
  int askAction = 1;
  askEditor.EditForm(askValues, askDefs, ask, config, askAction, lists);
  term.Key("\r");
  askEditor.EditForm(askValues, askDefs, ask, config, askAction, lists);
  EXPECT_EQ(ask.KeyCode, 13);
  EXPECT_FALSE(askEditor.HelpBoxOpen());

  EXPECT_TRUE(editor.HelpBoxOpen());
  Press("\r");  // answers the task's box and goes no further
  EXPECT_FALSE(editor.HelpBoxOpen());
  EXPECT_EQ(st.KeyCode, 0);
  EXPECT_EQ(st.FieldNo, 1);
}

TEST_F(FormEditorTest, ApplicationChangesBetweenCallsAreRespected) {
  Load({TwoTextForm()});
  Call();
  Text(1) = "short";  // a wrong length left by the application
  st.FieldNo = 2;
  Call();
  EXPECT_EQ(st.PrevFieldNo, 2);
  st.FieldNo = 1;
  Call();
  EXPECT_EQ(Text(1).size(), 10u);
  Press(kEnd);
  EXPECT_EQ(st.CursorPos, 6);
}

}  // namespace
}  // namespace warble
