// Case-blind name resolution and the name check.
#include "console/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>

namespace warble {
namespace {

constexpr std::size_t kMaxNameLength = 64;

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

bool FileNameOk(std::string_view name) {
  // The directory part of a path may be longer, as paths on this host are.
  const auto slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return !base.empty() && base.size() <= kMaxNameLength && name.size() < PATH_MAX &&
         name.find('\0') == std::string_view::npos;
}

bool FileExists(std::string_view name) {
  if (!FileNameOk(name)) return false;
  const std::string path = ResolveFileName(name);
  struct stat st {};
  return OsStat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

OsFile OpenFileToRead(std::string_view name) {
  if (!FileNameOk(name)) {
    errno = ENAMETOOLONG;
    return OsFile{};
  }
  return OsFile::OpenToRead(ResolveFileName(name));
}

}  // namespace warble
