// Next numbers: the number a document screen reads from its file (nothing
// written until it is issued), a file with nothing to increment, and the
// Next Numbers screens showing and setting the number.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/next_numbers.h"
#include "console/headless_terminal.h"
#include "data/record_files.h"
#include "forms/form_editor.h"
#include "forms/screen_library.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"

namespace warble::scenario {
namespace {

// A data directory for the next-number files.
class NextNumberFileTest : public ::testing::Test {
 protected:
  // Only its data directory is used here; Run is not called. Declared before files_, it is built
  // first and destroyed last.
  Scenario dir_;
  RecordFiles files_;
};

TEST_F(NextNumberFileTest, TheNextNumberIsReadWithoutWritingAndStoredOnlyWhenIssued) {
  struct Case {
    const char* file;
    int width;
    std::string stored;
    std::string next;
  };
  // The rightmost letter or digit goes up by one, and a carry moves left past punctuation, each
  // character keeping its kind and case. In "2026-zz-9 " the 9 turns to 0, both z's to a and the 6
  // to 7, giving "2027-aa-0 ".
  const Case cases[] = {
      {"INVOINO.DB", 10, "INV-0099  ", "INV-0100  "}, {"RECEPNO.DB", 5, "A9Z  ", "B0A  "},
      {"PURCHNO.DB", 10, "999       ", "000       "}, {"VENPANO.DB", 5, "1000 ", "1001 "},
      {"INVOINO.DB", 10, "2026-zz-9 ", "2027-aa-0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    dir_.WriteDataFile(c.file, c.stored);
    EXPECT_EQ(NextNumberIn(files_, c.file, c.width), c.next);
    // The second read must give the same number: a read that used it up would return the one
    // after.
    EXPECT_EQ(NextNumberIn(files_, c.file, c.width), c.next);
    EXPECT_EQ(dir_.ReadDataFile(c.file), c.stored);
    StoreIssuedNumber(files_, c.file, c.width, c.next);
    EXPECT_EQ(dir_.ReadDataFile(c.file), c.next);
  }
}

TEST_F(NextNumberFileTest, NothingToIncrementStartsAtOne) {
  // No file, an empty file, and a record 1 of blanks or punctuation only:
  // the first document gets 1, never a blank number.
  const std::string stored[] = {"", "     ", "--/  "};
  for (const std::string& s : stored) {
    // The empty entry writes nothing and has to stay first, or the file would still hold an
    // earlier entry's record.
    if (!s.empty()) dir_.WriteDataFile("RECEPNO.DB", s);
    EXPECT_EQ(NextNumberIn(files_, "RECEPNO.DB", 5), "1    ") << '"' << s << '"';
  }
}

TEST_F(NextNumberFileTest, OnlyRecordOneChanges) {
  // At width 5 these ten characters are two records, "00041" and "OTHER".
  dir_.WriteDataFile("VENPANO.DB", "00041OTHER");
  StoreIssuedNumber(files_, "VENPANO.DB", 5, NextNumberIn(files_, "VENPANO.DB", 5));
  EXPECT_EQ(dir_.ReadDataFile("VENPANO.DB"), "00042OTHER");
}

TEST(FollowingNumber, CarryPastTheFirstCharacterIsLost) {
  // 9 turns to 0 and both Z's to A; the carry left over adds no character, so the result keeps its
  // length and is padded to the width.
  EXPECT_EQ(FollowingNumber("ZZ9", 5), "AA0  ");
  EXPECT_EQ(FollowingNumber("", 3), "1  ");
}

class NextNumberScreenScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    // Set before Run, because the tests ask afterwards about boxes that may have closed by then.
    s.Term().RecordFrames(true);
  }
  Scenario s;
};

TEST_F(NextNumberScreenScenario, ShowsTheStoredNumber) {
  s.WriteDataFile("INVOINO.DB", "INV-0099  ");
  ChooseItem(s, 4, 1);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(10, 48, 10), "INV-0099  ");
  // Showing the number must not advance it.
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), "INV-0099  ");
}

TEST_F(NextNumberScreenScenario, SetNumberIsSavedAndTheNextDocumentFollowsIt) {
  ChooseItem(s, 4, 1);
  s.Term().Type("1000");
  // F3 saves, so the Esc after it has no change left to ask about.
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), "1000      ");
  EXPECT_FALSE(Showed(s.Term(), "Save changes?"));

  // The number set counts as the last one used, so the next document gets 1001, not 1000.
  EXPECT_EQ(NextNumberIn(s.State().Files, "INVOINO.DB", 10), "1001      ");
}

TEST_F(NextNumberScreenScenario, ChangedNumberLeftWithEscIsSavedOnYes) {
  s.WriteDataFile("RECEPNO.DB", "R0007");
  ChooseItem(s, 4, 3);
  // Five characters fill the whole record, so nothing of "R0007" is left over.
  s.Term().Type("R0500");
  s.Term().Key(kEsc);
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), "Save changes?"));
  EXPECT_EQ(s.ReadDataFile("RECEPNO.DB"), "R0500");
}

TEST_F(NextNumberScreenScenario, OnlyF3AndEscAreAnswered) {
  s.WriteDataFile("VENPANO.DB", "00012");
  ChooseItem(s, 4, 4);
  s.Term().Key(F(4));
  s.Term().Key(F(2));
  s.Term().Key(F(5));
  // No Esc is queued, so the screen is still open when the keys run out and its number can be
  // read.
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), "Retrieve a record"));
  EXPECT_FALSE(Showed(s.Term(), " Calculator "));
  EXPECT_EQ(s.Cells(10, 48, 5), "00012");
}

}  // namespace
}  // namespace warble::scenario
