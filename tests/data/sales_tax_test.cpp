// Sales tax on the taxable lines of an invoice: lines of exempt codes and
// labor billed from the job costs are left out, a service code on a labor
// line decides for it, and the tax is worked to the cent.
#include "data/sales_tax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/named_record.h"

namespace warble {
namespace {

// NAILS and the service code HAUL are exempt; everything else is taxed.
bool Exempt(std::string_view code) { return code == "NAILS" || code == "HAUL"; }

TEST(SalesTax, OnlyTheTaxableLinesAreTaxed) {
  struct Case {
    const char* name;
    std::vector<TaxLine> lines;
    int64_t taxable;
  };
  const Case cases[] = {
      {"a product taxed, an exempt one not", {{"P1", 108000}, {"NAILS", 2400}}, 108000},
      {"labor billed from the job costs", {{"", 64000, true}, {"P1", 108000}}, 108000},
      {"a line of the operator's own without a code", {{"", 5000}}, 5000},
      {"a taxable service code on a labor line", {{"INSTALL", 64000, true}}, 64000},
      {"an exempt service code on a labor line", {{"HAUL", 64000, true}}, 0},
      {"a return taken off", {{"P1", 108000}, {"P1", -8000}}, 100000},
      {"no lines", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TaxableCents(c.lines, Exempt), c.taxable);
  }
}

TEST(SalesTax, TheTaxIsWorkedToTheCent) {
  const struct {
    int64_t cents;
    double rate;
    double tax;
  } cases[] = {
      {108000, 6.25, 67.50}, {100, 6.25, 0.06},  // 6.25 cents is six, 62.5 are 63
      {1000, 6.25, 0.63},    {-1000, 6.25, -0.63}, {108000, 0, 0.0}, {0, 6.25, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SalesTaxOn(c.cents, c.rate), c.tax) << c.cents << " at " << c.rate;
  }
}

// The lines are read from the invoice record by name: each line's code and
// amount, and whether it bills labor.
TEST(SalesTax, TheInvoicesLinesAreReadByName) {
  testing::NamedRecord invoice = testing::NamedRecord::Empty("INVOI");
  invoice.Set("CODE1", " P1").SetNumber("AMT1", 1080.0);
  invoice.Set("DESC2", "Labor: Ann Lee").SetNumber("AMT2", 640.0);
  invoice.Set("CODE3", "NAILS").SetNumber("AMT3", 24.0);
  const std::vector<TaxLine> lines =
      InvoiceTaxLines(testing::LayoutOf("INVOI"), invoice.Bytes(), {2});
  ASSERT_EQ(lines.size(), 8U);
  EXPECT_EQ(lines[0].Code, "P1");
  EXPECT_EQ(lines[0].Cents, 108000);
  EXPECT_FALSE(lines[0].Labor);
  EXPECT_EQ(lines[1].Code, "");
  EXPECT_EQ(lines[1].Cents, 64000);
  EXPECT_TRUE(lines[1].Labor);
  EXPECT_EQ(lines[3].Cents, 0);  // an empty line
  EXPECT_EQ(TaxableCents(lines, Exempt), 108000);
}

}  // namespace
}  // namespace warble
