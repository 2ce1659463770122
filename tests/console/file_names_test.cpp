// Names matched without regard to case, the name check, and OsFile, the
// descriptor that closes itself.
#include "console/file_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/os_file.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

class FileNamesTest : public ::testing::Test {
 protected:
  void TearDown() override { OsClearFaults(); }
  testing::TempDir dir_;
};

TEST_F(FileNamesTest, ExistsIsForFilesOnly) {
  const std::string p = dir_.Write("DATA.DB", "x");
  EXPECT_TRUE(FileExists(p));
  EXPECT_FALSE(FileExists(dir_.File("MISSING.DB")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(dir_.Path()));  // a directory is not a file
}

TEST_F(FileNamesTest, NamesMatchWithoutRegardToCase) {
  dir_.Write("Warb15.QSL", "lib");
  EXPECT_TRUE(FileExists(dir_.File("WARB15.QSL")));
  EXPECT_TRUE(FileExists(dir_.File("warb15.qsl")));
  EXPECT_EQ(ResolveFileName(dir_.Path(), "WARB15.qsl"), dir_.File("Warb15.QSL"));
  EXPECT_EQ(ResolveFileName(dir_.File("wArB15.QsL")), dir_.File("Warb15.QSL"));
  EXPECT_EQ(ResolveFileName(dir_.Path(), "NEW.DB"), dir_.File("NEW.DB"));
  dir_.Write("warb15.qsl", "other");  // an exact match wins over a folded one
  EXPECT_EQ(ResolveFileName(dir_.Path(), "warb15.qsl"), dir_.File("warb15.qsl"));
  EXPECT_EQ(ResolveFileName(dir_.Path(), "WARB15.QSL"),
            dir_.File("Warb15.QSL"));  // first in byte order
  const OsFile f = OpenFileToRead(dir_.File("WARB15.QSL"));
  std::string buf;
  ASSERT_TRUE(f.ReadExactly(0, 3, buf));
  EXPECT_EQ(buf, "lib");
}

TEST_F(FileNamesTest, BadNamesAreRefusedWithoutSystemCall) {
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"", false},
      {std::string(65, 'A'), false},
      {std::string("A\0B", 3), false},
      {"dir/", false},  // no file name after the directory
      {std::string(64, 'A'), true},
      {std::string(100, 'd') + "/" + std::string(64, 'A'), true},  // only the name is counted
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameOk(c.name), c.ok) << c.name;
  // A refused name is not looked for: an open that reached the system would
  // take the armed fault.
  OsInjectFault(OsOp::Open, 1, EIO);
  EXPECT_FALSE(OpenFileToRead(std::string(65, 'A')).IsOpen());
  EXPECT_FALSE(OsFile::OpenToRead(dir_.File("NONE")).IsOpen());
  EXPECT_EQ(errno, EIO);
  // A 64-character name is fine: it is simply not there.
  EXPECT_FALSE(OpenFileToRead(dir_.File(std::string(64, 'A'))).IsOpen());
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileNamesTest, ReadExactlyAtOffsetsAndSize) {
  const OsFile f = OpenFileToRead(dir_.Write("F.BIN", "0123456789ABCDEF"));
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Size(), 16);
  std::string buf;
  EXPECT_TRUE(f.ReadExactly(12, 4, buf));
  EXPECT_EQ(buf, "CDEF");
  EXPECT_TRUE(f.ReadExactly(3, 0, buf));
  EXPECT_EQ(buf, "");
  // Fewer bytes than asked: not an error of the system, but no read.
  EXPECT_FALSE(f.ReadExactly(12, 10, buf));
  EXPECT_EQ(errno, 0);
  EXPECT_FALSE(f.ReadExactly(-1, 2, buf));
  OsInjectFault(OsOp::Read, 1, EIO);
  EXPECT_FALSE(f.ReadExactly(0, 2, buf));
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(f.ReadExactly(0, 2, buf));  // the fault was used up
  EXPECT_EQ(buf, "01");
}

TEST_F(FileNamesTest, OpenToReadRefusesDirectoriesAndPassesErrno) {
  EXPECT_FALSE(OsFile::OpenToRead(dir_.Path()).IsOpen());
  EXPECT_EQ(errno, EISDIR);
  dir_.Write("R.BIN", "abcdef");
  EXPECT_FALSE(OsFile::OpenToRead(dir_.Path() + "/R.BIN/inner").IsOpen());
  EXPECT_EQ(TrapErrorOfErrno(errno), 76);
  OsInjectFault(OsOp::Open, 1, EMFILE);
  EXPECT_FALSE(OsFile::OpenToRead(dir_.File("R.BIN")).IsOpen());
  EXPECT_EQ(TrapErrorOfErrno(errno), 67);
  const OsFile none;
  EXPECT_EQ(none.Size(), -1);
  EXPECT_EQ(errno, EBADF);
}

// The descriptor goes with its holder: when the holder goes out of scope, by
// a move's target being replaced, or when it is closed by hand (twice is
// harmless).
TEST_F(FileNamesTest, DescriptorClosesWithItsHolder) {
  const std::string p = dir_.Write("X", "x");
  int fd = -1;
  {
    const OsFile f = OsFile::OpenToRead(p);
    fd = f.Descriptor();
    ASSERT_GE(fd, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  }
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  OsFile a = OsFile::OpenToRead(p);
  const int first = a.Descriptor();
  OsFile b = std::move(a);
  EXPECT_FALSE(a.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(b.Descriptor(), first);
  // The replacement is opened while the first is still held, so it has
  // another descriptor; the first is closed by the assignment.
  b = OsFile::OpenToRead(p);
  EXPECT_NE(b.Descriptor(), -1);
  EXPECT_NE(b.Descriptor(), first);
  EXPECT_EQ(::fcntl(first, F_GETFD), -1);
  EXPECT_EQ(b.Close(), 0);
  EXPECT_FALSE(b.IsOpen());
  EXPECT_EQ(b.Close(), 0);
}

}  // namespace
}  // namespace warble
