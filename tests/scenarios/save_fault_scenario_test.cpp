// Saves cut off at every write and every flush of the whole program's own
// save path: a master record, an invoice with F7-billed job costs and a
// product line, a receipt that pays an invoice off, inventory received. Each
// save runs in a child process with one fault armed (killed at the write or
// flush, the write torn half-way, the disk full there, the flush failing);
// after the restart's rollback every data, index and notes file, and the
// change log, must be byte for byte as before the save or as after an uncut
// save, and all of them the same one of the two. Also: the start-up rolls a
// cut-off save back and says so in the error log.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "console/error.h"
#include "console/os_file.h"
#include "data/change_log.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "data/undo_save.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kInventory = 1;
constexpr int kReceipts = 4;

// The data files of a directory by name, without the ones no save writes
// (the library pair, the lock, the journal, the error log, the printer
// file). An empty file counts as none: opening a screen makes its files.
using FileState = std::map<std::string, std::string>;

FileState StateOf(const std::string& dir) {
  static const std::set<std::string> kNotData = {"Warb15.QSL", "Warb15.QFL", "WARBLE.LCK",
                                                 kJournalFile, "ERCODE.DB",  "LPT1.PRN"};
  FileState state;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == ".." || kNotData.count(name) != 0) continue;
      std::string bytes = ReadBytes(dir + "/" + name);
      if (!bytes.empty()) state[name] = std::move(bytes);
    }
    ::closedir(d);
  }
  return state;
}

// Puts the directory's data files back to state.
void Restore(const Scenario& s, const FileState& state) {
  for (const auto& [name, bytes] : StateOf(s.Dir())) {
    if (state.count(name) == 0) ::unlink((s.Dir() + "/" + name).c_str());
  }
  ::unlink((s.Dir() + "/" + kJournalFile).c_str());
  for (const auto& [name, bytes] : state) s.WriteDataFile(name, bytes);
}

// ---- The four saves ----------------------------------------------------------

struct SaveCase {
  const char* name;
  std::function<void(const Scenario&)> files;  // the files before the save
  std::function<void(Scenario&)> keys;         // up to and including the save
  std::vector<std::string> changed;            // files the uncut save must change
};

void WriteCustomer(const Scenario& s) { Masters{.Customers = {HarborLofts()}}.Write(s); }

void WriteProducts(const Scenario& s) {
  WriteMaster(s, "PRODUCT",
              {NamedRecord("PRODUCT", MasterRecord(Nails()))
                   .SetNumber("ONHAND", 30)
                   .SetNumber("VALUE", 210.0)});
}

const std::vector<SaveCase>& Saves() {
  static const std::vector<SaveCase> saves = {
      {"master record",
       [](const Scenario& s) { WriteProducts(s); },
       [](Scenario& s) {
         s.Term().Key(Right());
         s.Term().Key(Right());
         s.Term().Key(kEnter);  // Edit Menu, Products
         s.Term().Type("BOLTS");
         s.Term().Key(kEnter);
         s.Term().Type("Box of bolts");
         s.Term().Key(F(3));
       },
       {"PRODUCT.DB", "PRODUCT.NDX", kChangeLogFile}},
      {"invoice with F7 lines and a product line",
       [](const Scenario& s) {
         WriteCustomer(s);
         WriteProducts(s);
         WriteUnbilledJobCosts(s);
       },
       [](Scenario& s) { TypeBilledInvoice(s); },
       {"INVOI.DB", "INVOI.NDX", "INVOINO.DB", "LABEXP.DB", "MATEXP.DB", "PRODUCT.DB",
        kChangeLogFile}},
      {"receipt paying an invoice off",
       [](const Scenario& s) {
         WriteCustomer(s);
         s.WriteDataFile("INVOI.DB", InvoiceRecord("1001", 100, "C100", 375.25));
         s.WriteDataFile("INVOI.NDX", IndexEntryBytes(1, "1001      C100", 18));
       },
       [](Scenario& s) {
         OpenTransaction(s, kReceipts);
         s.Term().Key(kEnter);  // number
         s.Term().Key(kEnter);  // date
         s.Term().Type("C100");
         s.Term().Key(kEnter);
         s.Term().Key(kEnter);
         s.Term().Type("375.25");
         s.Term().Key(kEnter);
         s.Term().Key(kEnter);  // check number
         s.Term().Key(kEnter);  // paid by
         s.Term().Type("375.25");
         s.Term().Key(kEnter);
         s.Term().Key(F(3));
       },
       {"CUSTREC.DB", "INVOI.DB", "RECEPNO.DB", kChangeLogFile}},
      {"inventory received",
       [](const Scenario& s) {
         WriteProducts(s);
         Masters{.Vendors = {PineTreeLumber()}}.Write(s);
       },
       [](Scenario& s) {
         OpenTransaction(s, kInventory);
         s.Term().Key(kEnter);
         s.Term().Key(kEnter);
         s.Term().Type("V1");
         s.Term().Key(kEnter);
         for (int f = 10; f <= 15; ++f) s.Term().Key(kEnter);
         s.Term().Type("NAILS");
         s.Term().Key(kEnter);
         s.Term().Key(kEnter);  // description
         s.Term().Type("200");
         s.Term().Key(kEnter);
         s.Term().Key(F(3));
       },
       {"MERCREC.DB", "PRODUCT.DB", kChangeLogFile}},
  };
  return saves;
}

// ---- Cutting -----------------------------------------------------------------

// One way of cutting a save at the nth call of a kind.
struct Cut {
  const char* name;
  std::function<void(int n)> arm;
};

const std::vector<Cut>& Cuts() {
  static const std::vector<Cut> cuts = {
      {"killed at write", [](int n) { OsInjectKill(OsOp::Write, n); }},
      {"write torn half-way", [](int n) { OsTearWrite(n); }},
      {"disk full at write", [](int n) { OsInjectFault(OsOp::Write, n, ENOSPC); }},
      {"killed at flush", [](int n) { OsInjectKill(OsOp::Sync, n); }},
      {"flush failing", [](int n) { OsInjectFault(OsOp::Sync, n, EIO); }},
  };
  return cuts;
}

// Runs the save's keys in a child process, with arm() done first; true
// when the child was killed.
bool RunChild(Scenario& s, const SaveCase& save, const std::function<void()>& arm) {
  const pid_t child = ::fork();
  if (child == 0) {
    save.keys(s);
    arm();
    (void)s.Run();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

// The calls of kind op an uncut save makes, from the state before (which has
// no journal file yet, so its directory entry is flushed too).
int CallsOfSave(Scenario& s, const SaveCase& save, const FileState& before, OsOp op) {
  int n = 1;
  Restore(s, before);
  while (RunChild(s, save, [op, n] { OsInjectKill(op, n); })) {
    ++n;
    Restore(s, before);
  }
  Restore(s, before);
  return n - 1;
}

TEST(SaveFaultScenario, EveryCutOfASaveLeavesTheStateBeforeOrAfterIt) {
  int tried = 0;
  for (const SaveCase& save : Saves()) {
    SCOPED_TRACE(save.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    save.files(s);
    const FileState before = StateOf(s.Dir());
    ASSERT_FALSE(RunChild(s, save, [] {}));
    const FileState after = StateOf(s.Dir());
    ASSERT_TRUE(JournalPresent() == false);
    for (const std::string& name : save.changed) {
      EXPECT_NE(after.count(name) != 0 ? after.at(name) : "",
                before.count(name) != 0 ? before.at(name) : "")
          << name << " is changed by the save";
    }
    const int writes = CallsOfSave(s, save, before, OsOp::Write);
    const int flushes = CallsOfSave(s, save, before, OsOp::Sync);
    EXPECT_GE(writes, 3);
    EXPECT_GE(flushes, 3);
    std::set<std::string> found;
    for (const Cut& cut : Cuts()) {
      const bool atFlush = std::string(cut.name).find("flush") != std::string::npos;
      const int count = atFlush ? flushes : writes;
      for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(std::string(cut.name) + " " + std::to_string(n));
        (void)RunChild(s, save, [&cut, n] { cut.arm(n); });
        // The restart: a journal left behind is rolled back before anything
        // is read.
        (void)RecoverJournal();
        const FileState now = StateOf(s.Dir());
        const bool isBefore = now == before;
        const bool isAfter = now == after;
        EXPECT_TRUE(isBefore || isAfter);
        if (!isBefore && !isAfter) {
          for (const auto& [name, bytes] : now) {
            const bool b = before.count(name) != 0 && before.at(name) == bytes;
            const bool a = after.count(name) != 0 && after.at(name) == bytes;
            if (!a && !b) ADD_FAILURE() << name << " is neither as before nor as after";
          }
        }
        found.insert(isBefore ? "before" : isAfter ? "after" : "other");
        ++tried;
        Restore(s, before);
      }
    }
    EXPECT_EQ(found, (std::set<std::string>{"after", "before"}));
    std::printf("[ figures  ] %s: %d writes, %d flushes; %zu distinct states\n", save.name, writes,
                flushes, found.size());
  }
  std::printf("[ figures  ] %d cut points tried\n", tried);
}

// The undo of each of the saves above gives every data and index file back
// as it was before the save, in one new save: the invoice's stock moves and
// billed entries with it.
TEST(SaveFaultScenario, UndoingASaveGivesEveryFileBackAsBefore) {
  for (const SaveCase& save : Saves()) {
    SCOPED_TRACE(save.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    save.files(s);
    FileState before = StateOf(s.Dir());
    ASSERT_FALSE(RunChild(s, save, [] {}));
    const std::string log = ChangeLogPath();
    const uint32_t saved = LastTransactionNumber(log);
    ASSERT_GT(saved, 0U);
    RecordFiles files;
    EXPECT_EQ(UndoSave(files, log, saved, s.Dir() + "/Warb15.QSL"), "");
    files.CloseAllFiles();
    FileState now = StateOf(s.Dir());
    EXPECT_EQ(LastTransactionNumber(log), saved + 1);
    const std::vector<ChangeEntry> undone = ChangesOfTransaction(log, saved + 1);
    EXPECT_EQ(undone.size(), ChangesOfTransaction(log, saved).size());
    now.erase(kChangeLogFile);
    before.erase(kChangeLogFile);
    EXPECT_EQ(now, before);
  }
}

TEST(SaveFaultScenario, StartUpRollsACutOffSaveBackAndSaysSoInTheErrorLog) {
  const SaveCase& receipt = Saves()[2];
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  receipt.files(s);
  const FileState before = StateOf(s.Dir());
  // Write 1 is the journal, 2 the receipt: cut at 3, the receipt is on file
  // and the invoice's Paid flag is not.
  ASSERT_TRUE(RunChild(s, receipt, [] { OsInjectKill(OsOp::Write, 3); }));
  ASSERT_TRUE(JournalPresent());
  ASSERT_NE(StateOf(s.Dir()), before);
  EXPECT_FALSE(s.Run());  // starts, and the script is used up at the menu
  EXPECT_EQ(StateOf(s.Dir()), before);
  EXPECT_FALSE(JournalPresent());
  const std::string log = s.ReadDataFile("ERCODE.DB");
  ASSERT_EQ(log.size(), 25U);
  EXPECT_EQ(log.substr(22, 3), " 80");
}

}  // namespace
}  // namespace warble::scenario
