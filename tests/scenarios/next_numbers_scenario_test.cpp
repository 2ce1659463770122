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
#include "tests/named_record.h"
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

// What the Next Numbers screens take: a prefix and digits, the prefix of the
// number on file, and nothing below the highest number of that prefix the
// documents on file use (equal is fine: the next document gets one more).
TEST(CheckNextNumber, PrefixAndDigitsNotBelowANumberInUse) {
  using Kind = NumberProblem::Kind;
  struct Case {
    const char* typed;
    const char* onFile;
    std::vector<std::string> used;
    Kind what;
    const char* number;  // in use, or the prefix expected
  };
  const Case cases[] = {
      {"0-100", "", {}, Kind::NotDigits, ""},
      {"", "1000", {}, Kind::NotDigits, ""},
      {"B 1001", "", {}, Kind::NotDigits, ""},
      {"1001A", "", {}, Kind::NotDigits, ""},
      {"B-1005", "B-1000", {"B-1001", "B-1003"}, Kind::None, ""},
      {"B-1004", "B-1004", {"B-1001", "B-1004", "B-0999"}, Kind::None, ""},
      {"B-1003", "B-1004", {"B-1001", "B-1004", "B-0999"}, Kind::InUse, "B-1004"},
      {"1002", "B-1000", {}, Kind::OtherPrefix, "B-"},
      {"00999", "", {"1000", "0998"}, Kind::InUse, "1000"},
      {"12000", "9999", {"9999"}, Kind::None, ""},
      {"100", "", {"X-500", "not a number"}, Kind::None, ""},
      // A number on file that is no number sets no prefix.
      {"B-2000", "0-100", {}, Kind::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const NumberProblem problem = CheckNextNumber(c.typed, c.onFile, c.used);
    EXPECT_EQ(problem.What, c.what);
    if (c.what == Kind::InUse || c.what == Kind::OtherPrefix) {
      EXPECT_EQ(problem.Number, c.number);
    }
  }
}

// The invoice number screen refuses a number the invoices on file would
// collide with, and one that is not digits, saying so; the file keeps its
// number.
TEST_F(NextNumberScreenScenario, ANumberInUseOrNotDigitsIsRefusedAndSaid) {
  struct Case {
    const char* typed;
    const char* said;
  };
  const Case cases[] = {
      {"B-1002", "A document on file has number B-1004"},
      {"0-100", "numbers on file have: B-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Scenario run;
    run.WriteDataFile("INVOINO.DB", "B-1004    ");
    std::string invoices;
    for (const char* number : {"B-1003", "B-1004"}) {
      invoices += NamedRecord::Blank("INVOI").Set("INVNO", number).Bytes();
    }
    run.WriteDataFile("INVOI.DB", invoices);
    ChooseItem(run, 4, 1);
    run.Term().Type(c.typed);
    run.Term().Key(F(3));
    EXPECT_FALSE(run.Run());
    EXPECT_NE(run.Term().Dump().find(c.said), std::string::npos);
    EXPECT_EQ(run.ReadDataFile("INVOINO.DB"), "B-1004    ");
  }
  // A number above those in use is saved.
  s.WriteDataFile("INVOINO.DB", "B-1004    ");
  s.WriteDataFile("INVOI.DB", NamedRecord::Blank("INVOI").Set("INVNO", "B-1004").Bytes());
  ChooseItem(s, 4, 1);
  s.Term().Type("B-1010");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), "B-1010    ");
}

}  // namespace
}  // namespace warble::scenario
