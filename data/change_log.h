// The change log WBCHANGE.LOG: who changed which record, when, and what it
// held before and after. Every committed save appends one entry per record it
// changed (and one per note text it changed), written by the save's own
// transaction (data/transaction.h), so no screen has to remember to log. The
// program only ever appends to it. Also the reading side the history, undo
// and report screens use: every entry in order, the entries of one record
// newest first, the entries of one save. Relies on console/os_file.h and the
// little-endian helpers of forms/byte_order.h.
//
// What is logged: records of the data files (masters, documents, job-cost
// entries, the company record) and of the next-number files, since a save
// that issues a number changes that record too; note texts. Not logged: key
// indexes (derived from the records), the journal, the error log written
// outside a save.
//
// WBCHANGE.LOG: entries one after another, no header, little-endian.
//   OFFSET  SIZE  DESCRIPTION
//   0       4     "WBCL", the start of an entry
//   4       4     L, the entry's length from its "WBCL" through its CRC (u32)
//   8       4     transaction number (u32): the save the entry belongs to;
//                 every entry of one save has the same, and saves count up
//   12      1     kind: 'A' record added, 'C' record changed, 'U' record
//                 undone (restored by an undo), 'N' note text changed,
//                 'M' note text undone
//   13      1     0
//   14      10    date, "MM-DD-YYYY"
//   24      8     time, "HH:MM:SS"
//   32      4     record number (i32)
//   36      4     for 'U' and 'M', the transaction number undone (u32); else 0
//   40      4     for 'N' and 'M', where the record keeps the note's position
//                 (0-based offset of its four bytes, i32); else -1
//   44      4     the data file's record length (i32)
//   48      1+a   a, then the operator's name ($USER, else the login name)
//   ...     1+t   t, then the terminal (the name of the input's tty, or empty)
//   ...     1+f   f, then the data file's name ("WBCUST.DB")
//   ...     1+n   n, then for note entries the notes file's name; else n = 0
//   ...     4+b   b (u32), then the record's bytes (or the note's text)
//                 before the save; b = 0 for an added record
//   ...     4+c   c (u32), then the bytes after; c = 0 for a record the undo
//                 of an addition took off the end of its file
//   L-8     4     L again, so the log can be read from its end backwards
//   L-4     4     CRC-32 of the entry's bytes 0 .. L-5
// An entry whose marker, lengths or CRC do not check out is torn (the tail of
// a write cut off) and is skipped, as a torn record is; a reader looks for
// the next "WBCL" past it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace warble {

inline constexpr char kChangeLogFile[] = "WBCHANGE.LOG";

// What an entry records.
enum class ChangeKind : char {
  Added = 'A',
  Changed = 'C',
  Undone = 'U',
  NoteChanged = 'N',
  NoteUndone = 'M',
};

// Whether kind is one of the note entries.
constexpr bool IsNoteChange(ChangeKind kind) {
  return kind == ChangeKind::NoteChanged || kind == ChangeKind::NoteUndone;
}

// One entry of the log.
struct ChangeEntry {
  uint32_t Transaction = 0;
  ChangeKind Kind = ChangeKind::Changed;
  std::string Date;  // "MM-DD-YYYY"
  std::string Time;  // "HH:MM:SS"
  int32_t RecNo = 0;
  uint32_t Undoes = 0;       // the transaction an undo restored
  int32_t MemoAt = -1;       // note entries: the note position's offset in the record
  int32_t RecordLength = 0;  // the data file's record length
  std::string Operator;
  std::string Terminal;
  std::string File;       // the data file
  std::string NotesFile;  // note entries: the notes file
  std::string Before;
  std::string After;
  int64_t Offset = 0;  // where the entry starts in the log (set by the readers)
};

// The bytes of entry e in the log (Offset is not stored).
std::string EncodeChangeEntry(const ChangeEntry& e);
// The entry at the start of bytes, or none when it does not check out;
// length receives its length.
std::optional<ChangeEntry> DecodeChangeEntry(std::string_view bytes, size_t& length);

// The operator a save is logged under: $USER, else the login name, else
// the name of the account the program runs as, else "".
std::string ChangeOperator();
// The terminal: the name of standard input's tty, else "".
std::string ChangeTerminal();

// The log of dir ("" the current directory).
std::string ChangeLogPath(std::string_view dir = "");
// The number of the last save in the log at path, 0 for none.
uint32_t LastTransactionNumber(const std::string& path);

// Visits every whole entry in order, read in large blocks; visit returns
// false to stop. A missing log has no entries; a log that cannot be read
// throws RuntimeError.
void ForEachChange(const std::string& path, const std::function<bool(const ChangeEntry&)>& visit);
// The entries of record recNo of file (name matched without regard to
// case), newest first: its record and note entries.
std::vector<ChangeEntry> ChangesOfRecord(const std::string& path, std::string_view file,
                                         int32_t recNo);
// The entries of one save, in the order written.
std::vector<ChangeEntry> ChangesOfTransaction(const std::string& path, uint32_t transaction);

}  // namespace warble
