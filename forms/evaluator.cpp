// The expression evaluator. It never parses into a tree: each step finds the
// part of the text that must be computed next, computes it and writes the
// result back into the text as a number, until a single number is left.
// Formulas are short (one field's formula with values of at most 23
// characters each), so rescanning the text at every step costs nothing.
#include "forms/evaluator.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/dates.h"
#include "console/error.h"
#include "console/numbers.h"
#include "console/text.h"

namespace warble {
namespace {

// A formula that cannot be computed: caught by Evaluate, which marks the text.
struct EvalFailure {};

// Nesting of parenthesised parts beyond which a text is refused; no formula
// of a form comes near it, and it keeps a hostile text from exhausting the stack.
constexpr int kMaxDepth = 200;

// The constant pi/2 as a single-precision value, as the inverse functions use it.
constexpr double kHalfPi = 1.5707963705062866;

struct Constant {
  std::string name;
  std::string text;
};

// Functions, longest names first so that a shorter name is never found
// inside a longer one (there is no COSH: it reads as COS followed by H).
constexpr std::string_view kFunctions[] = {
    "ARCSINH", "ARCCOSH", "ARCTANH", "ARCSECH", "ARCCSCH", "ARCCOTH", "ARCSIN", "ARCCOS",
    "ARCSEC",  "ARCCSC",  "ARCCOT",  "SINH",    "TANH",    "SECH",    "CSCH",   "COTH",
    "SEC",     "CSC",     "COT",     "SIN",     "COS",     "TAN",     "ATN",    "LOG",
    "EXP",     "SQR",     "CLG",     "ABS",     "NOT"};

// The standard number text of v without its leading blank.
std::string Text(double v) {
  std::string t = NumberText(v);
  if (!t.empty() && t[0] == ' ') t.erase(0, 1);
  return t;
}

// The constants, built on the first call and kept: @TODAY keeps the date of
// the first evaluation for as long as the program runs.
const std::vector<Constant>& Constants() {
  static const std::vector<Constant> table = [] {
    std::vector<Constant> t;
    t.push_back({"PI", "3.14159265358979323846"});
    t.push_back({"e", "2.71828182845904523536"});
    t.push_back({"@TODAY", Text(DateToDays(CurrentDateText()))});
    return t;
  }();
  return table;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Throws the overflow error for a result too large for a double.
double Checked(double v) {
  if (std::isnan(v)) throw EvalFailure{};
  if (std::isinf(v)) throw RuntimeError(kErrOverflow);
  return v;
}

// x rounded to the nearest 32-bit integer (halves to even); overflow beyond.
int32_t ToLong(double x) {
  double r = std::nearbyint(x);
  if (!(r >= static_cast<double>(INT32_MIN) && r <= static_cast<double>(INT32_MAX))) {
    throw RuntimeError(kErrOverflow);
  }
  return static_cast<int32_t>(r);
}

double Div(double a, double b) {
  if (b == 0) throw EvalFailure{};
  return a / b;
}
double Sqr(double x) {
  if (x < 0) throw EvalFailure{};
  return std::sqrt(x);
}
double Log(double x) {
  if (!(x > 0)) throw EvalFailure{};
  return std::log(x);
}
double Exp(double x) { return Checked(std::exp(x)); }
double Sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// Value of function number f (an index into kFunctions) at x.
double ApplyFunction(int f, double x) {
  switch (f) {
    case 0: return Log(x + Sqr(x * x + 1));
    case 1: return Log(x + Sqr(x * x - 1));
    case 2: return Log(Div(1 + x, 1 - x)) / 2;
    case 3: return Log(Div(1 + Sqr(1 - x * x), x));
    case 4: return Log(Div(1 + Sgn(x) * Sqr(x * x + 1), x));
    case 5: return Log(Div(x + 1, x - 1)) / 2;
    case 6: return std::atan(Div(x, Sqr(1 - x * x)));
    case 7: return kHalfPi - std::atan(Div(x, Sqr(1 - x * x)));
    case 8: return std::atan(Div(x, Sqr(x * x - 1))) + Sgn(Sgn(x) - 1) * kHalfPi;
    case 9: return std::atan(Div(x, Sqr(x * x - 1))) + (Sgn(x) * kHalfPi - kHalfPi);
    case 10: return std::atan(x) + std::atan(1.0) * 2;
    case 11: return (Exp(x) - Exp(-x)) / 2;
    case 12: return Div(Exp(x) - Exp(-x), Exp(x) + Exp(-x));
    case 13: return Div(2, Exp(x) + Exp(-x));
    case 14: return Div(2, Exp(x) - Exp(-x));
    case 15: return Div(Exp(x) + Exp(-x), Exp(x) - Exp(-x));
    case 16: return Div(1, std::cos(x));
    case 17: return Div(1, std::sin(x));
    case 18: return Div(1, std::tan(x));
    case 19: return std::sin(x);
    case 20: return std::cos(x);
    case 21: return std::tan(x);
    case 22: return std::atan(x);
    case 23: return Log(x);
    case 24: return Exp(x);
    case 25: return Sqr(x);
    case 26: return Log(x) / std::log(10.0);
    case 27: return std::fabs(x);
    default: return static_cast<double>(~ToLong(x));
  }
}

// Length of the number that starts at pos: an optional sign, digits with at
// most one point, and an optional exponent letter D or E with its own sign
// and digits.
size_t NumberLength(const std::string& e, size_t pos) {
  size_t i = pos;
  if (i < e.size() && (e[i] == '+' || e[i] == '-')) ++i;
  bool point = false;
  while (i < e.size() && (IsDigit(e[i]) || (e[i] == '.' && !point))) {
    if (e[i] == '.') point = true;
    ++i;
  }
  if (i < e.size() && (e[i] == 'D' || e[i] == 'E')) {
    ++i;
    if (i < e.size() && (e[i] == '+' || e[i] == '-')) ++i;
    while (i < e.size() && IsDigit(e[i])) ++i;
  }
  return i - pos;
}

// Value of a number text; a text too large for a double is an overflow.
double ValueOf(std::string_view text) { return Checked(NumberValue(text)); }

// Whether s is a number already written the way a result would be written
// (or that with a "+" in front); its value goes to v.
bool IsCanonical(const std::string& s, double& v) {
  if (s.empty()) return false;
  double x = NumberValue(s);
  if (!std::isfinite(x)) return false;
  std::string t = Text(x);
  if (s == t || (s.size() == t.size() + 1 && s[0] == '+' && s.compare(1, t.size(), t) == 0)) {
    v = x;
    return true;
  }
  return false;
}

// Start of the left operand of the operator at pos, scanning back over the
// characters of a number. A sign ends the operand (and is not part of it)
// when a digit or point stands before it: there it is an operator.
size_t LeftOperandStart(const std::string& e, size_t pos) {
  size_t i = pos;
  bool exponent = false;
  while (i > 0) {
    char c = e[i - 1];
    if (IsDigit(c) || c == '.') {
      --i;
    } else if (c == '+' || c == '-') {
      if (i >= 2 && (IsDigit(e[i - 2]) || e[i - 2] == '.')) break;
      --i;
    } else if ((c == 'D' || c == 'E') && !exponent) {
      exponent = true;
      --i;
    } else {
      break;
    }
  }
  return i;
}

// One operator found in the text: where, how long, which.
struct Found {
  size_t pos = std::string::npos;
  size_t len = 0;
  char op = 0;  // '^', '*', '/', '\\', 'M' (MOD), '+', '-', '=', '>', '<', '&' (AND), '|' (OR)
};

// The first of the given operators in e (at the earliest position).
Found FirstOf(const std::string& e, std::initializer_list<std::pair<std::string_view, char>> ops,
              bool skipLast) {
  Found best;
  for (const auto& [name, code] : ops) {
    size_t p = e.find(name);
    if (p == std::string::npos) continue;
    if (skipLast && p + 1 == e.size()) continue;
    if (p < best.pos) best = {p, name.size(), code};
  }
  return best;
}

// The first "+" or "-" of e that is an operator and not a sign: a "+" from
// the second character on and not right after an exponent letter, a "-" only
// right after a digit.
Found FirstAddition(const std::string& e) {
  for (size_t i = 1; i < e.size(); ++i) {
    char c = e[i];
    char before = e[i - 1];
    if (c == '+' && before != 'D' && before != 'E') return {i, 1, '+'};
    if (c == '-' && IsDigit(before)) return {i, 1, '-'};
  }
  return {};
}

// The operator of level 5..10 that comes first in e, or none.
Found FindOperator(const std::string& e, int level) {
  switch (level) {
    case 5: return FirstOf(e, {{"^", '^'}}, false);
    case 6: return FirstOf(e, {{"*", '*'}, {"/", '/'}, {"\\", '\\'}, {"MOD", 'M'}}, true);
    case 7: return FirstAddition(e);
    case 8: return FirstOf(e, {{"=", '='}, {">", '>'}, {"<", '<'}}, false);
    case 9: return FirstOf(e, {{"AND", '&'}}, false);
    default: return FirstOf(e, {{"OR", '|'}}, false);
  }
}

double Truth(bool b) { return b ? -1.0 : 0.0; }

// Value of l op r for a two-operand operator.
double Compute(char op, double l, double r) {
  switch (op) {
    case '^':
      if (l == 0 && r < 0) throw EvalFailure{};  // a division by zero in disguise
      return Checked(std::pow(l, r));
    case '*': return Checked(l * r);
    case '/': return Checked(Div(l, r));
    case '\\':
    case 'M': {
      int64_t a = ToLong(l);
      int64_t b = ToLong(r);
      if (b == 0) throw EvalFailure{};
      int64_t q = a / b;  // in 64 bits, so -2147483648 \ -1 cannot trap
      if (op == 'M') return static_cast<double>(a % b);
      if (q > INT32_MAX) throw RuntimeError(kErrOverflow);
      return static_cast<double>(q);
    }
    case '+': return Checked(l + r);
    case '-': return Checked(l - r);
    case '=': return Truth(l == r);
    case '>': return Truth(l > r);
    case '<': return Truth(l < r);
    case '&': return static_cast<double>(ToLong(l) & ToLong(r));
    default: return static_cast<double>(ToLong(l) | ToLong(r));
  }
}

// Applies one two-operand level to e until none of its operators is left.
// Returns true when a result covered the whole text; its value is in result.
bool ApplyLevel(std::string& e, int level, double& result) {
  for (;;) {
    Found f = FindOperator(e, level);
    if (f.pos == std::string::npos) return false;
    if (f.pos == 0) throw EvalFailure{};
    size_t from;
    size_t to;  // one past the right operand
    double v;
    if (level == 8 && e[f.pos - 1] == '"') {
      // Two string literals, compared by character codes.
      if (f.pos < 2) throw EvalFailure{};
      size_t open = e.rfind('"', f.pos - 2);
      if (open == std::string::npos) throw EvalFailure{};
      if (f.pos + 1 >= e.size() || e[f.pos + 1] != '"') throw EvalFailure{};
      size_t close = e.find('"', f.pos + 2);
      if (close == std::string::npos) throw EvalFailure{};
      std::string_view text = e;
      std::string_view left = text.substr(open + 1, f.pos - 1 - (open + 1));
      std::string_view right = text.substr(f.pos + 2, close - (f.pos + 2));
      int c = left.compare(right);
      v = Truth(f.op == '=' ? c == 0 : (f.op == '>' ? c > 0 : c < 0));
      from = open;
      to = close + 1;
    } else {
      from = LeftOperandStart(e, f.pos);
      double l = ValueOf(std::string_view(e).substr(from, f.pos - from));
      size_t start = f.pos + f.len;
      size_t len = NumberLength(e, start);
      double r = ValueOf(std::string_view(e).substr(start, len));
      v = Compute(f.op, l, r);
      to = start + len;
    }
    if (from == 0 && to == e.size()) {
      result = v;
      return true;
    }
    e.replace(from, to - from, Text(v));
    if (level == 7 && e == "-1=-1") {
      result = -1;
      return true;
    }
  }
}

// Number of double quotes in e before pos.
size_t QuotesBefore(const std::string& e, size_t pos) {
  size_t n = 0;
  for (size_t i = 0; i < pos; ++i) n += e[i] == '"';
  return n;
}

// The evaluation proper; throws EvalFailure for a formula that fails.
double Compute(const std::string& expression, int depth) {
  if (depth > kMaxDepth) throw EvalFailure{};
  std::string e = SqueezeBlanks(expression);

  for (const Constant& c : Constants()) {
    size_t from = 0;
    for (;;) {
      size_t p = e.find(c.name, from);
      if (p == std::string::npos || QuotesBefore(e, p) % 2 == 1) break;
      e.replace(p, c.name.size(), c.text);
      from = p + c.text.size();
    }
  }
  for (char& ch : e) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }

  size_t opens = 0;
  size_t closes = 0;
  for (char ch : e) {
    opens += ch == '(';
    closes += ch == ')';
  }
  if (opens != closes || (!e.empty() && e[0] == '%')) throw EvalFailure{};

  // Parenthesised parts, each by a call of its own.
  for (size_t from = 0;;) {
    size_t p = e.find('(', from);
    if (p == std::string::npos) break;
    size_t m = static_cast<size_t>(MatchParen(std::string_view(e).substr(p)));
    if (m == 0) throw EvalFailure{};
    size_t close = p + m - 1;
    std::string inner = e.substr(p + 1, close - p - 1);
    double v = 0;
    std::string text;
    if (IsCanonical(inner, v)) {
      text = inner;
    } else {
      v = Compute(inner, depth + 1);
      text = Text(v);
    }
    e.replace(p, close - p + 1, text);
    from = p + text.size();
  }

  double v = 0;
  if (IsCanonical(e, v)) return v;

  for (int f = 0; f < static_cast<int>(std::size(kFunctions)); ++f) {
    const std::string_view name = kFunctions[f];
    for (;;) {
      size_t p = e.find(name);
      if (p == std::string::npos) break;
      size_t start = p + name.size();
      size_t len = NumberLength(e, start);
      double x = ValueOf(std::string_view(e).substr(start, len));
      e.replace(p, start + len - p, Text(Checked(ApplyFunction(f, x))));
    }
  }

  for (;;) {
    size_t p = e.find('!');
    if (p == std::string::npos) break;
    size_t i = p;
    while (i > 0 && p - i < 4 && IsDigit(e[i - 1])) --i;
    if (i > 0 && IsDigit(e[i - 1])) throw EvalFailure{};
    int n = 0;
    for (size_t k = i; k < p; ++k) n = n * 10 + (e[k] - '0');
    if (n > 170) throw EvalFailure{};
    e.replace(i, p - i + 1, Text(Factorial(n)));
  }

  for (;;) {
    size_t p;
    if ((p = e.find("++")) != std::string::npos) {
      e.replace(p, 2, "+");
    } else if ((p = e.find("-+")) != std::string::npos) {
      e.replace(p, 2, "-");
    } else if ((p = e.find("--")) != std::string::npos) {
      e.replace(p, 2, "+");
    } else {
      break;
    }
  }

  for (int level = 5; level <= 10; ++level) {
    double result = 0;
    if (ApplyLevel(e, level, result)) return result;
  }
  return ValueOf(e);
}

}  // namespace

void Evaluate(std::string& expression, double& result) {
  try {
    result = Compute(expression, 0);
  } catch (const EvalFailure&) {
    result = 0;
    expression.insert(0, "%");
  }
}

}  // namespace warble
