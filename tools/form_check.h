// What the program requires of the screen library it ships: the forms it
// loads by name, the record lengths and byte positions other screens and the
// reports read, the key fields, the field types those positions need, the
// buttons of questions and messages, the limits of numeric fields, unique
// field names, formulas that name fields of their form and hold no cycle, and
// the 128 KiB bound of the screen library. Every problem is
// reported as one message naming the form and the field.
// Relies on tools/library_reader.h.
#pragma once

#include <string>
#include <vector>

#include "tools/library_reader.h"

namespace warble::formtool {

// The names of every form the program loads.
const std::vector<std::string>& RequiredFormNames();

// The problems found in lib; empty when it meets every requirement.
std::vector<std::string> CheckLibrary(const LibraryContents& lib);

}  // namespace warble::formtool
