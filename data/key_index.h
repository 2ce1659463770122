// Key indexes kept right by the records they follow: opening an index mends
// it from its data file, and a keyed save writes in the order that keeps
// every crash repairable. Relies on the record files (data/record_files.h)
// and the table of files (data/file_layouts.h).
//
// Invariant: an index is derived data. Entry n belongs to record n and holds
// n and the key bytes of record n (IndexKeyOf). Opening an index rewrites
// every entry that is missing, zero, negative, past the end or holds another
// key from the record it belongs to, and cuts the entries beyond the last
// record, before anything is looked up.
//
// A keyed save writes the notes entry, the record, then the index entry,
// each flushed before the next. A crash or a full disk can therefore leave
// only: the record as it was (nothing else changed, or a torn append that
// the record count leaves out), or the record written with its index entry
// missing, old or torn. Each of these is a state the opening repair mends.
#pragma once

#include <cstdint>

#include "data/file_layouts.h"
#include "data/record_files.h"
#include "forms/field_model.h"

namespace warble {

// Opens the layout's key index (created empty when missing) among files and
// mends it from the records of the open data file dataFileNo. Returns its
// file number.
int OpenKeyIndex(RecordFiles& files, const FileLayout& layout, int dataFileNo);

// As OpenKeyIndex for a reader that checks each record it finds (a file
// that is no master, read by key): the index is mended only when its entry
// count is not the record count. Every save writes a record and its entry
// in one transaction, so counts that agree leave only outside damage, which
// the reader's check of each record found keeps from giving a wrong record;
// a full pass over a large file at every opening is spared.
int OpenKeyIndexForReading(RecordFiles& files, const FileLayout& layout, int dataFileNo);

// Mends an open index from the records of its data file (see above); returns
// the number of entries rewritten. The index is flushed once, and only when
// something had to change.
int32_t RepairKeyIndex(RecordFiles& files, const FileLayout& layout, int dataFileNo,
                       int indexFileNo);

// The save of a keyed record: WriteRecord (values(0,0) as record RecNo, or
// appended), then entry RecNo of the index from the record as written.
void SaveKeyedRecord(RecordFiles& files, int32_t& RecNo, FormValues& values, FieldDefs& defs,
                     const FileLayout& layout, int indexFileNo);

}  // namespace warble
