// Amounts are kept in the cents they show: a currency field, typed or
// calculated, stores its value rounded half away from zero (in decimal) to the
// decimals on its screen, so what the screen shows, the record holds, the
// sums add and the printer prints agree. Rates and quantities keep every digit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "forms/byte_order.h"
#include "forms/calculated_fields.h"
#include "forms/field_format.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "library_fixture.h"
#include "value_form.h"

namespace warble {
namespace {

using testing::ValueForm;

// The 8 bytes of a double as the record holds them.
std::string DoubleBytes(double v) {
  std::string b;
  le::PutDouble(b, v);
  return b;
}

struct TypedCase {
  const char* name;
  int16_t type;
  int width;
  int16_t decimals;
  const char* typed;
  double stored;
  const char* shown;
};

class TypedAmount : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedAmount, StoresWhatItShows) {
  const TypedCase& c = GetParam();
  ValueForm form;
  const int i = form.Add("AMOUNT", c.type, c.width);
  form.Def(i).Decimals = c.decimals;
  form.Screen(i) = c.typed;
  form.Screen(i).resize(static_cast<size_t>(c.width), ' ');
  int16_t error = 1;
  PackField(i, form.values, form.defs, error);
  ASSERT_EQ(error, kPackStored);
  // Byte for byte, so that a minus zero or a stray last bit shows.
  EXPECT_EQ(testing::Hex(form.Bytes(i)), testing::Hex(DoubleBytes(c.stored)));
  EXPECT_EQ(form.Screen(i), c.shown);
  UnpackFields(i, i, form.values, form.defs);
  EXPECT_EQ(form.Screen(i), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Currency, TypedAmount,
    ::testing::Values(
        TypedCase{"EighthOfADollar", kCurrencyField, 10, 2, "0.125", 0.13, "     $0.13"},
        // 2.675 is a double just below 2.675: rounded on its digits, not its bits.
        TypedCase{"HalfCentBelowInBinary", kCurrencyField, 10, 2, "2.675", 2.68, "     $2.68"},
        TypedCase{"NegativeAwayFromZero", kCurrencyField, 10, 2, "-2.675", -2.68, "    -$2.68"},
        TypedCase{"NegativeBelowACent", kCurrencyField, 10, 2, "-0.004", 0.0, "     $0.00"},
        TypedCase{"FreeFormatKeepsCents", kCurrencyField, 10, -1, "15.375", 15.38, "     15.38"},
        TypedCase{"WholeDollars", kCurrencyField, 10, 0, "1234.5", 1235.0, "    $1,235"},
        TypedCase{"ThreeDecimals", kCurrencyField, 10, 3, "0.1255", 0.126, "    $0.126"},
        // Too narrow for the point: the field shows whole dollars, and keeps them.
        TypedCase{"NarrowShowsNoPoint", kCurrencyField, 4, 2, "7.5", 8.0, "  $8"},
        // A rate keeps every digit typed, whatever it shows.
        TypedCase{"DoubleUnrounded", kDoubleField, 10, 2, "0.125", 0.125, "      0.13"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST(TypedAmount, CalculatedCurrencyTypedIsRoundedToo) {
  ValueForm form;
  const int i = form.Add("AMOUNT", kCalculatedField, 10, 8);
  form.Def(i).Extra = kCurrencyField;
  form.Def(i).Decimals = 2;
  form.Screen(i) = "10.125    ";
  int16_t error = 1;
  PackField(i, form.values, form.defs, error);
  ASSERT_EQ(error, kPackStored);
  EXPECT_DOUBLE_EQ(le::Double(form.Record(), 0), 10.13);
}

TEST(TypedAmount, LimitsJudgeTheRoundedAmount) {
  ValueForm form;
  const int i = form.Add("AMOUNT", kCurrencyField, 10);
  form.Def(i).Decimals = 2;
  form.Def(i).MinValue = 0.01;
  form.Def(i).MaxValue = 100;
  int16_t error = 0;
  form.Screen(i) = "100.004   ";
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackStored);
  EXPECT_DOUBLE_EQ(le::Double(form.Record(), 0), 100.0);
  // Shown as $0.00, below the lowest amount the field takes.
  form.Screen(i) = "0.004     ";
  PackField(i, form.values, form.defs, error);
  EXPECT_EQ(error, kPackOutOfRange);
  EXPECT_DOUBLE_EQ(le::Double(form.Record(), 0), 100.0);
}

// QTY (single) times PRICE (currency) into AMT, a calculated field of the
// type in extra, with SUM = AMT + AMT reading the stored amount back.
struct LineForm {
  ValueForm form;
  int qty = 0;
  int price = 0;
  int amt = 0;
  int sum = 0;

  LineForm(int16_t extra, int16_t decimals) {
    qty = form.Add("QTY", kSingleField, 8);
    price = form.Add("PRICE", kCurrencyField, 10);
    form.Def(price).Decimals = 2;
    amt = form.Add("AMT", kCalculatedField, 12, 8);
    sum = form.Add("SUM", kCalculatedField, 12, 8);
    for (int i : {amt, sum}) {
      form.Def(i).Extra = extra;
      form.Def(i).Decimals = decimals;
    }
    form.Formula(amt) = "QTY*PRICE";
    form.Formula(sum) = "AMT+AMT";
    ConvertFormula(form.Formula(amt), form.defs);
    ConvertFormula(form.Formula(sum), form.defs);
    Type(qty, "1.5");
    Type(price, "10.25");
  }

  void Type(int i, const std::string& text) {
    form.Screen(i) = text;
    form.Screen(i).resize(static_cast<size_t>(form.Def(i).Width()), ' ');
    int16_t error = 0;
    PackField(i, form.values, form.defs, error);
    ASSERT_EQ(error, kPackStored);
    EditState state;
    RecalcDependents(state, i, form.defs, form.values);
  }

  double Stored(int i) const {
    return le::Double(form.values[0][0],
                      static_cast<size_t>(form.defs[static_cast<size_t>(i)].Start - 1));
  }
};

TEST(CalculatedAmount, StoredInItsCentsAndSummedSo) {
  LineForm line(kCurrencyField, 2);
  EXPECT_EQ(line.Stored(line.amt), 15.38);
  EXPECT_EQ(line.Stored(line.sum), 30.76);
  EXPECT_EQ(line.form.Screen(line.sum), "      $30.76");
}

TEST(CalculatedAmount, FreeFormatAmountKeepsTwoDecimals) {
  LineForm line(kCurrencyField, -1);
  EXPECT_EQ(line.Stored(line.amt), 15.38);
  EXPECT_EQ(line.form.Screen(line.amt), "       15.38");
  EXPECT_EQ(line.Stored(line.sum), 30.76);
}

TEST(CalculatedAmount, NegativeLineRoundsAwayFromZero) {
  LineForm line(kCurrencyField, 2);
  line.Type(line.qty, "-1.5");
  EXPECT_EQ(line.Stored(line.amt), -15.38);
  EXPECT_EQ(line.Stored(line.sum), -30.76);
}

TEST(CalculatedAmount, DoubleResultKeepsEveryDigit) {
  LineForm line(kDoubleField, 2);
  EXPECT_EQ(line.Stored(line.amt), 15.375);
  EXPECT_EQ(line.Stored(line.sum), 30.75);
}

// A shipped form read into its own arrays; Type packs a field and
// recalculates its dependants as the editor does when a field is accepted.
class ShippedForm {
 public:
  explicit ShippedForm(const std::string& name) {
    std::string lib = "Warb15.QSL";
    int16_t error = 0;
    ReadFormDefs(lib, name, 0, defs, values, error);
    if (error != 0) throw std::runtime_error("form " + name + " not read");
    values[0][0].assign(static_cast<size_t>(defs[0].RecordLength()), ' ');
    for (int i = 1; i <= defs[0].FieldCount(); ++i) {
      values[static_cast<size_t>(i)][0].assign(
          static_cast<size_t>(defs[static_cast<size_t>(i)].Width()), ' ');
      int16_t e = 0;
      PackField(i, values, defs, e);
    }
  }

  int Field(const std::string& name) const {
    const int n = FindField(name, defs);
    if (n == 0) throw std::runtime_error("no field " + name);
    return n;
  }

  void Type(const std::string& name, const std::string& text) {
    const int n = Field(name);
    std::string& screen = values[static_cast<size_t>(n)][0];
    screen = text;
    screen.resize(static_cast<size_t>(defs[static_cast<size_t>(n)].Width()), ' ');
    int16_t error = 0;
    PackField(n, values, defs, error);
    ASSERT_EQ(error, kPackStored) << name << " " << text;
    EditState state;
    RecalcDependents(state, n, defs, values);
  }

  double Number(const std::string& name) const {
    const FieldDef& def = defs[static_cast<size_t>(Field(name))];
    return le::Double(values[0][0], static_cast<size_t>(def.Start - 1));
  }

  const std::string& Shown(const std::string& name) const {
    return values[static_cast<size_t>(Field(name))][0];
  }

  FieldDefs defs;
  FormValues values;
};

class ShippedAmounts : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy_file(WARBLE_BUILT_QSL, "Warb15.QSL");
    fs::copy_file(WARBLE_BUILT_QFL, "Warb15.QFL");
  }

 private:
  testing::ScopedTempDir dir_;
};

TEST_F(ShippedAmounts, InvoiceLinesAddUpToTheSubtotal) {
  ShippedForm inv("INVOI");
  for (const char* line : {"1", "2"}) {
    inv.Type(std::string("QTY") + line, "1.5");
    inv.Type(std::string("PRICE") + line, "10.25");
    EXPECT_EQ(inv.Number(std::string("AMT") + line), 15.38);
  }
  EXPECT_EQ(inv.Number("SUBTOTAL"), 30.76);
  EXPECT_NE(inv.Shown("SUBTOTAL").find("30.76"), std::string::npos) << inv.Shown("SUBTOTAL");
}

TEST_F(ShippedAmounts, InvoiceTaxAndTotalInCents) {
  ShippedForm inv("INVOI");
  inv.Type("QTY1", "1");
  inv.Type("PRICE1", "137.49");
  inv.Type("TAXRATE", "7.25");
  EXPECT_EQ(inv.Number("TAXRATE"), 7.25);
  EXPECT_EQ(inv.Number("TAX"), 9.97);
  EXPECT_EQ(inv.Number("TOTAL"), 147.46);
  // Where the receipts and the printed invoice read the total due.
  EXPECT_EQ(le::Double(inv.values[0][0], 790), 147.46);
}

TEST_F(ShippedAmounts, PurchaseOrderReceivedGoodsAndLaborInCents) {
  ShippedForm po("PURCH");
  po.Type("QTY1", "1.5");
  po.Type("PRICE1", "10.25");
  po.Type("QTY2", "1.5");
  po.Type("PRICE2", "10.25");
  EXPECT_EQ(po.Number("AMT1"), 15.38);
  EXPECT_EQ(po.Number("SUBTOTAL"), 30.76);

  ShippedForm rec("MERCREC");
  rec.Type("QTY1", "3");
  rec.Type("PRICE1", "0.125");
  EXPECT_EQ(rec.Number("PRICE1"), 0.13);
  EXPECT_EQ(rec.Number("AMT1"), 0.39);

  ShippedForm lab("LABEXP");
  lab.Type("WCRATE", "7.25");
  lab.Type("MURATE", "0");
  lab.Type("PAYRATE", "10.25");
  lab.Type("HOURS", "1.5");
  EXPECT_EQ(lab.Number("LABOR"), 15.38);
  EXPECT_EQ(lab.Number("BURDEN"), 1.12);  // 15.38 x 7.25 % = 1.11505
  EXPECT_EQ(lab.Number("TOTAL"), 16.5);
}

}  // namespace
}  // namespace warble
