// The command-line subcommand `warble export csv|sqlite|journal TARGET`, run
// in the data directory: the words after "export" checked and handed to the
// exports of reports/exports.h, a failure reported in one line. Takes no lock
// and writes nothing in the data directory.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace warble {

// Runs `export KIND TARGET` (args are the words after "export") with the
// forms of the library (the .QSL path); the result is the exit status:
// 0 done, 1 a failure, 2 bad usage. Messages and progress go to err.
int RunExportCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                     std::ostream& err);

}  // namespace warble
