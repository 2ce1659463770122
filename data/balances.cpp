// Invoice balances, open invoices, statements and the Paid flags.
#include "data/balances.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "data/receipt_index.h"
#include "data/record_files.h"
#include "data/voids.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// A receipt's slots are the field pairs INV1/APPL1 to INV8/APPL8; AppliedCents builds the names
// from this count, so it has to match the form.
constexpr int kReceiptSlots = 8;

// s without leading and trailing blanks and NULs.
std::string_view TrimmedBoth(std::string_view s) {
  // A NUL counts as a blank, so a field of NULs alone comes out empty too, which AppliedCents
  // takes for an unused slot.
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// s without trailing blanks.
std::string_view TrimmedRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// An amount field of a record as whole cents; a damaged amount names the
// file and the record.
int64_t AmountCents(std::string_view record, const RecordField& field, std::string_view file,
                    int32_t recNo, std::string_view name) {
  return Cents(FieldAmount(record, field, file, recNo, name).value_or(0.0));
}

void AddCents(std::map<std::string, int64_t>& applied, std::string_view number, int64_t cents) {
  applied[std::string(number)] += cents;
}

// Cents applied per invoice number. A pass over a million receipts adds a
// number for every slot and a pass over the invoices looks every invoice
// up, so the numbers of up to eight bytes (all the shipped forms hold) are
// kept as one word in an open-addressed table, without a node or a string
// each; longer ones go to a hashed map of strings.
class AppliedMap {
 public:
  void Reserve(size_t numbers) {
    size_t want = 16;
    while (want < numbers * 2) want *= 2;
    if (want > slots_.size()) Rehash(want);
  }
  // Adds cents to what number (not empty) was applied.
  void Add(std::string_view number, int64_t cents) {
    if (number.size() > sizeof(uint64_t)) {
      long_[std::string(number)] += cents;
      return;
    }
    if ((used_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& slot = SlotOf(Packed(number));
    if (slot.Key == 0) {
      slot.Key = Packed(number);
      ++used_;
    }
    slot.Cents += cents;
  }
  // What was applied to number; false when nothing was (or it is empty).
  bool Find(std::string_view number, int64_t& cents) const {
    if (number.empty()) return false;
    if (number.size() > sizeof(uint64_t)) {
      const auto found = long_.find(std::string(number));
      if (found == long_.end()) return false;
      cents = found->second;
      return true;
    }
    if (slots_.empty()) return false;
    const Slot& slot = slots_[IndexOf(Packed(number))];
    if (slot.Key == 0) return false;
    cents = slot.Cents;
    return true;
  }
  // Starts bringing number's slot into the cache for an Add or Find soon.
  void Prefetch(std::string_view number) const {
    if (number.empty() || number.size() > sizeof(uint64_t) || slots_.empty()) return;
    __builtin_prefetch(&slots_[Home(Packed(number))]);
  }

 private:
  struct Slot {
    uint64_t Key = 0;  // 0: empty (a number trimmed of NULs packs to more)
    int64_t Cents = 0;
  };
  // The bytes of a number as one word; distinct numbers give distinct
  // words, as a trimmed number neither is empty nor ends in a NUL.
  static uint64_t Packed(std::string_view number) {
    uint64_t key = 0;
    std::memcpy(&key, number.data(), number.size());
    return key;
  }
  // Where key's search starts.
  size_t Home(uint64_t key) const {
    // The high half of the product depends on every byte of the number.
    const uint64_t h = key * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(h ^ (h >> 32)) & (slots_.size() - 1);
  }
  // The slot holding key, or the empty one where it would go.
  size_t IndexOf(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    size_t at = Home(key);
    while (slots_[at].Key != 0 && slots_[at].Key != key) at = (at + 1) & mask;
    return at;
  }
  Slot& SlotOf(uint64_t key) { return slots_[IndexOf(key)]; }
  void Rehash(size_t size) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    for (const Slot& s : old) {
      if (s.Key != 0) SlotOf(s.Key) = s;
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
  std::unordered_map<std::string, int64_t> long_;
};

// The INVn / APPLn fields of a receipt, one pair per slot.
struct ReceiptSlots {
  std::array<RecordField, kReceiptSlots> Numbers{};
  std::array<RecordField, kReceiptSlots> Amounts{};
  std::array<std::string, kReceiptSlots> AmountNames{};
  explicit ReceiptSlots(const FileLayout& receipts) {
    for (size_t j = 0; j < kReceiptSlots; ++j) {
      Numbers[j] = receipts.Field("INV" + std::to_string(j + 1));
      AmountNames[j] = "APPL" + std::to_string(j + 1);
      Amounts[j] = receipts.Field(AmountNames[j]);
    }
  }
  // Starts bringing the table's places of the receipt's numbers into the cache.
  void Prefetch(std::string_view record, const AppliedMap& applied) const {
    for (size_t j = 0; j < kReceiptSlots; ++j) {
      if (Numbers[j]) applied.Prefetch(TrimmedBoth(FieldBytes(record, Numbers[j])));
    }
  }
  // Adds what receipt recNo applies to applied (only to the numbers in only,
  // when it is given).
  template <typename Applied>
  void Add(std::string_view record, int32_t recNo, const std::string& file, Applied& applied,
           const AppliedMap* only) const {
    for (size_t j = 0; j < kReceiptSlots; ++j) {
      if (!Numbers[j]) continue;
      const std::string_view number = TrimmedBoth(FieldBytes(record, Numbers[j]));
      if (number.empty()) continue;
      int64_t none = 0;
      if (only != nullptr && !only->Find(number, none)) continue;
      const int64_t cents = AmountCents(record, Amounts[j], file, recNo, AmountNames[j]);
      if (cents != 0) AddCents(applied, number, cents);
    }
  }
};

void AddCents(AppliedMap& applied, std::string_view number, int64_t cents) {
  applied.Add(number, cents);
}

// The records of the open file fileNo (of unit bytes) a block at a time:
// ahead(record) for every record of a block, then visit(recNo, record) for
// each until it returns false. The table look-ups of a whole block are on
// their way from memory while the first is made.
template <typename Ahead, typename Visit>
void ScanAhead(RecordFiles& files, int fileNo, size_t unit, Ahead&& ahead, Visit&& visit,
               int32_t first = 1) {
  constexpr size_t kBlockBytes = size_t{64} * 1024;
  files.ScanRecordBlocks(fileNo, first, kBlockBytes, [&](int32_t first, std::string_view records) {
    for (size_t at = 0; at + unit <= records.size(); at += unit) ahead(records.substr(at, unit));
    int32_t recNo = first;
    for (size_t at = 0; at + unit <= records.size(); at += unit, ++recNo) {
      if (!visit(recNo, records.substr(at, unit))) return false;
    }
    return true;
  });
}

// Credit on account per right-trimmed account.
using CreditMap = std::unordered_map<std::string, int64_t>;

// What a receipt received and did not apply, in cents (negative for one
// that applies credit).
int64_t UnappliedCents(std::string_view record, int32_t recNo, const FileLayout& receipts,
                       const ReceiptSlots& slots, const RecordField& received) {
  int64_t cents = AmountCents(record, received, receipts.DataFile, recNo, "AMOUNT");
  for (size_t j = 0; j < kReceiptSlots; ++j) {
    if (!slots.Numbers[j] || TrimmedBoth(FieldBytes(record, slots.Numbers[j])).empty()) continue;
    cents -= AmountCents(record, slots.Amounts[j], receipts.DataFile, recNo, slots.AmountNames[j]);
  }
  return cents;
}

// What the receipts of the data directory apply per invoice number, in one
// pass over CUSTREC.DB read in blocks (receipt skipReceipt left out, and the
// receipts before firstReceipt and after lastReceipt; only the numbers in
// wanted when it is given), and each account's credit into credits.
AppliedMap ScanApplied(RecordFiles& files, const FileLayout& receipts, int32_t skipReceipt,
                       const std::set<std::string, std::less<>>* wanted,
                       int32_t lastReceipt = std::numeric_limits<int32_t>::max(),
                       CreditMap* credits = nullptr, int32_t firstReceipt = 1) {
  AppliedMap applied;
  if (receipts.RecordLength <= 0 || (wanted != nullptr && wanted->empty())) return applied;
  // The numbers wanted, in a table of the same kind: a pass over every
  // receipt asks it for every slot.
  AppliedMap onlySet;
  if (wanted != nullptr) {
    for (const std::string& number : *wanted) {
      if (!number.empty()) onlySet.Add(number, 0);
    }
  }
  const AppliedMap* only = wanted != nullptr ? &onlySet : nullptr;
  const ReceiptSlots slots(receipts);
  const RecordField received = receipts.Field("AMOUNT");
  const RecordField account = receipts.Field("ACCT");
  // A voided receipt paid nothing.
  const std::set<int32_t> voided = VoidedRecords(files, receipts.Form);
  const int fileNo = files.OpenRecordFile(receipts.DataFile, receipts.RecordLength);
  try {
    if (only == nullptr) applied.Reserve(static_cast<size_t>(files.RecordFileCount(fileNo)) * 2);
    const auto ahead = [&](std::string_view record) {
      if (only == nullptr) slots.Prefetch(record, applied);
    };
    ScanAhead(
        files, fileNo, static_cast<size_t>(receipts.RecordLength), ahead,
        [&](int32_t recNo, std::string_view record) {
          if (recNo > lastReceipt) return false;
          if (recNo == skipReceipt || voided.count(recNo) != 0) return true;
          slots.Add(record, recNo, receipts.DataFile, applied, only);
          if (credits != nullptr) {
            const int64_t left = UnappliedCents(record, recNo, receipts, slots, received);
            if (left != 0)
              (*credits)[std::string(TrimmedRight(FieldBytes(record, account)))] += left;
          }
          return true;
        },
        firstReceipt);
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  return applied;
}

// Visits the receipts the receipt index counts and the readers leave out
// (the voided ones and skipReceipt), those on file, in record order.
template <typename Visit>
void LeftOutReceipts(RecordFiles& files, const FileLayout& receipts, int32_t skipReceipt,
                     Visit&& visit) {
  std::set<int32_t> leftOut = VoidedRecords(files, receipts.Form);
  if (skipReceipt > 0) leftOut.insert(skipReceipt);
  if (leftOut.empty()) return;
  const int fileNo = files.OpenRecordFileToRead(receipts.DataFile, receipts.RecordLength);
  try {
    std::string record;
    for (const int32_t recNo : leftOut) {
      if (files.ReadFileRecord(fileNo, recNo, record)) visit(recNo, std::string_view(record));
    }
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
}

// ScanApplied's figures of the wanted numbers (all receipts but skipReceipt
// and the voided ones) from the receipt index, and into earlier, when it is
// given, those of the receipts before skipReceipt: the index says which
// numbers a later receipt paid on, and only the receipts after skipReceipt
// are read for those. False when the index cannot answer.
bool AppliedFromIndex(RecordFiles& files, const FileLayout& receipts, int32_t skipReceipt,
                      const std::set<std::string, std::less<>>& wanted, AppliedMap& applied,
                      AppliedMap* earlier) {
  if (receipts.RecordLength <= 0) return false;
  const ReceiptIndex index(files, receipts);
  if (!index.Usable()) return false;
  AppliedMap only;
  for (const std::string& number : wanted) {
    if (!number.empty()) only.Add(number, 0);
  }
  const ReceiptSlots slots(receipts);
  AppliedMap off;
  LeftOutReceipts(files, receipts, skipReceipt, [&](int32_t recNo, std::string_view record) {
    slots.Add(record, recNo, receipts.DataFile, off, &only);
  });
  std::set<std::string, std::less<>> late;
  for (const std::string& number : wanted) {
    if (number.empty()) continue;
    const ReceiptIndexFigure figure = index.Invoice(number);
    int64_t taken = 0;
    if (!off.Find(number, taken)) taken = 0;
    if (figure.Cents - taken != 0) applied.Add(number, figure.Cents - taken);
    if (figure.LastReceipt > skipReceipt) late.insert(number);
  }
  if (earlier == nullptr) return true;
  const AppliedMap later =
      ScanApplied(files, receipts, skipReceipt, &late, std::numeric_limits<int32_t>::max(), nullptr,
                  skipReceipt + 1);
  for (const std::string& number : wanted) {
    int64_t all = 0;
    int64_t after = 0;
    if (!applied.Find(number, all)) all = 0;
    if (!later.Find(number, after)) after = 0;
    if (all - after != 0) earlier->Add(number, all - after);
  }
  return true;
}

// ScanApplied's figures of the wanted numbers, from the receipt index when
// it can answer (and what the receipts before skipReceipt applied into
// earlier, when it is given).
AppliedMap AppliedTo(RecordFiles& files, const FileLayout& receipts, int32_t skipReceipt,
                     const std::set<std::string, std::less<>>& wanted,
                     AppliedMap* earlier = nullptr) {
  AppliedMap applied;
  if (wanted.empty()) return applied;
  AppliedMap before;
  if (AppliedFromIndex(files, receipts, skipReceipt, wanted, applied,
                       earlier != nullptr ? &before : nullptr)) {
    if (earlier != nullptr) *earlier = std::move(before);
    return applied;
  }
  applied = ScanApplied(files, receipts, skipReceipt, &wanted);
  // A receipt on file is told what the receipts saved before it paid (file
  // order is the order they were saved in).
  if (earlier != nullptr)
    *earlier = ScanApplied(files, receipts, skipReceipt, &wanted, skipReceipt - 1);
  return applied;
}

// The fields of an invoice that its balance is made of.
struct InvoiceFields {
  RecordField Number, Date, Account, Total;
  explicit InvoiceFields(const FileLayout& invoices)
      : Number(invoices.Field("INVNO")),
        Date(invoices.Field("INVDATE")),
        Account(invoices.Field("ACCT")),
        Total(invoices.Field("TOTAL")) {}
  // Invoice record recNo without what has been paid on it.
  InvoiceBalance Of(std::string_view record, int32_t recNo, const std::string& file) const {
    InvoiceBalance b;
    b.RecNo = recNo;
    b.Number = std::string(TrimmedBoth(FieldBytes(record, Number)));
    b.Account = std::string(TrimmedRight(FieldBytes(record, Account)));
    b.Day = FieldDay(record, Date);
    b.TotalCents = AmountCents(record, Total, file, recNo, "TOTAL");
    return b;
  }
};

void SetPaid(InvoiceBalance& b, const std::map<std::string, int64_t>& applied) {
  const auto paid = applied.find(b.Number);
  if (!b.Number.empty() && paid != applied.end()) b.PaidCents = paid->second;
}
void SetPaid(InvoiceBalance& b, const AppliedMap& applied) {
  int64_t cents = 0;
  if (applied.Find(b.Number, cents)) b.PaidCents = cents;
}

// Oldest first: by date, an invoice without one as new; equal dates keep
// the order they came in (file order).
void SortByAge(std::vector<InvoiceBalance>& open) {
  const auto age = [](const InvoiceBalance& b) { return b.Day == kNullDate ? 1 << 20 : b.Day; };
  const auto younger = [&age](const InvoiceBalance& a, const InvoiceBalance& b) {
    return age(a) < age(b);
  };
  // Most customers have a few open invoices: sorted in place, without the
  // buffer a stable sort takes (an insertion sort is stable too).
  if (open.size() > 16) {
    std::stable_sort(open.begin(), open.end(), younger);
    return;
  }
  for (size_t i = 1; i < open.size(); ++i) {
    for (size_t j = i; j > 0 && younger(open[j], open[j - 1]); --j) std::swap(open[j], open[j - 1]);
  }
}

// The invoices of the open data file whose record numbers are recNos, in
// that order, each kept only when keep says so (an index entry that no
// longer matches its record is passed over).
template <typename Keep>
std::vector<InvoiceBalance> ReadInvoicesAt(RecordFiles& files, const FileLayout& invoices,
                                           const std::vector<int32_t>& recNos, Keep&& keep) {
  std::vector<InvoiceBalance> found;
  if (recNos.empty()) return found;
  const InvoiceFields fields(invoices);
  // A voided invoice owes nothing and is no one's open invoice.
  const std::set<int32_t> voided = VoidedRecords(files, invoices.Form);
  const int fileNo = files.OpenRecordFile(invoices.DataFile, invoices.RecordLength);
  try {
    std::string record;
    for (const int32_t recNo : recNos) {
      if (voided.count(recNo) != 0) continue;
      if (!files.ReadFileRecord(fileNo, recNo, record)) continue;
      InvoiceBalance b = fields.Of(record, recNo, invoices.DataFile);
      if (keep(b)) found.push_back(std::move(b));
    }
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  return found;
}

}  // namespace

// The limit of 1e15 keeps the product within 1e17, well inside int64_t, and the finite test keeps
// NaN and infinities away from llround. Rounding matters because 19.99 * 100.0 is slightly below
// 1999: truncation would give 1998 cents, llround gives 1999.
int64_t Cents(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) > 1e15) return 0;
  return static_cast<int64_t>(std::llround(amount * 100.0));
}

std::map<std::string, int64_t> AppliedCents(const FileLayout& receipts,
                                            const std::vector<std::string>& records,
                                            int32_t skipReceipt) {
  const ReceiptSlots slots(receipts);
  std::map<std::string, int64_t> applied;
  for (size_t r = 0; r < records.size(); ++r) {
    const auto recNo = static_cast<int32_t>(r + 1);
    if (recNo != skipReceipt) slots.Add(records[r], recNo, receipts.DataFile, applied, nullptr);
  }
  return applied;
}

std::vector<InvoiceBalance> InvoiceBalances(const FileLayout& invoices,
                                            const std::vector<std::string>& records,
                                            const std::map<std::string, int64_t>& applied) {
  const InvoiceFields fields(invoices);
  std::vector<InvoiceBalance> all;
  all.reserve(records.size());
  for (size_t r = 0; r < records.size(); ++r) {
    all.push_back(fields.Of(records[r], static_cast<int32_t>(r + 1), invoices.DataFile));
    SetPaid(all.back(), applied);
  }
  return all;
}

std::vector<InvoiceBalance> OpenInvoicesOf(const std::vector<InvoiceBalance>& all,
                                           std::string_view account) {
  const std::string_view wanted = TrimmedRight(account);
  std::vector<InvoiceBalance> open;
  if (wanted.empty()) return open;
  for (const InvoiceBalance& b : all) {
    if (b.Account == wanted && b.BalanceCents() != 0) open.push_back(b);
  }
  // Invariant: `all` is in file order, so a stable sort keeps equal dates so.
  SortByAge(open);
  return open;
}

// Adds whole cents and divides once at the end, so no rounding error builds up. Open balances of
// 100.00 and -25.00 give 75.00.
double BalanceDue(const std::vector<InvoiceBalance>& all, std::string_view account) {
  int64_t due = 0;
  for (const InvoiceBalance& b : OpenInvoicesOf(all, account)) due += b.BalanceCents();
  return static_cast<double>(due) / 100.0;
}

// The order must follow the members of ReceivableLayouts, Invoices then Receipts; both are
// FileLayouts, so a swap would still compile.
ReceivableLayouts LoadReceivableLayouts(const std::string& library) {
  return {LoadFileLayout(library, "INVOI"), LoadFileLayout(library, "CUSTREC")};
}

std::vector<InvoiceBalance> ReadInvoiceBalances(RecordFiles& files,
                                                const ReceivableLayouts& layouts,
                                                int32_t skipReceipt) {
  const AppliedMap applied = ScanApplied(files, layouts.Receipts, skipReceipt, nullptr);
  std::vector<InvoiceBalance> all;
  const FileLayout& invoices = layouts.Invoices;
  if (invoices.RecordLength <= 0) return all;
  const InvoiceFields fields(invoices);
  const std::set<int32_t> voided = VoidedRecords(files, invoices.Form);
  const int fileNo = files.OpenRecordFile(invoices.DataFile, invoices.RecordLength);
  try {
    all.reserve(static_cast<size_t>(files.RecordFileCount(fileNo)));
    const auto ahead = [&](std::string_view record) {
      applied.Prefetch(TrimmedBoth(FieldBytes(record, fields.Number)));
    };
    ScanAhead(files, fileNo, static_cast<size_t>(invoices.RecordLength), ahead,
              [&](int32_t recNo, std::string_view record) {
                if (voided.count(recNo) != 0) return true;
                all.push_back(fields.Of(record, recNo, invoices.DataFile));
                SetPaid(all.back(), applied);
                return true;
              });
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  return all;
}

std::vector<InvoiceBalance> AccountOpenInvoices(RecordFiles& files,
                                                const ReceivableLayouts& layouts,
                                                int invoiceIndexNo, std::string_view account,
                                                int32_t skipReceipt) {
  const FileLayout& invoices = layouts.Invoices;
  const std::string_view wanted = TrimmedRight(account);
  const RecordField accountField = invoices.FieldNo(invoices.AlsoKeyField);
  if (wanted.empty() || invoices.RecordLength <= 0 || !accountField) return {};
  // The entries hold the account after the invoice number.
  const std::vector<int32_t> recNos =
      files.FindAllKeys(invoiceIndexNo, static_cast<int>(accountField.Size), wanted, KeyTrim::Right,
                        static_cast<int>(invoices.Key().Size));
  std::vector<InvoiceBalance> mine = ReadInvoicesAt(
      files, invoices, recNos, [wanted](const InvoiceBalance& b) { return b.Account == wanted; });
  std::set<std::string, std::less<>> numbers;
  for (const InvoiceBalance& b : mine) {
    if (!b.Number.empty()) numbers.insert(b.Number);
  }
  // A receipt on file is told what the receipts saved before it paid; a
  // new one comes after them all.
  AppliedMap earlier;
  const AppliedMap applied = AppliedTo(files, layouts.Receipts, skipReceipt, numbers,
                                       skipReceipt > 0 ? &earlier : nullptr);
  std::vector<InvoiceBalance> open;
  for (InvoiceBalance& b : mine) {
    SetPaid(b, applied);
    b.PaidBeforeCents = b.PaidCents;
    if (skipReceipt > 0) {
      int64_t cents = 0;
      b.PaidBeforeCents = earlier.Find(b.Number, cents) ? cents : 0;
    }
    if (b.BalanceCents() != 0) open.push_back(std::move(b));
  }
  SortByAge(open);
  return open;
}

namespace {

// The invoices whose trimmed numbers are in numbers, found through the
// index, in file order; firstOnly keeps the first of each number.
std::vector<InvoiceBalance> InvoicesNumbered(RecordFiles& files, const ReceivableLayouts& layouts,
                                             int invoiceIndexNo,
                                             const std::set<std::string, std::less<>>& numbers,
                                             int32_t skipReceipt, bool firstOnly) {
  const FileLayout& invoices = layouts.Invoices;
  std::vector<int32_t> recNos;
  const int width = static_cast<int>(invoices.Key().Size);
  for (const std::string& number : numbers) {
    if (number.empty()) continue;
    if (firstOnly) {
      const int32_t n = files.FindKey(invoiceIndexNo, width, number, KeyTrim::Both);
      if (n != kKeyNotFound) recNos.push_back(n);
    } else {
      const std::vector<int32_t> all =
          files.FindAllKeys(invoiceIndexNo, width, number, KeyTrim::Both);
      recNos.insert(recNos.end(), all.begin(), all.end());
    }
  }
  std::sort(recNos.begin(), recNos.end());
  recNos.erase(std::unique(recNos.begin(), recNos.end()), recNos.end());
  std::vector<InvoiceBalance> found = ReadInvoicesAt(
      files, invoices, recNos,
      [&numbers](const InvoiceBalance& b) { return numbers.find(b.Number) != numbers.end(); });
  const AppliedMap applied = AppliedTo(files, layouts.Receipts, skipReceipt, numbers);
  for (InvoiceBalance& b : found) SetPaid(b, applied);
  return found;
}

}  // namespace

std::map<std::string, InvoiceBalance> BalancesOfNumbers(
    RecordFiles& files, const ReceivableLayouts& layouts, int invoiceIndexNo,
    const std::set<std::string, std::less<>>& numbers, int32_t skipReceipt) {
  std::map<std::string, InvoiceBalance> balances;
  if (layouts.Invoices.RecordLength <= 0 || numbers.empty()) return balances;
  for (InvoiceBalance& b :
       InvoicesNumbered(files, layouts, invoiceIndexNo, numbers, skipReceipt, true)) {
    balances.emplace(b.Number, std::move(b));
  }
  return balances;
}

int KeepPaidFlags(RecordFiles& files, const ReceivableLayouts& layouts,
                  const std::set<std::string>& numbers, int invoiceIndexNo) {
  const RecordField paid = layouts.Invoices.Field("PAID");
  if (!paid || paid.Size != 1 || layouts.Invoices.RecordLength <= 0) return 0;
  std::vector<InvoiceBalance> all;
  if (invoiceIndexNo != 0 && !numbers.empty()) {
    // Only the invoices named are read, found through their index.
    const std::set<std::string, std::less<>> wanted(numbers.begin(), numbers.end());
    all = InvoicesNumbered(files, layouts, invoiceIndexNo, wanted, 0, false);
  } else {
    all = ReadInvoiceBalances(files, layouts);
  }
  if (!numbers.empty()) {
    std::erase_if(all,
                  [&numbers](const InvoiceBalance& b) { return numbers.count(b.Number) == 0; });
  }
  return SetPaidFlags(files, layouts, all);
}

int SetPaidFlags(RecordFiles& files, const ReceivableLayouts& layouts,
                 const std::vector<InvoiceBalance>& balances) {
  const RecordField paid = layouts.Invoices.Field("PAID");
  if (!paid || paid.Size != 1 || layouts.Invoices.RecordLength <= 0 || balances.empty()) return 0;
  const int fileNo = files.OpenRecordFile(layouts.Invoices.DataFile, layouts.Invoices.RecordLength);
  int changed = 0;
  std::string record;
  try {
    for (const InvoiceBalance& b : balances) {
      // An invoice of nothing owes nothing but has not been paid either: N.
      const bool nothing = b.TotalCents == 0 && b.PaidCents == 0;
      const char flag = !nothing && b.BalanceCents() <= 0 ? 'Y' : 'N';
      if (!files.ReadFileRecord(fileNo, b.RecNo, record)) continue;
      if (record[paid.At] == flag) continue;
      record[paid.At] = flag;
      files.WriteFileRecord(fileNo, b.RecNo, record);
      ++changed;
    }
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  return changed;
}

// Upper bounds are inclusive: day 30 is bucket 0, day 31 bucket 1, day 91 bucket 3. The result
// indexes BucketCents and must stay below kAgingBuckets.
int AgingBucket(int daysOld) {
  if (daysOld <= 30) return 0;
  if (daysOld <= 60) return 1;
  if (daysOld <= 90) return 2;
  return 3;
}

namespace {

// The statement of an account from its open invoices, oldest first.
CustomerStatement StatementFrom(std::string_view account, std::vector<InvoiceBalance> open,
                                int today) {
  CustomerStatement statement;
  statement.Account = std::string(TrimmedRight(account));
  statement.Lines.reserve(open.size());
  for (InvoiceBalance& b : open) {
    StatementLine line;
    line.Invoice = std::move(b);
    const InvoiceBalance& i = line.Invoice;
    line.DaysOld = i.Day == kNullDate ? 0 : std::max(0, today - i.Day);
    line.Bucket = AgingBucket(line.DaysOld);
    statement.BucketCents[static_cast<size_t>(line.Bucket)] += i.BalanceCents();
    statement.DueCents += i.BalanceCents();
    statement.Lines.push_back(std::move(line));
  }
  return statement;
}

}  // namespace

std::vector<CustomerStatement> ReadStatements(RecordFiles& files, const ReceivableLayouts& layouts,
                                              std::string_view account, int today) {
  std::vector<CustomerStatement> statements;
  const FileLayout& invoices = layouts.Invoices;
  if (invoices.RecordLength <= 0) return statements;
  const std::string_view only = TrimmedRight(account);
  const FileLayout& receipts = layouts.Receipts;
  // What the receipts paid per invoice and the credit per account: from the
  // receipts' index read whole, less what the voided receipts it counts
  // hold, or else from a pass over the receipts.
  ReceiptIndexTable table;
  if (receipts.RecordLength > 0) table = ReceiptIndex(files, receipts).ReadAll();
  const bool indexed = table.Usable();
  CreditMap credits;
  AppliedMap applied;
  if (indexed) {
    const ReceiptSlots slots(receipts);
    const RecordField received = receipts.Field("AMOUNT");
    const RecordField owner = receipts.Field("ACCT");
    LeftOutReceipts(files, receipts, 0, [&](int32_t recNo, std::string_view record) {
      slots.Add(record, recNo, receipts.DataFile, applied, nullptr);
      const int64_t left = UnappliedCents(record, recNo, receipts, slots, received);
      if (left != 0) credits[std::string(TrimmedRight(FieldBytes(record, owner)))] += left;
    });
  } else {
    applied =
        ScanApplied(files, receipts, 0, nullptr, std::numeric_limits<int32_t>::max(), &credits);
  }
  // What the receipts paid on a trimmed invoice number.
  const auto paidOn = [&](std::string_view number) {
    int64_t cents = 0;
    if (!applied.Find(number, cents)) cents = 0;
    // The voided receipts' part is what applied holds beside the index.
    return indexed ? table.Invoice(number).Cents - cents : cents;
  };
  // A customer's credit on account is taken off the balance due.
  const auto credited = [&](CustomerStatement st) {
    const auto found = credits.find(st.Account);
    int64_t credit = found != credits.end() ? found->second : 0;
    if (indexed) credit = table.Account(st.Account).Cents - credit;
    if (credit > 0) {
      st.CreditCents = credit;
      st.DueCents -= credit;
    }
    return st;
  };
  // The open invoices of each account as they come, in file order; an
  // account's statement is made when it is first met. An account's group
  // is found in a table of one word per account (the group's number + 1):
  // a node per account scattered over memory costs a cache miss for almost
  // every invoice. An account that ends in a NUL, which a word does not
  // tell apart, goes by name.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view a) const { return std::hash<std::string_view>{}(a); }
  };
  AppliedMap groupOf;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> byName;
  std::vector<std::string> accountOf;
  std::vector<std::vector<InvoiceBalance>> open;
  const auto groupFor = [&](std::string_view owner) {
    const auto made = [&] {
      accountOf.emplace_back(owner);
      open.emplace_back();
      return open.size() - 1;
    };
    if (owner.back() == '\0') {
      const auto at = byName.find(owner);
      if (at != byName.end()) return at->second;
      return byName.emplace(std::string(owner), made()).first->second;
    }
    int64_t number = 0;
    if (groupOf.Find(owner, number)) return static_cast<size_t>(number - 1);
    const size_t k = made();
    groupOf.Add(owner, static_cast<int64_t>(k) + 1);
    return k;
  };
  std::string last;
  size_t group = 0;
  const InvoiceFields fields(invoices);
  const std::set<int32_t> voided = VoidedRecords(files, invoices.Form);
  const int fileNo = files.OpenRecordFile(invoices.DataFile, invoices.RecordLength);
  try {
    const auto ahead = [&](std::string_view record) {
      const std::string_view number = TrimmedBoth(FieldBytes(record, fields.Number));
      if (indexed) {
        table.Prefetch(number);
      } else {
        applied.Prefetch(number);
      }
      groupOf.Prefetch(TrimmedRight(FieldBytes(record, fields.Account)));
    };
    ScanAhead(files, fileNo, static_cast<size_t>(invoices.RecordLength), ahead,
              [&](int32_t recNo, std::string_view record) {
                if (voided.count(recNo) != 0) return true;
                // A damaged total fails the statements whoever's invoice it is.
                const int64_t total =
                    AmountCents(record, fields.Total, invoices.DataFile, recNo, "TOTAL");
                const std::string_view owner = TrimmedRight(FieldBytes(record, fields.Account));
                if (owner.empty() || (!only.empty() && owner != only)) return true;
                const std::string_view number = TrimmedBoth(FieldBytes(record, fields.Number));
                const int64_t paid = number.empty() ? 0 : paidOn(number);
                if (total - paid == 0) return true;
                // Invoices of one customer often follow each other: no look-up for those.
                if (open.empty() || owner != last) {
                  group = groupFor(owner);
                  last = owner;
                }
                InvoiceBalance b;
                b.RecNo = recNo;
                b.Number = std::string(number);
                b.Account = std::string(owner);
                b.Day = FieldDay(record, fields.Date);
                b.TotalCents = total;
                b.PaidCents = paid;
                open[group].push_back(std::move(b));
                return true;
              });
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  if (!only.empty() && open.empty()) {
    statements.push_back(credited(StatementFrom(only, {}, today)));
    return statements;
  }
  std::vector<std::pair<std::string_view, size_t>> accounts;
  accounts.reserve(accountOf.size());
  for (size_t k = 0; k < accountOf.size(); ++k) accounts.emplace_back(accountOf[k], k);
  std::sort(accounts.begin(), accounts.end());
  statements.reserve(accounts.size());
  for (const auto& [a, k] : accounts) {
    SortByAge(open[k]);
    statements.push_back(credited(StatementFrom(a, std::move(open[k]), today)));
  }
  return statements;
}

int64_t CreditCents(RecordFiles& files, const ReceivableLayouts& layouts, std::string_view account,
                    int32_t skipReceipt) {
  const std::string wanted(TrimmedRight(account));
  if (wanted.empty()) return 0;
  const FileLayout& receipts = layouts.Receipts;
  if (receipts.RecordLength > 0) {
    const ReceiptIndex index(files, receipts);
    if (index.Usable()) {
      // The index counts every receipt: those left out are taken off.
      int64_t credit = index.Account(wanted).Cents;
      const ReceiptSlots slots(receipts);
      const RecordField received = receipts.Field("AMOUNT");
      const RecordField owner = receipts.Field("ACCT");
      LeftOutReceipts(files, receipts, skipReceipt, [&](int32_t recNo, std::string_view record) {
        if (TrimmedRight(FieldBytes(record, owner)) == wanted)
          credit -= UnappliedCents(record, recNo, receipts, slots, received);
      });
      return credit;
    }
  }
  // Only the credits are wanted: no invoice number is asked for.
  const std::set<std::string, std::less<>> none = {""};
  CreditMap credits;
  ScanApplied(files, layouts.Receipts, skipReceipt, &none, std::numeric_limits<int32_t>::max(),
              &credits);
  const auto credit = credits.find(wanted);
  return credit == credits.end() ? 0 : credit->second;
}

CustomerStatement StatementOf(const std::vector<InvoiceBalance>& all, std::string_view account,
                              int today) {
  return StatementFrom(account, OpenInvoicesOf(all, account), today);
}

std::vector<CustomerStatement> StatementsOf(const std::vector<InvoiceBalance>& all,
                                            std::string_view account, int today) {
  std::vector<CustomerStatement> statements;
  if (!TrimmedRight(account).empty()) {
    statements.push_back(StatementOf(all, account, today));
    return statements;
  }
  // One pass groups the open invoices by account, in file order; each group
  // is then sorted on its own, so the work grows with the invoices, not with
  // customers times invoices.
  std::map<std::string_view, std::vector<InvoiceBalance>> byAccount;
  std::string_view last;
  std::vector<InvoiceBalance>* group = nullptr;
  for (const InvoiceBalance& b : all) {
    if (b.Account.empty() || b.BalanceCents() == 0) continue;
    // Invoices of one customer often follow each other: no look-up for those.
    if (group == nullptr || b.Account != last) {
      group = &byAccount[b.Account];
      last = b.Account;
    }
    group->push_back(b);
  }
  statements.reserve(byAccount.size());
  for (auto& [a, open] : byAccount) {
    SortByAge(open);
    statements.push_back(StatementFrom(a, std::move(open), today));
  }
  return statements;
}

}  // namespace warble
