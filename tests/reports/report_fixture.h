// Fixture of the report tests: the headless console with its virtual clock
// set to a known moment, a temporary data directory that is the current
// directory with the built screen library pair in it (the reports find their
// records' fields in its forms), the printer sink pointed at a file in it,
// data records set by field name (tests/named_record.h), and a builder of
// expected printed lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <string_view>

#include "console/headless_terminal.h"
#include "console/os_file.h"
#include "console/printer.h"
#include "data/record_files.h"
#include "forms/screen_library.h"
#include "reports/listings.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {

using testing::NamedRecord;

// An expected printed line built from (column, text) pieces that each start
// after the previous one; ends with CR LF.
class Expect {
 public:
  // Text from column col (blanks before it).
  Expect& At(int col, std::string_view text) {
    if (line_.size() < static_cast<size_t>(col - 1))
      line_.resize(static_cast<size_t>(col - 1), ' ');
    line_ += text;
    return *this;
  }
  std::string Line() const { return line_ + "\r\n"; }
  operator std::string() const { return Line(); }

 private:
  std::string line_;
};

inline const std::string kPageLength =
    "\x1b"
    "C@\r\n";
inline const std::string kFormFeed = "\x0c\r\n";
inline const std::string kClosing = "\x1b\r\n";
inline const std::string kSeparator = std::string(80, '\xc4') + "\r\n";
inline const std::string kEmptyLine = "\r\n";

class ReportFixture : public ::testing::Test {
 protected:
  ReportFixture() : dir_(true) {
    con_.clock.SetDate(2026, 12, 22);
    con_.clock.SetTimeOfDay(14, 5, 9);
    setenv("WARBLE_PRINTER", dir_.File("PRINTER.OUT").c_str(), 1);
    testing::CopyLibraryPair(dir_.Path());
  }
  ~ReportFixture() override {
    unsetenv("WARBLE_PRINTER");
    OsClearFaults();
    PrinterAbortJob();
  }

  // Writes a data file of the given records.
  void WriteFile(const std::string& name, std::initializer_list<NamedRecord> records) {
    std::string bytes;
    for (const NamedRecord& r : records) bytes += r.Bytes();
    dir_.Write(name, bytes);
  }
  // What the printer received.
  std::string Printed() const { return dir_.Read("PRINTER.OUT"); }
  // The time line of the fixture's moment with the date at dateCol.
  static std::string TimeLine(int dateCol) {
    return Expect().At(5, "14:05:09").At(dateCol, "12-22-2026");
  }

  HeadlessConsole con_;
  testing::TempDir dir_;
  // The files a report opens; closed before the directory goes.
  RecordFiles files_;
  // What the reports read: those files and the library pair copied in.
  ReportSource source_{files_, "WARB15"};
};

}  // namespace warble
