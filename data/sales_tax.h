// Sales tax of an invoice: the rate times the sum of its taxable lines, to
// the cent. A line is taxed unless its code is a product or service code
// marked Taxable N, or it is a labor line billed from the job costs that
// carries no code (labor is not taxed; a service code the operator gives
// such a line decides for it instead). The invoice's lines are read from its
// record by name (CODEn, AMTn, data/file_layouts.h); which codes are exempt
// is the caller's to say, from the product and service files.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"

namespace warble {

// One item line as the tax sees it.
struct TaxLine {
  std::string Code;    // blanks around it aside; "" for none
  int64_t Cents = 0;   // the line's amount
  bool Labor = false;  // a labor line billed from the job costs
};

// The item lines of an invoice record laid out by `invoice`: line n's code
// and amount (an empty amount counts 0); laborLines names the lines that
// bill labor entries.
std::vector<TaxLine> InvoiceTaxLines(const FileLayout& invoice, std::string_view record,
                                     const std::set<int>& laborLines);

// Whether a code is exempt from the tax: marked Taxable N on file.
using ExemptCode = std::function<bool(std::string_view code)>;

// The sum of the taxed lines' amounts, in cents.
int64_t TaxableCents(const std::vector<TaxLine>& lines, const ExemptCode& exempt);

// The tax on a taxable amount at rate percent, to the cent (half a cent
// away from zero); 0 without a rate.
double SalesTaxOn(int64_t taxableCents, double ratePercent);

}  // namespace warble
