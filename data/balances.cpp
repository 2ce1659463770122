// Invoice balances, open invoices, statements and the Paid flags.
#include "data/balances.h"

#include <algorithm>
#include <cmath>

#include "data/record_files.h"
#include "forms/field_model.h"

namespace warble {

namespace {

constexpr int kReceiptSlots = 8;

// s without leading and trailing blanks and NULs.
std::string_view TrimmedBoth(std::string_view s) {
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

// Every record of an open file, in order.
std::vector<std::string> AllRecords(const RecordFiles& files, int fileNo) {
  std::vector<std::string> records;
  files.ScanRecords(fileNo, 1, [&records](int32_t, std::string_view record) {
    records.emplace_back(record);
    return true;
  });
  return records;
}

// The records of a layout's data file in the data directory (none when the
// form could not be read).
std::vector<std::string> ReadAll(RecordFiles& files, const FileLayout& layout) {
  if (layout.RecordLength <= 0) return {};
  const int fileNo = files.OpenRecordFile(layout.DataFile, layout.RecordLength);
  std::vector<std::string> records = AllRecords(files, fileNo);
  files.CloseRecordFile(fileNo);
  return records;
}

}  // namespace

int64_t Cents(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) > 1e15) return 0;
  return static_cast<int64_t>(std::llround(amount * 100.0));
}

std::map<std::string, int64_t> AppliedCents(const FileLayout& receipts,
                                            const std::vector<std::string>& records,
                                            int32_t skipReceipt) {
  std::array<RecordField, kReceiptSlots> numbers{};
  std::array<RecordField, kReceiptSlots> amounts{};
  for (int j = 0; j < kReceiptSlots; ++j) {
    numbers[static_cast<size_t>(j)] = receipts.Field("INV" + std::to_string(j + 1));
    amounts[static_cast<size_t>(j)] = receipts.Field("APPL" + std::to_string(j + 1));
  }
  std::map<std::string, int64_t> applied;
  for (size_t r = 0; r < records.size(); ++r) {
    if (static_cast<int32_t>(r + 1) == skipReceipt) continue;
    for (int j = 0; j < kReceiptSlots; ++j) {
      const RecordField& n = numbers[static_cast<size_t>(j)];
      if (!n) continue;
      const std::string number(TrimmedBoth(FieldBytes(records[r], n)));
      if (number.empty()) continue;
      const int64_t cents =
          Cents(FieldNumber(records[r], amounts[static_cast<size_t>(j)]).value_or(0.0));
      if (cents != 0) applied[number] += cents;
    }
  }
  return applied;
}

std::vector<InvoiceBalance> InvoiceBalances(const FileLayout& invoices,
                                            const std::vector<std::string>& records,
                                            const std::map<std::string, int64_t>& applied) {
  const RecordField number = invoices.Field("INVNO");
  const RecordField date = invoices.Field("INVDATE");
  const RecordField account = invoices.Field("ACCT");
  const RecordField total = invoices.Field("TOTAL");
  std::vector<InvoiceBalance> all;
  all.reserve(records.size());
  for (size_t r = 0; r < records.size(); ++r) {
    InvoiceBalance b;
    b.RecNo = static_cast<int32_t>(r + 1);
    b.Number = std::string(TrimmedBoth(FieldBytes(records[r], number)));
    b.Account = std::string(TrimmedRight(FieldBytes(records[r], account)));
    b.Day = FieldDay(records[r], date);
    b.TotalCents = Cents(FieldNumber(records[r], total).value_or(0.0));
    const auto paid = applied.find(b.Number);
    if (!b.Number.empty() && paid != applied.end()) b.PaidCents = paid->second;
    all.push_back(std::move(b));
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
  // An invoice without a date counts as new, as its statement ages it.
  const auto age = [](const InvoiceBalance& b) { return b.Day == kNullDate ? 1 << 20 : b.Day; };
  std::stable_sort(
      open.begin(), open.end(),
      [&age](const InvoiceBalance& a, const InvoiceBalance& b) { return age(a) < age(b); });
  return open;
}

double BalanceDue(const std::vector<InvoiceBalance>& all, std::string_view account) {
  int64_t due = 0;
  for (const InvoiceBalance& b : OpenInvoicesOf(all, account)) due += b.BalanceCents();
  return static_cast<double>(due) / 100.0;
}

ReceivableLayouts LoadReceivableLayouts(const std::string& library) {
  return {LoadFileLayout(library, "INVOI"), LoadFileLayout(library, "CUSTREC")};
}

std::vector<InvoiceBalance> ReadInvoiceBalances(RecordFiles& files,
                                                const ReceivableLayouts& layouts,
                                                int32_t skipReceipt) {
  const std::map<std::string, int64_t> applied =
      AppliedCents(layouts.Receipts, ReadAll(files, layouts.Receipts), skipReceipt);
  return InvoiceBalances(layouts.Invoices, ReadAll(files, layouts.Invoices), applied);
}

int KeepPaidFlags(RecordFiles& files, const ReceivableLayouts& layouts,
                  const std::set<std::string>& numbers) {
  const RecordField paid = layouts.Invoices.Field("PAID");
  if (!paid || paid.Size != 1 || layouts.Invoices.RecordLength <= 0) return 0;
  const std::vector<InvoiceBalance> all = ReadInvoiceBalances(files, layouts);
  const int fileNo = files.OpenRecordFile(layouts.Invoices.DataFile, layouts.Invoices.RecordLength);
  int changed = 0;
  std::string record;
  for (const InvoiceBalance& b : all) {
    if (!numbers.empty() && numbers.count(b.Number) == 0) continue;
    // An invoice of nothing owes nothing but has not been paid either: N.
    const bool nothing = b.TotalCents == 0 && b.PaidCents == 0;
    const char flag = !nothing && b.BalanceCents() <= 0 ? 'Y' : 'N';
    files.ReadFileRecord(fileNo, b.RecNo, record);
    if (record[paid.At] == flag) continue;
    record[paid.At] = flag;
    files.WriteFileRecord(fileNo, b.RecNo, record);
    ++changed;
  }
  files.CloseRecordFile(fileNo);
  return changed;
}

int AgingBucket(int daysOld) {
  if (daysOld <= 30) return 0;
  if (daysOld <= 60) return 1;
  if (daysOld <= 90) return 2;
  return 3;
}

CustomerStatement StatementOf(const std::vector<InvoiceBalance>& all, std::string_view account,
                              int today) {
  CustomerStatement statement;
  statement.Account = std::string(TrimmedRight(account));
  for (const InvoiceBalance& b : OpenInvoicesOf(all, account)) {
    StatementLine line;
    line.Invoice = b;
    line.DaysOld = b.Day == kNullDate ? 0 : std::max(0, today - b.Day);
    line.Bucket = AgingBucket(line.DaysOld);
    statement.BucketCents[static_cast<size_t>(line.Bucket)] += b.BalanceCents();
    statement.DueCents += b.BalanceCents();
    statement.Lines.push_back(std::move(line));
  }
  return statement;
}

std::vector<CustomerStatement> StatementsOf(const std::vector<InvoiceBalance>& all,
                                            std::string_view account, int today) {
  std::vector<CustomerStatement> statements;
  if (!TrimmedRight(account).empty()) {
    statements.push_back(StatementOf(all, account, today));
    return statements;
  }
  std::set<std::string> accounts;
  for (const InvoiceBalance& b : all) {
    if (!b.Account.empty() && b.BalanceCents() != 0) accounts.insert(b.Account);
  }
  for (const std::string& a : accounts) statements.push_back(StatementOf(all, a, today));
  return statements;
}

}  // namespace warble
