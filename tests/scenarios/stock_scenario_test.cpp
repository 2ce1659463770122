// Stock on hand follows the documents that move goods: products received on
// the inventory screen join the on-hand count, products invoiced leave it,
// and a document saved again moves the count only by what changed.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "console/dates.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kInventory = 1;
constexpr int kMaterial = 3;
constexpr int kInvoices = 7;

// The on-hand count of product record n (1-based).
int32_t OnHand(const Scenario& s, int n) {
  return static_cast<int32_t>(
      NamedRecord::Of("PRODUCT", s.ReadDataFile("PRODUCT.DB"), n).Number("ONHAND"));
}

// The value on hand of product record n.
double ValueOnHand(const Scenario& s, int n) {
  return NamedRecord::Of("PRODUCT", s.ReadDataFile("PRODUCT.DB"), n).Number("VALUE");
}

void WriteMasters(const Scenario& s) {
  Masters{.Customers = {HarborLofts()}, .Vendors = {PineTreeLumber()}}.Write(s);
  // 30 boxes of nails on hand; the boards' count is empty (none yet).
  WriteMaster(s, "PRODUCT",
              {NamedRecord("PRODUCT", MasterRecord(Nails()))
                   .SetNumber("ONHAND", 30)
                   .SetNumber("VALUE", 210.0),
               NamedRecord("PRODUCT", MasterRecord(OakBoard())).SetNumber("ONHAND", kNullLong)});
}

// From a fresh invoice form to the quantity of line 1 with code typed.
void InvoiceLineOne(Scenario& s, const std::string& code) {
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);
  s.Term().Type(code);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // description as filled in
}

TEST(StockScenario, ReceiveTwoHundredInvoiceFortyThenResaveTheInvoiceWithFifty) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  s.Clock().SetDate(2026, 12, 24);
  const int today = DateToDays("12-24-2026");
  WriteMasters(s);
  OpenTransaction(s, kInventory);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
  for (int f = 10; f <= 15; ++f) s.Term().Key(kEnter);
  s.Term().Type("P1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // description
  s.Term().Type("200");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(OnHand(s, 2), 200);
  EXPECT_DOUBLE_EQ(ValueOnHand(s, 2), 450.0);
  // Received today (the document's date left empty), at the product's cost:
  // the line kept the sale price the lookup put there.
  const auto product = [&s](int n) {
    return NamedRecord::Of("PRODUCT", s.ReadDataFile("PRODUCT.DB"), n);
  };
  EXPECT_EQ(product(2).Day("LASTRCVD"), today);
  EXPECT_DOUBLE_EQ(product(2).Number("LASTCOST"), 2.25);
  EXPECT_NE(product(2).Day("LASTSOLD"), today);

  OpenTransaction(s, kInvoices);
  InvoiceLineOne(s, "P1");
  s.Term().Type("40");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(OnHand(s, 2), 160);
  EXPECT_DOUBLE_EQ(ValueOnHand(s, 2), 360.0);
  EXPECT_EQ(product(2).Day("LASTSOLD"), today);
  EXPECT_NE(product(1).Day("LASTSOLD"), today);

  // The invoice retrieved and saved again with 50: 10 more leave, once.
  OpenTransaction(s, kInvoices);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int f = 1; f < 20; ++f) s.Term().Key(kEnter);
  s.Term().Type("50");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));  // unchanged: moves nothing
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("INVOI.DB").size(), static_cast<size_t>(LayoutOf("INVOI").RecordLength));
  EXPECT_EQ(OnHand(s, 2), 150);
  EXPECT_DOUBLE_EQ(ValueOnHand(s, 2), 337.5);
  // The other product is untouched.
  EXPECT_EQ(OnHand(s, 1), 30);
  EXPECT_DOUBLE_EQ(ValueOnHand(s, 1), 210.0);
}

// Billing more of a product than is on hand warns when the quantity is
// left ("Only 0 on hand"); the operator goes on and the invoice is saved,
// the count going below none. What is on hand is billed without a word.
TEST(StockScenario, BillingMoreThanIsOnHandWarnsAndStillSaves) {
  const struct {
    const char* code;
    const char* quantity;
    const char* warning;  // nullptr: none
    int product;
    int32_t after;
  } cases[] = {
      {"P1", "3", "Only 0 on hand", 2, -3},
      {"NAILS", "31", "Only 30 on hand", 1, -1},
      {"NAILS", "30", nullptr, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteMasters(s);
    s.Term().RecordFrames(true);
    OpenTransaction(s, kInvoices);
    InvoiceLineOne(s, c.code);
    s.Term().Type(c.quantity);
    s.Term().Key(kEnter);
    if (c.warning != nullptr) s.Term().Key(kEnter);  // seen
    s.Term().Key(F(3));
    EXPECT_FALSE(s.Run());
    if (c.warning == nullptr) {
      EXPECT_FALSE(Showed(s.Term(), "on hand"));
    } else {
      EXPECT_TRUE(Showed(s.Term(), c.warning));
      EXPECT_TRUE(
          Showed(s.Term(), std::string("of ") + c.code + "; this invoice bills " + c.quantity));
    }
    EXPECT_EQ(s.ReadDataFile("INVOI.DB").size(),
              static_cast<size_t>(LayoutOf("INVOI").RecordLength));
    EXPECT_EQ(OnHand(s, c.product), c.after);
  }
}

TEST(StockScenario, ALineMovedToAnotherProductGivesTheFirstItsQuantityBack) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  OpenTransaction(s, kInvoices);
  InvoiceLineOne(s, "P1");
  s.Term().Type("7");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // "Only 0 on hand": none of the boards are in
  s.Term().Key(F(3));
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int f = 1; f < 18; ++f) s.Term().Key(kEnter);
  s.Term().Type("NAILS");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(OnHand(s, 2), 0);
  EXPECT_DOUBLE_EQ(ValueOnHand(s, 2), 0.0);
  EXPECT_EQ(OnHand(s, 1), 23);
  EXPECT_DOUBLE_EQ(ValueOnHand(s, 1), 161.0);
}

TEST(StockScenario, InventoryReceivedShowsTheGoodsAtCostBesideTheSalePrice) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  Masters{.Products = {OakBoard(), {"BARE", "Uncosted part", 3.0, 0.0}}}.Write(s);
  OpenTransaction(s, kInventory);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("V1");
  s.Term().Key(kEnter);
  for (int f = 10; f <= 15; ++f) s.Term().Key(kEnter);
  for (const char* line : {"P1", "BARE"}) {
    s.Term().Type(line);
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);  // description
    s.Term().Type(std::string(line) == "P1" ? "200" : "10");
    s.Term().Key(kEnter);
    s.Term().Key(kEnter);  // unit
    s.Term().Key(kEnter);  // price as filled in
  }
  EXPECT_FALSE(s.Run());
  const AppState& app = s.State();
  // The lines keep the sale price: 200 x 4.50 + 10 x 3.00.
  EXPECT_EQ(app.Form.Values[26][0], "     $4.50");
  EXPECT_EQ(s.Cells(19, 64, 12), "     $930.00");
  // At cost: 200 x 2.25, and the sale price where there is no cost.
  EXPECT_EQ(s.Cells(21, 64, 12), "     $480.00");
}

// Material taken from stock: an entry of the product NAILS takes its
// quantity off on hand when saved, and by the difference when saved again;
// the invoice line F7 bills it on takes nothing more, while a line of the
// same product sold on that invoice does, also by its difference on a
// second save.
TEST(StockScenario, MaterialFromStockLeavesItOnceWhateverBillsIt) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteMasters(s);
  s.WriteDataFile("INVOINO.DB", "B-1000    ");
  OpenTransaction(s, kMaterial);
  s.Term().Key(kEnter);  // billable Y
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);    // date
  s.Term().Key(kEnter);    // no markup
  s.Term().Type("NAILS");  // its description and cost come from the product
  s.Term().Key(kEnter);
  s.Term().Type("12");  // the quantity used: 84.00 at cost
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(OnHand(s, 1), 18);
  EXPECT_DOUBLE_EQ(ValueOnHand(s, 1), 126.0);

  // Saved again with 8 used: 4 come back; saved unchanged: nothing moves.
  OpenTransaction(s, kMaterial);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int f = 0; f < 7; ++f) s.Term().Key(kEnter);
  s.Term().Type("8");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  ASSERT_EQ(s.ReadDataFile("MATEXP.DB").size(),
            static_cast<size_t>(LayoutOf("MATEXP").RecordLength));
  EXPECT_DOUBLE_EQ(NamedRecord("MATEXP", s.ReadDataFile("MATEXP.DB")).Number("QTY"), 8.0);
  EXPECT_EQ(OnHand(s, 1), 22);

  // An invoice selling 4 boxes on line 1 and billing the entry by F7.
  TypeBilledInvoice(s);
  EXPECT_FALSE(s.Run());
  const NamedRecord invoice("INVOI", s.ReadDataFile("INVOI.DB"));
  ASSERT_EQ(invoice.Trimmed("CODE2"), "NAILS");
  EXPECT_EQ(s.ReadDataFile("MATBILL.DB"), "B-1001    02");
  EXPECT_EQ(OnHand(s, 1), 18);

  // The sold line raised to 6 on a second save: 2 more leave, the billed
  // line still none.
  OpenTransaction(s, kInvoices);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  for (int f = 1; f < 20; ++f) s.Term().Key(kEnter);
  s.Term().Type("6");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_DOUBLE_EQ(NamedRecord("INVOI", s.ReadDataFile("INVOI.DB")).Number("QTY1"), 6.0);
  EXPECT_EQ(OnHand(s, 1), 16);
  EXPECT_EQ(OnHand(s, 2), kNullLong);  // the other product untouched
}

}  // namespace
}  // namespace warble::scenario
