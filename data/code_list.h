// The codes of a keyed file as a pick list shows them: one entry per record
// whose key is not blank, the code beside the record's name (or, for a file
// without one, the field after the key, a number as its field shows it),
// sorted by code. Read from the data file in large blocks, so a list of
// 100 000 records is there at once. Relies on the record files
// (data/record_files.h), the table of files (data/file_layouts.h) and the
// number layout of forms/field_format.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

// One record of a code list.
struct CodeListEntry {
  int32_t RecNo = 0;
  std::string Code;  // the key field's text without trailing blanks
  std::string Name;  // what the list shows beside it: a text without blanks
                     // around it, a number laid out in its field's width
};

// Every record of the open data file dataFileNo among files with a key that is not all
// blanks, sorted by code without regard to case (then by its bytes, then by
// record number, so a code kept twice lists its first record first).
std::vector<CodeListEntry> ReadCodeList(const RecordFiles& files, const FileLayout& layout,
                                        int dataFileNo);

// The entry of the list whose code equals code (trailing blanks ignored), or
// else the first that sorts after it; -1 for an empty list.
int CodeListPosition(const std::vector<CodeListEntry>& list, std::string_view code);

// Whether code comes before other in a code list.
bool CodeBefore(std::string_view code, std::string_view other);

}  // namespace warble
