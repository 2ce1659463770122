// Saves of two operators at the same moment on the books kept in
// PostgreSQL, on the run's throw-away server: each save takes the next
// number from the next-number file INVOINO.DB and writes the document it
// numbers, as an invoice's save does, two programs (threads with their own
// connections) saving as fast as they can. The saves are serialized (each
// reads the number inside its transaction, after the books' lock), so the
// numbers taken are unique and without gaps, and the next number is one
// past the last.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../console/temp_dir.h"
#include "../pg/test_server.h"
#include "app/database_command.h"
#include "data/pg_connection.h"
#include "data/record_files.h"

namespace warble {
namespace {

using testing::TempDir;
using testing::TestDatabase;

constexpr int kNumberWidth = 10;
constexpr int kSavesEach = 40;

// One save: the number on file taken, the next one put back, and a
// document of that number appended.
void SaveNumbered(RecordFiles& files) {
  files.BeginSave();
  const int numbers = files.OpenRecordFile("INVOINO.DB", kNumberWidth);
  const int documents = files.OpenRecordFile("NUMBERED.DB", kNumberWidth);
  std::string record;
  files.ReadFileRecord(numbers, 1, record);
  const long taken = std::stol(record);
  std::string next = std::to_string(taken + 1);
  next.resize(kNumberWidth, ' ');
  files.WriteFileRecord(numbers, 1, next);
  std::string document = std::to_string(taken);
  document.resize(kNumberWidth, ' ');
  files.WriteFileRecord(documents, 0, document);
  files.CommitSave();
  files.CloseAllFiles();
}

TEST(ConcurrentSaves, DocumentNumbersOfTwoOperatorsAreUniqueAndWithoutGaps) {
  TestDatabase db;
  if (!db.Ok()) GTEST_SKIP() << db.Why();
  TempDir dir;
  char cwd[4096] = {};
  ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunDatabaseCommand({"init", db.Url()}, WARBLE_LIBRARY_QSL, out, err), 0) << err.str();
  {
    RecordFiles first;
    first.UseStore(OpenDatabaseStore(db.Url(), WARBLE_LIBRARY_QSL));
    const int numbers = first.OpenRecordFile("INVOINO.DB", kNumberWidth);
    first.WriteFileRecord(numbers, 1, "1001      ");
    first.CloseAllFiles();
  }
  std::vector<std::string> failures(2);
  std::vector<std::thread> operators;
  for (int op = 0; op < 2; ++op) {
    operators.emplace_back([&db, &failures, op] {
      try {
        RecordFiles files;
        files.UseStore(OpenDatabaseStore(db.Url(), WARBLE_LIBRARY_QSL));
        for (int i = 0; i < kSavesEach; ++i) SaveNumbered(files);
      } catch (const std::exception& e) {
        failures[static_cast<size_t>(op)] = e.what();
      }
    });
  }
  for (std::thread& t : operators) t.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");

  RecordFiles reader;
  reader.UseStore(OpenDatabaseStore(db.Url(), WARBLE_LIBRARY_QSL));
  const int numbers = reader.OpenRecordFile("INVOINO.DB", kNumberWidth);
  const int documents = reader.OpenRecordFile("NUMBERED.DB", kNumberWidth);
  std::string record;
  reader.ReadFileRecord(numbers, 1, record);
  EXPECT_EQ(std::stol(record), 1001 + 2 * kSavesEach);
  ASSERT_EQ(reader.RecordFileCount(documents), 2 * kSavesEach);
  std::set<long> taken;
  for (int32_t n = 1; n <= reader.RecordFileCount(documents); ++n) {
    reader.ReadFileRecord(documents, n, record);
    EXPECT_TRUE(taken.insert(std::stol(record)).second) << "number " << record << " twice";
  }
  EXPECT_EQ(*taken.begin(), 1001);
  EXPECT_EQ(*taken.rbegin(), 1000 + 2 * kSavesEach);
  reader.CloseAllFiles();
  (void)!chdir(cwd);
}

}  // namespace
}  // namespace warble
