// The one failure the layers above report: a run-time error carrying one of
// the system's error numbers below. Only the error trap of the main loop
// catches it; nothing else swallows it.
#pragma once

#include <stdexcept>
#include <string>

namespace warble {

// The system's error numbers, the one list every layer raises and tests.
// The error trap shows the message form ECnn of each (EC25, EC53, ...).
inline constexpr int kErrOverflow = 6;  // a number too large for its type
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrDivisionByZero = 11;
inline constexpr int kErrOutOfStringSpace = 14;
inline constexpr int kErrDeviceTimeout = 24;  // a printer command did not answer in time
inline constexpr int kErrDeviceFault = 25;    // a printer write failed, or a device's I/O
inline constexpr int kErrOutOfPaper = 27;     // a printer file's disk is full
inline constexpr int kErrBadFileNumber = 52;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrFileExists = 58;
inline constexpr int kErrBadRecordLength = 59;  // a form whose header gives no record length
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrReadPastEnd = 62;
inline constexpr int kErrBadRecordNumber = 63;
inline constexpr int kErrBadFileName = 64;  // a name too long for the system
inline constexpr int kErrTooManyFiles = 67;
inline constexpr int kErrRenameAcrossDisks = 74;
inline constexpr int kErrAccessDenied = 75;
inline constexpr int kErrPathNotFound = 76;       // a file stands where a folder should be
inline constexpr int kErrLockHeld = 85;           // a lock another process holds
inline constexpr int kErrFileInUse = 86;          // busy, or a program that is running
inline constexpr int kErrDatabaseLost = 88;       // the books' database connection is gone
inline constexpr int kErrDatabaseRefused = 89;    // the books' database refused a statement
inline constexpr int kErrUnknownFileFault = 127;  // any other failure of a file call

// Events the error log records that are no error of the run: a save cut off
// by a crash, found in the journal at start-up and rolled back, and a journal
// that was never complete (so never acted on), cleared.
inline constexpr int kLogSaveRolledBack = 80;
inline constexpr int kLogTornJournalCleared = 81;

// Whether an error is the printer's (no answer, a device fault or out of
// paper): the faults a print job or the calculator's tape reports and the
// task survives.
constexpr bool IsPrinterFault(int number) {
  return number == kErrDeviceTimeout || number == kErrDeviceFault || number == kErrOutOfPaper;
}

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
  explicit RuntimeError(int number)
      : std::runtime_error("run-time error " + std::to_string(number)), number_(number) {}
  // The system's error number.
  int Number() const { return number_; }

 private:
  int number_;
};

}  // namespace warble
