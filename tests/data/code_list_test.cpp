// Code lists read from real record files of the shipped forms: sorted by
// code without regard to case, blank keys left out, the name (or for the
// markup codes the rate) beside each code, and the place of a code in it.
#include "data/code_list.h"

#include <gtest/gtest.h>

#include <string>

#include "data/record_files.h"
#include "forms/screen_library.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

class CodeListTest : public ::testing::Test {
 protected:
  CodeListTest() { testing::CopyLibraryPair(dir_.Path()); }
  ~CodeListTest() override { files_.CloseAllFiles(); }
  // Appends a record of layout with the texts and numbers of named fields.
  void Append(int file, const FileLayout& layout,
              const std::vector<std::pair<const char*, std::string>>& texts, double rate = -1) {
    testing::NamedRecord record = testing::NamedRecord::Empty(layout.Form);
    for (const auto& [name, text] : texts) record.Set(name, text);
    if (rate >= 0) record.SetNumber("RATE", rate);
    files_.WriteFileRecord(file, 0, record.Bytes());
  }
  testing::TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(CodeListTest, SortedByCodeWithTheNameBesideIt) {
  const FileLayout customers = LoadFileLayout("Warb15.QSL", "WBCUST");
  const int file = files_.OpenRecordFile(customers.DataFile, customers.RecordLength);
  Append(file, customers, {{"ACCT", "SMITH"}, {"NAME", "  Smith Roofing  "}});
  Append(file, customers, {{"ACCT", "        "}, {"NAME", "No key"}});
  Append(file, customers, {{"ACCT", "adams"}, {"NAME", "Adams lower"}});
  Append(file, customers, {{"ACCT", "ADAMS"}, {"NAME", "Adams upper"}});
  Append(file, customers, {{"ACCT", "BAKER"}, {"NAME", "Baker"}});
  Append(file, customers, {{"ACCT", "ADAMS"}, {"NAME", "Adams again"}});
  const std::vector<CodeListEntry> list = ReadCodeList(files_, customers, file);
  struct Want {
    int32_t recNo;
    const char* code;
    const char* name;
  };
  const Want want[] = {{4, "ADAMS", "Adams upper"},
                       {6, "ADAMS", "Adams again"},
                       {3, "adams", "Adams lower"},
                       {5, "BAKER", "Baker"},
                       {1, "SMITH", "Smith Roofing"}};
  ASSERT_EQ(list.size(), std::size(want));
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].RecNo, want[i].recNo);
    EXPECT_EQ(list[i].Code, want[i].code);
    EXPECT_EQ(list[i].Name, want[i].name);
  }
  // A code on file is found as typed (trailing blanks aside); one that is
  // not gives the first code after it, or the last one past the end.
  EXPECT_EQ(CodeListPosition(list, "adams   "), 2);
  EXPECT_EQ(CodeListPosition(list, "B"), 3);
  EXPECT_EQ(CodeListPosition(list, "ZZ"), 4);
  EXPECT_EQ(CodeListPosition({}, "A"), -1);
}

TEST_F(CodeListTest, AFileWithoutANameShowsTheFieldAfterTheKey) {
  const FileLayout markups = LoadFileLayout("Warb15.QSL", "MARKUP");
  const int file = files_.OpenRecordFile(markups.DataFile, markups.RecordLength);
  Append(file, markups, {{"CODE", "STD"}}, 15.0);
  Append(file, markups, {{"CODE", "NONE"}});  // an empty rate
  const std::vector<CodeListEntry> list = ReadCodeList(files_, markups, file);
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0].Code, "NONE");
  EXPECT_EQ(list[0].Name, "");
  EXPECT_EQ(list[1].Code, "STD");
  EXPECT_EQ(list[1].Name, "   15.00");  // right-aligned in the field's 8
}

}  // namespace
}  // namespace warble
