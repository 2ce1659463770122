// The save transaction on real files in a temporary data directory: writes
// held until the commit and seen meanwhile, an abandoned save leaving every
// byte as it was, the flushes a save costs, a cut-off commit rolled back and a
// torn journal ignored; the change log's entries and readers, and the undo of
// a save.
#include "data/transaction.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/error.h"
#include "console/os_file.h"
#include "data/change_log.h"
#include "data/file_layouts.h"
#include "data/key_index.h"
#include "data/record_files.h"
#include "data/undo_save.h"
#include "forms/byte_order.h"
#include "tests/console/temp_dir.h"
#include "tests/data/memo_form.h"

namespace warble {
namespace {

using testing::MemoForm;
using testing::TempDir;

// The whole of a file ("" when missing).
std::string Bytes(const std::string& path) {
  std::string out;
  // Opening the path anew shows what is on disk, so writes a SaveTransaction still holds don't
  // appear here. A missing file and an empty one both give "", and the checks on the change log
  // rely on that.
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

// Each test gets a fresh directory and its own RecordFiles. Tests pass bare file names to Bytes
// and to the open calls, so they depend on the temporary directory being the current one.
class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing at both ends keeps a fault injected by one test from reaching the next one, or the
    // closing of the files below.
    OsClearFaults();
    ::setenv("USER", "keeper", 1);
  }
  void TearDown() override {
    OsClearFaults();
    files_.CloseAllFiles();
  }
  // Makes a file of records (each cut or padded to unit).
  void Make(const std::string& name, int unit, const std::vector<std::string>& records) {
    std::string bytes;
    // Taken by value because the resize changes it: with unit 10, "ONE" becomes "ONE" and seven
    // spaces.
    for (std::string r : records) {
      r.resize(static_cast<size_t>(unit), ' ');
      bytes += r;
    }
    dir_.Write(name, bytes);
  }
  // Declared before files_, so it is destroyed after it and the directory outlives the open files.
  TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(TransactionTest, WritesWaitForTheCommitAndEveryReadSeesThem) {
  Make("JOBS.DB", 10, {"ONE", "TWO"});
  // An index entry here is 8 bytes with the key in the last 4, which is why the check after the
  // commit reads from byte 4.
  Make("JOBS.NDX", 8, {});
  const std::string before = Bytes("JOBS.DB");
  const int data = files_.OpenRecordFile("JOBS.DB", 10);
  const int index = files_.OpenIndexFile("JOBS.NDX", 8);
  {
    SaveTransaction save(files_);
    files_.WriteFileRecord(data, 2, "TWO-B");
    // Record number 0 asks for a new record at the end, and the call returns the number given: 3
    // after the two on file. That number is promised before anything reaches the disk.
    EXPECT_EQ(files_.WriteFileRecord(data, 0, "THREE"), 3);
    files_.WriteIndexEntry(index, 1, 3, "THRE");
    // The save's own reads see its writes; the disk does not yet.
    std::string record;
    files_.ReadFileRecord(data, 2, record);
    EXPECT_EQ(record, "TWO-B     ");
    EXPECT_EQ(files_.RecordFileCount(data), 3);
    EXPECT_EQ(files_.FindKey(index, 4, "THRE", KeyTrim::Right), kKeyNotFound)
        << "entry 1 names record 3, which the lookup passes over";
    EXPECT_EQ(files_.IndexEntryCount(index), 1);
    std::vector<std::string> seen;
    // The scan has to merge three sources in record order: record 1 from the disk, record 2
    // replaced by the held write, and record 3 which exists only in the save.
    files_.ScanRecords(data, 1, [&](int32_t, std::string_view r) {
      seen.emplace_back(r);
      return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"ONE       ", "TWO-B     ", "THREE     "}));
    EXPECT_EQ(Bytes("JOBS.DB"), before);
    EXPECT_EQ(Bytes("JOBS.NDX"), "");
    save.Commit();
  }
  EXPECT_EQ(Bytes("JOBS.DB"), "ONE       TWO-B     THREE     ");
  EXPECT_EQ(Bytes("JOBS.NDX").substr(4), "THRE");
  // The journal file stays in place after a commit with its first 24 bytes zeroed, so
  // JournalPresent must judge by content and not by whether the file exists.
  EXPECT_EQ(Bytes(kJournalFile).substr(0, 24), std::string(24, '\0')) << "committed";
  EXPECT_FALSE(JournalPresent());
}

TEST_F(TransactionTest, AnAbandonedSaveLeavesEveryFileAsItWas) {
  Make("JOBS.DB", 10, {"ONE", "TWO"});
  const std::string before = Bytes("JOBS.DB");
  const int data = files_.OpenRecordFile("JOBS.DB", 10);
  try {
    // Declared inside the try block, so the throw destroys it without a Commit before the handler
    // runs. That destruction is what drops the held writes.
    SaveTransaction save(files_);
    files_.WriteFileRecord(data, 1, "CHANGED");
    files_.WriteFileRecord(data, 3, "ADDED");
    {
      SaveTransaction inner(files_);  // joins the outer save
      files_.WriteFileRecord(data, 2, "INNER");
      // An inner commit must not write anything by itself: record 2 still has its old bytes at the
      // end because the outer save never commits.
      inner.Commit();
    }
    throw RuntimeError(kErrDiskFull);
  } catch (const RuntimeError&) {
  }
  EXPECT_EQ(Bytes("JOBS.DB"), before);
  // The count was 3 while the added record was held. It must fall back to 2, or the next new
  // record would leave a gap.
  EXPECT_EQ(files_.RecordFileCount(data), 2);
  EXPECT_EQ(Bytes(kChangeLogFile), "");
  EXPECT_FALSE(files_.InSave());
}

// Flushes of one save: the journal, each changed file once (the change log
// among them), the commit; the journal's directory entry once, when the
// journal file is first made.
TEST_F(TransactionTest, ASaveOfKFilesCostsKPlusTwoFlushes) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  const int index = files_.OpenIndexFile("MEMOF.NDX", 8);
  struct Case {
    const char* what;
    bool note;
    bool entry;
    int64_t files;  // changed files, the change log counted
  };
  // With the two fixed flushes and the one extra for the first save, the expected totals are 2+2+1
  // = 5, 3+2 = 5 and 4+2 = 6.
  const Case cases[] = {
      {"record only", false, false, 2},
      {"record and index entry", false, true, 3},
      {"record, note and index entry", true, true, 4},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counters keep running across the cases, so each case compares against its own starting
    // values.
    const int64_t syncs = OsCalls(OsOp::Sync);
    const int64_t writesBefore = OsCalls(OsOp::Write);
    {
      SaveTransaction save(files_);
      // Zero makes every case add a record, so the data file changes each time. WriteRecord puts
      // the new number into recNo, and the index entry below uses it both as its position and as
      // the record it names.
      int32_t recNo = 0;
      // Eight bytes of text, then six zero bytes. The note's position is kept from byte 8 on, so
      // zeros there mean the record comes without one.
      values[0][0] = std::string("CODE    ") + std::string(6, '\0');
      values[2][0] = c.note ? "a note" : "";
      WriteRecord(files_, recNo, values, defs);
      if (c.entry) files_.WriteIndexEntry(index, recNo, recNo, "CODE");
      EXPECT_EQ(OsCalls(OsOp::Write), writesBefore) << "nothing written before the commit";
      save.Commit();
    }
    EXPECT_EQ(OsCalls(OsOp::Sync) - syncs, c.files + 2 + (first ? 1 : 0));
    first = false;
  }
}

// Runs save in a child process that is killed at its nth write; true when
// the kill came before the save finished.
template <typename Save>
bool CutAtWrite(int nth, Save&& save) {
  // The child shares the current directory and so works on the same files, while the injected kill
  // is set in the child alone. It leaves through _exit, so it never returns into the test or runs
  // the fixture's cleanup, which would touch the parent's directory.
  const pid_t child = ::fork();
  if (child == 0) {
    OsInjectKill(OsOp::Write, nth);
    save();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // True only for death by a signal; a child that reached _exit(0) gives false.
  return WIFSIGNALED(status);
}

TEST_F(TransactionTest, ACutOffCommitIsRolledBackAndATornJournalIgnored) {
  Make("JOBS.DB", 10, {"ONE", "TWO"});
  Make("PARTS.DB", 6, {"P1"});
  const std::string jobs = Bytes("JOBS.DB");
  const std::string parts = Bytes("PARTS.DB");
  // Opens its own RecordFiles because it runs in the forked child; the fixture's files_ stays out
  // of it.
  const auto save = [] {
    RecordFiles files;
    const int a = files.OpenRecordFile("JOBS.DB", 10);
    const int b = files.OpenRecordFile("PARTS.DB", 6);
    SaveTransaction txn(files);
    files.WriteFileRecord(a, 1, "ONE-B");
    files.WriteFileRecord(b, 2, "P2");
    txn.Commit();
  };
  // Write 1 is the journal, 2 JOBS.DB, 3 PARTS.DB: cut at 3, the journal is
  // whole and one file written, the other not.
  ASSERT_TRUE(CutAtWrite(3, save));
  EXPECT_TRUE(JournalPresent());
  EXPECT_EQ(RecoverJournal(), JournalState::RolledBack);
  EXPECT_EQ(Bytes("JOBS.DB"), jobs);
  EXPECT_EQ(Bytes("PARTS.DB"), parts);
  // The change log belongs to the same commit, so a save that was rolled back must not be listed
  // in it.
  EXPECT_EQ(Bytes(kChangeLogFile), "");
  // Rolling back also retires the journal. Otherwise a second recovery could put old bytes over
  // later saves.
  EXPECT_EQ(RecoverJournal(), JournalState::None);

  // A journal cut short in its own write never let a file be touched.
  ASSERT_TRUE(CutAtWrite(3, save));
  const std::string journal = Bytes(kJournalFile);
  // Dropping the last three bytes imitates a kill during the journal's own write. The cut at write
  // 3 had already changed JOBS.DB, so both data files are put back by hand to match that moment.
  dir_.Write(kJournalFile, journal.substr(0, journal.size() - 3));
  dir_.Write("JOBS.DB", jobs);
  dir_.Write("PARTS.DB", parts);
  EXPECT_FALSE(JournalPresent());
  // JournalPresent reports only a whole journal, while RecoverJournal tells a torn one from none.
  // Reporting it also disposes of it, as the next call finds None.
  EXPECT_EQ(RecoverJournal(), JournalState::Torn);
  EXPECT_EQ(Bytes("JOBS.DB"), jobs);
  EXPECT_EQ(RecoverJournal(), JournalState::None);

  // Uncut, the save is on file and the journal says nothing.
  ASSERT_FALSE(CutAtWrite(1000, save));
  EXPECT_EQ(Bytes("JOBS.DB").substr(0, 10), "ONE-B     ");
  EXPECT_EQ(Bytes("PARTS.DB").substr(6), "P2    ");
  EXPECT_EQ(RecoverJournal(), JournalState::None);
}

TEST_F(TransactionTest, UndoingANoteChangeGivesTheOldTextBack) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  // Both saves write record 1 with the same record text, so only the note differs between them.
  const auto save = [&](const std::string& note) {
    SaveTransaction txn(files_);
    int32_t recNo = 1;
    values[0][0] = std::string("FIRST   ") + std::string(6, '\0');
    values[2][0] = note;
    WriteRecord(files_, recNo, values, defs);
    txn.Commit();
  };
  save("first words");
  save("other");  // shorter: rewritten in place, so the record's bytes stay
  const uint32_t last = LastTransactionNumber(ChangeLogPath());
  const auto entries = ChangesOfTransaction(ChangeLogPath(), last);
  // One entry shows that the record itself was not logged, only its note.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Kind, ChangeKind::NoteChanged);
  ASSERT_EQ(UndoSave(files_, ChangeLogPath(), last, ""), "");
  // The values still hold "other" from the last save, so the record must be read again to see what
  // the undo put on file.
  ReadRecord(files_, 1, values, defs);
  EXPECT_EQ(values[2][0], "first words");
  // An undo is a save of its own and takes the next transaction number. Its note entry has Before
  // and After the other way round from the entry it undoes.
  const auto undo = ChangesOfTransaction(ChangeLogPath(), last + 1);
  ASSERT_FALSE(undo.empty());
  EXPECT_EQ(undo.back().Kind, ChangeKind::NoteUndone);
  EXPECT_EQ(undo.back().Before, "other");
  EXPECT_EQ(undo.back().After, "first words");
}

TEST_F(TransactionTest, TheChangeLogHoldsEachChangedRecordAndNoteOfASave) {
  FieldDefs defs = MemoForm();
  FormValues values(4);
  OpenFormFiles(files_, "MEMOF", values, defs);
  const std::string rec1 = std::string("FIRST   ") + std::string(6, '\0');
  // Returns recNo as WriteRecord left it, so a call with 0 gives the number of the record added.
  const auto save = [&](int32_t recNo, const std::string& record, const std::string& note) {
    SaveTransaction txn(files_);
    values[0][0] = record;
    values[2][0] = note;
    WriteRecord(files_, recNo, values, defs);
    txn.Commit();
    return recNo;
  };
  ASSERT_EQ(save(0, rec1, ""), 1);
  // Adding the note also changes the record, because the note's position is stored in it. This one
  // save therefore logs two entries, Changed and NoteChanged.
  ASSERT_EQ(save(1, std::string("FIRST-B ") + std::string(6, '\0'), "note"), 1);
  save(1, std::string("FIRST-B ") + std::string(6, '\0'), "note");  // no change: no entry
  ASSERT_EQ(save(0, std::string("SECOND  ") + std::string(6, '\0'), ""), 2);

  std::vector<ChangeEntry> all;
  ForEachChange(ChangeLogPath(), [&](const ChangeEntry& e) {
    all.push_back(e);
    return true;
  });
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].Kind, ChangeKind::Added);
  EXPECT_EQ(all[0].Before, "");
  EXPECT_EQ(all[0].After, rec1);
  EXPECT_EQ(all[0].File, "MEMOF.DB");
  EXPECT_EQ(all[0].Operator, "keeper");
  EXPECT_EQ(all[1].Kind, ChangeKind::Changed);
  EXPECT_EQ(all[1].Before, rec1);
  EXPECT_EQ(all[1].After.substr(0, 8), "FIRST-B ");
  EXPECT_EQ(le::S32(all[1].After, 8), 1) << "the note's position";
  EXPECT_EQ(all[2].Kind, ChangeKind::NoteChanged);
  EXPECT_EQ(all[2].Before, "");
  EXPECT_EQ(all[2].After, "note");
  EXPECT_EQ(all[2].NotesFile, "MEMOF.NOT");
  EXPECT_EQ(all[2].MemoAt, 8);
  EXPECT_EQ(all[1].Transaction, all[2].Transaction) << "one save";
  EXPECT_EQ(all[0].Transaction + 1, all[1].Transaction);
  // The transaction numbers run t, t+1, t+1, t+2: the save without changes used none up.
  EXPECT_EQ(all[3].Transaction, all[1].Transaction + 1)
      << "a save that changed nothing has no entry";
  EXPECT_EQ(all[3].RecNo, 2);

  // The name is given in lower case although the entries hold "MEMOF.DB", so the lookup must
  // ignore case. Record 2's entry is left out, which makes three of the four.
  const auto history = ChangesOfRecord(ChangeLogPath(), "memof.db", 1);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].Kind, ChangeKind::NoteChanged) << "newest first";
  EXPECT_EQ(history[2].Kind, ChangeKind::Added);
  EXPECT_EQ(ChangesOfTransaction(ChangeLogPath(), all[1].Transaction).size(), 2u);
  EXPECT_EQ(LastTransactionNumber(ChangeLogPath()), all[3].Transaction);

  // A torn last entry is skipped, and entries after it still read.
  const std::string log = Bytes(kChangeLogFile);
  dir_.Write(kChangeLogFile, log + EncodeChangeEntry(all[0]).substr(0, 30));
  EXPECT_EQ(LastTransactionNumber(ChangeLogPath()), all[3].Transaction);
  // This save appends behind the 30 stray bytes, so the reader must find the next whole entry
  // after them: four old entries and this one make five.
  save(2, std::string("THIRD   ") + std::string(6, '\0'), "");
  int count = 0;
  uint32_t last = 0;
  ForEachChange(ChangeLogPath(), [&](const ChangeEntry& e) {
    ++count;
    last = e.Transaction;
    return true;
  });
  EXPECT_EQ(count, 5);
  EXPECT_EQ(last, all[3].Transaction + 1);
}

TEST_F(TransactionTest, AnEntryThatDoesNotCheckOutIsNotRead) {
  ChangeEntry e;
  e.Transaction = 7;
  e.Kind = ChangeKind::Changed;
  e.Date = "01-04-2027";
  e.Time = "14:30:00";
  e.RecNo = 3;
  e.File = "WBCUST.DB";
  e.Before = "old";
  e.After = "new";
  const std::string bytes = EncodeChangeEntry(e);
  size_t length = 0;
  const auto back = DecodeChangeEntry(bytes, length);
  ASSERT_TRUE(back.has_value());
  // The length reported is that of the whole entry, which lets a reader step to the one behind it.
  EXPECT_EQ(length, bytes.size());
  EXPECT_EQ(back->After, "new");
  EXPECT_EQ(back->Terminal, "");
  // The offsets run from the first byte to the last. Flipping one bit with 0x40 always changes the
  // byte, so each round is real damage.
  for (size_t at : {size_t{0}, size_t{5}, size_t{12}, size_t{50}, bytes.size() - 1}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    EXPECT_FALSE(DecodeChangeEntry(damaged, length).has_value()) << "byte " << at;
  }
  EXPECT_FALSE(DecodeChangeEntry(bytes.substr(0, bytes.size() - 1), length).has_value());
}

// Works on the shipped WBCUST form, whose records have a key, so that an undo has to restore the
// index along with the data file.
class UndoTest : public TransactionTest {
 protected:
  void SetUp() override {
    TransactionTest::SetUp();
    layout_ = LoadFileLayout(WARBLE_LIBRARY_QSL, "WBCUST");
    ASSERT_GT(layout_.RecordLength, 0);
    defs_ = layout_.Defs;
    // Must come before the index is opened, since the data file's number is read from defs_ on the
    // next line.
    OpenFormFiles(files_, "WBCUST", values_, defs_);
    index_ = OpenKeyIndex(files_, layout_, defs_[0].DataFileNo);
  }
  // A customer record of that account and name.
  std::string Customer(const std::string& account, const std::string& name) const {
    std::string r = EmptyRecord(defs_);
    const RecordField key = layout_.Key();
    const RecordField n = layout_.Name();
    std::string a = account;
    // Cutting or padding to the field's exact size keeps replace from shifting the fields behind
    // it or changing the record's length.
    a.resize(key.Size, ' ');
    std::string b = name;
    b.resize(n.Size, ' ');
    r.replace(key.At, key.Size, a);
    r.replace(n.At, n.Size, b);
    return r;
  }
  int32_t Save(int32_t recNo, const std::string& record) {
    SaveTransaction txn(files_);
    values_[0][0] = record;
    // The record and its index entry go into one transaction, so they are committed, logged and
    // undone together.
    SaveKeyedRecord(files_, recNo, values_, defs_, layout_, index_);
    txn.Commit();
    return recNo;
  }
  uint32_t Last() { return LastTransactionNumber(ChangeLogPath()); }
  // An empty answer means the undo was done; otherwise the text says why it was refused.
  std::string Undo(uint32_t t) { return UndoSave(files_, ChangeLogPath(), t, WARBLE_LIBRARY_QSL); }

  FileLayout layout_;
  FieldDefs defs_;
  // Only a placeholder size: the form's field count is known after SetUp, so each test resizes
  // this before its first Save.
  FormValues values_{FormValues(1)};
  int index_ = 0;
};

TEST_F(UndoTest, UndoingTheNewestChangeGivesTheRecordBackAndIsLogged) {
  values_.resize(defs_.size());
  Save(0, Customer("A100", "Acme"));
  const uint32_t added = Last();
  Save(1, Customer("A100", "Acme Ltd"));
  const uint32_t first = Last();
  // Both files are kept as they stand before the key changes from A100 to A200. Undoing that save
  // has to bring back these exact bytes.
  const std::string afterFirst = Bytes("WBCUST.DB");
  const std::string indexAfterFirst = Bytes("WBCUST.NDX");
  Save(1, Customer("A200", "Acme Group"));
  const uint32_t second = Last();

  EXPECT_NE(UndoRefusal(files_, ChangeLogPath(), first, WARBLE_LIBRARY_QSL), "")
      << "a later save changed the record again";
  EXPECT_NE(Undo(first), "");
  // No save has that number, and this too is answered with a refusal.
  EXPECT_NE(Undo(999), "");
  EXPECT_EQ(UndoRefusal(files_, ChangeLogPath(), second, WARBLE_LIBRARY_QSL), "");
  EXPECT_EQ(Undo(second), "");
  EXPECT_EQ(Bytes("WBCUST.DB"), afterFirst);
  EXPECT_EQ(Bytes("WBCUST.NDX"), indexAfterFirst) << "the key is the old one again";
  const auto history = ChangesOfRecord(ChangeLogPath(), "WBCUST.DB", 1);
  // Newest first: the undo, the two changes and the adding. The undo adds to the history and
  // removes nothing from it.
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].Kind, ChangeKind::Undone);
  EXPECT_EQ(history[0].Undoes, second);
  EXPECT_EQ(history[0].After, history[1].Before);
  EXPECT_NE(Undo(added), "") << "changed since";
}

TEST_F(UndoTest, AnAddedRecordIsCutOffWhileItIsLastAndRefusedOnceAnotherFollows) {
  values_.resize(defs_.size());
  Save(0, Customer("A100", "Acme"));
  const std::string one = Bytes("WBCUST.DB");
  const std::string oneIndex = Bytes("WBCUST.NDX");
  Save(0, Customer("B200", "Bolt"));
  const uint32_t bolt = Last();
  Save(0, Customer("C300", "Crane"));
  const uint32_t crane = Last();
  // Cutting off record 2 now would take record 3 with it or change its number, so the undo has to
  // wait until Crane is gone.
  EXPECT_NE(Undo(bolt), "") << "record 2 is no longer last";
  EXPECT_EQ(Undo(crane), "");
  EXPECT_EQ(Undo(bolt), "") << "last again";
  EXPECT_EQ(Bytes("WBCUST.DB"), one);
  EXPECT_EQ(Bytes("WBCUST.NDX"), oneIndex);
  // Asked through the index opened in SetUp, so the lookup must notice that the file has become
  // shorter.
  EXPECT_EQ(files_.FindKey(index_, 8, "B200", KeyTrim::Both), kKeyNotFound);
}

// A save made where $USER is not set and no login is recorded (a script, a
// service) is still logged under the account that made it, never as nobody.
TEST(ChangeOperatorTest, WithoutUserOrLoginTheAccountNameIsTheOperator) {
  const char* saved = std::getenv("USER");
  // Copied at once, because the pointer from getenv need not stay valid after unsetenv.
  const std::string user = saved != nullptr ? saved : "";
  ::unsetenv("USER");
  const std::string name = ChangeOperator();
  // Put back before the first assertion, so a failure cannot leave later tests without the
  // variable.
  if (saved != nullptr) ::setenv("USER", user.c_str(), 1);
  const struct passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  const char* login = ::getlogin();
  // The login name comes first, and the account of the effective user only where there is none.
  // The expected value is worked out the same way, so the test holds both at a terminal and in a
  // service.
  EXPECT_EQ(name, login != nullptr && *login != '\0' ? std::string(login)
                                                     : std::string(account->pw_name));
  EXPECT_FALSE(name.empty());
}

}  // namespace
}  // namespace warble
