// Number texts: NumberText, NumberValue, FormatNumber and the factorials.
#include "console/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace warble {
namespace {

// Turns doubles into text and back, lays number text into a picture mask, and looks up factorials.
// Digits are handled as decimal strings: one helper splits a double into significant digits and an
// exponent, and the text writer places the point itself. The mask formatter takes text rather than
// a double, in the shape the text writer gives it: a sign slot, digits, an optional point and an
// optional exponent. Apart from the factorial table, built once on first use, no state is kept
// between calls.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Significant digits and decimal exponent of a finite positive value, in the
// shortest form that reads back exactly (precision < 0), or with that many
// digits after the first.
void Decompose(double v, int precision, std::string& digits, int& exponent) {
  std::array<char, 64> buf{};
  auto res = precision < 0 ? std::to_chars(buf.data(), buf.data() + buf.size(), v,
                                           std::chars_format::scientific)
                           : std::to_chars(buf.data(), buf.data() + buf.size(), v,
                                           std::chars_format::scientific, precision);
  std::string_view s(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  digits.clear();
  std::size_t i = 0;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (IsDigit(s[i])) digits.push_back(s[i]);
  }
  exponent = 0;
  // from_chars accepts a minus but no plus, so a '+' after the 'e' is stepped over. 1500 is
  // written as 1.5e+03 and gives digits "15" and exponent 3.
  std::from_chars(s.data() + i + (s[i + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// The exact decimal digits of n! (n <= 170), by schoolbook multiplication.
std::string ExactFactorial(int n) {
  std::vector<std::uint32_t> limbs{1};  // base 10^9, least significant first
  for (int k = 2; k <= n; ++k) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      // With limb below 10^9 and k at most 170, the product fits easily in 64 bits and the carry
      // stays below k, so one new limb per factor is enough.
      std::uint64_t x = static_cast<std::uint64_t>(limb) * static_cast<std::uint64_t>(k) + carry;
      limb = static_cast<std::uint32_t>(x % 1000000000U);
      carry = x / 1000000000U;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  std::string out = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    // Every limb but the top one stands for nine digits, so its leading zeros must be put back.
    // 21! has the limbs 51, 90942171 and 709440000, and the middle one needs a '0' in front.
    out.append(9 - part.size(), '0');
    out += part;
  }
  return out;
}

// The table 0! .. 170!, each the double nearest to the exact value.
const std::array<double, 171>& FactorialTable() {
  // 170! is the largest factorial a double can hold, so no entry overflows. Reading the exact
  // digits rounds once; multiplying doubles would pile up rounding errors.
  static const std::array<double, 171> table = [] {
    std::array<double, 171> t{};
    for (int n = 0; n <= 170; ++n) {
      std::string digits = ExactFactorial(n);
      std::from_chars(digits.data(), digits.data() + digits.size(), t[static_cast<std::size_t>(n)]);
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string NumberText(double value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  // Also catches negative zero, which therefore prints without a minus. Decompose needs a finite
  // positive value, and these three tests plus fabs ensure it.
  if (value == 0) return " 0";
  std::string out(1, value < 0 ? '-' : ' ');
  const double v = std::fabs(value);
  std::string digits;
  int x = 0;
  Decompose(v, -1, digits, x);
  // A three-digit exponent leaves room for 16 digits at most, while the shortest form can need 17.
  // Precision 15 means one digit plus 15 more.
  if ((x >= 100 || x <= -100) && digits.size() > 16) {
    std::string shortest = digits;
    const int shortestX = x;
    Decompose(v, 15, digits, x);
    // Rounding the top few doubles to 16 digits carries past the largest
    // double (1.7976931348623157E+308 would become ...316E+308, infinity);
    // those are cut instead, so the text still reads back as a number.
    std::string padded = digits;
    // Decompose strips trailing zeros; padding to equal length makes the string comparison a
    // numeric one.
    padded.resize(16, '0');
    if (x == 308 && padded > "1797693134862315") {
      digits = shortest.substr(0, 16);
      x = shortestX;
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    }
  }
  // Plain notation, without a zero before a bare point. Digits "15" with x = 3 give " 1500", "125"
  // with x = 1 give " 12.5", and "25" with x = -4 give " .00025".
  if (x >= -5 && x <= 15) {
    if (x >= 0) {
      const auto intLen = static_cast<std::size_t>(x) + 1;
      if (digits.size() <= intLen) {
        out += digits;
        out.append(intLen - digits.size(), '0');
      } else {
        out.append(digits, 0, intLen);
        out += '.';
        out.append(digits, intLen, std::string::npos);
      }
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-x - 1), '0');
      out += digits;
    }
    return out;
  }
  // Scientific notation, the exponent at least two digits wide: 1.5E-07, 1E+16.
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1, std::string::npos);
  }
  out += 'E';
  out += x < 0 ? '-' : '+';
  const int ax = x < 0 ? -x : x;
  if (ax < 10) out += '0';
  out += std::to_string(ax);
  return out;
}

// Reads the longest numeric prefix and ignores the rest: "12abc" is 12, and text without digits is
// 0.
double NumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\0' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Collect a clean mantissa (no leading zeros) and the exponent.
  std::string mantissa;
  bool anyDigit = false;
  int intDigits = 0;  // significant digits before the point
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    if (mantissa.empty() && text[i] == '0') continue;
    mantissa += text[i];
    ++intDigits;
  }
  int leadingFractionZeros = 0;  // zeros between the point and the first digit
  if (i < text.size() && text[i] == '.') {
    mantissa += '.';
    bool significant = intDigits > 0;
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      anyDigit = true;
      if (!significant && text[i] == '0') {
        // These zeros stay in the mantissa; the count only serves the magnitude estimate below.
        ++leadingFractionZeros;
      } else {
        significant = true;
      }
      mantissa += text[i];
    }
  }
  if (!anyDigit) return 0;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) expNegative = text[j++] == '-';
    // An exponent letter without digits, as in "5E+", leaves the exponent at 0 and the mantissa
    // stands.
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        // The cap keeps a long run of exponent digits from overflowing; what it lets through is
        // already far beyond a double's range.
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (expNegative) exponent = -exponent;
    }
  }
  if (mantissa.empty() || mantissa == ".") return negative ? -0.0 : 0.0;
  std::string clean = mantissa;
  if (clean.front() == '.') clean.insert(clean.begin(), '0');
  clean += 'e';
  clean += std::to_string(exponent);
  double value = 0;
  auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  // from_chars leaves value untouched here and reports overflow and underflow alike. "1E400" has
  // magnitude 1 + 400 and becomes infinity; ".001E-400" has -2 - 400 and becomes 0.
  if (res.ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the text: above 0 it overflowed, else it underflowed.
    long magnitude = (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

// Mask "#,###.##" with " 1234.567" gives "1,234.57". The result is always exactly as wide as the
// mask.
std::string FormatNumber(std::string_view mask, std::string_view numberText) {
  // Mask analysis.
  const std::size_t width = mask.size();
  std::size_t m = 0;
  bool plus = false;
  bool dollar = false;
  char fill = ' ';
  int digitPositions = 0;
  int places = 0;
  int commas = 0;
  bool point = false;
  if (m < mask.size() && mask[m] == '+') {
    plus = true;
    ++m;
  }
  if (mask.substr(m, 2) == "$$") {
    dollar = true;
    digitPositions += 1;
    m += 2;
  } else if (mask.substr(m, 2) == "**") {
    fill = '*';
    digitPositions += 2;
    m += 2;
    if (m < mask.size() && mask[m] == '$') {
      dollar = true;
      ++m;
    }
  }
  for (; m < mask.size(); ++m) {
    const char c = mask[m];
    if (c == '#') {
      if (point) {
        ++places;
      } else {
        ++digitPositions;
      }
    } else if (c == ',') {
      ++digitPositions;
      ++commas;
    } else if (c == '.' && !point) {
      point = true;
    }
  }
  // Exactly one comma turns grouping on; each comma also counts as a digit position.
  const bool thousands = commas == 1;

  // Number analysis: the sign slot, integer digits, decimals, exponent.
  std::size_t n = 0;
  bool negative = false;
  if (n < numberText.size() && !IsDigit(numberText[n]) && numberText[n] != '.') {
    negative = numberText[n] == '-';
    ++n;
  }
  if (numberText.substr(n, 3) == "INF" || numberText.substr(n, 3) == "NAN")
    return std::string(width, '%');
  std::string intPart;
  std::string decPart;
  for (; n < numberText.size() && IsDigit(numberText[n]); ++n) intPart += numberText[n];
  if (n < numberText.size() && numberText[n] == '.') {
    for (++n; n < numberText.size() && IsDigit(numberText[n]); ++n) decPart += numberText[n];
  }
  if (n < numberText.size() && (numberText[n] == 'E' || numberText[n] == 'D' ||
                                numberText[n] == 'e' || numberText[n] == 'd')) {
    std::size_t j = n + 1;
    bool expNegative = false;
    if (j < numberText.size() && (numberText[j] == '-' || numberText[j] == '+'))
      expNegative = numberText[j++] == '-';
    long exponent = 0;
    for (; j < numberText.size() && IsDigit(numberText[j]); ++j) {
      // No double needs more than a few hundred places; the cap bounds the work.
      if (exponent < 2000) exponent = exponent * 10 + (numberText[j] - '0');
    }
    if (exponent > 2000) exponent = 2000;
    // For 1.5E-07 the integer part is padded to "0000001" and moved in front of the "5", leaving
    // no integer digits and the decimals "00000015".
    if (expNegative) {
      // Move digits from the integer part behind the point.
      const auto shift = static_cast<std::size_t>(exponent);
      if (intPart.size() < shift) intPart.insert(0, shift - intPart.size(), '0');
      decPart.insert(0, intPart, intPart.size() - shift, shift);
      intPart.resize(intPart.size() - shift);
    } else {
      const auto shift = static_cast<std::size_t>(exponent);
      if (decPart.size() < shift) decPart.append(shift - decPart.size(), '0');
      intPart.append(decPart, 0, shift);
      decPart.erase(0, shift);
    }
  }
  const auto firstSignificant = intPart.find_first_not_of('0');
  intPart.erase(0, firstSignificant == std::string::npos ? intPart.size() : firstSignificant);

  // 1. Decimals: round half up on the first dropped digit, or pad with zeros.
  const auto wantPlaces = static_cast<std::size_t>(places);
  bool carry = false;
  if (decPart.size() > wantPlaces) {
    // Only the first dropped digit decides. With two places, .995 becomes "00" and the carry runs
    // on into the integer part, giving 1.00.
    carry = decPart[wantPlaces] >= '5';
    decPart.resize(wantPlaces);
    for (std::size_t i = decPart.size(); carry && i-- > 0;) {
      if (decPart[i] == '9') {
        decPart[i] = '0';
      } else {
        ++decPart[i];
        carry = false;
      }
    }
  } else {
    decPart.append(wantPlaces - decPart.size(), '0');
  }
  for (std::size_t i = intPart.size(); carry && i-- > 0;) {
    if (intPart[i] == '9') {
      intPart[i] = '0';
    } else {
      ++intPart[i];
      carry = false;
    }
  }
  // Still carrying means the integer part was empty or all nines, so the number grows by a digit:
  // 999.5 without places becomes 1000.
  if (carry) intPart.insert(intPart.begin(), '1');

  // 2-4. Built from the right, so the result is reversed at the end.
  std::string out;
  for (std::size_t i = decPart.size(); i-- > 0;) out += decPart[i];
  if (point) out += '.';
  // A mask with no digit position before the point, such as ".##", shows one half as ".50"; "#.##"
  // shows "0.50".
  if (intPart.empty() && digitPositions > 0) intPart = "0";
  for (std::size_t i = intPart.size(), group = 0; i-- > 0; ++group) {
    if (thousands && group > 0 && group % 3 == 0) out += ',';
    out += intPart[i];
  }
  // The text is reversed, so the sign added after the dollar ends up in front of it: "-$5".
  if (dollar) out += '$';
  if (negative) {
    out += '-';
  } else if (plus) {
    out += '+';
  }
  // 5. Fill, or mark an overflow in the first position.
  if (out.size() <= width) {
    out.append(width - out.size(), fill);
  } else {
    // Cutting the reversed text drops the leading characters, and its last one is the leftmost on
    // screen: 123 in "##" gives "%3".
    out.resize(width);
    if (width > 0) out.back() = '%';
  }
  return std::string(out.rbegin(), out.rend());
}

double Factorial(int n) {
  // A factorial is at least 1, so -1 cannot be mistaken for a result.
  if (n < 0 || n > 170) return -1;
  return FactorialTable()[static_cast<std::size_t>(n)];
}

}  // namespace warble
