// One save, one transaction: every byte a save writes to the data, notes,
// index and next-number files, and the change log entries it appends, lands
// whole or not at all, across a crash, a full disk or any failed write.
// SaveTransaction is the scope a screen puts around what it already writes;
// RecordFiles hands each write to the save's PendingSave, which holds it in
// memory (reads of the save see it) until the commit. Relies on
// console/os_file.h (every system call, and so the fault hook) and on
// data/change_log.h for the entries of the change log.
//
// The commit is a rollback journal, WARBLE.JNL in the data directory:
//   1. the change log entries of the save are added to its writes;
//   2. the old bytes of every range about to be overwritten, and the old
//      length of every file about to change length, go into the journal,
//      which is written at once and flushed (and its directory entry, when
//      the journal file is new);
//   3. each changed file is written and flushed once;
//   4. the journal's header is overwritten with zeros and flushed: the commit.
// A save of k files thus costs k + 2 flushes. A journal whose header and
// records all check out is a save cut off between 2 and 4: rolling it back
// (old bytes written back, each file cut to its old length) gives the state
// before the save. One that does not check out was never completely written,
// so no data file was touched after it: it is ignored.
//
// WARBLE.JNL, little-endian:
//   OFFSET  SIZE  DESCRIPTION
//   0       8     "WBJOURNL"
//   8       8     save stamp (u64): a number new for every save
//   16      4     n, records that follow (u32)
//   20      4     CRC-32 of bytes 0-19
//   24      ...   n records, each:
//     +0      8     the save stamp again (a record of an earlier journal
//                   left beyond this one's end carries another)
//     +8      1     p, length of the file name (1-255)
//     +9      p     the file's name in the data directory (no "/")
//     +9+p    8     the file's length when the save began (i64)
//     +17+p   8     offset of the old bytes (i64)
//     +25+p   4     c, count of old bytes (u32; 0 for a file only extended)
//     +29+p   c     the old bytes
//     +29+p+c 4     CRC-32 of the record's bytes from +0 through the old bytes
// A header of zeros (or no file) is a committed or absent journal. The file
// is kept between saves so its directory entry is flushed only once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace warble {

class RecordFiles;

inline constexpr char kJournalFile[] = "WARBLE.JNL";

// CRC-32 (the polynomial of zip and PNG) of bytes, continuing from crc.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// The writes of one save not yet committed, by file path, and the records
// and notes it changed (for the change log). RecordFiles owns it while a
// SaveTransaction is open.
class PendingSave {
 public:
  // Whether the save has written to path.
  bool Touches(const std::string& path) const;
  // Whether the save has written anything.
  bool Empty() const { return files_.empty(); }
  // The length of path as the save sees it; diskLength is what is on disk.
  int64_t Length(const std::string& path, int64_t diskLength) const;
  // buf holds got bytes read from disk at offset (room for want); puts the
  // save's bytes over them and returns how many bytes the save's view of the
  // file has there (at most want).
  size_t Patch(const std::string& path, int64_t diskLength, int64_t offset, char* buf, size_t got,
               size_t want) const;
  // Records a write of bytes at offset / a cut to length.
  void Write(const std::string& path, int64_t diskLength, int64_t offset, std::string_view bytes);
  void Truncate(const std::string& path, int64_t diskLength, int64_t length);
  // Records that record recNo (unit bytes long) of path was written (or
  // removed), for the change log.
  void TrackRecord(const std::string& path, int unit, int32_t recNo);
  // Records that the note of record recNo of dataPath changed from before
  // to after; memoAt is where the record keeps the note's position.
  void TrackNote(const std::string& dataPath, int unit, int32_t recNo, const std::string& notesPath,
                 int32_t memoAt, const std::string& before, const std::string& after);
  // The save restores the records of transaction number undoes (its log
  // entries say "undone"); 0 for an ordinary save.
  void SetUndoes(uint32_t undoes) { undoes_ = undoes; }

  // Writes the change log entries, the journal, the files and the commit
  // (the steps at the top). Throws RuntimeError when anything fails; the
  // files are then as before the save, or the journal that rolls them back
  // is on disk (JournalLeft()).
  void Commit();
  // Whether a failed commit left a journal it could not roll back itself.
  bool JournalLeft() const { return journalLeft_; }

  // What the save did to one file.
  struct FileChange {
    std::string path;
    int64_t diskLength = 0;               // on disk when the save first wrote to it
    int64_t minLength = 0;                // the shortest the save has cut it to
    int64_t length = 0;                   // its length as the save sees it
    std::map<int64_t, std::string> runs;  // written bytes by offset, disjoint
  };
  // Every file the save wrote to, in the order first written.
  const std::vector<FileChange>& Files() const { return files_; }
  // Reads count bytes of path at offset as they were before the save (fewer
  // at the file's end).
  using ReadBefore =
      std::function<std::string(const std::string& path, int64_t offset, size_t count)>;
  // The change log entries of the save as transaction number transaction
  // (the bytes the log gains; "" when the save changed no record or note),
  // and forgets what was tracked.
  std::string TakeChangeLog(uint32_t transaction, const ReadBefore& readBefore);

 private:
  struct TrackedRecord {
    std::string path;
    int unit = 0;
    int32_t recNo = 0;
  };
  struct TrackedNote {
    std::string dataPath;
    int unit = 0;
    int32_t recNo = 0;
    std::string notesPath;
    int32_t memoAt = 0;
    std::string before;
    std::string after;
  };

  const FileChange* Find(const std::string& path) const;
  FileChange& Touch(const std::string& path, int64_t diskLength);

  std::vector<FileChange> files_;
  std::vector<TrackedRecord> records_;
  std::vector<TrackedNote> notes_;
  uint32_t undoes_ = 0;
  bool journalLeft_ = false;
};

// What RecoverJournal found.
enum class JournalState {
  None,        // no journal, or a committed one
  RolledBack,  // a cut-off save, rolled back
  Torn,        // a journal that was never complete; ignored and cleared
};

// Rolls back a cut-off save found in dir ("" the current directory) before
// anything is read. Only a program holding the data directory lock may call
// it. Throws RuntimeError when the rollback cannot be written (the journal
// then stays for the next try).
JournalState RecoverJournal(std::string_view dir = "");
// Whether dir holds a complete journal: a save in progress, or one cut off.
bool JournalPresent(std::string_view dir = "");

// For the terminal tests' cut-off saves: the next commit kills the process
// at its nth write, counted from the journal's (0 = never). Goes through the
// fault hook.
void KillSavesAtWrite(int nth);

// The scope of one save: begins a transaction on files, commits it with
// Commit, and abandons everything written when it ends uncommitted (a
// RuntimeError passing through). A scope inside another joins the outer
// save; only the outermost commits.
class SaveTransaction {
 public:
  explicit SaveTransaction(RecordFiles& files);
  ~SaveTransaction();
  SaveTransaction(const SaveTransaction&) = delete;
  SaveTransaction& operator=(const SaveTransaction&) = delete;
  // Commits the save (see PendingSave::Commit); throws on failure, and the
  // scope then counts as ended.
  void Commit();

 private:
  RecordFiles& files_;
  bool open_ = true;
};

}  // namespace warble
