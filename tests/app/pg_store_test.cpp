// The record files on the books kept in PostgreSQL, on the run's throw-away
// server: the same writes give the same bytes as on the data directory's
// files (records, a cut, notes appended, rewritten in place and grown, the
// key index read from the records), a save is seen by another operator only
// once committed, the unique key index refuses a second record of one code
// from another operator with 89 and leaves both books as they were, and a
// connection that is gone is 88.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "../console/temp_dir.h"
#include "../pg/test_server.h"
#include "app/database_command.h"
#include "console/error.h"
#include "data/file_layouts.h"
#include "data/pg_connection.h"
#include "data/record_files.h"
#include "data/transaction.h"

namespace warble {
namespace {

using testing::TempDir;
using testing::TestDatabase;

class PgStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!db_.Ok()) GTEST_SKIP() << db_.Why();
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunDatabaseCommand({"init", db_.Url()}, WARBLE_LIBRARY_QSL, out, err), 0)
        << err.str();
    customers_ = LoadFileLayout(WARBLE_LIBRARY_QSL, "WBCUST");
    ASSERT_GT(customers_.RecordLength, 0);
  }
  void TearDown() override {
    if (cwd_[0] != '\0') (void)!chdir(cwd_);
  }

  RecordFiles Operator() {
    RecordFiles files;
    files.UseStore(OpenDatabaseStore(db_.Url(), WARBLE_LIBRARY_QSL));
    return files;
  }

  // A customer record with account code acct.
  std::string Customer(const std::string& acct, char fill) const {
    std::string record(static_cast<size_t>(customers_.RecordLength), fill);
    const RecordField key = customers_.Key();
    std::string code = acct;
    code.resize(key.Size, ' ');
    record.replace(key.At, key.Size, code);
    return record;
  }

  TestDatabase db_;
  TempDir dir_;
  char cwd_[4096] = {};
  FileLayout customers_;
};

// Every byte of an open file as the record files read it.
std::string Whole(RecordFiles& files, int fileNo) {
  std::string all;
  files.ScanRecordBlocks(fileNo, 1, 4096, [&](int32_t, std::string_view bytes) {
    all += bytes;
    return true;
  });
  return all;
}

TEST_F(PgStoreTest, TheSameWritesGiveTheSameBytesAsTheFiles) {
  RecordFiles disk;
  RecordFiles db = Operator();
  ASSERT_NE(db.Database(), nullptr);
  EXPECT_EQ(disk.Database(), nullptr);
  // The data directory's files of this test stand in a folder of their own.
  TempDir diskDir;
  ASSERT_EQ(chdir(diskDir.Path().c_str()), 0);
  const int diskData = disk.OpenRecordFile("WBCUST.DB", customers_.RecordLength);
  const int diskNotes = disk.OpenRecordFile("WBCUST.NOT", 1);
  const int diskIndex = disk.OpenIndexFile("WBCUST.NDX", customers_.EntryLength());
  ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  const int dbData = db.OpenRecordFile("WBCUST.DB", customers_.RecordLength);
  const int dbNotes = db.OpenRecordFile("WBCUST.NOT", 1);
  const int dbIndex = db.OpenIndexFile("WBCUST.NDX", customers_.EntryLength());

  struct Step {
    const char* what;
    std::function<void(RecordFiles&, int data, int notes, int index)> write;
  };
  const auto note = [](const std::string& text) {
    std::string entry;
    entry += static_cast<char>(text.size() & 0xFF);
    entry += static_cast<char>(text.size() >> 8);
    return entry + text;
  };
  // Bytes at a 0-based offset of a notes file (a file of 1-byte records).
  const auto put = [](RecordFiles& f, int notes, int32_t offset, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      f.WriteFileRecord(notes, offset + static_cast<int32_t>(i) + 1, bytes.substr(i, 1));
    }
  };
  const std::vector<Step> steps = {
      {"three records appended in one save",
       [&](RecordFiles& f, int data, int, int index) {
         SaveTransaction save(f);
         for (const char* acct : {"HARPER", "LOFTS", "MILL"}) {
           const int32_t n = f.WriteFileRecord(data, 0, Customer(acct, 'a'));
           f.WriteIndexEntry(index, n, n, IndexKeyOf(customers_, Customer(acct, 'a')));
         }
         save.Commit();
       }},
      {"a record rewritten outside a save",
       [&](RecordFiles& f, int data, int, int) {
         f.WriteFileRecord(data, 2, Customer("LOFTS", 'b'));
       }},
      {"the last record taken off in a save",
       [&](RecordFiles& f, int data, int, int index) {
         SaveTransaction save(f);
         f.RemoveLastRecord(data);
         f.RewriteIndexEntries(index, {}, 2);
         save.Commit();
       }},
      {"two notes appended",
       [&](RecordFiles& f, int, int notes, int) {
         SaveTransaction save(f);
         put(f, notes, 0, note("first note") + note("second, the last"));
         save.Commit();
       }},
      {"the first note rewritten shorter in place",
       [&](RecordFiles& f, int, int notes, int) {
         SaveTransaction save(f);
         put(f, notes, 0, note("short"));
         save.Commit();
       }},
      {"the last note grown past the end",
       [&](RecordFiles& f, int, int notes, int) {
         SaveTransaction save(f);
         put(f, notes, 2 + 10, note("second, the last, now longer than it was"));
         save.Commit();
       }},
      {"an abandoned save",
       [&](RecordFiles& f, int data, int notes, int) {
         SaveTransaction save(f);
         f.WriteFileRecord(data, 1, Customer("GONE", 'z'));
         put(f, notes, f.RecordFileCount(notes), note("never saved"));
       }},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(chdir(diskDir.Path().c_str()), 0);
    step.write(disk, diskData, diskNotes, diskIndex);
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    step.write(db, dbData, dbNotes, dbIndex);
    EXPECT_EQ(Whole(db, dbData), Whole(disk, diskData)) << step.what;
    EXPECT_EQ(Whole(db, dbNotes), Whole(disk, diskNotes)) << step.what;
    EXPECT_EQ(Whole(db, dbIndex), Whole(disk, diskIndex)) << step.what;
    EXPECT_EQ(db.RecordFileLength(dbNotes), disk.RecordFileLength(diskNotes)) << step.what;
  }
  EXPECT_EQ(db.FindKey(dbIndex, customers_.KeyWidth, "LOFTS", KeyTrim::Right), 2);
  EXPECT_EQ(db.ReadNote(dbNotes, 1), "short");
  EXPECT_EQ(db.ReadNote(dbNotes, 13), "second, the last, now longer than it was");
  EXPECT_TRUE(db.Exists("wbcust.db"));
  EXPECT_FALSE(db.Exists("VENDOR.DB"));
}

TEST_F(PgStoreTest, ASaveIsSeenByAnotherOperatorOnlyOnceCommitted) {
  RecordFiles a = Operator();
  RecordFiles b = Operator();
  const int aNo = a.OpenRecordFile("WBCUST.DB", customers_.RecordLength);
  const int bNo = b.OpenRecordFile("WBCUST.DB", customers_.RecordLength);
  {
    SaveTransaction save(a);
    a.WriteFileRecord(aNo, 0, Customer("HARPER", 'a'));
    EXPECT_EQ(a.RecordFileCount(aNo), 1);
    EXPECT_EQ(b.RecordFileCount(bNo), 0);
    save.Commit();
  }
  std::string record;
  ASSERT_TRUE(b.ReadFileRecord(bNo, 1, record));
  EXPECT_EQ(record, Customer("HARPER", 'a'));
}

TEST_F(PgStoreTest, ASecondRecordOfOneCodeIsRefusedAndNothingOfItsSaveStays) {
  RecordFiles a = Operator();
  RecordFiles b = Operator();
  const int aNo = a.OpenRecordFile("WBCUST.DB", customers_.RecordLength);
  const int bNo = b.OpenRecordFile("WBCUST.DB", customers_.RecordLength);
  const int bNotes = b.OpenRecordFile("WBCUST.NOT", 1);
  a.WriteFileRecord(aNo, 0, Customer("HARPER", 'a'));
  int number = 0;
  try {
    SaveTransaction save(b);
    b.WriteFileRecord(bNotes, 0, std::string("\x04\x00text", 6));
    b.WriteFileRecord(bNo, 0, Customer("HARPER", 'b'));
    save.Commit();
  } catch (const RuntimeError& e) {
    number = e.Number();
  }
  EXPECT_EQ(number, kErrDatabaseRefused);
  EXPECT_EQ(b.RecordFileCount(bNo), 1);
  EXPECT_EQ(b.RecordFileLength(bNotes), 0);
  // The connection goes on: the next save of another code is made.
  b.WriteFileRecord(bNo, 0, Customer("LOFTS", 'b'));
  EXPECT_EQ(a.RecordFileCount(aNo), 2);
}

TEST_F(PgStoreTest, AConnectionThatIsGoneIs88) {
  RecordFiles a = Operator();
  const int aNo = a.OpenRecordFile("WBCUST.DB", customers_.RecordLength);
  // Only the connections to this test's own database: the other tests of
  // the run share the server (and its postgres database) at the same time.
  PgConnection(db_.Url()).Exec(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
      "current_database() AND pid <> pg_backend_pid()");
  int number = 0;
  try {
    (void)a.RecordFileCount(aNo);
  } catch (const RuntimeError& e) {
    number = e.Number();
  }
  EXPECT_EQ(number, kErrDatabaseLost);
}

}  // namespace
}  // namespace warble
