// The print job of one printout.
#include "reports/print_job.h"

#include "console/console.h"
#include "console/printer.h"

namespace warble {

namespace {

// Bytes gathered before they go to the printer in one write.
constexpr size_t kBlockBytes = size_t{64} * 1024;

}  // namespace

PrintJob::PrintJob(const std::string& title) {
  PrinterBeginJob({title, {}});
  writer_.ControlLine(PageLengthSequence());
}

PrintJob::~PrintJob() {
  if (!finished_) PrinterAbortJob();
}

void PrintJob::Flush() {
  if (writer_.Bytes().size() >= kBlockBytes) PrinterWrite(writer_.Take());
}

void PrintJob::TimeLine(int dateColumn) {
  writer_.TextAt(5, CurrentTimeText());
  writer_.TextAt(dateColumn, CurrentDateText());
  writer_.EndLine();
}

void PrintJob::Finish() {
  writer_.ControlLine(FormFeedSequence());
  writer_.ControlLine(ClosingSequence());
  PrinterWrite(writer_.Take());
  PrinterEndJob();
  finished_ = true;
}

}  // namespace warble
