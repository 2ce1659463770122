// Stock on hand at its edges: a document's quantities summed per product and
// then rounded to whole units (halves to the even unit, as the system's
// integer conversion rounds), quantities no count can hold left out, and an
// on-hand count that stops at what its field holds instead of wrapping.
#include "data/stock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "forms/byte_order.h"
#include "forms/field_model.h"
#include "tests/console/temp_dir.h"
#include "tests/named_record.h"

namespace warble {
namespace {

// A document of two lines, each a 4-byte code and a single quantity.
const std::vector<StockLineLayout> kLines = {{0, 4, 4}, {8, 4, 12}};

std::string Line(const char* code, uint32_t quantityBits) {
  std::string line(code);
  line.resize(4, ' ');
  le::Put32(line, quantityBits);
  return line;
}
std::string Line(const char* code, float quantity) {
  return Line(code, std::bit_cast<uint32_t>(quantity));
}

TEST(Stock, QuantitiesRoundToWholeUnitsAtTheirEdges) {
  const struct {
    float quantity;
    int32_t units;
  } cases[] = {
      {2.4F, 2},   {2.5F, 2},   {2.6F, 3}, {3.5F, 4},
      {-2.5F, -2}, {-2.6F, -3}, {0.5F, 0}, {999999936.0F, 999999936},
      {1e9F, 0},  // no quantity of a line comes near: bytes that are no count
      {-1e9F, 0},
  };
  for (const auto& c : cases) {
    const auto units = StockOfDocument(Line("P1", c.quantity) + Line("", 7.0F), kLines);
    ASSERT_EQ(units.size(), 1U) << c.quantity;  // the line without a code counts nothing
    EXPECT_EQ(units.at("P1"), c.units) << c.quantity;
  }
  // The empty value counts nothing; two lines of one code are summed before
  // the rounding (0.3 + 0.3 is one unit, not two times none).
  EXPECT_EQ(StockOfDocument(Line("P1", kNullSingleBits) + Line("P1", 2.0F), kLines).at("P1"), 2);
  EXPECT_EQ(StockOfDocument(Line("P1", 0.3F) + Line("P1", 0.3F), kLines).at("P1"), 1);
}

TEST(Stock, DifferenceCountsOnlyWhatChanged) {
  const std::map<std::string, int32_t> before = {{"A", 5}, {"B", 2}, {"C", 1}};
  const std::map<std::string, int32_t> after = {{"A", 5}, {"B", 3}, {"D", 4}};
  const std::map<std::string, int32_t> expected = {{"B", 1}, {"C", -1}, {"D", 4}};
  EXPECT_EQ(StockDifference(before, after), expected);
  EXPECT_TRUE(StockDifference(after, after).empty());
}

// The on-hand count of a product after a change, from what its field held.
TEST(Stock, OnHandStopsAtWhatItsFieldHolds) {
  testing::TempDir dir(true);
  const FileLayout& products = testing::LayoutOf("PRODUCT");
  const struct {
    int32_t onHand;
    int32_t change;
    int32_t after;
  } cases[] = {
      {kNullLong, 3, 3},  // the empty count is none on hand
      {10, -3, 7},
      {2, -5, -3},  // more sold than on hand goes below none
      {2147483640, 5, 2147483645},
      {2147483640, 6, 2147483646},
      {2147483640, 100, 2147483646},
      {-2147483640, -100, -2147483646},
  };
  for (const auto& c : cases) {
    RecordFiles files;
    const std::string file = testing::NamedRecord::Empty("PRODUCT")
                                 .Set("CODE", "P1")
                                 .SetNumber("ONHAND", c.onHand)
                                 .SetNumber("COST", 0.5)
                                 .Bytes();
    dir.Write("PRODUCT.DB", file);
    const int fileNo = files.OpenRecordFile("PRODUCT.DB", products.RecordLength);
    ApplyStockChange(files, fileNo, products, {{"P1", c.change}}, 1);
    const auto stored = testing::NamedRecord::Of("PRODUCT", dir.Read("PRODUCT.DB"));
    EXPECT_EQ(stored.Number("ONHAND"), c.after) << c.onHand << " + " << c.change;
    EXPECT_EQ(stored.Number("VALUE"), std::nearbyint(c.after * 0.5 * 100.0) / 100.0) << c.after;
  }
}

// The item lines of the shipped documents are found by their names, CODEn
// and QTYn: every line of the invoice and of the goods received, each where
// the form lays out its code and its quantity.
TEST(Stock, DocumentLinesAreTheFormsCodeAndQuantityFields) {
  struct Case {
    const char* form;
    size_t lines;
  };
  for (const Case c : {Case{"INVOI", 8}, Case{"MERCREC", 7}}) {
    const FileLayout layout = LoadFileLayout(WARBLE_LIBRARY_QSL, c.form);
    ASSERT_GT(layout.RecordLength, 0) << c.form;
    const std::vector<StockLineLayout> lines = DocumentStockLines(layout.Defs);
    ASSERT_EQ(lines.size(), c.lines) << c.form;
    for (size_t j = 0; j < lines.size(); ++j) {
      const std::string n = std::to_string(j + 1);
      EXPECT_EQ(lines[j].CodeAt, layout.Field("CODE" + n).At) << c.form << n;
      EXPECT_EQ(lines[j].CodeLength, layout.Field("CODE" + n).Size) << c.form << n;
      EXPECT_EQ(lines[j].QuantityAt, layout.Field("QTY" + n).At) << c.form << n;
    }
  }
}

}  // namespace
}  // namespace warble
