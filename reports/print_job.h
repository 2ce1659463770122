// The print job of one report or document: a PrintWriter whose bytes go to
// the printer in blocks as the lines are built (a long listing never sits
// whole in memory), the time line every printout carries, and the abandon
// that keeps a failed printout from leaving a job open. Relies on
// console/printer.h, console/print_format.h and the console's clock texts.
#pragma once

#include <string>
#include <string_view>

#include "console/print_format.h"

namespace warble {

class PrintJob {
 public:
  // Opens the printer job, titled by what it prints, and starts it with
  // the page-length sequence.
  explicit PrintJob(const std::string& title);
  // Abandons the job when it was not finished (an error is on its way).
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // The line builder; call Flush now and then to hand its bytes on.
  PrintWriter& Out() { return writer_; }
  // Sends the bytes built so far once they fill a block.
  void Flush();
  // The time of day at column 5 and the date at dateColumn, and the line end.
  void TimeLine(int dateColumn);
  // The form feed and closing escape, then ends the job (a failing printer
  // raises its error here at the latest).
  void Finish();

 private:
  PrintWriter writer_;
  bool finished_ = false;
};

}  // namespace warble
