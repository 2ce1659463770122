// File primitives by handle, the shared error code and name resolution.
#include "console/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "console/os_file.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

// Handles, injected faults and the error code outlive a single test, so the fixture resets them
// after each one. The temporary directory is a member and is destroyed after TearDown, by which
// time its files are closed.
class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FileCloseAll();
    // A fault that was injected but not reached would otherwise hit an open or read in a later
    // test.
    OsClearFaults();
    SetFileError(0);
  }
  // Opens a file of the temporary directory, failing the test if it cannot.
  int Open(const std::string& path) {
    int h = -1;
    FileOpen(path, h);
    // Opened files get handles from 5 up, as 0 to 4 are refused as standard handles. ASSERT cannot
    // be used here because the function returns a value.
    EXPECT_GE(h, 5) << path << " code " << FileErrorCode();
    return h;
  }
  testing::TempDir dir_;
};

TEST_F(FilesTest, ExistsWithAndWithoutError) {
  const std::string p = dir_.Write("DATA.DB", "x");
  EXPECT_EQ(FileExists(p), -1);
  EXPECT_EQ(FileErrorCode(), 0);
  // A stale code, to show that a plain "not there" sets the code to 0 instead of leaving it.
  SetFileError(99);
  EXPECT_EQ(FileExists(dir_.File("MISSING.DB")), 0);
  EXPECT_EQ(FileErrorCode(), 0);  // simply not there
  // An empty name also gives 0, but unlike a missing file it sets code 64.
  EXPECT_EQ(FileExists(""), 0);
  EXPECT_EQ(FileErrorCode(), 64);
  EXPECT_EQ(FileError(), -1);
  EXPECT_EQ(FileExists(dir_.Path()), 0);  // a directory is not a file
}

TEST_F(FilesTest, NamesMatchWithoutRegardToCase) {
  dir_.Write("Warb15.QSL", "lib");
  EXPECT_EQ(FileExists(dir_.File("WARB15.QSL")), -1);
  EXPECT_EQ(FileExists(dir_.File("warb15.qsl")), -1);
  EXPECT_EQ(ResolveFileName(dir_.Path(), "WARB15.qsl"), dir_.File("Warb15.QSL"));
  EXPECT_EQ(ResolveFileName(dir_.File("wArB15.QsL")), dir_.File("Warb15.QSL"));
  // With no match in any case, the name comes back as requested, so a new file can be created
  // under it.
  EXPECT_EQ(ResolveFileName(dir_.Path(), "NEW.DB"), dir_.File("NEW.DB"));
  // From here two names differ only in case, which needs a case-sensitive file system.
  dir_.Write("warb15.qsl", "other");  // an exact match wins over a folded one
  EXPECT_EQ(ResolveFileName(dir_.Path(), "warb15.qsl"), dir_.File("warb15.qsl"));
  // Neither file matches exactly, and 'W' sorts before 'w'.
  EXPECT_EQ(ResolveFileName(dir_.Path(), "WARB15.QSL"),
            dir_.File("Warb15.QSL"));  // first in byte order
  // Opening follows the same resolution: the bytes read are "lib" from Warb15.QSL, not "other".
  int h = Open(dir_.File("WARB15.QSL"));
  std::string buf(3, ' ');
  FileRead(h, buf);
  EXPECT_EQ(buf, "lib");
}

TEST_F(FilesTest, BadNamesAreRefusedWithoutSystemCall) {
  // Starts as a plausible handle, so the -1 shows that a refused open overwrites it.
  int h = 7;
  FileOpen(std::string(65, 'A'), h);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(FileErrorCode(), 64);
  FileOpen("", h);
  EXPECT_EQ(FileErrorCode(), 64);
  // The explicit length keeps the NUL inside the name; built from the literal alone, the string
  // would end at "A".
  FileOpen(std::string("A\0B", 3), h);
  EXPECT_EQ(FileErrorCode(), 64);
  // A 64-character name is fine: it is simply not there.
  FileOpen(dir_.File(std::string(64, 'A')), h);
  EXPECT_EQ(h, -1);
  // Code 53 and not 64: the limit of 64 applies to the last path component, since the path with
  // its directory is longer.
  EXPECT_EQ(FileErrorCode(), 53);
}

TEST_F(FilesTest, ReadShortAndEmptyBuffers) {
  const std::string p = dir_.Write("F.BIN", "0123456789ABCDEF");
  int h = Open(p);
  // Offset 12 of 16 leaves four bytes for a buffer of ten. The read stores "CDEF", reports 62 and
  // leaves the rest of the buffer untouched.
  FileSeek(h, 12);
  std::string buf(10, '.');
  FileRead(h, buf);
  EXPECT_EQ(FileErrorCode(), 62);
  EXPECT_EQ(buf, "CDEF......");
  std::string empty;
  FileRead(h, empty);
  // A zero-length buffer is an error of its own, 83, not a successful read of nothing.
  EXPECT_EQ(FileErrorCode(), 83);
  FileSeek(h, 0);
  std::uint8_t word[2] = {};
  FileReadVar(h, std::span<std::uint8_t>(word, 2));
  EXPECT_EQ(FileErrorCode(), 0);
  EXPECT_EQ(word[0], '0');
  EXPECT_EQ(word[1], '1');
  FileReadVar(h, std::span<std::uint8_t>(word, 0));
  EXPECT_EQ(FileErrorCode(), 83);
}

TEST_F(FilesTest, SizeKeepsThePosition) {
  std::string content(300, 'x');
  // The only 'Q' sits at offset 100, so reading it after FileSize proves the position was
  // restored.
  content[100] = 'Q';
  int h = Open(dir_.Write("S.BIN", content));
  FileSeek(h, 100);
  EXPECT_EQ(FileSize(h), 300);
  std::string buf(1, ' ');
  FileRead(h, buf);
  EXPECT_EQ(buf, "Q");
  EXPECT_EQ(FileErrorCode(), 0);
}

TEST_F(FilesTest, ReadLineCases) {
  int h = Open(dir_.Write("L.TXT", "AB\r\nCD"));
  std::string buf(194, ' ');
  EXPECT_EQ(FileReadLine(h, buf), "AB");
  EXPECT_EQ(FileErrorCode(), 0);
  EXPECT_EQ(FileReadLine(h, buf), "CD");
  EXPECT_EQ(FileErrorCode(), 0);
  // The last line needs no line end and still gives code 0; only the next call reports 62.
  EXPECT_EQ(FileReadLine(h, buf), "");
  EXPECT_EQ(FileErrorCode(), 62);

  const struct {
    const char* content;
    // The buffer size limits the piece returned per call. With 4, "0123456789" comes back as
    // "0123" and then "4567", each with code 83, because the line end was not reached. In
    // "ABC\r\nDE" the four bytes end at the CR, and the LF after it must still be skipped for the
    // next line to be "DE".
    std::size_t bufSize;
    const char* first;
    int firstCode;
    const char* second;
    int secondCode;
  } cases[] = {
      {"0123456789\r\n", 4, "0123", 83, "4567", 83},
      {"ABC\r\n\r\nD", 10, "ABC", 0, "", 0},
      {"ABC\x1a", 10, "ABC", 0, "", 62},
      {"AB\rCD\r\n", 10, "AB", 0, "CD", 0},  // a CR without LF keeps the next character
      {"AB\r", 3, "AB", 0, "", 62},          // CR as the last byte read and of the file
      {"ABC\r\nDE", 4, "ABC", 0, "DE", 0},   // LF just past the buffer
      {"\x1a", 4, "", 0, "", 62},
  };
  for (const auto& c : cases) {
    int g = Open(dir_.Write("C.TXT", c.content));
    std::string b(c.bufSize, ' ');
    EXPECT_EQ(FileReadLine(g, b), c.first) << c.content;
    EXPECT_EQ(FileErrorCode(), c.firstCode) << c.content;
    EXPECT_EQ(FileReadLine(g, b), c.second) << c.content;
    EXPECT_EQ(FileErrorCode(), c.secondCode) << c.content;
    // The next case rewrites the same C.TXT, so this handle is closed first.
    FileClose(g);
  }
}

TEST_F(FilesTest, StandardHandlesAreRefused) {
  FileClose(2);
  EXPECT_EQ(FileErrorCode(), 52);
  // fcntl returns -1 for a closed descriptor, so this checks that standard error really survived
  // the refused close.
  EXPECT_NE(::fcntl(2, F_GETFD), -1);  // still open
  FileSeek(0, 10);
  EXPECT_EQ(FileErrorCode(), 52);
  FileClose(4);
  EXPECT_EQ(FileErrorCode(), 52);
  EXPECT_EQ(FileSize(77), -1);
  EXPECT_EQ(FileErrorCode(), 52);
  int h = Open(dir_.Write("X", "x"));
  FileClose(h);
  EXPECT_EQ(FileErrorCode(), 0);
  FileClose(h);  // closed twice
  EXPECT_EQ(FileErrorCode(), 52);
}

TEST_F(FilesTest, ErrnoMapping) {
  const struct {
    int err;
    int code;
  } cases[] = {{0, 0},       {ENOENT, 53}, {EACCES, 75},       {EPERM, 75},   {ENFILE, 67},
               {EMFILE, 78}, {ENOSPC, 61}, {EIO, 57},          {EROFS, 70},   {ENOTDIR, 76},
               {EEXIST, 58}, {EBADF, 52},  {ENAMETOOLONG, 64}, {EINVAL, 127}, {EXDEV, 74}};
  for (const auto& c : cases) EXPECT_EQ(FileErrorOfErrno(c.err), c.code) << c.err;
}

TEST_F(FilesTest, SystemFailuresGiveTheirCodes) {
  const std::string p = dir_.Write("R.BIN", "abcdef");
  // The second argument counts calls: 1 makes the next open fail with the given errno.
  OsInjectFault(OsOp::Open, 1, EMFILE);
  int h = 0;
  FileOpen(p, h);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(FileErrorCode(), 78);
  h = Open(p);
  OsInjectFault(OsOp::Read, 1, EIO);
  std::string buf(2, ' ');
  FileRead(h, buf);
  EXPECT_EQ(FileErrorCode(), 57);
  // The failed read did not move the position, so this one still starts at "ab".
  FileRead(h, buf);  // the fault was used up
  EXPECT_EQ(FileErrorCode(), 0);
  EXPECT_EQ(buf, "ab");
  // R.BIN is a regular file used as a directory, which gives ENOTDIR and so code 76.
  FileOpen(dir_.Path() + "/R.BIN/inner", h);
  EXPECT_EQ(FileErrorCode(), 76);
}

TEST_F(FilesTest, ReadOnlyFileOpensForReading) {
  const std::string p = dir_.Write("RO.QSL", "data");
  // Refused for writing, as a shipped library in a system directory is
  // (root passes any permission, so the refusal is injected).
  OsInjectFault(OsOp::Open, 1, EACCES);
  // The first attempt uses up the fault and a second attempt, for reading only, succeeds.
  int h = Open(p);
  std::string buf(4, ' ');
  FileRead(h, buf);
  EXPECT_EQ(buf, "data");
  // Refused for reading too: the open fails with the access code.
  OsInjectFault(OsOp::Open, 1, EACCES);
  // Failing the second attempt as well leaves no fallback, so the access code comes through.
  OsInjectFault(OsOp::Open, 2, EACCES);
  FileOpen(p, h);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(FileErrorCode(), 75);
}

TEST_F(FilesTest, LoadImageFileSkipsTheHeader) {
  std::vector<std::uint8_t> image;
  // The length 12 keeps the NUL bytes: 7 bytes of header, then the 5 of "HELLO".
  LoadImageFile(dir_.Write("I.QSL", std::string("\xFD\x00\x00\x00\x00\x10\x00HELLO", 12)), image);
  EXPECT_EQ(FileErrorCode(), 0);
  EXPECT_EQ(std::string(image.begin(), image.end()), "HELLO");
  // Seven bytes are a header with nothing after it. That counts as a short read, and the "HELLO"
  // from the previous load is cleared.
  LoadImageFile(dir_.Write("T.QSL", "1234567"), image);
  EXPECT_EQ(FileErrorCode(), 62);
  EXPECT_TRUE(image.empty());
  LoadImageFile(dir_.File("NONE.QSL"), image);
  EXPECT_EQ(FileErrorCode(), 53);
  std::string big(7 + 70000, 'z');
  LoadImageFile(dir_.Write("B.QSL", big), image);
  // Of the 70000 bytes after the header, at most 65535 are kept.
  EXPECT_EQ(image.size(), 65535U);
}

}  // namespace
}  // namespace warble
