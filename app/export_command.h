// The command-line subcommand `warble export csv|sqlite|journal TARGET`:
// the data files of the data directory (the current one) read through the
// record files, each decoded by its form's field definitions from the screen
// library, and handed to the exports of reports/exports.h. Takes no lock and
// writes nothing in the data directory. Relies on the record files, the
// screen library loader and the exports.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "reports/exports.h"

namespace warble {

// A data file of the system and the field number of its key (0 for none).
struct DataFileSpec {
  const char* Form;
  int KeyField;
};

// Every data file of the system in the order the exports write them.
const std::vector<DataFileSpec>& DataFileSpecs();

// The sources of every data file, their layouts read from the library
// (the .QSL path; its .QFL beside it). A form the library lacks is an
// ExportError. A data file that does not exist is exported as empty.
std::vector<ExportSource> LoadExportSources(const std::string& libraryPath);

// Runs `export KIND TARGET` (args are the words after "export"); the
// result is the exit status: 0 done, 1 a failure, 2 bad usage. Messages and
// progress go to err.
int RunExportCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                     std::ostream& err);

}  // namespace warble
