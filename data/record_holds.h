// Holds on the records several operators of one database edit at once: a
// record (a data file's record by its number) or a document (by its number)
// that one program is working on is held by it, and another program asking
// for it is told who holds it and since when. A hold is a session-level
// advisory lock of PostgreSQL on two int4 keys of ours (the file's id and
// the record's or document's number), so it dies with its holder's
// connection: a program that ends, is killed or loses its network lets go
// of every hold at once. Beside the lock a row of warble_holds names the
// holder for the message; a row whose lock no live session holds (pg_locks)
// is a leftover of a dead holder and does not count. On the record files
// (no database) one program works in a directory, and every hold is granted.
// Relies on data/pg_connection.h.
//
// warble_holds: one row per hold taken (replaced by the next holder)
//   file_id   integer      the file's id (HoldFileId), first key of the lock
//   item      integer      the record's or document's number, second key
//   operator  text         the holder's operator name
//   terminal  text         the holder's terminal ("pts/3")
//   since     timestamptz  when the hold was taken
//   pid       integer      the holder's backend (pg_backend_pid)
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace warble {

class PgConnection;

// What a hold is on: the two keys of its advisory lock.
struct HoldKey {
  int32_t File = 0;
  int32_t Item = 0;
  auto operator<=>(const HoldKey&) const = default;
};

// A data file's id, the first key of its records' holds: the CRC-32 of its
// upper-case name as a signed 32-bit number (the same in every program).
int32_t HoldFileId(std::string_view file);
// The hold on record recNo of the data file `file` ("WBCUST").
HoldKey RecordHoldKey(std::string_view file, int32_t recNo);
// The hold on the document numbered `number` (blanks around it aside) of
// the document file `file` ("INVOI", "1002"): a key apart from the file's
// record holds. A number of digits that fits 32 bits is itself the second
// key; any other text its CRC-32.
HoldKey DocumentHoldKey(std::string_view file, std::string_view number);

// Who holds a record, for the message.
struct Holder {
  std::string Operator;
  std::string Terminal;
  std::time_t Since = 0;
};
// "In use by ruth on pts/3 since 10:42" (the time local, as the clock shows
// it; a holder whose name is not known is "another operator").
std::string InUseText(const Holder& holder);

// The terminal this program runs on as holds name it: the change log's
// terminal (standard input's) without "/dev/" ("pts/3"), or "-" when
// standard input is no terminal. The operator is the change log's too
// (ChangeOperator), so holds and the change log agree.
std::string TerminalName();

// Makes warble_holds (part of the schema `warble database init` makes).
void MakeHoldTable(PgConnection& db);

// The holds one program has taken, on one connection.
class RecordHolds {
 public:
  // The holds of operatorName on terminal over db; with no database (the
  // record files) every hold is granted and nothing is kept.
  RecordHolds(PgConnection* db, std::string operatorName, std::string terminal);
  // Lets go of every hold still taken (a connection already lost has let go
  // of them itself).
  ~RecordHolds();
  RecordHolds(const RecordHolds&) = delete;
  RecordHolds& operator=(const RecordHolds&) = delete;

  // Takes the hold on key: nothing when it is this program's now (or was
  // already), else who holds it. Throws DatabaseError when the database
  // cannot be asked.
  std::optional<Holder> Take(HoldKey key);
  // Lets go of the hold on key (nothing when it is not taken).
  void Release(HoldKey key);
  // Lets go of every hold taken.
  void ReleaseAll();
  // Whether this program holds key.
  bool Holds(HoldKey key) const { return taken_.count(key) != 0; }
  // Who else holds key now (nothing when nobody, or this program, does),
  // without taking it.
  std::optional<Holder> HolderOf(HoldKey key);
  // The connection the holds are kept on (nullptr: none).
  PgConnection* Database() const { return db_; }
  // Whether holds are kept at all (a database is in use).
  bool Shared() const { return db_ != nullptr; }

 private:
  PgConnection* db_;
  std::string operator_;
  std::string terminal_;
  std::set<HoldKey> taken_;
};

}  // namespace warble
