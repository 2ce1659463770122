// Payables: what the business owes each vendor. A vendor's bills are the
// goods received from it and its vendor bills, as data/vendor_bills.h reads
// them (amounts and due dates); each
// vendor payment applies amounts and discounts to bills through its record
// of PAYAPPL.DB (one per payment, eight bill slots), and a payment with no
// applications is a credit on its vendor's payable unless it is an expense
// paid directly (nothing applied, an expense account, and no bill of that
// vendor on file). The payment screen, the Payables report, the 1099
// Summary and the journal export take their figures from here, so they
// agree to the cent. Amounts are summed in whole cents. Relies on the
// record files and the table of files (fields by name).
//
// A bill is known by its kind and its vendor and number: goods received by
// the receiving number (RCVNO), a vendor bill by its bill number (BILLNO).
// Fields read, by name (besides those of data/vendor_bills.h):
//   VENDPAY.DB  PAY, PAYDATE, VENDOR, DISCOUNT, PAID, EXPACCT
//   PAYAPPL.DB  PAY, VENDOR, then per slot n (1..8): Kn (R goods received,
//               V a vendor bill), BILLn, APPLn, DISCn
//   VENDTAX.DB  CODE, TAXID, V1099, BOX1099 (VENDOR.DB's V1099 and TAXID
//               for a vendor without one)
// A number or code is compared with blanks and NULs trimmed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"
#include "data/vendor_bills.h"

namespace warble {

// The kinds of bill, as a payment's slot names them.
inline constexpr char kGoodsReceivedBill = 'R';
inline constexpr char kVendorBillKind = 'V';

// The bill slots of one payment's applications record.
inline constexpr int kApplicationSlots = 8;

// One bill and what payments have paid on it.
struct PayableBill {
  char Kind = kGoodsReceivedBill;
  int32_t RecNo = 0;      // record of its file
  std::string Vendor;     // trimmed
  std::string Number;     // trimmed: the receiving number, or the bill number
  std::string Reference;  // goods received: the vendor's own invoice number
  int Day = 0;            // the bill's date (kNullDate none)
  int DueDay = 0;         // the day it is due (kNullDate none)
  int64_t AmountCents = 0;
  int64_t PaidCents = 0;        // applied and discounts of every payment counted
  int64_t PaidBeforeCents = 0;  // of the payments saved before the one asking
  int64_t BalanceCents() const { return AmountCents - PaidCents; }
  // A bill paid off; a bill of nothing was never paid.
  bool Paid() const { return AmountCents != 0 && BalanceCents() <= 0; }
};

// The identity of a bill across kinds and vendors ("R|VENDOR|NUMBER").
std::string BillKey(char kind, std::string_view vendor, std::string_view number);

// One slot of a payment's applications.
struct BillApplication {
  char Kind = kGoodsReceivedBill;
  std::string Bill;  // trimmed
  int64_t AppliedCents = 0;
  int64_t DiscountCents = 0;
};

// One payment's applications record.
struct PaymentApplications {
  int32_t RecNo = 0;  // record of PAYAPPL.DB
  std::string Pay;    // trimmed payment number
  std::string Vendor;
  std::vector<BillApplication> Slots;  // slots with a bill, in slot order
  int64_t TotalCents() const;          // applied and discounts
};

// One vendor payment as the payables count it.
struct VendorPaymentRow {
  int32_t RecNo = 0;
  std::string Pay;
  std::string Vendor;
  int Day = 0;
  int64_t PaidCents = 0;
  int64_t DiscountCents = 0;
  std::string ExpenseAccount;
};

// The layouts the payables read, from the screen library pair `library`.
struct PayablesLayouts {
  FileLayout Received;      // MERCREC
  FileLayout Payments;      // VENDPAY
  FileLayout Applications;  // PAYAPPL
  FileLayout Bills;         // VENDBILL
  FileLayout Vendors;       // VENDOR
};
PayablesLayouts LoadPayablesLayouts(const std::string& library);

// ---- From records ------------------------------------------------------------

// Deliveries of goods received as bills, each due on its vendor invoice's
// date (no terms known here).
std::vector<PayableBill> GoodsReceivedBills(const FileLayout& received,
                                            const std::vector<std::string>& records);
// The bills of data/vendor_bills.h as payables.
std::vector<PayableBill> PayablesOfReceived(const std::vector<ReceivedBill>& received);
std::vector<PayableBill> PayablesOfVendorBills(const std::vector<VendorBill>& bills);
std::vector<PaymentApplications> ApplicationsOf(const FileLayout& applications,
                                                const std::vector<std::string>& records);
std::vector<VendorPaymentRow> PaymentsOf(const FileLayout& payments,
                                         const std::vector<std::string>& records);

// Sets each bill's PaidCents from every applications record but those of
// payment skipPay ("" none), and PaidBeforeCents from the records before
// record beforeRecNo (0: every record counted).
void ApplyPayments(std::vector<PayableBill>& bills, const std::vector<PaymentApplications>& apps,
                   std::string_view skipPay = {}, int32_t beforeRecNo = 0);

// Whether a payment is an expense paid directly: nothing applied to a bill
// (bills listed with nothing applied count as none), an expense account
// set, and its vendor has no bill on file.
bool PaidDirectly(const VendorPaymentRow& payment, const PaymentApplications* applied,
                  const std::vector<PayableBill>& bills);

// What each vendor's payments paid that no bill took (payments without
// applications that are not expenses paid directly), by trimmed vendor.
std::map<std::string, int64_t> UnappliedCents(const std::vector<VendorPaymentRow>& payments,
                                              const std::vector<PaymentApplications>& apps,
                                              const std::vector<PayableBill>& bills);

// The vendor's bills with a balance, oldest due first (bills without a due
// date last; equal days in file order).
std::vector<PayableBill> OpenBillsOf(const std::vector<PayableBill>& bills,
                                     std::string_view vendor);

// ---- Aging -------------------------------------------------------------------

// Buckets by days past due: current (not yet past due), 1-30, 31-60, 61-90,
// over 90.
inline constexpr int kPayableBuckets = 5;
int PayableBucket(int daysPastDue);

// One vendor's line of the Payables report on day asOf.
struct VendorPayable {
  std::string Vendor;
  std::vector<PayableBill> Bills;  // the open bills, oldest due first
  std::array<int64_t, kPayableBuckets> BucketCents{};
  int64_t UnappliedCents = 0;  // paid on no bill: taken off what is owed
  int64_t DueByCents = 0;      // open balances due on or before the due-by day
  int64_t OwedCents() const;
};

// Every vendor with open bills or unapplied payments, by vendor code.
// dueBy kNullDate totals nothing due by.
std::vector<VendorPayable> PayablesOf(const std::vector<PayableBill>& bills,
                                      const std::map<std::string, int64_t>& unapplied, int asOf,
                                      int dueBy);

// ---- From the data directory -------------------------------------------------

// Every record of a file whose layout is given ("" none when it is missing
// or its layout could not be read); the file is not created.
std::vector<std::string> ReadAllRecords(RecordFiles& files, const FileLayout& layout);

// The record of PAYAPPL.DB holding payment pay's applications (the first
// of that number), read into record; 0 when there is none (record then
// empty).
int32_t ApplicationsRecordOf(RecordFiles& files, const FileLayout& applications,
                             std::string_view pay, std::string& record);

// What the payments on file (voided ones left out) paid on one bill,
// discounts included, in cents.
int64_t PaidOnBill(RecordFiles& files, const PayablesLayouts& layouts, char kind,
                   std::string_view vendor, std::string_view number);

// Everything the payables are worked out from, read once. A voided payment
// paid nothing: it and its applications are left out.
struct PayablesBooks {
  std::vector<PayableBill> Bills;
  std::vector<PaymentApplications> Applications;
  std::vector<VendorPaymentRow> Payments;
};
PayablesBooks ReadPayablesBooks(RecordFiles& files, const PayablesLayouts& layouts);

// ---- 1099s -------------------------------------------------------------------

// One 1099 vendor's payments of a year.
struct Vendor1099 {
  std::string Vendor;
  std::string Name;
  std::string TaxId;  // as stored: callers mask it for showing
  std::string Box;
  int64_t PaidCents = 0;
  bool Reportable = false;  // at or above the threshold
};

// The 1099 vendors (their own VENDTAX record's flag, else the vendor
// record's) with what their payments of calendar year `year` paid (by
// payment date, voided payments left out), by vendor code. The threshold is in cents.
std::vector<Vendor1099> Summary1099(RecordFiles& files, const std::string& library, int year,
                                    int64_t thresholdCents);

// The reporting threshold's default, in cents.
inline constexpr int64_t kDefault1099ThresholdCents = 60000;

}  // namespace warble
