// The vendor bills screen.
#include "app/vendor_bill_screen.h"

#include <string>

#include "app/master_lookups.h"
#include "app/master_screens.h"
#include "app/payment_bills.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/dates.h"
#include "console/text.h"
#include "data/key_index.h"
#include "data/vendor_bills.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// The master files the screen searches.
struct BillMasters {
  MasterFile Vendors;
  MasterFile Customers;
  MasterFile Markups;
};

// The vendor's terms as the vendor lookup found them ("" none yet).
struct VendorTerms {
  std::string Terms;
  void From(const MasterFile& vendors, std::string_view record) {
    const std::string text = MasterText(vendors, record, "TERMS");
    Terms = std::string(TrimBoth(text));
  }
};

// Searches the code typed into field; one not on file sounds the alert,
// shows messageForm, empties the field and sends the editor back to it.
Lookup FindTypedCode(RunningScreen& running, const MasterFile& master, const char* field,
                     KeyTrim trim, const char* messageForm, std::string& record) {
  const Lookup found =
      FindMaster(running.App.Files, master, running.App.Form.Get(field), trim, record);
  if (found == Lookup::NotFound) {
    LookupMessage(running.App, messageForm);
    ReturnToField(running, field);
  }
  return found;
}

// The due date the vendor's terms give the bill date typed, put into
// DUEDATE; terms without days leave the due date as typed.
void DueDateFromVendorTerms(RunningForm& form, const VendorTerms& terms) {
  const int billed = DateToDays(form.Get("BILLDATE"));
  if (billed == kBadDayNumber || billed == kNullDate || !TermsDays(terms.Terms)) return;
  const int due = DueDateFromTerms(billed, terms.Terms);
  if (due <= kLastDayNumber) form.Set("DUEDATE", DaysToDate(due));
}

// Vendor lookup on leaving VENDOR: the name and the vendor's terms; a code
// not on file says so and goes back to it.
void BillVendor(RunningScreen& running, const BillMasters& masters, VendorTerms& terms) {
  RunningForm& form = running.App.Form;
  if (form.Edit.Edited == 0) return;
  std::string record;
  if (FindTypedCode(running, masters.Vendors, "VENDOR", KeyTrim::Both, "NOVEND", record) !=
      Lookup::Found)
    return;
  form.Set("VNAME", MasterText(masters.Vendors, record, "NAME"));
  terms.From(masters.Vendors, record);
  DueDateFromVendorTerms(form, terms);
}

// The terms of the vendor a bill read back names, so that a new bill date
// typed on it gives its due date again.
void TermsOfShownBill(const ScreenContext& app, const BillMasters& masters, VendorTerms& terms) {
  terms.Terms.clear();
  std::string record;
  if (FindMaster(app.Files, masters.Vendors, app.Form.Get("VENDOR"), KeyTrim::Both, record) ==
      Lookup::Found)
    terms.From(masters.Vendors, record);
}

// Customer lookup on leaving ACCT: the customer's name.
void BillJob(RunningScreen& running, const BillMasters& masters) {
  std::string record;
  if (LookUpCustomer(running, masters.Customers, record) != Lookup::Found) return;
  running.App.Form.Set("CUSTNAME", MasterText(masters.Customers, record, "NAME"));
}

// Markup lookup on leaving MU (edited): the rate into MURATE, the billed
// total worked out again; a code not on file says so and goes back to it.
void BillMarkup(RunningScreen& running, const BillMasters& masters) {
  RunningForm& form = running.App.Form;
  if (form.Edit.Edited == 0) return;
  if (TrimBoth(form.Get("MU")).empty()) {
    form.SetNumber("MURATE", 0.0, Dependants::Recalculate);
    return;
  }
  std::string record;
  if (FindTypedCode(running, masters.Markups, "MU", KeyTrim::Right, "NOMARK", record) ==
      Lookup::Found)
    form.SetNumber("MURATE", MasterNumber(masters.Markups, record, "RATE"),
                   Dependants::Recalculate);
}

// The invoice that billed the bill shown, as its stored record names it
// ("" when it is new or no invoice billed it): the stored record decides,
// not the form.
std::string BilledOnInvoiceOf(const ScreenContext& app, const FileLayout& layout) {
  if (app.Form.IsNewRecord() || app.Form.Defs.empty()) return {};
  std::string record;
  if (!app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, app.Form.RecNo, record)) return {};
  const VendorBill bill = VendorBillOf(layout, record, app.Form.RecNo);
  if (!bill.Invoiced) return {};
  return bill.BilledBy.empty() ? "an earlier invoice" : "invoice " + bill.BilledBy;
}

// What payments have paid on the bill shown, as its stored record names it
// ("" for a new bill or one nothing was paid on).
std::string PaidNoteOf(const ScreenContext& app, const FileLayout& layout, BillPaidNote& paid) {
  if (app.Form.IsNewRecord() || app.Form.Defs.empty()) return {};
  std::string record;
  if (!app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, app.Form.RecNo, record)) return {};
  const VendorBill bill = VendorBillOf(layout, record, app.Form.RecNo);
  return paid.Of(app.Files, kVendorBillKind, bill.Vendor, bill.Number, bill.AmountCents);
}

}  // namespace

void VendorBillScreen(const ScreenContext& app) {
  RunningScreen running(app);
  const FileLayout layout = MakeFileLayout(*FindFileEntry("VENDBILL"), app.Form.Defs);
  running.Index = OpenKeyIndex(app.Files, layout, app.Form.Defs[0].DataFileNo);
  running.IndexCount = app.Files.IndexEntryCount(running.Index);
  BillMasters masters;
  masters.Vendors = OpenMasterFile(app, "VENDOR");
  masters.Customers = OpenMasterFile(app, "WBCUST");
  masters.Markups = OpenMasterFile(app, "MARKUP");
  VendorTerms terms;

  RecordScreen screen;
  // A bill an invoice billed stays as it was billed: the invoice bills what
  // the bill said then, so a change here would never be billed.
  screen.CheckSave = [&app, &layout] {
    const std::string billed = BilledOnInvoiceOf(app, layout);
    if (billed.empty()) return true;
    PickForm(app, "BILLEDON", {{"INVOICE", billed}});
    app.Form.Action = kEditPrepare;
    return false;
  };
  // The bill and its index entry, in the one transaction of the save.
  screen.Save = [&running, &layout] { return SaveWithIndex(running, layout); };
  // A new bill is no job's cost until it names one, and no invoice has
  // billed it.
  screen.NewRecord = [&app, &terms] {
    terms.Terms.clear();
    if (TrimBoth(app.Form.Get("BILL")).empty()) app.Form.Set("BILL", "N");
    if (TrimBoth(app.Form.Get("INVOICED")).empty()) app.Form.Set("INVOICED", "N");
  };
  screen.Retrieved = [&app, &masters, &terms] { TermsOfShownBill(app, masters, terms); };
  screen.FieldLeft = [&running, &masters, &terms](const std::string& left) {
    RunningForm& form = running.App.Form;
    if (left == "VENDOR") {
      BillVendor(running, masters, terms);
    } else if (left == "BILLDATE" && form.Edit.Edited != 0) {
      DueDateFromVendorTerms(form, terms);
    } else if (left == "ACCT") {
      BillJob(running, masters);
    } else if (left == "MU") {
      BillMarkup(running, masters);
    }
  };
  // A bill on file says whether payments have paid it, and what an invoice
  // billed it on.
  BillPaidNote paid(app.LibraryName);
  screen.FrameNote = [&app, &layout, &paid] {
    const std::string billed = BilledOnInvoiceOf(app, layout);
    std::string note = billed.empty() ? std::string() : "Billed on " + billed;
    const std::string paidNote = PaidNoteOf(app, layout, paid);
    if (!paidNote.empty()) note += (note.empty() ? "" : "; ") + paidNote;
    return note;
  };
  const FieldLists lists = {
      {"VENDOR", {&masters.Vendors}}, {"ACCT", {&masters.Customers}}, {"MU", {&masters.Markups}}};
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunRecordScreen(running, screen);
}

}  // namespace warble
