// The running form on the shipped invoice form: a set by name stores the
// text, shows it where the form puts the field and works out the fields that
// depend on it; lines are reached by their number; a name the form lacks
// changes nothing.
#include "forms/running_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>

#include "console/screen.h"
#include "display_fixture.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"
#include "library_fixture.h"

namespace warble {
namespace {

class RunningFormTest : public testing::ConsoleTest {
 protected:
  void SetUp() override {
    testing::ConsoleTest::SetUp();
    std::filesystem::copy_file(WARBLE_BUILT_QSL, "Warb15.QSL");
    std::filesystem::copy_file(WARBLE_BUILT_QFL, "Warb15.QFL");
    form.Load("Warb15.QSL", "INVOI");
    ASSERT_GT(form.Field("TOTAL"), 0);
    // A fresh form as a screen starts it: the empty value of every field.
    form.Values[0][0].assign(static_cast<size_t>(form.Defs[0].RecordLength()), ' ');
    for (int i = 1; i <= form.Defs[0].FieldCount(); ++i) form.SetField(i, "");
  }

  // The double stored for the named field.
  double StoredNumber(const std::string& name) const { return le::Double(form.Stored(name), 0); }

  // What the screen shows where the named field is.
  std::string Shown(const std::string& name) const {
    const FieldDef& def = form.Defs[static_cast<size_t>(form.Field(name))];
    std::string text;
    for (int c = def.LeftCol; c <= def.RightCol; ++c)
      text += static_cast<char>(CurrentScreen().At(def.Row, c).ch);
    return text;
  }

  testing::ScopedTempDir dir_;
  RunningForm form;
};

TEST_F(RunningFormTest, SetStoresShowsAndRecalculatesInOneCall) {
  form.Line(2).Set("QTY", "3");
  form.Line(2).SetNumber("PRICE", 2.5);
  form.Set("TAXRATE", "10");
  EXPECT_EQ(form.Field("QTY2"), form.Line(2).Field("QTY"));
  EXPECT_FLOAT_EQ(std::bit_cast<float>(le::U32(form.Stored("QTY2"), 0)), 3.0F);
  EXPECT_DOUBLE_EQ(StoredNumber("AMT2"), 7.5);
  EXPECT_DOUBLE_EQ(StoredNumber("SUBTOTAL"), 7.5);
  EXPECT_DOUBLE_EQ(StoredNumber("TOTAL"), 8.25);
  // Each field set, and each worked out, shows its new text.
  for (const char* name : {"QTY2", "PRICE2", "AMT2", "SUBTOTAL", "TAX", "TOTAL", "TAXRATE"}) {
    EXPECT_EQ(Shown(name), form.Get(name)) << name;
  }
  EXPECT_NE(form.Get("TOTAL").find("8.25"), std::string::npos) << form.Get("TOTAL");
  EXPECT_DOUBLE_EQ(form.Line(2).Number("AMT"), 7.5);
}

TEST_F(RunningFormTest, TextIsFittedToTheFieldAndNamesAreCaseBlind) {
  const int width = form.Defs[static_cast<size_t>(form.Field("BNAME"))].Width();
  const std::string long_name(static_cast<size_t>(width) + 5, 'x');
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Ann", "Ann" + std::string(static_cast<size_t>(width) - 3, ' ')},
      {long_name, long_name.substr(0, static_cast<size_t>(width))},
      {"", std::string(static_cast<size_t>(width), ' ')},
  };
  for (const Case& c : cases) {
    form.Set("bname", c.text);
    EXPECT_EQ(form.Get("BNAME"), c.expected) << c.text;
    EXPECT_EQ(form.Stored("BNAME"), c.expected) << c.text;
  }
  EXPECT_EQ(form.NameOf(form.Field("BNAME")), "BNAME");
}

TEST_F(RunningFormTest, ANumberSetKeepsEveryDigitOfItsValue) {
  form.Line(1).Set("QTY", "2");
  form.Line(1).SetNumber("PRICE", 7.125);
  // A currency field keeps the cents it shows; a rate keeps every digit.
  EXPECT_DOUBLE_EQ(StoredNumber("PRICE1"), 7.13);
  form.SetNumber("TAXRATE", 7.125);
  EXPECT_DOUBLE_EQ(StoredNumber("TAXRATE"), 7.125);
  // A master record's empty number is set as an empty field.
  form.SetNumber("TAXRATE", std::bit_cast<double>(kNullDoubleBits));
  EXPECT_EQ(form.Get("TAXRATE").find_first_not_of(' '), std::string::npos);
}

TEST_F(RunningFormTest, LeavingDependantsAloneKeepsWhatTheyHeld) {
  form.Line(1).Set("QTY", "1");
  form.Line(1).Set("PRICE", "100");
  form.SetNumber("TAXRATE", 10, Dependants::Leave);
  EXPECT_DOUBLE_EQ(StoredNumber("TAXRATE"), 10.0);
  EXPECT_DOUBLE_EQ(StoredNumber("TAX"), 0.0);
  form.SetNumber("TAXRATE", 10);
  EXPECT_DOUBLE_EQ(StoredNumber("TAX"), 10.0);
}

TEST_F(RunningFormTest, ANameTheFormLacksChangesNothing) {
  const FormValues before = form.Values;
  form.Set("NOSUCH", "x");
  form.SetNumber("QTY9", 4);
  form.Line(9).Set("CODE", "A1");
  EXPECT_EQ(form.Values, before);
  EXPECT_EQ(form.Get("NOSUCH"), "");
  EXPECT_EQ(form.Field(""), 0);
  EXPECT_TRUE(form.HasLine(8, "CODE"));
  EXPECT_FALSE(form.HasLine(9, "CODE"));
}

TEST_F(RunningFormTest, ReturnToEmptiesTheFieldAndSendsTheEditorBack) {
  form.Set("ACCT", "C100");
  form.Action = kEditContinue;
  form.ReturnTo("ACCT");
  EXPECT_EQ(form.Get("ACCT"), "");
  EXPECT_EQ(form.Edit.FieldNo, form.Field("ACCT"));
  EXPECT_EQ(form.Action, kEditPrepare);
}

TEST_F(RunningFormTest, ACopyPutBackRestoresTextAndStoredBytes) {
  form.SetNumber("TAXRATE", 7.125);
  const RunningForm::FieldCopy rate = form.Copy("TAXRATE");
  form.Set("TAXRATE", "1");
  ASSERT_DOUBLE_EQ(StoredNumber("TAXRATE"), 1.0);
  form.PutBack(rate);
  EXPECT_EQ(form.Get("TAXRATE"), rate.Text);
  EXPECT_DOUBLE_EQ(StoredNumber("TAXRATE"), 7.125);
  EXPECT_EQ(form.Copy("NOSUCH").Field, 0);
}

TEST(LineNumberOf, TellsALineFieldByItsStem) {
  struct Case {
    const char* name;
    const char* stem;
    int line;
  };
  const Case cases[] = {
      {"QTY3", "QTY", 3},  {"CODE12", "CODE", 12}, {"QTY", "QTY", 0},    {"QTYX", "QTY", 0},
      {"AQTY3", "QTY", 0}, {"QTY3A", "QTY", 0},    {"PRICE1", "QTY", 0}, {"", "QTY", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LineNumberOf(c.name, c.stem), c.line) << c.name;
}

}  // namespace
}  // namespace warble
