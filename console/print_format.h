// Printer line conventions shared by the listing reports, the printed
// documents and the calculator tape: lines ended by CR LF, column stops that
// move the print position with blanks (or to a new line when the position is
// already past the stop), the number print formats ("#", ",", ".", floating "$$",
// literal text around the field, "%" before a number too wide for its field),
// and the page-length, form-feed and closing sequences. Pure byte building; the
// bytes go to the printer through console/printer.h.
#pragma once

#include <string>
#include <string_view>

namespace warble {

// The line end every printed line carries.
inline constexpr std::string_view kPrintLineEnd = "\r\n";

// Page length of 64 lines: Esc "C" "@" and the line end.
std::string PageLengthSequence();
// Form feed and the line end, after the last line of a job.
std::string FormFeedSequence();
// The closing escape: Esc and the line end, the very last line of a job.
std::string ClosingSequence();
// The separator line: 80 times character 196 and the line end.
std::string SeparatorLine();

// The number laid out by a print format. The format is optional literal text,
// then one field ("$$" floating dollar sign, "#" digit positions, an optional
// "." and decimal "#"s), then optional literal text; the literals are kept
// unchanged. The number is rounded to the decimals shown and right-aligned in
// the field; a number too wide for the field is printed in full after "%".
// A "," between the field's digit positions (it is one of them) puts a
// thousands separator between every three digits before the point.
// A format without a field gives its literal text followed by the number.
std::string FormatForPrint(std::string_view format, double value);

// Builds printed lines from left to right with column stops. The bytes
// gather in an internal string that the caller takes and sends to the
// printer; the print position survives Take, so a line may be begun in one
// job write and ended in the next (the calculator tape does this).
class PrintWriter {
 public:
  // Moves the print position to column n (1-based) by blanks; when the
  // position is already past n, ends the line and fills the new one to n.
  void Stop(int n);
  // Prints text in full from the print position; every control byte (below
  // 32, and 127) prints as a blank. Only ControlLine and EndLine send them.
  void Text(std::string_view text);
  // Prints value through a print format (FormatForPrint).
  void Number(double value, std::string_view format);
  // Ends the line (CR LF); the next text starts at column 1.
  void EndLine();
  // Stop then Text, the usual pair.
  void TextAt(int n, std::string_view text) {
    Stop(n);
    Text(text);
  }
  // Appends a whole control line (page length, form feed, closing, separator)
  // and leaves the position at column 1. An unfinished line is ended first.
  void ControlLine(std::string_view bytes);
  // The column at which the next character prints.
  int Column() const { return column_; }
  // The bytes built so far; clears them.
  std::string Take();
  // The bytes built so far, kept.
  const std::string& Bytes() const { return out_; }

 private:
  std::string out_;
  int column_ = 1;
};

}  // namespace warble
