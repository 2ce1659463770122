// Holds on records being edited (see record_holds.h).
#include "data/record_holds.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "data/change_log.h"
#include "data/pg_connection.h"
#include "data/transaction.h"

namespace warble {

namespace {

// The key as the lock functions take it, and as pg_locks shows it (classid
// and objid are oids: the key's 32 bits unsigned).
std::vector<SqlValue> KeyParams(HoldKey key) {
  return {SqlText(std::to_string(key.File)), SqlText(std::to_string(key.Item))};
}
std::string AsOid(int32_t key) { return std::to_string(static_cast<uint32_t>(key)); }

int32_t Signed(uint32_t bits) { return static_cast<int32_t>(bits); }

// The holder's row of key, when a live session holds key's lock as the row
// says (the row of a holder that died does not count).
constexpr char kLiveHolder[] =
    "SELECT h.operator, h.terminal, extract(epoch FROM h.since)::bigint"
    " FROM warble_holds h WHERE h.file_id = $1::int4 AND h.item = $2::int4"
    " AND h.pid <> pg_backend_pid() AND EXISTS (SELECT 1 FROM pg_locks l"
    " WHERE l.locktype = 'advisory' AND l.granted AND l.pid = h.pid AND l.objsubid = 2"
    " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
    " AND l.classid = $3::oid AND l.objid = $4::oid)";

std::optional<Holder> LiveHolder(PgConnection& db, HoldKey key) {
  std::vector<SqlValue> params = KeyParams(key);
  params.push_back(SqlText(AsOid(key.File)));
  params.push_back(SqlText(AsOid(key.Item)));
  SqlResult row = db.Exec(kLiveHolder, params);
  if (row.Rows() == 0) return std::nullopt;
  Holder holder{row.Cell(0, 0), row.Cell(0, 1), 0};
  holder.Since = static_cast<std::time_t>(std::stoll(row.Cell(0, 2)));
  return holder;
}

// Whether another session holds key's lock (whatever its row says).
bool LockedElsewhere(PgConnection& db, HoldKey key) {
  SqlResult row = db.Exec(
      "SELECT EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted"
      " AND l.pid <> pg_backend_pid() AND l.objsubid = 2"
      " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
      " AND l.classid = $1::oid AND l.objid = $2::oid)",
      {SqlText(AsOid(key.File)), SqlText(AsOid(key.Item))});
  return row.Cell(0, 0) == "t";
}

}  // namespace

int32_t HoldFileId(std::string_view file) {
  std::string upper(file);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Signed(Crc32(upper));
}

HoldKey RecordHoldKey(std::string_view file, int32_t recNo) { return {HoldFileId(file), recNo}; }

HoldKey DocumentHoldKey(std::string_view file, std::string_view number) {
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  // The documents of a file are a key space of their own beside its
  // records: the id of the name with a "#" after it.
  const int32_t space = HoldFileId(std::string(file) + "#");
  bool digits = !number.empty() && number.size() <= 9;
  for (const char c : number) digits = digits && c >= '0' && c <= '9';
  if (digits) return {space, static_cast<int32_t>(std::stol(std::string(number)))};
  return {space, Signed(Crc32(number))};
}

std::string InUseText(const Holder& holder) {
  std::tm local{};
  localtime_r(&holder.Since, &local);
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
  const std::string who = holder.Operator.empty() ? "another operator" : holder.Operator;
  std::string text = "In use by " + who;
  if (!holder.Terminal.empty()) text += " on " + holder.Terminal;
  return text + " since " + clock;
}

std::string TerminalName() {
  std::string tty = ChangeTerminal();
  if (tty.starts_with("/dev/")) tty.erase(0, 5);
  return tty.empty() ? std::string("-") : tty;
}

void MakeHoldTable(PgConnection& db) {
  db.Exec(
      "CREATE TABLE warble_holds (file_id integer NOT NULL, item integer NOT NULL,"
      " operator text NOT NULL, terminal text NOT NULL, since timestamptz NOT NULL,"
      " pid integer NOT NULL, PRIMARY KEY (file_id, item))");
}

RecordHolds::RecordHolds(PgConnection* db, std::string operatorName, std::string terminal)
    : db_(db), operator_(std::move(operatorName)), terminal_(std::move(terminal)) {}

RecordHolds::~RecordHolds() {
  try {
    ReleaseAll();
  } catch (const DatabaseError&) {
    // The program is ending: its connection closing lets go of the locks
    // left, and their rows no longer count.
  }
}

std::optional<Holder> RecordHolds::Take(HoldKey key) {
  if (db_ == nullptr || Holds(key)) return std::nullopt;
  const std::vector<SqlValue> params = KeyParams(key);
  // A holder that lets go while it is asked about is asked for again: the
  // hold may be ours the next time.
  for (int round = 0; round < 3; ++round) {
    if (db_->Exec("SELECT pg_try_advisory_lock($1::int4, $2::int4)", params).Cell(0, 0) == "t") {
      taken_.insert(key);
      try {
        db_->Exec(
            "INSERT INTO warble_holds (file_id, item, operator, terminal, since, pid)"
            " VALUES ($1::int4, $2::int4, $3, $4, now(), pg_backend_pid())"
            " ON CONFLICT (file_id, item) DO UPDATE SET operator = EXCLUDED.operator,"
            " terminal = EXCLUDED.terminal, since = EXCLUDED.since, pid = EXCLUDED.pid",
            {params[0], params[1], SqlText(operator_), SqlText(terminal_)});
      } catch (const DatabaseError&) {
        Release(key);
        throw;
      }
      return std::nullopt;
    }
    // The holder writes its row just after it took the lock: a row not there
    // yet is looked for again a few times before the holder is said unnamed.
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (std::optional<Holder> holder = LiveHolder(*db_, key)) return holder;
      if (!LockedElsewhere(*db_, key)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (LockedElsewhere(*db_, key)) break;
  }
  return Holder{"", "", std::time(nullptr)};
}

void RecordHolds::Release(HoldKey key) {
  if (db_ == nullptr || !Holds(key)) return;
  taken_.erase(key);
  const std::vector<SqlValue> params = KeyParams(key);
  try {
    // The row goes first: the next holder's row, written once the lock is
    // free, is never taken away.
    db_->Exec(
        "DELETE FROM warble_holds WHERE file_id = $1::int4 AND item = $2::int4"
        " AND pid = pg_backend_pid()",
        params);
    db_->Exec("SELECT pg_advisory_unlock($1::int4, $2::int4)", params);
  } catch (const DatabaseError&) {
    // A connection that is gone took its locks with it: nothing is held.
    if (db_->Connected()) throw;
  }
}

void RecordHolds::ReleaseAll() {
  while (!taken_.empty()) Release(*taken_.begin());
}

std::optional<Holder> RecordHolds::HolderOf(HoldKey key) {
  if (db_ == nullptr || Holds(key)) return std::nullopt;
  if (std::optional<Holder> holder = LiveHolder(*db_, key)) return holder;
  if (LockedElsewhere(*db_, key)) return Holder{"", "", std::time(nullptr)};
  return std::nullopt;
}

}  // namespace warble
