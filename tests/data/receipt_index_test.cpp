// The receipts' index by invoice and account against the receipt file read
// whole: on generated books with later receipts paying earlier invoices,
// credit on account and a voided receipt, each customer's open invoices
// (what was paid, and what was paid before a receipt on file), credit and
// every customer's statement are the same; saves keep the index in their transaction, and an index
// that is missing, damaged, stale or forgotten is made again by its reader.
#include "data/receipt_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/big_books.h"
#include "data/balances.h"
#include "data/key_index.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "data/voids.h"
#include "forms/byte_order.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

constexpr int kInvoices = 30000;

class ReceiptIndexTest : public ::testing::Test {
 protected:
  ReceiptIndexTest() {
    testing::CopyLibraryPair(dir_.Path());
    layouts_ = LoadReceivableLayouts(dir_.File("Warb15.QSL"));
    const bench::BigBookLayouts big(dir_.File("Warb15.QSL"));
    EXPECT_TRUE(big.Usable());
    EXPECT_TRUE(bench::WriteBigBooks(big, kInvoices));
    // Later receipts pay again on invoices earlier ones paid part of, one
    // receives more than it applies (credit) and one applies credit alone.
    std::string more;
    more += Receipt("C000000", 30.00, {{"100002", 5.00}, {"100004", 6.00}});
    more += Receipt("C000000", 0.00, {{"100006", 7.50}});
    more += Receipt("C000003", 100.00, {{"129998", 1.00}});
    more += Receipt("C000000", 2.00, {{"100002", 1.00}, {"100008", 1.00}});
    EXPECT_TRUE(bench::AppendBytes(dir_.File("CUSTREC.DB"), more));
    // A receipt of the busy customer's is voided.
    const int voids = files_.OpenRecordFile(kVoidFile, kVoidLength);
    files_.WriteFileRecord(voids, 1, EncodeVoid({"CUSTREC", 9, "9", 100}));
    files_.CloseRecordFile(voids);
    invoicesNo_ = files_.OpenRecordFile("INVOI.DB", layouts_.Invoices.RecordLength);
    indexNo_ = OpenKeyIndex(files_, layouts_.Invoices, invoicesNo_);
  }
  ~ReceiptIndexTest() override { files_.CloseAllFiles(); }

  static std::string Receipt(const char* account, double received,
                             const std::vector<std::pair<const char*, double>>& slots) {
    testing::NamedRecord r = testing::NamedRecord::Empty("CUSTREC");
    r.Set("ACCT", account).SetNumber("AMOUNT", received);
    for (size_t j = 0; j < slots.size(); ++j) {
      r.Set("INV" + std::to_string(j + 1), slots[j].first);
      r.SetNumber("APPL" + std::to_string(j + 1), slots[j].second);
    }
    return r.Bytes();
  }

  std::vector<std::string> Records(const FileLayout& l) {
    std::vector<std::string> records;
    ScanWholeFile(files_, l.DataFile, l.RecordLength,
                  [&](int32_t, std::string_view r) { records.emplace_back(r); });
    return records;
  }

  // The open invoices of account as the whole files give them, leaving
  // receipt skip and the voided receipts out; PaidBefore from the receipts
  // before skip.
  std::vector<InvoiceBalance> WholeFileOpen(std::vector<std::string> receipts,
                                            const std::vector<std::string>& invoices,
                                            const std::string& account, int32_t skip) {
    for (const int32_t v : VoidedRecords(files_, "CUSTREC"))
      receipts[static_cast<size_t>(v - 1)] = EmptyRecord(layouts_.Receipts.Defs);
    const auto applied = AppliedCents(layouts_.Receipts, receipts, skip);
    std::vector<InvoiceBalance> open =
        OpenInvoicesOf(InvoiceBalances(layouts_.Invoices, invoices, applied), account);
    receipts.resize(skip > 0 ? static_cast<size_t>(skip - 1) : receipts.size());
    const auto before = AppliedCents(layouts_.Receipts, receipts);
    for (InvoiceBalance& b : open) {
      const auto paid = before.find(b.Number);
      b.PaidBeforeCents = paid == before.end() ? 0 : paid->second;
    }
    return open;
  }

  // The credit on account per account from every receipt but skip and the
  // voided ones, read whole.
  std::map<std::string, int64_t> WholeFileCredits(const std::vector<std::string>& receipts,
                                                  int32_t skip) {
    const std::set<int32_t> voided = VoidedRecords(files_, "CUSTREC");
    const FileLayout& l = layouts_.Receipts;
    const auto text = [&l](const std::string& record, const std::string& name) {
      std::string t(FieldBytes(record, l.Field(name)));
      while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
      return t;
    };
    std::map<std::string, int64_t> credits;
    for (size_t r = 0; r < receipts.size(); ++r) {
      const auto recNo = static_cast<int32_t>(r + 1);
      if (recNo == skip || voided.count(recNo) != 0) continue;
      int64_t left = Cents(FieldNumber(receipts[r], l.Field("AMOUNT")).value_or(0.0));
      for (int j = 1; j <= 8; ++j) {
        if (text(receipts[r], "INV" + std::to_string(j)).empty()) continue;
        left -= Cents(FieldNumber(receipts[r], l.Field("APPL" + std::to_string(j))).value_or(0.0));
      }
      credits[text(receipts[r], "ACCT")] += left;
    }
    return credits;
  }

  // Every case's open invoices and credit through the index, against the
  // whole files.
  void ExpectAsTheWholeFiles(const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::string> receipts = Records(layouts_.Receipts);
    const std::vector<std::string> invoices = Records(layouts_.Invoices);
    const auto count = static_cast<int32_t>(receipts.size());
    for (const int32_t skip : {0, 1, 2, 9, count - 3, count}) {
      std::map<std::string, int64_t> credits = WholeFileCredits(receipts, skip);
      for (const char* account : {bench::kBusyAccount, "C000003", "C000001"}) {
        const std::vector<InvoiceBalance> want = WholeFileOpen(receipts, invoices, account, skip);
        const std::vector<InvoiceBalance> got =
            AccountOpenInvoices(files_, layouts_, indexNo_, account, skip);
        ASSERT_EQ(got.size(), want.size()) << account << " skip " << skip;
        for (size_t i = 0; i < want.size(); ++i) {
          const InvoiceBalance& a = got[i];
          const InvoiceBalance& b = want[i];
          EXPECT_TRUE(a.RecNo == b.RecNo && a.Number == b.Number && a.Day == b.Day &&
                      a.TotalCents == b.TotalCents && a.PaidCents == b.PaidCents &&
                      a.PaidBeforeCents == b.PaidBeforeCents)
              << account << " skip " << skip << " invoice " << b.Number << ": paid " << a.PaidCents
              << " / " << b.PaidCents << ", before " << a.PaidBeforeCents << " / "
              << b.PaidBeforeCents;
        }
        EXPECT_EQ(CreditCents(files_, layouts_, account, skip), credits[account])
            << account << " skip " << skip;
      }
    }
    // Every customer's statement: what the receipts paid on each line, the
    // credit on account and the balance due.
    std::vector<std::string> counted = receipts;
    for (const int32_t v : VoidedRecords(files_, "CUSTREC"))
      counted[static_cast<size_t>(v - 1)] = EmptyRecord(layouts_.Receipts.Defs);
    const std::vector<CustomerStatement> want = StatementsOf(
        InvoiceBalances(layouts_.Invoices, invoices, AppliedCents(layouts_.Receipts, counted)), "",
        10900);
    const std::vector<CustomerStatement> got = ReadStatements(files_, layouts_, "", 10900);
    ASSERT_EQ(got.size(), want.size());
    std::map<std::string, int64_t> credits = WholeFileCredits(receipts, 0);
    int credited = 0;
    for (size_t k = 0; k < want.size(); ++k) {
      const CustomerStatement& a = got[k];
      const CustomerStatement& b = want[k];
      const int64_t credit = std::max<int64_t>(0, credits[b.Account]);
      credited += credit > 0 ? 1 : 0;
      ASSERT_EQ(a.Account, b.Account);
      EXPECT_EQ(a.CreditCents, credit) << b.Account;
      EXPECT_EQ(a.DueCents, b.DueCents - credit) << b.Account;
      EXPECT_EQ(a.BucketCents, b.BucketCents) << b.Account;
      ASSERT_EQ(a.Lines.size(), b.Lines.size()) << b.Account;
      for (size_t i = 0; i < b.Lines.size(); ++i) {
        EXPECT_EQ(a.Lines[i].Invoice.RecNo, b.Lines[i].Invoice.RecNo) << b.Account;
        EXPECT_EQ(a.Lines[i].Invoice.PaidCents, b.Lines[i].Invoice.PaidCents) << b.Account;
      }
    }
    EXPECT_EQ(credited, 2) << "the busy customer and C000003 hold credit";
  }

  // The receipts the index's header says it counted (-1: to be made again).
  int32_t Counted() const {
    const std::string bytes = ReadIndexBytes();
    return bytes.size() >= 24 ? le::S32(bytes, 0) : -2;
  }
  std::string ReadIndexBytes() const {
    std::string bytes;
    if (std::FILE* f = std::fopen(dir_.File(kReceiptIndexFile).c_str(), "rb")) {
      char buf[65536];
      size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
      std::fclose(f);
    }
    return bytes;
  }

  testing::TempDir dir_{true};
  RecordFiles files_;
  ReceivableLayouts layouts_;
  int invoicesNo_ = 0;
  int indexNo_ = 0;
};

TEST_F(ReceiptIndexTest, OpenInvoicesAndCreditAreThoseOfTheWholeReceiptFile) {
  EXPECT_EQ(Counted(), -2) << "no index before the first reader";
  ExpectAsTheWholeFiles("made by the first reader");
  EXPECT_EQ(Counted(), kInvoices / 2 + 4);
  // Figures the books were made to hold: receipt 1 paid 100001 off and a
  // fifth of 100002, which the later receipts pay on again.
  const ReceiptIndex index(files_, layouts_.Receipts);
  ASSERT_TRUE(index.Usable());
  EXPECT_EQ(index.Invoice("100002").Cents, Cents((10.0 + 2 * 1.25) / 5.0) + 500 + 100);
  EXPECT_EQ(index.Invoice(" 100002 ").LastReceipt, kInvoices / 2 + 4);
  EXPECT_EQ(index.Invoice("100001").LastReceipt, 1);
  EXPECT_EQ(index.Account("C000003   ").Cents, 9900);
  EXPECT_EQ(index.Invoice("999999").Cents, 0);
}

TEST_F(ReceiptIndexTest, SavesKeepTheIndexAndAStaleOneIsMadeAgain) {
  ExpectAsTheWholeFiles("made");
  const int receiptsNo = files_.OpenRecordFile("CUSTREC.DB", layouts_.Receipts.RecordLength);
  const auto save = [&](int32_t recNo, const std::string& record) {
    std::string before;
    if (recNo > 0) files_.ReadFileRecord(receiptsNo, recNo, before);
    SaveTransaction transaction(files_);
    const int32_t written = files_.WriteFileRecord(receiptsNo, recNo, record);
    KeepReceiptIndex(files_, layouts_.Receipts, written, before, record);
    transaction.Commit();
    return written;
  };
  // A new receipt paying on an invoice no receipt paid yet, and on one an
  // earlier receipt paid part of.
  const int32_t added = save(0, Receipt("C000000", 50.00, {{"100010", 20.00}, {"100012", 3.00}}));
  EXPECT_EQ(Counted(), added) << "kept by the save, not made again";
  ExpectAsTheWholeFiles("after a new receipt");
  // Receipt 3 changed: another invoice, another amount, and credit left.
  save(3, Receipt("C000000", 40.00, {{"100014", 12.00}}));
  EXPECT_EQ(Counted(), added);
  ExpectAsTheWholeFiles("after a receipt changed");
  // A receipt voided: the index stays as it is, the readers leave it out.
  const int voids = files_.OpenRecordFile(kVoidFile, kVoidLength);
  files_.WriteFileRecord(voids, 2, EncodeVoid({"CUSTREC", added, "x", 100}));
  files_.CloseRecordFile(voids);
  ExpectAsTheWholeFiles("after a receipt voided");

  // A receipt written without the index: counted as stale, made again.
  files_.WriteFileRecord(receiptsNo, 0, Receipt("C000000", 9.00, {{"100016", 9.00}}));
  ExpectAsTheWholeFiles("after a receipt the index did not count");
  EXPECT_EQ(Counted(), added + 1);
  // A forgotten index (the undo of a receipt's save) is made again.
  {
    SaveTransaction transaction(files_);
    ForgetReceiptIndex(files_);
    transaction.Commit();
  }
  EXPECT_EQ(Counted(), -1);
  // Inside a save a stale index is not made: the receipts are read.
  {
    SaveTransaction transaction(files_);
    ExpectAsTheWholeFiles("read inside a save");
    transaction.Commit();
  }
  EXPECT_EQ(Counted(), -1);
  ExpectAsTheWholeFiles("after the index was forgotten");
  EXPECT_EQ(Counted(), added + 1);
  // A damaged header, and a file cut short.
  std::string bytes = ReadIndexBytes();
  bytes[6] ^= 0x20;
  std::FILE* f = std::fopen(dir_.File(kReceiptIndexFile).c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size() - 24, f);
  std::fclose(f);
  ExpectAsTheWholeFiles("after the index was damaged");
  EXPECT_EQ(ReadIndexBytes().size() % 24, 0U);
  EXPECT_EQ(Counted(), added + 1);
  files_.CloseRecordFile(receiptsNo);
}

}  // namespace
}  // namespace warble
