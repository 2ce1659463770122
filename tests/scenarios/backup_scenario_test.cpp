// Backup and Restore from the menu: the shipped BUA and REA run through the
// command interpreter on a real data directory, and the data files come back
// byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "tests/scenarios/harness.h"

namespace warble::scenario {
namespace {

namespace fs = std::filesystem;

// The data files of the scenario and their bytes (NULs and high bytes too).
const std::pair<const char*, std::string> kFiles[] = {
    {"WBCUST.DB", std::string("ACME\0\x01\xFF", 7)},
    {"WBCUST.NDX", "index"},
    {"labexp.not", "notes\r\n"},
    {"INVOINO.DB", std::string("\x10\x27\0\0", 4)},
    {"WBCHANGE.LOG", std::string("WBCL\0entries", 12)},
};

TEST(BackupScenario, BackupThenRestoreBringsTheFilesBack) {
  const std::string path =
      BuildDirectory() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  ScopedEnv pathEnv("PATH", path.c_str());
  std::string root;
  std::string before;
  {
    Scenario s;
    root = s.Dir() + "-backup";
    ScopedEnv backupEnv("WARBLE_BACKUP", root.c_str());
    for (const auto& [name, bytes] : kFiles) s.WriteDataFile(name, bytes);
    s.WriteDataFile("README.TXT", "not a data file");
    s.WriteDataFile("WARBLE.JNL", std::string(24, '\0'));
    ScopedStdin enter("\n");  // the Enter the finished backup waits for
    s.Term().Key(Right());
    s.Term().Key(Down());  // "Backup Data Files..."
    s.Term().Key(kEnter);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.Term().Suspends(), 1);
    EXPECT_EQ(s.Term().Resumes(), 1);
    // The menu is back as it was, the item still highlighted.
    EXPECT_EQ(s.State().Choice, 2);
    EXPECT_EQ(s.Cells(4, 6, 20), "Backup Data Files...");
    EXPECT_EQ(s.Attr(4, 5), 31);

    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(root)) backups.push_back(e.path());
    ASSERT_EQ(backups.size(), 1U);
    for (const auto& [name, bytes] : kFiles) {
      EXPECT_EQ(ReadBytes((backups[0] / name).string()), bytes) << name;
    }
    EXPECT_FALSE(fs::exists(backups[0] / "README.TXT"));
    EXPECT_FALSE(fs::exists(backups[0] / "WARBLE.JNL"));
  }
  {
    Scenario s;
    ScopedEnv backupEnv("WARBLE_BACKUP", root.c_str());
    for (const auto& [name, bytes] : kFiles) s.WriteDataFile(name, "changed since the backup");
    ScopedStdin answers("1\ny\n\n");
    s.Term().Key(Right());
    s.Term().Key(Down());
    s.Term().Key(Down());  // "Restore Data Files.."
    s.Term().Key(kEnter);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.Term().Suspends(), 1);
    for (const auto& [name, bytes] : kFiles) EXPECT_EQ(s.ReadDataFile(name), bytes) << name;
    EXPECT_EQ(s.State().Choice, 3);
    EXPECT_EQ(s.Attr(5, 5), 31);
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace warble::scenario
