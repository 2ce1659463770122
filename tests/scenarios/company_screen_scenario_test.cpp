// The company screen: record 1 of COMPINF.DB created from an empty file,
// shown again on the next visit and on the next run, and rewritten in place.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"

namespace warble::scenario {
namespace {

// Plays queued keys through the company screen and compares the COMPINF.DB it leaves with records
// built field by field from an empty one. The fixture gives each test its own Scenario. Keys wait
// in the terminal until Run, so a test queues them first and looks at the file and the cells after
// it; a second Run in the same test works on the same data directory.
class CompanyScreenScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running too, so the bodies need no library check of
    // their own.
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    s.Term().RecordFrames(true);
  }
  Scenario s;
};

TEST_F(CompanyScreenScenario, SaveOnAnEmptyFileCreatesRecordOneAndTheNextRunShowsIt) {
  ChooseItem(s, 1, 1);
  s.Term().Type("Acme Drywall");
  s.Term().Key(kEnter);
  s.Term().Type("12 Main St");
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  const std::string expected =
      NamedRecord::Empty("COMPINF").Set("NAME", "Acme Drywall").Set("ADDR1", "12 Main St").Bytes();
  EXPECT_EQ(s.ReadDataFile("COMPINF.DB"), expected);

  // The program run again on the same directory shows the saved record.
  ChooseItem(s, 1, 1);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(4, 18, 12), "Acme Drywall");
  EXPECT_EQ(s.Cells(5, 18, 10), "12 Main St");
}

TEST_F(CompanyScreenScenario, ASecondSaveRewritesRecordOne) {
  s.WriteDataFile("COMPINF.DB", NamedRecord::Empty("COMPINF").Set("NAME", "Old Name").Bytes());
  ChooseItem(s, 1, 1);
  s.Term().Type("New Name");
  s.Term().Key(F(3));
  // F3 keeps record 1 on screen with the cursor on the name, so this replaces the name just saved
  // rather than filling a new record.
  s.Term().Type("Newer Name");
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("COMPINF.DB"),
            NamedRecord::Empty("COMPINF").Set("NAME", "Newer Name").Bytes());
  EXPECT_FALSE(Showed(s.Term(), "Save changes?"));
}

TEST_F(CompanyScreenScenario, LeavingUnsavedChangesAsksAndNoKeepsTheFile) {
  const std::string stored = NamedRecord::Empty("COMPINF").Set("NAME", "Kept Name").Bytes();
  s.WriteDataFile("COMPINF.DB", stored);
  ChooseItem(s, 1, 1);
  s.Term().Type("Typed");
  s.Term().Key(kEsc);
  s.Term().Type("N");
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), "Save changes?"));
  EXPECT_EQ(s.ReadDataFile("COMPINF.DB"), stored);
}

TEST_F(CompanyScreenScenario, RetrieveAndNewKeysAreNotAnswered) {
  s.WriteDataFile("COMPINF.DB", NamedRecord::Empty("COMPINF").Set("NAME", "Acme").Bytes());
  ChooseItem(s, 1, 1);
  s.Term().Key(F(4));
  // F2 would leave an empty form if it were answered, so the stored name still in its cells shows
  // that it was not.
  s.Term().Key(F(2));
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), "Retrieve a record"));
  EXPECT_EQ(s.Cells(4, 18, 4), "Acme");
}

}  // namespace
}  // namespace warble::scenario
