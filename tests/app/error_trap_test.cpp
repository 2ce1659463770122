// The error trap's tables and its log: which form each number gets, the
// 25 bytes of an ERCODE.DB record, and a log that cannot be written.
#include "app/error_trap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/app_state.h"
#include "console/os_file.h"
#include "data/record_files.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

TEST(ErrorTrapTable, EachNumberHasItsForm) {
  const std::pair<int, const char*> cases[] = {
      {53, "EC53"}, {27, "EC27"}, {67, "EC67"},  {63, "EC63"}, {7, "EC07"},  {11, "EC11"},
      {14, "EC14"}, {24, "EC24"}, {25, "EC25"},  {62, "EC62"}, {75, "EC75"}, {61, "EC99"},
      {5, "EC99"},  {0, "EC99"},  {127, "EC99"}, {-1, "EC99"},
  };
  for (const auto& [number, form] : cases) EXPECT_EQ(ErrorFormFor(number), form) << number;
}

TEST(ErrorLogRecord, LaysOutDateTimeAndNumber) {
  // A number that is not negative gets a blank in the sign's place, and short ones are padded on
  // the right; 127 needs all three characters, so its blank goes.
  const std::pair<int, const char*> cases[] = {
      {63, " 63"},
      {5, " 5 "},
      {127, "127"},
      {-1, "-1 "},
      {-12, "-12"},
      {0, " 0 "},
      // Beyond three characters: the nearest number that fits.
      {1234, "999"},
      {-500, "-99"},
  };
  for (const auto& [number, text] : cases) {
    const std::string r = ErrorLogRecord(number, "12-22-2026", "05:30:00");
    // 10 characters of date, 2 blanks, 8 of time, 2 blanks and 3 of number make 25, so the number
    // starts at offset 22.
    EXPECT_EQ(r, std::string("12-22-2026  05:30:00  ") + text) << number;
    EXPECT_EQ(r.size(), static_cast<size_t>(kErrorLogRecordLength));
  }
}

class ErrorLogFile : public ::testing::Test {
 protected:
  // Faults are cleared before and after each test, so one that was set cannot reach the next.
  void SetUp() override { OsClearFaults(); }
  void TearDown() override {
    OsClearFaults();
    files_.CloseAllFiles();
  }
  testing::TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(ErrorLogFile, AppendsOneRecordPerError) {
  ASSERT_TRUE(AppendErrorLog(files_, 53));
  ASSERT_TRUE(AppendErrorLog(files_, 127));
  const std::string log = dir_.Read("ERCODE.DB");
  ASSERT_EQ(log.size(), 50u);
  // The second record starts at 25, which puts its number at 25 + 22 = 47. Date and time come from
  // the clock, so only their separators are checked.
  EXPECT_EQ(log.substr(22, 3), " 53");
  EXPECT_EQ(log.substr(47, 3), "127");
  EXPECT_EQ(log[2], '-');
  EXPECT_EQ(log[14], ':');
}

TEST_F(ErrorLogFile, TornLogRecordIsWrittenOver) {
  // One whole record and 4 bytes of another, 29 in all. The new record must start at 25, giving 50
  // bytes and not 54.
  dir_.Write("ERCODE.DB", std::string(25, 'x') + "12-2");
  ASSERT_TRUE(AppendErrorLog(files_, 63));
  const std::string log = dir_.Read("ERCODE.DB");
  ASSERT_EQ(log.size(), 50u);
  EXPECT_EQ(log.substr(0, 25), std::string(25, 'x'));
  EXPECT_EQ(log.substr(47, 3), " 63");
}

TEST_F(ErrorLogFile, FullDiskSkipsTheRecordAndKeepsTheLog) {
  ASSERT_TRUE(AppendErrorLog(files_, 53));
  const std::string before = dir_.Read("ERCODE.DB");
  // Ten bytes is less than one record, so the write breaks off inside it, and no part may remain.
  OsLimitWrites(10);
  EXPECT_FALSE(AppendErrorLog(files_, 61));
  EXPECT_EQ(dir_.Read("ERCODE.DB"), before);
}

TEST_F(ErrorLogFile, LogThatCannotBeOpenedIsSkipped) {
  OsInjectFault(OsOp::Open, 1, EROFS);
  EXPECT_FALSE(AppendErrorLog(files_, 75));
  struct stat st {};
  EXPECT_NE(stat(dir_.File("ERCODE.DB").c_str(), &st), 0);
}

}  // namespace
}  // namespace warble
