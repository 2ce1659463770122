// Thin wrappers over the file system calls, with the fault hook tests use.
#include "console/os_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console/error.h"

namespace warble {
namespace {

struct PendingFault {
  OsOp op;
  int countdown;      // calls of op still to pass before this one fails
  int errorNumber;    // 0: the call kills the process instead
  bool tear = false;  // the call writes half its bytes, later writes fail
};

// Invariant: empty and unlimited in normal runs; only tests arm faults.
std::vector<PendingFault>& Faults() {
  static std::vector<PendingFault> faults;
  return faults;
}
// Calls made so far, by kind.
std::array<int64_t, static_cast<size_t>(OsOp::Stat) + 1> g_calls{};

std::int64_t g_writeBudget = -1;  // bytes that may still be written; -1 = no limit
int g_writeLimitErrno = ENOSPC;

// Whether an injected fault fires for this call of op (errno is then set).
// A tearing fault only sets the write budget (to half of count) and lets the
// call go on.
bool Faulted(OsOp op, std::size_t count = 0) {
  ++g_calls[static_cast<size_t>(op)];
  auto& faults = Faults();
  if (faults.empty()) return false;
  // Every pending fault of this kind counts the call; the first one due fires.
  auto due = faults.end();
  for (auto it = faults.begin(); it != faults.end(); ++it) {
    if (it->op != op) continue;
    if (--it->countdown <= 0 && due == faults.end()) due = it;
  }
  if (due == faults.end()) return false;
  if (due->errorNumber == 0) ::raise(SIGKILL);
  if (due->tear) {
    g_writeBudget = static_cast<std::int64_t>(count / 2);
    g_writeLimitErrno = due->errorNumber;
    faults.erase(due);
    return false;
  }
  errno = due->errorNumber;
  faults.erase(due);
  return true;
}

// Cuts a write to what the write budget allows; false (errno set) when
// nothing may be written at all.
bool Budget(std::size_t& count) {
  if (g_writeBudget < 0 || count == 0) return true;
  if (g_writeBudget == 0) {
    errno = g_writeLimitErrno;
    return false;
  }
  if (static_cast<std::uint64_t>(count) > static_cast<std::uint64_t>(g_writeBudget)) {
    count = static_cast<std::size_t>(g_writeBudget);
  }
  return true;
}

// Charges written bytes against the budget.
void Spend(ssize_t written) {
  if (g_writeBudget > 0 && written > 0) g_writeBudget -= written;
}

}  // namespace

void OsInjectFault(OsOp op, int nth, int errorNumber) {
  Faults().push_back(PendingFault{op, nth < 1 ? 1 : nth, errorNumber == 0 ? EIO : errorNumber});
}

void OsInjectKill(OsOp op, int nth) { Faults().push_back(PendingFault{op, nth < 1 ? 1 : nth, 0}); }

void OsTearWrite(int nth, int errorNumber) {
  Faults().push_back(
      PendingFault{OsOp::Write, nth < 1 ? 1 : nth, errorNumber == 0 ? ENOSPC : errorNumber, true});
}

void OsLimitWrites(std::int64_t bytes, int errorNumber) {
  g_writeBudget = bytes < 0 ? -1 : bytes;
  g_writeLimitErrno = errorNumber;
}

void OsClearFaults() {
  Faults().clear();
  g_writeBudget = -1;
  g_writeLimitErrno = ENOSPC;
}

int64_t OsCalls(OsOp op) { return g_calls[static_cast<size_t>(op)]; }

int OsOpen(const char* path, int flags, mode_t mode) {
  if (Faulted(OsOp::Open)) return -1;
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OsClose(int fd) {
  if (Faulted(OsOp::Close)) {
    ::close(fd);  // the descriptor is gone either way, as with a real failure
    return -1;
  }
  return ::close(fd);
}

ssize_t OsRead(int fd, void* data, std::size_t count) {
  if (Faulted(OsOp::Read)) return -1;
  ssize_t n;
  do {
    n = ::read(fd, data, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t OsWrite(int fd, const void* data, std::size_t count) {
  if (Faulted(OsOp::Write, count) || !Budget(count)) return -1;
  ssize_t n;
  do {
    n = ::write(fd, data, count);
  } while (n < 0 && errno == EINTR);
  Spend(n);
  return n;
}

ssize_t OsPRead(int fd, void* data, std::size_t count, off_t offset) {
  if (Faulted(OsOp::Read)) return -1;
  ssize_t n;
  do {
    n = ::pread(fd, data, count, offset);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t OsPWrite(int fd, const void* data, std::size_t count, off_t offset) {
  if (Faulted(OsOp::Write, count) || !Budget(count)) return -1;
  ssize_t n;
  do {
    n = ::pwrite(fd, data, count, offset);
  } while (n < 0 && errno == EINTR);
  Spend(n);
  return n;
}

ssize_t OsReadFull(int fd, void* data, std::size_t count) {
  auto* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = OsRead(fd, p + done, count - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t OsPReadFull(int fd, void* data, std::size_t count, off_t offset) {
  auto* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = OsPRead(fd, p + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool OsWriteAll(int fd, const void* data, std::size_t count) {
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = OsWrite(fd, p + done, count - done);
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;  // a write that makes no progress: the device is full
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool OsPWriteAll(int fd, const void* data, std::size_t count, off_t offset) {
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = OsPWrite(fd, p + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

off_t OsSeek(int fd, off_t offset, int whence) {
  if (Faulted(OsOp::Seek)) return -1;
  return ::lseek(fd, offset, whence);
}

int OsDataSync(int fd) {
  if (Faulted(OsOp::Sync)) return -1;
  int r;
  do {
    r = ::fdatasync(fd);
  } while (r < 0 && errno == EINTR);
  return r;
}

int OsTruncate(int fd, off_t length) {
  if (Faulted(OsOp::Truncate)) return -1;
  int r;
  do {
    r = ::ftruncate(fd, length);
  } while (r < 0 && errno == EINTR);
  return r;
}

int OsFStat(int fd, struct stat* st) {
  if (Faulted(OsOp::Stat)) return -1;
  return ::fstat(fd, st);
}

int OsStat(const char* path, struct stat* st) {
  if (Faulted(OsOp::Stat)) return -1;
  return ::stat(path, st);
}

int OsMakeDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return 0;
  // Each missing level is made in turn, as mkdir -p does.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0) {
      if (errno != ENOENT || (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)) return -1;
    } else if (!S_ISDIR(st.st_mode) && at == std::string::npos) {
      errno = ENOTDIR;
      return -1;
    }
    if (at == std::string::npos) return 0;
  }
}

int OsRename(const char* from, const char* to) { return ::rename(from, to); }

int OsUnlink(const char* path) { return ::unlink(path); }

int TrapErrorOfErrno(int errnoValue) {
  switch (errnoValue) {
    case 0: return 0;
    case ENOENT: return kErrFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrAccessDenied;
    case EMFILE:
    case ENFILE: return kErrTooManyFiles;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kErrDiskFull;
    case EIO:
    case ENXIO:
    case ENODEV: return kErrDeviceFault;
    case ENOTDIR:
    case ELOOP: return kErrPathNotFound;
    case EEXIST: return kErrFileExists;
    case ENAMETOOLONG: return kErrBadFileName;
    case EBADF: return kErrBadFileNumber;
    case EBUSY:
    case ETXTBSY: return kErrFileInUse;
    case EXDEV: return kErrRenameAcrossDisks;
    case EAGAIN: return kErrLockHeld;  // EWOULDBLOCK is the same number here
    default: return kErrUnknownFileFault;
  }
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  if (this != &other) {
    (void)Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

OsFile::~OsFile() { (void)Close(); }

OsFile OsFile::OpenToRead(const std::string& path) {
  OsFile file(OsOpen(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (file.IsOpen() && OsFStat(file.fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    (void)file.Close();
    errno = EISDIR;
  }
  return file;
}

std::int64_t OsFile::Size() const {
  struct stat st {};
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  if (OsFStat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool OsFile::ReadExactly(std::int64_t offset, std::size_t count, std::string& out) const {
  out.assign(count, '\0');
  if (count == 0) return true;
  if (fd_ < 0 || offset < 0) {
    errno = fd_ < 0 ? EBADF : EINVAL;
    return false;
  }
  const ssize_t n = OsPReadFull(fd_, out.data(), count, static_cast<off_t>(offset));
  if (n < 0) return false;
  if (static_cast<std::size_t>(n) < count) {
    errno = 0;  // the file is shorter; nothing failed
    return false;
  }
  return true;
}

int OsFile::Close() {
  if (fd_ < 0) return 0;
  return OsClose(std::exchange(fd_, -1));
}

}  // namespace warble
