// What has come in against each purchase order.
#include "data/order_receipts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>

#include "console/file_names.h"
#include "console/text.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// A quantity as a stored single gives it: 0 for an empty or damaged one.
double Quantity(std::string_view record, const RecordField& field) {
  const double q = FieldNumber(record, field).value_or(0.0);
  // NaN or infinity here would spread into each sum it joins, so it becomes 0, as does any value
  // of a thousand million or more either way.
  return std::isfinite(q) && std::fabs(q) < 1e9 ? q : 0.0;
}

// A quantity as the screens say it: whole units without decimals, else to
// two places.
std::string QuantityText(double q) {
  char text[32];
  // Rounding to hundredths comes before the whole-number test, so 39.999 becomes 40 and prints as
  // "40" instead of "40.00", while 2.5 prints as "2.50".
  const double r = std::nearbyint(q * 100.0) / 100.0;
  if (r == std::nearbyint(r)) {
    std::snprintf(text, sizeof text, "%.0f", r);
  } else {
    std::snprintf(text, sizeof text, "%.2f", r);
  }
  return text;
}

}  // namespace

std::vector<OrderLine> OrderLinesOf(const FileLayout& orders, std::string_view record) {
  std::vector<OrderLine> lines;
  for (int n = 1; n <= kOrderLines; ++n) {
    const std::string k = std::to_string(n);
    const RecordField code = orders.Field("CODE" + k);
    // The lines end at the first CODEn the layout lacks, so a layout with fewer than seven lines
    // gives fewer.
    if (!code) break;
    OrderLine line;
    // Blank lines are left out below, so a line's place in the vector can differ from its number.
    // Line keeps the number, and the kept record is indexed by it.
    line.Line = n;
    line.Code = std::string(TrimBoth(FieldBytes(record, code)));
    line.Description = std::string(TrimRight(FieldBytes(record, orders.Field("DESC" + k))));
    line.Ordered = Quantity(record, orders.Field("QTY" + k));
    line.UnitCost = FieldAmount(record, orders.Field("PRICE" + k), orders.DataFile, 0, "PRICE" + k)
                        .value_or(0.0);
    if (line.Code.empty() && line.Ordered == 0.0) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::map<std::string, double> ReceivedByCode(RecordFiles& files, int receivedFileNo,
                                             const FileLayout& received, std::string_view pono) {
  std::map<std::string, double> byCode;
  const std::string_view wanted = TrimBoth(pono);
  // A blank number would otherwise match each delivery that names no order.
  if (wanted.empty()) return byCode;
  const RecordField number = received.Field("PONO");
  // The fields are looked up by name once, before the scan, and not again for each delivery.
  std::vector<std::pair<RecordField, RecordField>> lines;
  for (int n = 1;; ++n) {
    const RecordField code = received.Field("CODE" + std::to_string(n));
    if (!code) break;
    lines.emplace_back(code, received.Field("QTY" + std::to_string(n)));
  }
  // The callback returns true even after a match, because several deliveries can name the same
  // order. A code that stands on two lines of one delivery is added up as well.
  files.ScanRecords(receivedFileNo, 1, [&](int32_t, std::string_view record) {
    if (TrimBoth(FieldBytes(record, number)) != wanted) return true;
    for (const auto& [code, qty] : lines) {
      const std::string c(TrimBoth(FieldBytes(record, code)));
      if (!c.empty()) byCode[c] += Quantity(record, qty);
    }
    return true;
  });
  return byCode;
}

void SpreadReceived(std::vector<OrderLine>& lines, const std::map<std::string, double>& byCode) {
  // The amounts are drawn down as lines take their share, so this works on a copy and leaves the
  // caller's map as it was.
  std::map<std::string, double> left = byCode;
  for (size_t i = 0; i < lines.size(); ++i) {
    OrderLine& line = lines[i];
    line.Received = 0.0;
    const auto it = left.find(line.Code);
    if (line.Code.empty() || it == left.end()) continue;
    bool lastOfCode = true;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      if (lines[j].Code == line.Code) lastOfCode = false;
    }
    // With two lines of one code ordering 10 and 5, 18 received gives 10 to the first and the
    // remaining 8 to the last, while 7 received gives 7 and 0. The subtraction below keeps a unit
    // from being counted on two lines.
    line.Received = lastOfCode ? it->second : std::min(it->second, line.Ordered);
    it->second -= line.Received;
  }
}

int32_t FindOrder(RecordFiles& files, int orderFileNo, const FileLayout& orders,
                  std::string_view pono) {
  const std::string_view wanted = TrimBoth(pono);
  if (wanted.empty()) return 0;
  const RecordField number = orders.Field("PONO");
  int32_t found = 0;
  files.ScanRecords(orderFileNo, 1, [&](int32_t recNo, std::string_view record) {
    if (TrimBoth(FieldBytes(record, number)) != wanted) return true;
    found = recNo;
    // Returning false ends the scan at the first match. Records are numbered from 1, which leaves
    // 0 free to mean none.
    return false;
  });
  return found;
}

std::optional<std::vector<double>> ReadOrderReceived(RecordFiles& files, int orderReceivedFileNo,
                                                     int32_t recNo) {
  std::string record;
  if (recNo < 1 || !files.ReadFileRecord(orderReceivedFileNo, recNo, record)) return std::nullopt;
  // Only the first single decides whether the record keeps anything, so WriteOrderReceived must
  // never put the empty value there for an order it does keep.
  if (le::U32(record, 0) == kNullSingleBits) return std::nullopt;
  std::vector<double> received(kOrderLines, 0.0);
  for (size_t j = 0; j < received.size(); ++j) {
    const float q = std::bit_cast<float>(le::U32(record, 4 * j));
    received[j] = std::isfinite(q) && std::fabs(q) < 1e9F ? q : 0.0;
  }
  return received;
}

void WriteOrderReceived(RecordFiles& files, int orderReceivedFileNo, int32_t recNo,
                        const std::vector<OrderLine>& lines) {
  // The orders before it that have no record yet get one that keeps nothing.
  std::string none;
  for (int j = 0; j < kOrderLines; ++j) le::Put32(none, kNullSingleBits);
  // If the file has 3 records and recNo is 6, records 4 and 5 are written as empty ones. Zeros
  // would not do there: they would read back as a kept quantity of 0, and ReceivedOnOrder would
  // not go on to count the deliveries.
  for (int32_t n = files.RecordFileCount(orderReceivedFileNo) + 1; n < recNo; ++n)
    files.WriteFileRecord(orderReceivedFileNo, n, none);
  std::vector<double> received(kOrderLines, 0.0);
  for (const OrderLine& line : lines) {
    if (line.Line >= 1 && line.Line <= kOrderLines)
      received[static_cast<size_t>(line.Line - 1)] = line.Received;
  }
  std::string bytes;
  // A single holds about seven significant digits, so 1234567.89 is kept as 1234567.875.
  for (const double q : received) le::Put32(bytes, std::bit_cast<uint32_t>(static_cast<float>(q)));
  files.WriteFileRecord(orderReceivedFileNo, recNo, bytes);
}

void KeepOrderReceived(RecordFiles& files, const FileLayout& orders, int receivedFileNo,
                       const FileLayout& received, std::string_view pono) {
  // The total is counted afresh from the file and replaces the old one, so calling this twice does
  // no harm. The delivery must already be written when it is called, and one moved between orders
  // needs a call for the old number and one for the new.
  if (TrimBoth(pono).empty() || orders.RecordLength <= 0) return;
  const int orderNo = files.OpenRecordFile(orders.DataFile, orders.RecordLength);
  try {
    const int32_t recNo = FindOrder(files, orderNo, orders, pono);
    if (recNo != 0) {
      std::string record;
      files.ReadFileRecord(orderNo, recNo, record);
      std::vector<OrderLine> lines = OrderLinesOf(orders, record);
      SpreadReceived(lines, ReceivedByCode(files, receivedFileNo, received, pono));
      const int keptNo = files.OpenRecordFile(kOrderReceivedFile, kOrderReceivedLength);
      try {
        WriteOrderReceived(files, keptNo, recNo, lines);
      } catch (...) {
        // The error goes on to the outer handler, which closes the order file, so both files are
        // closed whichever step fails.
        files.CloseRecordFile(keptNo);
        throw;
      }
      files.CloseRecordFile(keptNo);
    }
  } catch (...) {
    files.CloseRecordFile(orderNo);
    throw;
  }
  files.CloseRecordFile(orderNo);
}

std::vector<OrderLine> ReceivedOnOrder(RecordFiles& files, int orderFileNo,
                                       const FileLayout& orders, int32_t recNo,
                                       const FileLayout& received) {
  std::string record;
  if (recNo < 1 || !files.ReadFileRecord(orderFileNo, recNo, record)) return {};
  std::vector<OrderLine> lines = OrderLinesOf(orders, record);
  if (files.Exists(kOrderReceivedFile)) {
    const int keptNo = files.OpenRecordFileToRead(kOrderReceivedFile, kOrderReceivedLength);
    std::optional<std::vector<double>> kept;
    try {
      kept = ReadOrderReceived(files, keptNo, recNo);
    } catch (...) {
      files.CloseRecordFile(keptNo);
      throw;
    }
    files.CloseRecordFile(keptNo);
    if (kept) {
      // Line runs from 1 to kOrderLines and the kept vector has kOrderLines entries, so the index
      // stays in range.
      for (OrderLine& line : lines) line.Received = (*kept)[static_cast<size_t>(line.Line - 1)];
      return lines;
    }
  }
  // Nothing kept for the order (deliveries saved before the file was kept):
  // what its deliveries hold, worked out now.
  if (received.RecordLength > 0 && files.Exists(received.DataFile)) {
    // The deliveries know the order by its number and not by its record, so the number is taken
    // from the order just read.
    const std::string pono(TrimBoth(FieldBytes(record, orders.Field("PONO"))));
    const int receivedNo = files.OpenRecordFileToRead(received.DataFile, received.RecordLength);
    std::map<std::string, double> byCode;
    try {
      byCode = ReceivedByCode(files, receivedNo, received, pono);
    } catch (...) {
      files.CloseRecordFile(receivedNo);
      throw;
    }
    files.CloseRecordFile(receivedNo);
    SpreadReceived(lines, byCode);
  }
  return lines;
}

std::string ReceivedText(double received, double ordered) {
  // A line that orders nothing is never called full: 5 received on it reads "Received 5 of 0".
  // More than was ordered still reads as in full.
  if (ordered > 0.0 && received >= ordered) return "Received in full";
  return "Received " + QuantityText(received) + " of " + QuantityText(ordered);
}

std::string OrderReceivedText(const std::vector<OrderLine>& lines) {
  double received = 0.0;
  double ordered = 0.0;
  bool full = !lines.empty();
  for (const OrderLine& line : lines) {
    // Each line counts for no more than it ordered, so a surplus on one cannot hide a shortage on
    // another. Two lines of 10 with 15 and 5 received read "Received 15 of 20".
    received += std::min(line.Received, line.Ordered);
    ordered += line.Ordered;
    // A line without an ordered quantity does not hold the order back from being full.
    if (!line.InFull() && line.Ordered > 0.0) full = false;
  }
  if (full) return "Received in full";
  return ReceivedText(received, ordered);
}

}  // namespace warble
