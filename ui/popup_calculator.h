// The pop-up calculator: an adding machine in an 18 x 22 framed window that
// shows each number and running total on a paper-tape display and, with F7,
// prints the same tape line by line. Modal: Calculator returns when the
// operator closes it and gives back the screen and cursor under it. EntryLine
// is its 13-column number field. Relies on the console's screen, keyboard and
// sound primitives, the printer (console/printer.h) and the printer line
// conventions (console/print_format.h).
#pragma once

#include <string>

namespace warble {

// Runs the calculator with its top-left corner at (Top, Left) in the colours
// Foreground on Background. A printer failure while the tape prints closes
// the window (screen restored) and is then raised as RuntimeError.
void Calculator(int Top, int Left, int Foreground, int Background);

// Key codes EntryLine returns.
enum EntryKey : int {
  kEntryPlus = 1,
  kEntryMinus = 2,
  kEntryTimes = 3,
  kEntryDivide = 4,
  kEntryEquals = 5,
  kEntryPrinter = 7,  // F7
  kEntryEnter = 13,
  kEntryEsc = 27,
};

// Edits a number in the 13 columns from (Row, Column) shown in Attribute and
// returns the key that ended it in KeyCode and the field's text in Entry. A
// value above 10^10 cannot be confirmed by any key until it is edited down.
void EntryLine(int Attribute, int& KeyCode, std::string& Entry, int Row, int Column);

}  // namespace warble
