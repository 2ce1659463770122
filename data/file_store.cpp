// The data directory's files as the store of the books: every byte at an
// exact offset through console/os_file.h, a save committed by the rollback
// journal (data/transaction.h).
#include "data/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "console/error.h"
#include "console/file_names.h"
#include "console/os_file.h"
#include "data/transaction.h"

namespace warble {

namespace {

// Throws the run-time error of the errno a failed call left.
[[noreturn]] void Fail(const std::string& what, const std::string& name) {
  const int e = errno;
  throw RuntimeError(TrapErrorOfErrno(e), what + " " + name + " failed");
}

class DiskStore final : public FileStore {
 public:
  void Open(std::string_view name, int /*unit*/, bool mustExist, bool readOnly,
            StoredFile& f) override {
    const std::string path = ResolveFileName("", name);
    const int flags = O_RDWR | O_CLOEXEC | (mustExist ? 0 : O_CREAT);
    int fd = OsOpen(path.c_str(), flags, 0644);
    if (fd < 0 && readOnly && (errno == EACCES || errno == EROFS || errno == EPERM))
      fd = OsOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open of", std::string(name));
    f.handle = fd;
    f.name = path;
  }

  void Close(StoredFile& f) noexcept override {
    if (f.handle >= 0) (void)OsClose(f.handle);
    f.handle = -1;
  }

  bool Exists(std::string_view name) const override { return FileExists(name); }

  int64_t Length(const StoredFile& f) const override {
    struct stat st {};
    if (OsFStat(f.handle, &st) != 0) Fail("size of", f.name);
    return static_cast<int64_t>(st.st_size);
  }

  size_t Read(const StoredFile& f, char* buf, size_t count, int64_t offset) const override {
    const ssize_t got = OsPReadFull(f.handle, buf, count, static_cast<off_t>(offset));
    if (got < 0) Fail("read of", f.name);
    return static_cast<size_t>(got);
  }

  // When the write extended the file and failed, the file is cut back to
  // keepLength so no half-written tail is left for a later read to trip over.
  void Write(const StoredFile& f, std::string_view bytes, int64_t offset, int64_t keepLength,
             bool extends, bool flush) override {
    if (!OsPWriteAll(f.handle, bytes.data(), bytes.size(), static_cast<off_t>(offset))) {
      const int e = errno;
      if (extends) (void)OsTruncate(f.handle, static_cast<off_t>(keepLength));
      errno = e;
      Fail("write of", f.name);
    }
    if (flush) Flush(f);
  }

  void Cut(const StoredFile& f, int64_t length) override {
    if (OsTruncate(f.handle, static_cast<off_t>(length)) != 0) Fail("cut of", f.name);
  }

  void Flush(const StoredFile& f) override {
    if (OsDataSync(f.handle) != 0) Fail("flush of", f.name);
  }

  void BeginSave() override {}

  void CommitSave(PendingSave& save) override {
    try {
      save.Commit();
    } catch (const RuntimeError&) {
      journalLeft_ = save.JournalLeft();
      throw;
    }
  }

  void AbandonSave() noexcept override {}

  // Rolls back a journal that a failed commit could not roll back itself;
  // throws while the rollback still cannot be written, so nothing is read or
  // saved over a cut-off save.
  void BeforeAccess() override {
    if (!journalLeft_) return;
    (void)RecoverJournal();
    journalLeft_ = false;
  }

  void RollBackBeforeNextAccess() override { journalLeft_ = true; }

 private:
  bool journalLeft_ = false;
};

}  // namespace

std::unique_ptr<FileStore> MakeDiskStore() { return std::make_unique<DiskStore>(); }

}  // namespace warble
