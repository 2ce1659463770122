// A temporary directory for the tests of this folder, removed with its
// files at the end of the test; optionally the current directory meanwhile.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace warble::testing {

class TempDir {
 public:
  // Makes the directory; enters it when enter is set.
  explicit TempDir(bool enter = false) {
    char name[] = "/tmp/warble-test-XXXXXX";
    path_ = mkdtemp(name) != nullptr ? name : "";
    if (enter && !path_.empty()) {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd) != nullptr) old_ = cwd;
      entered_ = chdir(path_.c_str()) == 0;
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    if (entered_ && !old_.empty()) (void)!chdir(old_.c_str());
    // Folders a test made inside (outputs, a second data directory) go too.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // The directory.
  const std::string& Path() const { return path_; }
  // The path of a file in it.
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes a file with exactly these bytes.
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::string p = File(name);
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      (void)!write(fd, bytes.data(), bytes.size());
      close(fd);
    }
    return p;
  }
  // The bytes of a file ("" when missing).
  std::string Read(std::string_view name) const {
    std::string out;
    int fd = open(File(name).c_str(), O_RDONLY);
    if (fd < 0) return out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return out;
  }

 private:
  std::string path_;
  std::string old_;
  bool entered_ = false;
};

}  // namespace warble::testing
