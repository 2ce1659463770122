// Next numbers: the increment of the stored number as a document screen
// takes it (the file and the document's field 1), a file with nothing to
// increment, and the Next Numbers screens showing and setting the number.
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

// A data directory with the library, the console on a headless terminal and
// a document form loaded whose field 1 takes the number.
class TakeNextNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dir_.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    ResetAppState();
    ResetFormEditor();
  }
  void TearDown() override { CloseAllFiles(); }

  // Takes the number from file into a freshly loaded form and returns
  // field 1's text; the file is closed again.
  std::string Take(const std::string& form, const std::string& file, int width) {
    std::string library = App().LibraryName;
    LoadForm(library, form, values_, defs_);
    const int fileNo = TakeNextNumber(file, width, values_, defs_);
    CloseRecordFile(fileNo);
    return values_[1][0];
  }

  Scenario dir_;
  HeadlessConsole console_;
  FormValues values_;
  FieldDefs defs_;
};

TEST_F(TakeNextNumberTest, StoredNumberIsIncrementedIntoTheFormAndTheFile) {
  struct Case {
    const char* form;
    const char* file;
    int width;
    std::string stored;
    std::string next;
  };
  const Case cases[] = {
      {"INVOINO", "INVOINO.DB", 10, "INV-0099  ", "INV-0100  "},
      {"RECEPNO", "RECEPNO.DB", 5, "A9Z  ", "B0A  "},
      {"PURCHNO", "PURCHNO.DB", 10, "999       ", "000       "},
      {"VENPANO", "VENPANO.DB", 5, "1000 ", "1001 "},
      {"INVOINO", "INVOINO.DB", 10, "2026-zz-9 ", "2027-aa-0 "},
  };
  for (const Case& c : cases) {
    dir_.WriteDataFile(c.file, c.stored);
    EXPECT_EQ(Take(c.form, c.file, c.width), c.next) << c.stored;
    EXPECT_EQ(dir_.ReadDataFile(c.file), c.next) << c.stored;
    // The number is stored in the document's record as well as shown.
    EXPECT_EQ(values_[0][0].substr(0, static_cast<size_t>(c.width)), c.next) << c.stored;
  }
}

TEST_F(TakeNextNumberTest, NothingToIncrementStartsAtOne) {
  // No file, an empty file, and a record 1 of blanks or punctuation only:
  // the first document gets 1, never a blank number.
  const std::string stored[] = {"", "     ", "--/  "};
  for (const std::string& s : stored) {
    if (!s.empty()) dir_.WriteDataFile("RECEPNO.DB", s);
    EXPECT_EQ(Take("RECEPNO", "RECEPNO.DB", 5), "1    ") << '"' << s << '"';
    EXPECT_EQ(dir_.ReadDataFile("RECEPNO.DB"), "1    ");
  }
}

TEST_F(TakeNextNumberTest, TwoTakesAdvanceByTwo) {
  dir_.WriteDataFile("PURCHNO.DB", "PO-0001   ");
  Take("PURCHNO", "PURCHNO.DB", 10);
  EXPECT_EQ(Take("PURCHNO", "PURCHNO.DB", 10), "PO-0003   ");
  EXPECT_EQ(dir_.ReadDataFile("PURCHNO.DB"), "PO-0003   ");
}

TEST_F(TakeNextNumberTest, OnlyRecordOneChanges) {
  dir_.WriteDataFile("VENPANO.DB", "00041OTHER");
  Take("VENPANO", "VENPANO.DB", 5);
  EXPECT_EQ(dir_.ReadDataFile("VENPANO.DB"), "00042OTHER");
}

TEST(FollowingNumber, CarryPastTheFirstCharacterIsLost) {
  EXPECT_EQ(FollowingNumber("ZZ9", 5), "AA0  ");
  EXPECT_EQ(FollowingNumber("", 3), "1  ");
}

class NextNumberScreenScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    s.Term().RecordFrames(true);
  }
  Scenario s;
};

TEST_F(NextNumberScreenScenario, ShowsTheStoredNumber) {
  s.WriteDataFile("INVOINO.DB", "INV-0099  ");
  ChooseItem(s, 4, 1);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(10, 48, 10), "INV-0099  ");
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), "INV-0099  ");
}

TEST_F(NextNumberScreenScenario, SetNumberIsSavedAndTheNextDocumentFollowsIt) {
  ChooseItem(s, 4, 1);
  s.Term().Type("1000");
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), "1000      ");
  EXPECT_FALSE(Showed(s.Term(), "Save changes?"));

  HeadlessConsole console;
  ResetAppState();
  ResetFormEditor();
  FormValues values;
  FieldDefs defs;
  std::string library = App().LibraryName;
  LoadForm(library, "INVOINO", values, defs);
  const int fileNo = TakeNextNumber("INVOINO.DB", 10, values, defs);
  CloseRecordFile(fileNo);
  EXPECT_EQ(values[1][0], "1001      ");
  EXPECT_EQ(s.ReadDataFile("INVOINO.DB"), "1001      ");
}

TEST_F(NextNumberScreenScenario, ChangedNumberLeftWithEscIsSavedOnYes) {
  s.WriteDataFile("RECEPNO.DB", "R0007");
  ChooseItem(s, 4, 3);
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
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), "Retrieve a record"));
  EXPECT_FALSE(Showed(s.Term(), " Calculator "));
  EXPECT_EQ(s.Cells(10, 48, 5), "00012");
}

}  // namespace
}  // namespace warble::scenario
