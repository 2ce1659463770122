// The pdf: printer: print jobs through the console's printer become PDF
// files of their own, a sheet per form feed or per page length, with the
// code page 437 glyphs as real text; a job that cannot be written is a
// printer fault and leaves no file behind.
#include "reports/pdf_print_job.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "console/error.h"
#include "console/headless_terminal.h"
#include "console/os_file.h"
#include "console/printer.h"
#include "pdf_reader.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

using testing::PdfInfo;
using testing::PdfText;

class PdfPrinterTest : public ::testing::Test {
 protected:
  PdfPrinterTest() : dir_(true) {
    con_.clock.SetDate(2026, 12, 22);
    con_.clock.SetTimeOfDay(14, 5, 9);
    setenv("WARBLE_PRINTER", "pdf:jobs/filed", 1);
    SetPdfPrinter(OpenPdfPrintJob);
  }
  ~PdfPrinterTest() override {
    PrinterAbortJob();
    OsClearFaults();
    SetPdfPrinter({});
    unsetenv("WARBLE_PRINTER");
    for (const std::string& f : Files()) ::unlink((Folder() + "/" + f).c_str());
    ::rmdir(Folder().c_str());
    ::rmdir(dir_.File("jobs").c_str());
  }
  std::string Folder() const { return dir_.File("jobs/filed"); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(Folder().c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    return names;
  }
  static void Job(const std::string& bytes) {
    PrinterBeginJob();
    PrinterWrite(bytes);
    PrinterEndJob();
  }

  HeadlessConsole con_;
  testing::TempDir dir_;
};

// A job's title and author become the file's; a job without a title is
// a "Print job".
TEST_F(PdfPrinterTest, TheJobsTitleAndAuthorAreTheFilesProperties) {
  PrinterBeginJob(
      {"Labor expense, job HARPER, 12-01-2026 to 12-31-2026", "Hollow Oak Contracting"});
  PrinterWrite("Line\r\n");
  PrinterEndJob();
  Job("Another job\r\n");
  const std::string first = Folder() + "/PRINT-20261222-140509.pdf";
  const std::string second = Folder() + "/PRINT-20261222-140509-2.pdf";
  EXPECT_EQ(PdfInfo(first, "Title"), "Labor expense, job HARPER, 12-01-2026 to 12-31-2026");
  EXPECT_EQ(PdfInfo(first, "Author"), "Hollow Oak Contracting");
  EXPECT_EQ(PdfInfo(second, "Title"), "Print job");
  EXPECT_EQ(PdfInfo(second, "Author"), "");
}

TEST_F(PdfPrinterTest, EachJobIsAFileNamedByItsMomentWithASheetPerFormFeed) {
  EXPECT_EQ(PrinterReady(1), -1);  // the folder is made with the first job
  // A page length of 64 lines, two sheets, the closing escape.
  Job("\x1b"
      "C@\r\nFirst sheet\r\n\x0c\r\nSecond \xc4\xc4\xcd \xb3 \x01 sheet\r\n\x0c\r\n\x1b\r\n");
  Job("Another job\r\n");
  const std::string first = Folder() + "/PRINT-20261222-140509.pdf";
  const std::string second = Folder() + "/PRINT-20261222-140509-2.pdf";
  EXPECT_EQ(PdfInfo(first, "Pages"), "2");
  const std::string text = PdfText(first);
  EXPECT_NE(text.find("First sheet"), std::string::npos) << text;
  EXPECT_NE(text.find("\f"), std::string::npos);
  // The glyphs of the line-drawing bytes and of a control byte as text.
  EXPECT_NE(text.find("Second ──═ │ ☺ sheet"), std::string::npos) << text;
  EXPECT_LT(text.find("First sheet"), text.find("\f"));
  EXPECT_GT(text.find("Second"), text.find("\f"));
  EXPECT_NE(PdfText(second).find("Another job"), std::string::npos);
  EXPECT_EQ(Files().size(), 2U);
}

TEST_F(PdfPrinterTest, ASheetHoldsThePageLengthOfLinesAndAFullSheetEndsWithoutABlankOne) {
  // Ten lines a page; the line of the page-length sequence is the first.
  std::string job =
      "\x1b"
      "C\x0a\r\n";
  for (int i = 1; i <= 25; ++i) job += "line " + std::to_string(i) + "\r\n";
  Job(job + "\x0c\r\n");
  std::string full =
      "\x1b"
      "C\x0a\r\n";
  for (int i = 1; i <= 9; ++i) full += "row " + std::to_string(i) + "\r\n";
  Job(full + "\x0c\r\n\x1b\r\n");
  const std::string first = Folder() + "/PRINT-20261222-140509.pdf";
  EXPECT_EQ(PdfInfo(first, "Pages"), "3");
  const std::string text = PdfText(first);
  EXPECT_TRUE(std::regex_search(text, std::regex("line 9\\s*\f\\s*line 10"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("line 19\\s*\f\\s*line 20"))) << text;
  EXPECT_EQ(PdfInfo(Folder() + "/PRINT-20261222-140509-2.pdf", "Pages"), "1");
}

TEST_F(PdfPrinterTest, AFullDiskIsOutOfPaperAndLeavesNoFile) {
  PrinterBeginJob();
  OsLimitWrites(500);
  try {
    for (int i = 0; i < 200; ++i) PrinterWrite("a line of a long listing\r\n");
    PrinterEndJob();
    FAIL() << "a full disk must stop the job";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 27);
  }
  OsClearFaults();
  EXPECT_FALSE(PrinterJobOpen());
  EXPECT_TRUE(Files().empty());
}

TEST_F(PdfPrinterTest, AFolderThatCannotBeMadeIsADeviceFault) {
  dir_.Write("jobs", "a file where the folder should be");
  EXPECT_EQ(PrinterReady(1), 0);
  try {
    Job("text\r\n");
    FAIL() << "the job cannot start";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 25);
  }
  EXPECT_FALSE(PrinterJobOpen());
  ::unlink(dir_.File("jobs").c_str());
}

TEST_F(PdfPrinterTest, WithoutThePdfRenderingAPdfPrinterIsADeviceFault) {
  SetPdfPrinter({});
  EXPECT_EQ(PrinterReady(1), 0);
  try {
    Job("text\r\n");
    FAIL() << "nothing can write the job";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 25);
  }
  EXPECT_EQ(PrinterSinkName(), "pdf:jobs/filed");
}

}  // namespace
}  // namespace warble
