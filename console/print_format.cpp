// Printer line conventions: control sequences, print formats, column stops.
#include "console/print_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace warble {

std::string PageLengthSequence() { return std::string("\033C@") + std::string(kPrintLineEnd); }

std::string FormFeedSequence() { return std::string("\x0c") + std::string(kPrintLineEnd); }

std::string ClosingSequence() { return std::string("\x1b") + std::string(kPrintLineEnd); }

std::string SeparatorLine() { return std::string(80, '\xc4') + std::string(kPrintLineEnd); }

namespace {

// Where the field lies inside a format text, and its shape.
struct FieldShape {
  size_t begin = std::string_view::npos;  // first character of the field
  size_t end = 0;                         // one past its last character
  bool dollar = false;                    // starts with "$$"
  int int_hashes = 0;                     // "#" (and ",") before the point
  bool thousands = false;                 // a "," among them
  bool point = false;                     // has "."
  int decimals = 0;                       // "#" after the point
};

// Finds the first field of a format: "$$" or "#" or "." followed by "#".
FieldShape FindField(std::string_view f) {
  FieldShape s;
  for (size_t i = 0; i < f.size(); ++i) {
    bool starts = f[i] == '#' || (f[i] == '$' && i + 1 < f.size() && f[i + 1] == '$') ||
                  (f[i] == '.' && i + 1 < f.size() && f[i + 1] == '#');
    if (!starts) continue;
    s.begin = i;
    size_t j = i;
    if (f[j] == '$') {
      s.dollar = true;
      j += 2;
    }
    // A comma between digit positions asks for thousands separators and
    // is a position itself.
    while (j < f.size() && (f[j] == '#' || (f[j] == ',' && j + 1 < f.size() && f[j + 1] == '#' &&
                                            (s.int_hashes > 0 || s.dollar)))) {
      if (f[j] == ',') s.thousands = true;
      ++s.int_hashes;
      ++j;
    }
    if (j < f.size() && f[j] == '.') {
      s.point = true;
      ++j;
      while (j < f.size() && f[j] == '#') {
        ++s.decimals;
        ++j;
      }
    }
    s.end = j;
    return s;
  }
  return s;
}

// The digits of |value| rounded to `decimals` places, with the sign apart.
// Non-finite values (a damaged data file) come out as text, never a crash.
std::string Digits(double value, int decimals, bool& negative) {
  negative = false;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) {
    negative = value < 0;
    return "INF";
  }
  // Fifteen significant digits are what a double holds for certain; rounding
  // those in decimal, half away from zero, makes 2.675 print as 2.68 (the
  // binary value lies just below it) as a person working it out would.
  // to_chars gives the correctly rounded digits printf's "%.14e" would,
  // without its locale and stream overhead.
  char buf[64];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  std::string mantissa;
  mantissa.reserve(16);
  const char* p = buf;
  for (; p != r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mantissa += *p;
  int exponent = 0;
  if (p != r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exponent);
  const int keep = exponent + 1 + decimals;  // digits of value x 10^decimals
  std::string n;
  if (keep >= static_cast<int>(mantissa.size())) {
    n = mantissa + std::string(static_cast<size_t>(keep) - mantissa.size(), '0');
  } else if (keep >= 0) {
    n = mantissa.substr(0, static_cast<size_t>(keep));
    if (mantissa[static_cast<size_t>(keep)] >= '5') {
      int i = static_cast<int>(n.size()) - 1;
      while (i >= 0 && n[static_cast<size_t>(i)] == '9') n[static_cast<size_t>(i--)] = '0';
      if (i < 0) {
        n.insert(n.begin(), '1');
      } else {
        ++n[static_cast<size_t>(i)];
      }
    }
  }
  if (n.size() < static_cast<size_t>(decimals) + 1)
    n.insert(0, static_cast<size_t>(decimals) + 1 - n.size(), '0');
  n.erase(0, std::min(n.find_first_not_of('0'), n.size() - static_cast<size_t>(decimals) - 1));
  std::string d = n.substr(0, n.size() - static_cast<size_t>(decimals));
  if (decimals > 0) d += "." + n.substr(n.size() - static_cast<size_t>(decimals));
  // A value that rounds to zero prints without a sign.
  negative = value < 0 && n.find_first_not_of('0') != std::string::npos;
  return d;
}

}  // namespace

std::string FormatForPrint(std::string_view format, double value) {
  FieldShape s = FindField(format);
  bool negative = false;
  if (s.begin == std::string_view::npos) {
    std::string d = Digits(value, 2, negative);
    return std::string(format) + (negative ? "-" : "") + d;
  }
  std::string d = Digits(value, s.decimals, negative);
  std::string prefix(format.substr(0, s.begin));
  std::string suffix(format.substr(s.end));
  // A value that is not a number fits no field.
  if (!std::isfinite(value)) return prefix + "%" + (negative ? "-" : "") + d + suffix;
  std::string body;
  if (negative) body += '-';
  if (s.dollar) body += '$';
  size_t dot = d.find('.');
  std::string int_part = d.substr(0, dot);
  if (s.thousands && int_part.size() > 3 && int_part != "INF" && int_part != "NAN") {
    for (size_t at = int_part.size() - 3; at > 0; at = at > 3 ? at - 3 : 0)
      int_part.insert(at, ",");
  }
  // With no digit position before the point, a zero whole part is left out.
  int int_positions = s.int_hashes + (s.dollar ? 1 : 0);
  if (!(int_part == "0" && int_positions == 0)) body += int_part;
  if (s.point) body += '.';
  if (dot != std::string::npos) body += d.substr(dot + 1);
  size_t width = s.end - s.begin;
  std::string field;
  if (body.size() > width) {
    field = "%" + body;
  } else {
    field = std::string(width - body.size(), ' ') + body;
  }
  return prefix + field + suffix;
}

void PrintWriter::Stop(int n) {
  if (n < 1) n = 1;
  if (column_ > n) EndLine();
  if (column_ < n) {
    out_.append(static_cast<size_t>(n - column_), ' ');
    column_ = n;
  }
}

void PrintWriter::Text(std::string_view text) {
  // Stored texts may hold any byte; a control byte among them would reach the
  // printer as a command (an Esc in a name), so each prints as a blank.
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    out_ += b < 32 || b == 127 ? ' ' : c;
  }
  column_ += static_cast<int>(text.size());
}

void PrintWriter::Number(double value, std::string_view format) {
  Text(FormatForPrint(format, value));
}

void PrintWriter::EndLine() {
  out_.append(kPrintLineEnd);
  column_ = 1;
}

void PrintWriter::ControlLine(std::string_view bytes) {
  if (column_ != 1) EndLine();
  out_.append(bytes);
  column_ = 1;
}

std::string PrintWriter::Take() {
  std::string taken;
  taken.swap(out_);
  return taken;
}

}  // namespace warble
