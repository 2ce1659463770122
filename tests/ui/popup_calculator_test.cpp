// The pop-up calculator: tape display, arithmetic, prompt, printed tape.
#include "ui/popup_calculator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/error.h"
#include "tests/ui/ui_fixture.h"

namespace warble {
namespace {

// Drives the pop-up calculator with scripted keystrokes and compares the screen, the cursor and
// the printer output with exact expectations. Tests that look at the tape let the script run dry,
// which throws out of the calculator's wait for a key, and then read the captured screen. Tests of
// closing script a full session and compare the screen before and after. The printer is chosen
// through an environment variable, so the fixtures set and clear it around each test. The entry
// field is also tested alone, without the window.
constexpr int kTop = 2;
constexpr int kLeft = 58;

class CalculatorTest : public UiFixture {
 protected:
  // The environment belongs to the whole process, so the variable is cleared before and after each
  // test; a value left over would change where a later test prints.
  CalculatorTest() { unsetenv("WARBLE_PRINTER"); }
  ~CalculatorTest() override { unsetenv("WARBLE_PRINTER"); }

  // Runs the calculator until the script runs out while it waits for a key,
  // and leaves the screen it showed then in `shown`.
  void RunUntilScriptEnds() {
    // The last two arguments are foreground 15 and background 4, which give the attribute 4 * 16 +
    // 15 = 79 checked below.
    EXPECT_THROW(Calculator(kTop, kLeft, 15, 4), ScriptExhausted);
    shown = Term().Shown();
  }
  // Characters of the shown screen.
  std::string Shown(int row, int col, int len) const {
    std::string t;
    for (int c = col; c < col + len; ++c) t += static_cast<char>(shown.At(row, c).ch);
    return t;
  }
  // A number as the tape shows it in a field of `width`.
  static std::string Num(const std::string& digits, int width) {
    // `digits` must not be longer than `width`: the subtraction is unsigned and would wrap to a
    // huge count. Num("7.50", 13) gives nine blanks and the four characters.
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
  }

  Screen shown;
};

// The first number takes row 4 alone. Each later entry takes two rows, operator and operand, then
// the new total, so the sum here ends on row 6. Numbers end in column 75 in both the 13 and the 14
// wide field.
TEST_F(CalculatorTest, AddsTwoNumbersOnTheTape) {
  Term().Type("12.5+7.5\r");
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(2, 58, 1), "\xc9");
  EXPECT_EQ(Shown(19, 79, 1), "\xbc");
  EXPECT_EQ(Shown(2, 62, 14), "\xb5 Calculator \xc6");
  EXPECT_EQ(Shown(4, 61, 15), " " + Num("12.50", 14));
  EXPECT_EQ(Shown(5, 61, 1), "+");
  EXPECT_EQ(Shown(5, 63, 13), Num("7.50", 13));
  EXPECT_EQ(Shown(6, 61, 15), "=" + Num("20.00", 14));
  EXPECT_EQ(Shown(19, 59, 20), "\xb5(A)nother / (Q)uit\xc6");
  // White on red inside the window.
  EXPECT_EQ(shown.At(6, 70).attr, 79);
  EXPECT_EQ(shown.At(3, 60).attr, 79);
}

// The infinity sign stands in the last column of the total field. The next total is 3.00, so the
// failed division leaves zero to add to.
TEST_F(CalculatorTest, DivisionByZeroShowsInfinityAndGoesOnFromZero) {
  Term().Type("5/0+3\r");
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(4, 62, 14), Num("5.00", 14));
  EXPECT_EQ(Shown(5, 61, 1), "/");
  EXPECT_EQ(Shown(6, 61, 15), "=" + std::string(13, ' ') + "\xec");
  EXPECT_EQ(Shown(7, 61, 1), "+");
  EXPECT_EQ(Shown(8, 61, 15), "=" + Num("3.00", 14));
}

TEST_F(CalculatorTest, EntryAfterEqualsIsShownButNotUsed) {
  Term().Type("4=9\r");
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(5, 61, 1), "=");
  EXPECT_EQ(Shown(5, 63, 13), Num("9.00", 13));
  EXPECT_EQ(Shown(6, 61, 15), "=" + Num("4.00", 14));
  EXPECT_EQ(Shown(19, 59, 3), "\xb5(A");
}

// Entry n, from the second on, fills rows 2n - 1 and 2n, so the eighth ends on row 18, the last
// inside the border. After the scroll the total 2.00 has moved from row 6 to row 4, while title
// and side borders stay in place.
TEST_F(CalculatorTest, NinthEntryScrollsTheTape) {
  Term().Type("1+1+1+1+1+1+1+1+1\r");
  RunUntilScriptEnds();
  // Eight entries filled rows 4 to 18; the ninth moved the inside up two rows.
  EXPECT_EQ(Shown(4, 61, 15), "=" + Num("2.00", 14));
  EXPECT_EQ(Shown(17, 61, 1), "+");
  EXPECT_EQ(Shown(18, 61, 15), "=" + Num("9.00", 14));
  EXPECT_EQ(Shown(2, 62, 14), "\xb5 Calculator \xc6");
  EXPECT_EQ(Shown(3, 58, 1), "\xba");
  EXPECT_EQ(Shown(18, 79, 1), "\xba");
}

// The product has 20 digits before the decimal point and cannot fit 14 columns. The signs fill
// exactly the number field, and column 76 beside it stays blank.
TEST_F(CalculatorTest, OverflowShowsPercentSignsAndWarns) {
  Term().Type("9999999999*9999999999\r");
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(6, 62, 14), std::string(14, '%'));
  EXPECT_EQ(Shown(6, 76, 1), " ");
  EXPECT_GE(Term().Beeps(), 1);
}

// Eleven nines are refused at the "+", and Backspace cuts them to ten, which pass. The limit holds
// for entries, not totals: the sum 10000000000.00 is shown and just fills the 14 columns.
TEST_F(CalculatorTest, EntryAboveTenBillionIsRefusedUntilEdited) {
  Term().Type("99999999999+");
  Term().Key("\b");
  Term().Type("+1\r");
  RunUntilScriptEnds();
  EXPECT_GE(Term().Beeps(), 1);
  EXPECT_EQ(Shown(4, 62, 14), Num("9999999999.00", 14));
  EXPECT_EQ(Shown(6, 62, 14), "10000000000.00");
}

TEST_F(CalculatorTest, BlanksInsideAnEntryAreSkipped) {
  // "1", Right over a blank cell, "2": the field reads "1 2", which is 12.
  // A gapped entry over the limit is refused like any other.
  Term().Type("1");
  // Right moves over a cell without typing into it, which leaves the gap.
  Term().Key(ScanKey(77));
  Term().Type("2+99999");
  Term().Key(ScanKey(77));
  Term().Type("999999=");
  // Takes the last of the eleven nines away, so the second "=" is accepted and 12 + 9999999999
  // gives 10000000011.
  Term().Key("\b");
  Term().Type("=");
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(4, 62, 14), Num("12.00", 14));
  EXPECT_GE(Term().Beeps(), 1);
  EXPECT_EQ(Shown(5, 63, 13), Num("9999999999.00", 13));
  EXPECT_EQ(Shown(6, 61, 15), "=" + Num("10000000011.00", 14));
}

TEST_F(CalculatorTest, QuitRestoresScreenAndCursor) {
  Pattern();
  Screen before = CurrentScreen();
  LocateCursor(10, 20);
  SetCursorShape(6, 7);
  Term().Type("1+2\r");
  // The pause lets the prompt appear before "q" arrives. A key already waiting when the sum ends
  // would close the window unread.
  Term().Pause(2);
  Term().Type("q");
  Calculator(kTop, kLeft, 15, 4);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(CursorCol(), 20);
  EXPECT_EQ(CurrentScreen().cursor_start, 6);
  EXPECT_TRUE(CursorVisible());
  EXPECT_FALSE(Term().ScriptLeft());
}

TEST_F(CalculatorTest, EscClosesAtOnce) {
  Pattern();
  Screen before = CurrentScreen();
  Term().Type("12");
  Term().Key("\x1b");
  Calculator(kTop, kLeft, 15, 4);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
  EXPECT_FALSE(Term().ScriptLeft());
}

// The "X" is only peeked at, not consumed, so it is still there for whoever reads the keyboard
// next.
TEST_F(CalculatorTest, KeyTypedAheadClosesInsteadOfPrompting) {
  Term().Type("1+2\rX");
  Calculator(kTop, kLeft, 15, 4);
  EXPECT_EQ(KeyPeek(), 'X');
}

TEST_F(CalculatorTest, AnotherStartsAFreshCalculation) {
  Term().Type("1+2\r");
  Term().Pause(2);  // the prompt waits
  Term().Type("a5+5\r");
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(4, 62, 14), Num("5.00", 14));
  EXPECT_EQ(Shown(6, 61, 15), "=" + Num("10.00", 14));
  EXPECT_EQ(Shown(8, 61, 3), "   ");
}

// The "z" answers the wait. Row 4 then shows 3.00 and not 123.00, so the 12 typed before F7 is
// gone.
TEST_F(CalculatorTest, F7WithoutAPrinterWaitsForAKeyAndDiscardsTheNumber) {
  setenv("WARBLE_PRINTER", "/nonexistent-dir/printer", 1);
  Term().Type("12");
  Term().Key(ScanKey(65));
  Term().Pause(3);
  Term().Type("z3+4\r");
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(4, 62, 14), Num("3.00", 14));
  EXPECT_EQ(Shown(6, 62, 14), Num("7.00", 14));
}

class CalculatorTapeTest : public CalculatorTest {
 protected:
  CalculatorTapeTest() {
    // Process id and test name make the directory unique, so tests running side by side do not
    // share a tape.
    dir = std::filesystem::temp_directory_path() /
          ("warble-calc-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    path = dir / "tape.prn";
    setenv("WARBLE_PRINTER", path.c_str(), 1);
  }
  ~CalculatorTapeTest() override { std::filesystem::remove_all(dir); }
  std::string Printed() const {
    // Binary mode keeps the "\r\n" line ends as they were written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir;
  std::filesystem::path path;
};

// Each entry prints two lines, the operand and the running total marked with a star. All numbers
// end in column 24, for example 8 + 1 + 2 + 13 for an operator line and 8 + 2 + 14 for a total.
TEST_F(CalculatorTapeTest, PrintsEachEntryAndTotal) {
  Term().Key(ScanKey(65));
  Term().Type("12.5+7.5\r");
  Term().Pause(2);
  Term().Type("a");
  Term().Type("2+2\r");
  Term().Pause(2);
  Term().Type("q");
  Calculator(kTop, kLeft, 15, 4);
  const std::string pad8(8, ' ');
  const std::string expected = std::string(11, ' ') + Num("12.50", 13) + "\r\n" +  //
                               pad8 + "  " + Num("12.50", 14) + " *\r\n" +         //
                               pad8 + "+  " + Num("7.50", 13) + "\r\n" +           //
                               pad8 + "= " + Num("20.00", 14) + " *\r\n" +         //
                               // printing stays on for the next calculation
                               std::string(11, ' ') + Num("2.00", 13) + "\r\n" +  //
                               pad8 + "  " + Num("2.00", 14) + " *\r\n" +         //
                               pad8 + "+  " + Num("2.00", 13) + "\r\n" +          //
                               pad8 + "= " + Num("4.00", 14) + " *\r\n";
  EXPECT_EQ(Printed(), expected);
}

TEST_F(CalculatorTapeTest, LabelsFollowThePrinterSwitch) {
  Term().Key(ScanKey(65));
  Term().Type("1+1\r");
  Term().Pause(2);
  Term().Type("a");
  RunUntilScriptEnds();
  // After "A" the label reads F7 again although printing stays on.
  EXPECT_EQ(Shown(19, 59, 20), "\xcd\xb5 F7 for Printer \xc6\xcd");
}

TEST_F(CalculatorTapeTest, PrintLabelWhileOnAndDivisionByZeroPrinted) {
  Term().Key(ScanKey(65));
  Term().Type("6/0");
  Term().Key(ScanKey(65));  // off again: the job ends
  Term().Type("\x1b");
  Calculator(kTop, kLeft, 15, 4);
  const std::string pad8(8, ' ');
  // The 0 typed before the second F7 reaches the tape neither as operand nor as total; the last
  // line is the bare operator.
  EXPECT_EQ(Printed(), std::string(11, ' ') + Num("6.00", 13) + "\r\n" + pad8 + "  " +
                           Num("6.00", 14) + " *\r\n" + pad8 + "/\r\n");
  Term().Key(ScanKey(65));
  RunUntilScriptEnds();
  EXPECT_EQ(Shown(19, 60, 19), "\xcd\xcd\xcd\xcd\xcd\xb5 Print \xc6\xcd\xcd\xcd\xcd\xcd");
}

// `false` does nothing but exit with a failure status. The sum and the prompt still run normally,
// and the error leaves the calculator only after the screen is restored.
TEST_F(CalculatorTest, PrinterFaultGivesTheScreenBackThenRaises) {
  setenv("WARBLE_PRINTER", "|false", 1);
  Pattern();
  Screen before = CurrentScreen();
  Term().Key(ScanKey(65));
  Term().Type("1+1\r");
  Term().Pause(2);
  Term().Type("q");
  try {
    Calculator(kTop, kLeft, 15, 4);
    ADD_FAILURE() << "no printer fault";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 25);
  }
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

// All cases share one console. The third expects overwriting right after the second used Insert,
// so insert mode must not outlast one entry: Home then "9" turns 123 into 923, but into 9123 after
// Insert.
TEST(EntryLine, EditingKeys) {
  HeadlessConsole con;
  struct Case {
    std::vector<std::string> keys;
    std::string entry;
  } cases[] = {
      {{"1", "2", "3"}, "123"},
      {{"1", "2", "3", ScanKey(71), ScanKey(82), "9"}, "9123"},
      {{"1", "2", "3", ScanKey(71), "9"}, "923"},
      {{"1", "2", "3", ScanKey(75), ScanKey(83)}, "12"},
      {{"1", "2", "3", ScanKey(71), ScanKey(83)}, "23"},
      {{"1", "2", "3", "\b"}, "12"},
      {{"1", "2", "3", ScanKey(71), ScanKey(79), "4"}, "1234"},
      // letters and the minus sign are not digits: "-" ends the entry
      {{"1", "x", "2"}, "12"},
  };
  for (const Case& c : cases) {
    for (const std::string& k : c.keys) con.terminal.Key(k);
    con.terminal.Key("=");
    int key = 0;
    std::string entry;
    EntryLine(112, key, entry, 5, 10);
    EXPECT_EQ(key, kEntryEquals);
    ASSERT_EQ(entry.size(), 13u);
    // The entry comes back padded with blanks to 13 characters, so the padding is trimmed before
    // comparing.
    EXPECT_EQ(entry.substr(0, entry.find_last_not_of(' ') + 1), c.entry) << c.entry;
    EXPECT_EQ(CurrentScreen().At(5, 10).attr, 112);
  }
}

// No digits are typed first, so an ending key must also work on an empty field.
TEST(EntryLine, KeysThatEndTheEntry) {
  HeadlessConsole con;
  const std::pair<std::string, int> cases[] = {
      {"+", kEntryPlus},   {"-", kEntryMinus},           {"*", kEntryTimes},  {"/", kEntryDivide},
      {"=", kEntryEquals}, {ScanKey(65), kEntryPrinter}, {"\r", kEntryEnter}, {"\x1b", kEntryEsc}};
  for (const auto& [k, code] : cases) {
    con.terminal.Key(k);
    int key = 0;
    std::string entry;
    EntryLine(112, key, entry, 5, 10);
    EXPECT_EQ(key, code);
  }
}

}  // namespace
}  // namespace warble

namespace warble {
namespace {

// The window is 18 rows by 22 columns, so from row 15, column 70 it would reach row 32 and column
// 91. Ten entries also make the tape scroll while part of it lies off the screen.
TEST_F(CalculatorTest, WindowOffTheScreenDrawsOnlyWhereItSaved) {
  Pattern();
  Screen before = CurrentScreen();
  Term().Type("1+1+1+1+1+1+1+1+1+1\r");
  Term().Pause(2);
  Term().Type("q");
  Calculator(15, 70, 15, 4);
  EXPECT_EQ(CurrentScreen().cells, before.cells);
}

}  // namespace
}  // namespace warble
