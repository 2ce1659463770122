// Outside commands and the interactive shell.
#include "console/system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/headless_terminal.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

// Runs real shell commands through RunCommand and checks the exit status they give and the files
// and standard input they leave behind. The fixture swaps descriptor 0 for a pipe before each
// test, and a test calls Feed again, or attaches a pseudo-terminal, to decide what a command or
// shell can read. TempDir makes a scratch directory current, so relative redirections land where
// dir_.Read looks. Descriptor 0, PATH and the hooks belong to the whole process, so TearDown
// resets them for the next test.
std::vector<std::string> g_calls;

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedStdin_ = dup(0);
    // An empty pipe with its write end closed gives end of file at once, so a command that reads
    // cannot hang on the real keyboard.
    Feed("");
    const char* path = getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    g_calls.clear();
  }
  void TearDown() override {
    dup2(savedStdin_, 0);
    close(savedStdin_);
    setenv("PATH", savedPath_.c_str(), 1);
    SetCommandConsoleHooks(nullptr, nullptr);
  }
  // Makes the standard input a pipe holding text (what the operator types).
  static void Feed(const std::string& text) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Nobody is reading yet, so the text must fit in the pipe's buffer or this write would block.
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Without this close a reader would wait for more text and never see end of file.
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
  }
  int savedStdin_ = -1;
  std::string savedPath_;
  testing::TempDir dir_{true};
};

TEST_F(SystemTest, ReturnsTheExitStatus) {
  EXPECT_EQ(RunCommand("true"), 0);
  EXPECT_EQ(RunCommand("exit 3"), 3);
  EXPECT_EQ(RunCommand("warble-no-such-command-here"), 127);
  // The shell kills itself with signal 15, and a death by signal is reported as 128 plus its
  // number: 143.
  EXPECT_EQ(RunCommand("kill -TERM $$"), 128 + 15);
}

TEST_F(SystemTest, RunsInTheDataDirectory) {
  EXPECT_EQ(RunCommand("echo made > OUT.TXT"), 0);
  EXPECT_EQ(dir_.Read("OUT.TXT"), "made\n");
}

TEST_F(SystemTest, SuspendsAndResumesTheConsoleAroundTheCommand) {
  SetCommandConsoleHooks([] { g_calls.push_back("suspend"); }, [] { g_calls.push_back("resume"); });
  RunCommand("exit 1");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"suspend", "resume"}));
}

TEST_F(SystemTest, GivesTheInstalledTerminalUpAndTakesItBack) {
  VirtualClock clock;
  HeadlessTerminal terminal(clock);
  SetTerminal(&terminal);
  EXPECT_EQ(RunCommand("test -t 5"), 1);
  EXPECT_EQ(terminal.Suspends(), 1);
  EXPECT_EQ(terminal.Resumes(), 1);
  EXPECT_FALSE(terminal.Suspended());
  // The terminal is a local, so it has to be uninstalled before it goes out of scope.
  SetTerminal(nullptr);
}

TEST_F(SystemTest, CommandsAreFoundBesideTheProgram) {
  const std::string here = ProgramDirectory();
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(access((here + "/system_test").c_str(), X_OK), 0);
  setenv("PATH", "/usr/bin:/bin", 1);
  EXPECT_TRUE(CommandFound("system_test"));
  EXPECT_TRUE(CommandFound("sh"));
  EXPECT_FALSE(CommandFound("warble-no-such-command-here"));
  // No test is called None, so the inner run executes nothing, does not recurse into this test and
  // ends with 0.
  EXPECT_EQ(RunCommand("system_test --gtest_filter=None > /dev/null"), 0);
  const std::string search = CommandSearchPath();
  EXPECT_EQ(search.substr(search.size() - here.size()), here);
}

TEST_F(SystemTest, ShellReturnsOnUpperCaseExit) {
  setenv("SHELL", "/bin/sh", 1);
  Feed("echo in-shell > SHELL.TXT\nEXIT 4\n");
  EXPECT_EQ(RunCommand(""), 4);
  EXPECT_EQ(dir_.Read("SHELL.TXT"), "in-shell\n");
  Feed("exit 5\n");
  EXPECT_EQ(RunCommand("  "), 5);
}

TEST_F(SystemTest, BashShellReturnsOnUpperCaseExit) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash here";
  setenv("SHELL", "/bin/bash", 1);
  Feed("EXIT 6\n");
  EXPECT_EQ(RunCommand(""), 6);
}

TEST_F(SystemTest, FailedCommandWaitsOnlyForATerminal) {
  // With a pipe for input there is nobody to press Enter: it returns at once
  // and leaves what was typed for later.
  Feed("typed\n");
  EXPECT_EQ(RunCommand("exit 2"), 2);
  char buf[8] = {};
  EXPECT_EQ(read(0, buf, sizeof buf), 6);
}

TEST_F(SystemTest, FailedCommandWaitsForEnterOnATerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  dup2(slave, 0);
  close(slave);
  // The operator has typed a line to dismiss the output and one more.
  ASSERT_EQ(write(master, "ok\nnext\n", 8), 8);
  EXPECT_EQ(RunCommand("exit 9"), 9);
  char buf[16] = {};
  const ssize_t n = read(0, buf, sizeof buf);
  // A terminal hands over one line per read: the wait took "ok\n", so "next\n" must still be
  // there.
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "next\n");
  close(master);
}

TEST_F(SystemTest, SucceededCommandDoesNotWait) {
  Feed("line\n");
  EXPECT_EQ(RunCommand("true"), 0);
  char buf[8] = {};
  EXPECT_EQ(read(0, buf, sizeof buf), 5);
}

}  // namespace
}  // namespace warble
