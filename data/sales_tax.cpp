// Sales tax on the taxable lines of an invoice.
#include "data/sales_tax.h"

#include <cmath>

#include "console/text.h"

namespace warble {

// Lines are looked up as CODE1, CODE2 and so on until the layout has no such field, so a gap in
// the numbering ends the list. A line with a blank code still gets its entry, since it may be
// labor.
std::vector<TaxLine> InvoiceTaxLines(const FileLayout& invoice, std::string_view record,
                                     const std::set<int>& laborLines) {
  std::vector<TaxLine> lines;
  for (int n = 1;; ++n) {
    const RecordField code = invoice.Field("CODE" + std::to_string(n));
    if (!code) break;
    TaxLine line;
    line.Code = std::string(TrimBoth(FieldBytes(record, code)));
    const double amount =
        FieldNumber(record, invoice.Field("AMT" + std::to_string(n))).value_or(0.0);
    // An amount no invoice line can hold is damage, not money.
    if (std::isfinite(amount) && std::fabs(amount) < 1e12)
      line.Cents = static_cast<int64_t>(std::nearbyint(amount * 100.0));
    line.Labor = laborLines.count(n) != 0;
    lines.push_back(std::move(line));
  }
  return lines;
}

int64_t TaxableCents(const std::vector<TaxLine>& lines, const ExemptCode& exempt) {
  int64_t cents = 0;
  for (const TaxLine& line : lines) {
    // Labor decides only for a line without a code; exempt is never asked about an empty one.
    if (line.Code.empty() ? line.Labor : exempt(line.Code)) continue;
    cents += line.Cents;
  }
  return cents;
}

double SalesTaxOn(int64_t taxableCents, double ratePercent) {
  if (!std::isfinite(ratePercent) || ratePercent == 0.0) return 0.0;
  const double cents = static_cast<double>(taxableCents) * ratePercent / 100.0;
  // Rounded while still in cents: 1050 cents at 5 percent give 52.5, which becomes 53 and returns
  // 0.53.
  return std::round(cents) / 100.0;
}

}  // namespace warble
