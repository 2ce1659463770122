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

// Goods received date the products they name and give their last cost: the
// unit price of the line, or the product's cost where the line kept the
// sale price; an invoice dates the last sale only. A product dated later
// already keeps its date and last cost.
TEST(Stock, DocumentsDateTheProductsTheyName) {
  testing::TempDir dir(true);
  const FileLayout& products = testing::LayoutOf("PRODUCT");
  const FileLayout& received = testing::LayoutOf("MERCREC");
  constexpr int kBefore = 17000;
  const struct {
    const char* name;
    ProductDate which;
    int day;
    double linePrice;  // 0: the line has no price
    int lastReceived, lastSold;
    double lastCost;
  } cases[] = {
      {"received at a price of its own", ProductDate::Received, 17010, 6.25, 17010, kBefore, 6.25},
      {"received at the sale price", ProductDate::Received, 17010, 12.0, 17010, kBefore, 7.0},
      {"received without a price", ProductDate::Received, 17010, 0, 17010, kBefore, 7.0},
      {"received, typed in late", ProductDate::Received, 16990, 6.25, kBefore, kBefore, 5.0},
      {"sold", ProductDate::Sold, 17010, 12.0, kBefore, 17010, 5.0},
      {"sold, typed in late", ProductDate::Sold, 16990, 12.0, kBefore, kBefore, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordFiles files;
    const auto product = [](const char* code) {
      return testing::NamedRecord::Empty("PRODUCT")
          .Set("CODE", code)
          .SetNumber("PRICE", 12.0)
          .SetNumber("COST", 7.0)
          .SetNumber("LASTCOST", 5.0)
          .SetDay("LASTRCVD", kBefore)
          .SetDay("LASTSOLD", kBefore)
          .Bytes();
    };
    dir.Write("PRODUCT.DB", product("P0") + product("P1"));
    const int fileNo = files.OpenRecordFile("PRODUCT.DB", products.RecordLength);
    testing::NamedRecord line = testing::NamedRecord::Empty("MERCREC").Set("CODE1", " P1");
    if (c.linePrice != 0) line.SetNumber("PRICE1", c.linePrice);
    const auto dated = DatingOfDocument(line.Bytes(), received, c.day);
    ASSERT_EQ(dated.size(), 1U);
    DateProducts(files, fileNo, products, dated, c.which);
    const std::string file = dir.Read("PRODUCT.DB");
    const auto stored = testing::NamedRecord::Of("PRODUCT", file, 2);
    EXPECT_EQ(stored.Day("LASTRCVD"), c.lastReceived);
    EXPECT_EQ(stored.Day("LASTSOLD"), c.lastSold);
    EXPECT_EQ(stored.Number("LASTCOST"), c.lastCost);
    // The product of another code is not touched.
    EXPECT_EQ(testing::NamedRecord::Of("PRODUCT", file, 1).Bytes(), product("P0"));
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
