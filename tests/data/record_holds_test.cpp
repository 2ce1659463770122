// Holds on records on the run's throw-away PostgreSQL server, two programs
// as two connections: the first to ask holds the record, the second is
// refused and told who holds it and since when; the hold ends with its
// release, with the holder's end, and with its connection (a backend that is
// terminated leaves its row behind, which then counts for nothing). Also the
// keys of records and documents, the message text, and the record files'
// holds, which are always granted.
#include "data/record_holds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../pg/test_server.h"
#include "data/file_layouts.h"
#include "data/pg_connection.h"

namespace warble {
namespace {

using testing::TestDatabase;

// A database with the hold table, and a connection for each program.
class HoldsOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!db_.Ok()) GTEST_SKIP() << db_.Why();
    a_ = std::make_unique<PgConnection>(db_.Url());
    b_ = std::make_unique<PgConnection>(db_.Url());
    MakeHoldTable(*a_);
  }
  std::string BackendOf(PgConnection& c) { return c.Exec("SELECT pg_backend_pid()").Cell(0, 0); }
  int HoldRows(const HoldKey& key) {
    return std::stoi(
        b_->Exec("SELECT count(*) FROM warble_holds WHERE file_id = $1 AND item = $2",
                 {SqlText(std::to_string(key.File)), SqlText(std::to_string(key.Item))})
            .Cell(0, 0));
  }

  TestDatabase db_;
  std::unique_ptr<PgConnection> a_;
  std::unique_ptr<PgConnection> b_;
};

TEST_F(HoldsOnServer, TheSecondToAskIsToldWhoHoldsItAndSinceWhen) {
  RecordHolds ruth(a_.get(), "ruth", "pts/3");
  RecordHolds sam(b_.get(), "sam", "pts/7");
  // Keys with the top bit set as well: pg_locks shows them as unsigned oids.
  for (const HoldKey key : {RecordHoldKey("WBCUST", 3), HoldKey{-5, -7}, HoldKey{7, 0}}) {
    SCOPED_TRACE(std::to_string(key.File) + "/" + std::to_string(key.Item));
    const std::time_t before = std::time(nullptr);
    EXPECT_FALSE(ruth.Take(key).has_value());
    EXPECT_TRUE(ruth.Holds(key));
    // Asked again by its holder, it is still its own.
    EXPECT_FALSE(ruth.Take(key).has_value());
    const std::optional<Holder> refused = sam.Take(key);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Operator, "ruth");
    EXPECT_EQ(refused->Terminal, "pts/3");
    EXPECT_GE(refused->Since, before - 1);
    EXPECT_LE(refused->Since, std::time(nullptr) + 1);
    EXPECT_FALSE(sam.Holds(key));
    ASSERT_TRUE(sam.HolderOf(key).has_value());
    EXPECT_EQ(sam.HolderOf(key)->Operator, "ruth");
    EXPECT_FALSE(ruth.HolderOf(key).has_value());
    // Released, it goes to the next to ask, and the first is refused.
    ruth.Release(key);
    EXPECT_FALSE(sam.HolderOf(key).has_value());
    EXPECT_FALSE(sam.Take(key).has_value());
    const std::optional<Holder> back = ruth.Take(key);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Operator, "sam");
    EXPECT_EQ(back->Terminal, "pts/7");
    sam.Release(key);
  }
}

TEST_F(HoldsOnServer, HoldsOfOtherRecordsAndOtherFilesAreApart) {
  RecordHolds ruth(a_.get(), "ruth", "pts/3");
  RecordHolds sam(b_.get(), "sam", "pts/7");
  EXPECT_FALSE(ruth.Take(RecordHoldKey("WBCUST", 3)).has_value());
  EXPECT_FALSE(sam.Take(RecordHoldKey("WBCUST", 4)).has_value());
  EXPECT_FALSE(sam.Take(RecordHoldKey("EMPLOYE", 3)).has_value());
  EXPECT_FALSE(sam.Take(DocumentHoldKey("WBCUST", "3")).has_value());
  EXPECT_TRUE(sam.Take(RecordHoldKey("wbcust", 3)).has_value());
}

TEST_F(HoldsOnServer, TheHolderEndingLetsGoOfEveryHold) {
  auto ruth = std::make_unique<RecordHolds>(a_.get(), "ruth", "pts/3");
  RecordHolds sam(b_.get(), "sam", "pts/7");
  const HoldKey customer = RecordHoldKey("WBCUST", 1);
  const HoldKey invoice = DocumentHoldKey("INVOI", "1002");
  EXPECT_FALSE(ruth->Take(customer).has_value());
  EXPECT_FALSE(ruth->Take(invoice).has_value());
  EXPECT_TRUE(sam.Take(invoice).has_value());
  ruth.reset();
  EXPECT_FALSE(sam.Take(customer).has_value());
  EXPECT_FALSE(sam.Take(invoice).has_value());
  EXPECT_EQ(HoldRows(customer), 1);
}

TEST_F(HoldsOnServer, AHolderWhoseConnectionDiesHoldsNothing) {
  RecordHolds ruth(a_.get(), "ruth", "pts/3");
  RecordHolds sam(b_.get(), "sam", "pts/7");
  const HoldKey key = RecordHoldKey("WBCUST", 2);
  EXPECT_FALSE(ruth.Take(key).has_value());
  ASSERT_TRUE(sam.Take(key).has_value());
  // The backend killed (a program killed or its network gone): its row is
  // still there, its lock is not.
  PgConnection admin(db_.Server().Admin);
  admin.Exec("SELECT pg_terminate_backend($1::int4)", {SqlText(BackendOf(*a_))});
  EXPECT_EQ(HoldRows(key), 1);
  // The terminated backend may take a moment to let go of its locks.
  std::optional<Holder> refused = sam.Take(key);
  for (int i = 0; i < 500 && refused.has_value(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    refused = sam.Take(key);
  }
  EXPECT_FALSE(refused.has_value());
  EXPECT_TRUE(sam.Holds(key));
  EXPECT_EQ(HoldRows(key), 1);
  const std::string who =
      b_->Exec("SELECT operator FROM warble_holds WHERE file_id = $1 AND item = $2",
               {SqlText(std::to_string(key.File)), SqlText(std::to_string(key.Item))})
          .Cell(0, 0);
  EXPECT_EQ(who, "sam");
  // The dead holder's program lets go of its holds without a failure.
  EXPECT_NO_THROW(ruth.ReleaseAll());
}

TEST_F(HoldsOnServer, ARowWithoutALiveLockCountsForNothing) {
  RecordHolds sam(b_.get(), "sam", "pts/7");
  const HoldKey key = RecordHoldKey("WBCUST", 9);
  // A row left by a holder long gone (its backend's number may be anyone's).
  a_->Exec(
      "INSERT INTO warble_holds VALUES ($1::int4, $2::int4, 'ruth', 'pts/3', now(),"
      " pg_backend_pid())",
      {SqlText(std::to_string(key.File)), SqlText(std::to_string(key.Item))});
  EXPECT_FALSE(sam.HolderOf(key).has_value());
  EXPECT_FALSE(sam.Take(key).has_value());
}

TEST(RecordHolds, OnTheRecordFilesEveryHoldIsGranted) {
  RecordHolds one(nullptr, "ruth", "pts/3");
  RecordHolds two(nullptr, "sam", "pts/7");
  const HoldKey key = RecordHoldKey("WBCUST", 1);
  EXPECT_FALSE(one.Shared());
  EXPECT_FALSE(one.Take(key).has_value());
  EXPECT_FALSE(two.Take(key).has_value());
  EXPECT_FALSE(two.HolderOf(key).has_value());
  EXPECT_NO_THROW(one.ReleaseAll());
}

TEST(RecordHolds, KeysOfDocumentsByTheirNumbers) {
  const int32_t invoices = DocumentHoldKey("INVOI", "1").File;
  struct Case {
    const char* number;
    HoldKey key;
  };
  const std::vector<Case> cases = {
      {"1002", {invoices, 1002}},
      {"  1002 ", {invoices, 1002}},
      {"0", {invoices, 0}},
      {"999999999", {invoices, 999999999}},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentHoldKey("INVOI", c.number), c.key) << c.number;
  EXPECT_EQ(DocumentHoldKey("invoi", "1002"), DocumentHoldKey("INVOI", "1002"));
  EXPECT_NE(invoices, HoldFileId("INVOI"));
  // Text that is no short number is kept apart by its checksum.
  EXPECT_NE(DocumentHoldKey("INVOI", "1002A"), DocumentHoldKey("INVOI", "1002B"));
  EXPECT_NE(DocumentHoldKey("INVOI", "10000000000").Item, 0);
}

TEST(RecordHolds, EveryDataFileHasAnIdOfItsOwn) {
  std::set<int32_t> ids;
  for (const FileEntry& entry : FileEntries()) {
    EXPECT_TRUE(ids.insert(HoldFileId(entry.Form)).second) << entry.Form;
    EXPECT_TRUE(ids.insert(DocumentHoldKey(entry.Form, "1").File).second) << entry.Form << "#";
  }
  EXPECT_GT(ids.size(), 20U);
}

TEST(RecordHolds, TheMessageNamesTheHolderAndTheTimeOfDay) {
  std::tm local{};
  local.tm_year = 127;
  local.tm_mon = 0;
  local.tm_mday = 4;
  local.tm_hour = 10;
  local.tm_min = 42;
  local.tm_isdst = -1;
  const std::time_t at = std::mktime(&local);
  local.tm_hour = 7;
  local.tm_min = 5;
  const std::time_t early = std::mktime(&local);
  EXPECT_EQ(InUseText({"ruth", "pts/3", at}), "In use by ruth on pts/3 since 10:42");
  EXPECT_EQ(InUseText({"sam", "tty1", early}), "In use by sam on tty1 since 07:05");
  EXPECT_EQ(InUseText({"", "", at}), "In use by another operator since 10:42");
}

}  // namespace
}  // namespace warble
