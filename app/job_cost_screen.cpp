// The labor and material expense screens.
#include "app/job_cost_screen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/delete_records.h"
#include "app/job_billing.h"
#include "app/job_screens.h"
#include "app/master_lookups.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/text.h"
#include "data/code_list.h"
#include "data/file_layouts.h"
#include "data/jobs.h"
#include "data/record_files.h"
#include "data/stock.h"
#include "forms/form_editor.h"
#include "ui/picklist.h"

namespace warble {

namespace {

// The master files a job-cost screen searches.
struct JobCostFiles {
  MasterFile Customers;
  MasterFile Markups;
  MasterFile Workmans;
  MasterFile Employees;
  MasterFile Products;  // material codes: products first,
  MasterFile Services;  // then service codes
};

// Customer lookup on leaving ACCT: the customer block; the phase after it
// (a labor entry's) is stored and shown as it stands.
void CustomerBlock(RunningScreen& running, const JobCostFiles& files) {
  RunningForm& form = running.App.Form;
  std::string record;
  if (LookUpCustomer(running, files.Customers, record) != Lookup::Found) return;
  form.Set("CUSTNAME", MasterText(files.Customers, record, "NAME"));
  form.Set("ADDRESS", MasterText(files.Customers, record, "ADDRESS"));
  form.Set("CITY", MasterText(files.Customers, record, "CITY"));
  form.Set("STATE", MasterText(files.Customers, record, "STATE"));
  form.Set("ZIP", ZipPlusFourText(MasterText(files.Customers, record, "ZIP")));
  form.Set("PHONE", TelephoneText(MasterText(files.Customers, record, "PHONE")));
  form.Set("CREF", MasterText(files.Customers, record, "CREF"));
  form.Store("PHASE");
}

// Searches the code typed into keyField; a code not on file shows its
// message, empties the field and sends the editor back to it. Returns
// whether found.
bool FindCode(RunningScreen& running, const MasterFile& master, const char* keyField,
              const char* messageForm, std::string& record) {
  const ScreenContext& app = running.App;
  const Lookup found =
      FindMaster(app.Files, master, app.Form.Get(keyField), KeyTrim::Right, record);
  if (found == Lookup::NotFound) {
    LookupMessage(app, messageForm);
    ReturnToField(running, keyField);
  }
  return found == Lookup::Found;
}

// Markup lookup on leaving MU: the rate into MURATE, and the cost fields
// that use it worked out again.
void MarkupLookup(RunningScreen& running, const JobCostFiles& files) {
  std::string record;
  if (FindCode(running, files.Markups, "MU", "NOMARK", record))
    running.App.Form.SetNumber("MURATE", MasterNumber(files.Markups, record, "RATE"));
}

// Workman's compensation lookup on leaving WC: description and rate.
void WorkmanLookup(RunningScreen& running, const JobCostFiles& files) {
  RunningForm& form = running.App.Form;
  if (form.Edit.Edited == 0) return;
  std::string record;
  if (!FindCode(running, files.Workmans, "WC", "NOWORK", record)) return;
  form.Set("WCDESC", MasterText(files.Workmans, record, "DESC"));
  form.SetNumber("WCRATE", MasterNumber(files.Workmans, record, "RATE"));
}

// Employee lookup on leaving EMPNO: name (cut to the field) and pay rate,
// and the employee's workman's comp code with its description and rate when
// the employee record has one on file; the cursor goes on to the hours.
void EmployeeLookup(RunningScreen& running, const JobCostFiles& files) {
  RunningForm& form = running.App.Form;
  if (form.Edit.Edited == 0) return;
  std::string record;
  if (!FindCode(running, files.Employees, "EMPNO", "NOEMPL", record)) return;
  form.Set("EMPNAME", MasterText(files.Employees, record, "NAME"));
  form.SetNumber("PAYRATE", MasterNumber(files.Employees, record, "PAYRATE"));
  // The employee's own code beats the one the entry before carried over; a
  // code the employee record names but WORKMAN lacks leaves the entry's.
  const std::string employeeWc = MasterText(files.Employees, record, "WC");
  const std::string wc(TrimBoth(employeeWc));
  std::string workman;
  if (!wc.empty() &&
      FindMaster(running.App.Files, files.Workmans, wc, KeyTrim::Right, workman) == Lookup::Found) {
    form.Set("WC", wc);
    form.Set("WCDESC", MasterText(files.Workmans, workman, "DESC"));
    form.SetNumber("WCRATE", MasterNumber(files.Workmans, workman, "RATE"));
  }
  PassFilledFields(running, "EMPNO", {"EMPNAME", "PAYRATE"});
}

// The material amount of a quantity of material on file: the quantity at
// its unit cost, to the cent (the amount worked out again).
void MaterialAmount(RunningForm& form, const MaterialOnFile& material) {
  if (material.UnitCost == 0.0 || TrimBoth(form.Get("QTY")).empty()) return;
  form.SetNumber("MATAMT", std::nearbyint(form.Number("QTY") * material.UnitCost * 100.0) / 100.0);
}

// Material lookup on leaving MATL (typed or picked): a product or service
// code on file brings its description, and its unit cost makes the amount
// of the quantity; the cursor then goes on past what it filled. Material
// not on file is the operator's to describe and price, without a word.
void MaterialLookup(RunningScreen& running, const JobCostFiles& files) {
  RunningForm& form = running.App.Form;
  if (form.Edit.Edited == 0 || !form.Has("MATL")) return;
  const std::optional<MaterialOnFile> material =
      FindMaterial(running.App.Files, files.Products, files.Services, form.Get("MATL"));
  if (!material) return;
  form.Set("MATDESC", material->Description);
  MaterialAmount(form, *material);
  // With a unit cost the amount comes from the quantity, typed next.
  if (material->UnitCost != 0.0) {
    PassFilledFields(running, "MATL", {"MATDESC", "MATAMT"});
  } else {
    PassFilledFields(running, "MATL", {"MATDESC"});
  }
}

// F8: saves the entry and starts the next one on the same job. The fields
// that stay the same through a day's work on one job (account and customer
// block, date, phase, markup and workman's comp codes with their rates) are
// carried over as the operator saw them and as the record held them (a rate
// keeps every digit it was copied with), so no lookup has to run again; the
// cursor waits on the first field that changes from one entry to the next.
void SaveAndStartNext(RunningScreen& running, const std::vector<std::string>& kept,
                      const std::string& nextField) {
  RunningForm& form = running.App.Form;
  std::vector<RunningForm::FieldCopy> copies;
  copies.reserve(kept.size());
  for (const std::string& name : kept) copies.push_back(form.Copy(name));
  // An entry the save refused stays as it is.
  if (!SaveScreenRecord(running)) return;
  for (const RunningForm::FieldCopy& copy : copies) form.PutBack(copy);
  // The new entry holds nothing typed yet: leaving it at once asks nothing.
  form.Edit.Changed = false;
  form.Edit.FieldNo = form.Field(nextField);
  form.Action = kEditPrepare;
}

// What the screen knows of whether the entry shown is billed: worked out
// again only when the form shows another record or the file grew.
class BilledEntryCheck {
 public:
  BilledEntryCheck(const ScreenContext& app, bool labor)
      : app_(app),
        file_(labor ? JobCostFile::Labor : JobCostFile::Material),
        invoiced_(LoadFileLayout(app.LibraryName, labor ? "LABEXP" : "MATEXP").Field("INVOICED")) {}

  // Whether the entry shown is on file marked invoiced. The stored record
  // decides, not the form: Invoiced typed over on the screen changes nothing.
  bool Billed() {
    Refresh();
    return billed_;
  }
  // Which invoice billed it, as the frame and the message say it.
  std::string Where() {
    Refresh();
    return invoice_.empty() ? "an earlier invoice" : "invoice " + invoice_;
  }
  std::string FrameNote() { return Billed() ? "Billed on " + Where() : std::string(); }
  // Says that the entry is billed and is not changed.
  void Tell() {
    PickForm(app_, "BILLEDON", {{"INVOICE", Where()}});
    app_.Form.Action = kEditPrepare;
  }

 private:
  void Refresh() {
    if (app_.Form.RecNo == recNo_ && app_.Form.RecCount == recCount_) return;
    recNo_ = app_.Form.RecNo;
    recCount_ = app_.Form.RecCount;
    billed_ = false;
    invoice_.clear();
    if (app_.Form.IsNewRecord() || !invoiced_ || app_.Form.Defs.empty()) return;
    std::string record;
    if (!app_.Files.ReadFileRecord(app_.Form.Defs[0].DataFileNo, recNo_, record)) return;
    billed_ = FieldBytes(record, invoiced_) == "Y";
    if (billed_) invoice_ = BilledOnInvoice(app_.Files, file_, recNo_);
  }

  const ScreenContext& app_;
  JobCostFile file_;
  RecordField invoiced_;
  int32_t recNo_ = -1;
  int32_t recCount_ = -1;
  bool billed_ = false;
  std::string invoice_;
};

// The phase of the material entry shown: the entry's record has no room
// for it, so it is kept beside it (MATPHASE.DB) and put into the form's
// Phase field whenever the form shows a stored entry as it is on file.
class MaterialPhaseShown {
 public:
  explicit MaterialPhaseShown(const ScreenContext& app)
      : app_(app), phases_(LoadFileLayout(app.LibraryName, "MATPHASE")) {}

  const FileLayout& Layout() const { return phases_; }
  // Shows the stored entry's phase once each time another entry is shown.
  void Show() {
    RunningForm& form = app_.Form;
    if (form.RecNo == recNo_ && form.RecCount == recCount_) return;
    recNo_ = form.RecNo;
    recCount_ = form.RecCount;
    if (form.IsNewRecord() || form.Edit.Changed || !form.Has("PHASE")) return;
    const std::string phase = ReadMaterialPhase(app_.Files, phases_, form.RecNo);
    if (TrimBoth(form.Get("PHASE")) != phase) form.Set("PHASE", phase);
  }
  // The entry is shown anew (F4 may read the same record again).
  void Forget() { recNo_ = recCount_ = -1; }

 private:
  const ScreenContext& app_;
  FileLayout phases_;
  int32_t recNo_ = -1;
  int32_t recCount_ = -1;
};

// F4's answer of an account: the job's entries as a list (date, employee or
// material, hours or quantity, total, Invoiced), newest first, under the
// account field; the entry chosen, 0 for none, -1 when the job has none.
int32_t PickJobEntry(const ScreenContext& app, const std::string& account, bool labor) {
  if (app.Form.Defs.empty()) return -1;
  const FileLayout layout = LoadFileLayout(app.LibraryName, labor ? "LABEXP" : "MATEXP");
  const JobEntryColumns columns{"ACCT",
                                "ENTRYDT",
                                labor ? "EMPNO" : "MATL",
                                labor ? "EMPNAME" : "MATDESC",
                                labor ? "HOURS" : "QTY",
                                "TOTAL",
                                "INVOICED"};
  const std::vector<JobEntryListEntry> list =
      ReadJobEntryList(app.Files, layout, app.Form.Defs[0].DataFileNo, account, columns);
  if (list.empty()) return -1;
  const auto column = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  };
  std::vector<std::string> lines(1);
  for (const JobEntryListEntry& e : list) {
    std::string line = column(e.Date, 12) + column(e.Code, 9) + column(e.Name, 20) + " ";
    const std::string quantity(TrimBoth(e.Quantity));
    line += std::string(quantity.size() < 8 ? 8 - quantity.size() : 0, ' ') + quantity;
    const std::string total(TrimBoth(e.Total));
    line += std::string(total.size() < 12 ? 12 - total.size() : 0, ' ') + total;
    if (e.Invoiced == "Y") line += "  Invoiced";
    lines.push_back(std::string(TrimRight(line)));
  }
  const int field = std::max(1, app.Form.Field("ACCT"));
  const FieldDef& def = app.Form.Defs[static_cast<size_t>(field)];
  const int chosen = PickFromList(std::move(lines), 1, def.Row, def.LeftCol, app.Config);
  return chosen >= 1 ? list[static_cast<size_t>(chosen - 1)].RecNo : 0;
}

}  // namespace

void JobCostScreen(const ScreenContext& app, const std::string& form) {
  RunningScreen running(app);
  const bool labor = form == "LABEXP";
  BilledEntryCheck billed(app, labor);
  JobCostFiles files;
  files.Customers = OpenMasterFile(app, "WBCUST");
  files.Markups = OpenMasterFile(app, "MARKUP");
  if (labor) {
    files.Workmans = OpenMasterFile(app, "WORKMAN");
    files.Employees = OpenMasterFile(app, "EMPLOYE");
  } else {
    files.Products = OpenProductFile(app);
    files.Services = OpenMasterFile(app, "SERVICE");
  }
  RecordScreen screen;
  MaterialPhaseShown phase(app);
  // Material whose code is a product comes out of the stock on hand when
  // the entry is saved (by the difference from its stored copy when it is
  // saved again); an invoice line that bills it takes nothing more. Its
  // phase is kept beside it in the same save.
  if (!labor) {
    screen.Save = [&running, &files, &phase] {
      const ScreenContext& app = running.App;
      const std::map<std::string, int32_t> used =
          RunningStockChange(app.Files, app.Form, EntryStockLines(app.Form.Defs), {}, {});
      const int32_t recNo = app.Form.RecNo;
      const std::string typed(TrimBoth(app.Form.Get("PHASE")));
      if (!SaveNew(running)) return false;
      ApplyStockChange(app.Files, files.Products.Data, files.Products.Layout, used, -1);
      if (app.Form.Has("PHASE")) WriteMaterialPhase(app.Files, phase.Layout(), recNo, typed);
      return true;
    };
  }
  // An entry an invoice billed stays as it was billed: the invoice bills
  // what the entry said then, so a change here would never be billed.
  screen.CheckSave = [&running, &billed] {
    if (billed.Billed()) {
      billed.Tell();
      return false;
    }
    // Billable is Y or N: a blank one is billed by no invoice and counted
    // by nothing.
    RunningForm& entry = running.App.Form;
    if (entry.Has("BILL") && TrimBoth(entry.Get("BILL")).empty()) {
      ShowMessageForm(running.App, "NEEDBILL");
      entry.Edit.FieldNo = entry.Field("BILL");
      return false;
    }
    return true;
  };
  // A new entry starts billable: most work on a job is billed.
  screen.NewRecord = [&running] {
    RunningForm& entry = running.App.Form;
    if (entry.Has("BILL") && TrimBoth(entry.Get("BILL")).empty()) entry.Set("BILL", "Y");
  };
  screen.Retrieved = [&billed, &phase, labor] {
    if (!labor) {
      phase.Forget();
      phase.Show();
    }
    if (billed.Billed()) billed.Tell();
  };
  screen.FrameNote = [&billed, &phase, labor] {
    if (!labor) phase.Show();
    return billed.FrameNote();
  };
  // F4 takes the job's account as well: its entries to pick from.
  screen.RetrieveText = [&app, labor](const std::string& answer) {
    return PickJobEntry(app, answer, labor);
  };
  screen.FieldLeft = [&running, &files, labor](const std::string& left) {
    if (left == "ACCT") {
      CustomerBlock(running, files);
    } else if (left == "MU") {
      // A labor entry cannot be finished without a markup code on file, so
      // its lookup runs every time; material passes an untouched code over.
      if (labor || running.App.Form.Edit.Edited != 0) MarkupLookup(running, files);
    } else if (left == "WC" && labor) {
      WorkmanLookup(running, files);
    } else if (left == "EMPNO" && labor) {
      EmployeeLookup(running, files);
    } else if (left == "MATL" && !labor) {
      MaterialLookup(running, files);
    } else if (left == "QTY" && !labor && running.App.Form.Edit.Edited != 0) {
      // A quantity typed of material on file gives its amount.
      RunningForm& form = running.App.Form;
      const std::optional<MaterialOnFile> material =
          FindMaterial(running.App.Files, files.Products, files.Services, form.Get("MATL"));
      if (material) MaterialAmount(form, *material);
    }
  };
  // Carried by F8: whether the work is billable, the job (account, customer
  // block), the date, the phase, the markup code and rate and, for labor,
  // the workman's comp code, description and rate. The next entry starts on
  // the employee or the material code.
  std::vector<std::string> kept;
  for (const char* name : {"BILL", "ACCT", "ENTRYDT", "CUSTNAME", "ADDRESS", "CITY", "STATE", "ZIP",
                           "PHONE", "CREF", "PHASE", "MU", "MURATE", "WC", "WCDESC", "WCRATE"}) {
    if (app.Form.Has(name)) kept.emplace_back(name);
  }
  const std::string next = labor ? "EMPNO" : "MATL";
  screen.Keys[kKeyF8] = [&running, kept, next] { SaveAndStartNext(running, kept, next); };
  // F12 deletes an entry no invoice billed; a billed one stays as billed.
  DeleteRules deleting;
  deleting.What = labor ? "labor entry" : "material entry";
  deleting.Layout = LoadFileLayout(app.LibraryName, labor ? "LABEXP" : "MATEXP");
  deleting.Companions = {
      {BilledByFileOf(labor ? JobCostFile::Labor : JobCostFile::Material), kBilledByLength}};
  if (!labor && phase.Layout().RecordLength > 0)
    deleting.Companions.push_back({phase.Layout().DataFile, phase.Layout().RecordLength});
  deleting.Refusal = [&billed](const std::string&) -> std::array<std::string, 2> {
    if (!billed.Billed()) return {};
    return {"This entry was billed on " + billed.Where() + ".",
            "It stays as billed; enter a correcting entry instead."};
  };
  screen.Keys[kKeyF12] = [&running, &deleting] { DeleteKey(running, deleting); };
  FieldLists lists = {{"ACCT", {&files.Customers}}, {"MU", {&files.Markups}}};
  if (labor) {
    lists["WC"] = {&files.Workmans};
    lists["EMPNO"] = {&files.Employees};
  } else {
    lists["MATL"] = {&files.Products, false, nullptr, &files.Services};
  }
  screen.List = [&running, &lists, &screen](const std::string& field) {
    // The phases of the job's estimate, when it has one.
    if (field == "PHASE") return ListJobPhases(running, field, running.App.Form.Get("ACCT"));
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunRecordScreen(running, screen);
}

}  // namespace warble
