// Vendors' bills, what payments paid on them, their aging and the 1099s.
#include "data/payables.h"

#include <algorithm>
#include <set>

#include "console/dates.h"
#include "console/file_names.h"
#include "data/balances.h"
#include "data/voids.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// s without leading and trailing blanks and NULs.
std::string Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string TrimmedField(std::string_view record, const RecordField& field) {
  return Trimmed(FieldBytes(record, field));
}

// An amount field as whole cents (0 when empty); a damaged amount names the
// file and the record.
int64_t AmountCents(std::string_view record, const FileLayout& layout, std::string_view name,
                    int32_t recNo) {
  return Cents(FieldAmount(record, layout.Field(name), layout.DataFile, recNo, name).value_or(0.0));
}

// The calendar year of a day number (0 for no date).
int YearOf(int day) {
  if (day == kNullDate) return 0;
  const std::string mdy = DaysToDate(day);  // MM-DD-YYYY
  // The length test keeps substr and stoi off text of another shape. "01-15-1996" gives 1996, and
  // the 0 for a missing date matches no real year.
  return mdy.size() == 10 ? std::stoi(mdy.substr(6, 4)) : 0;
}

}  // namespace

std::string BillKey(char kind, std::string_view vendor, std::string_view number) {
  // The vendor is part of the key because two vendors can use the same bill number, and the kind
  // because a receiving number can equal a bill number. Bills and applications must both build
  // their keys here, or they will not meet.
  return std::string(1, kind) + "|" + Trimmed(vendor) + "|" + Trimmed(number);
}

int64_t PaymentApplications::TotalCents() const {
  int64_t total = 0;
  // A discount settles a bill just as money does, so a slot of 98.00 applied and 2.00 discount
  // counts as 10000 cents.
  for (const BillApplication& s : Slots) total += s.AppliedCents + s.DiscountCents;
  return total;
}

int64_t VendorPayable::OwedCents() const {
  // Open buckets of 100.00 with 30.00 unapplied leave 7000 cents owed. The result is negative when
  // the credit is larger than the open bills.
  int64_t owed = -UnappliedCents;
  for (const int64_t cents : BucketCents) owed += cents;
  return owed;
}

PayablesLayouts LoadPayablesLayouts(const std::string& library) {
  // The order must follow the members of PayablesLayouts. They all have the same type, so two
  // swapped here would still compile and the wrong file would be read.
  return {LoadFileLayout(library, "MERCREC"), LoadFileLayout(library, "VENDPAY"),
          LoadFileLayout(library, "PAYAPPL"), LoadFileLayout(library, "VENDBILL"),
          LoadFileLayout(library, "VENDOR")};
}

std::vector<PayableBill> PayablesOfReceived(const std::vector<ReceivedBill>& received) {
  std::vector<PayableBill> bills;
  for (const ReceivedBill& r : received) {
    // Only a record with no vendor, no number and no amount is dropped. One that has an amount but
    // lacks a vendor stays in.
    if (r.Vendor.empty() && r.Receiving.empty() && r.AmountCents == 0) continue;
    PayableBill b;
    b.Kind = kGoodsReceivedBill;
    b.RecNo = r.RecNo;
    b.Vendor = r.Vendor;
    // The receiving number identifies the bill to payments, and the vendor's own invoice number
    // goes to Reference. Swapping them would leave payments matching no goods received.
    b.Number = r.Receiving;
    b.Reference = r.Number;
    b.Day = r.Day;
    b.DueDay = r.DueDay;
    b.AmountCents = r.AmountCents;
    bills.push_back(std::move(b));
  }
  return bills;
}

std::vector<PayableBill> PayablesOfVendorBills(const std::vector<VendorBill>& vendorBills) {
  std::vector<PayableBill> bills;
  for (const VendorBill& v : vendorBills) {
    if (v.Vendor.empty() && v.Number.empty() && v.AmountCents == 0) continue;
    PayableBill b;
    b.Kind = kVendorBillKind;
    b.RecNo = v.RecNo;
    b.Vendor = v.Vendor;
    b.Number = v.Number;
    b.Day = v.Day;
    // A bill without a due date is due on its own date, so it ages from there. It stays without
    // one only when both dates are missing.
    b.DueDay = v.DueDay != kNullDate ? v.DueDay : v.Day;
    b.AmountCents = v.AmountCents;
    bills.push_back(std::move(b));
  }
  return bills;
}

std::vector<PayableBill> GoodsReceivedBills(const FileLayout& received,
                                            const std::vector<std::string>& records) {
  std::vector<ReceivedBill> all;
  all.reserve(records.size());
  // Record numbers come from the position in the list, so records must be the whole file in file
  // order.
  int32_t recNo = 0;
  for (const std::string& r : records)
    all.push_back(ReceivedBillOf(received, r, ++recNo, kNullDate, ""));
  return PayablesOfReceived(all);
}

std::vector<PaymentApplications> ApplicationsOf(const FileLayout& applications,
                                                const std::vector<std::string>& records) {
  std::vector<PaymentApplications> all;
  int32_t recNo = 0;
  for (const std::string& r : records) {
    // The count goes up before any record is skipped, so RecNo remains the number in the file,
    // which ApplyPayments compares with beforeRecNo.
    ++recNo;
    PaymentApplications a;
    a.RecNo = recNo;
    a.Pay = TrimmedField(r, applications.Field("PAY"));
    a.Vendor = TrimmedField(r, applications.Field("VENDOR"));
    for (int n = 1; n <= kApplicationSlots; ++n) {
      const std::string j = std::to_string(n);
      BillApplication s;
      s.Bill = TrimmedField(r, applications.Field("BILL" + j));
      // An empty slot is passed over and the search goes on, so a gap between filled slots loses
      // nothing.
      if (s.Bill.empty()) continue;
      const std::string kind = TrimmedField(r, applications.Field("K" + j));
      // A slot that names a bill but no kind is taken as goods received.
      s.Kind = kind.empty() ? kGoodsReceivedBill : kind[0];
      s.AppliedCents = AmountCents(r, applications, "APPL" + j, recNo);
      s.DiscountCents = AmountCents(r, applications, "DISC" + j, recNo);
      a.Slots.push_back(std::move(s));
    }
    if (a.Pay.empty()) continue;
    all.push_back(std::move(a));
  }
  return all;
}

std::vector<VendorPaymentRow> PaymentsOf(const FileLayout& payments,
                                         const std::vector<std::string>& records) {
  std::vector<VendorPaymentRow> all;
  int32_t recNo = 0;
  for (const std::string& r : records) {
    ++recNo;
    VendorPaymentRow p;
    // No record is dropped here, not even one without a payment number. LeaveOutVoided finds
    // voided payments by this RecNo.
    p.RecNo = recNo;
    p.Pay = TrimmedField(r, payments.Field("PAY"));
    p.Vendor = TrimmedField(r, payments.Field("VENDOR"));
    p.Day = FieldDay(r, payments.Field("PAYDATE"));
    p.PaidCents = AmountCents(r, payments, "PAID", recNo);
    p.DiscountCents = AmountCents(r, payments, "DISCOUNT", recNo);
    p.ExpenseAccount = TrimmedField(r, payments.Field("EXPACCT"));
    all.push_back(std::move(p));
  }
  return all;
}

void ApplyPayments(std::vector<PayableBill>& bills, const std::vector<PaymentApplications>& apps,
                   std::string_view skipPay, int32_t beforeRecNo) {
  std::map<std::string, std::pair<int64_t, int64_t>> paid;  // all, before
  const std::string skip = Trimmed(skipPay);
  for (const PaymentApplications& a : apps) {
    // Leaving out one payment shows the bills as they would stand without it. An empty skipPay
    // leaves out none.
    if (!skip.empty() && a.Pay == skip) continue;
    // If records 3 and 7 each pay 50.00 on a bill and beforeRecNo is 7, PaidCents becomes 10000
    // and PaidBeforeCents 5000. With beforeRecNo 0 the two are equal.
    const bool before = beforeRecNo == 0 || a.RecNo < beforeRecNo;
    for (const BillApplication& s : a.Slots) {
      // A slot holds no vendor of its own, so the key takes the one on the applications record. A
      // payment recorded under another vendor does not reach the bill.
      auto& p = paid[BillKey(s.Kind, a.Vendor, s.Bill)];
      p.first += s.AppliedCents + s.DiscountCents;
      if (before) p.second += s.AppliedCents + s.DiscountCents;
    }
  }
  for (PayableBill& b : bills) {
    const auto found = paid.find(BillKey(b.Kind, b.Vendor, b.Number));
    // Both figures are set outright, to 0 when nothing was paid, so the same bills can be worked
    // out again with other arguments without adding up twice.
    b.PaidCents = found != paid.end() ? found->second.first : 0;
    b.PaidBeforeCents = found != paid.end() ? found->second.second : 0;
  }
}

bool PaidDirectly(const VendorPaymentRow& payment, const PaymentApplications* applied,
                  const std::vector<PayableBill>& bills) {
  if (applied != nullptr && applied->TotalCents() != 0) return false;
  if (payment.ExpenseAccount.empty()) return false;
  // Any bill of the vendor counts, even one paid off. Once the vendor has a bill, a payment with
  // an expense account and nothing applied becomes a credit.
  return std::none_of(bills.begin(), bills.end(),
                      [&payment](const PayableBill& b) { return b.Vendor == payment.Vendor; });
}

std::map<std::string, int64_t> UnappliedCents(const std::vector<VendorPaymentRow>& payments,
                                              const std::vector<PaymentApplications>& apps,
                                              const std::vector<PayableBill>& bills) {
  std::map<std::string, const PaymentApplications*> byPay;
  // emplace keeps the first record of a payment number, the same one ApplicationsRecordOf finds.
  // The map points into apps, which must not change while it is in use.
  for (const PaymentApplications& a : apps) byPay.emplace(a.Pay, &a);
  std::map<std::string, int64_t> unapplied;
  for (const VendorPaymentRow& p : payments) {
    const auto found = byPay.find(p.Pay);
    const PaymentApplications* a = found != byPay.end() ? found->second : nullptr;
    if (PaidDirectly(p, a, bills)) continue;
    // A payment of 100.00 with a 2.00 discount that applied 82.00 in all leaves 20.00 for the
    // vendor. The figure is negative when more was applied than paid, and it is still added in.
    const int64_t left = p.PaidCents + p.DiscountCents - (a != nullptr ? a->TotalCents() : 0);
    if (left != 0) unapplied[p.Vendor] += left;
  }
  return unapplied;
}

std::vector<PayableBill> OpenBillsOf(const std::vector<PayableBill>& bills,
                                     std::string_view vendor) {
  const std::string wanted = Trimmed(vendor);
  std::vector<PayableBill> open;
  for (const PayableBill& b : bills) {
    // The test is for any balance other than zero, so an overpaid bill is listed too, with its
    // negative balance.
    if (b.Vendor == wanted && b.BalanceCents() != 0) open.push_back(b);
  }
  std::stable_sort(open.begin(), open.end(), [](const PayableBill& a, const PayableBill& b) {
    const bool aNone = a.DueDay == kNullDate;
    const bool bNone = b.DueDay == kNullDate;
    // When just one of the two lacks a due date, the dated one goes first. When both lack it the
    // days are equal, and the stable sort leaves them in the order they came.
    if (aNone != bNone) return bNone;
    return a.DueDay < b.DueDay;
  });
  return open;
}

int PayableBucket(int daysPastDue) {
  // A bill due today is still current. The upper bounds are inclusive: 30 days late falls in
  // bucket 1 and 31 in bucket 2.
  if (daysPastDue <= 0) return 0;
  if (daysPastDue <= 30) return 1;
  if (daysPastDue <= 60) return 2;
  if (daysPastDue <= 90) return 3;
  return 4;
}

std::vector<VendorPayable> PayablesOf(const std::vector<PayableBill>& bills,
                                      const std::map<std::string, int64_t>& unapplied, int asOf,
                                      int dueBy) {
  // The set holds each vendor once and in code order, which becomes the order of the result. A
  // vendor known only from an unapplied amount gets a line as well.
  std::set<std::string> vendors;
  for (const PayableBill& b : bills) {
    if (b.BalanceCents() != 0) vendors.insert(b.Vendor);
  }
  for (const auto& [vendor, cents] : unapplied) {
    if (cents != 0) vendors.insert(vendor);
  }
  std::vector<VendorPayable> out;
  for (const std::string& vendor : vendors) {
    VendorPayable v;
    v.Vendor = vendor;
    v.Bills = OpenBillsOf(bills, vendor);
    for (const PayableBill& b : v.Bills) {
      // A bill without a due date is not yet past due.
      const int late = b.DueDay == kNullDate ? 0 : asOf - b.DueDay;
      // With asOf on day 100, a bill due on day 70 is 30 days late and goes to bucket 1. An
      // overpaid bill lowers its bucket.
      v.BucketCents[static_cast<size_t>(PayableBucket(late))] += b.BalanceCents();
      // There is no lower limit, so bills already overdue count in DueByCents along with those
      // coming due.
      if (dueBy != kNullDate && b.DueDay != kNullDate && b.DueDay <= dueBy)
        v.DueByCents += b.BalanceCents();
    }
    const auto credit = unapplied.find(vendor);
    v.UnappliedCents = credit != unapplied.end() ? credit->second : 0;
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<std::string> ReadAllRecords(RecordFiles& files, const FileLayout& layout) {
  std::vector<std::string> records;
  if (layout.RecordLength <= 0 || !files.Exists(layout.DataFile)) return records;
  const int fileNo = files.OpenRecordFileToRead(layout.DataFile, layout.RecordLength);
  try {
    // Nothing may be filtered out here: the functions that take this list number its records by
    // position, the first being record 1.
    files.ScanRecords(fileNo, 1, [&records](int32_t, std::string_view record) {
      records.emplace_back(record);
      return true;
    });
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  return records;
}

int32_t ApplicationsRecordOf(RecordFiles& files, const FileLayout& applications,
                             std::string_view pay, std::string& record) {
  // The caller's string is emptied before any early return, so it never keeps the content of an
  // earlier read.
  record.clear();
  const std::string wanted = Trimmed(pay);
  int32_t found = 0;
  if (wanted.empty() || applications.RecordLength <= 0 || !files.Exists(applications.DataFile))
    return 0;
  ScanWholeFile(files, applications.DataFile, applications.RecordLength,
                [&](int32_t recNo, std::string_view r) {
                  // The scan goes on after a match, and the test on found keeps a later record of
                  // the same number from replacing the first.
                  if (found == 0 && TrimmedField(r, applications.Field("PAY")) == wanted) {
                    found = recNo;
                    record.assign(r);
                  }
                });
  return found;
}

namespace {

// The payments of records on file but those voided, and the applications
// of what is left.
void LeaveOutVoided(RecordFiles& files, std::vector<VendorPaymentRow>& payments,
                    std::vector<PaymentApplications>* applications) {
  const std::set<int32_t> voided = VoidedRecords(files, "VENDPAY");
  if (voided.empty()) return;
  std::set<std::string> gone;
  // Payments are filtered first, collecting the numbers of those removed, because an applications
  // record is tied to its payment by number and not by record. If payment 12 is voided and entered
  // again as 12, the number is taken out of gone below and its applications stay.
  std::erase_if(payments, [&](const VendorPaymentRow& p) {
    if (voided.count(p.RecNo) == 0) return false;
    gone.insert(p.Pay);
    return true;
  });
  // A number a payment still on file holds keeps its applications.
  for (const VendorPaymentRow& p : payments) gone.erase(p.Pay);
  if (applications != nullptr) {
    std::erase_if(*applications,
                  [&gone](const PaymentApplications& a) { return gone.count(a.Pay) != 0; });
  }
}

}  // namespace

int64_t PaidOnBill(RecordFiles& files, const PayablesLayouts& layouts, char kind,
                   std::string_view vendor, std::string_view number) {
  std::vector<PaymentApplications> apps =
      ApplicationsOf(layouts.Applications, ReadAllRecords(files, layouts.Applications));
  std::vector<VendorPaymentRow> payments =
      PaymentsOf(layouts.Payments, ReadAllRecords(files, layouts.Payments));
  // The payments are read only to learn which numbers were voided. The amounts come from the
  // applications.
  LeaveOutVoided(files, payments, &apps);
  const std::string key = BillKey(kind, vendor, number);
  int64_t paid = 0;
  for (const PaymentApplications& a : apps) {
    for (const BillApplication& s : a.Slots) {
      if (BillKey(s.Kind, a.Vendor, s.Bill) == key) paid += s.AppliedCents + s.DiscountCents;
    }
  }
  return paid;
}

PayablesBooks ReadPayablesBooks(RecordFiles& files, const PayablesLayouts& layouts) {
  PayablesBooks books;
  books.Bills = PayablesOfReceived(ReadReceivedBills(files, layouts.Received, layouts.Vendors));
  const std::vector<PayableBill> billed =
      PayablesOfVendorBills(ReadVendorBills(files, layouts.Bills));
  // Goods received come before vendor bills, which is also the order OpenBillsOf keeps for bills
  // due on the same day.
  books.Bills.insert(books.Bills.end(), billed.begin(), billed.end());
  books.Applications =
      ApplicationsOf(layouts.Applications, ReadAllRecords(files, layouts.Applications));
  books.Payments = PaymentsOf(layouts.Payments, ReadAllRecords(files, layouts.Payments));
  LeaveOutVoided(files, books.Payments, &books.Applications);
  // This has to follow LeaveOutVoided, or voided payments would still lower the bills' balances.
  ApplyPayments(books.Bills, books.Applications);
  return books;
}

std::vector<Vendor1099> Summary1099(RecordFiles& files, const std::string& library, int year,
                                    int64_t thresholdCents) {
  const FileLayout vendors = LoadFileLayout(library, "VENDOR");
  const FileLayout own = LoadFileLayout(library, "VENDTAX");
  const FileLayout payments = LoadFileLayout(library, "VENDPAY");
  std::map<std::string, Vendor1099> found;
  std::set<std::string> notReported;
  // The vendor file first; a 1099 record of ours, where there is one, says
  // what holds for its vendor.
  for (const std::string& r : ReadAllRecords(files, vendors)) {
    const std::string code = TrimmedField(r, vendors.Field("CODE"));
    // The first vendor record of a code wins, and later ones are ignored.
    if (code.empty() || found.count(code) != 0 || notReported.count(code) != 0) continue;
    const std::string flag = TrimmedField(r, vendors.Field("V1099"));
    Vendor1099 v;
    v.Vendor = code;
    v.Name = TrimmedField(r, vendors.Field("NAME"));
    v.TaxId = TrimmedField(r, vendors.Field("TAXID"));
    if (flag == "Y" || flag == "y") {
      found.emplace(code, std::move(v));
    } else {
      // A vendor not flagged still goes into found, because a VENDTAX record may turn it on later
      // and then needs the name and tax number from here. notReported alone decides who is left
      // out at the end.
      notReported.insert(code);
      found.emplace(code, std::move(v));
    }
  }
  std::set<std::string> ownSeen;
  for (const std::string& r : ReadAllRecords(files, own)) {
    const std::string code = TrimmedField(r, own.Field("CODE"));
    if (code.empty() || !ownSeen.insert(code).second) continue;
    // A code missing from the vendor file gets a new entry here, with an empty name.
    Vendor1099& v = found[code];
    v.Vendor = code;
    const std::string taxId = TrimmedField(r, own.Field("TAXID"));
    // An empty tax number does not wipe out the one from the vendor file.
    if (!taxId.empty()) v.TaxId = taxId;
    v.Box = TrimmedField(r, own.Field("BOX1099"));
    const std::string flag = TrimmedField(r, own.Field("V1099"));
    // This flag overrules the vendor file both ways: Y brings in a vendor it left out, and
    // anything else, a blank included, takes one off.
    if (flag == "Y" || flag == "y") {
      notReported.erase(code);
    } else {
      notReported.insert(code);
    }
  }
  std::vector<VendorPaymentRow> paid = PaymentsOf(payments, ReadAllRecords(files, payments));
  LeaveOutVoided(files, paid, nullptr);
  for (const VendorPaymentRow& p : paid) {
    if (YearOf(p.Day) != year) continue;
    const auto v = found.find(p.Vendor);
    // Only the money paid counts, not the discount. Payments to a vendor in neither file are
    // passed over.
    if (v != found.end()) v->second.PaidCents += p.PaidCents;
  }
  std::vector<Vendor1099> out;
  for (auto& [code, v] : found) {
    if (notReported.count(code) != 0) continue;
    // The threshold itself counts: at 60000 cents, 600.00 paid is reportable and 599.99 is not.
    // The vendor below it is still listed, with Reportable false.
    v.Reportable = v.PaidCents >= thresholdCents;
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace warble
