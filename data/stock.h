// Stock on hand: what a saved inventory-received document adds to each
// product's on-hand count and a saved invoice or material entry takes from
// it (an invoice line that bills a material entry takes nothing: the entry
// did). A document
// saved again changes the counts only by the difference from the stored
// copy, so retrieving and resaving never counts a line twice. Relies on the
// record files (the product file is read in blocks and rewritten record by
// record), the table of files (the product's fields by name) and the
// little-endian encoders of the forms engine.
//
// Fields of PRODUCT.DB kept here: CODE (compared with blanks and NULs
// trimmed), COST (double), ONHAND (int32; its empty value -2147483647 counts
// as 0) and VALUE (double: on hand x cost, in whole cents); and the dates the
// documents leave on a product: LASTRCVD with LASTCOST (double) from goods
// received, LASTSOLD from an invoice (dates as day numbers, int16).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"
#include "forms/running_form.h"

namespace warble {

// Where one item line of a document keeps its product code (text) and its
// quantity (a single, 4 bytes), as 0-based offsets into the record.
struct StockLineLayout {
  size_t CodeAt = 0;
  size_t CodeLength = 0;
  size_t QuantityAt = 0;
  int Line = 1;  // the line's number on its document (1, 2, ...)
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

// The item lines of a document form: line n keeps its code in CODEn and its
// quantity (a single) in QTYn, as the form lays them out.
std::vector<StockLineLayout> DocumentStockLines(const FieldDefs& defs);

// The one item of a material entry form: its material code in MATL and the
// quantity used (a single) in QTY; none when the form lacks them.
std::vector<StockLineLayout> EntryStockLines(const FieldDefs& defs);

// What saving the running document form would change in stock, per product
// code: the units its item lines hold now less those of its stored copy in
// the form's open data file (none for a new document).
std::map<std::string, int32_t> RunningStockChange(RecordFiles& files, const RunningForm& form);
// The same for the item lines `lines` of the form, leaving out the lines
// numbered in storedOut from the stored copy and those in nowOut from the
// form: lines whose goods left the stock another way (a material entry an
// invoice line bills took them out when it was saved).
std::map<std::string, int32_t> RunningStockChange(RecordFiles& files, const RunningForm& form,
                                                  const std::vector<StockLineLayout>& lines,
                                                  const std::set<int>& storedOut,
                                                  const std::set<int>& nowOut);

// Adds sign x change to the on-hand count of each product (the first record
// of the open product file, laid out by `products`, whose code matches), and
// sets its value on hand to the new count times its cost. A code that is no
// product changes nothing.
void ApplyStockChange(RecordFiles& files, int productFileNo, const FileLayout& products,
                      const std::map<std::string, int32_t>& change, int sign);

// What a saved document says of one product it names: the document's day
// and, for goods received, the unit price its line gave.
struct ProductDating {
  int Day = 0;
  std::optional<double> UnitPrice;
};

// Which of a product's dates a document sets.
enum class ProductDate { Received, Sold };

// The dating of each product code (blanks and NULs trimmed) on the item
// lines of a document record (line n: CODEn, and PRICEn for its price),
// all on `day`; a code on several lines takes the price of its first.
std::map<std::string, ProductDating> DatingOfDocument(std::string_view record,
                                                      const FileLayout& document, int day);

// Sets the date of each product named (the first record of the code, as the
// lookups find it) to the document's day: LASTSOLD for Sold; LASTRCVD for
// Received, with LASTCOST the line's unit price, or the product's cost
// where the line kept the sale price the lookup put there (or none). A
// product whose date is later already keeps it and its last cost (a
// document typed in late says nothing of the last sale or receipt). A
// code that is no product changes nothing.
void DateProducts(RecordFiles& files, int productFileNo, const FileLayout& products,
                  const std::map<std::string, ProductDating>& dated, ProductDate which);

}  // namespace warble
