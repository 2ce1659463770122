// Calculated fields: converting names to reference slots, and recomputing
// the dependants of a changed field (numbers, texts, ranges, truncation,
// chains of dependants, forms in a chain, and formulas that feed each other).
#include "forms/calculated_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "console/error.h"
#include "forms/field_format.h"
#include "tests/forms/value_form.h"

namespace warble {
namespace {

using testing::Hex;
using testing::ValueForm;

// The slot ConvertFormula writes for field i.
std::string Slot(int i) {
  // The name is padded with blanks to a fixed 23 characters, so Slot(2) is "F 2" followed by 20
  // blanks. The tests compare whole formulas with it, so the padding counts as much as the number.
  std::string s = "F " + std::to_string(i);
  s.resize(23, ' ');
  return s;
}

// Types text into field i and packs it, as the editor does on leaving it.
void Enter(ValueForm& form, int i, const std::string& text) {
  form.Screen(i) = text;
  // The screen text must be exactly as wide as the field: short entries are padded with blanks and
  // longer ones are cut. Packing does not recalculate anything, so each test calls
  // RecalcDependents itself after entering its values.
  form.Screen(i).resize(static_cast<size_t>(form.Def(i).Width()), ' ');
  int16_t error = 99;
  PackField(i, form.values, form.defs, error);
  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on; the
  // text in the message tells which entry was refused.
  ASSERT_EQ(error, kPackStored) << text;
}

// Gives field i a formula, converted as the loader converts it.
void SetFormula(ValueForm& form, int i, const std::string& formula) {
  form.Formula(i) = formula;
  // Converts in place against the fields present at this moment, so every field a formula names
  // must be added to the form before its formula is set.
  ConvertFormula(form.Formula(i), form.defs);
}

// Reads the field's stored bytes rather than its screen text, so that a test sees the full value
// and not the rounded one on show. The field must hold at least eight bytes.
double StoredDouble(const ValueForm& form, int i) {
  const std::string b = form.Bytes(i);
  uint64_t bits = 0;
  // The lowest byte is stored first, so the loop starts from byte 7: the bytes 00 00 00 00 00 00
  // 04 C0 become C004000000000000, which is -2.5. The cast to unsigned keeps a byte such as C0
  // from being sign-extended over the bits already gathered.
  for (int k = 7; k >= 0; --k)
    bits = (bits << 8) | static_cast<unsigned char>(b[static_cast<size_t>(k)]);
  return std::bit_cast<double>(bits);
}

// The invoice line of three fields: QTY, PRICE and TOTAL = QTY*PRICE.
struct Line {
  // The form has to be declared before the three indexes, because their initialisers call Add on
  // it and members are initialised in order of declaration. That order also makes QTY field 1,
  // PRICE field 2 and TOTAL field 3.
  ValueForm form;
  int qty = form.Add("QTY", kIntegerField, 4);
  int price = form.Add("PRICE", kCurrencyField, 10);
  int total = form.Add("TOTAL", kCurrencyField, 10);
  EditState state;

  Line(double low, double high) {
    form.Def(price).Decimals = 2;
    form.Def(total).Decimals = 2;
    // The limits apply to the calculated result, so each test picks a range that either admits the
    // product or shuts it out.
    form.Def(total).MinValue = low;
    form.Def(total).MaxValue = high;
    SetFormula(form, total, "QTY*PRICE");
  }
};

TEST(ConvertFormula, NamesBecomeNumberedSlots) {
  Line line(0, 1000);
  EXPECT_EQ(line.form.Formula(line.total), Slot(1) + "*" + Slot(2));
}

TEST(RecalcDependents, TotalOfQuantityTimesPrice) {
  Line line(0, 1000);
  Enter(line.form, line.qty, "3");
  Enter(line.form, line.price, "2.50");
  RecalcDependents(line.state, line.price, line.form.defs, line.form.values);
  EXPECT_EQ(StoredDouble(line.form, line.total), 7.5);
  EXPECT_EQ(line.form.Screen(line.total), "     $7.50");
}

TEST(RecalcDependents, ResultOutsideTheRangeBecomesZero) {
  // The product is 60 * 2.50 = 150, which is above both limits. The pass with 0 shows that a range
  // of 0 to 0 is a real limit and does not mean that the field is unlimited.
  for (double high : {0.0, 100.0}) {
    Line line(0, high);
    Enter(line.form, line.qty, "60");
    Enter(line.form, line.price, "2.50");
    RecalcDependents(line.state, line.qty, line.form.defs, line.form.values);
    EXPECT_EQ(StoredDouble(line.form, line.total), 0) << high;
    EXPECT_EQ(line.form.Screen(line.total), "     $0.00");
  }
}

TEST(RecalcDependents, EmptyFieldCountsAsZero) {
  Line line(0, 1000);
  Enter(line.form, line.qty, "");
  Enter(line.form, line.price, "2.50");
  RecalcDependents(line.state, line.price, line.form.defs, line.form.values);
  // Comparing the bytes also rules out a minus zero, which equals 0 as a number but would end in
  // 80.
  EXPECT_EQ(Hex(line.form.Bytes(line.total)), "00 00 00 00 00 00 00 00");
}

TEST(RecalcDependents, FailedFormulaStoresZero) {
  ValueForm form;
  const int a = form.Add("A", kDoubleField, 8);
  const int b = form.Add("B", kDoubleField, 8);
  form.Def(b).Decimals = 2;
  SetFormula(form, b, "A/0");
  Enter(form, a, "5");
  // B holds 9 beforehand, so the zero found afterwards can only come from the failed division.
  Enter(form, b, "9");
  RecalcDependents(EditState{}, a, form.defs, form.values);
  EXPECT_EQ(StoredDouble(form, b), 0);
  EXPECT_EQ(form.Formula(b), Slot(1) + "/0") << "the stored formula is never changed";
}

struct NameCase {
  const char* formula;
  bool recognised;
};

// QTY is the only field of the form, so finding Slot(1) anywhere in the converted text means that
// the name was recognised.
class WholeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(WholeName, OnlyAsAWord) {
  ValueForm form;
  form.Add("QTY", kIntegerField, 4);
  std::string formula = GetParam().formula;
  ConvertFormula(formula, form.defs);
  EXPECT_EQ(formula.find(Slot(1)) != std::string::npos, GetParam().recognised) << formula;
}

// A letter, digit, ^, \, :, _ or @ next to the name makes it part of a longer word, and lower case
// does not match. An operator such as * or =, a bracket, a blank, ! or the end of the text leaves
// it a word of its own.
INSTANTIATE_TEST_SUITE_P(Neighbours, WholeName,
                         ::testing::Values(NameCase{"QTYS", false}, NameCase{"2QTY", false},
                                           NameCase{"QTY^2", false}, NameCase{"QTY\\2", false},
                                           NameCase{"QTY:1", false}, NameCase{"QTY_A", false},
                                           NameCase{"@QTY", false}, NameCase{"qty", false},
                                           NameCase{"QTY*2", true}, NameCase{"(QTY)", true},
                                           NameCase{"QTY=5", true}, NameCase{"QTY<5", true},
                                           NameCase{"A QTY", true}, NameCase{"QTY!", true},
                                           NameCase{"-QTY", true}, NameCase{"QTY", true}));

TEST(ConvertFormula, EveryOccurrenceAndEveryField) {
  ValueForm form;
  form.Add("A", kIntegerField, 4);
  form.Add("AB", kIntegerField, 4);
  // A is also the beginning of AB, so replacing it without looking at its neighbours would spoil
  // the second name.
  std::string formula = "A+AB*A";
  ConvertFormula(formula, form.defs);
  EXPECT_EQ(formula, Slot(1) + "+" + Slot(2) + "*" + Slot(1));
}

TEST(ConvertFormula, FieldCalledFNeverMatchesInsideAnotherSlot) {
  ValueForm form;
  const int g = form.Add("G", kIntegerField, 4);
  const int f = form.Add("F", kIntegerField, 4);
  const int h = form.Add("H", kIntegerField, 4);
  // A written slot itself begins with an F and a blank. Once G has become slot 1, a search for the
  // field F must pass over that F and replace just the one that stood in the formula.
  SetFormula(form, h, "F+G");
  EXPECT_EQ(form.Formula(h), Slot(2) + "+" + Slot(1));
  Enter(form, f, "2");
  Enter(form, g, "3");
  RecalcDependents(EditState{}, g, form.defs, form.values);
  EXPECT_EQ(Hex(form.Bytes(h)), "05 00");
}

struct TruncCase {
  int16_t type;
  const char* value;
  const char* bytes;
};

class StoresByTargetType : public ::testing::TestWithParam<TruncCase> {};

TEST_P(StoresByTargetType, Truncation) {
  ValueForm form;
  const int a = form.Add("A", kDoubleField, 10);
  const int t = form.Add("T", GetParam().type, 10);
  form.Def(a).Decimals = -1;
  SetFormula(form, t, "A");
  Enter(form, a, GetParam().value);
  RecalcDependents(EditState{}, a, form.defs, form.values);
  EXPECT_EQ(Hex(form.Bytes(t)), GetParam().bytes) << GetParam().value;
}

// Bytes are listed lowest first. The same -2.5 ends differently by target: an integer rounds down
// to -3, a long rounds to the nearest whole number, and the floating types keep the fraction.
INSTANTIATE_TEST_SUITE_P(
    Targets, StoresByTargetType,
    ::testing::Values(TruncCase{kIntegerField, "-2.5", "FD FF"},  // -3: the integer below
                      TruncCase{kIntegerField, "2.9", "02 00"},
                      TruncCase{kLongField, "-2.5", "FE FF FF FF"},  // -2: halves to even
                      TruncCase{kLongField, "3.5", "04 00 00 00"},
                      TruncCase{kLongField, "2.6", "03 00 00 00"},
                      TruncCase{kSingleField, "1.5", "00 00 C0 3F"},
                      TruncCase{kDoubleField, "-2.5", "00 00 00 00 00 00 04 C0"}));

TEST(RecalcDependents, IntegerTargetBeyondItsTypeIsOverflow) {
  ValueForm form;
  const int a = form.Add("A", kDoubleField, 10);
  const int t = form.Add("T", kIntegerField, 6);
  SetFormula(form, t, "A*2");
  // 40000 fits the double field A, but twice that is 80000, beyond the 32767 a two-byte integer
  // can hold. Unlike the division by zero above, this error reaches the caller.
  Enter(form, a, "40000");
  try {
    RecalcDependents(EditState{}, a, form.defs, form.values);
    ADD_FAILURE() << "no overflow";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 6);
  }
}

TEST(RecalcDependents, DateFieldsTakePartAsDayNumbers) {
  ValueForm form;
  const int invoiced = form.Add("INVDATE", kDateField, 10);
  const int due = form.Add("DUE", kDateField, 10);
  form.Def(due).MinValue = -32766;
  form.Def(due).MaxValue = 31368;
  SetFormula(form, due, "INVDATE+30");
  Enter(form, invoiced, "01-15-2026");
  RecalcDependents(EditState{}, invoiced, form.defs, form.values);
  // 16 days take January 15 to the 31st, and the remaining 14 end on February 14.
  EXPECT_EQ(form.Screen(due), "02-14-2026");
}

TEST(RecalcDependents, TextJoinsNamesAndLiterals) {
  ValueForm form;
  const int first = form.Add("FIRST", kTextField, 6);
  const int last = form.Add("LAST", kTextField, 8);
  const int full = form.Add("FULL", kTextField, 15);
  // Parts standing side by side are joined, and the blanks between them in the formula add
  // nothing. FIRST is six wide, yet its padding is dropped, so the one blank in the result comes
  // from the quoted literal.
  SetFormula(form, full, "FIRST \" \" LAST");
  Enter(form, first, "JOHN");
  Enter(form, last, "SMITH");
  RecalcDependents(EditState{}, last, form.defs, form.values);
  EXPECT_EQ(form.Screen(full), "JOHN SMITH     ");
  EXPECT_EQ(form.Bytes(full), "JOHN SMITH     ");
  // Two references: the field is rewritten whatever it holds.
  Enter(form, first, "JO");
  RecalcDependents(EditState{}, first, form.defs, form.values);
  EXPECT_EQ(form.Bytes(full), "JO SMITH       ");
}

TEST(RecalcDependents, LiteralsAreTextEvenWhenTheyReadLikeSlots) {
  ValueForm form;
  const int name = form.Add("NAME", kTextField, 6);
  const int city = form.Add("CITY", kTextField, 8);
  const int line = form.Add("LINE", kTextField, 20);
  // The literal holds an F followed by a blank, just as a slot begins, and must still be copied as
  // it stands.
  SetFormula(form, line, "NAME \" OF \" CITY");
  Enter(form, name, "JOHN");
  Enter(form, city, "DENVER");
  RecalcDependents(EditState{}, city, form.defs, form.values);
  EXPECT_EQ(form.Bytes(line), "JOHN OF DENVER      ");
}

TEST(ConvertFormula, NamesInsideLiteralsStayText) {
  ValueForm form;
  form.Add("NAME", kTextField, 6);
  form.Add("PAID", kTextField, 4);
  std::string formula = "NAME=\"PAID\"";
  ConvertFormula(formula, form.defs);
  EXPECT_EQ(formula, Slot(1) + "=\"PAID\"");
}

TEST(RecalcDependents, SingleNameOnlyFillsAnEmptyField) {
  ValueForm form;
  const int city = form.Add("CITY", kTextField, 10);
  const int ship = form.Add("SHIPCITY", kTextField, 10);
  // A text formula of one bare name works as a default: it is copied while the target is blank,
  // and a later change of CITY leaves what SHIPCITY already holds.
  SetFormula(form, ship, "CITY");
  Enter(form, city, "DENVER");
  RecalcDependents(EditState{}, city, form.defs, form.values);
  EXPECT_EQ(form.Bytes(ship), "DENVER    ");
  Enter(form, city, "BOULDER");
  RecalcDependents(EditState{}, city, form.defs, form.values);
  EXPECT_EQ(form.Bytes(ship), "DENVER    ");
  EXPECT_EQ(form.Screen(ship), "DENVER    ");
}

TEST(RecalcDependents, TextComparedInANumericFormula) {
  ValueForm form;
  const int name = form.Add("NAME", kTextField, 5);
  const int flag = form.Add("FLAG", kIntegerField, 4);
  // A true comparison yields -1 and a false one 0, so the range has to reach down to -1; otherwise
  // the true result would be replaced by zero.
  form.Def(flag).MinValue = -1;
  form.Def(flag).MaxValue = 0;
  SetFormula(form, flag, "NAME=\"SMITH\"");
  Enter(form, name, "SMITH");
  RecalcDependents(EditState{}, name, form.defs, form.values);
  EXPECT_EQ(Hex(form.Bytes(flag)), "FF FF");
  Enter(form, name, "JONES");
  RecalcDependents(EditState{}, name, form.defs, form.values);
  EXPECT_EQ(Hex(form.Bytes(flag)), "00 00");
}

TEST(RecalcDependents, DependantsOfDependantsComeFirst) {
  ValueForm form;
  const int a = form.Add("A", kIntegerField, 4);
  const int c = form.Add("C", kIntegerField, 4);  // C = B + 1, listed before B
  const int b = form.Add("B", kIntegerField, 4);  // B = A * 2
  const int d = form.Add("D", kIntegerField, 4);  // D = A + 100
  SetFormula(form, c, "B+1");
  SetFormula(form, b, "A*2");
  SetFormula(form, d, "A+100");
  Enter(form, a, "5");
  std::vector<int> drawn;
  RecalcDependents(EditState{}, a, form.defs, form.values, [&](int f) { drawn.push_back(f); });
  // B is computed first because it reads A directly, then its own dependant C, and only then D.
  // Taking the fields in index order would compute C from the old B.
  EXPECT_EQ(drawn, (std::vector<int>{b, c, d}));
  EXPECT_EQ(form.Screen(b), "  10");
  EXPECT_EQ(form.Screen(c), "  11");
  EXPECT_EQ(form.Screen(d), " 105");
}

TEST(RecalcDependents, FieldsOfAnotherFormOfTheChainAreComputedNotDrawn) {
  ValueForm form;
  const int a = form.Add("A", kIntegerField, 4);
  form.Add("B", kIntegerField, 4);
  FieldDef header;
  header.FieldCount() = 1;
  form.defs.push_back(header);
  // Definitions and values share one index, so the second form's header needs an entry in both
  // lists; C then lands at index 4.
  form.values.push_back({"", "", ""});
  const int c = form.Add("C", kIntegerField, 4);
  // Limits the first form to A and B, which puts C outside the fields that are drawn, though
  // formulas still reach across the chain.
  form.defs[0].FieldCount() = 2;
  SetFormula(form, c, "A*3");
  EXPECT_EQ(form.Formula(c), Slot(1) + "*3");
  Enter(form, a, "7");
  std::vector<int> drawn;
  RecalcDependents(EditState{}, a, form.defs, form.values, [&](int f) { drawn.push_back(f); });
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(Hex(form.Bytes(c)), "15 00");
}

TEST(RecalcDependents, FormulasFeedingEachOtherStop) {
  ValueForm form;
  const int a = form.Add("A", kDoubleField, 10);
  const int b = form.Add("B", kDoubleField, 10);
  const int self = form.Add("SELF", kDoubleField, 10);
  SetFormula(form, a, "B+1");
  SetFormula(form, b, "A+1");
  SetFormula(form, self, "SELF+A");
  Enter(form, a, "1");
  Enter(form, self, "0");
  RecalcDependents(EditState{}, a, form.defs, form.values);
  // B follows A; A, whose change is being worked through, is not computed
  // again from B, and SELF is computed from A but never from within itself.
  EXPECT_EQ(StoredDouble(form, b), 2);
  EXPECT_EQ(StoredDouble(form, a), 1);
  // SELF starts at 0 and gains A once, 0 + 1 = 1; a second run within itself would have made it 2.
  EXPECT_EQ(StoredDouble(form, self), 1);
}

TEST(RecalcDependents, ManyFormulasInARingEndInGoodTime) {
  ValueForm form;
  const int n = 14;
  for (int i = 1; i <= n; ++i) form.Add("V" + std::to_string(i), kDoubleField, 12);
  // Each field sums the 13 others, so the chains without a repeated field run into billions.
  // Refusing to re-enter a field already being worked on is therefore not enough to end in good
  // time. The formulas wait for a second loop because V1 already names V14.
  for (int i = 1; i <= n; ++i) {
    std::string formula;
    for (int k = 1; k <= n; ++k) {
      if (k == i) continue;
      if (!formula.empty()) formula += "+";
      formula += "V" + std::to_string(k);
    }
    SetFormula(form, i, formula);
  }
  Enter(form, 1, "1");
  int drawn = 0;
  RecalcDependents(EditState{}, 1, form.defs, form.values, [&](int) { ++drawn; });
  EXPECT_GT(drawn, 0);
  // This is a ceiling on the work done, not an exact count.
  EXPECT_LE(drawn, 10001);
}

}  // namespace
}  // namespace warble
