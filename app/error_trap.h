// The one place a run-time error ends up: the main loop catches every
// RuntimeError (and a failed memory allocation, as error 7) and hands it to
// ErrorTrap, then starts again at the restart point of start-up with MenuNo
// and Choice kept. The trap closes every open file and abandons a print job,
// appends a record to the error log ERCODE.DB, and shows the error form for
// the number until the operator answers it. The trap never fails inside
// itself: a log that cannot be written is skipped and the form still shown.
// Relies on console/error.h, the record files and PickForm (app/tasks.h).
//
// ERCODE.DB: records of 25 bytes, one appended per error, no header.
//   OFFSET SIZE DESCRIPTION
//   0      12   date of the error, "MM-DD-YYYY" and two blanks
//   12     10   time of the error, "HH:MM:SS" and two blanks
//   22     3    the error number as text: a blank (a minus sign when
//               negative) and the digits, blank-padded on the right; a number
//               of three digits is written as its three digits ("127")
#pragma once

#include <string>
#include <string_view>

#include "console/error.h"

namespace warble {

// Record length of ERCODE.DB.
inline constexpr int kErrorLogRecordLength = 25;

struct AppState;
class RecordFiles;

// Reports a run-time error and leaves things ready for the restart; counts
// it in app.ErrorsTrapped.
void ErrorTrap(AppState& app, const RuntimeError& error);

// The error form shown for an error number ("EC53", ..., "EC99" for any
// number not in the table).
std::string ErrorFormFor(int number);

// The 25 bytes of the ERCODE.DB record of an error number at a date and time
// of the clock ("12-22-2026", "05:30:00").
std::string ErrorLogRecord(int number, std::string_view date, std::string_view time);

// Appends the record of number, stamped with the current date and time, to
// ERCODE.DB (created when absent) through the run's record files. Returns false, leaving the log as
// it was, when the log cannot be opened or written.
bool AppendErrorLog(RecordFiles& files, int number);

}  // namespace warble
