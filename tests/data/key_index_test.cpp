// Key indexes mend themselves from their records when opened: damaged
// entries of every kind, a full disk between the two writes of a save, and
// a process killed between them all leave an index that finds every record.
#include "data/key_index.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/error.h"
#include "console/os_file.h"
#include "data/record_files.h"
#include "forms/byte_order.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

// A keyed form: CODE (4 bytes, the key) and NAME (6); 10-byte records,
// 8-byte index entries.
FieldDefs KeyedForm() {
  FieldDefs defs(3);
  defs[0].FieldCount() = 2;
  defs[0].RecordLength() = 10;
  defs[1].FieldType = kUpperField;
  defs[1].FieldName = MakeText8("CODE");
  defs[1].Start = 1;
  defs[1].StoreLen = 4;
  defs[1].LeftCol = 1;
  defs[1].RightCol = 4;
  defs[2].FieldType = kTextField;
  defs[2].FieldName = MakeText8("NAME");
  defs[2].Start = 5;
  defs[2].StoreLen = 6;
  defs[2].LeftCol = 6;
  defs[2].RightCol = 11;
  return defs;
}

std::string Record(const std::string& code, const std::string& name = "") {
  std::string r = code;
  r.resize(4, ' ');
  std::string n = name;
  n.resize(6, ' ');
  return r + n;
}

std::string Entry(int32_t recNo, const std::string& key) {
  std::string b;
  le::Put32(b, static_cast<uint32_t>(recNo));
  std::string k = key;
  k.resize(4, ' ');
  return b + k;
}

class KeyIndexTest : public ::testing::Test {
 protected:
  KeyIndexTest()
      : layout_(MakeFileLayout(FileEntry{"TST", "CODE", "NAME", "TST.NDX"}, KeyedForm())) {
    OsClearFaults();
    files_.CloseAllFiles();
  }
  ~KeyIndexTest() override {
    OsClearFaults();
    files_.CloseAllFiles();
  }
  // The three records A1, B2, C3 on file.
  void ThreeRecords() { dir_.Write("TST.DB", Record("A1") + Record("B2") + Record("C3")); }
  static std::string GoodIndex() { return Entry(1, "A1") + Entry(2, "B2") + Entry(3, "C3"); }
  // Opens the data file and its index as a screen does.
  int Open(int& data) {
    data = files_.OpenRecordFile("TST.DB", layout_.RecordLength);
    return OpenKeyIndex(files_, layout_, data);
  }

  testing::TempDir dir_{true};
  RecordFiles files_;
  FileLayout layout_;
};

TEST_F(KeyIndexTest, EveryKindOfDamagedIndexIsRewrittenFromTheRecords) {
  std::string random;
  uint32_t seed = 99;
  for (int i = 0; i < 37; ++i) {
    seed = seed * 1103515245u + 12345u;
    random.push_back(static_cast<char>(seed >> 16));
  }
  struct Case {
    const char* what;
    bool exists;
    std::string index;
  };
  const Case cases[] = {
      {"missing file", false, ""},
      {"empty", true, ""},
      {"last entry missing", true, Entry(1, "A1") + Entry(2, "B2")},
      {"torn last entry", true, Entry(1, "A1") + Entry(2, "B2") + Entry(3, "C3").substr(0, 5)},
      {"zero entry", true, Entry(1, "A1") + std::string(8, '\0') + Entry(3, "C3")},
      {"negative record number", true, Entry(1, "A1") + Entry(-4, "B2") + Entry(3, "C3")},
      {"past the end", true, Entry(1, "A1") + Entry(2, "B2") + Entry(99, "C3")},
      {"another record's number", true, Entry(1, "A1") + Entry(3, "B2") + Entry(3, "C3")},
      {"key differs", true, Entry(1, "A1") + Entry(2, "ZZ") + Entry(3, "C3")},
      {"entries beyond the records", true, GoodIndex() + Entry(4, "D4") + Entry(5, "E5")},
      {"random bytes", true, random},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeRecords();
    if (c.exists) {
      dir_.Write("TST.NDX", c.index);
    } else {
      unlink(dir_.File("TST.NDX").c_str());
    }
    int data = 0;
    const int ndx = Open(data);
    EXPECT_EQ(dir_.Read("TST.NDX"), GoodIndex());
    EXPECT_EQ(files_.FindKey(ndx, 4, "A1", KeyTrim::Right), 1);
    EXPECT_EQ(files_.FindKey(ndx, 4, "B2", KeyTrim::Right), 2);
    EXPECT_EQ(files_.FindKey(ndx, 4, "C3", KeyTrim::Right), 3);
    EXPECT_EQ(files_.FindKey(ndx, 4, "D4", KeyTrim::Right), kKeyNotFound);
    files_.CloseAllFiles();
  }
}

TEST_F(KeyIndexTest, ARightIndexIsNotWrittenTo) {
  ThreeRecords();
  dir_.Write("TST.NDX", GoodIndex());
  // Any write or flush would fail: opening must need neither.
  OsInjectFault(OsOp::Write, 1, EIO);
  OsInjectFault(OsOp::Sync, 1, EIO);
  OsInjectFault(OsOp::Truncate, 1, EIO);
  int data = 0;
  EXPECT_NO_THROW(Open(data));
  EXPECT_EQ(dir_.Read("TST.NDX"), GoodIndex());
}

// Opened for a reader that checks what it finds, an index is mended when
// its entries are not one per record, and left as it stands otherwise.
TEST_F(KeyIndexTest, OpenedForReadingItIsMendedOnlyWhenTheCountsDisagree) {
  struct Case {
    const char* what;
    std::string index;
    std::string after;
  };
  const std::string stale = Entry(1, "A1") + Entry(2, "ZZ") + Entry(3, "C3");
  const Case cases[] = {
      {"last entry missing", Entry(1, "A1") + Entry(2, "B2"), GoodIndex()},
      {"torn last entry", GoodIndex().substr(0, 21), GoodIndex()},
      {"entries beyond the records", GoodIndex() + Entry(4, "D4"), GoodIndex()},
      {"right", GoodIndex(), GoodIndex()},
      {"a key differs, the counts agree", stale, stale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeRecords();
    dir_.Write("TST.NDX", c.index);
    const int data = files_.OpenRecordFile("TST.DB", layout_.RecordLength);
    OpenKeyIndexForReading(files_, layout_, data);
    EXPECT_EQ(dir_.Read("TST.NDX"), c.after);
    files_.CloseAllFiles();
  }
}

TEST_F(KeyIndexTest, FindKeyPassesOverEntriesThatCannotBeRight) {
  // Without a repair: damaged entries holding the key come first, the right
  // one last.
  dir_.Write("TST.NDX", Entry(0, "K9") + Entry(-1, "K9") + Entry(77, "K9") + Entry(4, "K9"));
  const int ndx = files_.OpenIndexFile("TST.NDX", 8);
  EXPECT_EQ(files_.FindKey(ndx, 4, "K9", KeyTrim::Right), 4);
  EXPECT_EQ(files_.FindAllKeys(ndx, 4, "K9", KeyTrim::Both), (std::vector<int32_t>{4}));
}

TEST_F(KeyIndexTest, FullDiskBetweenTheTwoWritesIsMendedOnTheNextOpen) {
  ThreeRecords();
  dir_.Write("TST.NDX", GoodIndex());
  FieldDefs defs = KeyedForm();
  FormValues values(3);
  OpenFormFiles(files_, "TST", values, defs);
  const int ndx = OpenKeyIndex(files_, layout_, defs[0].DataFileNo);
  values[0][0] = Record("D4", "Fourth");
  int32_t recNo = 4;
  // Room for the record, none for its index entry.
  OsLimitWrites(10);
  int number = 0;
  try {
    SaveKeyedRecord(files_, recNo, values, defs, layout_, ndx);
  } catch (const RuntimeError& e) {
    number = e.Number();
  }
  OsClearFaults();
  EXPECT_EQ(number, kErrDiskFull);
  EXPECT_EQ(dir_.Read("TST.NDX"), GoodIndex());  // the record is on file without its entry
  files_.CloseAllFiles();
  int data = 0;
  const int reopened = Open(data);
  EXPECT_EQ(dir_.Read("TST.NDX"), GoodIndex() + Entry(4, "D4"));
  // So the duplicate check finds the code, and a next save leaves no hole.
  EXPECT_EQ(files_.FindAllKeys(reopened, 4, "D4", KeyTrim::Right), (std::vector<int32_t>{4}));
}

TEST_F(KeyIndexTest, ProcessKilledBetweenTheTwoWritesIsMendedOnTheNextOpen) {
  ThreeRecords();
  dir_.Write("TST.NDX", GoodIndex());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FieldDefs defs = KeyedForm();
    FormValues values(3);
    OpenFormFiles(files_, "TST", values, defs);
    const int ndx = OpenKeyIndex(files_, layout_, defs[0].DataFileNo);
    values[0][0] = Record("D4", "Fourth");
    int32_t recNo = 4;
    // The record's write is the first, the index entry's the second.
    OsInjectKill(OsOp::Write, 2);
    SaveKeyedRecord(files_, recNo, values, defs, layout_, ndx);
    _exit(0);  // not reached when the kill came
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(dir_.Read("TST.DB"),
            Record("A1") + Record("B2") + Record("C3") + Record("D4", "Fourth"));
  EXPECT_EQ(dir_.Read("TST.NDX"), GoodIndex());
  int data = 0;
  const int ndx = Open(data);
  EXPECT_EQ(dir_.Read("TST.NDX"), GoodIndex() + Entry(4, "D4"));
  EXPECT_EQ(files_.FindKey(ndx, 4, "D4", KeyTrim::Right), 4);
}

}  // namespace
}  // namespace warble
