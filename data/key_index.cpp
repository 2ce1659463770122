// Opening repair of the key indexes and the keyed save.
#include "data/key_index.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/record_files.h"
#include "forms/byte_order.h"

namespace warble {

int OpenKeyIndex(RecordFiles& files, const FileLayout& layout, int dataFileNo) {
  const int indexNo = files.OpenIndexFile(layout.IndexFile, layout.EntryLength());
  RepairKeyIndex(files, layout, dataFileNo, indexNo);
  return indexNo;
}

int OpenKeyIndexForReading(RecordFiles& files, const FileLayout& layout, int dataFileNo) {
  const int indexNo = files.OpenIndexFile(layout.IndexFile, layout.EntryLength());
  // Equal counts can still hide a partly written entry at the end, so a length that is no whole
  // multiple of the entry length also calls for the repair.
  if (files.IndexEntryCount(indexNo) != files.RecordFileCount(dataFileNo) ||
      files.RecordFileLength(indexNo) % layout.EntryLength() != 0) {
    RepairKeyIndex(files, layout, dataFileNo, indexNo);
  }
  return indexNo;
}

int32_t RepairKeyIndex(RecordFiles& files, const FileLayout& layout, int dataFileNo,
                       int indexFileNo) {
  const int32_t records = files.RecordFileCount(dataFileNo);
  const int32_t entries = files.IndexEntryCount(indexFileNo);
  const size_t width = static_cast<size_t>(std::max(0, layout.KeyWidth));
  // The entries as they stand, read in blocks; one beyond them reads as
  // missing. Only the entries that differ from their record are rewritten.
  std::vector<IndexEntry> wrong;
  // Only bytes up to the last record are kept, so surplus entries are never compared.
  std::string stored;  // the index's entries 1..records as one run of bytes
  stored.reserve(static_cast<size_t>(std::min(entries, records)) * (width + 4));
  files.ScanRecords(indexFileNo, 1, [&](int32_t n, std::string_view bytes) {
    if (n > records) return false;
    stored.append(bytes);
    return true;
  });
  const size_t unit = width + 4;
  files.ScanRecords(dataFileNo, 1, [&](int32_t n, std::string_view record) {
    if (n > records) return false;
    const std::string key = IndexKeyOf(layout, record);
    // Entry n starts at (n - 1) * unit: with a key width of 10 the unit is 14, so entry 3 has its
    // number at bytes 28 to 31 and its key from 32.
    const size_t at = static_cast<size_t>(n - 1) * unit;
    // The bounds test must stay first, as it keeps the reads below inside stored when the index is
    // shorter than the data.
    const bool right = at + unit <= stored.size() && le::S32(stored, at) == n &&
                       std::string_view(stored).substr(at + 4, width) == key;
    if (!right) wrong.push_back(IndexEntry{n, n, key});
    return true;
  });
  // Surplus entries need the call even when wrong is empty; 12 good entries over 10 records return
  // 0 though the index is cut.
  if (!wrong.empty() || entries > records) files.RewriteIndexEntries(indexFileNo, wrong, records);
  return static_cast<int32_t>(wrong.size());
}

void SaveKeyedRecord(RecordFiles& files, int32_t& RecNo, FormValues& values, FieldDefs& defs,
                     const FileLayout& layout, int indexFileNo) {
  WriteRecord(files, RecNo, values, defs);
  // This follows WriteRecord because an appended record has its number in RecNo only then.
  files.WriteIndexEntry(indexFileNo, RecNo, RecNo, IndexKeyOf(layout, values[0][0]));
}

}  // namespace warble
