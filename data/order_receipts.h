// What has come in against each purchase order: per line of an order, the
// quantity the deliveries of goods received (MERCREC.DB) that name its
// number (PONO) have brought, kept beside the orders and worked out again
// from the deliveries whenever one of them is saved, so a delivery retyped
// or moved to another order is never counted twice. Also what is still to
// come of an order, which F7 on the receiving screen fills in. Relies on the
// record files and the table of files (fields by name).
//
// A delivery's line counts against the order's lines of the same product
// code (blanks trimmed) in line order: each line takes what it ordered, and
// the last line of the code takes what comes beyond that.
//
// PURCHRCV.DB (beside PURCH.DB): record n belongs to order n, 28 bytes:
//   OFFSET    SIZE  DESCRIPTION
//   4(j - 1)  4     the quantity of line j (1-7) received so far, a single
//                   (IEEE 754, little-endian); a record whose first four
//                   bytes are a single's empty value (FD FF 7F FF) keeps
//                   nothing
// An order without a record (or past the end) has none kept: its deliveries
// saved before the file was kept are counted when it is read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

inline constexpr char kOrderReceivedFile[] = "PURCHRCV.DB";
inline constexpr int kOrderLines = 7;
inline constexpr int kOrderReceivedLength = 4 * kOrderLines;

// One line of a purchase order with what has come in on it.
struct OrderLine {
  int Line = 0;             // 1-7
  std::string Code;         // trimmed
  std::string Description;  // right-trimmed
  double Ordered = 0.0;     // QTYn
  double UnitCost = 0.0;    // PRICEn: what the order pays a unit
  double Received = 0.0;    // so far
  // What is still to come (none once received in full).
  double ToCome() const { return Ordered > Received ? Ordered - Received : 0.0; }
  bool InFull() const { return Ordered > 0.0 && Received >= Ordered; }
};

// The order's lines that hold a code or a quantity, with nothing received.
std::vector<OrderLine> OrderLinesOf(const FileLayout& orders, std::string_view record);

// Per product code (trimmed), what the deliveries of the open file
// receivedFileNo (laid out by received) naming order number pono (trimmed
// at both ends) hold on their lines, in one pass read in blocks.
std::map<std::string, double> ReceivedByCode(RecordFiles& files, int receivedFileNo,
                                             const FileLayout& received, std::string_view pono);

// Sets Received of each line from what came in per code, by the rule above.
void SpreadReceived(std::vector<OrderLine>& lines, const std::map<std::string, double>& byCode);

// The first order of the open order file whose number (PONO, trimmed at
// both ends) is pono; 0 when none is (or pono is empty).
int32_t FindOrder(RecordFiles& files, int orderFileNo, const FileLayout& orders,
                  std::string_view pono);

// The quantities received per line (kOrderLines of them) kept for order
// recNo in the open file orderReceivedFileNo; none when nothing is kept.
std::optional<std::vector<double>> ReadOrderReceived(RecordFiles& files, int orderReceivedFileNo,
                                                     int32_t recNo);
// Keeps the lines' received quantities as order recNo's record, writing a
// record that keeps nothing for each order before it that has none yet.
void WriteOrderReceived(RecordFiles& files, int orderReceivedFileNo, int32_t recNo,
                        const std::vector<OrderLine>& lines);

// Works out again what has come in on order pono from the deliveries of the
// open file receivedFileNo and keeps it in PURCHRCV.DB (opened and closed
// here, as PURCH.DB is). Nothing for an empty number or one no order has.
// Inside the caller's save.
void KeepOrderReceived(RecordFiles& files, const FileLayout& orders, int receivedFileNo,
                       const FileLayout& received, std::string_view pono);

// An order's lines as they stand now: its lines with what PURCHRCV.DB keeps
// as received on each (order recNo of the open order file); for an order it
// keeps nothing for, what the deliveries of MERCREC.DB (laid out by
// received) naming it hold.
std::vector<OrderLine> ReceivedOnOrder(RecordFiles& files, int orderFileNo,
                                       const FileLayout& orders, int32_t recNo,
                                       const FileLayout& received);

// "Received 40 of 60", or "Received in full".
std::string ReceivedText(double received, double ordered);
// The same for a whole order: its lines' quantities summed.
std::string OrderReceivedText(const std::vector<OrderLine>& lines);

}  // namespace warble
