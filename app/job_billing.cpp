// Job costs billed into invoices.
#include "app/job_billing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/master_lookups.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/dates.h"
#include "console/text.h"
#include "data/record_files.h"
#include "forms/field_format.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// The fields of an entry file that billing reads, found by name in its form
// (data/file_layouts.h).
struct EntryFields {
  RecordField Billable;  // Y when the entry is to be billed
  RecordField Account;   // the job's customer account
  RecordField Date;      // the entry date
  RecordField Code;      // employee number or material code
  RecordField Name;      // employee name or material description
  RecordField Quantity;  // hours or quantity used
  RecordField Total;     // total job cost
  RecordField Invoiced;  // Y once billed
};

EntryFields FieldsOf(JobCostFile file, const FileLayout& layout) {
  const bool labor = file == JobCostFile::Labor;
  return EntryFields{layout.Field("BILL"),
                     layout.Field("ACCT"),
                     layout.Field("ENTRYDT"),
                     layout.Field(labor ? "EMPNO" : "MATL"),
                     layout.Field(labor ? "EMPNAME" : "MATDESC"),
                     layout.Field(labor ? "HOURS" : "QTY"),
                     layout.Field("TOTAL"),
                     layout.Field("INVOICED")};
}

// The form of an entry file.
const char* FormOf(JobCostFile file) { return file == JobCostFile::Labor ? "LABEXP" : "MATEXP"; }

// A stored number that is empty, no number or beyond any real entry counts 0.
double AmountOr0(std::string_view record, const RecordField& field, double limit) {
  const double v = FieldNumber(record, field).value_or(0.0);
  return std::fabs(v) > limit ? 0.0 : v;
}

// Whether an entry belongs to the account and waits to be billed.
bool Billable(std::string_view record, const EntryFields& f, std::string_view account) {
  if (FieldBytes(record, f.Billable) != "Y") return false;
  if (FieldBytes(record, f.Invoiced) == "Y") return false;
  return TrimRight(FieldBytes(record, f.Account)) == account;
}

// Whether an entry belongs to the account, is not invoiced and is not
// marked billable: work no invoice will bill unless it is marked Y.
bool NotBillable(std::string_view record, const EntryFields& f, std::string_view account) {
  if (FieldBytes(record, f.Billable) == "Y") return false;
  if (FieldBytes(record, f.Invoiced) == "Y") return false;
  return TrimRight(FieldBytes(record, f.Account)) == account;
}

// A figure to the cent.
double ToCents(double v) { return std::nearbyint(v * 100.0) / 100.0; }

// A quantity as a description tells it: 3, 2.5, 0.25.
std::string QuantityWords(double q) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", q);
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

// The group's line as it multiplies out: labor is its hours at the billed
// rate rounded to the cent; material its quantity at the price per unit
// when that gives the entries' amount to the cent, otherwise (cost plus a
// markup does not divide evenly, or no quantity was kept) one of it at the
// amount, the quantity used told in the description. The group's amount is
// then the line's: quantity times unit price, to the cent.
void SplitIntoQuantityAndPrice(JobCostFile file, BillingGroup& g) {
  const double amount = ToCents(g.Amount);
  const double quantity = ToCents(g.Quantity);
  if (quantity == 0) {
    g.Quantity = 1;
    g.UnitPrice = amount;
  } else {
    g.Quantity = quantity;
    g.UnitPrice = ToCents(amount / quantity);
    if (file == JobCostFile::Material && ToCents(quantity * g.UnitPrice) != amount) {
      g.Detail = QuantityWords(quantity) + " used";
      g.Quantity = 1;
      g.UnitPrice = amount;
    }
  }
  g.Amount = ToCents(g.Quantity * g.UnitPrice);
}

// Collects the groups of one entry file.
void Group(JobCostFile file, const FileLayout& layout, std::string_view account,
           const std::vector<std::string>& records, const std::vector<BilledEntry>& skip,
           std::vector<BillingGroup>& groups) {
  const EntryFields f = FieldsOf(file, layout);
  std::map<std::string, size_t> byCode;
  // Per labor group: the earliest and latest entry dates.
  std::map<size_t, std::pair<int, int>> spans;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& record = records[i];
    const BilledEntry entry{file, static_cast<int32_t>(i + 1)};
    if (!Billable(record, f, account)) continue;
    if (std::find(skip.begin(), skip.end(), entry) != skip.end()) continue;
    const std::string code(TrimBoth(FieldBytes(record, f.Code)));
    auto [it, fresh] = byCode.emplace(code, groups.size());
    if (fresh) {
      BillingGroup g;
      const std::string name(TrimBoth(FieldBytes(record, f.Name)));
      if (file == JobCostFile::Labor) {
        g.Description = "Labor: " + (name.empty() ? code : name);
      } else {
        g.Code = code;
        g.Description = name.empty() ? "Material " + code : name;
      }
      groups.push_back(std::move(g));
    }
    BillingGroup& g = groups[it->second];
    g.Quantity += AmountOr0(record, f.Quantity, 1e12);
    // Random bytes in an entry's total are named, never billed as 0.
    g.Amount += FieldAmount(record, f.Total, layout.DataFile, static_cast<int32_t>(i + 1), "TOTAL")
                    .value_or(0.0);
    g.Entries.push_back(entry);
    if (file == JobCostFile::Labor) {
      const int days = FieldDay(record, f.Date);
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
  for (BillingGroup& g : groups) SplitIntoQuantityAndPrice(file, g);
}

// Every record of an entry file, in order.
std::vector<std::string> ReadEntries(const ScreenContext& app, const FileLayout& layout) {
  std::vector<std::string> records;
  const int fileNo = app.Files.OpenRecordFile(layout.DataFile, layout.RecordLength);
  app.Files.ScanRecords(fileNo, 1, [&records](int32_t, std::string_view record) {
    records.emplace_back(record);
    return true;
  });
  app.Files.CloseRecordFile(fileNo);
  return records;
}

// Whether a screen text holds nothing but blanks, zeros and the signs of
// an empty amount.
bool BlankOrZero(const std::string& text) {
  return text.find_first_not_of(" $.,0") == std::string::npos;
}

// Whether an invoice line is free for a billed line.
bool LineFree(const FormLine& line) {
  return TrimBoth(line.Get("CODE")).empty() && TrimBoth(line.Get("DESC")).empty() &&
         BlankOrZero(line.Get("QTY")) && BlankOrZero(line.Get("PRICE"));
}

// The group's description in a field `width` wide: its detail kept whole
// after it, the name shortened to make room.
std::string DescriptionIn(const BillingGroup& g, int width) {
  if (g.Detail.empty()) return g.Description;
  const std::string detail = " (" + g.Detail + ")";
  const size_t room = static_cast<size_t>(std::max(0, width)) > detail.size()
                          ? static_cast<size_t>(width) - detail.size()
                          : 0;
  return std::string(TrimRight(std::string_view(g.Description).substr(0, room))) + detail;
}

// Puts a group into an invoice line: its quantity and unit price, and the
// form works the line's amount and the totals out from them.
void FillLine(FormLine line, const BillingGroup& g) {
  line.Set("CODE", g.Code);
  line.Set("DESC", DescriptionIn(g, line.Width("DESC")));
  line.SetNumber("QTY", g.Quantity);
  line.SetNumber("PRICE", g.UnitPrice);
}

}  // namespace

const char* BilledByFileOf(JobCostFile file) {
  return file == JobCostFile::Labor ? "LABBILL.DB" : "MATBILL.DB";
}

std::string BilledOnInvoice(RecordFiles& files, JobCostFile file, int32_t recNo) {
  if (recNo < 1) return {};
  const int fileNo = files.OpenRecordFileToRead(BilledByFileOf(file), kBilledByLength);
  std::string record;
  const bool found = files.ReadFileRecord(fileNo, recNo, record);
  files.CloseRecordFile(fileNo);
  if (!found) return {};
  return std::string(TrimBoth(std::string_view(record).substr(0, 10)));
}

namespace {

// Visits the billed-by records of both entry files, and the vendor bills,
// that name invoice number: the file, the entry and the invoice line.
void ForEachBilledBy(const ScreenContext& app, std::string_view number,
                     const std::function<void(JobCostFile, int32_t, int)>& visit) {
  const std::string wanted(TrimBoth(number));
  if (wanted.empty()) return;
  for (const JobCostFile file : {JobCostFile::Labor, JobCostFile::Material}) {
    std::vector<std::pair<int32_t, int>> found;
    const int byNo = app.Files.OpenRecordFileToRead(BilledByFileOf(file), kBilledByLength);
    try {
      app.Files.ScanRecords(byNo, 1, [&](int32_t recNo, std::string_view record) {
        if (TrimBoth(record.substr(0, 10)) != wanted) return true;
        const std::string digits(TrimBoth(record.substr(10, 2)));
        const int line = digits.empty() ? 0 : std::atoi(digits.c_str());
        found.emplace_back(recNo, line);
        return true;
      });
    } catch (...) {
      app.Files.CloseRecordFile(byNo);
      throw;
    }
    app.Files.CloseRecordFile(byNo);
    for (const auto& [recNo, line] : found) visit(file, recNo, line);
  }
  // A vendor bill names the invoice that billed it in its own record.
  const FileLayout bills = LoadFileLayout(app.LibraryName, "VENDBILL");
  for (const VendorBill& b : ReadVendorBills(app.Files, bills)) {
    if (b.Invoiced && b.BilledBy == wanted) visit(JobCostFile::VendorBill, b.RecNo, b.BilledLine);
  }
}

}  // namespace

int GiveBackBilledEntries(const ScreenContext& app, std::string_view number,
                          const std::vector<int>& lines) {
  std::vector<std::pair<JobCostFile, int32_t>> entries;
  ForEachBilledBy(app, number, [&](JobCostFile file, int32_t recNo, int line) {
    if (lines.empty() || std::find(lines.begin(), lines.end(), line) != lines.end())
      entries.emplace_back(file, recNo);
  });
  for (const JobCostFile file : {JobCostFile::Labor, JobCostFile::Material}) {
    const FileLayout layout = LoadFileLayout(app.LibraryName, FormOf(file));
    const RecordField invoiced = FieldsOf(file, layout).Invoiced;
    const int fileNo = app.Files.OpenRecordFile(layout.DataFile, layout.RecordLength);
    const int byNo = app.Files.OpenRecordFile(BilledByFileOf(file), kBilledByLength);
    std::string record;
    for (const auto& [f, recNo] : entries) {
      if (f != file) continue;
      if (app.Files.ReadFileRecord(fileNo, recNo, record) && invoiced &&
          invoiced.At < record.size() && record[invoiced.At] != 'N') {
        record[invoiced.At] = 'N';
        app.Files.WriteFileRecord(fileNo, recNo, record);
      }
      app.Files.WriteFileRecord(byNo, recNo, std::string(kBilledByLength, ' '));
    }
    app.Files.CloseRecordFile(byNo);
    app.Files.CloseRecordFile(fileNo);
  }
  if (std::any_of(entries.begin(), entries.end(),
                  [](const auto& e) { return e.first == JobCostFile::VendorBill; })) {
    const FileLayout bills = LoadFileLayout(app.LibraryName, "VENDBILL");
    const int fileNo = app.Files.OpenRecordFile(bills.DataFile, bills.RecordLength);
    for (const auto& [f, recNo] : entries) {
      if (f == JobCostFile::VendorBill) SetVendorBillInvoice(app.Files, fileNo, bills, recNo, "");
    }
    app.Files.CloseRecordFile(fileNo);
  }
  return static_cast<int>(entries.size());
}

std::vector<int> BilledLinesOf(const ScreenContext& app, std::string_view number) {
  std::vector<int> lines;
  ForEachBilledBy(app, number, [&lines](JobCostFile, int32_t, int line) {
    if (line > 0 && std::find(lines.begin(), lines.end(), line) == lines.end())
      lines.push_back(line);
  });
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::set<int> MaterialBilledLinesOf(const ScreenContext& app, std::string_view number) {
  std::set<int> lines;
  ForEachBilledBy(app, number, [&lines](JobCostFile file, int32_t, int line) {
    if (file == JobCostFile::Material && line > 0) lines.insert(line);
  });
  return lines;
}

std::vector<BillingGroup> BillableGroups(std::string_view account, const FileLayout& labor,
                                         const std::vector<std::string>& laborRecords,
                                         const FileLayout& material,
                                         const std::vector<std::string>& materialRecords,
                                         const std::vector<BilledEntry>& skip) {
  std::vector<BillingGroup> groups;
  const std::string_view wanted = TrimRight(account);
  if (wanted.empty()) return groups;
  Group(JobCostFile::Labor, labor, wanted, laborRecords, skip, groups);
  std::vector<BillingGroup> materialGroups;
  Group(JobCostFile::Material, material, wanted, materialRecords, skip, materialGroups);
  for (BillingGroup& g : materialGroups) groups.push_back(std::move(g));
  return groups;
}

std::vector<BillingGroup> VendorBillGroups(std::string_view account,
                                           const std::vector<VendorBill>& bills,
                                           const std::vector<BilledEntry>& skip) {
  std::vector<BillingGroup> groups;
  for (const VendorBill& b : BillableVendorBills(bills, account)) {
    const BilledEntry entry{JobCostFile::VendorBill, b.RecNo};
    if (std::find(skip.begin(), skip.end(), entry) != skip.end()) continue;
    BillingGroup g;
    g.Description = b.Description.empty() ? "Vendor bill" : b.Description;
    g.Detail = b.Vendor + (b.Number.empty() ? "" : " " + b.Number);
    // The cost plus markup, as the bill's own total works it out.
    g.Quantity = 1;
    g.UnitPrice = ToCents(b.Amount() + b.Amount() * b.MarkupRate / 100.0);
    g.Amount = g.UnitPrice;
    g.Entries.push_back(entry);
    groups.push_back(std::move(g));
  }
  return groups;
}

int32_t NotBillableCount(std::string_view account, const FileLayout& labor,
                         const std::vector<std::string>& laborRecords, const FileLayout& material,
                         const std::vector<std::string>& materialRecords) {
  const std::string_view wanted = TrimRight(account);
  if (wanted.empty()) return 0;
  int32_t count = 0;
  const auto countIn = [&](JobCostFile file, const FileLayout& layout,
                           const std::vector<std::string>& records) {
    const EntryFields f = FieldsOf(file, layout);
    for (const std::string& record : records) {
      if (NotBillable(record, f, wanted)) ++count;
    }
  };
  countIn(JobCostFile::Labor, labor, laborRecords);
  countIn(JobCostFile::Material, material, materialRecords);
  return count;
}

void JobBilling::DropChangedLines() {
  const ScreenContext& app = app_;
  std::erase_if(lines_, [&app](const Line& line) {
    const int desc = app.Form.Field("DESC" + std::to_string(line.Number));
    return desc == 0 || TrimBoth(app.Form.Values[static_cast<size_t>(desc)][0]) != line.Description;
  });
}

void JobBilling::BillJobCosts() {
  const ScreenContext& app = app_;
  if (!app.Form.HasLine(1, "CODE")) return;
  const std::string account(TrimRight(app.Form.Get("ACCT")));
  if (account.empty()) {
    ShowMessageForm(app, "BILLACCT");
    return;
  }
  DropChangedLines();
  std::vector<BilledEntry> pending;
  for (const Line& line : lines_) {
    pending.insert(pending.end(), line.Entries.begin(), line.Entries.end());
  }
  const FileLayout labor = LoadFileLayout(app.LibraryName, FormOf(JobCostFile::Labor));
  const FileLayout material = LoadFileLayout(app.LibraryName, FormOf(JobCostFile::Material));
  const std::vector<std::string> laborRecords = ReadEntries(app, labor);
  const std::vector<std::string> materialRecords = ReadEntries(app, material);
  std::vector<BillingGroup> groups =
      BillableGroups(account, labor, laborRecords, material, materialRecords, pending);
  // Subcontractors, rentals and fees billed on: a line per bill after the
  // labor and material.
  const FileLayout bills = LoadFileLayout(app.LibraryName, "VENDBILL");
  for (BillingGroup& g : VendorBillGroups(account, ReadVendorBills(app.Files, bills), pending))
    groups.push_back(std::move(g));
  // Work marked not billable is still the account's unbilled work: every
  // count of what is left says how much of it there is.
  const int32_t notBillable =
      NotBillableCount(account, labor, laborRecords, material, materialRecords);
  if (groups.empty()) {
    PickForm(app, "BILLNONE", {{"NOBILL", std::to_string(notBillable)}});
    app.Form.Action = kEditPrepare;
    return;
  }
  size_t next = 0;
  for (int n = 1; app.Form.HasLine(n, "CODE") && next < groups.size(); ++n) {
    const FormLine line = app.Form.Line(n);
    if (!LineFree(line)) continue;
    FillLine(line, groups[next]);
    lines_.push_back({n, std::string(TrimBoth(line.Get("DESC"))), groups[next].Entries});
    ++next;
  }
  if (next > 0) app.Form.Edit.Changed = true;
  size_t didNotFit = 0;
  for (size_t i = next; i < groups.size(); ++i) didNotFit += groups[i].Entries.size();
  const size_t left = didNotFit + static_cast<size_t>(notBillable);
  if (left > 0) {
    PickForm(app, "BILLLEFT",
             {{"REASON", didNotFit > 0 ? "Every item line of this invoice is taken."
                                       : "Every billable entry is on this invoice."},
              {"LEFT", std::to_string(left)},
              {"NOBILL", std::to_string(notBillable)}});
  }
  app.Form.Action = kEditPrepare;
}

void JobBilling::GiveBackRemovedLines(std::string_view stored, const FileLayout& invoices) {
  const std::string number(TrimBoth(FieldBytes(stored, invoices.Field("INVNO"))));
  if (number.empty()) return;
  std::vector<int> removed;
  for (const int n : BilledLinesOf(app_, number)) {
    if (!app_.Form.HasLine(n, "CODE")) continue;
    const FormLine line = app_.Form.Line(n);
    const std::string before(
        TrimBoth(FieldBytes(stored, invoices.Field("DESC" + std::to_string(n)))));
    if (LineFree(line) || std::string(TrimBoth(line.Get("DESC"))) != before) removed.push_back(n);
  }
  if (!removed.empty()) GiveBackBilledEntries(app_, number, removed);
}

std::set<int> JobBilling::MaterialLinesKept(std::string_view stored, const FileLayout& invoices) {
  DropChangedLines();
  std::set<int> lines;
  for (const Line& line : lines_) {
    for (const BilledEntry& e : line.Entries) {
      if (e.File == JobCostFile::Material) lines.insert(line.Number);
    }
  }
  const std::string number(TrimBoth(FieldBytes(stored, invoices.Field("INVNO"))));
  for (const int n : MaterialBilledLinesOf(app_, number)) {
    if (!app_.Form.HasLine(n, "CODE")) continue;
    const FormLine line = app_.Form.Line(n);
    const std::string before(
        TrimBoth(FieldBytes(stored, invoices.Field("DESC" + std::to_string(n)))));
    if (!LineFree(line) && std::string(TrimBoth(line.Get("DESC"))) == before) lines.insert(n);
  }
  return lines;
}

std::set<int> JobBilling::LaborLines(std::string_view record, const FileLayout& invoices) {
  DropChangedLines();
  std::set<int> lines;
  const std::string number(TrimBoth(FieldBytes(record, invoices.Field("INVNO"))));
  if (number == TrimBoth(app_.Form.Get("INVNO"))) {
    for (const Line& line : lines_) {
      for (const BilledEntry& e : line.Entries) {
        if (e.File == JobCostFile::Labor) lines.insert(line.Number);
      }
    }
  }
  if (number.empty()) return lines;
  ForEachBilledBy(app_, number, [&](JobCostFile file, int32_t, int n) {
    const RecordField desc = invoices.Field("DESC" + std::to_string(n));
    if (file == JobCostFile::Labor && desc && !TrimBoth(FieldBytes(record, desc)).empty())
      lines.insert(n);
  });
  return lines;
}

void JobBilling::MarkBilled() {
  DropChangedLines();
  std::string number = app_.Form.Get("INVNO");
  number.resize(10, ' ');
  for (const JobCostFile file : {JobCostFile::Labor, JobCostFile::Material}) {
    const FileLayout layout = LoadFileLayout(app_.LibraryName, FormOf(file));
    const RecordField invoiced = FieldsOf(file, layout).Invoiced;
    std::vector<std::pair<int32_t, int>> billed;  // entry, invoice line (1-8)
    for (const Line& line : lines_) {
      for (const BilledEntry& e : line.Entries) {
        if (e.File == file) billed.emplace_back(e.RecNo, line.Number);
      }
    }
    if (billed.empty()) continue;
    const int fileNo = app_.Files.OpenRecordFile(layout.DataFile, layout.RecordLength);
    const int byNo = app_.Files.OpenRecordFile(BilledByFileOf(file), kBilledByLength);
    std::string record;
    for (const auto& [recNo, lineNo] : billed) {
      if (!app_.Files.ReadFileRecord(fileNo, recNo, record) || !invoiced ||
          invoiced.At >= record.size()) {
        continue;
      }
      record[invoiced.At] = 'Y';
      app_.Files.WriteFileRecord(fileNo, recNo, record);
      // The billed-by file keeps a record for every entry up to this one, so
      // this entry's lands at its own number (entries billed before the file
      // was kept get blanks: no invoice named).
      for (int32_t n = app_.Files.RecordFileCount(byNo) + 1; n < recNo; ++n) {
        app_.Files.WriteFileRecord(byNo, n, std::string(kBilledByLength, ' '));
      }
      // Room for any int, so the build's format-truncation check is met;
      // the record keeps the first two characters as before.
      char line[16];
      std::snprintf(line, sizeof line, "%02d", lineNo % 100);
      app_.Files.WriteFileRecord(byNo, recNo, number + std::string(line).substr(0, 2));
    }
    app_.Files.CloseRecordFile(byNo);
    app_.Files.CloseRecordFile(fileNo);
  }
  // A vendor bill keeps the invoice and line that billed it in its own record.
  std::vector<std::pair<int32_t, int>> bills;  // bill, invoice line
  for (const Line& line : lines_) {
    for (const BilledEntry& e : line.Entries) {
      if (e.File == JobCostFile::VendorBill) bills.emplace_back(e.RecNo, line.Number);
    }
  }
  if (!bills.empty()) {
    const FileLayout layout = LoadFileLayout(app_.LibraryName, "VENDBILL");
    const int fileNo = app_.Files.OpenRecordFile(layout.DataFile, layout.RecordLength);
    for (const auto& [recNo, lineNo] : bills)
      SetVendorBillInvoice(app_.Files, fileNo, layout, recNo, TrimBoth(number), lineNo);
    app_.Files.CloseRecordFile(fileNo);
  }
  lines_.clear();
}

}  // namespace warble
