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

// ReadCodeList's entries without their names, read from the file's key
// index indexFileNo (entry n holds record n's key; see data/key_index.h)
// instead of its records: only the index is read, and only codes sorted.
std::vector<CodeListEntry> ReadCodeIndex(const RecordFiles& files, const FileLayout& layout,
                                         int indexFileNo);

// What a code list shows beside the code of record recNo of the open data
// file dataFileNo (its Name in ReadCodeList); "" past the end.
std::string CodeListName(const RecordFiles& files, const FileLayout& layout, int dataFileNo,
                         int32_t recNo);

// The most characters a code list's Name can have in this file.
size_t CodeListNameWidth(const FileLayout& layout);

// The entry of the list whose code equals code (trailing blanks ignored), or
// else the first that sorts after it; -1 for an empty list.
int CodeListPosition(const std::vector<CodeListEntry>& list, std::string_view code);

// One document of a document list: its record, and the texts of its
// columns (number, date, account, total, Paid), blanks around them aside.
struct DocumentListEntry {
  int32_t RecNo = 0;
  int Day = 0;  // the date's day number (kNullDate when empty)
  std::string Number, Date, Account, Total, Paid;
};

// The fields of a document file a document list shows; an empty name
// leaves its column out.
struct DocumentColumns {
  std::string_view Number, Date, Account, Total, Paid;
};

// Every record of the open data file dataFileNo whose number is not blank,
// newest first: by date, the latest first, then the last saved first (a
// document without a date after the dated ones).
std::vector<DocumentListEntry> ReadDocumentList(const RecordFiles& files, const FileLayout& layout,
                                                int dataFileNo, const DocumentColumns& columns);

// One entry of a job's entry list (labor or material): its record and the
// texts of its columns, blanks around them aside (numbers as their fields
// show them).
struct JobEntryListEntry {
  int32_t RecNo = 0;
  int Day = 0;  // the entry date's day number (kNullDate when empty)
  std::string Date, Code, Name, Quantity, Total, Invoiced;
};

// The fields of an entry file a job's entry list reads.
struct JobEntryColumns {
  std::string_view Account, Date, Code, Name, Quantity, Total, Invoiced;
};

// Every record of the open data file dataFileNo whose account is account
// (blanks around both and case aside), newest first as a document list.
// An empty account lists nothing.
std::vector<JobEntryListEntry> ReadJobEntryList(const RecordFiles& files, const FileLayout& layout,
                                                int dataFileNo, std::string_view account,
                                                const JobEntryColumns& columns);

// Whether code comes before other in a code list.
bool CodeBefore(std::string_view code, std::string_view other);

}  // namespace warble
