// The start-up check of the library pair: the shipped pair passes; a missing
// file, a missing or cut-off form, and a message form whose buttons have no
// key are each named; and the program refuses such a pair before it touches
// the terminal or the data directory.
#include "app/library_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "console/os_file.h"
#include "forms/screen_library.h"

#ifndef WARBLE_LIBRARY_QSL
#define WARBLE_LIBRARY_QSL "Warb15.QSL"
#define WARBLE_LIBRARY_QFL "Warb15.QFL"
#endif
#ifndef WARBLE_BUILD_DIR
#define WARBLE_BUILD_DIR "."
#endif

namespace warble {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int32_t S32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

// A private copy of the shipped pair in a fresh directory.
class LibraryCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(WARBLE_LIBRARY_QSL) || !fs::exists(WARBLE_LIBRARY_QFL)) {
      GTEST_SKIP() << "the build has no screen library";
    }
    char pattern[] = "/tmp/warble-libcheck-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    qsl_ = Read(WARBLE_LIBRARY_QSL);
    qfl_ = Read(WARBLE_LIBRARY_QFL);
    Store();
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void Store() {
    Write(dir_ / "Warb15.QSL", qsl_);
    Write(dir_ / "Warb15.QFL", qfl_);
  }
  std::string Check() const { return CheckLibraryPair((dir_ / "Warb15.QSL").string()); }

  // The offset of a form's area in the form file and its field count; fails
  // the test when the form is not there.
  std::pair<size_t, int> FormArea(const std::string& form) {
    std::string name = form;
    name.resize(8, ' ');
    const int32_t count = S32(qfl_, 8) / 12;
    for (int32_t k = 0; k < count; ++k) {
      if (qfl_.compare(static_cast<size_t>(12 * k), 8, name) != 0) continue;
      const size_t area = static_cast<size_t>(S32(qfl_, static_cast<size_t>(12 * k + 8)) - 1);
      return {area, static_cast<uint8_t>(qfl_[area]) | (static_cast<uint8_t>(qfl_[area + 1]) << 8)};
    }
    ADD_FAILURE() << form << " is not in the form file";
    return {0, 0};
  }

  // Sets the key word of every field of a form in the form file to 0.
  void ClearButtonKeys(const std::string& form) {
    const auto [area, n] = FormArea(form);
    for (int g = 1; g <= n; ++g) {
      const size_t extra = area + 64 * static_cast<size_t>(g) + 38;
      qfl_[extra] = 0;
      qfl_[extra + 1] = 0;
    }
  }

  // Renames a field of a form in the form file (the name at byte 24 of its
  // 64-byte record).
  void RenameField(const std::string& form, const std::string& from, const std::string& to) {
    std::string a = from;
    a.resize(8, ' ');
    std::string b = to;
    b.resize(8, ' ');
    const auto [area, n] = FormArea(form);
    for (int g = 1; g <= n; ++g) {
      const size_t at = area + 64 * static_cast<size_t>(g) + 24;
      if (qfl_.compare(at, 8, a) == 0) {
        qfl_.replace(at, 8, b);
        return;
      }
    }
    FAIL() << form << " has no field " << from;
  }

  // Renames a form's entry of the screen library.
  void RenameScreen(const std::string& from, const std::string& to) {
    std::string a = from;
    a.resize(8, '\0');
    std::string b = to;
    b.resize(8, '\0');
    const size_t at = qsl_.find(a);
    ASSERT_NE(at, std::string::npos);
    qsl_.replace(at, 8, b);
  }

  fs::path dir_;
  std::string qsl_;
  std::string qfl_;
};

TEST_F(LibraryCheckTest, ShippedPairPasses) { EXPECT_EQ(Check(), ""); }

// The check reads each file of the pair in one piece (the screen library's
// whole-file read takes two reads, the second finding its end): a read that
// fails among those fails the check, and no read comes after them.
TEST_F(LibraryCheckTest, EachFileOfThePairIsReadOnce) {
  constexpr int kReads = 3;
  OsInjectFault(OsOp::Read, kReads, EIO);
  const std::string failed = Check();
  OsClearFaults();
  EXPECT_NE(failed, "");
  OsInjectFault(OsOp::Read, kReads + 1, EIO);
  const std::string problem = Check();
  OsClearFaults();
  EXPECT_EQ(problem, "");
}

TEST_F(LibraryCheckTest, MissingFileIsNamed) {
  fs::remove(dir_ / "Warb15.QFL");
  EXPECT_NE(Check().find("Warb15.QFL is missing"), std::string::npos) << Check();
  fs::remove(dir_ / "Warb15.QSL");
  EXPECT_NE(Check().find("Warb15.QSL is missing"), std::string::npos) << Check();
}

TEST_F(LibraryCheckTest, FileThatIsNoLibraryIsNamed) {
  qsl_ = "not a screen library at all";
  Store();
  EXPECT_NE(Check().find("is not a screen library"), std::string::npos) << Check();
}

TEST_F(LibraryCheckTest, MissingFormIsNamed) {
  // A screen drawn by name, a data screen, and an error form.
  for (const char* form : {"OPENING", "PRODUCT", "EC63"}) {
    qsl_ = Read(WARBLE_LIBRARY_QSL);
    RenameScreen(form, "GONE");
    Store();
    const std::string problem = Check();
    EXPECT_NE(problem.find(std::string("the form ") + form + " is missing"), std::string::npos)
        << problem;
  }
}

TEST_F(LibraryCheckTest, FormFileCutShortIsReported) {
  qfl_.resize(qfl_.size() / 3);
  Store();
  const std::string problem = Check();
  EXPECT_NE(problem.find("is missing from the form file"), std::string::npos) << problem;
}

TEST_F(LibraryCheckTest, MessageFormWithoutAButtonKeyIsNamed) {
  ClearButtonKeys("SAVENOW");
  Store();
  const std::string problem = Check();
  EXPECT_NE(problem.find("SAVENOW has no button with a key"), std::string::npos) << problem;
}

// The documents read their forms' fields by name; a form that lost one of
// them is refused by name, a header field or an item line's.
TEST_F(LibraryCheckTest, DocumentFormWithoutAFieldItPrintsIsNamed) {
  struct Case {
    const char* form;
    const char* field;
  };
  for (const Case c : {Case{"INVOI", "CUSTPO"}, Case{"INVOI", "DESC8"}, Case{"PURCH", "TOTAL"}}) {
    qfl_ = Read(WARBLE_LIBRARY_QFL);
    RenameField(c.form, c.field, "ZZZZZZ");
    Store();
    const std::string problem = Check();
    EXPECT_EQ(problem, std::string("the form ") + c.form + " has no field " + c.field +
                           ", which its printed and PDF documents need");
  }
}

// The screens set and read fields by name: a form that lacks one of those
// names (a field of its own, or one of a repeating line) is refused at
// start-up with the form and the field named.
TEST_F(LibraryCheckTest, FormLackingAFieldTheScreensUseIsNamed) {
  struct Case {
    const char* form;
    const char* field;
  };
  for (const Case c :
       {Case{"INVOI", "ACCT"}, Case{"MERCREC", "QTY7"}, Case{"CUSTREC", "PAID3"},
        Case{"LABEXP", "WCRATE"}, Case{"RECEPNO", "NUM"}, Case{"PDFFAIL", "REASON"}}) {
    qfl_ = Read(WARBLE_LIBRARY_QFL);
    RenameField(c.form, c.field, "ZZZZZZ");
    Store();
    EXPECT_EQ(Check(), std::string("the form ") + c.form + " has no field " + c.field +
                           ", which the program reads and sets by that name");
  }
}

TEST_F(LibraryCheckTest, ProgramRefusesTheBadPairBeforeTouchingAnything) {
  const fs::path program = fs::path(WARBLE_BUILD_DIR) / "warble";
  if (!fs::exists(program)) GTEST_SKIP() << "no program built";
  ClearButtonKeys("EC53");
  Store();
  const std::string command =
      "cd '" + dir_.string() + "' && '" + program.string() + "' </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(Read(dir_ / "err.txt").find("EC53"), std::string::npos) << Read(dir_ / "err.txt");
  // Nothing on the terminal, no lock, no data file: only the pair and the
  // two captured streams are in the directory.
  EXPECT_EQ(Read(dir_ / "out.txt"), "");
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 4);
  EXPECT_FALSE(fs::exists(dir_ / "WARBLE.LCK"));
}

}  // namespace
}  // namespace warble
