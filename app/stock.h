// Stock on hand: what a saved inventory-received document adds to each
// product's on-hand count and a saved invoice takes from it. A document
// saved again changes the counts only by the difference from the stored
// copy, so retrieving and resaving never counts a line twice. Relies on the
// record files (the product file is read in blocks and rewritten record by
// record) and the little-endian decoders of the forms engine.
//
// PRODUCT.DB bytes kept here (record length 146, 0-based):
//   OFFSET  SIZE  DESCRIPTION
//   0       8     product code, text (compared with blanks and NULs trimmed)
//   110     8     cost, double
//   134     4     quantity on hand, int32 (-2147483647: empty, taken as 0)
//   138     8     value on hand, double: on hand x cost, in cents
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace warble {

// Where one item line of a document keeps its product code (text) and its
// quantity (a single, 4 bytes), as 0-based offsets into the record.
struct StockLineLayout {
  size_t CodeAt = 0;
  size_t CodeLength = 0;
  size_t QuantityAt = 0;
};

// Per product code (blanks and NULs trimmed), the whole units a document's
// lines hold: each code's quantities summed, then rounded to a whole unit.
// Lines without a code or with an empty quantity count nothing.
std::map<std::string, int32_t> StockOfDocument(std::string_view record,
                                               const std::vector<StockLineLayout>& lines);

// What saving `after` over `before` changes, per code: after - before, only
// the codes whose units differ. An empty `before` is a new document.
std::map<std::string, int32_t> StockDifference(const std::map<std::string, int32_t>& before,
                                               const std::map<std::string, int32_t>& after);

// Adds sign x change to the on-hand count of each product (the first record
// of the open PRODUCT.DB file whose code matches), and sets its value on
// hand to the new count times its cost. A code that is no product changes
// nothing.
void ApplyStockChange(int productFileNo, const std::map<std::string, int32_t>& change, int sign);

}  // namespace warble
