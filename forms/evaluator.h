// The expression evaluator of calculated fields: computes a formula written
// as text by rewriting it step by step until a single number is left, in
// double precision. Relies on the text, number and date primitives of
// console/ (SqueezeBlanks, MatchParen, Factorial, NumberText, NumberValue,
// DateToDays) and on the console's clock for today's date (@TODAY).
// A result too large for a double throws RuntimeError(6), the overflow.
#pragma once

#include <string>

namespace warble {

// Evaluates expression into result. On failure result is 0 and "%" is put in
// front of expression; a text that already begins with "%" fails at once.
void Evaluate(std::string& expression, double& result);

}  // namespace warble
