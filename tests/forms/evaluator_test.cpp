// The expression evaluator: precedence, sign rules, exponent letters,
// functions, factorials, comparisons and the failure mark.
#include "forms/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/error.h"
#include "console/numbers.h"

namespace warble {
namespace {

// The tests hand Evaluate an expression text and a result by reference, then check both, since the
// text doubles as the error report. A good expression keeps its text and sets the result. One that
// cannot be evaluated gets a percent sign in front and the result zero, and a value too large for
// its number type raises RuntimeError instead. The tables of expressions run through the two
// parameterised tests, and the single tests cover limits, nesting, precision and repeated calls.
struct Case {
  const char* expression;
  double value;
};

class EvaluatesTo : public ::testing::TestWithParam<Case> {};

// The result starts at 12345, a value no case expects, so a call that forgot to write it would
// fail.
TEST_P(EvaluatesTo, ValueAndTextKept) {
  const Case& c = GetParam();
  std::string text = c.expression;
  double result = 12345;
  Evaluate(text, result);
  EXPECT_EQ(text, c.expression) << "a successful evaluation leaves the text alone";
  // The tolerance is relative for values above 1 and absolute below: a result of 2000 may be off
  // by 2e-9, one of 0 by 1e-12.
  EXPECT_NEAR(result, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.expression;
}

// Powers group from the left, so 2^3^2 is 8^2 = 64 and not 2^9. A leading minus belongs to the
// number, which makes -2^2 equal 4, while the minus in 2-3^2 subtracts and gives -7. Integer
// division and MOD cut towards zero: -7\2 is -3 and -7 MOD 3 is -1. The sign after an exponent
// letter is part of the number, so 2D-4*10000 is 0.0002*10000 = 2.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, EvaluatesTo,
    ::testing::Values(Case{"2+3*4", 14}, Case{"(2+3)*4", 20}, Case{"2^3^2", 64}, Case{"-2^2", 4},
                      Case{"2-3^2", -7}, Case{"10\\3", 3}, Case{"-7\\2", -3}, Case{"-7 MOD 3", -1},
                      Case{"7 MOD -3", 1}, Case{"10/4", 2.5}, Case{"5!", 120}, Case{"0!", 1},
                      Case{"5-3*-2", 11}, Case{"2*-3", -6}, Case{"3--2", 5}, Case{"3-(-2)", 5},
                      Case{"2^-1", 0.5}, Case{"1E+3*2", 2000}, Case{"2D-4*10000", 2},
                      Case{"1.5E3", 1500}, Case{".5+.25", 0.75}, Case{" 2 + 3 ", 5},
                      Case{"((((1+1))))*3", 6}, Case{"2.5*2.5", 6.25}));

// NOT flips all bits of an integer, so 0 becomes -1. It binds tighter than a comparison: NOT 1=2
// reads as (-2)=2, which is false and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Functions, EvaluatesTo,
    ::testing::Values(Case{"SQR(16)+ABS(-3)", 7}, Case{"ARCTANH(0.5)", 0.549306144334055},
                      Case{"SIN(0)", 0}, Case{"COS(0)", 1}, Case{"EXP(1)", M_E},
                      Case{"LOG(EXP(2))", 2}, Case{"CLG(1000)", 3}, Case{"ATN(1)*4", M_PI},
                      Case{"NOT 0", -1}, Case{"NOT -1", 0}, Case{"NOT 1=2", 0},
                      Case{"SINH(1)", std::sinh(1.0)}, Case{"TANH(0.5)", std::tanh(0.5)},
                      Case{"ARCSINH(1)", std::asinh(1.0)}, Case{"ARCCOSH(2)", std::acosh(2.0)},
                      Case{"ARCCOT(1)", std::atan(1.0) * 3}, Case{"SEC(0)", 1},
                      // There is no COSH: it reads as COS followed by the letter H.
                      Case{"COSH(0)", 1}, Case{"sqr(9)", 3}));

INSTANTIATE_TEST_SUITE_P(Constants, EvaluatesTo,
                         ::testing::Values(Case{"PI*2", 2 * M_PI}, Case{"e", M_E},
                                           Case{"@TODAY-@TODAY", 0},
                                           // Case matters: pi is no constant and reads as 0.
                                           Case{"pi", 0}, Case{"pi*2", 0}));

// True is -1, all bits set, so the bitwise AND and OR also serve as logical ones. On plain numbers
// the bits show: 6 AND 3 is 2, and OR 8 makes that 10.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, EvaluatesTo,
    ::testing::Values(Case{"3>2", -1}, Case{"3<2", 0}, Case{"2=2", -1}, Case{"1+2=3", -1},
                      Case{"(3=3) AND (2=5)", 0}, Case{"(3=3) AND (5=5)", -1}, Case{"1 OR 2", 3},
                      Case{"6 AND 3", 2}, Case{"6 AND 3 OR 8", 10}, Case{"\"ABC\"=\"ABC\"", -1},
                      Case{"\"ABC\"=\"ABD\"", 0}, Case{"\"ABC\"<\"ABD\"", -1},
                      Case{"\"B\">\"AZ\"", -1},
                      // A constant's name inside a string literal is left alone.
                      Case{"\"e\"=\"E\"", -1}, Case{"\"A B\"=\"A B\"", -1},
                      // The left comparison after AND reads as D2=5, so only the
                      // first comparison counts: formulas parenthesise them.
                      Case{"3=3 AND 2=5", -1}));

class Fails : public ::testing::TestWithParam<const char*> {};

// Starting from 99 proves that the zero is written by the failing call.
TEST_P(Fails, ResultZeroAndTextMarked) {
  std::string text = GetParam();
  double result = 99;
  Evaluate(text, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, std::string("%") + GetParam());
}

// Besides broken syntax, the list holds arguments with no finite real result, such as (-8)^(1/3),
// a fractional power of a negative number. A text that already carries the mark fails as well.
INSTANTIATE_TEST_SUITE_P(Errors, Fails,
                         ::testing::Values("7/0", "7\\0", "7 MOD 0", "171!", "12345!", "LOG(0)",
                                           "LOG(-1)", "SQR(-1)", "CLG(0)", "(1+2", "1+2)", "*5",
                                           "^2", "=3", "AND 1", "%5", "(%5)", "0^-1", "(-8)^(1/3)",
                                           "ARCTANH(1)", "CSC(0)", "\"A\"=B", "\"A\"=\"B"));

TEST(Evaluate, LargestFactorial) {
  std::string text = "170!";
  double result = 0;
  Evaluate(text, result);
  EXPECT_EQ(text, "170!");
  // The quotient is compared with 1 because an absolute tolerance would be unwieldy near 1e306.
  // The next factorial, 171!, is about 1.24e309 and exceeds the largest double, about 1.8e308.
  EXPECT_NEAR(result / 7.257415615307994e306, 1.0, 1e-14);
}

TEST(Evaluate, FailedTextStaysFailed) {
  std::string text = "1/0";
  double result = 0;
  Evaluate(text, result);
  ASSERT_EQ(text, "%1/0");
  // The text was changed in place, so this second call reads "%1/0", fails on the mark and adds
  // another.
  Evaluate(text, result);
  EXPECT_EQ(text.substr(0, 2), "%%");
  EXPECT_EQ(result, 0);
}

TEST(Evaluate, ResultTooLargeForDoubleIsOverflow) {
  for (const char* e : {"1E300*1E300", "EXP(1000)", "1.7E308+1.7E308", "10^400"}) {
    std::string text = e;
    double result = 0;
    try {
      Evaluate(text, result);
      // Reached only when Evaluate returned normally, so a missing exception cannot pass
      // unnoticed.
      ADD_FAILURE() << e << " gave " << result;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.Number(), 6) << e;
    }
  }
}

// AND needs integer operands, and 1E12 is far above 2147483647, the largest 32-bit value.
TEST(Evaluate, IntegerOperandsBeyondLongAreOverflow) {
  std::string text = "1E12 AND 1";
  double result = 0;
  EXPECT_THROW(Evaluate(text, result), RuntimeError);
}

// Nesting this deep must end in the ordinary failure mark, not in a crash; the next test fixes 50
// levels as a depth that has to work.
TEST(Evaluate, DeepNestingFailsWithoutExhaustingTheStack) {
  std::string text = std::string(5000, '(') + "1+1" + std::string(5000, ')');
  double result = 7;
  Evaluate(text, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text[0], '%');
}

TEST(Evaluate, ModeratelyNestedPartsStillWork) {
  std::string text = std::string(50, '(') + "1+1" + std::string(50, ')') + "*2";
  double result = 0;
  Evaluate(text, result);
  EXPECT_EQ(result, 4);
}

TEST(Evaluate, IntermediateResultsKeepFullPrecision) {
  // 0.1 + 0.2 is not 0.3 in binary; written back as text and read again the
  // sum must survive exactly.
  std::string text = "(0.1+0.2)*1";
  double result = 0;
  Evaluate(text, result);
  // The comparison is exact on purpose: a tolerance would hide digits lost between the steps.
  EXPECT_EQ(result, 0.1 + 0.2);
}

TEST(Evaluate, TodayIsTheDayNumberOfTheFirstEvaluation) {
  std::string text = "@TODAY";
  double today = 0;
  Evaluate(text, today);
  // Day 9498 is 1 January 2006; the program is run long after that.
  EXPECT_GE(today, 9498);
  EXPECT_LE(today, 31368);
  // The day number is whole, with no time of day in its fraction.
  EXPECT_EQ(today, std::floor(today));
}

TEST(Evaluate, EmptyTextIsZero) {
  std::string text;
  double result = 5;
  Evaluate(text, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace warble
