// Job costs billed into invoices.
#include "app/job_billing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "app/app_state.h"
#include "app/document_screens.h"
#include "data/record_files.h"
#include "app/record_screen.h"
#include "app/tasks.h"
#include "app/transaction_lookups.h"
#include "console/dates.h"
#include "console/text.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

constexpr int kInvoiceLines = 8;

// Where an entry file keeps what billing reads.
struct EntryLayout {
  const char* File;
  int RecordLength;
  size_t CodeAt;         // employee number or material code (8)
  size_t NameAt;         // employee name or material description (32)
  size_t QuantityAt;     // hours or quantity used (single)
  size_t TotalAt;        // total job cost (double)
  size_t InvoicedAt;     // Y once billed
};

constexpr EntryLayout kLabor{"LABEXP.DB", 256, 179, 187, 227, 247, 255};
constexpr EntryLayout kMaterial{"MATEXP.DB", 190, 129, 137, 177, 181, 189};

const EntryLayout& LayoutOf(JobCostFile file) {
  return file == JobCostFile::Labor ? kLabor : kMaterial;
}

// Bytes at..at+len-1 (fewer where the record is short).
std::string_view Field(std::string_view record, size_t at, size_t len) {
  return at < record.size() ? record.substr(at, len) : std::string_view();
}

// A stored single or double that is empty or no number counts as 0.
double SingleAt(std::string_view record, size_t at) {
  if (at + 4 > record.size()) return 0.0;
  const uint32_t bits = le::U32(record, at);
  const double v = static_cast<double>(std::bit_cast<float>(bits));
  return bits == kNullSingleBits || !std::isfinite(v) || std::fabs(v) > 1e12 ? 0.0 : v;
}
double DoubleAt(std::string_view record, size_t at) {
  if (at + 8 > record.size()) return 0.0;
  const double v = le::Double(record, at);
  return !std::isfinite(v) || v <= std::bit_cast<double>(kNullDoubleBits) || std::fabs(v) > 1e15
             ? 0.0
             : v;
}

// Whether an entry belongs to the account and waits to be billed.
bool Billable(std::string_view record, const EntryLayout& layout, std::string_view account) {
  if (record.empty() || record[0] != 'Y') return false;
  if (layout.InvoicedAt < record.size() && record[layout.InvoicedAt] == 'Y') return false;
  return TrimRight(Field(record, 1, 8)) == account;
}

// An entry's date: month and day, "" for none.
std::string MonthDay(std::string_view record) {
  if (record.size() < 11) return {};
  const int16_t days = le::S16(record, 9);
  if (days == kNullDate) return {};
  return DaysToDate(days).substr(0, 5);
}

// Collects the groups of one entry file.
void Group(JobCostFile file, std::string_view account, const std::vector<std::string>& records,
           const std::vector<BilledEntry>& skip, std::vector<BillingGroup>& groups) {
  const EntryLayout& layout = LayoutOf(file);
  std::map<std::string, size_t> byCode;
  // Per labor group: the earliest and latest entry dates.
  std::map<size_t, std::pair<int, int>> spans;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& record = records[i];
    const BilledEntry entry{file, static_cast<int32_t>(i + 1)};
    if (!Billable(record, layout, account)) continue;
    if (std::find(skip.begin(), skip.end(), entry) != skip.end()) continue;
    const std::string code(TrimBoth(Field(record, layout.CodeAt, 8)));
    auto [it, fresh] = byCode.emplace(code, groups.size());
    if (fresh) {
      BillingGroup g;
      const std::string name(TrimBoth(Field(record, layout.NameAt, 32)));
      if (file == JobCostFile::Labor) {
        g.Description = "Labor: " + (name.empty() ? code : name);
      } else {
        g.Code = code;
        g.Description = name.empty() ? "Material " + code : name;
      }
      groups.push_back(std::move(g));
    }
    BillingGroup& g = groups[it->second];
    g.Quantity += SingleAt(record, layout.QuantityAt);
    g.Amount += DoubleAt(record, layout.TotalAt);
    g.Entries.push_back(entry);
    if (file == JobCostFile::Labor && record.size() >= 11) {
      const int16_t days = le::S16(record, 9);
      if (days != kNullDate) {
        auto [span, first] = spans.emplace(it->second, std::make_pair(days, days));
        if (!first) {
          span->second.first = std::min<int>(span->second.first, days);
          span->second.second = std::max<int>(span->second.second, days);
        }
      }
    }
  }
  for (const auto& [index, span] : spans) {
    const std::string from = DaysToDate(span.first).substr(0, 5);
    const std::string to = DaysToDate(span.second).substr(0, 5);
    groups[index].Description += ", " + from + (span.first == span.second ? "" : " to " + to);
  }
  for (BillingGroup& g : groups) g.Amount = std::nearbyint(g.Amount * 100.0) / 100.0;
}

// Every record of an entry file, in order.
std::vector<std::string> ReadEntries(const EntryLayout& layout) {
  std::vector<std::string> records;
  const int fileNo = OpenRecordFile(layout.File, layout.RecordLength);
  ScanRecords(fileNo, 1, [&records](int32_t, std::string_view record) {
    records.emplace_back(record);
    return true;
  });
  CloseRecordFile(fileNo);
  return records;
}

// Whether a screen text holds nothing but blanks, zeros and the signs of
// an empty amount.
bool BlankOrZero(const std::string& text) {
  return text.find_first_not_of(" $.,0") == std::string::npos;
}

// Whether invoice line j (its code field k) is free for a billed line.
bool LineFree(int k) {
  const AppState& app = App();
  if (static_cast<size_t>(k + 3) >= app.Values.size()) return false;
  return TrimBoth(app.Values[static_cast<size_t>(k)][0]).empty() &&
         TrimBoth(app.Values[static_cast<size_t>(k + 1)][0]).empty() &&
         BlankOrZero(app.Values[static_cast<size_t>(k + 2)][0]) &&
         BlankOrZero(app.Values[static_cast<size_t>(k + 3)][0]);
}

// Puts a group into the line whose code field is k: the quantity as the
// line shows it, the unit price that quantity gives, and the group's total
// as the line's amount, to the cent, whatever the price rounds to.
void FillLine(int k, const BillingGroup& g) {
  AppState& app = App();
  PutFieldText(k, g.Code);
  PutFieldText(k + 1, g.Description);
  PutFieldNumber(k + 2, g.Quantity == 0.0 ? 1.0 : g.Quantity);
  StoreFields(k, k + 2);
  double shown = 0.0;
  int16_t error = 0;
  ParseNumber(app.Values[static_cast<size_t>(k + 2)][0], error, shown);
  if (error != 0 || shown == 0.0) {
    PutFieldNumber(k + 2, 1.0);
    StoreFields(k + 2, k + 2);
    shown = 1.0;
  }
  PutFieldNumber(k + 3, g.Amount / shown);
  StoreFields(k + 3, k + 3);
  RecalcField(k + 2);
  RecalcField(k + 3);
  PutFieldNumber(k + 4, g.Amount);
  StoreFields(k + 4, k + 4);
  RecalcField(k + 4);
  ShowFieldRange(k, k + 4);
}

}  // namespace

std::vector<BillingGroup> BillableGroups(std::string_view account,
                                         const std::vector<std::string>& laborRecords,
                                         const std::vector<std::string>& materialRecords,
                                         const std::vector<BilledEntry>& skip) {
  std::vector<BillingGroup> groups;
  const std::string_view wanted = TrimRight(account);
  if (wanted.empty()) return groups;
  Group(JobCostFile::Labor, wanted, laborRecords, skip, groups);
  std::vector<BillingGroup> material;
  Group(JobCostFile::Material, wanted, materialRecords, skip, material);
  for (BillingGroup& g : material) groups.push_back(std::move(g));
  return groups;
}

void JobBilling::DropChangedLines() {
  const AppState& app = App();
  std::erase_if(lines_, [&app](const Line& line) {
    const size_t d = static_cast<size_t>(line.Field + 1);
    return d >= app.Values.size() || TrimBoth(app.Values[d][0]) != line.Description;
  });
}

void JobBilling::BillJobCosts() {
  AppState& app = App();
  if (app.Values.size() <= static_cast<size_t>(InvoiceLineField(kInvoiceLines - 1) + 4)) return;
  const std::string account(TrimRight(std::string_view(app.Values[3][0])));
  if (account.empty()) {
    ShowMessageForm("BILLACCT");
    return;
  }
  DropChangedLines();
  std::vector<BilledEntry> pending;
  for (const Line& line : lines_) {
    pending.insert(pending.end(), line.Entries.begin(), line.Entries.end());
  }
  const std::vector<BillingGroup> groups =
      BillableGroups(account, ReadEntries(kLabor), ReadEntries(kMaterial), pending);
  if (groups.empty()) {
    ShowMessageForm("BILLNONE");
    return;
  }
  size_t next = 0;
  for (int j = 0; j < kInvoiceLines && next < groups.size(); ++j) {
    const int k = InvoiceLineField(j);
    if (!LineFree(k)) continue;
    FillLine(k, groups[next]);
    lines_.push_back({k, std::string(TrimBoth(app.Values[static_cast<size_t>(k + 1)][0])),
                      groups[next].Entries});
    ++next;
  }
  if (next > 0) app.Edit.Changed = -1;
  size_t left = 0;
  for (size_t i = next; i < groups.size(); ++i) left += groups[i].Entries.size();
  if (left > 0) {
    PickForm(app.LibraryName, "BILLLEFT", {{"LEFT", std::to_string(left)}});
  }
  app.Action = kEditPrepare;
}

void JobBilling::MarkBilled() {
  DropChangedLines();
  for (const JobCostFile file : {JobCostFile::Labor, JobCostFile::Material}) {
    const EntryLayout& layout = LayoutOf(file);
    std::vector<int32_t> recNos;
    for (const Line& line : lines_) {
      for (const BilledEntry& e : line.Entries) {
        if (e.File == file) recNos.push_back(e.RecNo);
      }
    }
    if (recNos.empty()) continue;
    const int fileNo = OpenRecordFile(layout.File, layout.RecordLength);
    std::string record;
    for (const int32_t recNo : recNos) {
      if (!ReadFileRecord(fileNo, recNo, record)) continue;
      record[layout.InvoicedAt] = 'Y';
      WriteFileRecord(fileNo, recNo, record);
    }
    CloseRecordFile(fileNo);
  }
  lines_.clear();
}

}  // namespace warble
