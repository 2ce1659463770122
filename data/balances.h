// Balances: what each invoice still owes once every saved receipt has paid
// on it, a customer's open invoices and balance due, the aging of a
// customer's statement, and the invoices' "Paid" flags that follow the
// balances. The receipt screen, the statement report, the invoice PDF and
// the journal export all take their figures from here, so they agree to the
// cent. Amounts are summed in whole cents. Relies on the record files and
// the table of files (fields by name).
//
// Fields read, by name:
//   INVOI.DB    INVNO (number), INVDATE (day number), ACCT (account),
//               TOTAL (double), PAID (Y/N, rewritten by KeepPaidFlags)
//   CUSTREC.DB  INV1..INV8 (invoice numbers), APPL1..APPL8 (amounts
//               applied, double), one pair per slot of a receipt
// Voided invoices and receipts (data/voids.h) are left out of every reading
// from the data directory: a voided invoice owes nothing, a voided receipt
// paid nothing.
// An invoice number is compared with blanks and NULs trimmed at both ends;
// an account with blanks trimmed on the right, as the lookups do.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

// One invoice and what has been paid on it.
struct InvoiceBalance {
  int32_t RecNo = 0;    // record of INVOI.DB
  std::string Number;   // trimmed
  std::string Account;  // right-trimmed
  int Day = 0;          // invoice date, kNullDate when it has none
  int64_t TotalCents = 0;
  int64_t PaidCents = 0;
  // What the receipts saved before the receipt asking paid on it (only
  // AccountOpenInvoices sets it; PaidCents counts every other receipt).
  int64_t PaidBeforeCents = 0;
  int64_t BalanceCents() const { return TotalCents - PaidCents; }
  double Total() const { return static_cast<double>(TotalCents) / 100.0; }
  double Paid() const { return static_cast<double>(PaidCents) / 100.0; }
  double PaidBefore() const { return static_cast<double>(PaidBeforeCents) / 100.0; }
  double Balance() const { return static_cast<double>(BalanceCents()) / 100.0; }
};

// An amount as whole cents (an empty amount, or one no amount can be, is 0).
// The readers of the files below throw instead for a damaged stored amount
// (FieldAmount), naming the file and the record.
int64_t Cents(double amount);

// Per trimmed invoice number, the cents applied to it on the receipts
// (records in file order), leaving receipt record skipReceipt out (0: none).
std::map<std::string, int64_t> AppliedCents(const FileLayout& receipts,
                                            const std::vector<std::string>& records,
                                            int32_t skipReceipt = 0);

// Every invoice record with what `applied` paid on it, in file order.
std::vector<InvoiceBalance> InvoiceBalances(const FileLayout& invoices,
                                            const std::vector<std::string>& records,
                                            const std::map<std::string, int64_t>& applied);

// The account's invoices with a balance that is not 0, oldest first (by
// date; invoices without a date last, as new ones; equal dates in file
// order).
std::vector<InvoiceBalance> OpenInvoicesOf(const std::vector<InvoiceBalance>& all,
                                           std::string_view account);

// The sum of the account's open balances.
double BalanceDue(const std::vector<InvoiceBalance>& all, std::string_view account);

// ---- From the data directory ------------------------------------------------

// The invoice and receipt layouts of the screen library pair `library`.
struct ReceivableLayouts {
  FileLayout Invoices;  // INVOI
  FileLayout Receipts;  // CUSTREC
};
ReceivableLayouts LoadReceivableLayouts(const std::string& library);

// INVOI.DB's invoices with what CUSTREC.DB's receipts (all but record
// skipReceipt) paid on them, read from the data directory: one pass over
// the receipts, one over the invoices, each in blocks.
std::vector<InvoiceBalance> ReadInvoiceBalances(RecordFiles& files,
                                                const ReceivableLayouts& layouts,
                                                int32_t skipReceipt = 0);

// The open invoices of one account (OpenInvoicesOf's list and order), read
// by key: the account's entries of the open invoice index invoiceIndexNo
// (INVOI.NDX, mended when it was opened) and only their records, then one
// pass over the receipts for what was paid on them (a second, up to it, for
// what the receipts before receipt skipReceipt paid). Memory grows with the
// account's invoices, not with the files.
std::vector<InvoiceBalance> AccountOpenInvoices(RecordFiles& files,
                                                const ReceivableLayouts& layouts,
                                                int invoiceIndexNo, std::string_view account,
                                                int32_t skipReceipt = 0);

// Per trimmed invoice number in numbers, the first invoice of that number
// in file order with what the receipts (all but skipReceipt) paid on it,
// found through the open invoice index; numbers not on file are left out.
std::map<std::string, InvoiceBalance> BalancesOfNumbers(
    RecordFiles& files, const ReceivableLayouts& layouts, int invoiceIndexNo,
    const std::set<std::string, std::less<>>& numbers, int32_t skipReceipt = 0);

// Sets the PAID field of each invoice whose number is in `numbers` (all
// invoices when empty) to Y when its balance is 0 or less, N otherwise (an
// invoice of nothing with nothing paid on it is N: it was never paid),
// rewriting only the invoices whose flag changes. Returns how many changed.
// With the open invoice index (invoiceIndexNo not 0) and numbers given, only
// those invoices are read.
int KeepPaidFlags(RecordFiles& files, const ReceivableLayouts& layouts,
                  const std::set<std::string>& numbers = {}, int invoiceIndexNo = 0);

// Sets the PAID field of each invoice record of balances as KeepPaidFlags
// does, from the figures given, reading and writing only those records (a
// record past the end is passed over). Returns how many changed.
int SetPaidFlags(RecordFiles& files, const ReceivableLayouts& layouts,
                 const std::vector<InvoiceBalance>& balances);

// ---- Credit on account ------------------------------------------------------

// Money a customer paid that is not applied to an invoice is the customer's
// credit on account: per receipt its amount received (AMOUNT) less what its
// slots apply (APPLn). A later receipt applies it by applying more than it
// received (one of 0 received applies credit alone), which uses it up. The
// journal's liabilities:customer credit:ACCT holds the same sum.

// The credit on account of `account` (right-trimmed), from the receipts on
// file but receipt skipReceipt (0: none), voided receipts left out, in
// cents. One pass over the receipts.
int64_t CreditCents(RecordFiles& files, const ReceivableLayouts& layouts, std::string_view account,
                    int32_t skipReceipt = 0);

// ---- Statements -------------------------------------------------------------

// Aging buckets by days since the invoice date: 0-30, 31-60, 61-90, over 90.
inline constexpr int kAgingBuckets = 4;
int AgingBucket(int daysOld);

// One open invoice on a statement.
struct StatementLine {
  InvoiceBalance Invoice;
  int DaysOld = 0;  // today - invoice date (0 for no date or a later date)
  int Bucket = 0;
};

// One customer's statement on day `today`.
struct CustomerStatement {
  std::string Account;
  std::vector<StatementLine> Lines;                  // oldest first
  std::array<int64_t, kAgingBuckets> BucketCents{};  // the balances per bucket
  // The customer's credit on account (CreditCents), which the balance due
  // has taken off; 0 from the statements made of balances alone.
  int64_t CreditCents = 0;
  int64_t DueCents = 0;  // the balance due: the open balances less the credit
  // Retainage the customer holds on progress bills: owed, but not due until
  // the job is done, so it stays out of the buckets and the balance due.
  int64_t RetainageHeldCents = 0;
  double Due() const { return static_cast<double>(DueCents) / 100.0; }
  double Credit() const { return static_cast<double>(CreditCents) / 100.0; }
  double RetainageHeld() const { return static_cast<double>(RetainageHeldCents) / 100.0; }
};

// The statement of one account.
CustomerStatement StatementOf(const std::vector<InvoiceBalance>& all, std::string_view account,
                              int today);
// The statements of `account`, or for an empty account of every customer
// with an open balance, by account.
std::vector<CustomerStatement> StatementsOf(const std::vector<InvoiceBalance>& all,
                                            std::string_view account, int today);

// StatementsOf's statements read from the data directory: what the
// receipts paid on each invoice and each customer's credit from the
// receipts' index (data/receipt_index.h) read whole, less what the voided
// receipts it counts hold, or on books too small for one from a pass over
// the receipts; then one pass over the invoices that keeps only the open
// ones, grouped by account as they come. Memory grows with the open
// invoices and the index, not with the invoice and receipt files.
std::vector<CustomerStatement> ReadStatements(RecordFiles& files, const ReceivableLayouts& layouts,
                                              std::string_view account, int today);

}  // namespace warble
