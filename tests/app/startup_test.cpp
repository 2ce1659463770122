// The command line, the usage text, where the screen library is found, and
// when the clock on the menu screen is next refreshed.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "console/console.h"
#include "console/headless_terminal.h"
#include "console/video.h"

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
  for (const char* part :
       {"Warble Ledger", "/B", "NO_COLOR", "WARBLE_PRINTER", "pdf:FOLDER", "WARBLE_DOCUMENTS",
        "WARBLE_PAPER", "WARBLE_BACKUP", "data directory", "current directory", "Warb15.QSL",
        "export csv FOLDER", "export sqlite FILE", "export journal FILE", "warble demo",
        "database init URL", "database load URL", "database dump URL"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(VersionText().rfind("warble ", 0), 0U);
  EXPECT_EQ(VersionText().back(), '\n');
}

TEST(ColourScheme, AdapterCodesAndTheSwitch) {
  for (int code = 1; code <= 11; ++code) {
    const auto adapter = static_cast<Adapter>(code);
    const bool colour = code == 3 || code >= 5;
    EXPECT_EQ(ColourDisplayFor(adapter, false), colour) << code;
    EXPECT_FALSE(ColourDisplayFor(adapter, true)) << code;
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

// A terminal that notes how long each waiting poll may wait.
class WaitRecordingTerminal : public Terminal {
 public:
  bool Poll(int timeout_ms, std::vector<InputEvent>& out) override {
    (void)out;
    if (timeout_ms > 0) waits.push_back(timeout_ms);
    return false;
  }
  std::vector<int> waits;
};

// The clock is printed when more than a second has passed in single
// precision, which steps by up to 8 ms late in the day, or at midnight; the
// key reads between two refreshes sleep until exactly the first millisecond
// at which the next one prints.
TEST(ClockRefresh, KeyReadsSleepUntilTheNextRefreshIsDue) {
  VirtualClock clock;
  WaitRecordingTerminal term;
  SetClock(&clock);
  SetTerminal(&term);
  AppState app;
  // Sets the clock to ms since midnight (kMsPerDay and on: the next day).
  auto set = [&clock](int64_t ms) {
    ms %= kMsPerDay;
    clock.SetTimeOfDay(static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
                       static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  };
  // Whether RefreshClock prints at `ms`, the last refresh having been at `last`.
  auto prints_at = [&app, &set](float last, int64_t ms) {
    set(ms);
    app.ClockTime = last;
    PrintAt("        ", 23, 69, 78);
    RefreshClock(app);
    return CurrentScreen().At(23, 69).ch != ' ';
  };
  for (const int64_t at : {32'400'250LL, 86'390'123LL, 86'399'400LL}) {
    set(at);
    const auto last = static_cast<float>(SecondsSinceMidnight());
    const int64_t due = NextClockRefreshMs(last);
    EXPECT_FALSE(prints_at(last, due - 1)) << at;
    EXPECT_TRUE(prints_at(last, due)) << at;
    set(at);
    app.ClockTime = last;
    RefreshClock(app);
    term.waits.clear();
    EXPECT_EQ(InKey(), "");
    EXPECT_EQ(term.waits, (std::vector<int>{static_cast<int>(due - at)})) << at;
  }
  // The last second of the day ends at midnight.
  EXPECT_EQ(NextClockRefreshMs(86'399.4F), kMsPerDay);
  SetTerminal(nullptr);
  SetClock(nullptr);
}

}  // namespace
}  // namespace warble
