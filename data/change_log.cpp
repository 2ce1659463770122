// The change log's entries: encoding, decoding and the readers.
#include "data/change_log.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/error.h"
#include "console/file_names.h"
#include "console/os_file.h"
#include "data/transaction.h"
#include "forms/byte_order.h"

namespace warble {
namespace {

// Encodes changes to records as log entries, decodes them, and walks a log to answer questions
// about it. An entry is a fixed part, four short names, the bytes before and after the change, and
// a trailer repeating the length ahead of a CRC. The repeated length lets the last entry be found
// from the end of the log, while the marker lets a scan pick up again after damaged bytes.
// ForEachChange does the scanning, and the lookups by record and by transaction filter what it
// visits.
constexpr std::string_view kMarker = "WBCL";
// The fixed part before the operator's name, and the trailer.
constexpr size_t kFixedBytes = 48;
constexpr size_t kTrailerBytes = 8;
// The least an entry can take: the fixed part, four empty names, two empty
// byte strings and the trailer.
constexpr size_t kLeastEntry = kFixedBytes + 4 + 8 + kTrailerBytes;
// Bytes read per system call when the log is scanned.
constexpr size_t kScanBlock = size_t{256} * 1024;

// text cut or padded with blanks to width.
std::string Fixed(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// The length goes into one byte, so a text over 255 bytes is cut to its first 255.
void PutShortText(std::string& out, std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out.push_back(static_cast<char>(n));
  out.append(text.substr(0, n));
}

void PutLongText(std::string& out, std::string_view text) {
  le::Put32(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}

// Reads a length-prefixed text at at (advanced past it); false when it runs
// past limit.
bool TakeShortText(std::string_view b, size_t& at, size_t limit, std::string& out) {
  // Both bounds are tested before anything is read or at moves, so a damaged length cannot lead
  // past limit.
  if (at + 1 > limit) return false;
  const size_t n = static_cast<unsigned char>(b[at]);
  if (at + 1 + n > limit) return false;
  out.assign(b.substr(at + 1, n));
  at += 1 + n;
  return true;
}

bool TakeLongText(std::string_view b, size_t& at, size_t limit, std::string& out) {
  if (at + 4 > limit) return false;
  const uint32_t n = le::U32(b, at);
  // The test above ensures limit - at - 4 is not negative. Comparing n with what is left, rather
  // than adding n to at, keeps a huge damaged length from wrapping.
  if (n > limit - at - 4) return false;
  out.assign(b.substr(at + 4, n));
  at += 4 + n;
  return true;
}

// Decoding rejects an entry whose kind is not listed here, so a new ChangeKind needs a case before
// its entries can be read back.
bool KnownKind(char c) {
  switch (static_cast<ChangeKind>(c)) {
    case ChangeKind::Added:
    case ChangeKind::Changed:
    case ChangeKind::Undone:
    case ChangeKind::NoteChanged:
    case ChangeKind::NoteUndone: return true;
  }
  return false;
}

// Folds only A to Z, so the result does not depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The name after the last "/" of path.
std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  // errno is taken first, before building the message can change it.
  const int e = errno;
  throw RuntimeError(TrapErrorOfErrno(e), what + " " + path + " failed");
}

}  // namespace

std::string EncodeChangeEntry(const ChangeEntry& e) {
  std::string out(kMarker);
  le::Put32(out, 0);  // the length, filled in below
  le::Put32(out, e.Transaction);
  out.push_back(static_cast<char>(e.Kind));
  // A filler byte at offset 13, which the decoder does not read; it puts the date at 14, the time
  // at 24 and the record number at 32.
  out.push_back('\0');
  out += Fixed(e.Date, 10);
  out += Fixed(e.Time, 8);
  le::Put32(out, static_cast<uint32_t>(e.RecNo));
  le::Put32(out, e.Undoes);
  le::Put32(out, static_cast<uint32_t>(e.MemoAt));
  le::Put32(out, static_cast<uint32_t>(e.RecordLength));
  PutShortText(out, e.Operator);
  PutShortText(out, e.Terminal);
  PutShortText(out, BaseName(e.File));
  PutShortText(out, BaseName(e.NotesFile));
  PutLongText(out, e.Before);
  PutLongText(out, e.After);
  // The length counts the whole entry, trailer included. With operator "ann", three empty names,
  // nothing before and 100 bytes after, it is 48 + 4 + 3 + 4 + 104 + 8 = 171.
  const auto length = static_cast<uint32_t>(out.size() + kTrailerBytes);
  std::string word;
  le::Put32(word, length);
  out.replace(4, 4, word);
  out += word;
  // The CRC comes last because it covers everything before it, including the length just filled in
  // at offset 4.
  le::Put32(out, Crc32(out));
  return out;
}

// b may run on past the entry; length tells the caller how far to advance and stays 0 unless the
// whole entry decodes. Offset is not set here, since only the scanner knows the position in the
// file.
std::optional<ChangeEntry> DecodeChangeEntry(std::string_view b, size_t& length) {
  length = 0;
  if (b.size() < kLeastEntry || b.substr(0, 4) != kMarker) return std::nullopt;
  const uint32_t l = le::U32(b, 4);
  // This must precede the trailer check: it keeps l - 8 and l - 4 inside b.
  if (l < kLeastEntry || l > b.size()) return std::nullopt;
  if (le::U32(b, l - 8) != l || le::U32(b, l - 4) != Crc32(b.substr(0, l - 4))) {
    return std::nullopt;
  }
  if (!KnownKind(b[12])) return std::nullopt;
  ChangeEntry e;
  e.Transaction = le::U32(b, 8);
  e.Kind = static_cast<ChangeKind>(b[12]);
  e.Date.assign(b.substr(14, 10));
  e.Time.assign(b.substr(24, 8));
  e.RecNo = le::S32(b, 32);
  e.Undoes = le::U32(b, 36);
  e.MemoAt = le::S32(b, 40);
  e.RecordLength = le::S32(b, 44);
  size_t at = kFixedBytes;
  const size_t limit = l - kTrailerBytes;
  // The variable parts must end exactly at the trailer; bytes left over reject the entry just as a
  // part running past it does.
  if (!TakeShortText(b, at, limit, e.Operator) || !TakeShortText(b, at, limit, e.Terminal) ||
      !TakeShortText(b, at, limit, e.File) || !TakeShortText(b, at, limit, e.NotesFile) ||
      !TakeLongText(b, at, limit, e.Before) || !TakeLongText(b, at, limit, e.After) ||
      at != limit) {
    return std::nullopt;
  }
  length = l;
  return e;
}

std::string ChangeOperator() {
  const char* user = std::getenv("USER");
  if (user != nullptr && *user != '\0') return user;
  const char* login = ::getlogin();
  if (login != nullptr && *login != '\0') return login;
  // Started from a script, cron or a terminal without a login record, the
  // program still runs as some account, and that account did the change.
  struct passwd entry {};
  struct passwd* found = nullptr;
  // pw_name points into this buffer, so the name has to be copied into the returned string while
  // the buffer still exists.
  std::string buffer(4096, '\0');
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr) {
    return found->pw_name;
  }
  return "";
}

// Gives an empty name when standard input is not a terminal.
std::string ChangeTerminal() {
  const char* tty = ::ttyname(STDIN_FILENO);
  return tty != nullptr ? tty : "";
}

std::string ChangeLogPath(std::string_view dir) { return ResolveFileName(dir, kChangeLogFile); }

// Returns 0 when there is no log. The quick way reads only the entry at the end; if that does not
// decode, a full scan takes the highest number found.
uint32_t LastTransactionNumber(const std::string& path) {
  const int fd = OsOpen(path.c_str(), O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    Fail("open of", path);
  }
  struct stat st {};
  uint32_t last = 0;
  bool found = false;
  if (OsFStat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kLeastEntry)) {
    // The last entry's length stands just before its CRC.
    std::string tail(kTrailerBytes, '\0');
    if (OsPReadFull(fd, tail.data(), tail.size(), st.st_size - 8) == 8) {
      const uint32_t l = le::U32(tail, 0);
      if (l >= kLeastEntry && l <= static_cast<uint64_t>(st.st_size)) {
        std::string entry(l, '\0');
        size_t length = 0;
        // The entry starts its own length before the end: in a log of 1000 bytes with a last
        // length of 120, it is read from 880.
        if (OsPReadFull(fd, entry.data(), l, st.st_size - l) == static_cast<ssize_t>(l)) {
          if (auto e = DecodeChangeEntry(entry, length)) {
            last = e->Transaction;
            found = true;
          }
        }
      }
    }
  }
  (void)OsClose(fd);
  if (found) return last;
  // A torn tail, or no entry at the end: the whole log says which was last.
  ForEachChange(path, [&last](const ChangeEntry& e) {
    last = std::max(last, e.Transaction);
    return true;
  });
  return last;
}

// Visits entries in file order until visit returns false. A missing log counts as an empty one,
// and bytes that do not decode are skipped rather than reported.
void ForEachChange(const std::string& path, const std::function<bool(const ChangeEntry&)>& visit) {
  const int fd = OsOpen(path.c_str(), O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return;
    Fail("open of", path);
  }
  // Invariant: window holds the log's bytes from windowAt on; an entry is
  // decoded only once it lies whole in the window.
  std::string window;
  int64_t windowAt = 0;
  bool atEnd = false;
  std::string block(kScanBlock, '\0');
  size_t at = 0;
  while (true) {
    // Refills once less than a block is left. Dropping the used bytes and moving windowAt by the
    // same count keeps offsets right: with at 200000 in a window of 262144 bytes from offset 0,
    // 62144 stay, windowAt becomes 200000 and reading resumes at 262144.
    if (!atEnd && window.size() - at < kScanBlock) {
      window.erase(0, at);
      windowAt += static_cast<int64_t>(at);
      at = 0;
      const ssize_t got =
          OsPReadFull(fd, block.data(), block.size(),
                      static_cast<off_t>(windowAt + static_cast<int64_t>(window.size())));
      if (got < 0) {
        // Closing may overwrite errno, which Fail reads.
        const int e = errno;
        (void)OsClose(fd);
        errno = e;
        Fail("read of", path);
      }
      window.append(block.data(), static_cast<size_t>(got));
      atEnd = static_cast<size_t>(got) < block.size();
    }
    if (at >= window.size()) break;
    const std::string_view rest = std::string_view(window).substr(at);
    if (rest.size() >= 8 && rest.substr(0, 4) == kMarker) {
      const uint32_t l = le::U32(rest, 4);
      // A length above 1 GiB is taken as damage, so it does not cause a buffer of that size to be
      // allocated.
      if (l > rest.size() && !atEnd && l <= (1u << 30)) {
        // A long entry: read until it is whole.
        const size_t need = l - rest.size();
        std::string more(need, '\0');
        const ssize_t got =
            OsPReadFull(fd, more.data(), need,
                        static_cast<off_t>(windowAt + static_cast<int64_t>(window.size())));
        if (got > 0) window.append(more.data(), static_cast<size_t>(got));
        if (got < static_cast<ssize_t>(need)) atEnd = true;
        continue;
      }
      size_t length = 0;
      if (auto e = DecodeChangeEntry(rest, length)) {
        e->Offset = windowAt + static_cast<int64_t>(at);
        if (!visit(*e)) break;
        at += length;
        continue;
      }
    }
    // Torn or damaged bytes: look for the next entry's start.
    const size_t next = window.find(kMarker, at + 1);
    if (next == std::string::npos) {
      if (atEnd) break;
      // Keeps the last three bytes, as a four-byte marker may be split across two reads, such as
      // "WBC" here and "L" in the next block.
      at = window.size() > 3 ? window.size() - 3 : at + 1;
    } else {
      at = next;
    }
  }
  (void)OsClose(fd);
}

// Entries hold file names without their directory, so file is reduced the same way before
// comparing. The result is in reverse log order, the latest entry first.
std::vector<ChangeEntry> ChangesOfRecord(const std::string& path, std::string_view file,
                                         int32_t recNo) {
  std::vector<ChangeEntry> found;
  const std::string_view name = BaseName(file);
  ForEachChange(path, [&](const ChangeEntry& e) {
    if (e.RecNo == recNo && SameName(e.File, name)) found.push_back(e);
    return true;
  });
  std::reverse(found.begin(), found.end());
  return found;
}

// Keeps log order, unlike ChangesOfRecord, and reads the log to its end; an unknown number gives
// an empty list.
std::vector<ChangeEntry> ChangesOfTransaction(const std::string& path, uint32_t transaction) {
  std::vector<ChangeEntry> found;
  ForEachChange(path, [&](const ChangeEntry& e) {
    if (e.Transaction == transaction) found.push_back(e);
    return true;
  });
  return found;
}

}  // namespace warble
