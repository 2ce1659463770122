// The command line, the usage text and where the screen library is found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"

namespace warble {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, HelpAndVersionOnly) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    bool version;
  };
  const Case cases[] = {
      {{"warble"}, false, false},
      {{"warble", "--help"}, true, false},
      {{"warble", "/B", "--version"}, false, true},
      {{"warble", "--helpme", "-h", "help"}, false, false},
      {{"--help"}, false, false},  // the program name is not an argument
  };
  for (const Case& c : cases) {
    const CommandLineInfo info = ReadCommandLine(c.args);
    EXPECT_EQ(info.Help, c.help);
    EXPECT_EQ(info.Version, c.version);
  }
}

TEST(CommandLine, UsageTextNamesWhatTheOperatorNeeds) {
  const std::string usage = UsageText();
  for (const char* part : {"Warble Ledger", "/B", "NO_COLOR", "WARBLE_PRINTER", "WARBLE_BACKUP",
                           "data directory", "current directory", "Warb15.QSL"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(VersionText().rfind("warble ", 0), 0U);
  EXPECT_EQ(VersionText().back(), '\n');
}

TEST(ColourScheme, AdapterCodesAndTheSwitch) {
  for (int adapter = 1; adapter <= 11; ++adapter) {
    const bool colour = adapter == 3 || adapter >= 5;
    EXPECT_EQ(ColourDisplayFor(adapter, false), colour ? -1 : 0) << adapter;
    EXPECT_EQ(ColourDisplayFor(adapter, true), 0) << adapter;
  }
}

// A fresh temporary directory.
std::string TempDir(const char* stem) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl;
}

TEST(LibraryLookup, CurrentDirectoryThenProgramThenShare) {
  const fs::path old = fs::current_path();
  const std::string data = TempDir("warble-data");
  const std::string prefix = TempDir("warble-prefix");
  ASSERT_FALSE(data.empty());
  ASSERT_FALSE(prefix.empty());
  const std::string bin = prefix + "/bin";
  const std::string share = prefix + "/share/warble";
  fs::create_directories(bin);
  fs::create_directories(share);
  fs::current_path(data);

  EXPECT_EQ(FindLibraryDirectory(bin), "");  // nowhere: the forms report it missing
  std::ofstream(share + "/Warb15.QSL") << "x";
  std::ofstream(share + "/Warb15.QFL") << "x";
  EXPECT_EQ(FindLibraryDirectory(bin), bin + "/../share/warble");
  std::ofstream(bin + "/WARB15.QSL") << "x";
  std::ofstream(bin + "/warb15.qfl") << "x";
  EXPECT_EQ(FindLibraryDirectory(bin), bin);
  // Half a pair in the data directory does not count; the whole pair, in
  // any case of letters, comes first.
  std::ofstream("warb15.QSL") << "x";
  EXPECT_EQ(FindLibraryDirectory(bin), bin);
  std::ofstream("WARB15.qfl") << "x";
  EXPECT_EQ(FindLibraryDirectory(bin), "");

  fs::current_path(old);
  fs::remove_all(data);
  fs::remove_all(prefix);
}

}  // namespace
}  // namespace warble
