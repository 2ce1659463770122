// Record files: the open data, notes and index files of a run by number, the
// form-level record read and write, key lookups and the data directory lock.
#include "data/record_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "console/error.h"
#include "console/file_names.h"
#include "console/os_file.h"
#include "data/change_log.h"
#include "data/transaction.h"
#include "forms/byte_order.h"

namespace warble {

namespace {

// Most files a program keeps open at once; a task opens a handful.
constexpr size_t kMaxOpenFiles = 64;
// Bytes a scan reads per system call (rounded to whole records).
constexpr size_t kScanBlock = size_t{64} * 1024;

using OpenFile = RecordFiles::OpenFile;

// s without blanks and NULs at both ends.
std::string_view TrimBlanksAndNuls(std::string_view s) {
  const auto junk = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && junk(s.front())) s.remove_prefix(1);
  while (!s.empty() && junk(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// text blank-padded or cut to width.
std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

int RecordLengthOf(const FieldDefs& defs) {
  const int len = defs.empty() ? 0 : defs[0].RecordLength();
  if (len <= 0) throw RuntimeError(kErrBadRecordLength, "the form has no record length");
  return len;
}

// The 0-based offset of field m's bytes, or -1 when its four memo bytes do
// not lie inside the record.
int MemoOffset(const FieldDefs& defs, int m, size_t recordLength) {
  const int at = defs[static_cast<size_t>(m)].Start - 1;
  if (at < 0 || static_cast<size_t>(at) + 4 > recordLength) return -1;
  return at;
}

void Put32At(std::string& record, size_t at, int32_t v) {
  std::string b;
  le::Put32(b, static_cast<uint32_t>(v));
  record.replace(at, 4, b);
}

}  // namespace

RecordFiles::RecordFiles() : store_(MakeDiskStore()) {}
RecordFiles::RecordFiles(std::unique_ptr<FileStore> store) : store_(std::move(store)) {}
RecordFiles::~RecordFiles() { CloseEvery(); }

RecordFiles::RecordFiles(RecordFiles&& other) noexcept
    : store_(std::move(other.store_)),
      files_(std::exchange(other.files_, {})),
      pending_(std::move(other.pending_)),
      saveDepth_(std::exchange(other.saveDepth_, 0)),
      saveAbandoned_(std::exchange(other.saveAbandoned_, false)),
      nextNumber_(std::exchange(other.nextNumber_, 1)) {}

RecordFiles& RecordFiles::operator=(RecordFiles&& other) noexcept {
  if (this != &other) {
    CloseEvery();
    store_ = std::move(other.store_);
    files_ = std::exchange(other.files_, {});
    pending_ = std::move(other.pending_);
    saveDepth_ = std::exchange(other.saveDepth_, 0);
    saveAbandoned_ = std::exchange(other.saveAbandoned_, false);
    nextNumber_ = std::exchange(other.nextNumber_, 1);
  }
  return *this;
}

void RecordFiles::UseStore(std::unique_ptr<FileStore> store) {
  CloseEvery();
  if (pending_ && store_) store_->AbandonSave();
  pending_.reset();
  saveDepth_ = 0;
  saveAbandoned_ = false;
  store_ = std::move(store);
}

FileStore& RecordFiles::Store() {
  // An object moved from gets the data directory's files again.
  if (!store_) store_ = MakeDiskStore();
  return *store_;
}

PgConnection* RecordFiles::Database() const { return store_ ? store_->Database() : nullptr; }

std::string RecordFiles::Operator() const { return ChangeOperator(); }

bool RecordFiles::Exists(std::string_view name) const {
  return store_ ? store_->Exists(name) : FileExists(name);
}

int64_t RecordFiles::DiskLengthForSave(const OpenFile& f) const {
  // Asked of the store only when the save first writes to the file: a
  // database answers each with a statement.
  return pending_->Touches(f.name) ? 0 : store_->Length(f);
}

void RecordFiles::RollBackBeforeNextOpen() { Store().RollBackBeforeNextAccess(); }

// ---- Reads and writes through the open save ----------------------------------

int64_t RecordFiles::Length(const OpenFile& f) const {
  if (pending_ && pending_->Touches(f.name)) return pending_->Length(f.name, 0);
  return store_->Length(f);
}

size_t RecordFiles::ReadInto(const OpenFile& f, char* buf, size_t count, int64_t offset) const {
  const size_t got = store_->Read(f, buf, count, offset);
  if (!pending_ || !pending_->Touches(f.name)) return got;
  // The save knows the length of a file it wrote to.
  return pending_->Patch(f.name, 0, offset, buf, got, count);
}

void RecordFiles::ReadBytes(const OpenFile& f, std::string& out, size_t count,
                            int64_t offset) const {
  out.resize(count);
  out.resize(ReadInto(f, out.data(), count, offset));
}

void RecordFiles::WriteBytes(const OpenFile& f, std::string_view bytes, int64_t offset,
                             int64_t keepLength, bool extends) {
  if (pending_) {
    pending_->Write(f.name, DiskLengthForSave(f), offset, bytes);
    return;
  }
  store_->Write(f, bytes, offset, keepLength, extends, true);
}

// ---- Saves ---------------------------------------------------------------------

void RecordFiles::BeginSave() {
  FileStore& store = Store();
  store.BeforeAccess();
  if (!pending_) {
    store.BeginSave();
    pending_ = std::make_unique<PendingSave>();
    saveDepth_ = 0;
    saveAbandoned_ = false;
  }
  ++saveDepth_;
}

void RecordFiles::CommitSave() {
  if (!pending_) return;
  if (--saveDepth_ > 0) return;
  std::unique_ptr<PendingSave> save = std::move(pending_);
  if (saveAbandoned_) {
    store_->AbandonSave();
    return;
  }
  store_->CommitSave(*save);
}

void RecordFiles::AbandonSave() {
  if (!pending_) return;
  saveAbandoned_ = true;
  if (--saveDepth_ > 0) return;
  pending_.reset();
  store_->AbandonSave();
}

void RecordFiles::SetSaveUndoes(uint32_t undoes) {
  if (pending_) pending_->SetUndoes(undoes);
}

void RecordFiles::RestoreNote(int dataFileNo, int32_t recNo, int notesFileNo, int32_t memoAt,
                              std::string_view text) {
  const OpenFile& notes = FileOf(notesFileNo);
  std::string record;
  if (!ReadFileRecord(dataFileNo, recNo, record) || memoAt < 0 ||
      static_cast<size_t>(memoAt) + 4 > record.size()) {
    return;
  }
  if (text.size() > 32767) text = text.substr(0, 32767);
  const std::string before = ReadNote(notesFileNo, le::S32(record, static_cast<size_t>(memoAt)));
  int32_t p = 0;
  if (!text.empty()) {
    const int64_t length = Length(notes);
    if (length >= INT32_MAX) throw RuntimeError(kErrDiskFull, "notes file is full");
    std::string entry;
    le::Put16(entry, static_cast<uint32_t>(text.size()));
    entry += text;
    WriteBytes(notes, entry, length, length, true);
    p = static_cast<int32_t>(length + 1);
  }
  if (pending_) {
    pending_->TrackNote(FileOf(dataFileNo).name, FileOf(dataFileNo).unit, recNo, notes.name, memoAt,
                        before, std::string(text));
  }
  Put32At(record, static_cast<size_t>(memoAt), p);
  WriteFileRecord(dataFileNo, recNo, record);
}

void RecordFiles::RemoveLastRecord(int fileNo) {
  const OpenFile& f = FileOf(fileNo);
  const int64_t count = Length(f) / f.unit;
  if (count < 1) return;
  const int64_t keep = (count - 1) * f.unit;
  if (pending_) {
    if (f.logged) pending_->TrackRecord(f.name, f.unit, static_cast<int32_t>(count));
    pending_->Truncate(f.name, DiskLengthForSave(f), keep);
    return;
  }
  store_->Cut(f, keep);
  store_->Flush(f);
}

void RecordFiles::CloseEvery() {
  for (auto& [number, f] : files_) store_->Close(f);
  files_.clear();
}

const OpenFile& RecordFiles::FileOf(int fileNo) const {
  auto it = files_.find(fileNo);
  if (it == files_.end()) {
    throw RuntimeError(kErrBadFileNumber, "file number " + std::to_string(fileNo) + " is not open");
  }
  return it->second;
}

// Opens the file (read-only when readOnly and the file may only be read)
// into the next free file number.
int RecordFiles::OpenNumbered(std::string_view name, int recordLength, bool mustExist,
                              bool readOnly) {
  const std::string shown(name);
  if (recordLength <= 0) throw RuntimeError(kErrBadRecordLength, "bad record length for " + shown);
  if (files_.size() >= kMaxOpenFiles) {
    throw RuntimeError(kErrTooManyFiles, "too many files open for " + shown);
  }
  FileStore& store = Store();
  store.BeforeAccess();
  OpenFile f;
  f.unit = recordLength;
  store.Open(name, recordLength, mustExist, readOnly, f);
  int number = nextNumber_;
  while (files_.count(number) != 0) number = number >= 32767 ? 1 : number + 1;
  nextNumber_ = number >= 32767 ? 1 : number + 1;
  files_[number] = std::move(f);
  return number;
}

int RecordFiles::OpenRecordFile(std::string_view name, int recordLength, bool mustExist) {
  return OpenNumbered(name, recordLength, mustExist, false);
}

int RecordFiles::OpenRecordFileToRead(std::string_view name, int recordLength) {
  return OpenNumbered(name, recordLength, false, true);
}

void RecordFiles::CloseRecordFile(int fileNo) {
  auto it = files_.find(fileNo);
  if (it == files_.end()) return;
  store_->Close(it->second);
  files_.erase(it);
}

void RecordFiles::CloseAllFiles() { CloseEvery(); }

bool RecordFiles::RecordFileOpen(int fileNo) const { return files_.count(fileNo) != 0; }

int64_t RecordFiles::RecordFileLength(int fileNo) const { return Length(FileOf(fileNo)); }

int32_t RecordFiles::RecordFileCount(int fileNo) const {
  const OpenFile& f = FileOf(fileNo);
  const int64_t n = Length(f) / f.unit;
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX - 1));
}

bool RecordFiles::ReadFileRecord(int fileNo, int32_t recNo, std::string& record) const {
  const OpenFile& f = FileOf(fileNo);
  if (recNo <= 0) {
    throw RuntimeError(kErrBadRecordNumber, "bad record number " + std::to_string(recNo));
  }
  const size_t unit = static_cast<size_t>(f.unit);
  const int64_t offset = static_cast<int64_t>(recNo - 1) * f.unit;
  if (offset + f.unit > Length(f)) {
    record.assign(unit, ' ');
    return false;
  }
  ReadBytes(f, record, unit, offset);
  // The file shrank under us: what is missing reads as blanks.
  record.resize(unit, ' ');
  return true;
}

int32_t RecordFiles::WriteFileRecord(int fileNo, int32_t recNo, std::string_view record) {
  const OpenFile& f = FileOf(fileNo);
  const int64_t length = Length(f);
  const int64_t count = length / f.unit;
  const bool append = recNo < 1 || recNo > count;
  if (append) recNo = static_cast<int32_t>(count + 1);
  const std::string bytes = Fit(record, static_cast<size_t>(f.unit));
  const int64_t offset = static_cast<int64_t>(recNo - 1) * f.unit;
  if (pending_ && f.logged) pending_->TrackRecord(f.name, f.unit, recNo);
  WriteBytes(f, bytes, offset, count * f.unit, append);
  return recNo;
}

void RecordFiles::ScanRecordBlocks(
    int fileNo, int32_t first, size_t blockBytes,
    const std::function<bool(int32_t firstRecNo, std::string_view records)>& visit) const {
  const OpenFile& f = FileOf(fileNo);
  if (first < 1) first = 1;
  const size_t unit = static_cast<size_t>(f.unit);
  const int64_t count = Length(f) / f.unit;
  const size_t perBlock = std::max<size_t>(1, blockBytes / unit);
  std::string block;
  for (int64_t n = first; n <= count;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(perBlock, count - n + 1));
    ReadBytes(f, block, want * unit, (n - 1) * f.unit);
    const size_t got = block.size() / unit;
    if (got == 0) return;  // the file shrank meanwhile
    if (!visit(static_cast<int32_t>(n), std::string_view(block).substr(0, got * unit))) return;
    n += static_cast<int64_t>(got);
  }
}

void RecordFiles::ScanRecords(
    int fileNo, int32_t first,
    const std::function<bool(int32_t recNo, std::string_view record)>& visit) const {
  const size_t unit = static_cast<size_t>(FileOf(fileNo).unit);
  ScanRecordBlocks(fileNo, first, kScanBlock, [&](int32_t n, std::string_view records) {
    for (size_t at = 0; at < records.size(); at += unit, ++n) {
      if (!visit(n, records.substr(at, unit))) return false;
    }
    return true;
  });
}

std::string RecordFiles::ReadNote(int notesFileNo, int32_t position) const {
  const OpenFile& f = FileOf(notesFileNo);
  if (position <= 0) return {};
  const int64_t length = Length(f);
  const int64_t at = static_cast<int64_t>(position) - 1;
  if (at + 2 > length) return {};
  std::string word;
  ReadBytes(f, word, 2, at);
  if (word.size() < 2) return {};
  const int16_t l = le::S16(word, 0);
  if (l <= 0) return {};
  const int64_t have = std::min<int64_t>(l, length - (at + 2));
  std::string text;
  ReadBytes(f, text, static_cast<size_t>(have), at + 2);
  return text;
}

int FirstMemoField(const FieldDefs& defs) {
  if (defs.empty()) return 0;
  const int last = std::min<int>(defs[0].FieldCount(), static_cast<int>(defs.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    if (defs[static_cast<size_t>(i)].FieldType == kMemoField) return i;
  }
  return 0;
}

std::string EmptyRecord(const FieldDefs& defs) {
  const size_t length =
      static_cast<size_t>(std::max<int>(0, defs.empty() ? 0 : defs[0].RecordLength()));
  std::string record(length, ' ');
  if (defs.empty()) return record;
  const int last = std::min<int>(defs[0].FieldCount(), static_cast<int>(defs.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const FieldDef& def = defs[static_cast<size_t>(i)];
    const std::string bytes = NullValueBytes(def);
    const int at = def.Start - 1;
    if (at < 0 || static_cast<size_t>(at) >= length) continue;
    record.replace(static_cast<size_t>(at),
                   std::min(bytes.size(), length - static_cast<size_t>(at)),
                   bytes.substr(0, length - static_cast<size_t>(at)));
  }
  return record;
}

void OpenFormFiles(RecordFiles& files, const std::string& FormName, FormValues& values,
                   FieldDefs& defs) {
  const int length = RecordLengthOf(defs);
  if (values.empty()) values.resize(1);
  defs[0].DataFileNo = static_cast<int16_t>(files.OpenRecordFile(FormName + ".DB", length));
  defs[0].NotesFileNo() = 0;
  if (FirstMemoField(defs) != 0) {
    defs[0].NotesFileNo() = static_cast<int16_t>(files.OpenRecordFile(FormName + ".NOT", 1));
  }
}

int32_t FormRecordCount(const RecordFiles& files, const FieldDefs& defs) {
  if (defs.empty()) throw RuntimeError(kErrBadFileNumber, "no form is loaded");
  return files.RecordFileCount(defs[0].DataFileNo);
}

void ReadRecord(const RecordFiles& files, int32_t RecNo, FormValues& values, FieldDefs& defs) {
  if (defs.empty()) throw RuntimeError(kErrBadFileNumber, "no form is loaded");
  if (values.empty()) values.resize(1);
  const int m = FirstMemoField(defs);
  std::string record;
  const bool found = files.ReadFileRecord(defs[0].DataFileNo, RecNo, record);
  values[0][0] = found ? record : EmptyRecord(defs);
  if (m == 0 || static_cast<size_t>(m) >= values.size()) return;
  std::string& memo = values[static_cast<size_t>(m)][0];
  memo.clear();
  const int at = MemoOffset(defs, m, values[0][0].size());
  if (!found || at < 0) return;
  const int32_t p = le::S32(values[0][0], static_cast<size_t>(at));
  if (p != 0) memo = files.ReadNote(defs[0].NotesFileNo(), p);
}

void WriteRecord(RecordFiles& files, int32_t& RecNo, FormValues& values, FieldDefs& defs) {
  const int length = RecordLengthOf(defs);
  if (values.empty()) values.resize(1);
  const int dataNo = defs[0].DataFileNo;
  const int32_t n = files.RecordFileCount(dataNo);
  const bool exists = RecNo >= 1 && RecNo <= n;
  if (!exists) RecNo = n + 1;
  std::string& record = values[0][0];
  if (record.size() != static_cast<size_t>(length)) {
    // A buffer of the wrong size keeps what fits; the rest is the empty record's.
    std::string fixed = EmptyRecord(defs);
    fixed.replace(0, std::min(record.size(), fixed.size()), record.substr(0, fixed.size()));
    record = fixed;
  }
  const int m = FirstMemoField(defs);
  const int at = m == 0 ? -1 : MemoOffset(defs, m, record.size());
  if (at >= 0 && static_cast<size_t>(m) < values.size()) {
    const OpenFile& notes = files.FileOf(defs[0].NotesFileNo());
    std::string text = values[static_cast<size_t>(m)][0];
    // The length word holds at most 32767; the memo editor never comes near.
    if (text.size() > 32767) text.resize(32767);
    if (files.pending_) {
      // The change log keeps the note's text, before and after, beside the record's bytes.
      std::string before;
      if (exists) {
        std::string stored;
        files.ReadFileRecord(dataNo, RecNo, stored);
        before = files.ReadNote(defs[0].NotesFileNo(), le::S32(stored, static_cast<size_t>(at)));
      }
      files.pending_->TrackNote(files.FileOf(dataNo).name, length, RecNo, notes.name, at, before,
                                text);
    }
    const int64_t notesLength = files.Length(notes);
    int32_t p = 0;
    if (!text.empty() && exists) {
      std::string stored;
      files.ReadFileRecord(dataNo, RecNo, stored);
      p = le::S32(stored, static_cast<size_t>(at));
      if (p < 0 || p > notesLength) p = 0;  // a position that points nowhere: start afresh
      if (p != 0) {
        std::string word;
        files.ReadBytes(notes, word, 2, p - 1);
        const int old = word.size() == 2 ? le::S16(word, 0) : -1;
        if (old < 0) {
          p = 0;
        } else if (static_cast<int64_t>(text.size()) > old &&
                   static_cast<int64_t>(p) + old + 1 < notesLength) {
          p = 0;  // it no longer fits and something follows it: move to the end
        }
      }
    }
    if (!text.empty()) {
      if (p == 0) {
        if (notesLength >= INT32_MAX) throw RuntimeError(kErrDiskFull, "notes file is full");
        p = static_cast<int32_t>(notesLength + 1);
      }
      std::string entry;
      le::Put16(entry, static_cast<uint32_t>(text.size()));
      entry += text;
      const int64_t offset = static_cast<int64_t>(p) - 1;
      const int64_t end = offset + static_cast<int64_t>(entry.size());
      if (offset < notesLength && end > notesLength) {
        // The last entry grows in place: the new bytes past the end go first,
        // so a disk that fills leaves the old note whole.
        const size_t inside = static_cast<size_t>(notesLength - offset);
        files.WriteBytes(notes, std::string_view(entry).substr(inside), notesLength, notesLength,
                         true);
        files.WriteBytes(notes, std::string_view(entry).substr(0, inside), offset, notesLength,
                         false);
      } else {
        files.WriteBytes(notes, entry, offset, notesLength, end > notesLength);
      }
    }
    Put32At(record, static_cast<size_t>(at), p);
  }
  RecNo = files.WriteFileRecord(dataNo, RecNo, record);
}

int RecordFiles::OpenIndexFile(std::string_view name, int entryLength, bool mustExist) {
  if (entryLength <= 4) {
    throw RuntimeError(kErrBadRecordLength, "bad entry length for " + std::string(name));
  }
  const int number = OpenRecordFile(name, entryLength, mustExist);
  files_[number].logged = false;
  return number;
}

int32_t RecordFiles::IndexEntryCount(int indexFileNo) const { return RecordFileCount(indexFileNo); }

void RecordFiles::WriteIndexEntry(int indexFileNo, int32_t entryNo, int32_t recNo,
                                  std::string_view key) {
  const OpenFile& f = FileOf(indexFileNo);
  if (entryNo <= 0) {
    throw RuntimeError(kErrBadRecordNumber, "bad entry number " + std::to_string(entryNo));
  }
  const int64_t length = Length(f);
  std::string bytes;
  le::Put32(bytes, static_cast<uint32_t>(recNo));
  bytes += Fit(key, static_cast<size_t>(f.unit - 4));
  const int64_t offset = static_cast<int64_t>(entryNo - 1) * f.unit;
  WriteBytes(f, bytes, offset, (length / f.unit) * f.unit, offset + f.unit > length);
}

std::vector<IndexEntry> RecordFiles::ReadIndex(int indexFileNo) const {
  std::vector<IndexEntry> entries;
  ScanRecords(indexFileNo, 1, [&](int32_t n, std::string_view bytes) {
    entries.push_back(IndexEntry{n, le::S32(bytes, 0), std::string(bytes.substr(4))});
    return true;
  });
  return entries;
}

void RecordFiles::RewriteIndexEntries(int indexFileNo, const std::vector<IndexEntry>& entries,
                                      int32_t count) {
  const OpenFile& f = FileOf(indexFileNo);
  const size_t keyBytes = static_cast<size_t>(f.unit - 4);
  std::string bytes;
  for (const IndexEntry& e : entries) {
    if (e.EntryNo <= 0) {
      throw RuntimeError(kErrBadRecordNumber, "bad entry number " + std::to_string(e.EntryNo));
    }
    bytes.clear();
    le::Put32(bytes, static_cast<uint32_t>(e.RecNo));
    bytes += Fit(e.Key, keyBytes);
    const int64_t offset = static_cast<int64_t>(e.EntryNo - 1) * f.unit;
    if (pending_) {
      pending_->Write(f.name, DiskLengthForSave(f), offset, bytes);
    } else {
      store_->Write(f, bytes, offset, 0, false, false);
    }
  }
  const int64_t keep = static_cast<int64_t>(std::max<int32_t>(count, 0)) * f.unit;
  if (pending_) {
    if (Length(f) > keep) pending_->Truncate(f.name, DiskLengthForSave(f), keep);
    return;
  }
  if (Length(f) > keep) store_->Cut(f, keep);
  store_->Flush(f);
}

bool KeysEqual(std::string_view wanted, std::string_view stored, KeyTrim trim) {
  if (trim == KeyTrim::Right) return TrimTrailingBlanks(wanted) == TrimTrailingBlanks(stored);
  return TrimBlanksAndNuls(wanted) == TrimBlanksAndNuls(stored);
}

namespace {

// The comparison of KeysEqual made on the key bytes of an entry where they
// lie in the scan block, without building or trimming a string per entry.
// The wanted key is trimmed once; the first (up to) 8 bytes of an entry's key
// are compared as one word under a mask, which rejects nearly every entry.
class KeyMatcher {
 public:
  KeyMatcher(std::string_view key, KeyTrim trim, size_t width) : width_(width) {
    want_ = trim == KeyTrim::Right ? TrimTrailingBlanks(key) : TrimBlanksAndNuls(key);
    possible_ = want_.size() <= width;
    // Right: the stored bytes are exactly the key and blanks. Both, with no
    // blank or NUL in front: they start with the key.
    padded_ = std::string(want_);
    padded_.resize(width, ' ');
    headLen_ = std::min<size_t>(8, trim == KeyTrim::Right ? width : want_.size());
    std::memcpy(&headPattern_, padded_.data(), std::min(headLen_, padded_.size()));
    headMask_ = headLen_ >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * headLen_)) - 1;
    // Invariant: the word test reads the bytes in the machine's order, the
    // pattern was laid down the same way, so the two compare byte for byte.
  }

  // Whether any entry can match (a key longer than the width cannot).
  bool Possible() const { return possible_; }

  // Whether the width key bytes at stored equal the wanted key under Right
  // or Both. Reads 8 bytes from stored whatever the width: the caller's
  // buffer has room.
  bool MatchRight(const char* stored) const {
    return Head(stored) == headPattern_ && std::memcmp(stored, padded_.data(), width_) == 0;
  }
  bool MatchBoth(const char* stored) const {
    if (Head(stored) != headPattern_) {
      // With a blank or NUL in front the word says nothing; otherwise the
      // key's own first bytes differ.
      return Junk(stored[0]) && width_ > 0 &&
             TrimBlanksAndNuls(std::string_view(stored, width_)) == want_;
    }
    if (width_ == 0) return want_.empty();
    if (want_.empty()) return TrimBlanksAndNuls(std::string_view(stored, width_)).empty();
    if (std::memcmp(stored, want_.data(), want_.size()) != 0) return false;
    for (size_t i = want_.size(); i < width_; ++i) {
      if (!Junk(stored[i])) return false;
    }
    return true;
  }

 private:
  static bool Junk(char c) { return c == ' ' || c == '\0'; }
  // The first headLen_ bytes of the key as a word.
  uint64_t Head(const char* stored) const {
    uint64_t v = 0;
    std::memcpy(&v, stored, 8);
    return v & headMask_;
  }

  size_t width_;
  std::string_view want_;
  std::string padded_;
  bool possible_ = true;
  size_t headLen_ = 0;
  uint64_t headPattern_ = 0;
  uint64_t headMask_ = 0;
};

// Visits the entries whose key part equals key, reading the index in large
// blocks and comparing in the block; visit(entryNo, recNo) returns false to
// stop. An entry whose record number is not its own entry number is damaged
// (entry n belongs to record n) and is passed over.
template <typename Read, typename Visit>
void ScanEqualKeys(const OpenFile& f, int64_t length, Read&& readInto, int keyWidth,
                   std::string_view key, KeyTrim trim, int keyOffset, Visit&& visit) {
  const size_t unit = static_cast<size_t>(f.unit);
  // A key part past the entry's end is empty (and read from the entry's end).
  const size_t from = std::min(unit, 4 + static_cast<size_t>(std::max(0, keyOffset)));
  const size_t width = std::min(static_cast<size_t>(std::max(0, keyWidth)), unit - from);
  const KeyMatcher matcher(key, trim, width);
  if (!matcher.Possible()) return;
  const int64_t count = length / f.unit;
  const size_t perBlock = std::max<size_t>(1, kScanBlock / unit);
  // 8 bytes of slack past the last entry for the matcher's word reads.
  std::vector<char> block(perBlock * unit + 8, '\0');
  const auto scan = [&](auto match) {
    for (int64_t n = 1; n <= count;) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(perBlock, count - n + 1));
      const size_t got = readInto(block.data(), want * unit, (n - 1) * f.unit) / unit;
      if (got == 0) return;  // the file shrank meanwhile
      const char* p = block.data();
      for (size_t k = 0; k < got; ++k, ++n, p += unit) {
        if (!match(p + from)) continue;
        const int32_t recNo = le::S32(std::string_view(p, 4), 0);
        if (recNo != n) continue;
        if (!visit(static_cast<int32_t>(n), recNo)) return;
      }
    }
  };
  if (trim == KeyTrim::Right) {
    scan([&matcher](const char* stored) { return matcher.MatchRight(stored); });
  } else {
    scan([&matcher](const char* stored) { return matcher.MatchBoth(stored); });
  }
}

}  // namespace

int32_t RecordFiles::FindKey(int indexFileNo, int keyWidth, std::string_view key, KeyTrim trim,
                             int keyOffset) const {
  int32_t found = kKeyNotFound;
  const OpenFile& f = FileOf(indexFileNo);
  const auto read = [this, &f](char* buf, size_t count, int64_t offset) {
    return ReadInto(f, buf, count, offset);
  };
  ScanEqualKeys(f, Length(f), read, keyWidth, key, trim, keyOffset, [&](int32_t, int32_t recNo) {
    found = recNo;
    return false;
  });
  return found;
}

std::vector<int32_t> RecordFiles::FindAllKeys(int indexFileNo, int keyWidth, std::string_view key,
                                              KeyTrim trim, int keyOffset) const {
  std::vector<int32_t> entries;
  const OpenFile& f = FileOf(indexFileNo);
  const auto read = [this, &f](char* buf, size_t count, int64_t offset) {
    return ReadInto(f, buf, count, offset);
  };
  ScanEqualKeys(f, Length(f), read, keyWidth, key, trim, keyOffset, [&](int32_t n, int32_t) {
    entries.push_back(n);
    return true;
  });
  return entries;
}

namespace {

// An exclusive lock on fd without waiting: Taken, Busy when another open
// file holds it, Unavailable when the system takes no lock there.
DataLock LockExclusive(int fd) {
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return DataLock::Taken;
  return errno == EWOULDBLOCK || errno == EAGAIN ? DataLock::Busy : DataLock::Unavailable;
}

}  // namespace

DataLock DataDirectoryLock::Take(std::string_view dir) {
  if (dirFd_ >= 0 || fileFd_ >= 0) return DataLock::Taken;
  const std::string dirPath = dir.empty() ? std::string(".") : std::string(dir);
  // The directory first: its lock is the one nothing in the directory can
  // take away.
  int dirFd = OsOpen(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    const DataLock got = LockExclusive(dirFd);
    if (got != DataLock::Taken) {
      (void)OsClose(dirFd);
      if (got == DataLock::Busy) return DataLock::Busy;
      dirFd = -1;
    }
  }
  const std::string path = ResolveFileName(dir, "WARBLE.LCK");
  int fd = OsOpen(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A directory the operator may only read still deserves the check.
  if (fd < 0) fd = OsOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const DataLock got = LockExclusive(fd);
    if (got != DataLock::Taken) {
      (void)OsClose(fd);
      fd = -1;
      if (got == DataLock::Busy) {
        if (dirFd >= 0) (void)OsClose(dirFd);
        return DataLock::Busy;
      }
    }
  }
  dirFd_ = dirFd;
  fileFd_ = fd;
  return dirFd_ >= 0 || fileFd_ >= 0 ? DataLock::Taken : DataLock::Unavailable;
}

void DataDirectoryLock::Release() {
  if (fileFd_ >= 0) (void)OsClose(fileFd_);
  if (dirFd_ >= 0) (void)OsClose(dirFd_);
  fileFd_ = -1;
  dirFd_ = -1;
}

void ScanWholeFile(RecordFiles& files, std::string_view name, int recordLength,
                   const std::function<void(int32_t recNo, std::string_view record)>& visit) {
  if (recordLength <= 0 || !files.Exists(name)) return;
  const int fileNo = files.OpenRecordFileToRead(name, recordLength);
  try {
    files.ScanRecords(fileNo, 1, [&visit](int32_t recNo, std::string_view record) {
      visit(recNo, record);
      return true;
    });
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
}

}  // namespace warble
