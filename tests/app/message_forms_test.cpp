// PickForm and InputForm on the shipped forms: the question "PRINTRE" answered
// by each of its keys, a key it does not know ignored, the prompt "RETRIEVE"
// typed into and left with Enter or Esc, and the screen given back each time.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/headless_terminal.h"
#include "console/keys.h"
#include "console/video.h"
#include "forms/form_editor.h"
#include "tests/scenarios/harness.h"

namespace warble::scenario {
namespace {

// A data directory with the library, the console on a headless terminal,
// and a screen with something on it to give back.
class MessageFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dir_.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    PrintAt("the screen under the form", 12, 20, 0x1E);
    before_ = CurrentScreen().cells;
  }
  Scenario dir_;
  HeadlessConsole console_;
  AppState app_;
  std::vector<Cell> before_;
};

TEST_F(MessageFormsTest, PickFormReturnsTheButtonOfTheKey) {
  struct Case {
    std::vector<std::string> keys;
    int16_t answer;
  };
  const Case cases[] = {
      {{"Y"}, 1}, {{"y"}, 1}, {{"n"}, 2}, {{"\x1b"}, 3}, {{"x", "q", "N"}, 2},
  };
  for (const Case& c : cases) {
    for (const auto& k : c.keys) console_.terminal.Key(k);
    EXPECT_EQ(PickForm(app_, "PRINTRE"), c.answer) << c.keys.back();
    EXPECT_FALSE(console_.terminal.ScriptLeft());
    EXPECT_EQ(CurrentScreen().cells, before_);
  }
}

TEST_F(MessageFormsTest, PickFormShowsTheFormUntilAnswered) {
  // No answer comes: the form stays up waiting for one.
  console_.terminal.Key("x");
  EXPECT_THROW(PickForm(app_, "PRINTRE"), ScriptExhausted);
  EXPECT_NE(console_.terminal.Dump().find("Print now?"), std::string::npos);
}

TEST_F(MessageFormsTest, PickFormOnAFormThatCannotBeAnsweredReturnsAtOnce) {
  EXPECT_EQ(PickForm(app_, "NOSUCH"), 0);
  AppState missing;
  missing.LibraryName = "missing.QSL";
  EXPECT_EQ(PickForm(missing, "PRINTRE"), 0);
  EXPECT_EQ(CurrentScreen().cells, before_);
}

TEST_F(MessageFormsTest, InputFormReturnsTheTextOnEnterOnly) {
  console_.terminal.Type("42");
  console_.terminal.Key("\r");
  // The field's text as the form keeps it: what was typed, blank-padded to
  // the field's width.
  const std::string typed = InputForm(app_, "RETRIEVE");
  ASSERT_GE(typed.size(), 2U);
  EXPECT_EQ(typed.substr(0, 2), "42");
  EXPECT_EQ(typed.find_first_not_of(' ', 2), std::string::npos) << typed;
  EXPECT_EQ(CurrentScreen().cells, before_);

  console_.terminal.Type("17");
  console_.terminal.Key("\x1b");
  EXPECT_EQ(InputForm(app_, "RETRIEVE"), "");
  EXPECT_EQ(CurrentScreen().cells, before_);

  EXPECT_EQ(InputForm(app_, "NOSUCH"), "");
}

}  // namespace
}  // namespace warble::scenario
