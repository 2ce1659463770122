// Record files: the fixed-length data files NAME.DB every data screen stores
// its records in, the notes files NAME.NOT that hold a form's memo texts, and
// the key indexes NAME.NDX the master screens keep and the lookups search.
// Also RecordFiles, the open files of one run behind the file numbers kept in
// DataFileNo and NotesFileNo of FieldDefs(0), with the lookup of keys
// (FindKey); and DataDirectoryLock, the lock that keeps a second program off
// the data directory. Every read and write is at an exact byte offset through
// console/os_file.h; outside a save every write is flushed to disk before it
// returns. Inside a save (a SaveTransaction of data/transaction.h) writes are
// held by the save, seen by every read of the same files, and reach the disk
// together at its commit. Failures throw RuntimeError with the system's number.
// Relies on console/os_file.h, console/file_names.h (names matched without
// regard to case), console/text.h and the form model of forms/field_model.h.
//
// All integers little-endian two's complement; record and entry numbers are
// 1-based. Files live in the data directory (the current one).
//
// NAME.DB: records of exactly RecordLength bytes, no header, no separator.
//   OFFSET                SIZE          DESCRIPTION
//   (n-1) x RecordLength  RecordLength  record n: FormValues(0,0), the fields'
//                                       stored bytes in field order
//   The record count is the file length / RecordLength, rounded down: a torn
//   last record (a save cut off by a full disk or a crash) is not counted and
//   the next append writes over it.
//
// NAME.NOT: a byte stream of note entries, addressed by the 1-based byte
// position P of an entry's length word.
//   OFFSET  SIZE  DESCRIPTION
//   P-1     2     L, int16: the length of the text
//   P+1     L     the memo text (paragraph marks included)
//   The memo field's four bytes in the data record hold P as an int32; 0 means
//   no note. Entries are never removed; one that can no longer hold its note is
//   abandoned in place. Only the first memo field of a form uses the file.
//
// NAME.NDX: entries of EntryLength bytes, no header; entry n belongs to
// record n of the data file.
//   OFFSET              SIZE      DESCRIPTION
//   (n-1) x EntryLength 4         record number, int32
//   +4                  KeyWidth  the key, left-justified, blank-padded, cut
//                                 to the width when longer
// INVOI.NDX entries are 22 bytes: record number (4), invoice number (10,
// field 1 of the invoice form), customer account (8, field 3).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/error.h"
#include "data/file_store.h"
#include "forms/field_model.h"

namespace warble {

class PendingSave;
class PgConnection;

// How FindKey compares keys: Right removes trailing blanks from both keys
// (case and leading blanks count); Both removes leading and trailing blanks
// and NUL characters from both (TrimBoth).
enum class KeyTrim { Right, Both };

// FindKey's result when no entry is equal.
inline constexpr int32_t kKeyNotFound = 0;

// An index entry as read back.
struct IndexEntry {
  int32_t EntryNo = 0;
  int32_t RecNo = 0;
  std::string Key;  // all key bytes of the entry
};

// ---- Files by number ------------------------------------------------------

// The record, notes and index files a run has open, by file number, and the
// number the next file opened gets. The run owns one and hands it to what
// reads or writes a file; the destructor closes every file still open.
// Numbers belong to the object that gave them out.
class RecordFiles {
 public:
  // On the data directory's files.
  RecordFiles();
  // On store (the files of the data directory or a database).
  explicit RecordFiles(std::unique_ptr<FileStore> store);
  ~RecordFiles();
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;
  // Takes other's files and numbering; other is left with none open.
  RecordFiles(RecordFiles&& other) noexcept;
  // Closes this object's files first, then takes other's.
  RecordFiles& operator=(RecordFiles&& other) noexcept;

  // Closes every file and keeps the books in store from now on.
  void UseStore(std::unique_ptr<FileStore> store);
  // The database connection the books are kept in; nullptr on the data
  // directory's files.
  PgConnection* Database() const;
  // The operator of this run as the change log names them ($USER, else the
  // login name).
  std::string Operator() const;
  // Whether the books hold the file name (matched without regard to case);
  // looking makes no file.
  bool Exists(std::string_view name) const;

  // Opens (creating it empty unless mustExist) the file name in the data
  // directory, matched without regard to case, for reading and writing in
  // units of recordLength bytes (1 for a byte stream such as a notes file).
  // Returns its file number (1..32767). A missing file with mustExist is 53;
  // a file that cannot be opened its error number; more than 64 open files 67.
  int OpenRecordFile(std::string_view name, int recordLength, bool mustExist = false);
  // As OpenRecordFile (created empty when missing), for a caller that only
  // reads: a file the operator may only read opens read-only.
  int OpenRecordFileToRead(std::string_view name, int recordLength);
  // Closes one file number (0 or a closed number is ignored).
  void CloseRecordFile(int fileNo);
  // Closes every record file.
  void CloseAllFiles();
  // Whether fileNo is an open record file.
  bool RecordFileOpen(int fileNo) const;
  // The file's length in bytes (52 for a file number not open).
  int64_t RecordFileLength(int fileNo) const;
  // The number of whole records (length / record length, rounded down).
  int32_t RecordFileCount(int fileNo) const;

  // Reads record recNo into record (resized to the record length). recNo of
  // 0 or less is 63. Past the last whole record: record becomes
  // recordLength blanks and the result is false; otherwise true.
  bool ReadFileRecord(int fileNo, int32_t recNo, std::string& record) const;
  // Writes record (cut or blank-padded to the record length) as record recNo
  // when 1 <= recNo <= count, else appends it as record count + 1 (over a
  // torn tail). Flushed to disk. Returns the record number written. A failed
  // append leaves the file no longer than its whole records.
  int32_t WriteFileRecord(int fileNo, int32_t recNo, std::string_view record);
  // Visits records first.. in order, read in large blocks (never one system
  // call per record), until the last whole record or visit returns false.
  void ScanRecords(int fileNo, int32_t first,
                   const std::function<bool(int32_t recNo, std::string_view record)>& visit) const;
  // As ScanRecords, a block at a time: visit gets the number of the block's
  // first record and its whole records, about blockBytes at once (at least
  // one record); returns false to stop.
  void ScanRecordBlocks(
      int fileNo, int32_t first, size_t blockBytes,
      const std::function<bool(int32_t firstRecNo, std::string_view records)>& visit) const;

  // The note at 1-based byte position P of an open notes file: "" for P of
  // 0 or less, a position past the end, or a length word that is negative or
  // runs past the end (what is there is returned, never more than the file
  // holds).
  std::string ReadNote(int notesFileNo, int32_t position) const;

  // Opens an index file (same rules as OpenRecordFile, unit entryLength).
  int OpenIndexFile(std::string_view name, int entryLength, bool mustExist = false);
  // The number of whole entries.
  int32_t IndexEntryCount(int indexFileNo) const;
  // Writes entry entryNo (appending when it is count + 1): recNo and key,
  // the key blank-padded or cut to the entry's key bytes (entry length - 4).
  // entryNo of 0 or less is 63. Flushed to disk.
  void WriteIndexEntry(int indexFileNo, int32_t entryNo, int32_t recNo, std::string_view key);
  // Every whole entry of an index, read in large blocks.
  std::vector<IndexEntry> ReadIndex(int indexFileNo) const;
  // Writes each of entries (at its EntryNo: RecNo and Key, the key
  // blank-padded or cut to the entry's key bytes), then cuts the index to
  // count whole entries, and flushes it all once.
  void RewriteIndexEntries(int indexFileNo, const std::vector<IndexEntry>& entries, int32_t count);
  // The record number of the first entry whose key bytes keyOffset ..
  // keyOffset + keyWidth - 1 equal key under the rule trim; kKeyNotFound
  // when none (an empty index included). An entry whose record number is not
  // its own entry number cannot be right (entry n belongs to record n) and
  // is passed over.
  int32_t FindKey(int indexFileNo, int keyWidth, std::string_view key, KeyTrim trim,
                  int keyOffset = 0) const;
  // The entry numbers of every equal entry, in file order (the duplicate
  // check).
  std::vector<int32_t> FindAllKeys(int indexFileNo, int keyWidth, std::string_view key,
                                   KeyTrim trim, int keyOffset = 0) const;

  // ---- Saves (data/transaction.h) ----
  // Begins a save, or joins the one begun (counted).
  void BeginSave();
  // Ends the outermost save by committing it (an inner one only counts
  // down). A save an inner scope abandoned is dropped instead. Throws
  // RuntimeError when the commit fails.
  void CommitSave();
  // Drops everything the save wrote (the scope ended uncommitted).
  void AbandonSave();
  // Makes the next open of a file (or begin of a save) roll back the
  // journal first: a start-up whose rollback failed says so.
  void RollBackBeforeNextOpen();
  // Whether a save is open.
  bool InSave() const { return pending_ != nullptr; }
  // Marks the open save as the undo of transaction undoes (its change log
  // entries then say "undone").
  void SetSaveUndoes(uint32_t undoes);
  // Gives record recNo of the open data file dataFileNo the note text again:
  // appended as a new entry of the open notes file (none for an empty text),
  // its position put into the record's four bytes at memoAt and the record
  // rewritten. The undo of a note's change.
  void RestoreNote(int dataFileNo, int32_t recNo, int notesFileNo, int32_t memoAt,
                   std::string_view text);
  // Takes the last whole record off the end of a data file (and any torn
  // bytes after it).
  void RemoveLastRecord(int fileNo);

  // One open file (data/file_store.h).
  using OpenFile = StoredFile;

 private:
  // The save of a form record places its note in the open notes file.
  friend void WriteRecord(RecordFiles& files, int32_t& RecNo, FormValues& values, FieldDefs& defs);

  int OpenNumbered(std::string_view name, int recordLength, bool mustExist, bool readOnly);
  FileStore& Store();
  const OpenFile& FileOf(int fileNo) const;
  void CloseEvery();
  // The length of a file as the open save sees it.
  int64_t Length(const OpenFile& f) const;
  // The stored length of a file for the open save's first write to it.
  int64_t DiskLengthForSave(const OpenFile& f) const;
  // Reads up to count bytes at offset into buf as the open save sees them;
  // the bytes read.
  size_t ReadInto(const OpenFile& f, char* buf, size_t count, int64_t offset) const;
  void ReadBytes(const OpenFile& f, std::string& out, size_t count, int64_t offset) const;
  // Writes bytes at offset: held by the open save, or written and flushed
  // (a failed extension cut back to keepLength).
  void WriteBytes(const OpenFile& f, std::string_view bytes, int64_t offset, int64_t keepLength,
                  bool extends);

  // Never null but in an object moved from.
  std::unique_ptr<FileStore> store_;
  std::map<int, OpenFile> files_;
  std::unique_ptr<PendingSave> pending_;
  int saveDepth_ = 0;
  bool saveAbandoned_ = false;
  // Numbers are not reused at once, so a stale number held by a screen that
  // was cut off cannot reach a file opened since.
  int nextNumber_ = 1;
};

// The comparison FindKey makes, on two keys.
bool KeysEqual(std::string_view wanted, std::string_view stored, KeyTrim trim);

// ---- Forms ----------------------------------------------------------------

// The first memo field (type 17) of the form at element 0, or 0.
int FirstMemoField(const FieldDefs& defs);
// The form's empty data record: every field's null value, RecordLength bytes.
std::string EmptyRecord(const FieldDefs& defs);

// Opens FormName.DB with the form's RecordLength (created empty if absent)
// into DataFileNo of defs[0], and FormName.NOT into NotesFileNo when the form
// has a memo field. values(0,0) is the record buffer of ReadRecord and
// WriteRecord.
void OpenFormFiles(RecordFiles& files, const std::string& FormName, FormValues& values,
                   FieldDefs& defs);
// The number of records in the form's open data file.
int32_t FormRecordCount(const RecordFiles& files, const FieldDefs& defs);
// Reads record RecNo into values(0,0) and the first memo field's text into
// its values(m,0). RecNo of 0 or less is 63; past the end gives EmptyRecord
// and an empty memo. The caller rebuilds the field texts (UnpackFields).
void ReadRecord(const RecordFiles& files, int32_t RecNo, FormValues& values, FieldDefs& defs);
// Stores the memo text in the notes file (placement rules in the .cpp) and
// writes values(0,0) as record RecNo, or appends it when RecNo is not
// 1..count (RecNo then becomes the new record's number). Notes and record are on disk when it
// returns.
void WriteRecord(RecordFiles& files, int32_t& RecNo, FormValues& values, FieldDefs& defs);

// ---- Data directory lock --------------------------------------------------

// The line a second program prints before it exits with status 1.
inline constexpr char kDataDirectoryBusy[] =
    "Another Warble Ledger is already using the data files in this directory.";
enum class DataLock { Taken, Busy, Unavailable };

// The lock that keeps a second program off a data directory, held by the
// program that works in it from Take until Release or the object's end. It
// is an exclusive advisory lock on the directory itself, so a clean-up that
// deletes WARBLE.LCK cannot release it; WARBLE.LCK is still made and locked
// as well, for the tools and scripts that look for it. The kernel lets both
// go when the program dies.
class DataDirectoryLock {
 public:
  DataDirectoryLock() = default;
  ~DataDirectoryLock() { Release(); }
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  // Takes the lock on the directory dir ("" the current directory) and on
  // its WARBLE.LCK; Taken again when this object holds it already. Busy when
  // another program holds either (nothing else is touched); Unavailable when
  // neither the directory nor the lock file can be opened: the program runs
  // on unlocked.
  DataLock Take(std::string_view dir = "");
  // Gives the lock up (nothing when it is not held).
  void Release();

 private:
  int dirFd_ = -1;
  int fileFd_ = -1;
};

// Visits every whole record of the file `name` in order, opening it to read
// and closing it again (also when visit throws). A file that is not there, or
// a record length of 0 or less, has no records; looking makes no file.
void ScanWholeFile(RecordFiles& files, std::string_view name, int recordLength,
                   const std::function<void(int32_t recNo, std::string_view record)>& visit);

}  // namespace warble
