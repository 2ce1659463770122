// The scenario harness.
#include "tests/scenarios/harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "app/database_command.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "tests/pg/test_server.h"

#ifndef WARBLE_BUILD_DIR
#define WARBLE_BUILD_DIR "."
#endif

namespace warble::scenario {

namespace fs = std::filesystem;

// Gives each scenario a data directory of its own, which is also the process's current directory,
// and runs the program there on scripted input. The constructor sets the directory up, Run plays
// the script to its end, and the destructor goes back and removes it. When the scenarios run on
// PostgreSQL, Run loads the directory's files into a database first and dumps them back
// afterwards, so checks read the same files either way. The scoped helpers swap process-wide
// state, standard input or an environment variable, and restore it when they go.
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
    // A span running off the screen is cut short, so the result can hold fewer than len bytes.
    if (!screen.Contains(row, c)) break;
    out.push_back(static_cast<char>(screen.At(row, c).ch));
  }
  return out;
}

std::string ScreenText(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen.rows; ++r) {
    std::string row = CellText(screen, r, 1, screen.cols);
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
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
// The codes run on from 59 for F1 to 68 for F10, then jump: F11 is 122 + 11 = 133 and F12 is 134.
std::string F(int n) { return ScanKey(n <= 10 ? 58 + n : 122 + n); }

ScopedStdin::ScopedStdin(const std::string& text) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("cannot make a pipe");
  // Small answers fit the pipe's buffer, so writing before anyone reads is safe.
  const ssize_t n = ::write(fds[1], text.data(), text.size());
  (void)n;
  ::close(fds[1]);
  // With the write end closed, a reader meets end of file after the text instead of waiting for
  // more.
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
  // Copied before the variable changes, since setenv may overwrite what getenv's pointer refers
  // to. had_ keeps a variable set to "" apart from one not set.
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
  // mkdtemp replaces the X's in tmpl itself, so the directory's name is read from tmpl afterwards.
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
  // True only when both files were there and both copies succeeded.
  has_library_ = copied;
  previous_dir_ = fs::current_path().string();
  // Comes after the copying because the build directory may be relative (its default is "."), and
  // would then resolve inside the new directory.
  fs::current_path(dir_);
  options_.clock = &clock_;
}

bool ScenariosOnDatabase() {
  const char* on = std::getenv("WARBLE_TEST_ON_PG");
  return on != nullptr && std::string(on) == "1";
}

namespace {

// The files of the books in the data directory, as load and dump take them.
bool BooksFileName(std::string name) {
  // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name.ends_with(".DB") || name.ends_with(".NOT") || name.ends_with(".NDX") ||
         name == "WBCHANGE.LOG";
}

// Marks the test skipped where the books cannot be kept in a database (it
// then goes on in the files, which its first registration covers).
void SkipDatabase(const std::string& why) {
  // GTEST_SKIP returns from the function it stands in, which here is only this helper, so Run
  // carries on.
  GTEST_SKIP() << "the scenario runs on the files: " << why;
}

}  // namespace

std::string Scenario::LoadIntoDatabase() {
  if (!has_library_) return "the data directory has no screen library";
  // One database serves every Run of the scenario; dropping the schema below clears what the
  // previous Run left.
  if (!database_) database_ = std::make_unique<testing::TestDatabase>();
  if (!database_->Ok()) return database_->Why();
  {
    PgConnection db(database_->Url());
    db.Exec("SET client_min_messages TO warning");
    db.Exec("DROP SCHEMA public CASCADE");
    db.Exec("CREATE SCHEMA public");
  }
  for (const char* verb : {"init", "load"}) {
    std::ostringstream out;
    std::ostringstream err;
    // A fixture the database refuses (two records of one code, which the
    // unique key index never lets in) is one only the files can hold.
    if (RunDatabaseCommand({verb, database_->Url()}, "Warb15.QSL", out, err) != 0) {
      return err.str();
    }
  }
  return {};
}

void Scenario::DumpFromDatabase() {
  {
    // A run that opened no file of the books leaves none to write back.
    PgConnection db(database_->Url());
    if (db.Exec("SELECT EXISTS (SELECT 1 FROM warble_files)").Cell(0, 0) != "t") return;
  }
  // The old books go first, so a file the dump does not write cannot linger with its contents from
  // before the run.
  for (const auto& item : fs::directory_iterator(dir_)) {
    if (item.is_regular_file() && BooksFileName(item.path().filename().string())) {
      fs::remove(item.path());
    }
  }
  std::ostringstream out;
  std::ostringstream err;
  if (RunDatabaseCommand({"dump", database_->Url()}, "Warb15.QSL", out, err) != 0) {
    ADD_FAILURE() << "database dump: " << err.str();
  }
}

Scenario::~Scenario() {
  std::error_code ec;
  // The error codes keep a failed cleanup from throwing out of the destructor.
  fs::current_path(previous_dir_, ec);
  fs::remove_all(dir_, ec);
}

bool Scenario::Run(const std::vector<std::string>& args) {
  // Set again on each Run, since a test can change them through Options().
  options_.clock = &clock_;
  options_.state = &state_;
  bool onDatabase = false;
  if (ScenariosOnDatabase()) {
    const std::string why = LoadIntoDatabase();
    if (why.empty()) {
      onDatabase = true;
    } else {
      SkipDatabase(why);
    }
  }
  // Without a database the variable is unset, so a value from the surrounding environment cannot
  // reach the run.
  const ScopedEnv database("WARBLE_DATABASE", onDatabase ? database_->Url().c_str() : nullptr);
  bool finished = true;
  try {
    RunProgram(args, terminal_, options_);
  } catch (const ScriptExhausted&) {
    // A used-up script is an ordinary end, and the dump below still follows it.
    finished = false;
  }
  if (onDatabase) DumpFromDatabase();
  return finished;
}

}  // namespace warble::scenario
