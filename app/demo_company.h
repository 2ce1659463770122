// The subcommand `warble demo`: a small contracting company written into an
// empty data directory through the program's own record files, so that a new
// operator can try every screen, listing and export on sensible figures
// before typing a real company. Dates are laid out back from today: a month
// of job-cost entries on three jobs, invoices of different ages (one paid,
// one partly paid), the receipts, an order and the goods received, payments
// to vendors, and next numbers that follow the last documents.
// Relies on the record files, the screen library loader, packing and the
// forms' own formulas for every calculated amount.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace warble {

// Whether the data directory dir ("" the current one) holds a data file
// (any *.DB, *.NOT or *.NDX, matched without regard to case).
bool HoldsDataFiles(const std::string& dir = "");

// Writes the demo company into the current directory with the forms of the
// library (the .QSL path); today is the day number the dates count back
// from. Throws RuntimeError when a file cannot be written.
void WriteDemoCompany(const std::string& libraryPath, int today);

// Runs `warble demo`: refuses (status 1, nothing changed) when the current
// directory holds data files or another program uses it; 0 when written.
int RunDemoCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                   std::ostream& out, std::ostream& err);

}  // namespace warble
