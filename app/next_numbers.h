// Document numbers: the four next-number files that hold the number last
// issued for invoices, purchase orders, receipts and vendor payments, the
// next number a document screen shows (NextNumberIn) and stores once a
// document is saved under it (StoreIssuedNumber), and the
// four Next Numbers screens on which the operator sees and sets the stored
// numbers. Relies on the record files (data/record_files.h), the increment
// rule IncrementCode (console/text.h), packing and display of fields and the
// record-screen conventions (app/record_screen.h).
//
// INVOINO.DB, PURCHNO.DB (record length 10), RECEPNO.DB, VENPANO.DB (5):
// data files whose only meaningful record is record 1.
//   OFFSET  SIZE    DESCRIPTION
//   0       width   the last issued number as text, blank-padded on the right
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/field_model.h"

namespace warble {

struct ScreenContext;
class RecordFiles;

// One Next Numbers screen; its file's name and record length are in the
// table of files (data/file_layouts.h).
struct NextNumberEntry {
  std::string_view Form;      // the Next Numbers screen's form, the file's base name
  std::string_view Field;     // the form's number field
  std::string_view Document;  // the form of the documents it numbers
  std::string_view Number;    // their number field
};

// A next number as the screen takes it: a prefix without digits or blanks
// (B-, PO) and then digits, nothing after them.
struct NumberParts {
  std::string Prefix;
  std::string Digits;
};
// The parts of text (blanks around it aside); none when it is not a prefix
// and digits.
std::optional<NumberParts> SplitNumber(std::string_view text);
// Whether number a (digits) is below b (digits), read as whole numbers.
bool DigitsBelow(std::string_view a, std::string_view b);

// What the Next Numbers screen finds wrong with typed as the last number
// issued (blank: nothing): it must be a prefix and digits, keep the prefix
// of the numbers issued before (prefix, taken from the number on file), and
// not be below the highest number of that prefix the documents on file use
// (inUse), or the next document would get a number already used.
struct NumberProblem {
  enum class Kind { None, NotDigits, OtherPrefix, InUse } What = Kind::None;
  std::string Number;  // the number in use, or the prefix expected
};
NumberProblem CheckNextNumber(std::string_view typed, std::string_view onFile,
                              const std::vector<std::string>& documentNumbers);

// The four files in menu order.
const std::vector<NextNumberEntry>& NextNumberEntries();
// The row for a form or file base name, or nullptr.
const NextNumberEntry* FindNextNumberEntry(std::string_view form);

// The number that follows `last` (width characters, blank-padded): the
// increment rule applied to it. A text with no letter or digit (a file with
// no record 1 yet) gives "1", blank-padded to width: no document may carry a
// blank number.
std::string FollowingNumber(std::string last, int width);

// The number the next document gets: record 1 of `file` (record length
// `width`, created empty if absent) incremented. The file is closed again
// and nothing is written: a number is issued only by StoreIssuedNumber.
std::string NextNumberIn(RecordFiles& files, const std::string& file, int width);

// Writes number as record 1 of `file`, flushed, and closes the file: the
// number is now the last issued.
void StoreIssuedNumber(RecordFiles& files, const std::string& file, int width,
                       const std::string& number);

// The task routine of a Next Numbers screen (its data file is the
// next-number file, opened by RunTask): shows record 1 in field 1, saves it
// as record 1 on F3, asks "SAVENOW" on Esc after a change.
void NextNumberScreen(const ScreenContext& app, const NextNumberEntry& entry);

// F3 of a Next Numbers screen: record 1 written, RecCount at least 1;
// nothing (false) while the file is empty and the form untouched.
bool SaveNumber(const ScreenContext& app);

}  // namespace warble
