// Fuzz target for the readers of the record files: the input is cut into a
// data file, a notes file and an index, which are read the way the screens
// read them (every record with its memo, records past the end, block scans,
// key lookups with both comparisons) and then written to once, so that
// positions and lengths of any value reach the notes placement. Nothing may
// crash; a record always comes back at the form's length, a memo never longer
// than the notes file, and a failing read only as the system's run-time error.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/error.h"
#include "data/file_layouts.h"
#include "data/key_index.h"
#include "data/record_files.h"

namespace {

void WriteFile(const char* name, const std::string& bytes) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// In memory where the machine offers it: every save is flushed to disk, and
// a flush to memory costs nothing, so far more inputs run.
char g_dir[] = "/dev/shm/warble-records-fuzz-XXXXXX";
char g_fallback[] = "/tmp/warble-records-fuzz-XXXXXX";
char* g_used = g_dir;

// Leaves no directory behind when the run ends.
void RemoveDir() {
  for (const char* f : {"FZ.DB", "FZ.NOT", "FZ.NDX"}) unlink(f);
  if (chdir("/") == 0) rmdir(g_used);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(g_dir) == nullptr) g_used = g_fallback;
  if (g_used == g_fallback && mkdtemp(g_fallback) == nullptr) std::abort();
  if (chdir(g_used) != 0) std::abort();
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace warble;
  if (size < 4) return 0;
  // Header: text width, memo start, split points of the rest.
  const int width = 1 + data[0] % 40;
  const int recordLength = width + 4;
  const int memoStart = data[1] % (recordLength + 6);  // may lie outside the record
  const std::string rest(reinterpret_cast<const char*>(data + 4), size - 4);
  const size_t a = std::min(rest.size(), static_cast<size_t>(data[2]) * 4);
  const size_t b = std::min(rest.size() - a, static_cast<size_t>(data[3]) * 4);
  WriteFile("FZ.DB", rest.substr(0, a));
  WriteFile("FZ.NOT", rest.substr(a, b));
  WriteFile("FZ.NDX", rest.substr(a + b));

  FieldDefs defs(3);
  defs[0].FieldCount() = 2;
  defs[0].RecordLength() = static_cast<int16_t>(recordLength);
  defs[1].FieldType = kTextField;
  defs[1].Start = 1;
  defs[1].StoreLen = static_cast<int16_t>(width);
  defs[1].LeftCol = 1;
  defs[1].RightCol = static_cast<int16_t>(width);
  defs[2].FieldType = kMemoField;
  defs[2].Start = static_cast<int16_t>(memoStart);
  defs[2].StoreLen = 4;
  FormValues values(3);
  RecordFiles files;
  try {
    OpenFormFiles(files, "FZ", values, defs);
    const int32_t count = FormRecordCount(files, defs);
    const int64_t notesLength = files.RecordFileLength(defs[0].NotesFileNo());
    for (int32_t n = 1; n <= count + 2 && n <= 200; ++n) {
      ReadRecord(files, n, values, defs);
      if (values[0][0].size() != static_cast<size_t>(recordLength)) std::abort();
      if (static_cast<int64_t>(values[2][0].size()) > notesLength) std::abort();
    }
    int32_t seen = 0;
    files.ScanRecords(defs[0].DataFileNo, 1, [&](int32_t, std::string_view r) {
      if (r.size() != static_cast<size_t>(recordLength)) std::abort();
      return ++seen < 500;
    });

    const int ndx = files.OpenIndexFile("FZ.NDX", 4 + 1 + data[0] % 20);
    const std::vector<IndexEntry> entries = files.ReadIndex(ndx);
    if (static_cast<int32_t>(entries.size()) != files.IndexEntryCount(ndx)) std::abort();
    const std::string key = entries.empty() ? std::string("KEY") : entries.back().Key;
    const int keyWidth = 1 + data[1] % 20;
    (void)files.FindKey(ndx, keyWidth, key, KeyTrim::Right);
    (void)files.FindKey(ndx, keyWidth, key, KeyTrim::Both, data[2] % 8);
    (void)files.FindAllKeys(ndx, keyWidth, " ", KeyTrim::Both);
    files.CloseRecordFile(ndx);

    // The opening repair, over whatever the index held: afterwards entry n
    // is record n's, one per record, and a second repair finds nothing.
    defs[1].FieldName = MakeText8("CODE");
    const FileLayout layout = MakeFileLayout(FileEntry{"FZ", "CODE", "", "FZ.NDX"}, defs);
    const int keyed = OpenKeyIndex(files, layout, defs[0].DataFileNo);
    if (files.IndexEntryCount(keyed) != count) std::abort();
    const std::vector<IndexEntry> mended = files.ReadIndex(keyed);
    std::string record;
    for (const IndexEntry& e : mended) {
      files.ReadFileRecord(defs[0].DataFileNo, e.EntryNo, record);
      if (e.RecNo != e.EntryNo || e.Key != IndexKeyOf(layout, record)) std::abort();
    }
    if (RepairKeyIndex(files, layout, defs[0].DataFileNo, keyed) != 0) std::abort();

    // One save over whatever the record held: a memo longer than before.
    int32_t recNo = count > 0 ? 1 + data[3] % count : 0;
    if (recNo > 0) ReadRecord(files, recNo, values, defs);
    values[2][0] = std::string(1 + data[2] % 64, 'm');
    WriteRecord(files, recNo, values, defs);
    ReadRecord(files, recNo, values, defs);
    if (memoStart >= 1 && memoStart + 3 <= recordLength &&
        values[2][0].size() != 1 + data[2] % 64u) {
      std::abort();
    }
  } catch (const RuntimeError&) {
    // A file that cannot be used is the trap's business, not a crash.
  }
  files.CloseAllFiles();
  return 0;
}
