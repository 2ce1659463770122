// The billing groups F7 puts on an invoice: each line multiplies out as it
// is printed, its amount the quantity times the unit price to the cent.
#include "app/job_billing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dates.h"
#include "tests/named_record.h"

namespace warble {
namespace {

using testing::LayoutOf;
using testing::NamedRecord;

// A billable entry of job C100 with its quantity (hours or quantity used)
// and its total job cost.
std::string Entry(const char* form, const char* code, const char* name, double quantity,
                  double total) {
  const bool labor = std::string(form) == "LABEXP";
  NamedRecord r = NamedRecord::Empty(form);
  r.Set("BILL", "Y").Set("ACCT", "C100").Set("INVOICED", "N");
  r.SetDay("ENTRYDT", DateToDays("12-01-2026"));
  r.Set(labor ? "EMPNO" : "MATL", code).Set(labor ? "EMPNAME" : "MATDESC", name);
  r.SetNumber(labor ? "HOURS" : "QTY", quantity).SetNumber("TOTAL", total);
  return r;
}

TEST(BillableGroups, EachLineIsItsQuantityTimesItsUnitPriceToTheCent) {
  struct Case {
    const char* form;
    double quantity;
    double total;
    double billedQuantity;
    double unitPrice;
    double amount;
    const char* detail;
  };
  const Case cases[] = {
      // Labor: the hours at the billed rate rounded to the cent, even where
      // the entries' cost does not divide by the hours.
      {"LABEXP", 8, 287.89, 8, 35.99, 287.92, ""},
      {"LABEXP", 6, 149.63, 6, 24.94, 149.64, ""},
      {"LABEXP", 7, 104.40, 7, 14.91, 104.37, ""},
      {"LABEXP", 2.5, 80.00, 2.5, 32.00, 80.00, ""},
      // Material that divides evenly: its quantity at the price per unit.
      {"MATEXP", 10, 45.50, 10, 4.55, 45.50, ""},
      // Cost plus markup that does not divide (3 x $4.11 is $12.33): one at
      // the amount, the quantity told in the description.
      {"MATEXP", 3, 12.34, 1, 12.34, 12.34, "3 used"},
      {"MATEXP", 2.5, 10.00, 2.5, 4.00, 10.00, ""},
      {"MATEXP", 2.5, 10.01, 1, 10.01, 10.01, "2.5 used"},
      // No quantity kept: one at the amount.
      {"MATEXP", 0, 12.34, 1, 12.34, 12.34, ""},
      {"LABEXP", 0, 50.00, 1, 50.00, 50.00, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.total));
    const std::vector<std::string> entries = {Entry(c.form, "X1", "Ann Lee", c.quantity, c.total)};
    const bool labor = std::string(c.form) == "LABEXP";
    const std::vector<BillingGroup> groups =
        BillableGroups("C100", LayoutOf("LABEXP"), labor ? entries : std::vector<std::string>{},
                       LayoutOf("MATEXP"), labor ? std::vector<std::string>{} : entries, {});
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_DOUBLE_EQ(groups[0].Quantity, c.billedQuantity);
    EXPECT_DOUBLE_EQ(groups[0].UnitPrice, c.unitPrice);
    EXPECT_DOUBLE_EQ(groups[0].Amount, c.amount);
    EXPECT_EQ(groups[0].Detail, c.detail);
  }
}

TEST(VendorBillGroups, OneLinePerBillAtCostPlusMarkupToTheCent) {
  const auto bill = [](int32_t recNo, const char* number, const char* description, double amount,
                       double rate) {
    VendorBill b;
    b.RecNo = recNo;
    b.Vendor = "SUB1";
    b.Number = number;
    b.Description = description;
    b.AmountCents = static_cast<int64_t>(amount * 100 + 0.5);
    b.MarkupRate = rate;
    b.Account = "C100";
    b.Billable = true;
    return b;
  };
  struct Case {
    double Amount, Rate, Billed;
  };
  // 100.05 + 15 % = 115.0575, to the cent 115.06; 80.00 at no markup;
  // 1,234.56 + 25 % = 1,543.20.
  const Case cases[] = {{100.05, 15, 115.06}, {80.00, 0, 80.00}, {1234.56, 25, 1543.20}};
  for (const Case& c : cases) {
    const std::vector<BillingGroup> groups =
        VendorBillGroups("C100", {bill(4, "E-1", "Rough-in", c.Amount, c.Rate)}, {});
    ASSERT_EQ(groups.size(), 1U) << c.Amount;
    EXPECT_DOUBLE_EQ(groups[0].Quantity, 1.0);
    EXPECT_DOUBLE_EQ(groups[0].UnitPrice, c.Billed) << c.Amount;
    EXPECT_DOUBLE_EQ(groups[0].Amount, c.Billed) << c.Amount;
    EXPECT_EQ(groups[0].Code, "");
    EXPECT_EQ(groups[0].Description, "Rough-in");
    EXPECT_EQ(groups[0].Detail, "SUB1 E-1");
    EXPECT_EQ(groups[0].Entries, (std::vector<BilledEntry>{{JobCostFile::VendorBill, 4}}));
  }
  // A bill already on the invoice's lines is left out; one without a
  // description is named as a vendor bill.
  const std::vector<BillingGroup> groups =
      VendorBillGroups("C100  ", {bill(1, "E-1", "Rough-in", 10, 0), bill(2, "E-2", "", 20, 0)},
                       {{JobCostFile::VendorBill, 1}});
  ASSERT_EQ(groups.size(), 1U);
  EXPECT_EQ(groups[0].Description, "Vendor bill");
  EXPECT_EQ(groups[0].Entries[0].RecNo, 2);
  EXPECT_TRUE(VendorBillGroups("C200", {bill(1, "E-1", "Rough-in", 10, 0)}, {}).empty());
}

}  // namespace
}  // namespace warble
