// warble database init, load and dump on a throw-away PostgreSQL server:
// the demo company (with a change log, notes, a torn record and a damaged
// index beside it) goes into a database and comes back byte for byte; the
// typed views read like the export; the key index refuses a duplicate key;
// each refusal (no schema, books already there, another program's tables,
// a newer schema, a data directory that is not empty) and each connection
// failure has its message, and no message shows the password.
#include "app/database_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../console/temp_dir.h"
#include "../pg/test_server.h"
#include "app/demo_company.h"
#include "data/file_layouts.h"
#include "data/pg_connection.h"
#include "data/record_files.h"
#include "data/transaction.h"

namespace warble {
namespace {

using testing::TempDir;
using testing::TestDatabase;

// Runs in a directory for the length of a scope.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) old_ = cwd;
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~InDirectory() { (void)!chdir(old_.c_str()); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::string old_;
};

struct Outcome {
  int Status = 0;
  std::string Out;
  std::string Err;
};

Outcome Database(const std::string& dir, const std::vector<std::string>& args) {
  InDirectory in(dir);
  std::ostringstream out;
  std::ostringstream err;
  Outcome run;
  run.Status = RunDatabaseCommand(args, WARBLE_LIBRARY_QSL, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

// The files of a directory but the lock and the save journal (the state of
// a run, not the books), by name, with their bytes.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    const std::string name = item.path().filename().string();
    if (name == "WARBLE.LCK" || name == kJournalFile) continue;
    std::ifstream in(item.path(), std::ios::binary);
    files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

void MakeDemo(const std::string& dir) {
  InDirectory in(dir);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunDemoCommand({}, WARBLE_LIBRARY_QSL, out, err), 0) << err.str();
}

class DatabaseCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!db_.Ok()) GTEST_SKIP() << db_.Why();
  }
  TestDatabase db_;
  TempDir books_;
  TempDir copy_;
};

TEST_F(DatabaseCommandTest, TheDemoCompanyComesBackByteForByte) {
  MakeDemo(books_.Path());
  {
    // One save through the transaction, so the books have a change log.
    InDirectory in(books_.Path());
    const FileLayout layout = LoadFileLayout(WARBLE_LIBRARY_QSL, "WBCUST");
    RecordFiles files;
    const int data = files.OpenRecordFile(layout.DataFile, layout.RecordLength);
    std::string record;
    ASSERT_TRUE(files.ReadFileRecord(data, 1, record));
    record[layout.Name().At] = 'Z';
    SaveTransaction save(files);
    files.WriteFileRecord(data, 1, record);
    save.Commit();
  }
  // Beside the demo's files: a notes file whose last entry a crash cut off,
  // a torn record after the vendors' whole ones, an index entry damaged
  // from outside, and two errors logged with a torn third.
  const std::string notes = std::string("\x03\x00one", 5) + std::string("\x00\x00", 2) +
                            std::string(
                                "\x09\x00"
                                "cut",
                                5);
  books_.Write("WBCUST.NOT", notes);
  std::string vendors = books_.Read("VENDOR.DB");
  books_.Write("VENDOR.DB", vendors + "TORN");
  std::string index = books_.Read("PRODUCT.NDX");
  ASSERT_GE(index.size(), 8u);
  index[6] = '#';
  books_.Write("PRODUCT.NDX", index);
  books_.Write("ERCODE.DB", std::string(25, '1') + std::string(25, '2') + "33");
  const std::map<std::string, std::string> before = Files(books_.Path());
  ASSERT_TRUE(before.contains("WBCHANGE.LOG"));

  const Outcome init = Database(books_.Path(), {"init", db_.Url()});
  ASSERT_EQ(init.Status, 0) << init.Err;
  EXPECT_NE(init.Out.find("made the schema"), std::string::npos) << init.Out;
  const Outcome load = Database(books_.Path(), {"load", db_.Url()});
  ASSERT_EQ(load.Status, 0) << load.Err;
  EXPECT_NE(load.Out.find("loaded " + std::to_string(before.size()) + " files"), std::string::npos)
      << load.Out;
  const Outcome dump = Database(copy_.Path(), {"dump", db_.Url()});
  ASSERT_EQ(dump.Status, 0) << dump.Err;

  const std::map<std::string, std::string> after = Files(copy_.Path());
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    ASSERT_TRUE(after.contains(name)) << name;
    EXPECT_EQ(after.at(name), bytes) << name << " differs";
  }
}

TEST_F(DatabaseCommandTest, ViewsReadTheFieldsAndTheKeyIndexRefusesADuplicate) {
  MakeDemo(books_.Path());
  ASSERT_EQ(Database(books_.Path(), {"init", db_.Url()}).Status, 0);
  ASSERT_EQ(Database(books_.Path(), {"load", db_.Url()}).Status, 0);
  const FileLayout layout = LoadFileLayout(WARBLE_LIBRARY_QSL, "WBCUST");
  const std::string records = books_.Read("WBCUST.DB");
  const auto length = static_cast<size_t>(layout.RecordLength);
  ASSERT_GE(records.size(), 2 * length);
  PgConnection db(db_.Url());
  const SqlResult count = db.Exec("SELECT count(*) FROM \"WBCUST\"");
  EXPECT_EQ(count.Cell(0, 0), std::to_string(records.size() / length));
  const SqlResult first = db.Exec("SELECT \"ACCT\", \"NAME\" FROM \"WBCUST\" WHERE record_no = 1");
  ASSERT_EQ(first.Rows(), 1);
  auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  EXPECT_EQ(first.Cell(0, 0), trimmed(FieldText(records, layout.Key())));
  EXPECT_EQ(first.Cell(0, 1), trimmed(FieldText(records, layout.Name())));
  // A second record of the first one's key, as a second operator typing the
  // same code at once would save it.
  const std::string record = records.substr(0, length);
  EXPECT_THROW(db.Exec("INSERT INTO \"WBCUST_records\" (record_no, record, key) VALUES "
                       "((SELECT max(record_no) + 1 FROM \"WBCUST_records\"), $1, $2)",
                       {SqlBinary(record), SqlBinary(IndexKeyOf(layout, record))}),
               DatabaseError);
}

// What each refusal needs beforehand (given the database, its URL and the
// two data directories), the command, and what it says.
struct Refusal {
  const char* What;
  std::function<void(PgConnection& db, const std::string& url, TempDir& books, TempDir& copy)>
      Before;
  const char* Verb;
  bool InCopy;  // the command runs in the second directory
  const char* Says;
};

void InitAndLoad(const std::string& url, TempDir& books) {
  MakeDemo(books.Path());
  ASSERT_EQ(Database(books.Path(), {"init", url}).Status, 0);
  ASSERT_EQ(Database(books.Path(), {"load", url}).Status, 0);
}

TEST_F(DatabaseCommandTest, EachRefusalSaysWhy) {
  const std::vector<Refusal> cases = {
      {"load without the schema",
       [](PgConnection&, const std::string&, TempDir& b, TempDir&) { MakeDemo(b.Path()); }, "load",
       false, "has no schema of ours"},
      {"load twice",
       [](PgConnection&, const std::string& url, TempDir& b, TempDir&) { InitAndLoad(url, b); },
       "load", false, "holds books already"},
      {"init twice",
       [](PgConnection&, const std::string& url, TempDir& b, TempDir&) { InitAndLoad(url, b); },
       "init", false, "holds the schema already"},
      {"init beside another program's table",
       [](PgConnection& db, const std::string&, TempDir&, TempDir&) {
         db.Exec("CREATE TABLE orders (id int)");
       },
       "init", false, "tables of another program"},
      {"load into another program's tables",
       [](PgConnection& db, const std::string&, TempDir& b, TempDir&) {
         MakeDemo(b.Path());
         db.Exec("CREATE TABLE orders (id int)");
       },
       "load", false, "tables of another program"},
      {"a schema row of another program",
       [](PgConnection& db, const std::string&, TempDir&, TempDir&) {
         db.Exec("CREATE TABLE warble_schema (program text, version integer)");
         db.Exec("INSERT INTO warble_schema VALUES ('Other', 1)");
       },
       "dump", true, "belongs to another program"},
      {"a newer schema",
       [](PgConnection& db, const std::string& url, TempDir& b, TempDir&) {
         MakeDemo(b.Path());
         ASSERT_EQ(Database(b.Path(), {"init", url}).Status, 0);
         db.Exec("UPDATE warble_schema SET version = version + 1");
       },
       "load", false, "newer than this program's"},
      {"dump of no books",
       [](PgConnection&, const std::string& url, TempDir& b, TempDir&) {
         ASSERT_EQ(Database(b.Path(), {"init", url}).Status, 0);
       },
       "dump", true, "holds no books"},
      {"dump into a directory with books",
       [](PgConnection&, const std::string& url, TempDir& b, TempDir& c) {
         InitAndLoad(url, b);
         c.Write("WBCUST.DB", "x");
       },
       "dump", true, "holds files (WBCUST.DB)"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.What);
    TestDatabase fresh;
    ASSERT_TRUE(fresh.Ok());
    TempDir books;
    TempDir copy;
    {
      PgConnection db(fresh.Url());
      r.Before(db, fresh.Url(), books, copy);
    }
    const std::map<std::string, std::string> booksBefore = Files(books.Path());
    const std::map<std::string, std::string> copyBefore = Files(copy.Path());
    const Outcome run = Database(r.InCopy ? copy.Path() : books.Path(), {r.Verb, fresh.Url()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(r.Says), std::string::npos) << run.Err;
    EXPECT_EQ(Files(books.Path()), booksBefore) << "the data directory is not changed";
    EXPECT_EQ(Files(copy.Path()), copyBefore) << "nothing is dumped";
  }
}

TEST_F(DatabaseCommandTest, ConnectionFailuresNameTheServerAndNeverThePassword) {
  const std::string port = db_.Server().Port;
  {
    PgConnection admin(db_.Url());
    admin.Exec("DROP ROLE IF EXISTS warble_pw");
    admin.Exec("CREATE ROLE warble_pw LOGIN PASSWORD 'right-Secret-7'");
  }
  struct Case {
    const char* What;
    std::string Url;
    const char* Says;
  };
  const std::vector<Case> cases = {
      {"no server", "host=127.0.0.1 port=1 dbname=books user=u password=hidden-Secret-1",
       "no PostgreSQL server can be reached at host 127.0.0.1 port 1 database books"},
      {"wrong password", "postgresql://warble_pw:wrong-Secret-2@127.0.0.1:" + port + "/postgres",
       "refused the password"},
      {"no such database",
       "host=127.0.0.1 port=" + port + " user=warble_pw password=right-Secret-7 dbname=nobooks",
       "database \"nobooks\" does not exist"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const Outcome run = Database(dir.Path(), {"init", c.Url});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("Secret"), std::string::npos) << run.Err;
  }
  // libpq's own PGPASSWORD gives the password the URL leaves out.
  ::setenv("PGPASSWORD", "right-Secret-7", 1);
  const Outcome withEnv =
      Database(dir.Path(), {"init", "host=127.0.0.1 port=" + port + " user=warble_pw dbname=" +
                                        db_.Url().substr(db_.Url().rfind('=') + 1)});
  ::unsetenv("PGPASSWORD");
  EXPECT_NE(withEnv.Err.find("permission denied"), std::string::npos) << withEnv.Err;
  EXPECT_EQ(withEnv.Err.find("password"), std::string::npos) << withEnv.Err;
}

}  // namespace
}  // namespace warble
