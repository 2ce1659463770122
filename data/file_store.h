// Where the books are kept: the storage below RecordFiles. RecordFiles keeps
// its file numbers, record arithmetic, key lookups and the writes a save holds
// (PendingSave); a FileStore keeps the bytes. It opens a named file of the
// books, tells its length, reads at an offset, writes, extends and cuts it,
// and commits a save's held writes as one whole. The data directory's files
// (DiskStore, with the rollback journal of data/transaction.h) are the first
// store; every store is chosen once per run and is the same to every layer
// above data/. Failures throw RuntimeError with the system's number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace warble {

class PendingSave;
class PgConnection;

// One open file of a store: the store's handle, its unit (record or entry
// length, 1 for a byte stream), the path it was opened by (for messages and
// as the key of a save's writes), and whether its records go into the change
// log (not a key index's entries).
struct StoredFile {
  int handle = -1;
  int unit = 1;
  std::string name;
  bool logged = true;
};

class FileStore {
 public:
  FileStore() = default;
  virtual ~FileStore() = default;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;
  FileStore(FileStore&&) = delete;
  FileStore& operator=(FileStore&&) = delete;

  // Opens the file name of the books (matched without regard to case), made
  // empty when missing unless mustExist (53). readOnly: a caller that only
  // reads, so a file the operator may only read still opens. unit is the
  // file's record length. Sets f.handle and f.name.
  virtual void Open(std::string_view name, int unit, bool mustExist, bool readOnly,
                    StoredFile& f) = 0;
  // Lets an open file go (never throws).
  virtual void Close(StoredFile& f) noexcept = 0;
  // Whether the books hold a file of that name; looking makes none.
  virtual bool Exists(std::string_view name) const = 0;
  // The file's committed length in bytes.
  virtual int64_t Length(const StoredFile& f) const = 0;
  // Reads up to count bytes at offset (fewer at the end); the bytes read.
  virtual size_t Read(const StoredFile& f, char* buf, size_t count, int64_t offset) const = 0;
  // Writes bytes at offset outside a save; durable before it returns when
  // flush. A failed write that extended the file leaves it keepLength long.
  virtual void Write(const StoredFile& f, std::string_view bytes, int64_t offset,
                     int64_t keepLength, bool extends, bool flush) = 0;
  // Cuts the file to length outside a save (made durable by Flush).
  virtual void Cut(const StoredFile& f, int64_t length) = 0;
  // Makes what was written to f durable.
  virtual void Flush(const StoredFile& f) = 0;

  // The outermost BeginSave of RecordFiles: reads from here to the commit
  // or abandon belong to the save.
  virtual void BeginSave() = 0;
  // Makes every write the save holds durable as one whole, or none of them;
  // throws RuntimeError when it cannot.
  virtual void CommitSave(PendingSave& save) = 0;
  // The save ended without a commit: nothing of it was stored.
  virtual void AbandonSave() noexcept = 0;
  // Called before a file is opened or a save begins (a store finishing
  // what an earlier failure left).
  virtual void BeforeAccess() {}
  // Makes the next BeforeAccess roll back what a cut-off save left.
  virtual void RollBackBeforeNextAccess() {}

  // The database connection the books are kept in, or nullptr for a store
  // that keeps no database.
  virtual PgConnection* Database() { return nullptr; }
};

// The data directory's files (the current directory), a save committed
// through the rollback journal.
std::unique_ptr<FileStore> MakeDiskStore();

}  // namespace warble
