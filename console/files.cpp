// File primitives by handle with the shared file error code.
#include "console/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include "console/os_file.h"

namespace warble {
namespace {

constexpr int kFirstHandle = 5;    // 0-4 are the standard devices
constexpr int kHandleCount = 255;  // far more than a task ever holds open
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kImageHeader = 7;
constexpr std::size_t kMaxImage = 65535;

int g_fileError = 0;
// Invariant: g_fds[h] is the descriptor of handle h, or -1 when h is free.
std::array<int, kHandleCount> g_fds = [] {
  std::array<int, kHandleCount> a{};
  a.fill(-1);
  return a;
}();

// The descriptor of an open handle, or -1 (code 52 set) for any other.
int Descriptor(int handle) {
  if (handle < kFirstHandle || handle >= kHandleCount ||
      g_fds[static_cast<std::size_t>(handle)] < 0) {
    g_fileError = 52;
    return -1;
  }
  return g_fds[static_cast<std::size_t>(handle)];
}

// Sets the code for the current errno and returns false, for one-line exits.
bool Fail() {
  g_fileError = FileErrorOfErrno(errno);
  return false;
}

// The name check: 1 to 64 characters in the file name itself (the directory
// part of a path may be longer, as paths on this host are), no NUL byte.
bool NameOk(std::string_view name) {
  const auto slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (base.empty() || base.size() > kMaxNameLength || name.size() >= PATH_MAX ||
      name.find('\0') != std::string_view::npos) {
    g_fileError = 64;
    return false;
  }
  return true;
}

// ASCII case-insensitive equality, as names compare on the system the data
// files come from.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// dir joined with name ("" and "." add no prefix).
std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace

int FileErrorCode() { return g_fileError; }

int FileError() { return g_fileError != 0 ? -1 : 0; }

void SetFileError(int code) { g_fileError = code; }

int FileErrorOfErrno(int errnoValue) {
  switch (errnoValue) {
    case 0: return 0;
    case ENOENT: return 53;
    case EACCES:
    case EPERM:
    case EISDIR: return 75;
    case ENFILE: return 67;
    case EMFILE: return 78;
    case ENOSPC:
    case EDQUOT: return 61;
    case EIO: return 57;
    case EROFS: return 70;
    case ENOTDIR:
    case ELOOP: return 76;
    case EEXIST: return 58;
    case ENAMETOOLONG: return 64;
    case EBADF: return 52;
    case ENXIO:
    case ENODEV: return 68;
    case EBUSY:
    case ETXTBSY: return 86;
    case EXDEV: return 74;
    case EAGAIN: return 85;  // EWOULDBLOCK is the same number here
    default: return 127;
  }
}

std::string ResolveFileName(std::string_view dir, std::string_view name) {
  std::string exact = Join(dir, name);
  struct stat st {};
  if (name.empty() || ::lstat(exact.c_str(), &st) == 0) return exact;
  const std::string dirPath = dir.empty() ? std::string(".") : std::string(dir);
  DIR* d = ::opendir(dirPath.c_str());
  if (d == nullptr) return exact;
  std::string best;
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (SameName(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  ::closedir(d);
  return best.empty() ? exact : Join(dir, best);
}

std::string ResolveFileName(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ResolveFileName("", path);
  // "/NAME" lives in the root directory.
  return ResolveFileName(slash == 0 ? std::string_view("/") : path.substr(0, slash),
                         path.substr(slash + 1));
}

int FileExists(std::string_view name) {
  g_fileError = 0;
  if (!NameOk(name)) return 0;
  const std::string path = ResolveFileName(name);
  struct stat st {};
  if (OsStat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) Fail();
    return 0;
  }
  return S_ISDIR(st.st_mode) ? 0 : -1;
}

void FileOpen(std::string_view name, int& handle) {
  g_fileError = 0;
  handle = -1;
  if (!NameOk(name)) return;
  auto slot = std::find(g_fds.begin() + kFirstHandle, g_fds.end(), -1);
  if (slot == g_fds.end()) {
    g_fileError = 78;
    return;
  }
  const std::string path = ResolveFileName(name);
  int fd = OsOpen(path.c_str(), O_RDWR);
  // A shipped library may sit in a directory the operator cannot write.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = OsOpen(path.c_str(), O_RDONLY);
  if (fd < 0) {
    Fail();
    return;
  }
  struct stat st {};
  if (OsFStat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    OsClose(fd);
    g_fileError = 75;
    return;
  }
  *slot = fd;
  handle = static_cast<int>(slot - g_fds.begin());
}

void FileClose(int handle) {
  g_fileError = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return;
  g_fds[static_cast<std::size_t>(handle)] = -1;
  if (OsClose(fd) != 0) Fail();
}

void FileReadVar(int handle, std::span<std::uint8_t> data) {
  g_fileError = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return;
  if (data.empty()) {
    g_fileError = 83;
    return;
  }
  const ssize_t n = OsReadFull(fd, data.data(), data.size());
  if (n < 0) {
    Fail();
  } else if (static_cast<std::size_t>(n) < data.size()) {
    g_fileError = 62;
  }
}

void FileReadVar(int handle, std::span<char> data) {
  FileReadVar(handle,
              std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(data.data()), data.size()));
}

void FileRead(int handle, std::string& buffer) {
  FileReadVar(handle, std::span<char>(buffer.data(), buffer.size()));
}

std::string FileReadLine(int handle, std::string& buffer) {
  g_fileError = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return {};
  if (buffer.empty()) {
    g_fileError = 83;
    return {};
  }
  const off_t start = OsSeek(fd, 0, SEEK_CUR);
  if (start < 0) {
    Fail();
    return {};
  }
  const ssize_t got = OsReadFull(fd, buffer.data(), buffer.size());
  if (got < 0) {
    Fail();
    return {};
  }
  const auto n = static_cast<std::size_t>(got);
  if (n == 0) {
    g_fileError = 62;
    return {};
  }
  std::string line;
  const char* cr = static_cast<const char*>(std::memchr(buffer.data(), '\r', n));
  if (cr != nullptr) {
    const auto at = static_cast<std::size_t>(cr - buffer.data());
    line.assign(buffer.data(), at);
    // Step over the CR and over the LF after it. A CR without a LF keeps
    // the next character: it starts the next line.
    std::size_t next = at + 1;
    if (next < n) {
      if (buffer[next] == '\n') ++next;
    } else {
      char c = 0;
      if (OsPReadFull(fd, &c, 1, start + static_cast<off_t>(next)) == 1 && c == '\n') ++next;
    }
    if (OsSeek(fd, start + static_cast<off_t>(next), SEEK_SET) < 0) {
      Fail();
      return line;
    }
  } else {
    line.assign(buffer.data(), n);
    if (n == buffer.size()) g_fileError = 83;
  }
  if (!line.empty() && line.back() == '\x1a') line.pop_back();
  return line;
}

std::int32_t FileSize(int handle) {
  g_fileError = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return -1;
  struct stat st {};
  if (OsFStat(fd, &st) != 0) {
    Fail();
    return -1;
  }
  if (st.st_size > std::numeric_limits<std::int32_t>::max()) {
    g_fileError = 127;  // beyond what a 32-bit position can address
    return -1;
  }
  return static_cast<std::int32_t>(st.st_size);
}

void FileSeek(int handle, std::int32_t position) {
  g_fileError = 0;
  const int fd = Descriptor(handle);
  if (fd < 0) return;
  if (OsSeek(fd, position, SEEK_SET) < 0) Fail();
}

void LoadImageFile(std::string_view name, std::vector<std::uint8_t>& buffer) {
  g_fileError = 0;
  buffer.clear();
  if (!NameOk(name)) return;
  const std::string path = ResolveFileName(name);
  const int fd = OsOpen(path.c_str(), O_RDONLY);
  if (fd < 0) {
    Fail();
    return;
  }
  std::vector<std::uint8_t> data(kImageHeader + kMaxImage);
  const ssize_t n = OsReadFull(fd, data.data(), data.size());
  if (n < 0) {
    Fail();
  } else if (static_cast<std::size_t>(n) <= kImageHeader) {
    g_fileError = 62;
  } else {
    buffer.assign(data.begin() + kImageHeader, data.begin() + n);
  }
  if (OsClose(fd) != 0 && g_fileError == 0) Fail();
}

void FileCloseAll() {
  for (int h = kFirstHandle; h < kHandleCount; ++h) {
    if (g_fds[static_cast<std::size_t>(h)] >= 0) {
      OsClose(g_fds[static_cast<std::size_t>(h)]);
      g_fds[static_cast<std::size_t>(h)] = -1;
    }
  }
}

}  // namespace warble
