// Billing job costs: F7 on the invoice screen puts the job's billable labor
// and material entries and vendor bills that no invoice has billed yet into the invoice's
// free item lines (labor one line per employee: the hours at the billed rate
// to the cent; material one line per material code: the quantity at the
// price per unit when that multiplies out to the entries' total job cost,
// otherwise one at that cost with the quantity told in the description;
// the form works each line's amount out as quantity times price), and saving
// the invoice marks exactly the entries its lines still bill as invoiced.
// An invoice left without saving marks nothing, and no entry is billed
// twice. Relies on the record files, the table of files, the running
// running form, the master files (app/master_lookups.h), the date primitives and the
// message forms.
//
// Entry fields read, by name (data/file_layouts.h): BILL (Y billable), ACCT,
// ENTRYDT, EMPNO and EMPNAME (labor) or MATL and MATDESC (material), HOURS or
// QTY, TOTAL (total job cost); INVOICED is read and set to Y.
//
// Which invoice billed an entry is kept beside the entry files, one record
// per entry at the entry's own record number, written in the invoice's save:
//   LABBILL.DB (beside LABEXP.DB), MATBILL.DB (beside MATEXP.DB), 12 bytes:
//   OFFSET  SIZE  DESCRIPTION
//   0       10    the invoice's number (INVNO), blank-padded
//   10      2     the invoice line that bills it, 1-8, as digits ("01")
// A record of blanks (or none, for entries billed before the file was kept)
// names no invoice.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/screen_context.h"
#include "data/file_layouts.h"
#include "data/vendor_bills.h"

namespace warble {

// Which entry file an entry is in: a labor or material entry, or a vendor
// bill of VENDBILL.DB (which keeps the invoice that billed it in its own
// record, BILLEDON).
enum class JobCostFile { Labor, Material, VendorBill };

// The file that says which invoice billed the entries of `file` (labor or
// material).
const char* BilledByFileOf(JobCostFile file);
inline constexpr int kBilledByLength = 12;

// The number of the invoice that billed entry recNo of `file`, as the
// billed-by file keeps it: "" when it names none.
std::string BilledOnInvoice(RecordFiles& files, JobCostFile file, int32_t recNo);

// Gives back what invoice `number` billed: each entry whose billed-by record
// names that invoice (and one of `lines`, its line numbers 1-8; every line
// when empty) is Invoiced N again and its billed-by record blank, and each
// vendor bill that names it not billed again, so the next F7 bills them.
// Inside the caller's save. Returns how many entries and bills.
int GiveBackBilledEntries(const ScreenContext& app, std::string_view number,
                          const std::vector<int>& lines = {});

// The lines of invoice `number` that billed entries, by the billed-by files.
std::vector<int> BilledLinesOf(const ScreenContext& app, std::string_view number);

// The lines of invoice `number` that billed material entries, by MATBILL.
std::set<int> MaterialBilledLinesOf(const ScreenContext& app, std::string_view number);

// One entry billed on a line.
struct BilledEntry {
  JobCostFile File = JobCostFile::Labor;
  int32_t RecNo = 0;
  bool operator==(const BilledEntry&) const = default;
};

// One invoice line's worth of entries: an employee's labor or one material,
// as a line that multiplies out: Quantity x UnitPrice is Amount to the cent.
struct BillingGroup {
  std::string Code;         // the invoice line's code (the material code; "" for labor)
  std::string Description;  // what the line says it is
  std::string Detail;       // told after the description ("3 used"), or ""
  double Quantity = 0.0;    // hours, or quantity used; 1 when the amount does not split
  double UnitPrice = 0.0;   // billed rate or price per unit, to the cent
  double Amount = 0.0;      // the line's amount: Quantity x UnitPrice to the cent
  std::vector<BilledEntry> Entries;
};

// The billing groups of the account's entries that are billable and not
// invoiced, leaving out those in `skip`: labor first, one group per
// employee in the order first met, then material, one group per material
// code. laborRecords and materialRecords are the files' records in order,
// read through the layouts labor and material.
std::vector<BillingGroup> BillableGroups(std::string_view account, const FileLayout& labor,
                                         const std::vector<std::string>& laborRecords,
                                         const FileLayout& material,
                                         const std::vector<std::string>& materialRecords,
                                         const std::vector<BilledEntry>& skip);

// The billing groups of the account's vendor bills that F7 bills (billable,
// not invoiced, of the account), leaving out those in `skip`: one line per
// bill in file order, one at the bill's amount plus its markup to the cent,
// the bill's description told with its vendor and number.
std::vector<BillingGroup> VendorBillGroups(std::string_view account,
                                           const std::vector<VendorBill>& bills,
                                           const std::vector<BilledEntry>& skip);

// How many entries of the account no invoice has billed are marked not
// billable (Billable N, or left blank before entries needed Y or N).
int32_t NotBillableCount(std::string_view account, const FileLayout& labor,
                         const std::vector<std::string>& laborRecords, const FileLayout& material,
                         const std::vector<std::string>& materialRecords);

// The invoice screen's side: what F7 has put on the running invoice form
// and not yet been saved.
class JobBilling {
 public:
  // Billing into the invoice form of app.
  explicit JobBilling(const ScreenContext& app) : app_(app) {}
  // F7: fills the free lines of the running invoice with the billing
  // groups of its account, and says what it left unbilled: entries that did
  // not fit and entries marked not billable.
  void BillJobCosts();
  // On saving the invoice (before its form is cleared): marks the entries
  // of the lines that still hold what F7 put there as invoiced, and writes
  // the invoice's number and line beside each of them.
  void MarkBilled();
  // On saving an invoice on file, before MarkBilled: the lines that billed
  // entries when it was stored as `stored` (laid out by invoices) and that
  // the operator has since emptied or given another description give their
  // entries back (GiveBackBilledEntries), as an invoice never saved bills
  // nothing.
  void GiveBackRemovedLines(std::string_view stored, const FileLayout& invoices);
  // The lines F7 filled with material entries that still hold what it put
  // there, and the lines of the invoice as `stored` that billed material
  // entries and still say what they said: goods the entries took from
  // stock when they were saved.
  std::set<int> MaterialLinesKept(std::string_view stored, const FileLayout& invoices);
  // The lines of the invoice record `record` (laid out by invoices) that
  // bill labor entries: those the billed-by file names for its number that
  // still describe something and, for the running invoice's record, those
  // F7 filled with labor that still hold what it put there.
  std::set<int> LaborLines(std::string_view record, const FileLayout& invoices);

 private:
  struct Line {
    int Number = 0;           // the invoice line (1, 2, ...)
    std::string Description;  // as F7 put it
    std::vector<BilledEntry> Entries;
  };
  // Forgets lines the operator has since changed or that left with the form.
  void DropChangedLines();
  ScreenContext app_;
  std::vector<Line> lines_;
};

}  // namespace warble
