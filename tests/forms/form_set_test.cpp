// The shipped screen library, loaded through the engine as the program loads
// it: the record layouts other screens and the reports read by position, and
// the business arithmetic of the forms' calculated fields (line amounts,
// invoice totals, labor and material cost).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "forms/byte_order.h"
#include "forms/calculated_fields.h"
#include "forms/field_format.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "library_fixture.h"

namespace warble {
namespace {

// A shipped form read into its own arrays, with helpers to type into fields
// the way the editor does when a field is accepted: pack, then recalculate.
class ShippedForm {
 public:
  explicit ShippedForm(const std::string& name) {
    std::string lib = "Warb15.QSL";
    int16_t error = 0;
    ReadFormDefs(lib, name, 0, defs, values, error);
    if (error != 0)
      throw std::runtime_error("form " + name + " not read: " + std::to_string(error));
    values[0][0].assign(defs[0].RecordLength(), ' ');
    for (int i = 1; i <= defs[0].FieldCount(); ++i) {
      values[i][0].assign(defs[i].Width(), ' ');
      int16_t e = 0;
      PackField(i, values, defs, e);  // empty values: the null bytes of every field
    }
  }

  int Field(const std::string& name) const {
    int n = FindField(name, defs);
    if (n == 0) throw std::runtime_error("no field " + name);
    return n;
  }

  // Types text into the field and accepts it; returns PackField's result.
  int16_t Type(const std::string& name, const std::string& text) {
    int n = Field(name);
    std::string screen = text;
    screen.resize(defs[n].Width(), ' ');
    values[n][0] = screen;
    int16_t error = 0;
    PackField(n, values, defs, error);
    EditState state;
    RecalcDependents(state, n, defs, values);
    return error;
  }

  // The double stored for a field (currency or double).
  double Number(const std::string& name) const {
    int n = Field(name);
    return le::Double(values[0][0], defs[n].Start - 1);
  }

  std::string Bytes(int start, int length) const { return values[0][0].substr(start, length); }

  FieldDefs defs;
  FormValues values;
};

class FormSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::copy_file(WARBLE_BUILT_QSL, "Warb15.QSL");
    fs::copy_file(WARBLE_BUILT_QFL, "Warb15.QFL");
  }

 private:
  testing::ScopedTempDir dir_;
};

TEST_F(FormSetTest, InvoiceLineAmountIsQuantityTimesPrice) {
  ShippedForm inv("INVOI");
  ASSERT_EQ(inv.Type("QTY1", "3"), kPackStored);
  ASSERT_EQ(inv.Type("PRICE1", "2.50"), kPackStored);
  EXPECT_DOUBLE_EQ(inv.Number("AMT1"), 7.5);
  int amt = inv.Field("AMT1");
  EXPECT_NE(inv.values[amt][0].find("7.50"), std::string::npos) << inv.values[amt][0];
  // The line amount is field 22, the fifth field of line 1.
  EXPECT_EQ(amt, 22);
}

TEST_F(FormSetTest, InvoiceSubtotalTaxAndTotal) {
  ShippedForm inv("INVOI");
  inv.Type("QTY1", "3");
  inv.Type("PRICE1", "2.50");
  inv.Type("PRICE8", "10");  // price first, quantity after: both orders recalculate
  inv.Type("QTY8", "2");
  inv.Type("TAXRATE", "6");
  EXPECT_DOUBLE_EQ(inv.Number("SUBTOTAL"), 27.5);
  EXPECT_NEAR(inv.Number("TAX"), 1.65, 1e-9);
  EXPECT_NEAR(inv.Number("TOTAL"), 29.15, 1e-9);
  // The program relies on these field numbers and the total's byte position.
  EXPECT_EQ(inv.Field("SUBTOTAL"), 58);
  EXPECT_EQ(inv.Field("TAXRATE"), 59);
  EXPECT_EQ(inv.Field("TAX"), 60);
  EXPECT_EQ(inv.Field("TOTAL"), 61);
  EXPECT_DOUBLE_EQ(le::Double(inv.values[0][0], 790), 29.15);
  // A changed tax rate alone moves tax and total.
  inv.Type("TAXRATE", "0");
  EXPECT_DOUBLE_EQ(inv.Number("TAX"), 0);
  EXPECT_DOUBLE_EQ(inv.Number("TOTAL"), 27.5);
}

TEST_F(FormSetTest, LaborEntryCostsLaborPlusCompPlusMarkupOnBoth) {
  ShippedForm lab("LABEXP");
  // The program copies the two rates in from the markup and comp files.
  ASSERT_EQ(lab.Type("MURATE", "15"), kPackStored);
  ASSERT_EQ(lab.Type("WCRATE", "10"), kPackStored);
  ASSERT_EQ(lab.Type("PAYRATE", "20.00"), kPackStored);
  ASSERT_EQ(lab.Type("HOURS", "8"), kPackStored);
  EXPECT_DOUBLE_EQ(lab.Number("LABOR"), 160.0);
  EXPECT_DOUBLE_EQ(lab.Number("BURDEN"), 16.0);
  EXPECT_NEAR(lab.Number("TOTAL"), 202.40, 1e-9);
  // Where the labor expense report reads them: labor 231-238, total 247-254.
  EXPECT_DOUBLE_EQ(le::Double(lab.values[0][0], 231), 160.0);
  EXPECT_NEAR(le::Double(lab.values[0][0], 247), 202.40, 1e-9);
  // Hours are the single at 227-230, the burden the double at 239-246.
  EXPECT_FLOAT_EQ(std::bit_cast<float>(le::U32(lab.values[0][0], 227)), 8.0f);
  EXPECT_DOUBLE_EQ(le::Double(lab.values[0][0], 239), 16.0);
}

TEST_F(FormSetTest, LaborEntryWithoutHoursCostsNothing) {
  ShippedForm lab("LABEXP");
  lab.Type("MURATE", "15");
  lab.Type("PAYRATE", "20");
  EXPECT_DOUBLE_EQ(lab.Number("LABOR"), 0.0);
  EXPECT_DOUBLE_EQ(lab.Number("TOTAL"), 0.0);
}

TEST_F(FormSetTest, MaterialEntryAddsMarkup) {
  ShippedForm mat("MATEXP");
  mat.Type("MURATE", "15");
  mat.Type("MATAMT", "100");
  EXPECT_DOUBLE_EQ(le::Double(mat.values[0][0], 169), 100.0);
  EXPECT_NEAR(le::Double(mat.values[0][0], 181), 115.0, 1e-9);
  // Without a markup rate the cost is the material amount.
  mat.Type("MURATE", "");
  EXPECT_DOUBLE_EQ(mat.Number("TOTAL"), 100.0);
}

TEST_F(FormSetTest, PurchaseOrderAndReceivedLinesMultiply) {
  ShippedForm po("PURCH");
  po.Type("QTY7", "4");
  po.Type("PRICE7", "2.25");
  po.Type("TAXRATE", "10");
  EXPECT_DOUBLE_EQ(po.Number("AMT7"), 9.0);
  EXPECT_EQ(po.Field("AMT7"), 54);
  EXPECT_DOUBLE_EQ(po.Number("SUBTOTAL"), 9.0);
  EXPECT_NEAR(po.Number("TAX"), 0.9, 1e-9);
  EXPECT_NEAR(po.Number("TOTAL"), 9.9, 1e-9);
  EXPECT_EQ(po.Field("TOTAL"), 57);

  ShippedForm rec("MERCREC");
  rec.Type("QTY2", "12");
  rec.Type("PRICE2", "1.50");
  rec.Type("FREIGHT", "5");
  EXPECT_DOUBLE_EQ(rec.Number("AMT2"), 18.0);
  EXPECT_EQ(rec.Field("AMT2"), 28 + 5);
  EXPECT_EQ(rec.Field("PRICE2"), 28 + 4);
  EXPECT_DOUBLE_EQ(rec.Number("TOTAL"), 23.0);
}

TEST_F(FormSetTest, RecordLengthsAsLoaded) {
  struct Case {
    const char* form;
    int length;
  };
  // clang-format off
  for (const Case& c : {Case{"WBCUST", 134}, {"EMPLOYE", 234}, {"PRODUCT", 146}, {"VENDOR", 205},
                        {"MARKUP", 14}, {"WORKMAN", 44}, {"INVOI", 799}, {"LABEXP", 256},
                        {"MATEXP", 190}, {"INVOINO", 10}, {"PURCHNO", 10}, {"RECEPNO", 5},
                        {"VENPANO", 5}}) {
    // clang-format on
    ShippedForm f(c.form);
    EXPECT_EQ(f.defs[0].RecordLength(), c.length) << c.form;
  }
}

TEST_F(FormSetTest, CopiedCustomerBlockLandsWhereTheReportsReadIt) {
  // The job-cost screens get the customer's ZIP+4 and telephone as screen
  // texts; the record must hold their digits at 91-99 and 100-109.
  ShippedForm lab("LABEXP");
  ASSERT_EQ(lab.Type("ZIP", "12345-6789"), kPackStored);
  ASSERT_EQ(lab.Type("PHONE", "(123) 456-7890"), kPackStored);
  ASSERT_EQ(lab.Type("ACCT", "smith"), kPackStored);
  EXPECT_EQ(lab.Bytes(91, 9), "123456789");
  EXPECT_EQ(lab.Bytes(100, 10), "1234567890");
  EXPECT_EQ(lab.Bytes(1, 8), "SMITH   ");
  EXPECT_EQ(lab.Field("ZIP"), 8);
  EXPECT_EQ(lab.Field("PHONE"), 9);
  // The invoice's ZIP takes the nine digits as stored: a 9-character text.
  ShippedForm inv("INVOI");
  EXPECT_EQ(inv.Type("BZIP", "123456789"), kPackStored);
  EXPECT_EQ(inv.Field("BZIP"), 9);
  EXPECT_EQ(inv.values[9][0], "123456789");
}

TEST_F(FormSetTest, NumericFieldsRefuseValuesOutsideTheirLimits) {
  ShippedForm lab("LABEXP");
  EXPECT_EQ(lab.Type("HOURS", "1000"), kPackOutOfRange);
  EXPECT_EQ(lab.Type("HOURS", "-1"), kPackOutOfRange);
  EXPECT_EQ(lab.Type("HOURS", "7.5"), kPackStored);
  ShippedForm mk("MARKUP");
  EXPECT_EQ(mk.Type("RATE", "15"), kPackStored);
  EXPECT_DOUBLE_EQ(le::Double(mk.values[0][0], 6), 15.0);
}

// Where the printed invoice and purchase order put each field: its first
// column and the next column stop on the same line (0: nothing follows, so it
// only has to end by column 80). A field wider than the gap would push the
// rest of its line onto a new line and break the page.
struct PrintPlace {
  int field;
  int col;
  int next;
};

void ExpectFitsThePage(const ShippedForm& form, const std::vector<PrintPlace>& places,
                       const char* name) {
  for (const auto& p : places) {
    int width = form.defs[p.field].Width();
    if (p.next)
      EXPECT_LE(width, p.next - p.col) << name << " field " << p.field << " at column " << p.col;
    else
      EXPECT_LE(p.col + width - 1, 80) << name << " field " << p.field << " at column " << p.col;
  }
}

TEST_F(FormSetTest, PrintedDocumentsFitTheirColumns) {
  ShippedForm inv("INVOI");
  std::vector<PrintPlace> i = {{1, 69, 0},  {4, 1, 48},   {10, 48, 0},  {5, 1, 48},   {11, 48, 0},
                               {6, 1, 48},  {12, 48, 0},  {7, 1, 16},   {8, 16, 20},  {9, 20, 0},
                               {13, 1, 20}, {14, 20, 35}, {15, 35, 50}, {16, 50, 70}, {17, 70, 0},
                               {58, 66, 0}, {60, 70, 0},  {61, 65, 0}};
  for (int k = 0; k < 8; ++k) {
    i.push_back({18 + 5 * k, 1, 10});
    i.push_back({19 + 5 * k, 10, 46});
    i.push_back({20 + 5 * k, 46, 57});
    i.push_back({21 + 5 * k, 57, 67});
    i.push_back({22 + 5 * k, 67, 0});
  }
  ExpectFitsThePage(inv, i, "INVOI");
  ShippedForm po("PURCH");
  std::vector<PrintPlace> p = {{2, 17, 58},  {1, 70, 0},  {5, 1, 48},   {11, 48, 0},  {6, 1, 48},
                               {12, 48, 0},  {7, 1, 48},  {13, 48, 63}, {14, 63, 67}, {15, 67, 0},
                               {8, 1, 16},   {9, 16, 20}, {10, 20, 0},  {16, 1, 20},  {17, 20, 40},
                               {18, 40, 60}, {19, 60, 0}, {55, 66, 0},  {56, 70, 0},  {57, 65, 0}};
  for (int k = 0; k < 7; ++k) {
    p.push_back({20 + 5 * k, 1, 10});
    p.push_back({21 + 5 * k, 10, 46});
    p.push_back({22 + 5 * k, 46, 57});
    p.push_back({23 + 5 * k, 57, 67});
    p.push_back({24 + 5 * k, 67, 0});
  }
  ExpectFitsThePage(po, p, "PURCH");
}

TEST_F(FormSetTest, EveryTypedNumberWithinItsLimitsFitsItsField) {
  // The limits of a field the operator types into are what its width can
  // show: the highest and the lowest value come out without the overflow mark.
  for (const char* name :
       {"COMPINF", "PRODUCT", "WBCUST", "EMPLOYE", "WORKMAN", "MARKUP", "VENDOR", "SERVICE",
        "MERCREC", "LABEXP", "MATEXP", "CUSTREC", "VENDPAY", "PURCH", "INVOI"}) {
    ShippedForm f(name);
    for (int i = 1; i <= f.defs[0].FieldCount(); ++i) {
      const FieldDef& d = f.defs[i];
      int16_t t = EffectiveType(d);
      bool number = t == kIntegerField || t == kSingleField || t == kDoubleField ||
                    t == kCurrencyField || t == kLongField;
      if (!number || d.Protected != 0) continue;
      for (double v : {d.MinValue, d.MaxValue}) {
        std::string text(d.Width(), ' ');
        FormatNumberField(v, d, text);
        EXPECT_EQ(text.find('%'), std::string::npos)
            << name << " field " << i << " (" << Text8String(d.FieldName) << ") shows " << v
            << " as [" << text << "]";
      }
    }
  }
}

TEST_F(FormSetTest, QuestionsAnswerYesWithTheirFirstButton) {
  for (const char* name : {"SAVENOW", "PRINTRE", "NOPRODIN"}) {
    ShippedForm q(name);
    ASSERT_GE(q.defs[0].FieldCount(), 1) << name;
    EXPECT_EQ(q.defs[1].FieldType, kButtonField) << name;
    EXPECT_EQ(q.defs[1].Extra, 'Y') << name;
    EXPECT_EQ(q.defs[1].Protected, 0) << name;
  }
}

// Tab walks the fields in record order, so the fields it stops at must also
// stand in reading order (down the screen, left to right on a row); otherwise
// the cursor jumps back up past what was just typed. The customer receipt,
// the purchase order and the invoice head their screens with two blocks side
// by side, and Tab goes down the left block before the right one.
TEST_F(FormSetTest, TabStopsStandInReadingOrder) {
  const std::set<std::string> twoBlocks = {"CUSTREC", "PURCH", "INVOI"};
  std::string lib = "Warb15";
  LibraryWords words(static_cast<size_t>(ScreenLibraryWords(lib)) + 1);
  int16_t error = 0;
  LoadScreenLibrary(lib, words, error);
  ASSERT_EQ(error, 0);
  ASSERT_GT(words[0], 0);
  for (int k = 1; k <= words[0]; ++k) {
    const std::string name = FormNameAt(k, words);
    if (twoBlocks.count(name) != 0) continue;
    ShippedForm form(name);
    const FieldDef* last = nullptr;
    int lastNo = 0;
    for (int i = 1; i <= form.defs[0].FieldCount(); ++i) {
      const FieldDef& f = form.defs[i];
      if (f.Protected != 0) continue;
      if (last != nullptr) {
        EXPECT_TRUE(f.Row > last->Row || (f.Row == last->Row && f.LeftCol > last->LeftCol))
            << name << ": field " << i << " at row " << f.Row << ", column " << f.LeftCol
            << " comes after field " << lastNo << " at row " << last->Row << ", column "
            << last->LeftCol;
      }
      last = &f;
      lastNo = i;
    }
  }
}

}  // namespace
}  // namespace warble
