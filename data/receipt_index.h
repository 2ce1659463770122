// The receipts by what they pay: per invoice number what the receipts of
// CUSTREC.DB applied to it, and per customer account their credit on
// account (received less applied), kept in RCPTAPPL.NDX beside the
// receipts. The receipt screen finds what was paid on a customer's
// invoices here instead of reading every receipt. The file is derived data:
// the save of a receipt keeps it in the same transaction, and a reader
// makes it again from the receipts when it is missing, damaged or counts
// another number of receipts than CUSTREC.DB holds. Voided receipts are
// counted in it like the others (a void writes only VOIDED.DB); the
// readers take the few voided ones off. Relies on the record files and the
// table of files (fields by name).
//
// RCPTAPPL.NDX, little-endian, entries of 24 bytes:
//   entry 1, the header:
//     OFFSET  SIZE  DESCRIPTION
//     0       4     receipts counted (int32): CUSTREC.DB's record count
//                   when last kept; -1 marks a file to be made again
//     4       8     "RCPTAPP2"
//     12      4     b, buckets (int32, a power of two)
//     16      4     keys held (int32)
//     20      4     CRC-32 of bytes 0-19
//   entry k + 2 (k = 0 .. b-1): bucket k of a table of open addressing: a
//   key's search starts at bucket h mod b and goes on to the next until its
//   key or an empty bucket, where, with u64 the key's bytes 0-7 and u32 its
//   bytes 8-11 (little-endian) and arithmetic modulo 2^64,
//   h = ((u64 xor (u32 x 0xC2B2AE3D27D4EB4F)) x 0x9E3779B97F4A7C15) >> 32:
//     0       12    the key: 'I' and the trimmed invoice number, or 'A' and
//                   the right-trimmed account, NUL-padded; all NULs: empty
//     12      8     cents (int64): applied to the invoice, or the account's
//                   credit on account
//     20      4     the highest receipt record that applied to the invoice
//                   (int32; 0 for an account)
// Keys are at most 11 bytes; a library whose invoice numbers or accounts
// can be longer keeps no index (the readers read the receipts instead).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

inline constexpr char kReceiptIndexFile[] = "RCPTAPPL.NDX";

// Fewer receipts than this are read whole, which costs less than a
// fraction of a millisecond: the index is made and read only from here on.
inline constexpr int32_t kIndexedReceipts = 1000;

// What the index holds for an invoice number or an account.
struct ReceiptIndexFigure {
  int64_t Cents = 0;
  int32_t LastReceipt = 0;  // the highest receipt that applied to it (invoices only)
};

// The whole table in memory, for a reader that asks about every invoice
// (the statements): as ReceiptIndex answers, without a read per question.
class ReceiptIndexTable {
 public:
  // Whether it holds a table (else the caller reads the receipts).
  bool Usable() const { return buckets_ != 0; }
  ReceiptIndexFigure Invoice(std::string_view number) const;
  ReceiptIndexFigure Account(std::string_view account) const;
  // Starts bringing the bucket where a trimmed number's search starts into
  // the cache, for a question asked soon.
  void Prefetch(std::string_view number) const;

 private:
  friend class ReceiptIndex;
  ReceiptIndexFigure Find(char kind, std::string_view text) const;
  std::string bytes_;  // the buckets, without the header
  int32_t buckets_ = 0;
};

// RCPTAPPL.NDX opened for looking up, made again first when it is missing
// or stale. Not usable (the caller reads the receipts) for fewer than
// kIndexedReceipts receipts, or when a stale index would have to be made
// inside a save. Closed when the object goes.
class ReceiptIndex {
 public:
  ReceiptIndex(RecordFiles& files, const FileLayout& receipts);
  ~ReceiptIndex();
  ReceiptIndex(const ReceiptIndex&) = delete;
  ReceiptIndex& operator=(const ReceiptIndex&) = delete;

  // Whether the index can answer (else the caller reads the receipts).
  bool Usable() const { return fileNo_ != 0; }
  // The receipts' figures of a trimmed invoice number / a right-trimmed
  // account, voided receipts counted; zeros for one the index does not hold.
  ReceiptIndexFigure Invoice(std::string_view number) const;
  ReceiptIndexFigure Account(std::string_view account) const;
  // Every bucket read into memory (empty when the index is not usable).
  ReceiptIndexTable ReadAll() const;

 private:
  ReceiptIndexFigure Find(char kind, std::string_view text) const;

  RecordFiles* files_;
  int fileNo_ = 0;
  int32_t buckets_ = 0;
};

// Inside the save that wrote receipt recNo as `now`: the index takes off
// what the receipt held before (`before`, "" for a new receipt) and adds
// what it holds now. An index that is stale, or whose table has no room
// for a new key, is marked to be made again instead.
void KeepReceiptIndex(RecordFiles& files, const FileLayout& receipts, int32_t recNo,
                      std::string_view before, std::string_view now);

// Marks the index to be made again by its next reader (a change to the
// receipts that did not keep it, as an undo).
void ForgetReceiptIndex(RecordFiles& files);

}  // namespace warble
