// The printer: a byte sink chosen by the environment variable WARBLE_PRINTER.
//   unset or empty   each job is appended to LPT1.PRN in the data directory
//                    (the current directory);
//   a path           each job is appended to that file or device;
//   |command         each job is piped to /bin/sh -c command;
//   pdf:FOLDER       each job becomes a PDF file of its own in FOLDER (made
//                    when missing), named PRINT-yyyymmdd-hhmmss.pdf after the
//                    moment the job began (-2, -3, ... when that name is taken).
// A job is opened by PrinterBeginJob, takes any number of PrinterWrite calls
// (bytes of code page 437 as they are, control codes included) and ends with
// PrinterEndJob. A write that fails, a sink that cannot be opened, or a
// command that exits non-zero at the end of the job is a device fault,
// RuntimeError(25); a full disk under a printer file is out of paper,
// RuntimeError(27). The job is closed before the error is thrown, so the
// next job starts afresh. A command gets WARBLE_PRINTER_WAIT seconds
// (default 30) to take the job and end: a command that does not is ended
// with everything it started (its process group) and the job fails with
// RuntimeError(24), the printer did not answer. SIGPIPE is ignored from the first job on, so a
// command that quits early gives EPIPE (25) instead of killing the program.
// The console links no PDF library: a pdf: job hands its bytes to the
// document job a higher layer installs with SetPdfPrinter; without one, a
// pdf: printer is a device fault. A full disk under a PDF is out of paper.
// Relies on console/os_file.h, console/error.h and POSIX processes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace warble {

// What a print job is: its title ("Customer listing", "Invoice 1005") and
// who it comes from (the company); a sink that keeps such things, a PDF's
// properties, takes them, the others print only the bytes. Code page 437.
struct PrintJobInfo {
  std::string Title;
  std::string Author;
};

// Opens a print job on the current sink; no-op when one is open already.
void PrinterBeginJob(const PrintJobInfo& info = {});
// Sends bytes to the open job; opens one first (with no title) when none is
// open.
void PrinterWrite(std::string_view bytes);
// Ends the open job (flushes a file, waits for a command and checks its
// exit status); no-op when no job is open.
void PrinterEndJob();
// Abandons the open job without raising anything (used by the error trap
// and when a report is cancelled); a command is waited for.
void PrinterAbortJob();
// True while a job is open.
bool PrinterJobOpen();

// How long a printer command may take to answer, in milliseconds:
// WARBLE_PRINTER_WAIT in seconds (fractions allowed), or 30 s when it is
// unset or not a positive number.
inline constexpr int kPrinterWaitDefaultMs = 30000;
int PrinterWaitMs();

// -1 if a job on printer n could start now (n = 1 only: the file or device
// opens for writing, or the command is found on PATH), 0 otherwise.
int PrinterReady(int printer);

// The sink as WARBLE_PRINTER describes it (for messages and tests).
std::string PrinterSinkName();

// One print job on its way into a document file: the job's bytes as they
// come, then Finish once the job ends, or Abandon when it is cut off.
// Write and Finish raise RuntimeError(25, or 27 for a full disk); Abandon
// removes whatever was begun and raises nothing.
struct DocumentJob {
  std::function<void(std::string_view bytes)> Write;
  std::function<void()> Finish;
  std::function<void()> Abandon;
};
// Starts a document job that will be the file at path, for the job info
// describes (raising RuntimeError(25 or 27) when it cannot begin).
using DocumentJobOpener =
    std::function<DocumentJob(const std::string& path, const PrintJobInfo& info)>;
// Installs what a pdf: printer makes of its jobs (an empty function: none).
void SetPdfPrinter(DocumentJobOpener opener);

}  // namespace warble
