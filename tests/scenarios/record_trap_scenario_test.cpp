// The error trap reached from the record screens: a bad record number typed
// at the retrieve prompt, and a disk that fills during a save.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "console/os_file.h"
#include "console/screen.h"
#include "tests/scenarios/harness.h"

namespace warble::scenario {
namespace {

// Whether a screen holds text anywhere on rows 1-25.
bool Holds(const Screen& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (CellText(screen, row, 1, 80).find(text) != std::string::npos) return true;
  }
  return false;
}

// Whether the screen shows text now.
bool Shows(const Scenario& s, const std::string& text) { return Holds(s.Shown(), text); }

// How many times the operator was shown text anew.
int TimesShown(Scenario& s, const std::string& text) {
  int times = 0;
  bool before = false;
  for (const Screen& frame : s.Term().Frames()) {
    const bool now = Holds(frame, text);
    times += now && !before;
    before = now;
  }
  return times;
}

TEST(RecordTrapScenario, RetrievingRecordMinusOneShowsEC63AndRestarts) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  // One product on file, so the record number prompt is asked.
  std::string product = "P1" + std::string(144, ' ');
  s.WriteDataFile("PRODUCT.DB", product);
  s.Term().RecordFrames(true);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);  // Edit Menu, Products
  s.Term().Key(F(4));
  s.Term().Type("-1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers the error form
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TimesShown(s, "Bad record number"), 1);
  EXPECT_FALSE(Shows(s, "Bad record number"));
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25u);
  EXPECT_EQ(log.substr(22, 3), " 63");
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), product);
  EXPECT_EQ(s.State().MenuNo, 2);
  EXPECT_EQ(s.State().Choice, 1);
  EXPECT_EQ(s.Cells(1, 23, 9), "Edit Menu");
}

TEST(RecordTrapScenario, DiskFullDuringASaveIsReportedAndKeepsEarlierRecords) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  const std::string product = "P1" + std::string(144, ' ');
  const std::string entry = std::string("\x01\0\0\0", 4) + "P1      ";
  s.WriteDataFile("PRODUCT.DB", product);
  s.WriteDataFile("PRODUCT.NDX", entry);
  s.Term().RecordFrames(true);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);  // Edit Menu, Products
  s.Term().Type("NEW");
  s.Term().Key(F(3));
  s.Term().Key(kEnter);  // answers the error form
  struct Limit {
    Limit() { OsLimitWrites(0); }
    ~Limit() { OsClearFaults(); }
  };
  bool ran = false;
  {
    // A disk with no room left for the whole run: opening the screen and
    // typing write nothing, the save is the first write.
    Limit limit;
    ran = s.Run();
  }
  EXPECT_FALSE(ran);
  // 61 has no form of its own; the log cannot take its record on a full disk.
  EXPECT_EQ(TimesShown(s, "Unexpected error"), 1);
  EXPECT_EQ(s.ReadDataFile("ERCODE.DB"), "");
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), product);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), entry);
  EXPECT_EQ(s.State().MenuNo, 2);
  EXPECT_EQ(s.Cells(1, 23, 9), "Edit Menu");
}

// A disk that fills between the record and its index entry leaves the code
// on file without its entry; the next time the screen opens, the entry is
// mended from the record, so the same code typed again is a duplicate.
// A save is one transaction: a disk with room for the record but not for
// the rest of the save leaves the record file and its index as they were.
// The index repair at open stays the second line of defence: a record on file
// whose index entry is missing (as an older program could leave it) is found
// after the next open.
TEST(RecordTrapScenario, ASaveCutShortByTheDiskLeavesNothingAndAMissingIndexEntryIsMended) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  const std::string product = "P1" + std::string(144, ' ');
  const std::string entry = std::string("\x01\0\0\0", 4) + "P1      ";
  s.WriteDataFile("PRODUCT.DB", product);
  s.WriteDataFile("PRODUCT.NDX", entry);
  s.Term().RecordFrames(true);
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);  // Edit Menu, Products
  s.Term().Type("NEW");
  s.Term().Key(F(3));
  s.Term().Key(kEnter);  // answers the error form
  {
    // Room for the new record and nothing more.
    struct Limit {
      Limit() { OsLimitWrites(146); }
      ~Limit() { OsClearFaults(); }
    } limit;
    EXPECT_FALSE(s.Run());
  }
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), product);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), entry);

  // The record NEW on file without its index entry.
  s.WriteDataFile("PRODUCT.DB", product + "NEW" + std::string(143, ' '));
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(kEnter);
  s.Term().Type("NEW");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(TimesShown(s, "That product code is already on file."), 1);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), entry + std::string("\x02\0\0\0", 4) + "NEW     ");
}

}  // namespace
}  // namespace warble::scenario
