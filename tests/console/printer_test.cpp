// The printer sink: LPT1.PRN, a named file or device, and a piped command.
#include "console/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <string>

#include "console/error.h"
#include "console/os_file.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

// Drives print jobs against the sinks that WARBLE_PRINTER selects: unset means LPT1.PRN in the
// data directory, a path means that file or device, and a leading bar means a command fed through
// a pipe. A job opens with PrinterBeginJob or the first write and closes with PrinterEndJob or a
// failed write. An open job, armed faults and the variable would outlast a test, so TearDown
// resets them.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("WARBLE_PRINTER"); }
  void TearDown() override {
    PrinterAbortJob();
    OsClearFaults();
    unsetenv("WARBLE_PRINTER");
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

}  // namespace
}  // namespace warble
