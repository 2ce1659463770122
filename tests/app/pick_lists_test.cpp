// The F6 code list of a large master, read from its key index with each line
// completed as it comes into view, against the list read from the records:
// the same entries in the same order and, once every line has been shown,
// the same lines, none wider than the box; on every indexed master of the
// demo company and on generated books.
#include "app/pick_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/demo_company.h"
#include "bench/big_books.h"
#include "console/dates.h"
#include "data/file_layouts.h"
#include "data/key_index.h"
#include "data/record_files.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"

namespace warble {
namespace {

class PickListsTest : public ::testing::Test {
 protected:
  PickListsTest() { testing::CopyLibraryPair(dir_.Path()); }
  ~PickListsTest() override { files_.CloseAllFiles(); }

  // Compares both lists of every master with a key index, paging those of
  // more than `whole` records; returns how many records the lists held.
  size_t ExpectSameLists(int32_t whole) {
    size_t listed = 0;
    for (const FileEntry& entry : FileEntries()) {
      if (entry.IndexFile.empty()) continue;
      SCOPED_TRACE(std::string(entry.Form));
      MasterFile master;
      master.Layout = LoadFileLayout("Warb15.QSL", entry.Form);
      master.Data = files_.OpenRecordFile(master.Layout.DataFile, master.Layout.RecordLength);
      master.Index = OpenKeyIndex(files_, master.Layout, master.Data);
      std::vector<CodeListEntry> old;
      const std::vector<std::string> oldLines = CodeListLines(files_, master, old);
      std::vector<CodeListEntry> list;
      std::vector<std::string> lines;
      PickPages pages;
      const bool paged = CodeListPages(files_, master, list, lines, pages, whole);
      EXPECT_EQ(paged, files_.RecordFileCount(master.Data) > whole);
      if (paged) {
        // Shown out of order and twice over: the end of the list first,
        // then all of it; a line is completed once.
        const int last = static_cast<int>(lines.size()) - 1;
        pages.Fill(lines, last / 2, last);
        pages.Fill(lines, 1, last);
        for (const std::string& line : lines)
          EXPECT_LE(line.size(), static_cast<size_t>(pages.Width)) << line;
      }
      EXPECT_EQ(list.size(), old.size());
      for (size_t i = 0; i < std::min(list.size(), old.size()); ++i) {
        EXPECT_EQ(list[i].RecNo, old[i].RecNo) << i;
        EXPECT_EQ(list[i].Code, old[i].Code) << i;
      }
      EXPECT_EQ(lines, oldLines);
      listed += list.size();
    }
    return listed;
  }

  testing::TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(PickListsTest, TheDemoCompanysListsFromTheIndexAreTheListsFromTheRecords) {
  WriteDemoCompany("Warb15.QSL", DateToDays("12-24-2026"));
  // Every master paged, however few its records.
  EXPECT_GT(ExpectSameLists(0), 20U);
}

TEST_F(PickListsTest, GeneratedBooksListFromTheIndexAsF6Does) {
  const bench::BigBookLayouts big("Warb15.QSL");
  ASSERT_TRUE(bench::WriteBigBooks(big, 30000));
  // 3 000 customers: more than F6 reads whole.
  EXPECT_GE(ExpectSameLists(kWholeCodeList), 3000U);
}

}  // namespace
}  // namespace warble
