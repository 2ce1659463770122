// The operating-system file layer and its fault hook.
#include "console/os_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/console/temp_dir.h"

namespace warble {
namespace {

// Runs the file calls on a real temporary file while faults are armed to make chosen calls fail.
// Each test gets a new, empty file open for reading and writing, then checks results, errno and
// the bytes that reached the file. Armed faults belong to no descriptor and would outlast a test,
// so TearDown clears them before it closes the file.
class OsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = OsOpen(dir_.File("F.DB").c_str(), O_RDWR | O_CREAT | O_TRUNC);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    OsClearFaults();
    if (fd_ >= 0) OsClose(fd_);
  }
  testing::TempDir dir_;
  int fd_ = -1;
};

TEST_F(OsFileTest, WritesAndReadsAtOffsets) {
  ASSERT_TRUE(OsPWriteAll(fd_, "WORLD", 5, 5));
  ASSERT_TRUE(OsPWriteAll(fd_, "HELLO", 5, 0));
  char buf[16] = {};
  EXPECT_EQ(OsPReadFull(fd_, buf, sizeof buf, 0), 10);
  EXPECT_EQ(std::string(buf, 10), "HELLOWORLD");
  EXPECT_EQ(OsPReadFull(fd_, buf, 4, 8), 2);  // short at the end
  EXPECT_EQ(OsDataSync(fd_), 0);
  EXPECT_EQ(OsTruncate(fd_, 3), 0);
  struct stat st {};
  ASSERT_EQ(OsFStat(fd_, &st), 0);
  EXPECT_EQ(st.st_size, 3);
}

TEST_F(OsFileTest, NthWriteFailsWithTheChosenErrno) {
  // Positioned and plain writes share one count, so "a" and "b" use up two calls and "c" is the
  // third.
  OsInjectFault(OsOp::Write, 3, EIO);
  EXPECT_TRUE(OsWriteAll(fd_, "a", 1));
  EXPECT_TRUE(OsPWriteAll(fd_, "b", 1, 1));
  errno = 0;
  EXPECT_FALSE(OsWriteAll(fd_, "c", 1));
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(OsPWriteAll(fd_, "d", 1, 2));  // used up
  char buf[8] = {};
  // The failed "c" left nothing behind, so "d" at offset 2 directly follows "b".
  EXPECT_EQ(OsPReadFull(fd_, buf, sizeof buf, 0), 3);
  EXPECT_EQ(std::string(buf, 3), "abd");
}

TEST_F(OsFileTest, ATornWriteWritesHalfAndTheWritesAfterItFail) {
  // Writes made earlier are in the total too, so only the difference is compared.
  const int64_t writes = OsCalls(OsOp::Write);
  OsTearWrite(2);
  EXPECT_TRUE(OsPWriteAll(fd_, "ab", 2, 0));
  errno = 0;
  EXPECT_FALSE(OsPWriteAll(fd_, "cdefgh", 6, 2));  // three bytes land, then the disk is full
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(OsPWriteAll(fd_, "x", 1, 9));
  // The four calls are "ab", the half write of "cde", its failed retry, and "x". The failure lasts
  // until the faults are cleared.
  EXPECT_EQ(OsCalls(OsOp::Write) - writes, 4) << "the short write's retry is a call too";
  char buf[16] = {};
  EXPECT_EQ(OsPReadFull(fd_, buf, sizeof buf, 0), 5);
  EXPECT_EQ(std::string(buf, 5), "abcde");
  OsClearFaults();
  EXPECT_TRUE(OsPWriteAll(fd_, "x", 1, 9));
}

TEST_F(OsFileTest, PendingFaultsCountFromWhenTheyWereArmed) {
  OsInjectFault(OsOp::Write, 1, EIO);
  // Both counts start now, so this one hits the second write, not the second after the first fault
  // fires.
  OsInjectFault(OsOp::Write, 2, ENOSPC);
  EXPECT_EQ(OsWrite(fd_, "a", 1), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(OsWrite(fd_, "a", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(OsWrite(fd_, "a", 1), 1);
}

TEST_F(OsFileTest, FaultsOfOtherKinds) {
  OsInjectFault(OsOp::Sync, 1, EIO);
  EXPECT_EQ(OsDataSync(fd_), -1);
  EXPECT_EQ(errno, EIO);
  OsInjectFault(OsOp::Read, 1, EIO);
  char c;
  EXPECT_EQ(OsPRead(fd_, &c, 1, 0), -1);
  OsInjectFault(OsOp::Open, 1, EACCES);
  EXPECT_EQ(OsOpen(dir_.File("F.DB").c_str(), O_RDONLY), -1);
  EXPECT_EQ(errno, EACCES);
  OsInjectFault(OsOp::Truncate, 2, EROFS);
  EXPECT_EQ(OsTruncate(fd_, 0), 0);
  EXPECT_EQ(OsTruncate(fd_, 0), -1);
  EXPECT_EQ(errno, EROFS);
}

TEST_F(OsFileTest, DiskFillsUpPartWayThroughAWrite) {
  // The limit is in bytes, not calls: "1234" leaves room for two, so "56" lands before the write
  // fails. A false result can therefore still mean a longer file.
  OsLimitWrites(6);
  EXPECT_TRUE(OsWriteAll(fd_, "1234", 4));
  errno = 0;
  EXPECT_FALSE(OsWriteAll(fd_, "5678", 4));
  EXPECT_EQ(errno, ENOSPC);
  char buf[8] = {};
  EXPECT_EQ(OsPReadFull(fd_, buf, sizeof buf, 0), 6);  // the part that fitted
  OsClearFaults();
  EXPECT_TRUE(OsWriteAll(fd_, "9", 1));
}

// The error trap's numbers for the errno values a file call may leave.
TEST(TrapErrorOfErrno, MapsErrnoToTheTrapsNumbers) {
  struct Case {
    int err;
    int number;
  };
  // Several errno values share a number, so the mapping can't be reversed. A value the table
  // doesn't know, such as 12345, gives 127, just as EINVAL does.
  const Case cases[] = {
      {0, 0},       {ENOENT, 53},  {EACCES, 75}, {EPERM, 75},  {EROFS, 75},   {EISDIR, 75},
      {EMFILE, 67}, {ENFILE, 67},  {ENOSPC, 61}, {EDQUOT, 61}, {EIO, 25},     {ENXIO, 25},
      {ENODEV, 25}, {ENOTDIR, 76}, {ELOOP, 76},  {EEXIST, 58}, {EBADF, 52},   {ENAMETOOLONG, 64},
      {EBUSY, 86},  {ETXTBSY, 86}, {EXDEV, 74},  {EAGAIN, 85}, {EINVAL, 127}, {12345, 127},
  };
  for (const Case& c : cases) EXPECT_EQ(TrapErrorOfErrno(c.err), c.number) << "errno " << c.err;
}

}  // namespace
}  // namespace warble
