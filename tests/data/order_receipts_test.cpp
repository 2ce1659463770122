// What has come in on a purchase order: deliveries counted against the
// order's lines by product code in line order (each line up to what it
// ordered, the last line of a code taking any more), what is kept per
// order beside the orders, and the words the order's screen says.
#include "data/order_receipts.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/console/temp_dir.h"

namespace warble {
namespace {

OrderLine Line(int n, const char* code, double ordered) {
  OrderLine l;
  l.Line = n;
  l.Code = code;
  l.Ordered = ordered;
  return l;
}

TEST(OrderReceiptsTest, WhatCameInIsSpreadOverTheLinesOfItsCode) {
  struct Case {
    std::map<std::string, double> ByCode;
    std::vector<double> Received;  // per line of A 10, B 5, A 20
  };
  const Case cases[] = {
      {{}, {0, 0, 0}},
      {{{"A", 4}}, {4, 0, 0}},
      {{{"A", 10}}, {10, 0, 0}},
      {{{"A", 25}, {"B", 5}}, {10, 5, 15}},
      // Beyond what was ordered: the last line of the code takes it.
      {{{"A", 45}, {"B", 6}}, {10, 6, 35}},
      // A code the order does not have counts nowhere.
      {{{"C", 3}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<OrderLine> lines = {Line(1, "A", 10), Line(2, "B", 5), Line(3, "A", 20)};
    SpreadReceived(lines, c.ByCode);
    std::vector<double> received;
    for (const OrderLine& l : lines) received.push_back(l.Received);
    EXPECT_EQ(received, c.Received);
  }
}

TEST(OrderReceiptsTest, TheScreenSaysHowMuchCameOrThatAllDid) {
  EXPECT_EQ(ReceivedText(40, 60), "Received 40 of 60");
  EXPECT_EQ(ReceivedText(0, 60), "Received 0 of 60");
  EXPECT_EQ(ReceivedText(2.5, 10), "Received 2.50 of 10");
  EXPECT_EQ(ReceivedText(60, 60), "Received in full");
  EXPECT_EQ(ReceivedText(61, 60), "Received in full");
  std::vector<OrderLine> lines = {Line(1, "A", 60), Line(2, "B", 10)};
  lines[0].Received = 40;
  lines[1].Received = 12;  // more than ordered counts as the line's 10
  EXPECT_EQ(OrderReceivedText(lines), "Received 50 of 70");
  lines[0].Received = 60;
  EXPECT_EQ(OrderReceivedText(lines), "Received in full");
}

TEST(OrderReceiptsTest, AKeptRecordReadsBackAndOrdersBeforeItKeepNothing) {
  testing::TempDir dir(true);
  RecordFiles files;
  const int fileNo = files.OpenRecordFile(kOrderReceivedFile, kOrderReceivedLength);
  std::vector<OrderLine> lines = {Line(1, "A", 60), Line(3, "B", 10)};
  lines[0].Received = 40;
  lines[1].Received = 10;
  WriteOrderReceived(files, fileNo, 3, lines);
  EXPECT_EQ(files.RecordFileCount(fileNo), 3);
  EXPECT_EQ(ReadOrderReceived(files, fileNo, 1), std::nullopt);
  EXPECT_EQ(ReadOrderReceived(files, fileNo, 2), std::nullopt);
  EXPECT_EQ(ReadOrderReceived(files, fileNo, 4), std::nullopt);
  EXPECT_EQ(ReadOrderReceived(files, fileNo, 3), (std::vector<double>{40, 0, 10, 0, 0, 0, 0}));
  files.CloseAllFiles();
}

}  // namespace
}  // namespace warble
