// The printer sink: LPT1.PRN, a named file or device, and a piped command.
#include "console/printer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "console/error.h"
#include "console/os_file.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("WARBLE_PRINTER");
    unsetenv("WARBLE_PRINTER_WAIT");
  }
  void TearDown() override {
    PrinterAbortJob();
    OsClearFaults();
    unsetenv("WARBLE_PRINTER");
    unsetenv("WARBLE_PRINTER_WAIT");
  }
  // The error number a call throws, or 0.
  template <typename F>
  static int ErrorOf(F f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }
  testing::TempDir dir_{true};  // the data directory
};

TEST_F(PrinterTest, UnsetAppendsEachJobToLpt1InTheDataDirectory) {
  EXPECT_EQ(PrinterReady(1), -1);
  PrinterBeginJob();
  EXPECT_TRUE(PrinterJobOpen());
  PrinterWrite("\033C\x42");
  PrinterWrite("LINE 1\r\n\f");
  PrinterEndJob();
  EXPECT_FALSE(PrinterJobOpen());
  PrinterWrite("JOB 2\r\n");  // a write without a job opens one
  PrinterEndJob();
  EXPECT_EQ(dir_.Read("LPT1.PRN"), "\033C\x42LINE 1\r\n\fJOB 2\r\n");
}

TEST_F(PrinterTest, ExistingLpt1IsFoundWithoutRegardToCase) {
  dir_.Write("lpt1.prn", "old\n");
  PrinterWrite("new\n");
  PrinterEndJob();
  EXPECT_EQ(dir_.Read("lpt1.prn"), "old\nnew\n");
  EXPECT_EQ(dir_.Read("LPT1.PRN"), "");
}

TEST_F(PrinterTest, PathAppendsToThatFile) {
  setenv("WARBLE_PRINTER", dir_.File("out.txt").c_str(), 1);
  EXPECT_EQ(PrinterReady(1), -1);
  EXPECT_EQ(PrinterReady(2), 0);
  PrinterWrite(std::string("A\0\xC4", 3));
  PrinterEndJob();
  PrinterWrite("B");
  PrinterEndJob();
  // Octal \304 is the same byte as \xC4; a hex escape would swallow the B after it.
  EXPECT_EQ(dir_.Read("out.txt"), std::string("A\0\304B", 4));
}

TEST_F(PrinterTest, UnusablePathIsNotReadyAndFaults) {
  setenv("WARBLE_PRINTER", (dir_.Path() + "/no/such/dir/lp").c_str(), 1);
  EXPECT_EQ(PrinterReady(1), 0);
  EXPECT_EQ(ErrorOf([] { PrinterBeginJob(); }), 25);
  EXPECT_FALSE(PrinterJobOpen());
  setenv("WARBLE_PRINTER", "/dev/warble-no-such-printer", 1);
  EXPECT_EQ(PrinterReady(1), 0);
  EXPECT_EQ(ErrorOf([] { PrinterBeginJob(); }), 25);
}

TEST_F(PrinterTest, FullDeviceIsOutOfPaper) {
  setenv("WARBLE_PRINTER", "/dev/full", 1);
  // /dev/full opens normally and refuses writes with ENOSPC, so the printer looks ready and the
  // fault shows only at the write.
  EXPECT_EQ(PrinterReady(1), -1);
  PrinterBeginJob();
  EXPECT_EQ(ErrorOf([] { PrinterWrite("page\r\n"); }), 27);
  EXPECT_FALSE(PrinterJobOpen());
}

TEST_F(PrinterTest, WriteFaultsUnderAFile) {
  PrinterBeginJob();
  OsInjectFault(OsOp::Write, 1, EIO);
  EXPECT_EQ(ErrorOf([] { PrinterWrite("x"); }), 25);
  // The failed write above closed its job, so the next one opens another; three bytes reach the
  // file before the limit, which is why abc stays in front of ok.
  OsLimitWrites(3);
  EXPECT_EQ(ErrorOf([] { PrinterWrite("abcdef"); }), 27);
  OsClearFaults();
  PrinterWrite("ok");  // the next job starts afresh
  PrinterEndJob();
  EXPECT_EQ(dir_.Read("LPT1.PRN"), "abcok");
}

TEST_F(PrinterTest, PipeFeedsTheCommandOneProcessPerJob) {
  // Appending with >> matters, since each job starts a new process and a plain > would drop the
  // first job's text.
  setenv("WARBLE_PRINTER", ("|cat >> " + dir_.File("piped")).c_str(), 1);
  EXPECT_EQ(PrinterReady(1), -1);
  PrinterBeginJob();
  PrinterWrite("first\n");
  PrinterEndJob();
  PrinterWrite("second\n");
  PrinterEndJob();
  EXPECT_EQ(dir_.Read("piped"), "first\nsecond\n");
}

TEST_F(PrinterTest, FailingCommandIsADeviceFault) {
  // The command reads all its input before failing, so the write succeeds and the exit status
  // surfaces in PrinterEndJob, with the command's error output in the message.
  setenv("WARBLE_PRINTER", "|cat > /dev/null; echo jammed >&2; exit 3", 1);
  PrinterBeginJob();
  PrinterWrite("data\n");
  try {
    PrinterEndJob();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 25);
    EXPECT_NE(std::string(e.what()).find("jammed"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(PrinterJobOpen());
}

TEST_F(PrinterTest, CommandThatQuitsEarlyGivesDeviceFaultNotSigpipe) {
  setenv("WARBLE_PRINTER", "|exit 0", 1);
  PrinterBeginJob();
  const std::string page(1 << 16, 'x');
  int number = 0;
  // The pipe's buffer may take the first pages before the closed end is noticed, so up to 64
  // writes of 64 KiB are tried.
  for (int i = 0; i < 64 && number == 0; ++i) number = ErrorOf([&] { PrinterWrite(page); });
  EXPECT_EQ(number, 25);
}

TEST_F(PrinterTest, MissingCommandIsNotReady) {
  setenv("WARBLE_PRINTER", "|warble-no-such-command -x", 1);
  EXPECT_EQ(PrinterReady(1), 0);
  // The write may already meet a closed pipe; either way it is a fault.
  EXPECT_EQ(ErrorOf([] {
              PrinterWrite("x");
              PrinterEndJob();
            }),
            25);
}

// Whether process pid has ended: it is gone, or only its exit is left for
// a parent to collect. Looks for a few seconds, as an ended process's
// children are collected by whoever adopts them.
bool ProcessEnded(int pid) {
  for (int tries = 0; tries < 300; ++tries) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() &&
        (line[close + 2] == 'Z' || line[close + 2] == 'X'))
      return true;
    ::poll(nullptr, 0, 10);
  }
  return false;
}

// A printer command that never answers: one that never ends once it has
// the job, and one that never reads it. Past the wait the command is ended
// with what it started, the job fails as "did not answer" (24), and the
// next job starts afresh.
struct StuckCase {
  const char* name;
  const char* command;  // notes its own id in "shell" and a child's in "child"
  size_t jobBytes;
};

void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

class StuckPrinterTest : public PrinterTest, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckPrinterTest, IsEndedPastTheWaitAndDidNotAnswer) {
  const StuckCase& c = GetParam();
  const std::string command = std::string("|cd '") + dir_.Path() + "' && " + c.command;
  setenv("WARBLE_PRINTER", command.c_str(), 1);
  setenv("WARBLE_PRINTER_WAIT", "0.3", 1);
  const std::string job(c.jobBytes, 'x');
  std::string message;
  int number = 0;
  try {
    PrinterWrite(job);
    PrinterEndJob();
  } catch (const RuntimeError& e) {
    number = e.Number();
    message = e.what();
  }
  EXPECT_EQ(number, kErrDeviceTimeout);
  EXPECT_NE(message.find("did not answer within 0.3 seconds"), std::string::npos) << message;
  EXPECT_FALSE(PrinterJobOpen());
  for (const char* who : {"shell", "child"}) {
    SCOPED_TRACE(who);
    const std::string id = dir_.Read(who);
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(ProcessEnded(std::stoi(id)));
  }
  setenv("WARBLE_PRINTER", dir_.File("out.txt").c_str(), 1);
  PrinterWrite("next");
  PrinterEndJob();
  EXPECT_EQ(dir_.Read("out.txt"), "next");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StuckPrinterTest,
    ::testing::Values(
        StuckCase{"NeverEnds", "sleep 60 & echo $! > child; echo $$ > shell; cat > /dev/null; wait",
                  16},
        StuckCase{"NeverReads", "sleep 60 & echo $! > child; echo $$ > shell; wait", 1 << 20}),
    [](const ::testing::TestParamInfo<StuckCase>& info) { return std::string(info.param.name); });

TEST_F(PrinterTest, ACommandThatEndsWithinTheWaitIsWaitedFor) {
  setenv("WARBLE_PRINTER", ("|sleep 0.2; cat > " + dir_.File("late")).c_str(), 1);
  setenv("WARBLE_PRINTER_WAIT", "5", 1);
  PrinterWrite("page\n");
  PrinterEndJob();
  EXPECT_EQ(dir_.Read("late"), "page\n");
}

TEST_F(PrinterTest, TheWaitIsSecondsFromTheEnvironmentOrThirty) {
  EXPECT_EQ(PrinterWaitMs(), 30000);
  const std::vector<std::pair<const char*, int>> cases = {
      {"2", 2000},   {"0.25", 250},  {"90", 90000}, {"", 30000},      {"0", 30000},
      {"-3", 30000}, {"ten", 30000}, {"5s", 30000}, {"1e9", 86400000}};
  for (const auto& [text, ms] : cases) {
    SCOPED_TRACE(text);
    setenv("WARBLE_PRINTER_WAIT", text, 1);
    EXPECT_EQ(PrinterWaitMs(), ms);
  }
}

}  // namespace
}  // namespace warble
