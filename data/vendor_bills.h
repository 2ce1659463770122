// What vendors bill us: the bills of the "Vendor Bills" screen (costs that
// are not stock: a subcontractor, equipment rental, permits, dump fees) and
// the bill each delivery of goods received is, with the day each is due.
// Payables, the journal and job billing read them from here, so every one
// of them sees the same amounts and due dates. Amounts are whole cents.
// Relies on the record files, the table of files (fields by name) and the
// date primitives.
//
// VENDBILL.DB (form VENDBILL), fields read by name:
//   VENDOR (vendor code), BILLNO (the vendor's bill number), BILLDATE and
//   DUEDATE (day numbers), AMOUNT (currency: what is owed), EXPACCT (expense
//   account), DESC, ACCT (the job's customer account, "" none), PHASE,
//   BILL (Y billable to the job), MU and MURATE (markup code and percent),
//   TOTAL (the amount at cost plus markup), INVOICED (Y once billed),
//   BILLEDON (the invoice number that billed it, blank-padded) and BL (its
//   line on that invoice, two digits).
// VENDBILL.NDX: entry n belongs to record n: record number (4), BILLNO's
//   bytes, then VENDOR's (the entry layout of data/record_files.h).
//
// A delivery of goods received (MERCREC.DB) is the vendor's bill for them:
// its number the vendor's invoice number (VINVNO), dated by the vendor's
// invoice date (INVDATE, else the day received, RCVDATE), for the goods at
// cost (GOODSCST, else the line amounts: TOTAL less FREIGHT) plus FREIGHT.
// Its due date is kept beside it, one record per delivery at the delivery's
// own record number, written in the delivery's save:
//   MERCDUE.DB (beside MERCREC.DB), 2 bytes:
//   OFFSET  SIZE  DESCRIPTION
//   0       2     the due date, int16 day number; -32767 (or no record, for
//                 deliveries saved before the file was kept) when none was
//                 kept: the due date is then worked out from the vendor's
//                 terms (VENDOR.DB's TERMS) as it stands now
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

// ---- Terms --------------------------------------------------------------

// The days a vendor's terms give to pay: the number after NET or N ("NET 30",
// "2/10 N30", "NET30" are 30), a lone number of days ("30", "30 DAYS"), 0
// for cash terms ("COD", "CASH", "DUE ON RECEIPT"); none when the terms say
// no days (empty, "2/10" alone, words without a number).
std::optional<int> TermsDays(std::string_view terms);

// The due date of a bill dated day under terms: day plus the terms' days, or
// day itself when the terms give none; kNullDate for an undated bill.
int DueDateFromTerms(int day, std::string_view terms);

// Per vendor code (blanks trimmed at both ends), its TERMS, from the open
// vendor file laid out by vendors, in one pass read in blocks (the first
// record of a code wins, as the lookups find it).
std::map<std::string, std::string> ReadVendorTerms(RecordFiles& files, int vendorFileNo,
                                                   const FileLayout& vendors);

// ---- Vendor bills ---------------------------------------------------------

// One bill of VENDBILL.DB.
struct VendorBill {
  int32_t RecNo = 0;
  std::string Vendor;          // trimmed
  std::string Number;          // BILLNO, trimmed
  int Day = 0;                 // bill date (kNullDate none)
  int DueDay = 0;              // due date (kNullDate none)
  int64_t AmountCents = 0;     // what is owed
  std::string ExpenseAccount;  // trimmed
  std::string Description;     // right-trimmed
  std::string Account;         // the job's customer account, right-trimmed ("" none)
  std::string Phase;           // trimmed
  bool Billable = false;       // BILL is Y
  std::string MarkupCode;      // trimmed
  double MarkupRate = 0.0;     // percent (0 when empty)
  int64_t BilledCents = 0;     // TOTAL: the amount at cost plus markup
  bool Invoiced = false;       // INVOICED is Y
  std::string BilledBy;        // BILLEDON, trimmed ("" none)
  int BilledLine = 0;          // BL: the invoice line (0 none)
  double Amount() const { return static_cast<double>(AmountCents) / 100.0; }
  double Billed() const { return static_cast<double>(BilledCents) / 100.0; }
  // Whether F7 on an invoice of account would bill it now.
  bool WaitsToBeBilled(std::string_view account) const;
};

// The bill of record recNo of VENDBILL laid out by bills. A damaged amount
// throws RuntimeError 6 naming the file and the record.
VendorBill VendorBillOf(const FileLayout& bills, std::string_view record, int32_t recNo);

// Every bill of the open data file billFileNo, in file order, read in blocks.
std::vector<VendorBill> ReadVendorBills(RecordFiles& files, int billFileNo,
                                        const FileLayout& bills);
// As ReadVendorBills, opening VENDBILL.DB of the data directory to read (an
// absent file has no bills, and stays absent).
std::vector<VendorBill> ReadVendorBills(RecordFiles& files, const FileLayout& bills);

// The bills of one vendor (code compared with blanks trimmed at both ends),
// oldest due first (an undated due date last; equal dates in file order).
std::vector<VendorBill> BillsOfVendor(const std::vector<VendorBill>& all, std::string_view vendor);

// The bills F7 bills on an invoice of account: billable, not invoiced, the
// job's account equal to account (right-trimmed), in file order.
std::vector<VendorBill> BillableVendorBills(const std::vector<VendorBill>& all,
                                            std::string_view account);

// Marks bill recNo of the open data file billFileNo as billed on line `line`
// of invoice number (INVOICED Y, BILLEDON the number, BL the line), or as
// not billed when number is empty (INVOICED N, BILLEDON and BL blank). A
// record past the end is left alone.
void SetVendorBillInvoice(RecordFiles& files, int billFileNo, const FileLayout& bills,
                          int32_t recNo, std::string_view number, int line = 0);

// ---- Goods received ------------------------------------------------------

// The file of the due dates of goods received, and its record length.
inline constexpr char kReceivedDueFile[] = "MERCDUE.DB";
inline constexpr int kReceivedDueLength = 2;

// The due date kept for delivery recNo in the open due-date file dueFileNo:
// kNullDate when none was kept.
int ReadReceivedDueDay(RecordFiles& files, int dueFileNo, int32_t recNo);
// Keeps day as the due date of delivery recNo, writing empty records (no
// due date kept) for the deliveries before it that have none yet.
void WriteReceivedDueDay(RecordFiles& files, int dueFileNo, int32_t recNo, int day);

// One delivery of goods received as the bill it is.
struct ReceivedBill {
  int32_t RecNo = 0;        // record of MERCREC.DB
  std::string Vendor;       // trimmed
  std::string Number;       // the vendor's invoice number (VINVNO), trimmed
  std::string Order;        // our purchase order (PONO), trimmed
  std::string Receiving;    // our receiving number (RCVNO), trimmed
  int Day = 0;              // INVDATE, else RCVDATE (kNullDate none)
  int DueDay = 0;           // the kept due date, else from the vendor's terms
  int64_t AmountCents = 0;  // goods at cost plus freight
  bool DueDayKept = false;  // the due date is the one kept in MERCDUE.DB
  double Amount() const { return static_cast<double>(AmountCents) / 100.0; }
};

// The bill of delivery recNo of MERCREC laid out by received; dueDay is the
// kept due date (kNullDate none: worked out from terms).
ReceivedBill ReceivedBillOf(const FileLayout& received, std::string_view record, int32_t recNo,
                            int dueDay, std::string_view terms);

// Every delivery of MERCREC.DB of the data directory as its bill, in file
// order, each due on its kept date or by its vendor's terms (VENDOR.DB laid
// out by vendors). Files that are absent have no records and stay absent.
std::vector<ReceivedBill> ReadReceivedBills(RecordFiles& files, const FileLayout& received,
                                            const FileLayout& vendors);

// The layouts the readers above take, from the screen library pair library.
struct PayableLayouts {
  FileLayout Bills;     // VENDBILL
  FileLayout Received;  // MERCREC
  FileLayout Vendors;   // VENDOR
};
PayableLayouts LoadPayableLayouts(const std::string& library);

}  // namespace warble
