// The shipped outside commands BUA and REA, run as the program runs them
// (through sh, in the data directory), on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef WARBLE_BUILD_DIR
#define WARBLE_BUILD_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string,
// so a test that must tell a missing file from an empty one asks fs::exists instead.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before a
// command can read the file.
void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct Result {
  // The command's exit code, or -1 when the shell did not exit normally.
  int status;
  std::string output;
};

// A data directory and a backup root, removed afterwards.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the template must be a writable string; tmpl then
    // holds the real name. Only data_ is created here. root_ is left missing on purpose: the tests
    // check whether a command makes it.
    std::string tmpl = (fs::temp_directory_path() / "warble-cmd-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    base_ = tmpl;
    data_ = base_ / "data";
    root_ = base_ / "backup";
    fs::create_directories(data_);
  }
  void TearDown() override { fs::remove_all(base_); }

  // Runs the installed command `name` in the data directory with `input` on
  // its standard input. With `thenRead`, a second reader on the same input
  // runs after it and prints the line it got as "[next: ...]", which shows
  // how much of the input the command took.
  Result Run(const std::string& name, const std::string& input = "", const std::string& root = "",
             bool thenRead = false) {
    // Input comes from a file, so a command that asks for more than it was given meets end of file
    // and does not hang.
    WriteAll(base_ / "input", input);
    std::string run = "sh '" + std::string(WARBLE_BUILD_DIR) + "/" + name + "'";
    // The braces let the command and the read share one redirected input, so read starts where the
    // command stopped. s keeps the command's exit code, which read and echo would otherwise
    // replace.
    if (thenRead) run = "{ " + run + "; s=$?; read -r next; echo \"[next: $next]\"; exit $s; }";
    // The && chain stops the command from running anywhere but the data directory. Standard error
    // joins the output file, so a test can look for messages of either kind in one string.
    const std::string cmd = "cd '" + data_.string() + "' && export WARBLE_BACKUP='" +
                            (root.empty() ? root_.string() : root) + "' && " + run + " < '" +
                            (base_ / "input").string() + "' > '" + (base_ / "output").string() +
                            "' 2>&1";
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: an exit with 1 has to be unpacked with
    // WEXITSTATUS.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(base_ / "output")};
  }

  // Backup folders in name order, the order in which REA numbers them: Backups()[0] is choice 1. A
  // root that does not exist gives an empty list, because directory_iterator would throw on it.
  std::vector<fs::path> Backups() const {
    std::vector<fs::path> out;
    if (!fs::exists(root_)) return out;
    for (const auto& e : fs::directory_iterator(root_)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path base_, data_, root_;
};

TEST_F(CommandsTest, BackupCopiesEveryDataFileByteForByte) {
  // The names mix upper and lower case and three extensions. The explicit lengths keep the zero
  // bytes, at which a plain literal would end.
  const std::pair<const char*, std::string> files[] = {
      {"WBCUST.DB", std::string("a\0b\xFF", 4)},
      {"wbcust.ndx", "idx"},
      {"Labexp.Not", "n"},
      {"COMPINF.DB", "c"},
      {"ERCODE.DB", "e"},
      {"RECEPNO.DB", std::string("\x01\0", 2)},
  };
  for (const auto& [name, bytes] : files) WriteAll(data_ / name, bytes);
  // Three things that must stay out of the backup: a text file, the lock file and a folder whose
  // name ends like a data file. The count of six below fails if one of them is copied.
  WriteAll(data_ / "notes.txt", "x");
  WriteAll(data_ / "WARBLE.LCK", "");
  fs::create_directories(data_ / "sub.DB");

  const Result r = Run("BUA");
  EXPECT_EQ(r.status, 0) << r.output;
  const auto backups = Backups();
  ASSERT_EQ(backups.size(), 1U);
  EXPECT_EQ(backups[0].extension(), "");  // a finished backup, not ".partial"
  size_t count = 0;
  for (const auto& e : fs::directory_iterator(backups[0])) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, std::size(files));
  for (const auto& [name, bytes] : files) EXPECT_EQ(ReadAll(backups[0] / name), bytes) << name;

  // A second backup in the same second gets a folder of its own.
  EXPECT_EQ(Run("BUA").status, 0);
  EXPECT_EQ(Backups().size(), 2U);
}

TEST_F(CommandsTest, FinishedBackupAndRestoreWaitForEnter) {
  // The result stays up until Enter: each run takes exactly the one line
  // after its answers, and the next reader gets the line after that.
  WriteAll(data_ / "WBCUST.DB", "x");
  // The order matters: BUA makes the one backup that the REA rows pick as number 1. In
  // "1\ny\n\nafter\n" the 1 chooses, y confirms, the blank line is the Enter, and "after" must be
  // left over for the second reader.
  const struct {
    const char* command;
    const char* input;
    const char* result;
  } cases[] = {
      {"BUA", "\nafter\n", "Backed up 1 data files into "},
      {"REA", "1\ny\n\nafter\n", "Restored 1 data files from "},
      {"REA", "\n\nafter\n", "Nothing restored."},
      {"REA", "1\nn\n\nafter\n", "Nothing restored."},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.command, c.input, "", true);
    EXPECT_EQ(r.status, 0) << c.command << r.output;
    const size_t at = r.output.find(c.result);
    ASSERT_NE(at, std::string::npos) << c.command << r.output;
    // The rest of the result line holds a folder name that changes with each run, so the exact
    // comparison starts at the newline that ends it.
    const std::string last = r.output.substr(r.output.find('\n', at));
    EXPECT_EQ(last, "\n\nPress Enter to return to Warble Ledger.[next: after]\n") << c.command;
  }
}

TEST_F(CommandsTest, BackupFailuresSayWhyAndExitNonZero) {
  // The data directory is still empty. The command must refuse before it creates the backup root.
  Result r = Run("BUA");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("no data files"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(root_));

  WriteAll(data_ / "WBCUST.DB", "x");
  // A plain file in place of the backup root makes it impossible to create a folder below it.
  WriteAll(base_ / "plainfile", "");
  r = Run("BUA", "", (base_ / "plainfile").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Backup failed"), std::string::npos) << r.output;
}

TEST_F(CommandsTest, RestoreListsAsksAndCopiesTheChosenBackupBack) {
  // Each stage writes different contents: "first" and "second" tell the two backups apart, and
  // "damaged" shows whether anything was restored at all.
  WriteAll(data_ / "WBCUST.DB", std::string("first\0", 6));
  ASSERT_EQ(Run("BUA").status, 0);
  WriteAll(data_ / "WBCUST.DB", "second");
  WriteAll(data_ / "VENDOR.DB", "vendor");
  ASSERT_EQ(Run("BUA").status, 0);
  ASSERT_EQ(Backups().size(), 2U);

  WriteAll(data_ / "WBCUST.DB", "damaged");
  WriteAll(data_ / "MARKUP.DB", "made after both backups");
  // The input ends after the confirmation, so the wait for Enter meets end of file; the exit code
  // must still be 0.
  const Result r = Run("REA", "1\ny\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("1  " + Backups()[0].filename().string()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("2  " + Backups()[1].filename().string()), std::string::npos);
  EXPECT_EQ(ReadAll(data_ / "WBCUST.DB"), std::string("first\0", 6));
  // Files the backup does not hold are left alone.
  EXPECT_EQ(ReadAll(data_ / "VENDOR.DB"), "vendor");
  EXPECT_EQ(ReadAll(data_ / "MARKUP.DB"), "made after both backups");
  // No temporary copies are left behind.
  for (const auto& e : fs::directory_iterator(data_)) {
    EXPECT_EQ(e.path().filename().string().find(".restoring"), std::string::npos);
  }
}

TEST_F(CommandsTest, RestoreReplacesTheDataFileOfTheSameNameInAnyCase) {
  WriteAll(data_ / "WBCUST.DB", "backed up");
  ASSERT_EQ(Run("BUA").status, 0);
  // The backup holds the upper-case name and the directory only the lower-case one. A plain copy
  // would leave two files side by side, with the current one unchanged.
  fs::remove(data_ / "WBCUST.DB");
  WriteAll(data_ / "wbcust.db", "current");
  const Result r = Run("REA", "1\ny\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadAll(data_ / "wbcust.db"), "backed up");
  EXPECT_FALSE(fs::exists(data_ / "WBCUST.DB"));
}

TEST_F(CommandsTest, RestoreCancelsOrFailsWithoutTouchingTheData) {
  WriteAll(data_ / "WBCUST.DB", "backed up");
  ASSERT_EQ(Run("BUA").status, 0);
  WriteAll(data_ / "WBCUST.DB", "current");
  struct Case {
    const char* input;
    int status;
    const char* says;
  };
  // Declining, a blank answer and end of input all cancel with exit code 0, while a wrong answer
  // exits with 1. One backup exists, so 2 is the first number past the list and 0 the one before
  // it.
  const Case cases[] = {
      {"\n", 0, "Nothing restored"},    {"1\nn\n", 0, "Nothing restored"},
      {"1\n\n", 0, "Nothing restored"}, {"", 0, "Nothing restored"},
      {"2\n", 1, "no backup number 2"}, {"0\n", 1, "no backup number 0"},
      {"x1\n", 1, "not a number"},
  };
  for (const Case& c : cases) {
    const Result r = Run("REA", c.input);
    EXPECT_EQ(r.status, c.status) << c.input << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.input << r.output;
    // Checked after every case, since all of them run on the same directory.
    EXPECT_EQ(ReadAll(data_ / "WBCUST.DB"), "current") << c.input;
  }
}

TEST_F(CommandsTest, RestoreWithoutBackupsSaysSo) {
  Result r = Run("REA", "1\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("no backups"), std::string::npos) << r.output;
  // The first run finds no backup root at all. Now the root exists but holds only an unfinished
  // backup, which must not be offered.
  fs::create_directories(root_ / "2020-01-01_000000.partial");
  r = Run("REA", "1\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("no backups"), std::string::npos) << r.output;
}

}  // namespace
