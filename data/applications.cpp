// The stored applications for payment and retainage invoices.
#include "data/applications.h"

#include <algorithm>
#include <cmath>

#include "console/file_names.h"
#include "data/balances.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// Strips spaces and NUL bytes from both ends. The result is a view into the caller's bytes, so it
// must not outlive them; a field of nothing but padding comes back empty.
std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Copies the trimmed field, so the text outlives the record buffer. Account keys in this file are
// compared in this trimmed form, which is why the wanted account is trimmed as well.
std::string TextOf(const FileLayout& layout, std::string_view record, std::string_view name) {
  return std::string(Trimmed(FieldBytes(record, layout.Field(name))));
}

// A field from which no amount can be had counts as 0 cents, so callers cannot tell it from a
// stored zero.
int64_t CentsOf(const FileLayout& layout, std::string_view record, std::string_view name,
                int32_t recNo) {
  return Cents(FieldAmount(record, layout.Field(name), layout.DataFile, recNo, name).value_or(0.0));
}

// Puts bytes over field f of record (the record is as long as its layout).
void PutBytes(std::string& record, const RecordField& f, const std::string& bytes) {
  // A field that tests false or reaches past the end of the record is skipped without a word, so a
  // layout without some column still lets the other columns be written.
  if (!f || f.At + f.Size > record.size()) return;
  // Longer bytes are cut to the field, but shorter ones would shrink the record and shift every
  // field behind it. Callers therefore have to hand in at least f.Size bytes.
  record.replace(f.At, f.Size, bytes.substr(0, f.Size));
}

// The field's type in the layout picks the encoding, and a type not listed writes nothing. Integer
// fields drop the fraction, so 12.5 is stored as 12, and the value must fit the field's range
// before the cast.
void PutNumber(const FileLayout& layout, std::string& record, std::string_view name, double value) {
  const RecordField f = layout.Field(name);
  std::string b;
  switch (f.Type) {
    // The signed cast comes first because converting a negative double straight to an unsigned
    // type is undefined; this way -1 becomes the bytes FF FF.
    case kIntegerField: le::Put16(b, static_cast<uint16_t>(static_cast<int16_t>(value))); break;
    case kLongField: le::Put32(b, static_cast<uint32_t>(static_cast<int32_t>(value))); break;
    case kDoubleField:
    case kCurrencyField: le::PutDouble(b, value); break;
    default: return;
  }
  PutBytes(record, f, b);
}

// Amounts are held as whole cents in memory and as currency units in the record: 12345 is written
// as 123.45, and CentsOf turns it back.
void PutCents(const FileLayout& layout, std::string& record, std::string_view name, int64_t cents) {
  PutNumber(layout, record, name, static_cast<double>(cents) / 100.0);
}

// Cuts the text to the field or pads it with blanks to exactly the field's size, which keeps the
// record's length and wipes the tail of a longer text that stood there before.
void PutText(const FileLayout& layout, std::string& record, std::string_view name,
             std::string_view text) {
  const RecordField f = layout.Field(name);
  std::string padded(text.substr(0, std::min(text.size(), f.Size)));
  padded.resize(f.Size, ' ');
  PutBytes(record, f, padded);
}

}  // namespace

// The layouts fill the result by position, so their order here has to follow the order of the
// members of ProgressLayouts.
ProgressLayouts LoadProgressLayouts(const std::string& library) {
  return {LoadFileLayout(library, "PROGBILL"), LoadFileLayout(library, "RETAINBL"),
          LoadFileLayout(library, "PROGLINE")};
}

// Builds the application from the record's own line slots, then the further lines, then the
// contract sums. Stored results such as DUE or EARNED are not read back; WorkTotals is left to
// derive the figures from the inputs.
StoredApplication ApplicationOfRecord(const FileLayout& layout, std::string_view record,
                                      int32_t recNo, const std::vector<ApplicationLine>& further) {
  StoredApplication s;
  s.RecNo = recNo;
  s.Account = TextOf(layout, record, "ACCT");
  s.Invoice = TextOf(layout, record, "INVNO");
  s.PeriodDay = FieldDay(record, layout.Field("PERIOD"));
  s.Day = FieldDay(record, layout.Field("APPDATE"));
  Application& app = s.App;
  app.Number = static_cast<int>(FieldNumber(record, layout.Field("APP")).value_or(0.0));
  // Rates are kept in hundredths of a percent: a column holding 10.0 percent corresponds to 1000
  // here, and PutApplication divides by 100 to write it again.
  app.Rates.WorkHundredths =
      PercentHundredths(FieldNumber(record, layout.Field("RETWP")).value_or(0.0));
  app.Rates.StoredHundredths =
      PercentHundredths(FieldNumber(record, layout.Field("RETSP")).value_or(0.0));
  for (int n = 1; n <= kApplicationLines; ++n) {
    const std::string k = std::to_string(n);
    ApplicationLine line;
    line.Key = TextOf(layout, record, "PH" + k);
    // An empty slot is passed over rather than ending the loop, so lines after a gap are kept.
    // They close up: with slots 1 and 3 filled, slot 3 becomes the second line.
    if (line.Key.empty()) continue;
    line.ScheduledCents = CentsOf(layout, record, "SCHED" + k, recNo);
    line.PreviousCents = CentsOf(layout, record, "PREV" + k, recNo);
    line.ThisPeriodCents = CentsOf(layout, record, "THIS" + k, recNo);
    line.StoredCents = CentsOf(layout, record, "STORE" + k, recNo);
    app.Lines.push_back(line);
  }
  // Further lines go behind the record's own, the same order in which FurtherLineRecords splits
  // them off.
  app.Lines.insert(app.Lines.end(), further.begin(), further.end());
  app.OriginalCents = CentsOf(layout, record, "ORIG", recNo);
  app.NetChangeCents = CentsOf(layout, record, "NETCHG", recNo);
  // This runs last because rates, lines and contract sums must already be in the application it
  // works on.
  WorkTotals(app, CentsOf(layout, record, "PREVPAY", recNo));
  return s;
}

// Writes one record's worth of lines, beginning at index `first`, together with totals for the
// whole application. The derived sums are taken from `app` as they stand, so they must be worked
// out before the call. Account, name, invoice and dates are left to PutApplicationHeading.
void PutApplication(const FileLayout& layout, const Application& app, std::string& record,
                    size_t first) {
  PutNumber(layout, record, "APP", app.Number);
  PutNumber(layout, record, "RETWP", app.Rates.WorkHundredths / 100.0);
  PutNumber(layout, record, "RETSP", app.Rates.StoredHundredths / 100.0);
  // These sums run over all lines, not just those from `first` on, so each record of a longer
  // application shows the same totals.
  int64_t sched = 0, prev = 0, now = 0, stored = 0;
  for (const ApplicationLine& l : app.Lines) {
    sched += l.ScheduledCents;
    prev += l.PreviousCents;
    now += l.ThisPeriodCents;
    stored += l.StoredCents;
  }
  const std::string empty = EmptyRecord(layout.Defs);
  for (int n = 1; n <= kApplicationLines; ++n) {
    const std::string k = std::to_string(n);
    // Slot n holds line index first + n - 1. With first = 0 and three lines, slot 3 is filled and
    // slot 4 is emptied; a `first` past the end empties every slot.
    if (first + static_cast<size_t>(n) > app.Lines.size()) {
      // A line the schedule does not have is empty, not a line of nothing.
      for (const char* column : {"PH", "SCHED", "PREV", "THIS", "PCT", "STORE", "TODATE", "BAL"}) {
        const RecordField f = layout.Field(column + k);
        // The empty value is cut from the same place in an empty record, which also clears what a
        // reused record held. The bounds test has to come first, since substr throws when its
        // start lies past the end.
        if (f && f.At + f.Size <= empty.size()) PutBytes(record, f, empty.substr(f.At, f.Size));
      }
      continue;
    }
    const ApplicationLine& l = app.Lines[first + static_cast<size_t>(n - 1)];
    PutText(layout, record, "PH" + k, l.Key);
    PutCents(layout, record, "SCHED" + k, l.ScheduledCents);
    PutCents(layout, record, "PREV" + k, l.PreviousCents);
    PutCents(layout, record, "THIS" + k, l.ThisPeriodCents);
    // Rounded to a tenth of a percent: 33.333 becomes 333.33, then 333, then 33.3.
    PutNumber(layout, record, "PCT" + k, std::round(l.Percent() * 10.0) / 10.0);
    PutCents(layout, record, "STORE" + k, l.StoredCents);
    PutCents(layout, record, "TODATE" + k, l.ToDateCents());
    PutCents(layout, record, "BAL" + k, l.BalanceCents());
  }
  PutCents(layout, record, "TSCHED", sched);
  PutCents(layout, record, "TPREV", prev);
  PutCents(layout, record, "TTHIS", now);
  PutCents(layout, record, "TSTORE", stored);
  PutCents(layout, record, "TTODATE", app.CompletedStoredCents);
  PutCents(layout, record, "TBAL", sched - app.CompletedStoredCents);
  // Multiplying by 1000 before rounding leaves one decimal of the percentage: 12345 of 50000 cents
  // gives 246.9, rounded to 247, stored as 24.7. A schedule that sums to zero gives 0 instead of a
  // division by zero.
  PutNumber(layout, record, "TPCT",
            sched == 0 ? 0.0
                       : std::round(1000.0 * static_cast<double>(app.CompletedStoredCents) /
                                    static_cast<double>(sched)) /
                             10.0);
  PutCents(layout, record, "ORIG", app.OriginalCents);
  PutCents(layout, record, "NETCHG", app.NetChangeCents);
  PutCents(layout, record, "CSUM", app.ContractToDateCents);
  PutCents(layout, record, "COMPL", app.CompletedStoredCents);
  PutCents(layout, record, "RETW", app.WorkRetainageCents);
  PutCents(layout, record, "RETS", app.StoredRetainageCents);
  PutCents(layout, record, "RETAIN", app.RetainageCents);
  PutCents(layout, record, "EARNED", app.EarnedLessRetainageCents);
  PutCents(layout, record, "PREVPAY", app.PreviousPaymentsCents);
  PutCents(layout, record, "DUE", app.CurrentDueCents);
  PutCents(layout, record, "BALFIN", app.BalanceToFinishCents);
}

// Fills the columns that PutApplication does not touch; a complete record needs both calls, in
// either order.
void PutApplicationHeading(const FileLayout& layout, std::string& record, std::string_view account,
                           std::string_view name, std::string_view invoice, int periodDay,
                           int day) {
  PutText(layout, record, "ACCT", account);
  PutText(layout, record, "NAME", name);
  PutText(layout, record, "INVNO", invoice);
  for (const auto& [field, d] : {std::pair{"PERIOD", periodDay}, std::pair{"APPDATE", day}}) {
    std::string b;
    // Days are written as two bytes whatever type the layout gives the column, so both date
    // columns must be two bytes wide for the record to keep its length.
    le::Put16(b, static_cast<uint16_t>(static_cast<int16_t>(d)));
    PutBytes(record, layout.Field(field), b);
  }
}

// Collects lines by account and application number; an empty account takes those of every account.
// Records without an account or a line key are ignored.
FurtherLines ReadFurtherLines(RecordFiles& files, const ProgressLayouts& layouts,
                              std::string_view account) {
  const std::string wanted(Trimmed(account));
  const FileLayout& l = layouts.FurtherLines;
  // The inner map is keyed by line number, so lines come out in order however they lie in the
  // file: 12 stored ahead of 11 still follows it.
  std::map<std::pair<std::string, int>, std::map<int, ApplicationLine>> numbered;
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    const std::string who = TextOf(l, record, "ACCT");
    if (who.empty() || (!wanted.empty() && who != wanted)) return;
    ApplicationLine line;
    line.Key = TextOf(l, record, "PH");
    if (line.Key.empty()) return;
    line.ScheduledCents = CentsOf(l, record, "SCHED", recNo);
    line.PreviousCents = CentsOf(l, record, "PREV", recNo);
    line.ThisPeriodCents = CentsOf(l, record, "THIS", recNo);
    line.StoredCents = CentsOf(l, record, "STORE", recNo);
    const int number = static_cast<int>(FieldNumber(record, l.Field("APP")).value_or(0.0));
    const int at = static_cast<int>(FieldNumber(record, l.Field("LINE")).value_or(0.0));
    numbered[{who, number}][at] = line;  // a line written twice: the later record
  });
  FurtherLines out;
  for (auto& [key, lines] : numbered) {
    // Only the order of the line numbers survives here; gaps between them close up.
    std::vector<ApplicationLine>& in = out[key];
    for (auto& entry : lines) in.push_back(std::move(entry.second));
  }
  return out;
}

// The reference points into `further`, which must outlive it, or to a shared empty list when there
// is no entry. The account has to be in trimmed form to match.
const std::vector<ApplicationLine>& FurtherLinesOf(const FurtherLines& further,
                                                   const std::string& account, int number) {
  static const std::vector<ApplicationLine> none;
  const auto it = further.find({account, number});
  return it == further.end() ? none : it->second;
}

// The counterpart of ReadFurtherLines: one record for each line that does not fit the
// application's own slots, and none when all of them fit.
std::vector<std::string> FurtherLineRecords(const FileLayout& lines, std::string_view account,
                                            const Application& app) {
  std::vector<std::string> out;
  for (size_t j = kApplicationLines; j < app.Lines.size(); ++j) {
    const ApplicationLine& l = app.Lines[j];
    std::string record = EmptyRecord(lines.Defs);
    PutText(lines, record, "ACCT", account);
    PutNumber(lines, record, "APP", app.Number);
    // The number counts from 1 across the whole application, so the first record made here carries
    // kApplicationLines + 1.
    PutNumber(lines, record, "LINE", static_cast<double>(j + 1));
    PutText(lines, record, "PH", l.Key);
    PutCents(lines, record, "SCHED", l.ScheduledCents);
    PutCents(lines, record, "PREV", l.PreviousCents);
    PutCents(lines, record, "THIS", l.ThisPeriodCents);
    PutCents(lines, record, "STORE", l.StoredCents);
    out.push_back(std::move(record));
  }
  return out;
}

// Further lines are read once up front and then looked up for each application record. An empty
// account returns the applications of all accounts, including records whose account is blank.
std::vector<StoredApplication> ReadApplications(RecordFiles& files, const ProgressLayouts& layouts,
                                                std::string_view account) {
  std::vector<StoredApplication> out;
  const std::string wanted(Trimmed(account));
  const FurtherLines further = ReadFurtherLines(files, layouts, wanted);
  ScanWholeFile(files, layouts.Applications.DataFile, layouts.Applications.RecordLength,
                [&](int32_t recNo, std::string_view record) {
                  const std::string who = TextOf(layouts.Applications, record, "ACCT");
                  if (!wanted.empty() && who != wanted) return;
                  const int number = static_cast<int>(
                      FieldNumber(record, layouts.Applications.Field("APP")).value_or(0.0));
                  out.push_back(ApplicationOfRecord(layouts.Applications, record, recNo,
                                                    FurtherLinesOf(further, who, number)));
                });
  // The stable sort keeps file order among equal numbers. When all accounts are read, they are
  // interleaved by application number, not grouped by account.
  std::stable_sort(out.begin(), out.end(),
                   [](const StoredApplication& a, const StoredApplication& b) {
                     return a.App.Number < b.App.Number;
                   });
  return out;
}

std::vector<RetainageBill> ReadRetainageBills(RecordFiles& files, const ProgressLayouts& layouts) {
  std::vector<RetainageBill> out;
  const FileLayout& l = layouts.RetainageBills;
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    RetainageBill b;
    b.Account = TextOf(l, record, "ACCT");
    b.Invoice = TextOf(l, record, "INVNO");
    b.Day = FieldDay(record, l.Field("BILLDATE"));
    b.Cents = CentsOf(l, record, "AMOUNT", recNo);
    out.push_back(b);
  });
  return out;
}

// Held is the stored RETAIN figure of a job's highest-numbered application less all its retainage
// invoices: 500.00 retained and 200.00 billed leaves 300.00. A job with invoices but no
// application does not appear.
std::map<std::string, int64_t> RetainageHeld(RecordFiles& files, const ProgressLayouts& layouts) {
  // The latest application of each job and what its retainage invoices billed.
  std::map<std::string, std::pair<int, int64_t>> latest;
  const FileLayout& a = layouts.Applications;
  ScanWholeFile(files, a.DataFile, a.RecordLength, [&](int32_t recNo, std::string_view record) {
    const std::string account = TextOf(a, record, "ACCT");
    const int number = static_cast<int>(FieldNumber(record, a.Field("APP")).value_or(0.0));
    auto [it, added] = latest.try_emplace(account, number, 0);
    // With >= a later record of the same application number replaces the earlier one.
    if (added || number >= it->second.first)
      it->second = {number, CentsOf(a, record, "RETAIN", recNo)};
  });
  std::map<std::string, int64_t> billed;
  for (const RetainageBill& b : ReadRetainageBills(files, layouts)) billed[b.Account] += b.Cents;
  std::map<std::string, int64_t> held;
  for (const auto& [account, figures] : latest) {
    const int64_t left = figures.second - billed[account];
    // Jobs with nothing left, or billed beyond what was retained, are left out of the map, so the
    // callers below see positive amounts only from it.
    if (left > 0) held[account] = left;
  }
  return held;
}

// Sets the held amount on existing statements and adds one for an account that has none. The
// statements must arrive sorted by account, because new ones are placed by binary search;
// statements of accounts not in `held` stay as they are.
void AddRetainageHeld(std::vector<CustomerStatement>& statements,
                      const std::map<std::string, int64_t>& held, std::string_view account) {
  const std::string wanted(Trimmed(account));
  for (const auto& entry : held) {
    const std::string& who = entry.first;
    const int64_t cents = entry.second;
    if (!wanted.empty() && who != wanted) continue;
    auto it = std::find_if(statements.begin(), statements.end(),
                           [&](const CustomerStatement& st) { return st.Account == who; });
    if (it == statements.end()) {
      CustomerStatement st;
      st.Account = who;
      // Inserting may move the vector's storage, so the iterator is taken anew from insert before
      // the amount is set through it.
      it = statements.insert(std::lower_bound(statements.begin(), statements.end(), who,
                                              [](const CustomerStatement& a, const std::string& b) {
                                                return a.Account < b;
                                              }),
                             st);
    }
    it->RetainageHeldCents = cents;
  }
}

// Unlike AddRetainageHeld, this adds no entries and resets the amount to 0 for jobs missing from
// `held`.
void PutRetainageHeld(std::vector<JobStatusEntry>& entries,
                      const std::map<std::string, int64_t>& held) {
  for (JobStatusEntry& e : entries) {
    const auto it = held.find(e.Job.Account);
    e.RetainageHeldCents = it == held.end() ? 0 : it->second;
  }
}

std::string RetainageHeldLine(int64_t cents) {
  const bool negative = cents < 0;
  // The sign is removed in unsigned arithmetic because negating the smallest int64_t as a signed
  // value would overflow.
  uint64_t a = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string whole = std::to_string(a / 100);
  // Commas go in from the right so the positions still to come do not shift: 1234567 becomes
  // 1234,567 and then 1,234,567. Stopping at 0 keeps a comma from leading a three-digit number.
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
    whole.insert(static_cast<size_t>(at), ",");
  std::string frac = std::to_string(a % 100);
  // Pads the cents to two digits, so 5 cents reads 0.05 and not 0.5.
  if (frac.size() < 2) frac.insert(0, "0");
  return std::string("Retainage held: ") + (negative ? "-" : "") + whole + "." + frac +
         ", due on completion";
}

}  // namespace warble
