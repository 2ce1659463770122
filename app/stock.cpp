// Stock on hand kept by the documents that move goods.
#include "app/stock.h"

#include <bit>
#include <cmath>
#include <limits>

#include "app/record_files.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble {

namespace {

constexpr size_t kProductLength = 146;
constexpr size_t kCodeLength = 8;
constexpr size_t kCostAt = 110;
constexpr size_t kOnHandAt = 134;
constexpr size_t kValueAt = 138;

// s without leading and trailing blanks and NULs.
std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A line's quantity: 0 for the empty value or bytes that are no number.
double QuantityAt(std::string_view record, size_t at) {
  if (at + 4 > record.size()) return 0.0;
  const uint32_t bits = le::U32(record, at);
  if (bits == kNullSingleBits) return 0.0;
  const double q = static_cast<double>(std::bit_cast<float>(bits));
  return std::isfinite(q) && std::fabs(q) < 1e9 ? q : 0.0;
}

// A sum of units kept inside what the on-hand count can hold.
int32_t WholeUnits(double q) {
  const double r = std::nearbyint(q);
  constexpr double kMost = 2147483646.0;
  if (r > kMost) return static_cast<int32_t>(kMost);
  if (r < -kMost) return static_cast<int32_t>(-kMost);
  return static_cast<int32_t>(r);
}

}  // namespace

std::map<std::string, int32_t> StockOfDocument(std::string_view record,
                                               const std::vector<StockLineLayout>& lines) {
  std::map<std::string, double> sums;
  for (const StockLineLayout& line : lines) {
    if (line.CodeAt >= record.size()) continue;
    const std::string code(Trimmed(record.substr(line.CodeAt, line.CodeLength)));
    if (code.empty()) continue;
    sums[code] += QuantityAt(record, line.QuantityAt);
  }
  std::map<std::string, int32_t> units;
  for (const auto& [code, sum] : sums) units[code] = WholeUnits(sum);
  return units;
}

std::map<std::string, int32_t> StockDifference(const std::map<std::string, int32_t>& before,
                                               const std::map<std::string, int32_t>& after) {
  std::map<std::string, int32_t> change;
  for (const auto& [code, units] : after) {
    const auto old = before.find(code);
    const int64_t d = static_cast<int64_t>(units) - (old == before.end() ? 0 : old->second);
    if (d != 0) change[code] = WholeUnits(static_cast<double>(d));
  }
  for (const auto& [code, units] : before) {
    if (after.count(code) == 0 && units != 0) change[code] = -units;
  }
  return change;
}

void ApplyStockChange(int productFileNo, const std::map<std::string, int32_t>& change, int sign) {
  if (change.empty()) return;
  std::map<std::string, int32_t> left = change;
  std::vector<std::pair<int32_t, std::string>> rewritten;
  ScanRecords(productFileNo, 1, [&](int32_t recNo, std::string_view record) {
    const std::string code(Trimmed(record.substr(0, kCodeLength)));
    const auto it = left.find(code);
    if (it == left.end()) return true;
    std::string product(record);
    product.resize(kProductLength, ' ');
    int64_t onHand = le::S32(product, kOnHandAt);
    if (onHand == kNullLong) onHand = 0;
    onHand += static_cast<int64_t>(sign) * it->second;
    const int32_t kept = WholeUnits(static_cast<double>(onHand));
    double cost = le::Double(product, kCostAt);
    if (!std::isfinite(cost) || cost <= std::bit_cast<double>(kNullDoubleBits)) cost = 0.0;
    // The value is an amount of money: kept in whole cents as the product
    // screen's own value field would show it.
    const double value = std::nearbyint(static_cast<double>(kept) * cost * 100.0) / 100.0;
    std::string bytes;
    le::Put32(bytes, static_cast<uint32_t>(kept));
    le::PutDouble(bytes, value);
    product.replace(kOnHandAt, bytes.size(), bytes);
    rewritten.emplace_back(recNo, std::move(product));
    // The first product with the code is the one the lookups find.
    left.erase(it);
    return !left.empty();
  });
  for (const auto& [recNo, product] : rewritten) WriteFileRecord(productFileNo, recNo, product);
}

}  // namespace warble
