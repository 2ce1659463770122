// Deleting a record: a master record nothing refers to, or a job-cost entry
// no invoice billed, goes from its file inside the caller's save
// (data/transaction.h), so the change log records it. Records of a file are
// numbered by place, so the file's last record moves into the place of the
// one deleted (with its key index entry, and its record of any file kept
// record for record beside it, as LABBILL.DB beside LABEXP.DB) and the file
// is one record shorter. Codes are what the other files refer to, never
// record numbers, so nothing else changes. Also where a master's code is
// used. Relies on the record files and the table of files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

// A file kept record for record beside a data file (its record n belongs
// to the data file's record n).
struct CompanionFile {
  std::string Name;
  int RecordLength = 0;
};

// Deletes record recNo (1..count) of the open data file dataFileNo laid
// out by layout: the last record is written in its place, with its entry of
// the key index indexFileNo (0: none) and its companion records, and the
// last place is cut off them all.
void DeleteRecord(RecordFiles& files, const FileLayout& layout, int dataFileNo, int indexFileNo,
                  int32_t recNo, const std::vector<CompanionFile>& companions = {});

// Where the code (trimmed) of a record of the master form masterForm is
// used in the data files of the other forms of the table of files, laid out
// by the screen library library: "" for nowhere, else the first use found
// ("LABEXP.DB record 3"). The fields that hold each master's code: ACCT
// (customers), CODEn and MATL (products and service codes), EMPNO
// (employees), WC (workman's comp codes), MU (markup codes) and VENDOR.
std::string WhereCodeIsUsed(RecordFiles& files, const std::string& library,
                            std::string_view masterForm, std::string_view code);

}  // namespace warble
