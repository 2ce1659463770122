// The record files on real files in a temporary data directory: record
// numbering and exact bytes, torn records, the notes placement rules, index
// entries and both key comparisons, block scans, what a failing disk, open or
// lock does, and which object a file belongs to.
#include "data/record_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/error.h"
#include "console/os_file.h"
#include "forms/byte_order.h"
#include "tests/console/temp_dir.h"
#include "tests/data/memo_form.h"

namespace warble {
namespace {

using testing::MemoForm;
using testing::TempDir;

// The error number a call raises, or 0.
template <typename F>
int ErrorOf(F&& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

std::string Le32(int32_t v) {
  std::string b;
  le::Put32(b, static_cast<uint32_t>(v));
  return b;
}

std::string Le16(int v) {
  std::string b;
  le::Put16(b, static_cast<uint32_t>(v));
  return b;
}

// A record of MemoForm with a code and a memo position.
std::string MemoRecord(const std::string& code, int32_t p) {
  std::string r = code;
  r.resize(8, ' ');
  return r + Le32(p) + Le16(7);
}

class RecordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OsClearFaults();
    files_.CloseAllFiles();
  }
  void TearDown() override {
    OsClearFaults();
    files_.CloseAllFiles();
  }
  TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(RecordFilesTest, NewRecordsAreNumberedFromOneAndRewritesKeepTheLength) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  ASSERT_NE(defs[0].DataFileNo, 0);
  ASSERT_NE(defs[0].NotesFileNo(), 0);
  EXPECT_EQ(FormRecordCount(files_, defs), 0);

  int32_t recNo = 1;  // not on file yet: appended
  values[0][0] = MemoRecord("FIRST", 0);
  WriteRecord(files_, recNo, values, defs);
  EXPECT_EQ(recNo, 1);
  recNo = 99;
  values[0][0] = MemoRecord("SECOND", 0);
  WriteRecord(files_, recNo, values, defs);
  EXPECT_EQ(recNo, 2);
  EXPECT_EQ(dir_.Read("MEMOF.DB"), MemoRecord("FIRST", 0) + MemoRecord("SECOND", 0));

  recNo = 1;
  values[0][0] = MemoRecord("CHANGED", 0);
  WriteRecord(files_, recNo, values, defs);
  EXPECT_EQ(recNo, 1);
  EXPECT_EQ(dir_.Read("MEMOF.DB"), MemoRecord("CHANGED", 0) + MemoRecord("SECOND", 0));
  EXPECT_EQ(FormRecordCount(files_, defs), 2);
  // The memo was empty every time: nothing went to the notes file.
  EXPECT_EQ(dir_.Read("MEMOF.NOT"), "");
}

TEST_F(RecordFilesTest, FilesAreFoundWithoutRegardToCase) {
  dir_.Write("shop.db", "abcdefgh");
  const int f = files_.OpenRecordFile("SHOP.DB", 4);
  EXPECT_EQ(files_.RecordFileCount(f), 2);
  std::string r;
  ASSERT_TRUE(files_.ReadFileRecord(f, 2, r));
  EXPECT_EQ(r, "efgh");
  struct stat st {};
  EXPECT_NE(stat(dir_.File("SHOP.DB").c_str(), &st), 0);  // no second file made
}

TEST_F(RecordFilesTest, TornLastRecordIsIgnoredAndOverwrittenByTheNextAppend) {
  dir_.Write("T.DB", "aaaabbbbcc");
  const int f = files_.OpenRecordFile("T.DB", 4);
  EXPECT_EQ(files_.RecordFileCount(f), 2);
  std::string r;
  EXPECT_FALSE(files_.ReadFileRecord(f, 3, r));
  EXPECT_EQ(r, "    ");
  EXPECT_EQ(files_.WriteFileRecord(f, 0, "dddd"), 3);
  EXPECT_EQ(dir_.Read("T.DB"), "aaaabbbbdddd");
}

// Record numbers at the edges of a file of three records: 1 to the count
// read and rewrite in place, anything else reads as blanks or appends.
TEST_F(RecordFilesTest, RecordNumbersAtTheEdgesOfTheFile) {
  const struct {
    int32_t recNo;
    bool onFile;        // ReadFileRecord finds it
    int32_t writtenAs;  // the number WriteFileRecord gives it
  } cases[] = {{-1, false, 4}, {0, false, 4}, {1, true, 1},
               {3, true, 3},   {4, false, 4}, {5, false, 4}};
  for (const auto& c : cases) {
    dir_.Write("E.DB", "aaaabbbbcccc");
    const int f = files_.OpenRecordFile("E.DB", 4);
    std::string r;
    if (c.recNo >= 1) {
      EXPECT_EQ(files_.ReadFileRecord(f, c.recNo, r), c.onFile) << c.recNo;
      EXPECT_EQ(r, c.onFile ? std::string(4, static_cast<char>('a' + c.recNo - 1)) : "    ");
    }
    EXPECT_EQ(files_.WriteFileRecord(f, c.recNo, "ZZZZ"), c.writtenAs) << c.recNo;
    std::string expected = "aaaabbbbcccc";
    if (c.writtenAs <= 3) {
      expected.replace(static_cast<size_t>(c.writtenAs - 1) * 4, 4, "ZZZZ");
    } else {
      expected += "ZZZZ";
    }
    EXPECT_EQ(dir_.Read("E.DB"), expected) << c.recNo;
    files_.CloseRecordFile(f);
  }
}

TEST_F(RecordFilesTest, ReadingPastTheEndGivesTheEmptyRecord) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  values[2][0] = "left over";
  ReadRecord(files_, 1, values, defs);
  EXPECT_EQ(values[0][0], std::string(8, ' ') + Le32(0) + Le16(kNullInteger));
  EXPECT_EQ(values[0][0], EmptyRecord(defs));
  EXPECT_EQ(values[2][0], "");
}

TEST_F(RecordFilesTest, RecordNumberZeroOrLessIsError63) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  for (int32_t bad : {0, -1, INT32_MIN}) {
    EXPECT_EQ(ErrorOf([&] { ReadRecord(files_, bad, values, defs); }), kErrBadRecordNumber) << bad;
  }
  const int ndx = files_.OpenIndexFile("MEMOF.NDX", 12);
  EXPECT_EQ(ErrorOf([&] { files_.WriteIndexEntry(ndx, 0, 1, "KEY"); }), kErrBadRecordNumber);
}

TEST_F(RecordFilesTest, MemoTextIsStoredAndReadBack) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  int32_t recNo = 0;
  values[0][0] = MemoRecord("A", 0);
  values[2][0] = std::string("line one\x14line two\x14", 18);
  WriteRecord(files_, recNo, values, defs);
  EXPECT_EQ(dir_.Read("MEMOF.NOT"), Le16(18) + values[2][0]);
  EXPECT_EQ(dir_.Read("MEMOF.DB"), MemoRecord("A", 1));
  const std::string memo = values[2][0];
  values[2][0].clear();
  values[0][0].clear();
  ReadRecord(files_, 1, values, defs);
  EXPECT_EQ(values[2][0], memo);
  EXPECT_EQ(values[0][0], MemoRecord("A", 1));
}

// A note's length word holds at most 32767 characters: a memo of that length
// is stored whole, a longer one is cut to it.
TEST_F(RecordFilesTest, MemoLengthStopsAt32767) {
  const struct {
    size_t length;
    size_t stored;
  } cases[] = {{32766, 32766}, {32767, 32767}, {32768, 32767}, {40000, 32767}};
  for (const auto& c : cases) {
    FieldDefs defs = MemoForm();
    FormValues values(4);
    OpenFormFiles(files_, "MEMOF", values, defs);
    int32_t recNo = 0;
    values[0][0] = MemoRecord("A", 0);
    values[2][0] = std::string(c.length, 'm');
    WriteRecord(files_, recNo, values, defs);
    EXPECT_EQ(dir_.Read("MEMOF.NOT"), Le16(static_cast<int>(c.stored)) + std::string(c.stored, 'm'))
        << c.length;
    values[2][0].clear();
    ReadRecord(files_, recNo, values, defs);
    EXPECT_EQ(values[2][0].size(), c.stored) << c.length;
    files_.CloseAllFiles();
    OsUnlink("MEMOF.DB");
    OsUnlink("MEMOF.NOT");
  }
}

// Record 1's memo is rewritten; record 2 (when present) has a note after it.
struct MemoCase {
  const char* name;
  bool noteAfter;          // another entry follows record 1's
  size_t newLength;        // 0: cleared
  int32_t expectedP;       // record 1's position afterwards
  int64_t expectedGrowth;  // notes file growth
};

class MemoPlacementTest : public RecordFilesTest, public ::testing::WithParamInterface<MemoCase> {};

TEST_P(MemoPlacementTest, FollowsThePlacementRules) {
  const MemoCase& c = GetParam();
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  int32_t recNo = 0;
  values[0][0] = MemoRecord("ONE", 0);
  values[2][0] = std::string(10, 'x');
  WriteRecord(files_, recNo, values, defs);
  if (c.noteAfter) {
    recNo = 0;
    values[0][0] = MemoRecord("TWO", 0);
    values[2][0] = "abc";
    WriteRecord(files_, recNo, values, defs);
  }
  const std::string before = dir_.Read("MEMOF.NOT");
  ReadRecord(files_, 1, values, defs);
  values[2][0] = std::string(c.newLength, 'y');
  recNo = 1;
  WriteRecord(files_, recNo, values, defs);
  EXPECT_EQ(recNo, 1);
  const std::string after = dir_.Read("MEMOF.NOT");
  EXPECT_EQ(static_cast<int64_t>(after.size()) - static_cast<int64_t>(before.size()),
            c.expectedGrowth);
  const std::string data = dir_.Read("MEMOF.DB");
  ASSERT_GE(data.size(), 14u);
  EXPECT_EQ(le::S32(data, 8), c.expectedP);
  if (c.newLength > 0) {
    EXPECT_EQ(after.substr(static_cast<size_t>(c.expectedP) - 1, 2 + c.newLength),
              Le16(static_cast<int>(c.newLength)) + std::string(c.newLength, 'y'));
  }
  // The other record's note is untouched, and record 1 reads back its new memo.
  if (c.noteAfter) {
    ReadRecord(files_, 2, values, defs);
    EXPECT_EQ(values[2][0], "abc");
  }
  ReadRecord(files_, 1, values, defs);
  EXPECT_EQ(values[2][0], std::string(c.newLength, 'y'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoPlacementTest,
    ::testing::Values(
        // 10 + 2 bytes at 1, "abc" + 2 at 13: the longer text moves to the end (18).
        MemoCase{"LongerMovesToTheEnd", true, 15, 18, 17},
        // The last entry of the file grows in place.
        MemoCase{"LongerLastEntryStays", false, 15, 1, 5}, MemoCase{"ShorterStays", true, 5, 1, 0},
        MemoCase{"ClearedStoresZero", true, 0, 0, 0}),
    [](const ::testing::TestParamInfo<MemoCase>& info) { return std::string(info.param.name); });

TEST_F(RecordFilesTest, BrokenNotePositionsGiveAnEmptyMemo) {
  // Positions past the file, into the last byte, and a length running past the end.
  dir_.Write("MEMOF.NOT", Le16(40) + "short");
  dir_.Write("MEMOF.DB",
             MemoRecord("A", 1000) + MemoRecord("B", 7) + MemoRecord("C", -5) + MemoRecord("D", 1));
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  for (int32_t n : {1, 2, 3}) {
    values[2][0] = "stale";
    ReadRecord(files_, n, values, defs);
    EXPECT_EQ(values[2][0], "") << n;
  }
  ReadRecord(files_, 4, values, defs);
  EXPECT_EQ(values[2][0], "short");  // what is there, never more than the file holds

  // Saving record 1 with a memo puts the note at the end instead of nowhere.
  values[2][0] = "new note";
  int32_t recNo = 1;
  ReadRecord(files_, 1, values, defs);
  values[2][0] = "new note";
  WriteRecord(files_, recNo, values, defs);
  ReadRecord(files_, 1, values, defs);
  EXPECT_EQ(values[2][0], "new note");
  EXPECT_EQ(le::S32(dir_.Read("MEMOF.DB"), 8), 8);
}

TEST_F(RecordFilesTest, IndexEntriesAreAppendedAndRewrittenByNumber) {
  const int ndx = files_.OpenIndexFile("PRODUCT.NDX", 12);
  files_.WriteIndexEntry(ndx, 1, 1, "AB");
  files_.WriteIndexEntry(ndx, 2, 2, "LONGERTHAN8");
  EXPECT_EQ(dir_.Read("PRODUCT.NDX"), Le32(1) + "AB      " + Le32(2) + "LONGERTH");
  files_.WriteIndexEntry(ndx, 2, 2, "NEW");
  EXPECT_EQ(dir_.Read("PRODUCT.NDX"), Le32(1) + "AB      " + Le32(2) + "NEW     ");
  EXPECT_EQ(files_.IndexEntryCount(ndx), 2);

  const int inv = files_.OpenIndexFile("INVOI.NDX", 22);
  files_.WriteIndexEntry(inv, 1, 1, "INV-0001  CUST1");
  EXPECT_EQ(dir_.Read("INVOI.NDX"), Le32(1) + "INV-0001  " + "CUST1   ");
  EXPECT_EQ(files_.FindKey(inv, 8, "CUST1", KeyTrim::Right, 10), 1);
  EXPECT_EQ(files_.FindKey(inv, 10, "INV-0001", KeyTrim::Right), 1);
}

TEST_F(RecordFilesTest, FindKeyComparisonRules) {
  dir_.Write("K.NDX",
             Le32(1) + "AB      " + Le32(2) + std::string("\0CD\0    ", 8) + Le32(3) + "ab      ");
  const int ndx = files_.OpenIndexFile("K.NDX", 12);
  struct Case {
    const char* key;
    KeyTrim trim;
    int32_t expected;
  };
  const Case cases[] = {
      {"AB", KeyTrim::Right, 1},
      {"AB   ", KeyTrim::Right, 1},
      {" AB", KeyTrim::Right, kKeyNotFound},
      {" AB", KeyTrim::Both, 1},
      {"ab", KeyTrim::Right, 3},
      {"CD", KeyTrim::Right, kKeyNotFound},
      {"CD", KeyTrim::Both, 2},
      {"", KeyTrim::Right, kKeyNotFound},
      {"ABC", KeyTrim::Both, kKeyNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_.FindKey(ndx, 8, c.key, c.trim), c.expected)
        << '"' << c.key << "\" " << (c.trim == KeyTrim::Right ? "right" : "both");
  }
  const int empty = files_.OpenIndexFile("EMPTY.NDX", 12);
  EXPECT_EQ(files_.FindKey(empty, 8, "AB", KeyTrim::Right), kKeyNotFound);
}

TEST_F(RecordFilesTest, FindAllKeysReportsEveryEqualEntry) {
  dir_.Write("D.NDX", Le32(1) + "X1      " + Le32(2) + "Y       " + Le32(3) + "X1      ");
  const int ndx = files_.OpenIndexFile("D.NDX", 12);
  EXPECT_EQ(files_.FindAllKeys(ndx, 8, "X1", KeyTrim::Right), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(files_.FindAllKeys(ndx, 8, " X1", KeyTrim::Right).empty());
  const std::vector<IndexEntry> all = files_.ReadIndex(ndx);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].RecNo, 2);
  EXPECT_EQ(all[1].Key, "Y       ");
}

// The scan compares keys where they lie in its block; it must agree with
// KeysEqual on every entry, whatever blanks and NULs a key holds, for both
// rules, any key width and offset, across block boundaries.
TEST_F(RecordFilesTest, FindAllKeysAgreesWithKeysEqualOnEveryEntry) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const char alphabet[] = {' ', '\0', 'A', 'B', 'a'};
  for (const int entryLength : {5, 9, 12, 22}) {
    const int count = 70000 / entryLength;  // more than one scan block
    std::string bytes;
    for (int n = 1; n <= count; ++n) {
      // Mostly its own number, sometimes a damaged one.
      bytes += Le32(next() % 10 == 0 ? static_cast<int32_t>(next() % 5) - 2 : n);
      for (int k = 4; k < entryLength; ++k) bytes.push_back(alphabet[next() % 5]);
    }
    dir_.Write("R.NDX", bytes);
    const int ndx = files_.OpenIndexFile("R.NDX", entryLength);
    const std::vector<IndexEntry> all = files_.ReadIndex(ndx);
    for (int round = 0; round < 12; ++round) {
      const int width = static_cast<int>(next() % static_cast<uint32_t>(entryLength));
      const int offset = static_cast<int>(next() % 3);
      std::string key;
      const int keyLength = static_cast<int>(next() % 4);
      for (int k = 0; k < keyLength; ++k) key.push_back(alphabet[next() % 5]);
      for (const KeyTrim trim : {KeyTrim::Right, KeyTrim::Both}) {
        std::vector<int32_t> expected;
        for (const IndexEntry& e : all) {
          const std::string_view part =
              static_cast<size_t>(offset) >= e.Key.size()
                  ? std::string_view()
                  : std::string_view(e.Key).substr(static_cast<size_t>(offset),
                                                   static_cast<size_t>(width));
          if (e.RecNo == e.EntryNo && KeysEqual(key, part, trim)) expected.push_back(e.EntryNo);
        }
        EXPECT_EQ(files_.FindAllKeys(ndx, width, key, trim, offset), expected)
            << "entry " << entryLength << " width " << width << " offset " << offset;
        EXPECT_EQ(files_.FindKey(ndx, width, key, trim, offset),
                  expected.empty() ? 0 : expected[0]);
      }
    }
    files_.CloseRecordFile(ndx);
  }
}

TEST_F(RecordFilesTest, ScansReadEveryRecordInOrderAcrossBlocks) {
  // 7-byte records, more than a few scan blocks' worth.
  constexpr int kCount = 30000;
  std::string bytes;
  for (int i = 1; i <= kCount; ++i) {
    char rec[8];
    std::snprintf(rec, sizeof rec, "%07d", i);
    bytes.append(rec, 7);
  }
  bytes += "xyz";  // a torn tail
  dir_.Write("S.DB", bytes);
  const int f = files_.OpenRecordFile("S.DB", 7);
  int32_t expected = 100;
  bool inOrder = true;
  files_.ScanRecords(f, 100, [&](int32_t n, std::string_view r) {
    char want[8];
    std::snprintf(want, sizeof want, "%07d", n);
    inOrder = inOrder && n == expected && r == std::string_view(want, 7);
    ++expected;
    return true;
  });
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, kCount + 1);
  int visited = 0;
  files_.ScanRecords(f, 1, [&](int32_t, std::string_view) { return ++visited < 3; });
  EXPECT_EQ(visited, 3);
}

TEST_F(RecordFilesTest, OpenFailuresCarryTheirErrorNumbers) {
  struct Case {
    int err;
    int expected;
  };
  const Case cases[] = {{EACCES, 75}, {EPERM, 75},  {EROFS, 75},  {EMFILE, 67}, {ENFILE, 67},
                        {EIO, 25},    {ENOSPC, 61}, {ENOENT, 53}, {ELOOP, 76}};
  for (const Case& c : cases) {
    OsInjectFault(OsOp::Open, 1, c.err);
    EXPECT_EQ(ErrorOf([&] { files_.OpenRecordFile("X.DB", 10); }), c.expected) << c.err;
  }
  EXPECT_EQ(ErrorOf([&] { files_.OpenRecordFile("MISSING.DB", 10, true); }), kErrFileNotFound);
  struct stat st {};
  EXPECT_NE(stat(dir_.File("MISSING.DB").c_str(), &st), 0);
}

TEST_F(RecordFilesTest, DataFileThatIsADirectoryIsAnAccessError) {
  // Works for root too, where file permissions would not stop the open.
  ASSERT_EQ(mkdir(dir_.File("MEMOF.DB").c_str(), 0755), 0);
  FieldDefs defs = MemoForm();
  FormValues values(4);
  EXPECT_EQ(ErrorOf([&] { OpenFormFiles(files_, "MEMOF", values, defs); }), kErrAccessDenied);
  rmdir(dir_.File("MEMOF.DB").c_str());
}

TEST_F(RecordFilesTest, DataFileWithoutPermissionIsAnAccessError) {
  // Root opens any file whatever its mode; the directory case above covers it.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  dir_.Write("LOCKED.DB", "abcd");
  ASSERT_EQ(chmod(dir_.File("LOCKED.DB").c_str(), 0), 0);
  EXPECT_EQ(ErrorOf([&] { files_.OpenRecordFile("LOCKED.DB", 4); }), kErrAccessDenied);
  chmod(dir_.File("LOCKED.DB").c_str(), 0644);
}

TEST_F(RecordFilesTest, TooManyOpenFilesIs67AndClosingAllFreesThem) {
  int opened = 0;
  const int err = ErrorOf([&] {
    for (int i = 0; i < 1000; ++i) {
      files_.OpenRecordFile("MANY.DB", 4);
      ++opened;
    }
  });
  EXPECT_EQ(err, kErrTooManyFiles);
  EXPECT_EQ(opened, 64);  // the 64th opens, the 65th is refused
  files_.CloseAllFiles();
  EXPECT_EQ(ErrorOf([&] { files_.OpenRecordFile("MANY.DB", 4); }), 0);
}

// File numbers run 1 .. 32767 and then start again at 1, passing over the
// numbers still in use.
TEST_F(RecordFilesTest, FileNumbersWrapAfter32767) {
  const int kept = files_.OpenRecordFile("KEEP.DB", 4);
  EXPECT_EQ(kept, 1);
  int last = kept;
  while (last < 32766) {
    last = files_.OpenRecordFile("TURN.DB", 4);
    files_.CloseRecordFile(last);
  }
  const int top = files_.OpenRecordFile("TURN.DB", 4);
  EXPECT_EQ(top, 32767);
  const int wrapped = files_.OpenRecordFile("TURN.DB", 4);
  EXPECT_EQ(wrapped, 2);  // 1 is still KEEP.DB's
  EXPECT_TRUE(files_.RecordFileOpen(kept));
}

TEST_F(RecordFilesTest, DiskFillingDuringASaveIsReportedAndEarlierRecordsSurvive) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  int32_t recNo = 0;
  values[0][0] = MemoRecord("ONE", 0);
  values[2][0] = "first note";
  WriteRecord(files_, recNo, values, defs);
  recNo = 0;
  values[0][0] = MemoRecord("TWO", 0);
  values[2][0] = "";
  WriteRecord(files_, recNo, values, defs);
  const std::string data = dir_.Read("MEMOF.DB");
  const std::string notes = dir_.Read("MEMOF.NOT");

  // The record itself cannot be completed.
  OsLimitWrites(5);
  recNo = 0;
  values[0][0] = MemoRecord("THREE", 0);
  EXPECT_EQ(ErrorOf([&] { WriteRecord(files_, recNo, values, defs); }), kErrDiskFull);
  EXPECT_EQ(dir_.Read("MEMOF.DB"), data);

  // The note goes first and fails: no record is written either.
  OsLimitWrites(3);
  recNo = 0;
  values[2][0] = "a note that does not fit";
  EXPECT_EQ(ErrorOf([&] { WriteRecord(files_, recNo, values, defs); }), kErrDiskFull);
  EXPECT_EQ(dir_.Read("MEMOF.DB"), data);
  EXPECT_EQ(dir_.Read("MEMOF.NOT"), notes);

  // Room again: the save goes through as record 3.
  OsClearFaults();
  recNo = 0;
  WriteRecord(files_, recNo, values, defs);
  EXPECT_EQ(recNo, 3);
  ReadRecord(files_, 1, values, defs);
  EXPECT_EQ(values[0][0].substr(0, 8), "ONE     ");
  EXPECT_EQ(values[2][0], "first note");
}

TEST_F(RecordFilesTest, DiskFillingWhileTheLastNoteGrowsKeepsTheOldNote) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  int32_t recNo = 0;
  values[0][0] = MemoRecord("ONE", 0);
  values[2][0] = std::string(10, 'o');
  WriteRecord(files_, recNo, values, defs);
  const std::string notes = dir_.Read("MEMOF.NOT");
  OsLimitWrites(3);
  values[2][0] = std::string(15, 'n');
  recNo = 1;
  EXPECT_EQ(ErrorOf([&] { WriteRecord(files_, recNo, values, defs); }), kErrDiskFull);
  OsClearFaults();
  EXPECT_EQ(dir_.Read("MEMOF.NOT"), notes);
  ReadRecord(files_, 1, values, defs);
  EXPECT_EQ(values[2][0], std::string(10, 'o'));
}

TEST_F(RecordFilesTest, FailedFlushIsReported) {
  const int f = files_.OpenRecordFile("F.DB", 4);
  OsInjectFault(OsOp::Sync, 1, EIO);
  EXPECT_EQ(ErrorOf([&] { files_.WriteFileRecord(f, 0, "abcd"); }), kErrDeviceFault);
}

// Outside a save, every write of a data or index file reaches the disk before
// it returns: a flush that fails is reported by each of them, so none can
// skip its flush.
TEST_F(RecordFilesTest, EveryWriteIsFlushed) {
  const int data = files_.OpenRecordFile("F.DB", 4);
  files_.WriteFileRecord(data, 0, "abcd");
  const int ndx = files_.OpenIndexFile("F.NDX", 8);
  files_.WriteIndexEntry(ndx, 1, 1, "AAAA");
  files_.WriteIndexEntry(ndx, 2, 2, "BBBB");
  const struct {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"append a record", [&] { files_.WriteFileRecord(data, 0, "efgh"); }},
      {"rewrite a record", [&] { files_.WriteFileRecord(data, 1, "ABCD"); }},
      {"append an entry", [&] { files_.WriteIndexEntry(ndx, 3, 3, "CCCC"); }},
      {"rewrite an entry", [&] { files_.WriteIndexEntry(ndx, 1, 1, "XXXX"); }},
      {"rewrite entries",
       [&] {
         files_.RewriteIndexEntries(ndx, {{1, 2, "BBBB"}}, 3);
       }},
      {"cut entries only", [&] { files_.RewriteIndexEntries(ndx, {}, 2); }},
      {"remove the last record", [&] { files_.RemoveLastRecord(data); }},
  };
  for (const auto& c : cases) {
    OsInjectFault(OsOp::Sync, 1, EIO);
    EXPECT_EQ(ErrorOf(c.write), kErrDeviceFault) << c.what;
    OsClearFaults();
  }
}

// Rewriting index entries writes them all and cuts the index before the one
// flush: when that flush fails, the entries are already in the file.
TEST_F(RecordFilesTest, RewrittenEntriesAreWrittenBeforeTheirFlush) {
  const int ndx = files_.OpenIndexFile("R.NDX", 8);
  for (int32_t n = 1; n <= 3; ++n)
    files_.WriteIndexEntry(ndx, n, n, std::string(4, static_cast<char>('a' + n)));
  OsInjectFault(OsOp::Sync, 1, EIO);
  EXPECT_EQ(ErrorOf([&] {
              files_.RewriteIndexEntries(ndx, {{1, 2, "CCCC"}, {2, 1, "BBBB"}}, 2);
            }),
            kErrDeviceFault);
  EXPECT_EQ(dir_.Read("R.NDX"), Le32(2) + "CCCC" + Le32(1) + "BBBB");
}

TEST_F(RecordFilesTest, ClosedFileNumbersAreRefused) {
  const int f = files_.OpenRecordFile("C.DB", 4);
  files_.CloseRecordFile(f);
  EXPECT_FALSE(files_.RecordFileOpen(f));
  EXPECT_EQ(ErrorOf([&] { files_.RecordFileCount(f); }), kErrBadFileNumber);
  // A new file does not take the old number at once.
  EXPECT_NE(files_.OpenRecordFile("C.DB", 4), f);
}

// The descriptors the process has open.
int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

TEST_F(RecordFilesTest, FilesBelongToTheirObjectAndCloseWithIt) {
  dir_.Write("A.DB", "abcdwxyz");
  const int before = OpenDescriptors();
  {
    RecordFiles run;
    const int a = run.OpenRecordFile("A.DB", 4);
    run.OpenIndexFile("A.NDX", 12);
    EXPECT_EQ(OpenDescriptors(), before + 2);
    // Another object's numbers are not this one's files.
    EXPECT_FALSE(files_.RecordFileOpen(a));
    EXPECT_EQ(ErrorOf([&] { files_.RecordFileCount(a); }), kErrBadFileNumber);

    // Moved, the files go with their numbers; the old object holds none.
    RecordFiles next = std::move(run);
    std::string record;
    EXPECT_TRUE(next.ReadFileRecord(a, 2, record));
    EXPECT_EQ(record, "wxyz");
    EXPECT_FALSE(run.RecordFileOpen(a));  // NOLINT(bugprone-use-after-move): left empty
    EXPECT_EQ(OpenDescriptors(), before + 2);

    // Moved over, an object's own files are closed first.
    RecordFiles fresh;
    fresh.OpenRecordFile("A.DB", 4);
    EXPECT_EQ(OpenDescriptors(), before + 3);
    next = std::move(fresh);
    EXPECT_EQ(OpenDescriptors(), before + 1);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

#ifndef WARBLE_BUILD_DIR
#define WARBLE_BUILD_DIR "."
#endif

TEST_F(RecordFilesTest, SecondProgramOnTheSameDirectoryIsRefused) {
  DataDirectoryLock lock;
  ASSERT_EQ(lock.Take(), DataLock::Taken);
  const std::string lockBytes = dir_.Read("WARBLE.LCK");
  const std::string command =
      std::string("cd '") + dir_.Path() + "' && '" + WARBLE_BUILD_DIR + "/warble' 2>&1 </dev/null";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  lock.Release();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(out, std::string(kDataDirectoryBusy) + "\n");
  // Nothing but the lock file is there, and it is as the first program left it.
  EXPECT_EQ(dir_.Read("WARBLE.LCK"), lockBytes);
  int entries = 0;
  if (DIR* d = opendir(dir_.Path().c_str())) {
    while (const dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(RecordFilesTest, LockIsExclusiveUntilGivenUpOrGone) {
  const int other = open(dir_.File("WARBLE.LCK").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  {
    DataDirectoryLock lock;
    ASSERT_EQ(lock.Take(), DataLock::Taken);
    EXPECT_EQ(lock.Take(), DataLock::Taken);  // held already: still this program's
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    lock.Release();
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(flock(other, LOCK_UN), 0);
    ASSERT_EQ(lock.Take(), DataLock::Taken);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  }
  // The lock went with its object.
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  // Held by someone else, it is busy.
  DataDirectoryLock second;
  EXPECT_EQ(second.Take(), DataLock::Busy);
  close(other);
}

TEST_F(RecordFilesTest, RemovingTheLockFileDoesNotReleaseTheDirectory) {
  DataDirectoryLock lock;
  ASSERT_EQ(lock.Take(dir_.Path()), DataLock::Taken);
  ASSERT_TRUE(std::filesystem::remove(dir_.File("WARBLE.LCK")));
  // A second program finds the directory itself held, and makes no new lock
  // file of its own.
  DataDirectoryLock second;
  EXPECT_EQ(second.Take(dir_.Path()), DataLock::Busy);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("WARBLE.LCK")));
  const int other = open(dir_.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  lock.Release();
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

}  // namespace
}  // namespace warble
