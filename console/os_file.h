// The one thin layer through which the program touches operating-system
// files: open, read/write (sequential and at offsets), seek, size, sync,
// truncate, close, stat. Every call returns what the system call returns and
// leaves errno set on failure; reads and writes retry after EINTR and the
// *Full/*All forms loop over short transfers. Also the error trap's number
// for a failed call's errno, and OsFile, a descriptor that closes itself.
// Relies on POSIX and the error numbers of console/error.h.
//
// Tests make the system fail through a fault hook: OsInjectFault makes the
// nth next call of one kind of operation fail with a chosen errno, and
// OsLimitWrites lets only so many more bytes reach the disk before writes
// fail with ENOSPC (a disk filling up part-way through a write), and
// OsInjectKill ends the process at a chosen call (a crash there). Writes and
// pwrites count as one kind, reads and preads as another.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace warble {

// The kinds of operation a fault can be injected into.
enum class OsOp { Open, Read, Write, Seek, Sync, Truncate, Close, Stat };

// The nth (1 = the very next) call of kind op fails with errno errorNumber;
// the fault is used up once it fires. Several faults may be pending.
void OsInjectFault(OsOp op, int nth, int errorNumber);
// The nth call of kind op kills the process with SIGKILL before it runs: a
// crash at exactly that point (run it in a child process).
void OsInjectKill(OsOp op, int nth);
// The nth call of kind Write writes only the first half of its bytes, and
// the writes after it fail with errorNumber: a write torn part-way (undone by
// OsClearFaults or OsLimitWrites(-1)).
void OsTearWrite(int nth, int errorNumber = 28 /* ENOSPC */);
// Lets only bytes more bytes be written in all; a write that would go past
// that writes what still fits and the next one fails with errorNumber.
// A negative bytes removes the limit.
void OsLimitWrites(std::int64_t bytes, int errorNumber = 28 /* ENOSPC */);
// Removes every pending fault and the write limit.
void OsClearFaults();
// How many calls of kind op the process has made (what a test counts the
// flushes of a save by).
int64_t OsCalls(OsOp op);

// The error number (console/error.h) the error trap shows for the errno a
// failed file call left:
//   ENOENT 53 file not found     EACCES, EPERM, EROFS, EISDIR 75 access denied
//   EMFILE, ENFILE 67 too many files          ENOSPC, EDQUOT 61 disk full
//   EIO, ENXIO, ENODEV 25 device fault        ENOTDIR, ELOOP 76 path not found
//   EEXIST 58     ENAMETOOLONG 64     EBADF 52     EBUSY, ETXTBSY 86 in use
//   EXDEV 74      EAGAIN/EWOULDBLOCK 85 (a lock held)     0 0, anything else 127
int TrapErrorOfErrno(int errnoValue);

// open(2); returns the descriptor or -1.
int OsOpen(const char* path, int flags, mode_t mode = 0644);
// close(2); 0 or -1.
int OsClose(int fd);
// read(2), retried after EINTR; bytes read, 0 at end of file, -1 on failure.
ssize_t OsRead(int fd, void* data, std::size_t count);
// write(2), retried after EINTR; bytes written or -1.
ssize_t OsWrite(int fd, const void* data, std::size_t count);
// pread(2), retried after EINTR.
ssize_t OsPRead(int fd, void* data, std::size_t count, off_t offset);
// pwrite(2), retried after EINTR.
ssize_t OsPWrite(int fd, const void* data, std::size_t count, off_t offset);
// Reads until count bytes or end of file; the bytes read, or -1 on failure.
ssize_t OsReadFull(int fd, void* data, std::size_t count);
// Block read at an offset until count bytes or end of file; bytes or -1.
ssize_t OsPReadFull(int fd, void* data, std::size_t count, off_t offset);
// Writes all count bytes; false (errno set) when any write fails.
bool OsWriteAll(int fd, const void* data, std::size_t count);
// Writes all count bytes at offset; false (errno set) on failure.
bool OsPWriteAll(int fd, const void* data, std::size_t count, off_t offset);
// lseek(2); the new position or -1.
off_t OsSeek(int fd, off_t offset, int whence);
// fdatasync(2); 0 or -1.
int OsDataSync(int fd);
// ftruncate(2); 0 or -1.
int OsTruncate(int fd, off_t length);
// fstat(2); 0 or -1.
int OsFStat(int fd, struct stat* st);
// stat(2); 0 or -1.
int OsStat(const char* path, struct stat* st);
// Makes the directory path and every missing directory above it; 0 when it
// is there afterwards, -1 (errno set) when it could not be made.
int OsMakeDirectories(const std::string& path, mode_t mode = 0755);
// rename(2); 0 or -1.
int OsRename(const char* from, const char* to);
// unlink(2); 0 or -1.
int OsUnlink(const char* path);

// An open descriptor owned by one holder and closed when the holder goes, so
// a file a task was reading is closed by the unwinding of a run-time error
// and no table of open handles is kept.
class OsFile {
 public:
  OsFile() = default;
  // Takes fd (-1: not open).
  explicit OsFile(int fd) noexcept : fd_(fd) {}
  OsFile(OsFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OsFile& operator=(OsFile&& other) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  ~OsFile();

  // Opens path for reading only; not open (errno set) when it cannot be, or
  // when path is a directory (EISDIR).
  static OsFile OpenToRead(const std::string& path);
  // Whether a descriptor is held.
  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor, -1 when none is held.
  int Descriptor() const { return fd_; }
  // The file's length in bytes; -1 (errno set) on failure.
  std::int64_t Size() const;
  // Reads exactly count bytes at offset into out (resized to count); false
  // when the read fails (errno set) or the file holds fewer bytes (errno 0).
  bool ReadExactly(std::int64_t offset, std::size_t count, std::string& out) const;
  // Closes the descriptor now (the object then holds none); 0 or -1.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace warble
