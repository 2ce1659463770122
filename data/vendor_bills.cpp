// Vendor bills, the bills that goods received are, and their due dates.
#include "data/vendor_bills.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>

#include "console/file_names.h"
#include "console/text.h"
#include "data/balances.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// The most days terms can give: beyond it a number is no count of days.
constexpr int kMostTermsDays = 999;

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number that starts at text[at] (digits only), or none.
std::optional<int> NumberAt(const std::string& text, size_t at) {
  // Stopping as soon as n passes 999 also keeps a long run of digits from overflowing: n never
  // gets beyond 9999. "30 DAYS" gives 30, and "1000" gives none rather than a shortened number.
  if (at >= text.size() || !IsDigit(text[at])) return std::nullopt;
  int n = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    n = n * 10 + (text[at] - '0');
    if (n > kMostTermsDays) return std::nullopt;
  }
  return n;
}

// Whether the terms' word at `at` is a whole word (not inside another).
bool WordStarts(const std::string& text, size_t at) {
  // Only a letter before the position makes it part of a word, so the N of "10N30" counts and the
  // N of "ON 30" does not.
  return at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
}

// A kept or worked-out day, as an int16 day number can hold it.
int ClampDay(int64_t day) {
  // Only the upper end is limited: day 32000 plus 999 is 32999, which becomes 32767 instead of
  // wrapping to a negative day when stored in two bytes.
  if (day > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int>(day);
}

// The fields of a vendor bill.
struct BillFields {
  // Fields are found by name, so the code does not depend on where they lie in the record. A field
  // can test false, which SetVendorBillInvoice checks before it writes.
  RecordField Vendor, Number, Date, Due, Amount, Expense, Desc, Account, Phase, Bill, Mu, Rate,
      Total, Invoiced, BilledOn, Line;
  explicit BillFields(const FileLayout& l)
      : Vendor(l.Field("VENDOR")),
        Number(l.Field("BILLNO")),
        Date(l.Field("BILLDATE")),
        Due(l.Field("DUEDATE")),
        Amount(l.Field("AMOUNT")),
        Expense(l.Field("EXPACCT")),
        Desc(l.Field("DESC")),
        Account(l.Field("ACCT")),
        Phase(l.Field("PHASE")),
        Bill(l.Field("BILL")),
        Mu(l.Field("MU")),
        Rate(l.Field("MURATE")),
        Total(l.Field("TOTAL")),
        Invoiced(l.Field("INVOICED")),
        BilledOn(l.Field("BILLEDON")),
        Line(l.Field("BL")) {}
};

// Sorts bills oldest due first; an undated due date last, equal dates in
// the order they came in.
template <typename Bill>
void SortByDue(std::vector<Bill>& bills) {
  // 1 << 20 is 1048576, above any 16-bit day number, so undated bills sort last; kNullDate itself
  // is negative and would put them first.
  const auto due = [](const Bill& b) { return b.DueDay == kNullDate ? 1 << 20 : b.DueDay; };
  std::stable_sort(bills.begin(), bills.end(),
                   [&due](const Bill& a, const Bill& b) { return due(a) < due(b); });
}

}  // namespace

// Tries the readings from the most to the least explicit: a number after NET or N, then cash
// words, then a lone number. The order matters: "2/10 N30" must yield 30 before its slash rules
// out the lone number.
std::optional<int> TermsDays(std::string_view terms) {
  const std::string t = Upper(TrimBoth(terms));
  if (t.empty()) return std::nullopt;
  // "NET 30", "2/10 N30": the days after the last NET or N that a number
  // follows.
  std::optional<int> net;
  for (size_t at = 0; at < t.size(); ++at) {
    if (t[at] != 'N' || !WordStarts(t, at)) continue;
    size_t next = at + 1;
    // NET is skipped whole, a bare N by one character. In "2/10 N30" the N is at 5, so the number
    // is read from 6.
    if (t.compare(at, 3, "NET") == 0) next = at + 3;
    while (next < t.size() && (t[next] == ' ' || t[next] == '-' || t[next] == '/')) ++next;
    // A NET or N with no number after it leaves an earlier find in place, while a later number
    // replaces it: "NET 30 N60" gives 60.
    if (const std::optional<int> n = NumberAt(t, next)) net = n;
  }
  if (net) return net;
  // Reached only when no NET number was found, so "COD NET 10" gives 10 and plain "COD" gives 0.
  for (const char* cash : {"COD", "C.O.D", "CASH", "RECEIPT", "DUE"}) {
    if (t.find(cash) != std::string::npos) return 0;
  }
  // A lone number of days ("30", "30 DAYS"); a discount ("2/10", "2%10")
  // says when the discount ends, not when the bill is due.
  if (t.find_first_of("/%") != std::string::npos) return std::nullopt;
  std::optional<int> lone;
  for (size_t at = 0; at < t.size(); ++at) {
    // Stops only at the first digit of each run, so "30" is one number and "30 60" is two.
    if (!IsDigit(t[at]) || (at > 0 && IsDigit(t[at - 1]))) continue;
    if (lone) return std::nullopt;  // two numbers: no plain count of days
    lone = NumberAt(t, at);
    if (!lone) return std::nullopt;
  }
  return lone;
}

// An undated bill is returned before any sum, as adding days to kNullDate would make it look like
// a real date. Day 100 under "NET 30" falls due on 130; terms without days add 0.
int DueDateFromTerms(int day, std::string_view terms) {
  if (day == kNullDate) return kNullDate;
  return ClampDay(static_cast<int64_t>(day) + TermsDays(terms).value_or(0));
}

std::map<std::string, std::string> ReadVendorTerms(RecordFiles& files, int vendorFileNo,
                                                   const FileLayout& vendors) {
  std::map<std::string, std::string> terms;
  const RecordField code = vendors.Field("CODE");
  const RecordField term = vendors.Field("TERMS");
  if (!code || !term) return terms;
  files.ScanRecords(vendorFileNo, 1, [&](int32_t, std::string_view record) {
    // emplace leaves an existing key alone, which is what makes the first record of a code win.
    terms.emplace(std::string(TrimBoth(FieldBytes(record, code))),
                  std::string(TrimBoth(FieldBytes(record, term))));
    return true;
  });
  return terms;
}

// ---- Vendor bills ---------------------------------------------------------

bool VendorBill::WaitsToBeBilled(std::string_view account) const {
  // The test for an empty Account keeps bills that belong to no job from matching a blank account.
  // Both sides are trimmed on the right only, so leading blanks still count.
  return Billable && !Invoiced && !Account.empty() && Account == TrimRight(account);
}

VendorBill VendorBillOf(const FileLayout& bills, std::string_view record, int32_t recNo) {
  const BillFields f(bills);
  VendorBill b;
  b.RecNo = recNo;
  b.Vendor = std::string(TrimBoth(FieldBytes(record, f.Vendor)));
  b.Number = std::string(TrimBoth(FieldBytes(record, f.Number)));
  b.Day = FieldDay(record, f.Date);
  b.DueDay = FieldDay(record, f.Due);
  // A field that yields no amount counts as 0 cents.
  b.AmountCents = Cents(FieldAmount(record, f.Amount, bills.DataFile, recNo, "AMOUNT").value_or(0));
  b.ExpenseAccount = std::string(TrimBoth(FieldBytes(record, f.Expense)));
  b.Description = std::string(TrimRight(FieldBytes(record, f.Desc)));
  b.Account = std::string(TrimRight(FieldBytes(record, f.Account)));
  b.Phase = std::string(TrimBoth(FieldBytes(record, f.Phase)));
  b.Billable = FieldBytes(record, f.Bill) == "Y";
  b.MarkupCode = std::string(TrimBoth(FieldBytes(record, f.Mu)));
  const double rate = FieldNumber(record, f.Rate).value_or(0.0);
  // A rate outside 0 to 1000 is taken as 0; so is a NaN, because it fails both comparisons.
  b.MarkupRate = rate >= 0.0 && rate <= 1000.0 ? rate : 0.0;
  b.BilledCents = Cents(FieldAmount(record, f.Total, bills.DataFile, recNo, "TOTAL").value_or(0));
  b.Invoiced = FieldBytes(record, f.Invoiced) == "Y";
  b.BilledBy = std::string(TrimBoth(FieldBytes(record, f.BilledOn)));
  const std::string_view line = TrimBoth(FieldBytes(record, f.Line));
  // The length and digit checks keep stoi from throwing on odd bytes. "07" gives 7; blanks or
  // other text leave BilledLine at 0.
  if (line.size() <= 2 && !line.empty() &&
      std::all_of(line.begin(), line.end(), [](char c) { return IsDigit(c); }))
    b.BilledLine = std::stoi(std::string(line));
  return b;
}

std::vector<VendorBill> ReadVendorBills(RecordFiles& files, int billFileNo,
                                        const FileLayout& bills) {
  std::vector<VendorBill> all;
  files.ScanRecords(billFileNo, 1, [&](int32_t recNo, std::string_view record) {
    // The record number is kept in each bill, so a caller can later hand it to
    // SetVendorBillInvoice.
    all.push_back(VendorBillOf(bills, record, recNo));
    return true;
  });
  return all;
}

std::vector<VendorBill> ReadVendorBills(RecordFiles& files, const FileLayout& bills) {
  std::vector<VendorBill> all;
  ScanWholeFile(files, bills.DataFile, bills.RecordLength,
                [&](int32_t recNo, std::string_view record) {
                  all.push_back(VendorBillOf(bills, record, recNo));
                });
  return all;
}

std::vector<VendorBill> BillsOfVendor(const std::vector<VendorBill>& all, std::string_view vendor) {
  const std::string_view wanted = TrimBoth(vendor);
  std::vector<VendorBill> of;
  // A blank code returns nothing, instead of all the bills that have no vendor.
  if (wanted.empty()) return of;
  for (const VendorBill& b : all) {
    if (b.Vendor == wanted) of.push_back(b);
  }
  SortByDue(of);
  return of;
}

std::vector<VendorBill> BillableVendorBills(const std::vector<VendorBill>& all,
                                            std::string_view account) {
  std::vector<VendorBill> billable;
  for (const VendorBill& b : all) {
    if (b.WaitsToBeBilled(account)) billable.push_back(b);
  }
  return billable;
}

// Reads the whole record, changes up to three fields in place and writes it back, so its other
// bytes stay as they were. Each field is changed only if the layout has it and it lies within the
// record.
void SetVendorBillInvoice(RecordFiles& files, int billFileNo, const FileLayout& bills,
                          int32_t recNo, std::string_view number, int line) {
  const BillFields f(bills);
  std::string record;
  if (!files.ReadFileRecord(billFileNo, recNo, record)) return;
  if (f.Invoiced && f.Invoiced.At < record.size()) {
    record[f.Invoiced.At] = number.empty() ? 'N' : 'Y';
  }
  if (f.BilledOn && f.BilledOn.At + f.BilledOn.Size <= record.size()) {
    std::string on(TrimBoth(number));
    // Pads or cuts the number to the exact field width, so the replace below cannot shift the
    // fields after it.
    on.resize(f.BilledOn.Size, ' ');
    record.replace(f.BilledOn.At, f.BilledOn.Size, on);
  }
  if (f.Line && f.Line.At + f.Line.Size <= record.size()) {
    std::string digits;
    if (!number.empty() && line > 0) {
      digits = std::to_string(line % 100);
      if (digits.size() < 2) digits.insert(0, "0");
    }
    // With no invoice number or no line, digits is still empty and this fills the field with
    // blanks.
    digits.resize(f.Line.Size, ' ');
    record.replace(f.Line.At, f.Line.Size, digits);
  }
  files.WriteFileRecord(billFileNo, recNo, record);
}

// ---- Goods received ------------------------------------------------------

int ReadReceivedDueDay(RecordFiles& files, int dueFileNo, int32_t recNo) {
  std::string record;
  // Record numbers start at 1, so lower ones are turned away before the read. A delivery past the
  // end of the file is simply one with no date kept.
  if (recNo < 1 || !files.ReadFileRecord(dueFileNo, recNo, record)) return kNullDate;
  // Read as signed, so the stored form of kNullDate comes back as kNullDate.
  return le::S16(record, 0);
}

void WriteReceivedDueDay(RecordFiles& files, int dueFileNo, int32_t recNo, int day) {
  std::string none;
  le::Put16(none, static_cast<uint16_t>(kNullDate));
  // Fills the gap so that each due date sits at its delivery's own number: with 3 records and
  // recNo 6, records 4 and 5 are written empty before 6. For a record that exists the loop does
  // nothing, and the write below replaces its date.
  for (int32_t n = files.RecordFileCount(dueFileNo) + 1; n < recNo; ++n)
    files.WriteFileRecord(dueFileNo, n, none);
  std::string bytes;
  le::Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(day)));
  files.WriteFileRecord(dueFileNo, recNo, bytes);
}

// The caller supplies the kept due date and the vendor's terms, so this needs only the delivery's
// record and reads no file.
ReceivedBill ReceivedBillOf(const FileLayout& received, std::string_view record, int32_t recNo,
                            int dueDay, std::string_view terms) {
  ReceivedBill b;
  b.RecNo = recNo;
  b.Vendor = std::string(TrimBoth(FieldBytes(record, received.Field("VENDOR"))));
  b.Number = std::string(TrimBoth(FieldBytes(record, received.Field("VINVNO"))));
  b.Order = std::string(TrimBoth(FieldBytes(record, received.Field("PONO"))));
  b.Receiving = std::string(TrimBoth(FieldBytes(record, received.Field("RCVNO"))));
  b.Day = FieldDay(record, received.Field("INVDATE"));
  if (b.Day == kNullDate) b.Day = FieldDay(record, received.Field("RCVDATE"));
  const std::string& file = received.DataFile;
  const int64_t freight =
      Cents(FieldAmount(record, received.Field("FREIGHT"), file, recNo, "FREIGHT").value_or(0));
  // Stock is carried at cost: the goods at cost when the delivery holds
  // them, else its lines' own amounts, as the journal posts it.
  const std::optional<double> atCost =
      FieldAmount(record, received.Field("GOODSCST"), file, recNo, "GOODSCST");
  // With TOTAL 110.00, FREIGHT 10.00 and no GOODSCST, goods are 100.00 and the bill is 110.00.
  // With GOODSCST 95.00 the bill is 105.00. Freight is taken out of TOTAL here because it is added
  // back below for both cases.
  const int64_t goods =
      atCost
          ? Cents(*atCost)
          : Cents(FieldAmount(record, received.Field("TOTAL"), file, recNo, "TOTAL").value_or(0)) -
                freight;
  b.AmountCents = goods + freight;
  // Tells a stored date from one worked out from terms, which can change when the vendor's terms
  // do.
  b.DueDayKept = dueDay != kNullDate;
  b.DueDay = b.DueDayKept ? dueDay : DueDateFromTerms(b.Day, terms);
  return b;
}

// Loads all vendor terms and kept due dates into memory first, then scans the deliveries once, so
// no delivery needs file lookups of its own.
std::vector<ReceivedBill> ReadReceivedBills(RecordFiles& files, const FileLayout& received,
                                            const FileLayout& vendors) {
  std::vector<ReceivedBill> all;
  if (received.RecordLength <= 0) return all;
  std::map<std::string, std::string> terms;
  const RecordField code = vendors.Field("CODE");
  const RecordField term = vendors.Field("TERMS");
  ScanWholeFile(files, vendors.DataFile, vendors.RecordLength,
                [&](int32_t, std::string_view record) {
                  terms.emplace(std::string(TrimBoth(FieldBytes(record, code))),
                                std::string(TrimBoth(FieldBytes(record, term))));
                });
  std::vector<int> kept;
  // Dates are pushed in file order, so kept[0] belongs to delivery 1; the lookup below subtracts 1
  // to match.
  ScanWholeFile(files, kReceivedDueFile, kReceivedDueLength,
                [&](int32_t, std::string_view record) { kept.push_back(le::S16(record, 0)); });
  const RecordField vendor = received.Field("VENDOR");
  ScanWholeFile(files, received.DataFile, received.RecordLength,
                [&](int32_t recNo, std::string_view record) {
                  const auto n = static_cast<size_t>(recNo - 1);
                  // The due-date file may be shorter than the deliveries' file or absent;
                  // deliveries beyond its end fall back to the terms.
                  const int due = n < kept.size() ? kept[n] : kNullDate;
                  // The code is trimmed just as the map's keys were, or padded codes would not be
                  // found. An unknown vendor gives empty terms, so the bill is due on its own
                  // date.
                  const auto t = terms.find(std::string(TrimBoth(FieldBytes(record, vendor))));
                  all.push_back(ReceivedBillOf(received, record, recNo, due,
                                               t == terms.end() ? std::string_view() : t->second));
                });
  return all;
}

PayableLayouts LoadPayableLayouts(const std::string& library) {
  // The order must follow the members of PayableLayouts: all three have the same type, so a swap
  // would still compile.
  return {LoadFileLayout(library, "VENDBILL"), LoadFileLayout(library, "MERCREC"),
          LoadFileLayout(library, "VENDOR")};
}

}  // namespace warble
