// Invoice balances from invoices and receipts laid out by the shipped forms:
// every receipt's slots pay on the invoice of their number, a receipt left
// out is not counted, open invoices come oldest first, statements age the
// balances into their buckets, and the Paid flags follow the balances.
#include "data/balances.h"

#include <gtest/gtest.h>

#include <string>

#include "console/dates.h"
#include "data/record_files.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"

namespace warble {
namespace {

class BalancesTest : public ::testing::Test {
 protected:
  BalancesTest() {
    testing::CopyLibraryPair(dir_.Path());
    layouts_ = LoadReceivableLayouts(dir_.File("Warb15.QSL"));
  }
  ~BalancesTest() override { files_.CloseAllFiles(); }

  // Writes bytes over a record at a named field of layout.
  static void Set(std::string& record, const FileLayout& layout, const char* field,
                  std::string_view bytes) {
    const RecordField f = layout.Field(field);
    ASSERT_TRUE(f) << field;
    record.replace(f.At, std::min(bytes.size(), f.Size), bytes.substr(0, f.Size));
  }
  static std::string Money(double v) {
    std::string b;
    le::PutDouble(b, v);
    return b;
  }

  std::string Invoice(const char* number, int day, const char* account, double total) const {
    const FileLayout& l = layouts_.Invoices;
    std::string r(static_cast<size_t>(l.RecordLength), ' ');
    Set(r, l, "INVNO", number);
    std::string d;
    le::Put16(d, static_cast<uint16_t>(static_cast<int16_t>(day)));
    Set(r, l, "INVDATE", d);
    Set(r, l, "ACCT", account);
    Set(r, l, "TOTAL", Money(total));
    return r;
  }
  // A receipt paying amounts on invoices, one slot each.
  std::string Receipt(const std::vector<std::pair<const char*, double>>& slots) const {
    const FileLayout& l = layouts_.Receipts;
    std::string r(static_cast<size_t>(l.RecordLength), ' ');
    for (size_t j = 0; j < slots.size(); ++j) {
      Set(r, l, ("INV" + std::to_string(j + 1)).c_str(), slots[j].first);
      Set(r, l, ("APPL" + std::to_string(j + 1)).c_str(), Money(slots[j].second));
    }
    return r;
  }
  void WriteFile(const FileLayout& l, const std::vector<std::string>& records) const {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    std::FILE* f = std::fopen(dir_.File(l.DataFile).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  testing::TempDir dir_{true};
  RecordFiles files_;
  ReceivableLayouts layouts_;
};

TEST_F(BalancesTest, TwoReceiptsPayAnInvoiceOffAndALeftOutReceiptIsNotCounted) {
  ASSERT_GT(layouts_.Invoices.RecordLength, 0);
  ASSERT_GT(layouts_.Receipts.RecordLength, 0);
  const std::vector<std::string> invoices = {Invoice("1001", 100, "C100", 3750.79),
                                             Invoice("1002", 90, "C100", 80.10),
                                             Invoice("1003", 95, "C200", 99.00)};
  const std::vector<std::string> receipts = {Receipt({{"1001", 2000.00}, {"1002", 0.10}}),
                                             Receipt({{"  1001  ", 1750.79}})};
  const auto all =
      InvoiceBalances(layouts_.Invoices, invoices, AppliedCents(layouts_.Receipts, receipts));
  ASSERT_EQ(all.size(), 3U);
  EXPECT_EQ(all[0].Number, "1001");
  EXPECT_EQ(all[0].PaidCents, 375079);
  EXPECT_EQ(all[0].BalanceCents(), 0);
  EXPECT_DOUBLE_EQ(all[1].Balance(), 80.0);
  // The receipt being edited (record 2) left out: its own amount is not in.
  const auto without =
      InvoiceBalances(layouts_.Invoices, invoices, AppliedCents(layouts_.Receipts, receipts, 2));
  EXPECT_DOUBLE_EQ(without[0].Balance(), 1750.79);
  // Open invoices of C100: the paid one is gone, the rest oldest first.
  const auto open = OpenInvoicesOf(without, "C100  ");
  ASSERT_EQ(open.size(), 2U);
  EXPECT_EQ(open[0].Number, "1002");
  EXPECT_EQ(open[1].Number, "1001");
  EXPECT_DOUBLE_EQ(BalanceDue(all, "C100"), 80.0);
  EXPECT_DOUBLE_EQ(BalanceDue(without, "C100"), 1830.79);
}

TEST_F(BalancesTest, StatementAgesTheBalancesIntoTheirBuckets) {
  const int today = DateToDays("12-24-2026");
  const std::vector<std::string> invoices = {
      Invoice("A1", today - 100, "C100", 400.00), Invoice("A2", today - 70, "C100", 300.00),
      Invoice("A3", today - 40, "C100", 200.00),  Invoice("A4", today - 10, "C100", 100.00),
      Invoice("A5", today - 30, "C100", 50.00),   Invoice("A6", today - 31, "C100", 25.00),
      Invoice("B1", today - 5, "C200", 9.99)};
  const std::vector<std::string> receipts = {Receipt({{"A2", 120.50}, {"A5", 50.00}})};
  const auto all =
      InvoiceBalances(layouts_.Invoices, invoices, AppliedCents(layouts_.Receipts, receipts));
  const CustomerStatement s = StatementOf(all, "C100", today);
  ASSERT_EQ(s.Lines.size(), 5U);  // A5 is paid
  EXPECT_EQ(s.Lines[0].Invoice.Number, "A1");
  EXPECT_EQ(s.Lines[0].DaysOld, 100);
  EXPECT_EQ(s.Lines[0].Bucket, 3);
  EXPECT_EQ(s.Lines[1].Bucket, 2);
  EXPECT_DOUBLE_EQ(s.Lines[1].Invoice.Paid(), 120.50);
  EXPECT_EQ(s.Lines[2].Invoice.Number, "A3");
  EXPECT_EQ(s.Lines[2].Bucket, 1);
  EXPECT_EQ(s.Lines[3].Invoice.Number, "A6");  // 31 days: the second bucket
  EXPECT_EQ(s.Lines[3].Bucket, 1);
  EXPECT_EQ(s.Lines[4].Bucket, 0);
  EXPECT_EQ(s.BucketCents[0], 10000);
  EXPECT_EQ(s.BucketCents[1], 22500);
  EXPECT_EQ(s.BucketCents[2], 17950);
  EXPECT_EQ(s.BucketCents[3], 40000);
  EXPECT_EQ(s.DueCents, 90450);
  const auto every = StatementsOf(all, "", today);
  ASSERT_EQ(every.size(), 2U);
  EXPECT_EQ(every[1].Account, "C200");
  EXPECT_DOUBLE_EQ(every[1].Due(), 9.99);
}

TEST_F(BalancesTest, PaidFlagsFollowTheBalancesOnFile) {
  WriteFile(layouts_.Invoices,
            {Invoice("1001", 100, "C100", 100.00), Invoice("1002", 100, "C100", 50.00)});
  WriteFile(layouts_.Receipts, {Receipt({{"1001", 100.00}, {"1002", 20.00}})});
  EXPECT_EQ(KeepPaidFlags(files_, layouts_), 2);
  const RecordField paid = layouts_.Invoices.Field("PAID");
  const auto flagOf = [&](int n) {
    const int fileNo = files_.OpenRecordFile("INVOI.DB", layouts_.Invoices.RecordLength);
    std::string record;
    files_.ReadFileRecord(fileNo, n, record);
    files_.CloseRecordFile(fileNo);
    return record[paid.At];
  };
  EXPECT_EQ(flagOf(1), 'Y');
  EXPECT_EQ(flagOf(2), 'N');
  // A receipt changed so that invoice 1001 is open again: back to N.
  WriteFile(layouts_.Receipts, {Receipt({{"1001", 60.00}, {"1002", 50.00}})});
  EXPECT_EQ(KeepPaidFlags(files_, layouts_, {"1001"}), 1);
  EXPECT_EQ(flagOf(1), 'N');
  EXPECT_EQ(flagOf(2), 'N');  // not asked for
  EXPECT_EQ(KeepPaidFlags(files_, layouts_), 1);
  EXPECT_EQ(flagOf(2), 'Y');
}

// An invoice of nothing is saved unpaid, not with its flag blank; one that
// a receipt paid on anyway is paid.
TEST_F(BalancesTest, ZeroInvoiceIsUnpaidUnlessSomethingWasPaidOnIt) {
  WriteFile(layouts_.Invoices,
            {Invoice("1001", 100, "C100", 0.00), Invoice("1002", 100, "C100", 0.00)});
  WriteFile(layouts_.Receipts, {Receipt({{"1002", 5.00}})});
  EXPECT_EQ(KeepPaidFlags(files_, layouts_), 2);
  const RecordField paid = layouts_.Invoices.Field("PAID");
  const int fileNo = files_.OpenRecordFile("INVOI.DB", layouts_.Invoices.RecordLength);
  std::string record;
  files_.ReadFileRecord(fileNo, 1, record);
  EXPECT_EQ(record[paid.At], 'N');
  files_.ReadFileRecord(fileNo, 2, record);
  EXPECT_EQ(record[paid.At], 'Y');
  files_.CloseRecordFile(fileNo);
}

}  // namespace
}  // namespace warble
