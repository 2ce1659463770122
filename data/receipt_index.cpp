// The receipts' applications by invoice and credit by account (RCPTAPPL.NDX).
#include "data/receipt_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/transaction.h"
#include "forms/byte_order.h"

namespace warble {

namespace {

constexpr int kEntryBytes = 24;
constexpr size_t kKeyBytes = 12;
constexpr size_t kTextBytes = kKeyBytes - 1;
constexpr size_t kCentsAt = 12;
constexpr size_t kLastAt = 20;
constexpr std::string_view kMagic = "RCPTAPP2";
constexpr int32_t kStale = -1;
constexpr int kSlots = 8;
// A save adds a key only while the table stays at most this full (in
// tenths); a made index starts at most half full.
constexpr int64_t kMostFullTenths = 7;

using Key = std::array<char, kKeyBytes>;

// s without leading and trailing blanks and NULs (an invoice number as the
// balances compare it).
std::string_view NumberText(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}
// s without trailing blanks (an account as the balances compare it).
std::string_view AccountText(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The key of a kind ('I' invoice, 'A' account) and its text; false for an
// empty text or one longer than a key holds.
bool KeyOf(char kind, std::string_view text, Key& key) {
  if (text.empty() || text.size() > kTextBytes) return false;
  key.fill('\0');
  key[0] = kind;
  std::copy(text.begin(), text.end(), key.begin() + 1);
  return true;
}

// Where a key's search starts: its bytes as two little-endian words,
// mixed by multiplication, which every run of every build computes alike
// (the table is on disk).
uint32_t HomeOf(const char* key, int32_t buckets) {
  const std::string_view bytes(key, kKeyBytes);
  const uint64_t h = (le::U64(bytes, 0) ^ (uint64_t{le::U32(bytes, 8)} * 0xC2B2AE3D27D4EB4FULL)) *
                     0x9E3779B97F4A7C15ULL;
  return static_cast<uint32_t>(h >> 32) & static_cast<uint32_t>(buckets - 1);
}

// A key starts with its kind, never a NUL.
bool EmptyBucket(const char* bucket) { return bucket[0] == '\0'; }

int64_t CentsOf(const char* bucket) {
  return static_cast<int64_t>(le::U64(std::string_view(bucket, kEntryBytes), kCentsAt));
}
int32_t LastOf(const char* bucket) {
  return le::S32(std::string_view(bucket, kEntryBytes), kLastAt);
}
void PutBucket(char* bucket, const Key& key, int64_t cents, int32_t last) {
  std::string bytes(key.begin(), key.end());
  le::Put64(bytes, static_cast<uint64_t>(cents));
  le::Put32(bytes, static_cast<uint32_t>(last));
  std::memcpy(bucket, bytes.data(), kEntryBytes);
}

struct Header {
  int32_t Counted = kStale;
  int32_t Buckets = 0;
  int32_t Keys = 0;
};

std::string HeaderBytes(const Header& h) {
  std::string b;
  le::Put32(b, static_cast<uint32_t>(h.Counted));
  b += kMagic;
  le::Put32(b, static_cast<uint32_t>(h.Buckets));
  le::Put32(b, static_cast<uint32_t>(h.Keys));
  le::Put32(b, Crc32(b));
  return b;
}

// The header of the open index, when it is whole and fits the file.
bool ReadHeader(const RecordFiles& files, int fileNo, Header& h) {
  std::string b;
  if (!files.ReadFileRecord(fileNo, 1, b)) return false;
  const std::string_view bytes(b);
  if (bytes.substr(4, kMagic.size()) != kMagic || le::U32(bytes, 20) != Crc32(bytes.substr(0, 20)))
    return false;
  h.Counted = le::S32(bytes, 0);
  h.Buckets = le::S32(bytes, 12);
  h.Keys = le::S32(bytes, 16);
  if (h.Buckets <= 0 || (h.Buckets & (h.Buckets - 1)) != 0 || h.Keys < 0 || h.Keys > h.Buckets)
    return false;
  return files.RecordFileLength(fileNo) == static_cast<int64_t>(h.Buckets + 1) * kEntryBytes;
}

// The fields of a receipt the index is made of.
struct ReceiptFields {
  std::array<RecordField, kSlots> Numbers{};
  std::array<RecordField, kSlots> Amounts{};
  RecordField Received;
  RecordField Account;
  // Whether every number and account a receipt can hold fits a key.
  bool Fits = false;

  explicit ReceiptFields(const FileLayout& receipts)
      : Received(receipts.Field("AMOUNT")), Account(receipts.Field("ACCT")) {
    Fits = receipts.RecordLength > 0 && Account.Size <= kTextBytes;
    for (size_t j = 0; j < kSlots; ++j) {
      Numbers[j] = receipts.Field("INV" + std::to_string(j + 1));
      Amounts[j] = receipts.Field("APPL" + std::to_string(j + 1));
      if (Numbers[j].Size > kTextBytes) Fits = false;
    }
  }

  // An amount in cents; false for a damaged one (the readers of the
  // receipts name it; the index is not made of it).
  static bool AmountOf(std::string_view record, const RecordField& field, int64_t& cents) {
    if (FieldAmountDamaged(record, field)) return false;
    const double v = FieldNumber(record, field).value_or(0.0);
    cents = std::isfinite(v) && std::fabs(v) <= 1e15 ? std::llround(v * 100.0) : 0;
    return true;
  }

  // What a receipt record adds to the index, by key; false when one of its
  // amounts is damaged.
  bool Contributions(std::string_view record, std::vector<std::pair<Key, int64_t>>& out) const {
    out.clear();
    int64_t left = 0;
    if (!AmountOf(record, Received, left)) return false;
    for (size_t j = 0; j < kSlots; ++j) {
      if (!Numbers[j]) continue;
      const std::string_view number = NumberText(FieldBytes(record, Numbers[j]));
      if (number.empty()) continue;
      int64_t applied = 0;
      if (!AmountOf(record, Amounts[j], applied)) return false;
      left -= applied;
      Key key{};
      if (applied != 0 && KeyOf('I', number, key)) out.emplace_back(key, applied);
    }
    Key key{};
    if (left != 0 && KeyOf('A', AccountText(FieldBytes(record, Account)), key))
      out.emplace_back(key, left);
    return true;
  }
};

// A table of buckets in memory, grown as keys come, after room for the
// header: the bytes of the whole file.
class Table {
 public:
  Table() : bytes_(static_cast<size_t>(buckets_ + 1) * kEntryBytes, '\0') {}
  void Add(const Key& key, int64_t cents, int32_t receipt) {
    if ((keys_ + 1) * 2 > buckets_) Grow();
    char* b = Place(Buckets(bytes_), buckets_, key);
    if (EmptyBucket(b)) {
      ++keys_;
      PutBucket(b, key, cents, key[0] == 'I' ? receipt : 0);
      return;
    }
    PutBucket(b, key, CentsOf(b) + cents, key[0] == 'I' ? std::max(LastOf(b), receipt) : 0);
  }
  int32_t BucketCount() const { return buckets_; }
  int32_t Keys() const { return keys_; }
  std::string& Bytes() { return bytes_; }

  // The bucket holding key, or the empty one where it goes.
  static char* Place(char* table, int32_t buckets, const Key& key) {
    uint32_t at = HomeOf(key.data(), buckets);
    for (;;) {
      char* b = table + static_cast<size_t>(at) * kEntryBytes;
      if (EmptyBucket(b) || std::memcmp(b, key.data(), kKeyBytes) == 0) return b;
      at = (at + 1) & static_cast<uint32_t>(buckets - 1);
    }
  }

 private:
  static char* Buckets(std::string& bytes) { return bytes.data() + kEntryBytes; }
  void Grow() {
    buckets_ *= 2;
    std::string old =
        std::exchange(bytes_, std::string(static_cast<size_t>(buckets_ + 1) * kEntryBytes, '\0'));
    for (size_t at = kEntryBytes; at < old.size(); at += kEntryBytes) {
      const char* b = old.data() + at;
      if (EmptyBucket(b)) continue;
      Key key{};
      std::memcpy(key.data(), b, kKeyBytes);
      std::memcpy(Place(Buckets(bytes_), buckets_, key), b, kEntryBytes);
    }
  }

  int32_t buckets_ = 1024;
  int32_t keys_ = 0;
  std::string bytes_;
};

// Makes the index from the receipts: cut, written whole with a stale
// header and flushed, then its header, so a making cut off leaves a file
// that is made again. False (nothing written) when a receipt holds a damaged amount.
bool MakeIndex(RecordFiles& files, const FileLayout& receipts, const ReceiptFields& fields) {
  Table table;
  bool whole = true;
  int32_t count = 0;
  std::vector<std::pair<Key, int64_t>> adds;
  ScanWholeFile(files, receipts.DataFile, receipts.RecordLength,
                [&](int32_t recNo, std::string_view record) {
                  count = recNo;
                  if (!whole) return;
                  if (!fields.Contributions(record, adds)) {
                    whole = false;
                    return;
                  }
                  for (const auto& [key, cents] : adds) table.Add(key, cents, recNo);
                });
  // A table too large to be one record of the file is not kept: the
  // readers read the receipts.
  if (!whole || table.Bytes().size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return false;
  Header h;
  h.Buckets = table.BucketCount();
  h.Keys = table.Keys();
  const std::string stale = HeaderBytes(h);
  std::copy(stale.begin(), stale.end(), table.Bytes().begin());
  // The file is cut and written whole as one record of its own length.
  const int emptyNo = files.OpenIndexFile(kReceiptIndexFile, kEntryBytes);
  try {
    files.RewriteIndexEntries(emptyNo, {}, 0);
  } catch (...) {
    files.CloseRecordFile(emptyNo);
    throw;
  }
  files.CloseRecordFile(emptyNo);
  const int wholeNo =
      files.OpenIndexFile(kReceiptIndexFile, static_cast<int>(table.Bytes().size()));
  try {
    files.WriteFileRecord(wholeNo, 1, table.Bytes());
  } catch (...) {
    files.CloseRecordFile(wholeNo);
    throw;
  }
  files.CloseRecordFile(wholeNo);
  table.Bytes().clear();
  table.Bytes().shrink_to_fit();
  h.Counted = count;
  const int fileNo = files.OpenIndexFile(kReceiptIndexFile, kEntryBytes);
  try {
    files.WriteFileRecord(fileNo, 1, HeaderBytes(h));
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  return true;
}

// The record count of the receipts file.
int32_t ReceiptCount(RecordFiles& files, const FileLayout& receipts) {
  const int fileNo = files.OpenRecordFileToRead(receipts.DataFile, receipts.RecordLength);
  const int32_t count = files.RecordFileCount(fileNo);
  files.CloseRecordFile(fileNo);
  return count;
}

void MarkStale(RecordFiles& files, int fileNo, Header h) {
  h.Counted = kStale;
  files.WriteFileRecord(fileNo, 1, HeaderBytes(h));
}

}  // namespace

ReceiptIndex::ReceiptIndex(RecordFiles& files, const FileLayout& receipts) : files_(&files) {
  const ReceiptFields fields(receipts);
  if (!fields.Fits) return;
  const int32_t count = ReceiptCount(files, receipts);
  if (count < kIndexedReceipts) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fileNo = files.OpenIndexFile(kReceiptIndexFile, kEntryBytes);
    Header h;
    if (ReadHeader(files, fileNo, h) && h.Counted == count) {
      fileNo_ = fileNo;
      buckets_ = h.Buckets;
      return;
    }
    files.CloseRecordFile(fileNo);
    // Inside a save the receipts are read instead: the index is made by
    // the next reader outside one.
    if (attempt > 0 || files.InSave() || !MakeIndex(files, receipts, fields)) return;
  }
}

ReceiptIndex::~ReceiptIndex() {
  if (fileNo_ != 0) files_->CloseRecordFile(fileNo_);
}

ReceiptIndexFigure ReceiptIndex::Invoice(std::string_view number) const {
  return Find('I', NumberText(number));
}

ReceiptIndexFigure ReceiptIndex::Account(std::string_view account) const {
  return Find('A', AccountText(account));
}

ReceiptIndexFigure ReceiptIndex::Find(char kind, std::string_view text) const {
  Key key{};
  if (fileNo_ == 0 || !KeyOf(kind, text, key)) return {};
  uint32_t at = HomeOf(key.data(), buckets_);
  std::string bucket;
  for (int32_t probes = 0; probes < buckets_; ++probes) {
    files_->ReadFileRecord(fileNo_, static_cast<int32_t>(at) + 2, bucket);
    if (EmptyBucket(bucket.data())) return {};
    if (std::memcmp(bucket.data(), key.data(), kKeyBytes) == 0)
      return {CentsOf(bucket.data()), LastOf(bucket.data())};
    at = (at + 1) & static_cast<uint32_t>(buckets_ - 1);
  }
  return {};
}

ReceiptIndexTable ReceiptIndex::ReadAll() const {
  ReceiptIndexTable table;
  if (fileNo_ == 0) return table;
  table.buckets_ = buckets_;
  table.bytes_.reserve(static_cast<size_t>(buckets_) * kEntryBytes);
  files_->ScanRecordBlocks(fileNo_, 2, size_t{1} << 20,
                           [&table](int32_t, std::string_view entries) {
                             table.bytes_.append(entries);
                             return true;
                           });
  if (table.bytes_.size() != static_cast<size_t>(buckets_) * kEntryBytes) {
    table.bytes_.clear();
    table.buckets_ = 0;
  }
  return table;
}

ReceiptIndexFigure ReceiptIndexTable::Invoice(std::string_view number) const {
  return Find('I', NumberText(number));
}

ReceiptIndexFigure ReceiptIndexTable::Account(std::string_view account) const {
  return Find('A', AccountText(account));
}

void ReceiptIndexTable::Prefetch(std::string_view number) const {
  Key key{};
  if (buckets_ == 0 || !KeyOf('I', number, key)) return;
  __builtin_prefetch(bytes_.data() +
                     static_cast<size_t>(HomeOf(key.data(), buckets_)) * kEntryBytes);
}

ReceiptIndexFigure ReceiptIndexTable::Find(char kind, std::string_view text) const {
  Key key{};
  if (buckets_ == 0 || !KeyOf(kind, text, key)) return {};
  uint32_t at = HomeOf(key.data(), buckets_);
  for (int32_t probes = 0; probes < buckets_; ++probes) {
    const char* b = bytes_.data() + static_cast<size_t>(at) * kEntryBytes;
    if (EmptyBucket(b)) return {};
    if (std::memcmp(b, key.data(), kKeyBytes) == 0) return {CentsOf(b), LastOf(b)};
    at = (at + 1) & static_cast<uint32_t>(buckets_ - 1);
  }
  return {};
}

void KeepReceiptIndex(RecordFiles& files, const FileLayout& receipts, int32_t recNo,
                      std::string_view before, std::string_view now) {
  const ReceiptFields fields(receipts);
  if (!fields.Fits) return;
  const int32_t count = ReceiptCount(files, receipts);
  const int fileNo = files.OpenIndexFile(kReceiptIndexFile, kEntryBytes);
  try {
    Header h;
    if (!ReadHeader(files, fileNo, h) || h.Counted == kStale) {
      files.CloseRecordFile(fileNo);
      return;
    }
    // The index counted the receipts as they were before this save.
    const bool added = before.empty();
    const bool counted = added ? h.Counted == count - 1 && recNo == count : h.Counted == count;
    std::map<Key, int64_t> change;
    std::vector<std::pair<Key, int64_t>> adds;
    bool whole = counted && (added || fields.Contributions(before, adds));
    for (const auto& [key, cents] : adds) change[key] -= cents;
    if (whole && fields.Contributions(now, adds)) {
      for (const auto& [key, cents] : adds) change[key] += cents;
    } else {
      whole = false;
    }
    std::string bucket;
    for (const auto& [key, cents] : change) {
      if (!whole) break;
      // Whether the receipt as saved applies to this invoice.
      bool applies = false;
      for (const auto& add : adds) applies = applies || (key[0] == 'I' && add.first == key);
      if (cents == 0 && !applies) continue;
      uint32_t at = HomeOf(key.data(), h.Buckets);
      for (;;) {
        files.ReadFileRecord(fileNo, static_cast<int32_t>(at) + 2, bucket);
        if (EmptyBucket(bucket.data()) || std::memcmp(bucket.data(), key.data(), kKeyBytes) == 0)
          break;
        at = (at + 1) & static_cast<uint32_t>(h.Buckets - 1);
      }
      const bool fresh = EmptyBucket(bucket.data());
      if (fresh && (static_cast<int64_t>(h.Keys) + 1) * 10 > h.Buckets * kMostFullTenths) {
        whole = false;
        break;
      }
      const int64_t held = fresh ? 0 : CentsOf(bucket.data());
      int32_t last = fresh ? 0 : LastOf(bucket.data());
      if (applies) last = std::max(last, recNo);
      if (fresh) ++h.Keys;
      PutBucket(bucket.data(), key, held + cents, key[0] == 'I' ? last : 0);
      files.WriteFileRecord(fileNo, static_cast<int32_t>(at) + 2, bucket);
    }
    if (whole) {
      h.Counted = count;
      files.WriteFileRecord(fileNo, 1, HeaderBytes(h));
    } else {
      MarkStale(files, fileNo, h);
    }
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
}

void ForgetReceiptIndex(RecordFiles& files) {
  const int fileNo = files.OpenIndexFile(kReceiptIndexFile, kEntryBytes);
  try {
    Header h;
    if (ReadHeader(files, fileNo, h) && h.Counted != kStale) MarkStale(files, fileNo, h);
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
}

}  // namespace warble
