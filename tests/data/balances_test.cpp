// Invoice balances from invoices and receipts laid out by the shipped forms:
// every receipt's slots pay on the invoice of their number, a receipt left
// out is not counted, open invoices come oldest first, statements age the
// balances into their buckets, and the Paid flags follow the balances.
#include "data/balances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>

#include "bench/big_books.h"
#include "console/dates.h"
#include "data/key_index.h"
#include "data/record_files.h"
#include "data/voids.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

class BalancesTest : public ::testing::Test {
 protected:
  BalancesTest() {
    // The copy must come first, since the layouts are read from the library file in the temporary
    // directory.
    testing::CopyLibraryPair(dir_.Path());
    layouts_ = LoadReceivableLayouts(dir_.File("Warb15.QSL"));
  }
  // This body runs before the members are destroyed, so the data files are closed before dir_
  // deletes them.
  ~BalancesTest() override { files_.CloseAllFiles(); }

  static std::string Invoice(const char* number, int day, const char* account, double total) {
    return testing::NamedRecord::Blank("INVOI")
        .Set("INVNO", number)
        .SetDay("INVDATE", day)
        .Set("ACCT", account)
        .SetNumber("TOTAL", total);
  }
  // A receipt paying amounts on invoices, one slot each.
  static std::string Receipt(const std::vector<std::pair<const char*, double>>& slots) {
    testing::NamedRecord r = testing::NamedRecord::Blank("CUSTREC");
    for (size_t j = 0; j < slots.size(); ++j) {
      r.Set("INV" + std::to_string(j + 1), slots[j].first);
      r.SetNumber("APPL" + std::to_string(j + 1), slots[j].second);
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
  // A length of 0 would mean that there is no usable layout, so the test stops before building
  // records from it.
  ASSERT_GT(layouts_.Invoices.RecordLength, 0);
  ASSERT_GT(layouts_.Receipts.RecordLength, 0);
  const std::vector<std::string> invoices = {Invoice("1001", 100, "C100", 3750.79),
                                             Invoice("1002", 90, "C100", 80.10),
                                             Invoice("1003", 95, "C200", 99.00)};
  // Together they pay 2000.00 + 1750.79 = 3750.79, the full total of 1001. The second one has
  // blanks around the number, which must not hinder the match.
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
  // With receipt 2 left out, 1001 still owes 1750.79, and 80.00 on 1002 brings the sum to 1830.79.
  EXPECT_DOUBLE_EQ(BalanceDue(without, "C100"), 1830.79);
}

TEST_F(BalancesTest, StatementAgesTheBalancesIntoTheirBuckets) {
  const int today = DateToDays("12-24-2026");
  // The ages fall on either side of the bucket limits; A5 at 30 days is paid in full below, so it
  // drops out and A6 at 31 days shows where the second bucket begins.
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
  // A2 counts with what is left of it: 300.00 - 120.50 = 179.50.
  EXPECT_EQ(s.BucketCents[2], 17950);
  EXPECT_EQ(s.BucketCents[3], 40000);
  EXPECT_EQ(s.DueCents, 90450);
  // An empty account asks for the statements of all customers.
  const auto every = StatementsOf(all, "", today);
  ASSERT_EQ(every.size(), 2U);
  EXPECT_EQ(every[1].Account, "C200");
  EXPECT_DOUBLE_EQ(every[1].Due(), 9.99);
}

// Accounts that differ only past their eighth byte, by a NUL at the end or
// by case each get a statement of their own, read from the files as made
// from the balances.
TEST_F(BalancesTest, ReadStatementsKeepsAccountsThatLookAlikeApart) {
  const std::string nul("AB\0", 3);
  std::vector<std::string> invoices = {
      Invoice("1", 100, "AB", 10.00),      Invoice("2", 101, "ABCDEFGH", 20.00),
      Invoice("3", 102, "ab", 30.00),      Invoice("4", 103, "AB", 40.00),
      Invoice("5", 104, "ABCDEFG", 50.00), Invoice("6", 105, "ABCDEFGH", 60.00)};
  invoices.push_back(testing::NamedRecord("INVOI", Invoice("7", 106, "", 70.00)).Set("ACCT", nul));
  WriteFile(layouts_.Invoices, invoices);
  WriteFile(layouts_.Receipts, {Receipt({{"4", 40.00}})});
  const auto all = InvoiceBalances(layouts_.Invoices, invoices,
                                   AppliedCents(layouts_.Receipts, {Receipt({{"4", 40.00}})}));
  const std::vector<CustomerStatement> want = StatementsOf(all, "", 200);
  const std::vector<CustomerStatement> got = ReadStatements(files_, layouts_, "", 200);
  ASSERT_EQ(want.size(), 5U);
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].Account, want[k].Account);
    EXPECT_EQ(got[k].DueCents, want[k].DueCents) << want[k].Account;
    ASSERT_EQ(got[k].Lines.size(), want[k].Lines.size()) << want[k].Account;
    for (size_t i = 0; i < want[k].Lines.size(); ++i)
      EXPECT_EQ(got[k].Lines[i].Invoice.RecNo, want[k].Lines[i].Invoice.RecNo);
  }
}

// The last day of each bucket and the first day of the next: 30 days old is
// still current, 31 is the second bucket, and so on to over 90.
TEST(AgingBucket, EachBoundaryDayFallsOnItsSide) {
  const struct {
    int days;
    int bucket;
  } cases[] = {{0, 0},  {1, 0},  {29, 0}, {30, 0}, {31, 1}, {59, 1},  {60, 1},
               {61, 2}, {89, 2}, {90, 2}, {91, 3}, {92, 3}, {365, 3}, {10000, 3}};
  for (const auto& c : cases) EXPECT_EQ(AgingBucket(c.days), c.bucket) << c.days << " days";
}

// The same boundaries through a statement: the age is counted from the
// invoice date to the statement's day (an invoice dated later is current).
TEST_F(BalancesTest, StatementBucketsTurnOnTheBoundaryDays) {
  const int today = DateToDays("03-31-2027");
  // Oldest first, as the statement lists them.
  const struct {
    const char* number;
    int daysOld;
    int bucket;
  } cases[] = {{"D91", 91, 3}, {"D90", 90, 2}, {"D61", 61, 2},  {"D60", 60, 1},
               {"D31", 31, 1}, {"D30", 30, 0}, {"LATER", -3, 0}};
  std::vector<std::string> invoices;
  for (const auto& c : cases) invoices.push_back(Invoice(c.number, today - c.daysOld, "C1", 1.00));
  const auto all = InvoiceBalances(layouts_.Invoices, invoices, {});
  const CustomerStatement s = StatementOf(all, "C1", today);
  ASSERT_EQ(s.Lines.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const StatementLine& line = s.Lines[i];
    EXPECT_EQ(line.Invoice.Number, cases[i].number);
    EXPECT_EQ(line.DaysOld, std::max(cases[i].daysOld, 0)) << cases[i].number;
    EXPECT_EQ(line.Bucket, cases[i].bucket) << cases[i].number;
  }
  EXPECT_EQ(s.BucketCents[0], 200);
  EXPECT_EQ(s.BucketCents[1], 200);
  EXPECT_EQ(s.BucketCents[2], 200);
  EXPECT_EQ(s.BucketCents[3], 100);
}

TEST_F(BalancesTest, PaidFlagsFollowTheBalancesOnFile) {
  WriteFile(layouts_.Invoices,
            {Invoice("1001", 100, "C100", 100.00), Invoice("1002", 100, "C100", 50.00)});
  WriteFile(layouts_.Receipts, {Receipt({{"1001", 100.00}, {"1002", 20.00}})});
  // The result counts the flags changed. Both records start with a blank flag, so both are
  // written, one as Y and one as N.
  EXPECT_EQ(KeepPaidFlags(files_, layouts_), 2);
  const RecordField paid = layouts_.Invoices.Field("PAID");
  const auto flagOf = [&](int n) {
    // The file is opened and closed on each call, so the flag is read afresh after every update.
    // The bare name works because the temporary directory is the current one.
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
  // Invoice 1002 is now paid in full as well, but the list names only 1001, so 1002 keeps its N
  // until the next call without a list.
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

// The paths that read by key and group in one pass give what the whole-file
// reading gives, on generated books of 30 000 invoices.
TEST_F(BalancesTest, ReadingByKeyAndGroupingMatchTheWholeFileOnGeneratedBooks) {
  const bench::BigBookLayouts big(dir_.File("Warb15.QSL"));
  ASSERT_TRUE(big.Usable());
  ASSERT_TRUE(bench::WriteBigBooks(big, 30000));
  const int dataNo = files_.OpenRecordFile("INVOI.DB", layouts_.Invoices.RecordLength);
  const int indexNo = OpenKeyIndex(files_, layouts_.Invoices, dataNo);
  const auto same = [](const std::vector<InvoiceBalance>& a, const std::vector<InvoiceBalance>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].RecNo != b[i].RecNo || a[i].Number != b[i].Number || a[i].Day != b[i].Day ||
          a[i].TotalCents != b[i].TotalCents || a[i].PaidCents != b[i].PaidCents)
        return false;
    }
    return true;
  };
  for (const int32_t skip : {0, 1, 7}) {
    const std::vector<InvoiceBalance> all = ReadInvoiceBalances(files_, layouts_, skip);
    ASSERT_EQ(all.size(), 30000U);
    for (const char* account : {bench::kBusyAccount, "C000001", "C001234  ", "C999999", ""}) {
      const auto byKey = AccountOpenInvoices(files_, layouts_, indexNo, account, skip);
      EXPECT_TRUE(same(byKey, OpenInvoicesOf(all, account))) << account << " skip " << skip;
    }
  }
  const std::vector<InvoiceBalance> all = ReadInvoiceBalances(files_, layouts_);
  EXPECT_EQ(AccountOpenInvoices(files_, layouts_, indexNo, bench::kBusyAccount).size(), 500U)
      << "the busy customer's unpaid halves";
  // Every customer's statement, against one statement per account made the
  // way a single account's is.
  const int today = 10900;
  const std::vector<CustomerStatement> grouped = StatementsOf(all, "", today);
  std::set<std::string> accounts;
  for (const InvoiceBalance& b : all) {
    if (!b.Account.empty() && b.BalanceCents() != 0) accounts.insert(b.Account);
  }
  ASSERT_EQ(grouped.size(), accounts.size());
  size_t k = 0;
  for (const std::string& a : accounts) {
    const CustomerStatement one = StatementOf(all, a, today);
    const CustomerStatement& got = grouped[k++];
    ASSERT_EQ(got.Account, one.Account);
    EXPECT_EQ(got.DueCents, one.DueCents) << a;
    EXPECT_EQ(got.BucketCents, one.BucketCents) << a;
    ASSERT_EQ(got.Lines.size(), one.Lines.size()) << a;
    for (size_t i = 0; i < one.Lines.size(); ++i) {
      EXPECT_EQ(got.Lines[i].Invoice.RecNo, one.Lines[i].Invoice.RecNo) << a;
      EXPECT_EQ(got.Lines[i].DaysOld, one.Lines[i].DaysOld) << a;
    }
  }
  // The statements read in one pass over each file are the ones made from
  // every invoice's balance, line for line.
  for (const char* account : {"", bench::kBusyAccount, "C000001  ", "C999999"}) {
    const std::vector<CustomerStatement> old = StatementsOf(all, account, today);
    const std::vector<CustomerStatement> read = ReadStatements(files_, layouts_, account, today);
    ASSERT_EQ(read.size(), old.size()) << account;
    for (size_t s = 0; s < old.size(); ++s) {
      ASSERT_EQ(read[s].Account, old[s].Account);
      EXPECT_EQ(read[s].DueCents, old[s].DueCents) << old[s].Account;
      EXPECT_EQ(read[s].BucketCents, old[s].BucketCents) << old[s].Account;
      ASSERT_EQ(read[s].Lines.size(), old[s].Lines.size()) << old[s].Account;
      for (size_t i = 0; i < old[s].Lines.size(); ++i) {
        const StatementLine& a = read[s].Lines[i];
        const StatementLine& b = old[s].Lines[i];
        EXPECT_TRUE(a.Invoice.RecNo == b.Invoice.RecNo && a.Invoice.Number == b.Invoice.Number &&
                    a.Invoice.Day == b.Invoice.Day &&
                    a.Invoice.TotalCents == b.Invoice.TotalCents &&
                    a.Invoice.PaidCents == b.Invoice.PaidCents && a.DaysOld == b.DaysOld &&
                    a.Bucket == b.Bucket)
            << old[s].Account << " line " << i;
      }
    }
  }
  // The balances of named invoices through the index.
  const auto named = BalancesOfNumbers(files_, layouts_, indexNo, {"100003", "100004", "42"}, 2);
  ASSERT_EQ(named.size(), 2U);
  // Receipt 2, left out, is all that pays invoices 100003 (off) and 100004.
  EXPECT_EQ(named.at("100003").RecNo, 3);
  EXPECT_EQ(named.at("100003").PaidCents, 0);
  EXPECT_EQ(named.at("100004").PaidCents, 0);
  EXPECT_EQ(all[2].BalanceCents(), 0);
  EXPECT_GT(all[3].PaidCents, 0);
  EXPECT_EQ(BalancesOfNumbers(files_, layouts_, indexNo, {"100004"}).at("100004").PaidCents,
            all[3].PaidCents);
  // Paid flags set through the index leave nothing for the whole-file pass.
  const std::set<std::string> some = {"100001", "100002", "129999", "130000"};
  EXPECT_GT(KeepPaidFlags(files_, layouts_, some, indexNo), 0);
  EXPECT_EQ(KeepPaidFlags(files_, layouts_, some), 0);
  files_.CloseRecordFile(indexNo);
  files_.CloseRecordFile(dataNo);
}

// A stored amount that no money can be (random bytes) is an error naming
// the file and the record wherever the balances are read; an empty amount
// and a large real one are not.
TEST_F(BalancesTest, DamagedAmountsNameTheirFileAndRecord) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    bool invoice;  // the damage in INVOI.DB's TOTAL, else in CUSTREC.DB's APPL1
    double value;
    const char* message;  // "" when the amount is sound
  };
  const Case cases[] = {
      {true, nan, "INVOI.DB record 2: the amount TOTAL"},
      {true, -inf, "INVOI.DB record 2: the amount TOTAL"},
      {true, 1.5e13, "INVOI.DB record 2: the amount TOTAL"},
      {true, -2e300, "INVOI.DB record 2: the amount TOTAL"},
      {false, inf, "CUSTREC.DB record 2: the amount APPL1"},
      {false, -1.1e13, "CUSTREC.DB record 2: the amount APPL1"},
      {true, 9.99e12, ""},
      {false, std::bit_cast<double>(kNullDoubleBits), ""},
  };
  for (const Case& c : cases) {
    WriteFile(layouts_.Invoices, {Invoice("1001", 100, "C100", 10.0),
                                  Invoice("1002", 100, "C100", c.invoice ? c.value : 20.0)});
    WriteFile(layouts_.Receipts,
              {Receipt({{"1001", 5.0}}), Receipt({{"1002", c.invoice ? 1.0 : c.value}})});
    const int dataNo = files_.OpenRecordFile("INVOI.DB", layouts_.Invoices.RecordLength);
    const int indexNo = OpenKeyIndex(files_, layouts_.Invoices, dataNo);
    const std::vector<std::function<void()>> readers = {
        [&] { ReadInvoiceBalances(files_, layouts_); },
        [&] { AccountOpenInvoices(files_, layouts_, indexNo, "C100"); },
        [&] { KeepPaidFlags(files_, layouts_); },
        [&] { KeepPaidFlags(files_, layouts_, {"1002"}, indexNo); },
    };
    for (size_t r = 0; r < readers.size(); ++r) {
      if (*c.message == '\0') {
        EXPECT_NO_THROW(readers[r]()) << c.value << " reader " << r;
        continue;
      }
      try {
        readers[r]();
        ADD_FAILURE() << c.value << " reader " << r << " read a damaged amount";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrOverflow);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      }
    }
    files_.CloseRecordFile(indexNo);
    files_.CloseRecordFile(dataNo);
  }
}

// Money received and not applied is the customer's credit on account: a
// receipt of 500.00 applying nothing gives 500.00, one of 0 received applying
// 200.00 uses 200.00 of it, a voided receipt counts nothing, another
// customer's receipts are theirs; the statement takes the credit off the
// balance due.
TEST_F(BalancesTest, UnappliedMoneyIsCreditOnAccountAndComesOffTheBalanceDue) {
  const auto receipt = [](const char* account, double received,
                          const std::vector<std::pair<const char*, double>>& slots) {
    testing::NamedRecord r("CUSTREC", Receipt(slots));
    return r.Set("ACCT", account).SetNumber("AMOUNT", received).Bytes();
  };
  WriteFile(layouts_.Invoices,
            {Invoice("1001", 100, "C100", 700.00), Invoice("1002", 100, "C200", 50.00)});
  WriteFile(layouts_.Receipts,
            {receipt("C100", 500.00, {}), receipt("C100", 0.00, {{"1001", 200.00}}),
             receipt("C200", 80.00, {{"1002", 50.00}}), receipt("C100", 999.00, {})});
  {
    RecordFiles files;
    // The last receipt is voided.
    const int voids = files.OpenRecordFile(kVoidFile, kVoidLength);
    files.WriteFileRecord(voids, 1, EncodeVoid({"CUSTREC", 4, "4", 100}));
    files.CloseAllFiles();
  }
  const struct {
    const char* account;
    int32_t skip;
    int64_t credit;
  } cases[] = {{"C100", 0, 30000},  {"C100  ", 0, 30000}, {"C100", 2, 50000},
               {"C100", 1, -20000}, {"C200", 0, 3000},    {"C300", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CreditCents(files_, layouts_, c.account, c.skip), c.credit)
        << c.account << " without " << c.skip;
  }
  const std::vector<CustomerStatement> st = ReadStatements(files_, layouts_, "C100", 100);
  ASSERT_EQ(st.size(), 1U);
  EXPECT_EQ(st[0].CreditCents, 30000);
  // 700.00 - 200.00 paid = 500.00 open, less the credit of 300.00.
  EXPECT_EQ(st[0].DueCents, 20000);
  const std::vector<CustomerStatement> every = ReadStatements(files_, layouts_, "", 100);
  ASSERT_EQ(every.size(), 1U);  // C200's invoice is paid
  EXPECT_EQ(every[0].DueCents, 20000);
}

}  // namespace
}  // namespace warble
