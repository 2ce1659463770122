// Goods received against a purchase order of three lines in two
// deliveries, typed by keys: F7 on the receiving screen fills the lines
// still to come at the order's unit costs, the operator corrects the
// quantities of the partial first delivery, the second F7 brings only what
// is left; each save keeps what came in per line of the order beside it and
// the delivery's due date from the vendor's terms, moves the stock, and the
// order's screen says per line and in its frame what has been received.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "console/dates.h"
#include "forms/byte_order.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kReceiving = 1;
constexpr int kOrders = 6;

inline Product PineBoard() { return {"PINE", "Pine board 1x8", 6.00, 3.10}; }

// Order 5001 to Pine Tree Lumber (net 30): 60 oak boards at $2.25, 10
// boxes of nails at $7.00, 25 pine boards at $3.10.
void WriteShop(const Scenario& s) {
  Masters{.Products = {OakBoard(), Nails(), PineBoard()}}.Write(s);
  WriteMaster(
      s, "VENDOR",
      {NamedRecord("VENDOR", VendorRecord(PineTreeLumber())).Set("TERMS", "Net 30").Bytes()});
  NamedRecord order = NamedRecord::Empty("PURCH");
  order.Set("PONO", "5001").Set("VENDOR", "V1").Set("VNAME", "Pine Tree Lumber");
  order.SetDay("PODATE", DateToDays("12-28-2026"));
  const struct {
    const char* Code;
    const char* Description;
    double Quantity, Cost;
  } lines[] = {{"P1", "Oak board 1x6", 60, 2.25},
               {"NAILS", "Box of nails", 10, 7.00},
               {"PINE", "Pine board 1x8", 25, 3.10}};
  for (int n = 1; n <= 3; ++n) {
    const std::string k = std::to_string(n);
    order.Set("CODE" + k, lines[n - 1].Code).Set("DESC" + k, lines[n - 1].Description);
    order.SetNumber("QTY" + k, lines[n - 1].Quantity).SetNumber("PRICE" + k, lines[n - 1].Cost);
    order.SetNumber("AMT" + k, lines[n - 1].Quantity * lines[n - 1].Cost);
  }
  s.WriteDataFile("PURCH.DB", order.Bytes());
}

void TypeFields(Scenario& s, const std::vector<const char*>& texts) {
  for (const char* text : texts) {
    s.Term().Type(text);
    s.Term().Key(kEnter);
  }
}

// The first delivery, on a fresh receiving form: order 5001 filled in by
// F7, then 40 of the oak boards, the nails, and 5 of the pine boards.
void TypeFirstDelivery(Scenario& s) {
  TypeFields(s, {"RCV-1", "01042027", "", "5001"});
  s.Term().Key(F(7));
  // Invoice, its date, received by, carrier, freight; then the lines.
  TypeFields(s, {"PT-1", "01042027", "", "", ""});
  TypeFields(s, {"", "", "40", "", "", "", "", "", "", "", "", "", "5"});
  s.Term().Key(F(3));
}

// The second: what F7 says is still to come, taken as it is.
void TypeSecondDelivery(Scenario& s) {
  TypeFields(s, {"RCV-2", "01112027", "", "5001"});
  s.Term().Key(F(7));
  TypeFields(s, {"PT-2", "01112027"});
  s.Term().Key(F(3));
}

// Order 1 shown on the purchase order screen, after leaving receiving.
void ShowOrder(Scenario& s) {
  Escape(s);
  for (int i = kReceiving; i < kOrders; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);
  s.Term().Key(F(4));
  s.Term().Type("1");
  s.Term().Key(kEnter);
  s.Term().Pause(2);  // the screen waits for the next key with the order shown
}

// What PURCHRCV.DB keeps for order 1: the quantity received per line.
std::vector<float> KeptReceived(const Scenario& s) {
  const std::string kept = s.ReadDataFile("PURCHRCV.DB");
  std::vector<float> quantities;
  for (size_t at = 0; at + 4 <= kept.size() && at < 28; at += 4)
    quantities.push_back(std::bit_cast<float>(le::U32(kept, at)));
  return quantities;
}

TEST(OrderReceivingScenario, APartialFirstDeliveryIsCountedPerLineOfTheOrder) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteShop(s);
  OpenTransaction(s, kReceiving);
  TypeFirstDelivery(s);
  ShowOrder(s);
  EXPECT_FALSE(s.Run());

  const NamedRecord first = NamedRecord::Of("MERCREC", s.ReadDataFile("MERCREC.DB"));
  // F7 gave the delivery the order's vendor and its lines at its costs.
  EXPECT_EQ(first.Trimmed("VENDOR"), "V1");
  EXPECT_EQ(first.Trimmed("VNAME"), "Pine Tree Lumber");
  EXPECT_EQ(first.Trimmed("CODE1"), "P1");
  EXPECT_EQ(first.Trimmed("DESC1"), "Oak board 1x6");
  EXPECT_EQ(first.Trimmed("CODE2"), "NAILS");
  EXPECT_EQ(first.Trimmed("CODE3"), "PINE");
  EXPECT_FLOAT_EQ(static_cast<float>(first.Number("QTY1")), 40.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(first.Number("QTY2")), 10.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(first.Number("QTY3")), 5.0F);
  EXPECT_DOUBLE_EQ(first.Number("PRICE1"), 2.25);
  EXPECT_DOUBLE_EQ(first.Number("PRICE3"), 3.10);
  // 40 x 2.25 + 10 x 7.00 + 5 x 3.10 = 90.00 + 70.00 + 15.50 = 175.50
  EXPECT_DOUBLE_EQ(first.Number("GOODS"), 175.50);
  EXPECT_DOUBLE_EQ(first.Number("GOODSCST"), 175.50);
  EXPECT_EQ(KeptReceived(s), (std::vector<float>{40, 10, 5, 0, 0, 0, 0}));
  // Due 30 days after the vendor's invoice of 01-04-2027.
  const std::string due = s.ReadDataFile("MERCDUE.DB");
  ASSERT_EQ(due.size(), 2U);
  EXPECT_EQ(DaysToDate(le::S16(due, 0)), "02-03-2027");

  // The order says what came: 40 + 10 + 5 of 60 + 10 + 25.
  EXPECT_EQ(s.Cells(11, 60, 20), " Received 55 of 95 \xCD");
  EXPECT_EQ(s.Cells(21, 3, 52), "Line 1 Received 40 of 60  Line 2 Received in full   ");
  EXPECT_EQ(s.Cells(22, 3, 26), "Line 3 Received 5 of 25   ");
}

TEST(OrderReceivingScenario, TheSecondDeliveryBringsOnlyWhatIsLeftAndTheOrderIsInFull) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteShop(s);
  const std::string onHand = s.ReadDataFile("PRODUCT.DB");
  OpenTransaction(s, kReceiving);
  TypeFirstDelivery(s);
  TypeSecondDelivery(s);
  ShowOrder(s);
  EXPECT_FALSE(s.Run());

  const std::string deliveries = s.ReadDataFile("MERCREC.DB");
  const NamedRecord second = NamedRecord::Of("MERCREC", deliveries, 2);
  // The nails came in full the first time: F7 left them out.
  EXPECT_EQ(second.Trimmed("CODE1"), "P1");
  EXPECT_FLOAT_EQ(static_cast<float>(second.Number("QTY1")), 20.0F);
  EXPECT_EQ(second.Trimmed("CODE2"), "PINE");
  EXPECT_FLOAT_EQ(static_cast<float>(second.Number("QTY2")), 20.0F);
  EXPECT_EQ(second.Trimmed("CODE3"), "");
  // 20 x 2.25 + 20 x 3.10 = 45.00 + 62.00 = 107.00
  EXPECT_DOUBLE_EQ(second.Number("GOODS"), 107.00);
  EXPECT_EQ(KeptReceived(s), (std::vector<float>{60, 10, 25, 0, 0, 0, 0}));
  const std::string due = s.ReadDataFile("MERCDUE.DB");
  ASSERT_EQ(due.size(), 4U);
  EXPECT_EQ(DaysToDate(le::S16(due, 2)), "02-10-2027");
  // Stock: 40 + 20 oak boards, 10 boxes of nails, 5 + 20 pine boards.
  const std::string products = s.ReadDataFile("PRODUCT.DB");
  const double units[] = {60, 10, 25};
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(NamedRecord::Of("PRODUCT", products, n).Number("ONHAND"),
              NamedRecord::Of("PRODUCT", onHand, n).Number("ONHAND") + units[n - 1])
        << n;
  }

  EXPECT_EQ(s.Cells(11, 60, 20), "\xCD Received in full \xCD");
  EXPECT_EQ(s.Cells(21, 3, 52), "Line 1 Received in full   Line 2 Received in full   ");
  EXPECT_EQ(s.Cells(22, 3, 26), "Line 3 Received in full   ");
}

TEST(OrderReceivingScenario, F7SaysWhyItFillsNothing) {
  struct Case {
    const char* Order;
    const char* Said;
  };
  const Case cases[] = {{"", "Type the purchase order number first."},
                        {"5009", "There is no purchase order 5009 on file."}};
  for (const Case& c : cases) {
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteShop(s);
    OpenTransaction(s, kReceiving);
    TypeFields(s, {"RCV-9", "01042027", "", c.Order});
    s.Term().Key(F(7));
    EXPECT_FALSE(s.Run());
    EXPECT_NE(ScreenText(s.Shown()).find(c.Said), std::string::npos) << ScreenText(s.Shown());
  }
  // An order received in full.
  Scenario s;
  WriteShop(s);
  OpenTransaction(s, kReceiving);
  TypeFirstDelivery(s);
  TypeSecondDelivery(s);
  TypeFields(s, {"RCV-3", "01122027", "", "5001"});
  s.Term().Key(F(7));
  EXPECT_FALSE(s.Run());
  EXPECT_NE(ScreenText(s.Shown()).find("Purchase order 5001 is received in full."),
            std::string::npos)
      << ScreenText(s.Shown());
}

}  // namespace
}  // namespace warble::scenario
