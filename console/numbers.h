// Numbers as text: the standard number text of a double, its reader, the
// picture-mask formatter and the factorial table. Relies on nothing but the
// standard library; no state.
//
// Standard number text (NumberText), the one text form of a number that the
// forms, the evaluator and the calculator write and read:
//   - one leading character: a blank for a value that is not negative, "-"
//     for a negative one (minus zero is written as zero, " 0");
//   - the digits without a leading zero before the point (" 12", " .5",
//     "-1234.25"), then "." and the decimal digits when there are any;
//   - the fewest significant digits (at most 17) that read back to exactly
//     the same double, so a value survives any number of text round trips;
//     " .1" for 0.1, " .30000000000000004" for 0.1 + 0.2;
//   - plain digits while the decimal exponent x of the value (1 <= |v| / 10^x
//     < 10) is in -5 .. 15; otherwise "E", a sign and two digits (three when
//     needed): " 1E+16", " 1.5E-07", " 7.257415615307994E+306". With a
//     three-digit exponent the digits are rounded to 16 so that no text is
//     longer than 23 characters (the width of a formula's reference slot);
//     next to the largest double they are cut instead, so the text never
//     reads back as infinity (" 1.797693134862315E+308");
//   - infinities and NaN, which no valid calculation produces, are written
//     " INF", "-INF" and " NAN" and read back as 0.
// NumberValue reads such texts and anything else a person types: it is the
// BASIC VAL (see below). FormatNumber reads them too, exponent included.
#pragma once

#include <string>
#include <string_view>

namespace warble {

// The standard number text of value (see above).
std::string NumberText(double value);

// The number at the start of text: leading blanks (space, NUL, tab), an
// optional sign, digits with at most one ".", an optional exponent (D, d, E
// or e, optional sign, digits). Reading stops at the first character that
// does not fit; 0 when no digit was found. Like every primitive here it
// raises nothing: a value beyond the range of a double gives +-infinity
// (range checks reject it; the evaluator reports it as an overflow) and one
// too small for a double gives 0. Independent of the C locale.
double NumberValue(std::string_view text);

// The number text laid out by the picture mask, exactly as wide as the mask.
// Mask: optional "+" (sign on positive numbers too), then optional "$$"
// (dollar sign, one digit position) or "**" (fill with "*", two digit
// positions; a "$" after it adds the dollar sign), then "#", "," and one "."
// ("#" and "," are digit positions; exactly one "," turns on thousands
// separators). Decimals are rounded half up on the first dropped digit. A
// result that does not fit starts with "%" (the characters left of the
// mask's width are dropped). Any other mask character only adds to the
// width. A number text whose first character is a digit or "." has no sign
// slot and is read from that character; " INF", "-INF" and " NAN" give a
// mask full of "%".
std::string FormatNumber(std::string_view mask, std::string_view numberText);

// n! for n = 0 .. 170 from a table; -1 for any other n.
double Factorial(int n);

}  // namespace warble
