// Entry point of the program `warble`: --help and --version answer on the
// standard output, the subcommands `export` and `demo` run without the
// terminal; otherwise the real terminal is taken over and the program runs
// until Quit, after which the title line is left on the terminal.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/database_command.h"
#include "app/demo_company.h"
#include "app/export_command.h"
#include "app/library_check.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "console/curses_terminal.h"
#include "data/pg_connection.h"
#include "data/record_files.h"
#include "data/transaction.h"

namespace {

// An output stream buffer that writes through a C stream. The subcommands
// write to these instead of std::cout and std::cerr: the program then has
// no <iostream>, whose set-up of the eight standard streams and their
// locale ran at every start, also of the full-screen program, which never
// writes to them.
class StdioBuf : public std::streambuf {
 public:
  explicit StdioBuf(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return std::fputc(ch, file_) == EOF ? traits_type::eof() : ch;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // --database URL keeps the books in that database, for the program and
  // for the subcommands alike, as WARBLE_DATABASE does.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string url;
    size_t words = 0;
    if (args[i] == "--database" && i + 1 < args.size()) {
      url = args[i + 1];
      words = 2;
    } else if (args[i].rfind("--database=", 0) == 0) {
      url = args[i].substr(11);
      words = 1;
    }
    if (words == 0) continue;
    ::setenv("WARBLE_DATABASE", url.c_str(), 1);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i + words));
    break;
  }
  const warble::CommandLineInfo info = warble::ReadCommandLine(args);
  if (info.Help) {
    std::fputs(warble::UsageText().c_str(), stdout);
    return 0;
  }
  if (info.Version) {
    std::fputs(warble::VersionText().c_str(), stdout);
    return 0;
  }
  // Every message of the program is a form of the library pair, and some
  // can only be left by one of their buttons: a pair that cannot carry the
  // program is reported before the screen or a data file is touched.
  const std::string libraryDir = warble::FindLibraryDirectory();
  const std::string problem = warble::CheckLibraryPair(
      (libraryDir.empty() ? std::string() : libraryDir + "/") + "Warb15.QSL");
  if (!problem.empty()) {
    std::fprintf(stderr, "warble: %s\n", problem.c_str());
    if (problem.rfind("the screen library file", 0) == 0 && libraryDir.empty()) {
      std::fputs(
          "warble: the pair Warb15.QSL / Warb15.QFL is looked for in the current "
          "directory, beside the program and in ../share/warble beside it\n",
          stderr);
    }
    return 2;
  }
  const std::string libraryPath =
      (libraryDir.empty() ? std::string() : libraryDir + "/") + "Warb15.QSL";
  // The exports only read whole records, so they run beside a program that
  // has the data directory open.
  StdioBuf outBuf(stdout);
  StdioBuf errBuf(stderr);
  std::ostream out(&outBuf);
  std::ostream err(&errBuf);
  if (args.size() >= 2 && args[1] == "export") {
    return warble::RunExportCommand({args.begin() + 2, args.end()}, libraryPath, err);
  }
  if (args.size() >= 2 && args[1] == "database") {
    return warble::RunDatabaseCommand({args.begin() + 2, args.end()}, libraryPath, out, err);
  }
  if (args.size() >= 2 && args[1] == "demo") {
    return warble::RunDemoCommand({args.begin() + 2, args.end()}, libraryPath, out, err);
  }
  // The books in a database: a server that cannot be reached, a wrong
  // password, a database of another program or of a newer schema is said
  // before the screen is touched. Several programs work on one database at
  // once, so there is no directory lock.
  const std::string database = warble::BooksDatabase("");
  if (!database.empty()) {
    try {
      (void)warble::OpenDatabaseStore(database, libraryPath);
    } catch (const warble::DatabaseError& e) {
      std::fprintf(stderr, "warble: %s\n", e.what());
      return 1;
    }
  }
  // One program at a time on a data directory: a second one would write the
  // same records under the first one's feet.
  warble::DataDirectoryLock lock;
  if (database.empty() && lock.Take() == warble::DataLock::Busy) {
    std::fprintf(stderr, "%s\n", warble::kDataDirectoryBusy);
    return 1;
  }
  // The terminal tests cut a save off where a crash could: the program kills
  // itself at that write of its next save's commit (through the file layer's
  // fault hook, so nothing else behaves differently).
  if (const char* cut = std::getenv("WARBLE_CUT_SAVE_AT_WRITE")) {
    warble::KillSavesAtWrite(std::atoi(cut));
  }
  int status = 0;
  try {
    warble::CursesTerminal terminal;
    warble::RunOptions options;
    options.noColor = std::getenv("NO_COLOR");
    options.shellNoticeOnTerminal = true;
    status = warble::RunProgram(args, terminal, options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warble: %s\n", e.what());
    return 1;
  }
  // The terminal's own screen comes back, cleared, when the program lets it
  // go; the title line is then the one thing left on it.
  std::puts(warble::kQuitTitle);
  return status;
}
