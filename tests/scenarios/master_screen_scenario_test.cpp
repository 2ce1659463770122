// The master-file screens run through the menu with the keyboard: new
// records and their index entries, saves of retrieved records in place, the
// retrieve prompt and its messages, the duplicate key check, the save
// question, the calculator key and a bad record number reaching the trap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"

namespace warble::scenario {
namespace {

const char kNoRecord[] = "There is no record with that number.";
const char kNoRecords[] = "This file holds no records yet";
const char kRetrievePrompt[] = "Retrieve a record";
const char kProductOnFile[] = "That product code is already on file.";
const char kAccountOnFile[] = "already on file";
const char kSaveQuestion[] = "Save changes?";

// The length of a product record.
size_t ProductLength() { return static_cast<size_t>(LayoutOf("PRODUCT").RecordLength); }

// A product record with a code and a description.
std::string Product(const std::string& code, const std::string& desc = "") {
  return NamedRecord::Empty("PRODUCT").Set("CODE", code).Set("DESC", desc);
}

// Five products P1..P5 on file, with their index.
void FiveProducts(const Scenario& s) {
  std::string db;
  std::string ndx;
  for (int i = 1; i <= 5; ++i) {
    db += Product("P" + std::to_string(i), "Item " + std::to_string(i));
    ndx += Entry(i, "P" + std::to_string(i), 8);
  }
  s.WriteDataFile("PRODUCT.DB", db);
  s.WriteDataFile("PRODUCT.NDX", ndx);
}

class MasterScreenScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    s.Term().RecordFrames(true);
  }
  Scenario s;
};

TEST_F(MasterScreenScenario, NewRecordsOnAnEmptyFileAreOneThenTwo) {
  ChooseItem(s, 2, 1);
  s.Term().Type("AB");
  s.Term().Key(kEnter);
  s.Term().Type("Claw hammer");
  s.Term().Key(F(3));
  s.Term().Type("CD");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), Product("AB", "Claw hammer") + Product("CD"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), Entry(1, "AB", 8) + Entry(2, "CD", 8));
  // Nothing was changed on the screen left, so nothing was asked.
  EXPECT_FALSE(Showed(s.Term(), kSaveQuestion));
  EXPECT_FALSE(Showed(s.Term(), kProductOnFile));
}

TEST_F(MasterScreenScenario, RetrievedRecordIsRewrittenInPlace) {
  FiveProducts(s);
  const std::string before = s.ReadDataFile("PRODUCT.DB");
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("3");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // past the code, unchanged
  s.Term().Type("Box of nails");
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  const std::string after = s.ReadDataFile("PRODUCT.DB");
  ASSERT_EQ(after.size(), 5U * ProductLength());
  EXPECT_EQ(after.substr(0, 2 * ProductLength()), before.substr(0, 2 * ProductLength()));
  EXPECT_EQ(after.substr(2 * ProductLength(), ProductLength()), Product("P3", "Box of nails"));
  EXPECT_EQ(after.substr(3 * ProductLength()), before.substr(3 * ProductLength()));
  std::string ndx;
  for (int i = 1; i <= 5; ++i) ndx += Entry(i, "P" + std::to_string(i), 8);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), ndx);
}

TEST_F(MasterScreenScenario, RetrievedRecordShowsItsFields) {
  FiveProducts(s);
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("4");
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(4, 18, 8), "P4      ");
  EXPECT_EQ(s.Cells(5, 18, 6), "Item 4");
  EXPECT_EQ(s.State().Form.RecNo, 4);
  EXPECT_EQ(s.State().Form.RecCount, 5);
}

TEST_F(MasterScreenScenario, NumberAboveTheCountShowsNoRecAndAsksAgainEscReadsNothing) {
  FiveProducts(s);
  const std::string before = s.ReadDataFile("PRODUCT.DB");
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("7");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers "NOREC"
  s.Term().Key(kEsc);    // leaves the second prompt
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kNoRecord), 1);
  EXPECT_EQ(Appearances(s.Term(), kRetrievePrompt), 2);
  // Nothing was read: the form is still the empty new record.
  EXPECT_EQ(s.Cells(4, 18, 8), "        ");
  EXPECT_EQ(s.State().Form.RecNo, 6);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), before);
}

TEST_F(MasterScreenScenario, EscAtThePromptKeepsTheRecordShownInItsPlace) {
  FiveProducts(s);
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("3");
  s.Term().Key(kEnter);
  s.Term().Key(F(4));
  s.Term().Key(kEsc);
  s.Term().Key(kEnter);  // past the code, unchanged
  s.Term().Type("Pliers");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string after = s.ReadDataFile("PRODUCT.DB");
  ASSERT_EQ(after.size(), 5U * ProductLength());
  EXPECT_EQ(after.substr(2 * ProductLength(), ProductLength()), Product("P3", "Pliers"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX").size(), 5U * 12);
}

TEST_F(MasterScreenScenario, AfterEscAtThePromptASaveAppends) {
  FiveProducts(s);
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Key(kEsc);
  s.Term().Type("NEW");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string after = s.ReadDataFile("PRODUCT.DB");
  ASSERT_EQ(after.size(), 6U * ProductLength());
  EXPECT_EQ(after.substr(5 * ProductLength()), Product("NEW"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX").substr(5 * 12), Entry(6, "NEW", 8));
}

TEST_F(MasterScreenScenario, RetrieveOnAnEmptyFileShowsNoRecs) {
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Key(kEnter);  // answers "NORECS"
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kNoRecords), 1);
  EXPECT_FALSE(Showed(s.Term(), kRetrievePrompt));
}

TEST_F(MasterScreenScenario, DuplicateCodeIsRefusedAndTheCursorGoesBack) {
  s.WriteDataFile("PRODUCT.DB", Product("AB"));
  s.WriteDataFile("PRODUCT.NDX", Entry(1, "AB", 8));
  ChooseItem(s, 2, 1);
  s.Term().Type("AB");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers "PRODEXE"
  // Typed where the cursor went back to: the emptied code field.
  s.Term().Type("ABC");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  const int beepsBefore = s.Term().Beeps();
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kProductOnFile), 1);
  // The three notes of the alert.
  EXPECT_EQ(s.Term().Beeps() - beepsBefore, 3);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), Product("AB") + Product("ABC"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), Entry(1, "AB", 8) + Entry(2, "ABC", 8));
}

TEST_F(MasterScreenScenario, DuplicateMessageEmptiesTheKey) {
  s.WriteDataFile("PRODUCT.DB", Product("AB"));
  s.WriteDataFile("PRODUCT.NDX", Entry(1, "AB", 8));
  ChooseItem(s, 2, 1);
  s.Term().Type("AB");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers "PRODEXE"
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.Cells(4, 18, 8), "        ");
  EXPECT_EQ(s.State().Form.Edit.FieldNo, 1);
}

TEST_F(MasterScreenScenario, KeyStoredTwiceGivesTheMessageTwice) {
  s.WriteDataFile("PRODUCT.DB", Product("AB") + Product("AB"));
  s.WriteDataFile("PRODUCT.NDX", Entry(1, "AB", 8) + Entry(2, "AB", 8));
  ChooseItem(s, 2, 1);
  s.Term().Type("AB");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Key(kEsc);  // the other button answers the second message
  const int beepsBefore = s.Term().Beeps();
  EXPECT_FALSE(s.Run());
  // Two alerts, and the Esc went to the second message rather than leaving
  // the screen, which is still up with the code emptied.
  EXPECT_TRUE(Showed(s.Term(), kProductOnFile));
  EXPECT_EQ(s.Term().Beeps() - beepsBefore, 6);
  EXPECT_EQ(s.Cells(1, 69, 12), "Product File");
  EXPECT_EQ(s.Cells(4, 18, 8), "        ");
}

TEST_F(MasterScreenScenario, LeadingBlankIsNotADuplicate) {
  s.WriteDataFile("PRODUCT.DB", Product("AB"));
  s.WriteDataFile("PRODUCT.NDX", Entry(1, "AB", 8));
  ChooseItem(s, 2, 1);
  s.Term().Type(" AB");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), kProductOnFile));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), Entry(1, "AB", 8) + Entry(2, " AB", 8));
}

TEST_F(MasterScreenScenario, ChangedKeyOfARetrievedRecordReplacesItsIndexEntry) {
  FiveProducts(s);
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("2");
  s.Term().Key(kEnter);
  s.Term().Type("ZZ");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  const std::string db = s.ReadDataFile("PRODUCT.DB");
  ASSERT_EQ(db.size(), 5U * ProductLength());
  EXPECT_EQ(db.substr(ProductLength(), ProductLength()), Product("ZZ", "Item 2"));
  std::string ndx;
  for (int i = 1; i <= 5; ++i) ndx += Entry(i, i == 2 ? "ZZ" : "P" + std::to_string(i), 8);
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"), ndx);
}

TEST_F(MasterScreenScenario, RetrievedRecordTypingItsOwnKeyAgainIsNoDuplicate) {
  FiveProducts(s);
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("2");
  s.Term().Key(kEnter);
  s.Term().Type("P2");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), kProductOnFile));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB").size(), 5U * ProductLength());
}

TEST_F(MasterScreenScenario, RetrievedRecordTakingAnotherRecordsKeyIsADuplicate) {
  FiveProducts(s);
  const std::string before = s.ReadDataFile("PRODUCT.DB");
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("2");
  s.Term().Key(kEnter);
  s.Term().Type("P1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers "PRODEXE"
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kProductOnFile), 1);
  EXPECT_EQ(s.Cells(4, 18, 8), "        ");
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), before);
}

TEST_F(MasterScreenScenario, CustomerKeyFieldTwoIsChecked) {
  const std::string customer = NamedRecord::Empty("WBCUST").Set("ACCT", "SMITH");
  s.WriteDataFile("WBCUST.DB", customer);
  s.WriteDataFile("WBCUST.NDX", Entry(1, "SMITH", 8));
  ChooseItem(s, 2, 2);
  s.Term().Key(kEnter);  // past field 1
  s.Term().Type("SMITH");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers "CUSTEXE"
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kAccountOnFile), 1);
  EXPECT_EQ(s.State().Form.Edit.FieldNo, 2);
  EXPECT_EQ(s.ReadDataFile("WBCUST.DB"), customer);
}

TEST_F(MasterScreenScenario, ChangesMadeBeforeADuplicateMessageStillAskOnLeaving) {
  s.WriteDataFile("WBCUST.DB", NamedRecord::Empty("WBCUST").Set("ACCT", "SMITH"));
  s.WriteDataFile("WBCUST.NDX", Entry(1, "SMITH", 8));
  ChooseItem(s, 2, 2);
  s.Term().Type("C");  // field 1 changed
  s.Term().Key("\t");
  s.Term().Type("SMITH");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers "CUSTEXE"
  s.Term().Key(kEsc);    // leaves the screen
  s.Term().Type("N");    // does not save
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kAccountOnFile), 1);
  EXPECT_EQ(Appearances(s.Term(), kSaveQuestion), 1);
  EXPECT_EQ(s.ReadDataFile("WBCUST.DB").size(),
            static_cast<size_t>(LayoutOf("WBCUST").RecordLength));
}

TEST_F(MasterScreenScenario, LeavingWithChangesAsksAndSavesWithTheIndexOnYes) {
  ChooseItem(s, 2, 7);
  s.Term().Type("DRY");
  s.Term().Key(kEnter);
  s.Term().Key(kEsc);
  s.Term().Type("y");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kSaveQuestion), 1);
  EXPECT_EQ(s.ReadDataFile("SERVICE.DB"), NamedRecord::Empty("SERVICE").Set("CODE", "DRY").Bytes());
  EXPECT_EQ(s.ReadDataFile("SERVICE.NDX"), Entry(1, "DRY", 4));
}

TEST_F(MasterScreenScenario, SaveQuestionOnLeavingYesSavesNoDiscardsEscGoesBack) {
  struct Case {
    const char* answer;
    bool saved;
    bool left;  // the screen was left
  };
  for (const Case& c : {Case{"Y", true, true}, Case{"N", false, true}, Case{kEsc, true, false}}) {
    SCOPED_TRACE(c.answer);
    Scenario t;
    t.Term().RecordFrames(true);
    ChooseItem(t, 2, 1);
    t.Term().Type("AB");
    t.Term().Key(kEnter);
    t.Term().Type("Claw hammer");
    t.Term().Key(kEsc);
    t.Term().Pause(2);
    t.Term().Key(c.answer);
    // Back on the screen the entry is as it was, and F3 saves it; a screen
    // left has the menu take the key.
    t.Term().Key(F(3));
    EXPECT_FALSE(t.Run());
    EXPECT_EQ(Appearances(t.Term(), kSaveQuestion), 1);
    EXPECT_TRUE(Showed(t.Term(), "[ Esc - Go back ]"));
    EXPECT_EQ(t.ReadDataFile("PRODUCT.DB"), c.saved ? Product("AB", "Claw hammer") : "");
    EXPECT_EQ(t.ReadDataFile("PRODUCT.NDX"), c.saved ? Entry(1, "AB", 8) : "");
    EXPECT_EQ(t.Cells(1, 69, 12) == "Product File", !c.left);
  }
}

TEST_F(MasterScreenScenario, EscOnTheSaveQuestionOfNewOrRetrieveKeepsTheEntry) {
  FiveProducts(s);
  const std::string before = s.ReadDataFile("PRODUCT.DB");
  ChooseItem(s, 2, 1);
  s.Term().Type("AB");
  s.Term().Key(kEnter);
  s.Term().Key(F(2));
  s.Term().Pause(2);
  s.Term().Key(kEsc);  // back: nothing is cleared
  s.Term().Key(F(4));
  s.Term().Pause(2);
  s.Term().Key(kEsc);  // back: nothing is retrieved
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kSaveQuestion), 2);
  EXPECT_FALSE(Showed(s.Term(), kRetrievePrompt));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), before + Product("AB"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX").substr(5 * 12), Entry(6, "AB", 8));
}

TEST_F(MasterScreenScenario, EscClosingTheHelpBoxDoesNotLeaveTheScreen) {
  ChooseItem(s, 2, 1);
  s.Term().Type("AB");
  s.Term().Key(F(1));
  s.Term().Pause(2);
  s.Term().Key(kEsc);  // closes the help, and only that
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), kSaveQuestion));
  EXPECT_EQ(s.Cells(1, 69, 12), "Product File");
  EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), Product("AB"));
}

TEST_F(MasterScreenScenario, NewRecordKeyAsksBeforeClearingAChangedForm) {
  ChooseItem(s, 2, 5);
  s.Term().Key(kEnter);
  s.Term().Type("MU1");
  s.Term().Key(kEnter);
  s.Term().Key(F(2));
  s.Term().Type("Y");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(Appearances(s.Term(), kSaveQuestion), 1);
  EXPECT_EQ(s.ReadDataFile("MARKUP.NDX"), Entry(1, "MU1", 5));
  EXPECT_EQ(s.ReadDataFile("MARKUP.DB").size(),
            static_cast<size_t>(LayoutOf("MARKUP").RecordLength));
  EXPECT_EQ(s.State().Form.RecNo, 2);
}

TEST_F(MasterScreenScenario, CalculatorKeyOpensTheCalculatorOnMarkupCodes) {
  ChooseItem(s, 2, 5);
  s.Term().Key(F(5));
  s.Term().Key(kEsc);  // closes the calculator
  s.Term().Key(kEsc);  // leaves the screen
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), " Calculator "));
}

// The workman's comp screen names F5 in its key line, as the other master
// screens do, and answers it; the calculator writes nothing to the file.
TEST_F(MasterScreenScenario, WorkmansCompNamesAndAnswersTheCalculatorKey) {
  ChooseItem(s, 2, 4);
  s.Term().Key(F(5));
  EXPECT_FALSE(s.Run());
  EXPECT_NE(s.Term().Row(25).find("F5 Calc"), std::string::npos);
  EXPECT_TRUE(Showed(s.Term(), " Calculator "));
  EXPECT_EQ(s.ReadDataFile("WORKMAN.NDX"), "");
}

TEST_F(MasterScreenScenario, ABlankCodeIsNeverSavedAndTheCursorGoesToTheCode) {
  // Each way of reaching a save with an empty code; after the message the
  // operator types ZZ where the cursor is and saves, so the record and its
  // index entry show both that nothing blank was written and that the entry
  // was kept.
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // up to and including the refused save
    std::string db;                 // PRODUCT.DB at the end
    std::string ndx;
  };
  const std::string onFile = Product("AB", "Item");
  const std::string added = onFile + Product("ZZ", "Nails");
  const std::string addedNdx = Entry(1, "AB", 8) + Entry(2, "ZZ", 8);
  const std::vector<Case> cases = {
      {"untouched form", {F(3)}, onFile + Product("ZZ"), addedNdx},
      {"code emptied by the duplicate check",
       {"AB", kEnter, kEnter, kEnter, "Nails", F(3)},
       added,
       addedNdx},
      {"retrieved record with its code cleared",
       {F(4), "1", kEnter, "  ", F(3)},
       Product("ZZ", "Item"),
       Entry(1, "ZZ", 8)},
      {"Yes to the question on leaving", {kEnter, "Nails", kEsc, "Y"}, added, addedNdx},
      {"Yes to the question of F2", {kEnter, "Nails", F(2), "Y"}, added, addedNdx},
      {"Yes to the question of F4", {kEnter, "Nails", F(4), "Y"}, added, addedNdx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario t;
    t.Term().RecordFrames(true);
    t.WriteDataFile("PRODUCT.DB", onFile);
    t.WriteDataFile("PRODUCT.NDX", Entry(1, "AB", 8));
    ChooseItem(t, 2, 1);
    for (const std::string& k : c.keys) {
      if (k.size() == 1 || k[0] == '\0') {
        t.Term().Key(k);
      } else {
        t.Term().Type(k);
      }
      if (k == kEsc) t.Term().Pause(2);
    }
    t.Term().Key(kEnter);  // answers the message
    t.Term().Type("ZZ");
    t.Term().Key(F(3));
    EXPECT_FALSE(t.Run());
    EXPECT_EQ(Appearances(t.Term(), "This record needs a code before it can be saved."), 1);
    if (c.keys[0] != F(4)) {
      EXPECT_FALSE(Showed(t.Term(), kRetrievePrompt));
    }
    EXPECT_EQ(t.ReadDataFile("PRODUCT.DB"), c.db);
    EXPECT_EQ(t.ReadDataFile("PRODUCT.NDX"), c.ndx);
    EXPECT_EQ(t.Cells(1, 69, 12), "Product File");
  }
}

TEST_F(MasterScreenScenario, ARateRetrievedAndSavedUneditedKeepsItsDigits) {
  // A rate typed as 7.3333 into a field of two decimals, saved, then
  // retrieved and saved again without an edit: the record is unchanged.
  std::string files[2];
  for (int resave = 0; resave < 2; ++resave) {
    Scenario t;
    ChooseItem(t, 2, 4);
    t.Term().Key(kEnter);  // active
    t.Term().Type("W9");
    t.Term().Key(kEnter);
    t.Term().Type("Framing");
    t.Term().Key(kEnter);
    t.Term().Type("7.3333");
    t.Term().Key(kEnter);
    t.Term().Key(F(3));
    if (resave == 1) {
      t.Term().Key(F(4));
      t.Term().Type("1");
      t.Term().Key(kEnter);
      t.Term().Key(F(3));
    }
    EXPECT_FALSE(t.Run());
    files[resave] = t.ReadDataFile("WORKMAN.DB");
  }
  ASSERT_EQ(files[0].size(), static_cast<size_t>(LayoutOf("WORKMAN").RecordLength));
  EXPECT_EQ(NamedRecord("WORKMAN", files[0]).Text("RATE"),
            NamedRecord::Blank("WORKMAN").SetNumber("RATE", 7.3333).Text("RATE"));
  EXPECT_EQ(files[1], files[0]);
}

TEST_F(MasterScreenScenario, RecordMinusOneShowsEc63LogsItAndRestartsTheMenu) {
  FiveProducts(s);
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("-1");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // answers the error form
  EXPECT_FALSE(s.Run());
  EXPECT_TRUE(Showed(s.Term(), "Bad record number"));
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25U);
  EXPECT_EQ(log.substr(22), " 63");
  // The menu is back, on the item that failed.
  EXPECT_EQ(s.State().MenuNo, 2);
  EXPECT_EQ(s.State().Choice, 1);
  EXPECT_EQ(s.Cells(1, 23, 9), "Edit Menu");
}

TEST_F(MasterScreenScenario, DamagedFilesNeverStopTheScreen) {
  // Two records and a torn third of arbitrary bytes, and an index of two
  // entries and a torn third, none of them holding the code typed.
  std::string db;
  std::string ndx;
  for (size_t i = 0; i < 2 * ProductLength() + 8; ++i)
    db.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  for (int i = 0; i < 30; ++i) ndx.push_back(static_cast<char>((i * 53 + 7) & 0xFF));
  s.WriteDataFile("PRODUCT.DB", db);
  s.WriteDataFile("PRODUCT.NDX", ndx);
  ChooseItem(s, 2, 1);
  s.Term().Key(F(4));
  s.Term().Type("2");
  s.Term().Key(kEnter);  // a record of arbitrary bytes is shown
  s.Term().Key(F(2));
  s.Term().Type("AB");
  s.Term().Key(kEnter);
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), kProductOnFile));
  // The new record and its entry go where the torn ones began; opening the
  // screen rewrote the damaged entries from the records they belong to.
  const std::string after = s.ReadDataFile("PRODUCT.DB");
  ASSERT_EQ(after.size(), 3U * ProductLength());
  EXPECT_EQ(after.substr(0, 2 * ProductLength()), db.substr(0, 2 * ProductLength()));
  EXPECT_EQ(after.substr(2 * ProductLength()), Product("AB"));
  EXPECT_EQ(s.ReadDataFile("PRODUCT.NDX"),
            Entry(1, NamedRecord::Of("PRODUCT", db, 1).Text("CODE"), 8) +
                Entry(2, NamedRecord::Of("PRODUCT", db, 2).Text("CODE"), 8) + Entry(3, "AB", 8));
}

}  // namespace
}  // namespace warble::scenario
