// The error trap and the error log.
#include "app/error_trap.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/printer.h"
#include "data/pg_connection.h"
#include "data/record_files.h"
#include "data/record_holds.h"

namespace warble {

namespace {

// text blank-padded or cut to width.
std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::string ErrorFormFor(int number) {
  switch (number) {
    case kErrFileNotFound: return "EC53";
    case kErrOutOfPaper: return "EC27";
    case kErrTooManyFiles: return "EC67";
    case kErrBadRecordNumber: return "EC63";
    case kErrOutOfMemory: return "EC07";
    case kErrDivisionByZero: return "EC11";
    case kErrOutOfStringSpace: return "EC14";
    case kErrDeviceTimeout: return "EC24";
    case kErrDeviceFault: return "EC25";
    case kErrReadPastEnd: return "EC62";
    case kErrAccessDenied: return "EC75";
    case kErrDatabaseLost:
    case kErrDatabaseRefused: return "EC88";
    default: return "EC99";
  }
}

std::string ErrorLogRecord(int number, std::string_view date, std::string_view time) {
  // Three characters hold a sign and two digits, or three digits; the
  // program's numbers stay inside that, and anything beyond is written as
  // the nearest number that fits rather than spill into the next record.
  if (number > 999) number = 999;
  if (number < -99) number = -99;
  std::string digits = std::to_string(number < 0 ? -number : number);
  std::string text = number < 0 ? "-" + digits : (digits.size() >= 3 ? digits : " " + digits);
  return Fit(date, 12) + Fit(time, 10) + Fit(text, 3);
}

bool AppendErrorLog(RecordFiles& files, int number) {
  const std::string record = ErrorLogRecord(number, CurrentDateText(), CurrentTimeText());
  int fileNo = 0;
  try {
    fileNo = files.OpenRecordFile("ERCODE.DB", kErrorLogRecordLength);
    files.WriteFileRecord(fileNo, files.RecordFileCount(fileNo) + 1, record);
    files.CloseRecordFile(fileNo);
    return true;
  } catch (const RuntimeError&) {
    // A full disk or a read-only directory: the error form is still shown.
    files.CloseRecordFile(fileNo);
    return false;
  }
}

void ErrorTrap(AppState& app, const RuntimeError& error) {
  ++app.ErrorsTrapped;
  const int number = error.Number();
  const std::string form = ErrorFormFor(number);
  PrinterAbortJob();
  app.Files.CloseAllFiles();
  AppendErrorLog(app.Files, number);
  try {
    PickForm(app, form);
  } catch (const RuntimeError&) {
    // A library that cannot be read mid-run: the restart still follows.
  }
  app.Files.CloseAllFiles();
  // The interrupted task's record is no longer on screen: nobody is kept
  // from it.
  if (app.Holds != nullptr) {
    try {
      app.Holds->ReleaseAll();
    } catch (const DatabaseError&) {
      // The database cannot be asked: what the connection holds goes with it.
    }
  }
  // The interrupted task's entry is abandoned with its form.
  app.Form.Edit = EditState{};
  app.Form.RecNo = 0;
  app.Form.RecCount = 0;
}

}  // namespace warble
