// Stock on hand kept by the documents that move goods.
#include "data/stock.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "data/record_files.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// s without leading and trailing blanks and NULs.
std::string_view Trimmed(std::string_view s) {
  // Codes become map keys, so one padded with NULs and one padded with spaces must come out equal.
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A line's quantity: 0 for the empty value or bytes that are no number.
double QuantityAt(std::string_view record, size_t at) {
  // A record too short to hold the four bytes counts as no quantity.
  if (at + 4 > record.size()) return 0.0;
  const uint32_t bits = le::U32(record, at);
  // The empty value is a bit pattern, so it is tested before the bits are read as a float.
  if (bits == kNullSingleBits) return 0.0;
  const double q = static_cast<double>(std::bit_cast<float>(bits));
  return std::isfinite(q) && std::fabs(q) < 1e9 ? q : 0.0;
}

// A sum of units kept inside what the on-hand count can hold.
int32_t WholeUnits(double q) {
  // The limits are applied before the cast, because converting a double outside the int32_t range
  // is undefined. Both ends stay clear of the lowest int32_t, so a result can be negated without
  // overflow.
  const double r = std::nearbyint(q);
  constexpr double kMost = 2147483646.0;
  if (r > kMost) return static_cast<int32_t>(kMost);
  if (r < -kMost) return static_cast<int32_t>(-kMost);
  return static_cast<int32_t>(r);
}

}  // namespace

// Quantities are summed per code as doubles and rounded once at the end: two lines of 0.5 of one
// code make 1, while rounding each line first would make 0.
std::map<std::string, int32_t> StockOfDocument(std::string_view record,
                                               const std::vector<StockLineLayout>& lines) {
  std::map<std::string, double> sums;
  for (const StockLineLayout& line : lines) {
    // substr throws when it starts past the end, so a line outside a short record is skipped.
    if (line.CodeAt >= record.size()) continue;
    const std::string code(Trimmed(record.substr(line.CodeAt, line.CodeLength)));
    if (code.empty()) continue;
    sums[code] += QuantityAt(record, line.QuantityAt);
  }
  std::map<std::string, int32_t> units;
  for (const auto& [code, sum] : sums) units[code] = WholeUnits(sum);
  return units;
}

// The result is after minus before: 5 units that become 8 give 3, and a code found only in before
// gives its units negated. Unchanged codes are left out, so an empty map means there is nothing to
// apply.
std::map<std::string, int32_t> StockDifference(const std::map<std::string, int32_t>& before,
                                               const std::map<std::string, int32_t>& after) {
  std::map<std::string, int32_t> change;
  for (const auto& [code, units] : after) {
    const auto old = before.find(code);
    // Taken in 64 bits, since the difference of two int32_t values may not fit in one.
    const int64_t d = static_cast<int64_t>(units) - (old == before.end() ? 0 : old->second);
    if (d != 0) change[code] = WholeUnits(static_cast<double>(d));
  }
  for (const auto& [code, units] : before) {
    if (after.count(code) == 0 && units != 0) change[code] = -units;
  }
  return change;
}

// Adds sign times each code's units to the product's ONHAND: a change of 3 with sign -1 takes 10
// on hand to 7. Codes that no product carries have no effect, and nothing is done unless the
// layout has CODE and a four-byte ONHAND.
void ApplyStockChange(RecordFiles& files, int productFileNo, const FileLayout& products,
                      const std::map<std::string, int32_t>& change, int sign) {
  const RecordField code = products.Field("CODE");
  const RecordField onHand = products.Field("ONHAND");
  const RecordField cost = products.Field("COST");
  const RecordField value = products.Field("VALUE");
  if (change.empty() || !code || !onHand || onHand.Size != 4) return;
  std::map<std::string, int32_t> left = change;
  std::vector<std::pair<int32_t, std::string>> rewritten;
  files.ScanRecords(productFileNo, 1, [&](int32_t recNo, std::string_view record) {
    const auto it = left.find(std::string(Trimmed(FieldBytes(record, code))));
    if (it == left.end()) return true;
    std::string product(record);
    // Brought to the layout's full length, because replace throws when its position lies beyond
    // the end of the string.
    product.resize(static_cast<size_t>(std::max(0, products.RecordLength)), ' ');
    int64_t count = le::S32(product, onHand.At);
    if (count == kNullLong) count = 0;
    count += static_cast<int64_t>(sign) * it->second;
    const int32_t kept = WholeUnits(static_cast<double>(count));
    std::string bytes;
    le::Put32(bytes, static_cast<uint32_t>(kept));
    product.replace(onHand.At, 4, bytes);
    // VALUE is worked out anew from the kept count rather than adjusted by the change: 7 units at
    // a COST of 2.50 give 17.50.
    if (value && value.Size == 8) {
      // An amount of money: kept in whole cents, as the product screen's
      // own value field would show it.
      const double each = FieldNumber(product, cost).value_or(0.0);
      bytes.clear();
      le::PutDouble(bytes, std::nearbyint(static_cast<double>(kept) * each * 100.0) / 100.0);
      product.replace(value.At, 8, bytes);
    }
    rewritten.emplace_back(recNo, std::move(product));
    // The first product with the code is the one the lookups find.
    left.erase(it);
    return !left.empty();
  });
  // Written only after the scan is over, so the file is not changed while its records are being
  // walked.
  for (const auto& [recNo, product] : rewritten)
    files.WriteFileRecord(productFileNo, recNo, product);
}

// The first line with a code settles its entry, even when that line has no price; later lines with
// the same code are passed over.
std::map<std::string, ProductDating> DatingOfDocument(std::string_view record,
                                                      const FileLayout& document, int day) {
  std::map<std::string, ProductDating> dated;
  for (int n = 1;; ++n) {
    const RecordField code = document.Field("CODE" + std::to_string(n));
    if (!code) break;
    const std::string c(Trimmed(FieldBytes(record, code)));
    if (c.empty() || dated.count(c) != 0) continue;
    ProductDating d;
    d.Day = day;
    d.UnitPrice = FieldNumber(record, document.Field("PRICE" + std::to_string(n)));
    dated[c] = d;
  }
  return dated;
}

// Sets LASTRCVD or LASTSOLD on the first product with each code and, for goods received, LASTCOST
// too. As in ApplyStockChange, the changed records are gathered during the scan and written after
// it.
void DateProducts(RecordFiles& files, int productFileNo, const FileLayout& products,
                  const std::map<std::string, ProductDating>& dated, ProductDate which) {
  const RecordField code = products.Field("CODE");
  const bool received = which == ProductDate::Received;
  const RecordField date = products.Field(received ? "LASTRCVD" : "LASTSOLD");
  const RecordField lastCost = products.Field("LASTCOST");
  const RecordField cost = products.Field("COST");
  const RecordField price = products.Field("PRICE");
  if (dated.empty() || !code || !date || date.Size != 2) return;
  std::map<std::string, ProductDating> left = dated;
  std::vector<std::pair<int32_t, std::string>> rewritten;
  files.ScanRecords(productFileNo, 1, [&](int32_t recNo, std::string_view record) {
    const auto it = left.find(std::string(Trimmed(FieldBytes(record, code))));
    if (it == left.end()) return true;
    // Copied because the erase below invalidates the iterator. The code is struck off before the
    // date is tested, so a later product with the same code is not dated in place of one left
    // alone.
    const ProductDating d = it->second;
    left.erase(it);
    std::string product(record);
    product.resize(static_cast<size_t>(std::max(0, products.RecordLength)), ' ');
    const int before = FieldDay(product, date);
    // Dates only move forward: with day 200 stored, day 150 leaves the whole product as it is,
    // LASTCOST included, while day 200 again goes through and may renew LASTCOST.
    if (d.Day == kNullDate || (before != kNullDate && before > d.Day)) return !left.empty();
    std::string bytes;
    le::Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(d.Day)));
    product.replace(date.At, 2, bytes);
    if (received && lastCost && lastCost.Size == 8) {
      // The lookup fills a received line with the sale price; a line that
      // still shows it says nothing of what the goods cost.
      const std::optional<double> sale = FieldNumber(product, price);
      std::optional<double> each = d.UnitPrice;
      // With a sale price of 20, a line at 20, at 0 or without a price falls back to COST, while a
      // line at 12 gives 12. When COST has no number either, LASTCOST keeps its old value.
      if (!each || *each == 0.0 || (sale && *each == *sale)) each = FieldNumber(product, cost);
      if (each) {
        bytes.clear();
        le::PutDouble(bytes, *each);
        product.replace(lastCost.At, 8, bytes);
      }
    }
    rewritten.emplace_back(recNo, std::move(product));
    return !left.empty();
  });
  for (const auto& [recNo, product] : rewritten)
    files.WriteFileRecord(productFileNo, recNo, product);
}

// Numbering ends at the first missing CODE field, but a line without a usable QTY is only skipped,
// and the lines after it keep their own numbers.
std::vector<StockLineLayout> DocumentStockLines(const FieldDefs& defs) {
  std::vector<StockLineLayout> lines;
  for (int n = 1;; ++n) {
    const std::string number = std::to_string(n);
    const int code = FindField("CODE" + number, defs);
    // Entry 0 of the definitions describes the record as a whole (RunningStockChange takes the
    // file number and record length from it), so fields start at 1.
    if (code < 1) break;
    const int qty = FindField("QTY" + number, defs);
    if (qty < 1) continue;
    const FieldDef& c = defs[static_cast<size_t>(code)];
    const FieldDef& q = defs[static_cast<size_t>(qty)];
    // Start counts from 1 and the offsets from 0, so a Start of 11 becomes 10. The quantity must
    // be four bytes wide because QuantityAt reads a four-byte float.
    if (c.Start < 1 || q.Start < 1 || q.StoreLen != 4) continue;
    lines.push_back({static_cast<size_t>(c.Start - 1), static_cast<size_t>(c.StoreLen),
                     static_cast<size_t>(q.Start - 1), n});
  }
  return lines;
}

// An entry has a single line, numbered 1; that is the number to name in storedOut or nowOut to
// leave it out.
std::vector<StockLineLayout> EntryStockLines(const FieldDefs& defs) {
  const int code = FindField("MATL", defs);
  const int qty = FindField("QTY", defs);
  if (code < 1 || qty < 1) return {};
  const FieldDef& c = defs[static_cast<size_t>(code)];
  const FieldDef& q = defs[static_cast<size_t>(qty)];
  if (c.Start < 1 || q.Start < 1 || q.StoreLen != 4) return {};
  return {{static_cast<size_t>(c.Start - 1), static_cast<size_t>(c.StoreLen),
           static_cast<size_t>(q.Start - 1), 1}};
}

std::map<std::string, int32_t> RunningStockChange(RecordFiles& files, const RunningForm& form) {
  if (form.Defs.empty()) return {};
  return RunningStockChange(files, form, DocumentStockLines(form.Defs), {}, {});
}

// Compares the record on file with the form's present values, so it has to run before the form is
// saved; afterwards both sides would agree. The two sets name line numbers to ignore on each side:
// a stored line of 5 named only in nowOut gives -5 for its code.
std::map<std::string, int32_t> RunningStockChange(RecordFiles& files, const RunningForm& form,
                                                  const std::vector<StockLineLayout>& lines,
                                                  const std::set<int>& storedOut,
                                                  const std::set<int>& nowOut) {
  if (form.Defs.empty() || form.Values.empty()) return {};
  const auto without = [&lines](const std::set<int>& out) {
    std::vector<StockLineLayout> kept;
    for (const StockLineLayout& line : lines) {
      if (out.count(line.Line) == 0) kept.push_back(line);
    }
    return kept;
  };
  std::map<std::string, int32_t> stored;
  // A new record has nothing stored, so its full quantities count as the change.
  if (!form.IsNewRecord()) {
    std::string record;
    files.ReadFileRecord(form.Defs[0].DataFileNo, form.RecNo, record);
    stored = StockOfDocument(record, without(storedOut));
  }
  // A copy is padded, leaving the form's own values untouched.
  std::string now = form.Values[0][0];
  now.resize(static_cast<size_t>(std::max<int>(0, form.Defs[0].RecordLength())), ' ');
  return StockDifference(stored, StockOfDocument(now, without(nowOut)));
}

}  // namespace warble
