// The save transaction: writes held until the commit, the rollback journal,
// and the recovery of a cut-off save.
#include "data/transaction.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <random>
#include <set>
#include <utility>

#include "console/console.h"
#include "console/error.h"
#include "console/file_names.h"
#include "console/os_file.h"
#include "data/change_log.h"
#include "data/record_files.h"
#include "forms/byte_order.h"

namespace warble {
namespace {

// Writes of a save gather in PendingSave as one FileChange per file, holding disjoint runs of new
// bytes plus three lengths, and Patch lays them over what was read from disk so the save sees its
// own work. Commit turns the change log entries into one more such write, copies the old bytes
// into journal records, and then touches the files. A failed Commit and RecoverJournal both go
// back through RollBack, the one from the records in memory, the other from those DecodeJournal
// accepts. The order of flushes carries the guarantee: journal first, then the files, then the
// cleared header.
constexpr std::string_view kJournalMagic = "WBJOURNL";
// Magic 8, stamp 8, record count 4 and CRC 4 make 24. Clearing exactly these bytes is what retires
// a journal, so the records behind them may stay.
constexpr size_t kHeaderBytes = 24;

// Holds the requested write number until the next Commit that reaches its journal, which hands it
// to the fault hook and resets it to 0.
int g_killAtWrite = 0;

// Each entry is the remainder of one byte value, worked low bit first. For n = 128, seven shifts
// bring c to 1, and the eighth step finds the low bit set and gives 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// One record of the journal: a file's old length and one range of its old
// bytes (none for a file the save only extended).
struct JournalRecord {
  std::string name;  // in the data directory
  // Repeated in each record of the same file, so a file with several ranges carries the same old
  // length several times.
  int64_t oldLength = 0;
  int64_t offset = 0;
  std::string bytes;
};

// Reads errno on entry, so a caller that closes a descriptor first must save errno and put it
// back, or the error would be mapped from the wrong call.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  const int e = errno;
  throw RuntimeError(TrapErrorOfErrno(e), what + " " + path + " failed");
}

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The directory part of path ("" for a bare name).
std::string DirOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// An empty dir stands for the current directory and must give the bare name; joining with "/"
// would point at the root instead.
std::string InDir(std::string_view dir, std::string_view name) {
  return dir.empty() ? std::string(name) : std::string(dir) + "/" + std::string(name);
}

// A number no earlier save of this directory is likely to have used.
uint64_t NewStamp() {
  // Seeded once per process from the random device, so a restarted program does not begin again at
  // the same stamps.
  static uint64_t counter = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }();
  const auto now =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The step makes two calls within one clock tick differ, since the counter then differs while
  // the clock and process number are the same.
  counter += 0x9E3779B97F4A7C15ull;
  return counter ^ now ^ (static_cast<uint64_t>(::getpid()) << 40);
}

// Builds the whole journal in memory so that Commit can write it in one go. DecodeJournal must
// read exactly the layout put down here.
std::string EncodeJournal(uint64_t stamp, const std::vector<JournalRecord>& records) {
  std::string out(kJournalMagic);
  le::Put64(out, stamp);
  le::Put32(out, static_cast<uint32_t>(records.size()));
  // The CRC is taken while out holds just the 20 bytes before it, which is the range DecodeJournal
  // checks.
  le::Put32(out, Crc32(out));
  std::string r;
  for (const JournalRecord& j : records) {
    r.clear();
    le::Put64(r, stamp);
    r.push_back(static_cast<char>(j.name.size()));
    r += j.name;
    le::Put64(r, static_cast<uint64_t>(j.oldLength));
    le::Put64(r, static_cast<uint64_t>(j.offset));
    le::Put32(r, static_cast<uint32_t>(j.bytes.size()));
    r += j.bytes;
    // Covers the stamp, name, lengths and old bytes of this record, because r was cleared at the
    // top of the loop.
    le::Put32(r, Crc32(r));
    out += r;
  }
  return out;
}

// A name a journal may restore: one plain entry of the data directory.
bool PlainName(std::string_view name) {
  // "." and ".." hold no slash but name directories, so they need their own tests.
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// The records of the journal bytes, or none when the header or any record
// does not check out (or the header is the zeros of a commit).
std::optional<std::vector<JournalRecord>> DecodeJournal(std::string_view b) {
  // The size test comes first because the fixed offsets below read up to byte 24. A cleared header
  // fails on the magic.
  if (b.size() < kHeaderBytes || b.substr(0, 8) != kJournalMagic) return std::nullopt;
  if (le::U32(b, 20) != Crc32(b.substr(0, 20))) return std::nullopt;
  const uint64_t stamp = le::U64(b, 8);
  const uint32_t n = le::U32(b, 16);
  std::vector<JournalRecord> records;
  size_t at = kHeaderBytes;
  for (uint32_t i = 0; i < n; ++i) {
    // Needs 8 bytes of stamp and 1 of name length. The subtraction cannot wrap, as at never passes
    // the end of b.
    if (b.size() - at < 9) return std::nullopt;
    // The file is not cut when a shorter journal is written over a longer one, so an old record
    // with a valid CRC can follow; its stamp gives it away.
    if (le::U64(b, at) != stamp) return std::nullopt;
    const size_t p = static_cast<unsigned char>(b[at + 8]);
    // The 20 bytes after the name are the old length (8), the offset (8) and the byte count (4).
    if (b.size() - at < 9 + p + 20) return std::nullopt;
    JournalRecord j;
    j.name.assign(b.substr(at + 9, p));
    j.oldLength = static_cast<int64_t>(le::U64(b, at + 9 + p));
    j.offset = static_cast<int64_t>(le::U64(b, at + 17 + p));
    const uint32_t c = le::U32(b, at + 25 + p);
    // The test above proved that 29 + p bytes remain, so this does not wrap. It asks for the c old
    // bytes and the 4 of the CRC before either is read.
    if (b.size() - at - 29 - p < static_cast<size_t>(c) + 4) return std::nullopt;
    const size_t end = at + 29 + p + c;
    if (le::U32(b, end) != Crc32(b.substr(at, end - at))) return std::nullopt;
    if (!PlainName(j.name) || j.oldLength < 0 || j.offset < 0) return std::nullopt;
    j.bytes.assign(b.substr(at + 29 + p, c));
    records.push_back(std::move(j));
    // With p = 10 and c = 64 the CRC sits at at + 103 and the next record starts at at + 107.
    at = end + 4;
  }
  // Bytes beyond the n-th record are not looked at; they may be left from a longer journal.
  return records;
}

// Flushes a directory, so an entry made in it survives a power loss.
void FlushDirectory(const std::string& dir) {
  const std::string path = dir.empty() ? std::string(".") : dir;
  const int fd = OsOpen(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) Fail("open of", path);
  const bool ok = OsDataSync(fd) == 0;
  // Closing may change errno, and Fail reports from it.
  const int e = errno;
  (void)OsClose(fd);
  errno = e;
  if (!ok) Fail("flush of", path);
}

// Writes the old bytes back and cuts each file to its old length, each file
// flushed; the journal's header is cleared last.
void RollBack(const std::string& dir, const std::vector<JournalRecord>& records,
              const std::string& journalPath) {
  std::map<std::string, int64_t> lengths;
  // emplace keeps the first entry of a name; the later records of that file hold the same length.
  for (const JournalRecord& j : records) lengths.emplace(j.name, j.oldLength);
  std::map<std::string, int> fds;
  const auto closeAll = [&fds] {
    for (auto& [name, fd] : fds) (void)OsClose(fd);
  };
  try {
    for (const auto& [name, length] : lengths) {
      const std::string path = InDir(dir, name);
      // A save cut off early may not have created its new file yet, so O_CREAT lets the rollback
      // go on; such a file ends with its old length of 0.
      const int fd = OsOpen(path.c_str(), O_RDWR | O_CREAT, 0644);
      if (fd < 0) Fail("open of", path);
      fds[name] = fd;
    }
    // Later records never overlap earlier ones; the order is immaterial.
    for (const JournalRecord& j : records) {
      // A record without bytes is there for its length alone, which the next loop applies.
      if (j.bytes.empty()) continue;
      if (!OsPWriteAll(fds[j.name], j.bytes.data(), j.bytes.size(), static_cast<off_t>(j.offset))) {
        Fail("write of", InDir(dir, j.name));
      }
    }
    // Runs after the old bytes are back, since those writes can lengthen a file the save had cut.
    // A file of 100 bytes that the save grew to 130 is cut to 100 here.
    for (const auto& [name, length] : lengths) {
      struct stat st {};
      const int fd = fds[name];
      if (OsFStat(fd, &st) != 0) Fail("size of", InDir(dir, name));
      if (st.st_size != length && OsTruncate(fd, static_cast<off_t>(length)) != 0) {
        Fail("cut of", InDir(dir, name));
      }
      // Must succeed for every file before the header is cleared; otherwise a power loss could
      // leave half-restored files and no journal to repair them.
      if (OsDataSync(fd) != 0) Fail("flush of", InDir(dir, name));
    }
    closeAll();
  } catch (...) {
    closeAll();
    throw;
  }
  // Only now may the journal go: every file is back as it was.
  const int fd = OsOpen(journalPath.c_str(), O_RDWR);
  if (fd < 0) Fail("open of", journalPath);
  const std::string zeros(kHeaderBytes, '\0');
  const bool ok = OsPWriteAll(fd, zeros.data(), zeros.size(), 0) && OsDataSync(fd) == 0;
  const int e = errno;
  (void)OsClose(fd);
  errno = e;
  if (!ok) Fail("clearing of", journalPath);
}

// The journal's bytes ("" when there is none).
std::string ReadJournal(const std::string& path) {
  const int fd = OsOpen(path.c_str(), O_RDONLY);
  if (fd < 0) {
    // Just a missing file counts as no journal. Any other failure to open must stop the caller, as
    // a cut-off save might go unnoticed.
    if (errno == ENOENT) return {};
    Fail("open of", path);
  }
  struct stat st {};
  std::string bytes;
  if (OsFStat(fd, &st) == 0 && st.st_size > 0) {
    bytes.resize(static_cast<size_t>(st.st_size));
    const ssize_t got = OsPReadFull(fd, bytes.data(), bytes.size(), 0);
    if (got < 0) {
      const int e = errno;
      (void)OsClose(fd);
      errno = e;
      Fail("read of", path);
    }
    bytes.resize(static_cast<size_t>(got));
  }
  (void)OsClose(fd);
  return bytes;
}

// Ranges [from, to) merged where they touch or overlap.
std::vector<std::pair<int64_t, int64_t>> Merged(std::vector<std::pair<int64_t, int64_t>> ranges) {
  // Sorted by start, a range can touch or overlap none but the last one put out.
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<int64_t, int64_t>> out;
  for (const auto& r : ranges) {
    // Drops ranges that clipping left empty or reversed, such as [120, 100) for a run that starts
    // beyond a 100-byte file.
    if (r.first >= r.second) continue;
    // The max matters when a range lies inside the one before: [0, 50) and [10, 20) must stay [0,
    // 50).
    if (!out.empty() && r.first <= out.back().second) {
      out.back().second = std::max(out.back().second, r.second);
    } else {
      out.push_back(r);
    }
  }
  return out;
}

// Reads count bytes at offset of an open file (fewer at its end).
std::string ReadDisk(int fd, const std::string& path, int64_t offset, size_t count) {
  std::string out(count, '\0');
  const ssize_t got = OsPReadFull(fd, out.data(), count, static_cast<off_t>(offset));
  if (got < 0) Fail("read of", path);
  // Cuts off the zero filling where the file ended early, so the result's size tells how much was
  // really there.
  out.resize(static_cast<size_t>(got));
  return out;
}

}  // namespace

// Inverting on entry and on return lets calls be chained: the CRC of a first part, passed as crc
// with the second part, gives the CRC of both together.
uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  crc = ~crc;
  for (const char ch : bytes) {
    crc = kCrcTable[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

void KillSavesAtWrite(int nth) { g_killAtWrite = nth; }

// ---- Pending writes ---------------------------------------------------------

const PendingSave::FileChange* PendingSave::Find(const std::string& path) const {
  for (const FileChange& f : files_) {
    if (f.path == path) return &f;
  }
  return nullptr;
}

// diskLength counts on the first call for a path alone. Later calls keep the stored value, because
// the file on disk does not change until the commit. The reference lasts only until another file
// is added to files_.
PendingSave::FileChange& PendingSave::Touch(const std::string& path, int64_t diskLength) {
  for (FileChange& f : files_) {
    if (f.path == path) return f;
  }
  FileChange f;
  f.path = path;
  f.diskLength = diskLength;
  f.minLength = diskLength;
  f.length = diskLength;
  files_.push_back(std::move(f));
  return files_.back();
}

bool PendingSave::Touches(const std::string& path) const { return Find(path) != nullptr; }

int64_t PendingSave::Length(const std::string& path, int64_t diskLength) const {
  const FileChange* f = Find(path);
  return f == nullptr ? diskLength : f->length;
}

// Builds the view in three layers: bytes still valid from disk, zeros where neither disk nor save
// has any, then the runs. Take a 100-byte file cut to 40 and then written at 60 for 10 bytes: a
// read of 128 from 0 returns 70, with 0-39 from disk, 40-59 zero and 60-69 from the run.
size_t PendingSave::Patch(const std::string& path, int64_t diskLength, int64_t offset, char* buf,
                          size_t got, size_t want) const {
  const FileChange* f = Find(path);
  if (f == nullptr) return got;
  (void)diskLength;
  const int64_t end = std::min<int64_t>(offset + static_cast<int64_t>(want), f->length);
  // The offset lies at or past the end the save sees, even if the disk still had bytes there.
  if (end <= offset) return 0;
  const auto have = static_cast<size_t>(end - offset);
  // What the disk still holds for the save is what lies below the shortest
  // cut; past it, bytes the save did not write read as zeros.
  const int64_t kept = std::min(f->minLength, offset + static_cast<int64_t>(got));
  const size_t fromDisk = kept > offset ? static_cast<size_t>(kept - offset) : 0;
  // The min keeps the start of the fill within the view when more disk bytes were read than the
  // view holds.
  std::fill(buf + std::min(fromDisk, have), buf + have, '\0');
  for (const auto& [at, bytes] : f->runs) {
    const int64_t runEnd = at + static_cast<int64_t>(bytes.size());
    if (runEnd <= offset || at >= end) continue;
    const int64_t from = std::max(at, offset);
    const int64_t to = std::min(runEnd, end);
    std::copy(bytes.begin() + (from - at), bytes.begin() + (to - at), buf + (from - offset));
  }
  return have;
}

// Keeps the runs disjoint and not even touching, so Commit writes each stretch once. With runs [0,
// 10) and [20, 30), a write of [8, 20) leaves the single run [0, 30).
void PendingSave::Write(const std::string& path, int64_t diskLength, int64_t offset,
                        std::string_view bytes) {
  if (bytes.empty()) return;
  FileChange& f = Touch(path, diskLength);
  int64_t from = offset;
  int64_t to = offset + static_cast<int64_t>(bytes.size());
  // Every run this one overlaps or touches becomes part of one run.
  auto it = f.runs.upper_bound(from);
  if (it != f.runs.begin()) {
    auto before = std::prev(it);
    // upper_bound skips a run that starts at or before from, so the one before is checked by its
    // end; >= also joins a run that ends right where this write starts.
    if (before->first + static_cast<int64_t>(before->second.size()) >= from) it = before;
  }
  std::string merged;
  std::vector<std::pair<int64_t, std::string>> absorbed;
  while (it != f.runs.end() && it->first <= to) {
    absorbed.emplace_back(it->first, std::move(it->second));
    it = f.runs.erase(it);
  }
  for (const auto& [at, run] : absorbed) {
    from = std::min(from, at);
    to = std::max(to, at + static_cast<int64_t>(run.size()));
  }
  merged.assign(static_cast<size_t>(to - from), '\0');
  for (const auto& [at, run] : absorbed)
    std::copy(run.begin(), run.end(), merged.begin() + (at - from));
  // Copied after the absorbed runs so that the newest bytes win where they overlap.
  std::copy(bytes.begin(), bytes.end(), merged.begin() + (offset - from));
  // A write past the end leaves zeros between, as the file system does.
  if (offset > f.length) f.length = offset;
  f.length = std::max(f.length, offset + static_cast<int64_t>(bytes.size()));
  f.runs.emplace(from, std::move(merged));
}

void PendingSave::Truncate(const std::string& path, int64_t diskLength, int64_t length) {
  FileChange& f = Touch(path, diskLength);
  length = std::max<int64_t>(0, length);
  if (length >= f.length) {
    f.length = length;
    return;
  }
  f.length = length;
  // Remembers the deepest cut even if the file grows again later; without it, old disk bytes
  // beyond the cut would show up once more in Patch.
  f.minLength = std::min(f.minLength, length);
  for (auto it = f.runs.begin(); it != f.runs.end();) {
    const int64_t runEnd = it->first + static_cast<int64_t>(it->second.size());
    if (it->first >= length) {
      it = f.runs.erase(it);
    } else {
      // A run that straddles the cut keeps its front part; its start, the map key, stays the same.
      if (runEnd > length) it->second.resize(static_cast<size_t>(length - it->first));
      ++it;
    }
  }
}

// Stores no bytes: TakeChangeLog compares disk and final state, so a record written several times
// in a save needs one entry.
void PendingSave::TrackRecord(const std::string& path, int unit, int32_t recNo) {
  for (const TrackedRecord& r : records_) {
    if (r.path == path && r.recNo == recNo) return;
  }
  records_.push_back(TrackedRecord{path, unit, recNo});
}

void PendingSave::TrackNote(const std::string& dataPath, int unit, int32_t recNo,
                            const std::string& notesPath, int32_t memoAt, const std::string& before,
                            const std::string& after) {
  for (TrackedNote& n : notes_) {
    if (n.dataPath == dataPath && n.recNo == recNo) {
      n.after = after;  // the first before and the last after
      return;
    }
  }
  notes_.push_back(TrackedNote{dataPath, unit, recNo, notesPath, memoAt, before, after});
}

// ---- Commit -----------------------------------------------------------------

std::string PendingSave::TakeChangeLog(uint32_t transaction, const ReadBefore& readBefore) {
  // With nothing tracked, the date, operator and terminal are not asked for.
  if (records_.empty() && notes_.empty()) return {};
  ChangeEntry base;
  base.Transaction = transaction;
  base.Date = CurrentDateText();
  base.Time = CurrentTimeText();
  base.Operator = ChangeOperator();
  base.Terminal = ChangeTerminal();
  base.Undoes = undoes_;
  std::string out;
  for (const TrackedRecord& r : records_) {
    const FileChange* f = Find(r.path);
    if (f == nullptr || r.recNo < 1) continue;
    // Records count from 1: record 3 of 64 bytes starts at 128.
    const int64_t offset = static_cast<int64_t>(r.recNo - 1) * r.unit;
    ChangeEntry e = base;
    e.RecNo = r.recNo;
    e.RecordLength = r.unit;
    e.File = std::string(BaseName(r.path));
    // A record beyond the old end keeps an empty Before, which marks it as added further down. If
    // the save cut it off, After stays empty instead.
    if (offset + r.unit <= f->diskLength) {
      e.Before = readBefore(r.path, offset, static_cast<size_t>(r.unit));
    }
    if (offset + r.unit <= f->length) {
      e.After.assign(static_cast<size_t>(r.unit), '\0');
      std::string disk = e.Before;
      disk.resize(static_cast<size_t>(r.unit), '\0');
      std::copy(disk.begin(), disk.end(), e.After.begin());
      // Before.size() is passed as the count read from disk, so for an added record Patch starts
      // from zeros rather than from disk bytes.
      Patch(r.path, f->diskLength, offset, e.After.data(), e.Before.size(), e.After.size());
    }
    // Leaves out records that were rewritten with the same bytes, or added and removed again
    // within the save.
    if (e.Before == e.After) continue;
    e.Kind = undoes_ != 0 ? ChangeKind::Undone
                          : (e.Before.empty() ? ChangeKind::Added : ChangeKind::Changed);
    out += EncodeChangeEntry(e);
  }
  for (const TrackedNote& n : notes_) {
    if (n.before == n.after) continue;
    ChangeEntry e = base;
    e.Kind = undoes_ != 0 ? ChangeKind::NoteUndone : ChangeKind::NoteChanged;
    e.RecNo = n.recNo;
    e.MemoAt = n.memoAt;
    e.RecordLength = n.unit;
    e.File = std::string(BaseName(n.dataPath));
    e.NotesFile = std::string(BaseName(n.notesPath));
    e.Before = n.before;
    e.After = n.after;
    out += EncodeChangeEntry(e);
  }
  // The tracked items are used up, so a second call adds no entries for them.
  records_.clear();
  notes_.clear();
  return out;
}

void PendingSave::Commit() {
  if (files_.empty()) return;
  const std::string dir = DirOf(files_.front().path);
  // Invariant: the journal names files by their names in its own directory.
  for (const FileChange& f : files_) {
    // Checked before anything is written, since RollBack finds the files by joining these bare
    // names to one directory.
    if (DirOf(f.path) != dir) {
      throw RuntimeError(kErrBadFileNumber, "a save's files lie in more than one directory");
    }
  }
  {
    const auto readDisk = [](const std::string& path, int64_t offset, size_t count) {
      const int fd = OsOpen(path.c_str(), O_RDONLY);
      if (fd < 0) Fail("open of", path);
      try {
        std::string bytes = ReadDisk(fd, path, offset, count);
        (void)OsClose(fd);
        return bytes;
      } catch (...) {
        (void)OsClose(fd);
        throw;
      }
    };
    // The number is one above the last in the log, which is looked up only when something was
    // tracked.
    const std::string log =
        records_.empty() && notes_.empty()
            ? std::string()
            : TakeChangeLog(LastTransactionNumber(ChangeLogPath(dir)) + 1, readDisk);
    if (!log.empty()) {
      const std::string logPath = ChangeLogPath(dir);
      const int fd = OsOpen(logPath.c_str(), O_RDWR | O_CREAT, 0644);
      if (fd < 0) Fail("open of", logPath);
      struct stat st {};
      const bool sized = OsFStat(fd, &st) == 0;
      (void)OsClose(fd);
      if (!sized) Fail("size of", logPath);
      // Appending through Write makes the log one of the save's files: its old length goes into
      // the journal, and a rollback cuts the new entries off.
      Write(logPath, st.st_size, st.st_size, log);
    }
  }
  records_.clear();
  notes_.clear();

  // The journal: per file its old length and the old bytes of every range
  // the save overwrites or cuts off.
  std::vector<JournalRecord> journal;
  for (const FileChange& f : files_) {
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (const auto& [at, bytes] : f.runs) {
      // Clipped at the old end, as bytes past it have no old content. A run [90, 110) on a
      // 100-byte file saves [90, 100).
      ranges.emplace_back(at, std::min(f.diskLength, at + static_cast<int64_t>(bytes.size())));
    }
    // Bytes cut off need saving too, even where no run overwrites them.
    if (f.minLength < f.diskLength) ranges.emplace_back(f.minLength, f.diskLength);
    const auto merged = Merged(std::move(ranges));
    const std::string name(BaseName(f.path));
    // The file was only extended or is new, so a record with its old length is enough. Going on
    // here also avoids opening a new file that is not on disk yet.
    if (merged.empty()) {
      journal.push_back(JournalRecord{name, f.diskLength, 0, {}});
      continue;
    }
    const int fd = OsOpen(f.path.c_str(), O_RDONLY);
    if (fd < 0) Fail("open of", f.path);
    try {
      for (const auto& [from, to] : merged) {
        journal.push_back(JournalRecord{
            name, f.diskLength, from, ReadDisk(fd, f.path, from, static_cast<size_t>(to - from))});
      }
    } catch (...) {
      (void)OsClose(fd);
      throw;
    }
    (void)OsClose(fd);
  }
  if (g_killAtWrite > 0) {
    OsInjectKill(OsOp::Write, g_killAtWrite);
    g_killAtWrite = 0;
  }

  const std::string journalPath = ResolveFileName(dir, kJournalFile);
  struct stat st {};
  // Must be asked before the open below, whose O_CREAT makes the file exist.
  const bool journalIsNew = OsStat(journalPath.c_str(), &st) != 0;
  const int jfd = OsOpen(journalPath.c_str(), O_RDWR | O_CREAT, 0644);
  if (jfd < 0) Fail("open of", journalPath);
  {
    const std::string bytes = EncodeJournal(NewStamp(), journal);
    // The flush has to finish before any data file is opened for writing; otherwise changed data
    // could reach the disk ahead of the old bytes that undo it.
    const bool ok = OsPWriteAll(jfd, bytes.data(), bytes.size(), 0) && OsDataSync(jfd) == 0;
    const int e = errno;
    if (!ok) {
      // No data file has been touched: whatever part of the journal is on
      // disk fails its check and is ignored.
      (void)OsClose(jfd);
      errno = e;
      Fail("write of", journalPath);
    }
    if (journalIsNew) {
      try {
        FlushDirectory(dir);
      } catch (...) {
        (void)OsClose(jfd);
        throw;
      }
    }
  }

  // The files, each flushed once; then the commit.
  try {
    for (const FileChange& f : files_) {
      const int fd = OsOpen(f.path.c_str(), O_RDWR | O_CREAT, 0644);
      if (fd < 0) Fail("open of", f.path);
      bool ok = true;
      // Cutting first makes the system fill the gap up to a later run with zeros, matching what
      // Patch showed during the save.
      if (f.minLength < f.diskLength) ok = OsTruncate(fd, static_cast<off_t>(f.minLength)) == 0;
      for (auto it = f.runs.begin(); ok && it != f.runs.end(); ++it) {
        ok = OsPWriteAll(fd, it->second.data(), it->second.size(), static_cast<off_t>(it->first));
      }
      if (ok && f.length < f.minLength) ok = OsTruncate(fd, static_cast<off_t>(f.length)) == 0;
      if (ok) ok = OsDataSync(fd) == 0;
      const int e = errno;
      (void)OsClose(fd);
      errno = e;
      if (!ok) Fail("write of", f.path);
    }
    const std::string zeros(kHeaderBytes, '\0');
    // The files are flushed by now, so clearing the header makes the save final. A failure here
    // still counts as a failed save and is rolled back.
    if (!OsPWriteAll(jfd, zeros.data(), zeros.size(), 0) || OsDataSync(jfd) != 0) {
      Fail("commit of", journalPath);
    }
  } catch (const RuntimeError&) {
    (void)OsClose(jfd);
    files_.clear();
    // Back to the state before the save; when even that fails, the journal
    // stays for the next open of a file, or the next start, to roll back.
    try {
      // Works from the records in memory, so the journal need not be read back.
      RollBack(dir, journal, journalPath);
    } catch (const RuntimeError&) {
      journalLeft_ = true;
    }
    // Passes on the error that stopped the save, not one from the rollback, which was caught
    // above.
    throw;
  }
  (void)OsClose(jfd);
  files_.clear();
}

// ---- Recovery ---------------------------------------------------------------

JournalState RecoverJournal(std::string_view dir) {
  const std::string path = ResolveFileName(dir, kJournalFile);
  const std::string bytes = ReadJournal(path);
  if (bytes.size() < kHeaderBytes) return JournalState::None;
  // Looks at the header alone: a committed journal still has its old records behind the zeros.
  if (std::all_of(bytes.begin(), bytes.begin() + kHeaderBytes, [](char c) { return c == '\0'; })) {
    return JournalState::None;
  }
  const auto records = DecodeJournal(bytes);
  if (!records) {
    // Never complete, so never acted on: cleared so it is not looked at again.
    const int fd = OsOpen(path.c_str(), O_RDWR);
    if (fd >= 0) {
      const std::string zeros(kHeaderBytes, '\0');
      (void)OsPWriteAll(fd, zeros.data(), zeros.size(), 0);
      (void)OsDataSync(fd);
      (void)OsClose(fd);
    }
    return JournalState::Torn;
  }
  // If this throws while restoring files, the header is still in place and the next call starts
  // the rollback afresh.
  RollBack(std::string(dir), *records, path);
  return JournalState::RolledBack;
}

bool JournalPresent(std::string_view dir) {
  // Reads and checks only; unlike RecoverJournal it neither restores nor clears anything.
  return DecodeJournal(ReadJournal(ResolveFileName(dir, kJournalFile))).has_value();
}

// ---- The scope --------------------------------------------------------------

SaveTransaction::SaveTransaction(RecordFiles& files) : files_(files) { files_.BeginSave(); }

// Leaving the scope without Commit, by return or by exception, gives the writes up.
SaveTransaction::~SaveTransaction() {
  if (open_) files_.AbandonSave();
}

void SaveTransaction::Commit() {
  if (!open_) return;
  // Set before the call so that, if CommitSave throws, the destructor does not abandon a save that
  // has already ended.
  open_ = false;
  files_.CommitSave();
}

}  // namespace warble
