// The scenario harness.
#include "tests/scenarios/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "console/cp437.h"
#include "console/keys.h"

#ifndef WARBLE_BUILD_DIR
#define WARBLE_BUILD_DIR "."
#endif

namespace warble::scenario {

namespace fs = std::filesystem;

std::string BuildDirectory() { return WARBLE_BUILD_DIR; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CellText(const Screen& screen, int row, int col, int len) {
  std::string out;
  for (int c = col; c < col + len; ++c) {
    if (!screen.Contains(row, c)) break;
    out.push_back(static_cast<char>(screen.At(row, c).ch));
  }
  return out;
}

std::string ScreenText(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen.rows; ++r) {
    std::string row = CellText(screen, r, 1, screen.cols);
    row.erase(row.find_last_not_of(' ') + 1);
    out += Cp437ToUtf8(row);
    out += '\n';
  }
  return out;
}

std::string Up() { return ScanKey(72); }
std::string Down() { return ScanKey(80); }
std::string Left() { return ScanKey(75); }
std::string Right() { return ScanKey(77); }
std::string Home() { return ScanKey(71); }
std::string End() { return ScanKey(79); }
std::string F(int n) { return ScanKey(n <= 10 ? 58 + n : 122 + n); }

ScopedStdin::ScopedStdin(const std::string& text) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
  // Small answers fit the pipe's buffer, so writing before anyone reads is safe.
  const ssize_t n = ::write(fds[1], text.data(), text.size());
  (void)n;
  ::close(fds[1]);
  saved_ = ::dup(0);
  ::dup2(fds[0], 0);
  ::close(fds[0]);
}

ScopedStdin::~ScopedStdin() {
  if (saved_ >= 0) {
    ::dup2(saved_, 0);
    ::close(saved_);
  }
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

Scenario::Scenario() {
  std::string tmpl = (fs::temp_directory_path() / "warble-scenario-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a data directory");
  dir_ = tmpl;
  const fs::path build(BuildDirectory());
  std::error_code ec;
  bool copied = true;
  for (const char* name : {"Warb15.QSL", "Warb15.QFL"}) {
    if (!fs::exists(build / name)) {
      copied = false;
      continue;
    }
    fs::copy_file(build / name, fs::path(dir_) / name, ec);
    if (ec) copied = false;
  }
  has_library_ = copied;
  previous_dir_ = fs::current_path().string();
  fs::current_path(dir_);
  options_.clock = &clock_;
}

Scenario::~Scenario() {
  std::error_code ec;
  fs::current_path(previous_dir_, ec);
  fs::remove_all(dir_, ec);
}

bool Scenario::Run(const std::vector<std::string>& args) {
  options_.clock = &clock_;
  options_.state = &state_;
  try {
    RunProgram(args, terminal_, options_);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

}  // namespace warble::scenario
