// The labor and material expense screens.
#include "app/job_cost_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/transaction_lookups.h"
#include "data/record_files.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// The master files a job-cost screen searches.
struct JobCostFiles {
  MasterFile Customers;
  MasterFile Markups;
  MasterFile Workmans;
  MasterFile Employees;
};

// Customer lookup on leaving field 2: the customer block into fields 4-10;
// fields 4-11 are stored and shown (11 keeps its own text).
void CustomerBlock(RunningScreen& running, const JobCostFiles& files) {
  AppState& app = running.App;
  std::string record;
  if (LookUpCustomer(running, files.Customers, 2, record) != Lookup::Found) return;
  PutFieldText(app, 4, MasterText(files.Customers, record, "NAME"));
  PutFieldText(app, 5, MasterText(files.Customers, record, "ADDRESS"));
  PutFieldText(app, 6, MasterText(files.Customers, record, "CITY"));
  PutFieldText(app, 7, MasterText(files.Customers, record, "STATE"));
  PutFieldText(app, 8, ZipPlusFourText(MasterText(files.Customers, record, "ZIP")));
  PutFieldText(app, 9, TelephoneText(MasterText(files.Customers, record, "PHONE")));
  PutFieldText(app, 10, MasterText(files.Customers, record, "CREF"));
  StoreFields(app, 4, 11);
  ShowFieldRange(app, 4, 11);
}

// A rate found by a lookup: formatted into its field, its bytes written,
// stored, shown, and the cost fields that use it worked out again.
void PutRate(AppState& app, int field, double rate) {
  PutFieldNumber(app, field, rate);
  StoreFields(app, field, field);
  ShowFieldRange(app, field, field);
  RecalcField(app, field);
}

// Searches a code typed into keyField; a code not on file shows its message,
// empties the field and sends the editor back to it. Returns whether found.
bool FindCode(RunningScreen& running, const MasterFile& master, int keyField,
              const char* messageForm, std::string& record) {
  AppState& app = running.App;
  const Lookup found = FindMaster(
      app.Files, master, app.Form.Values[static_cast<size_t>(keyField)][0], KeyTrim::Right, record);
  if (found == Lookup::NotFound) {
    LookupMessage(app, messageForm);
    ReturnToField(running, keyField);
  }
  return found == Lookup::Found;
}

// Markup lookup on leaving field 12: the rate into rateField.
void MarkupLookup(RunningScreen& running, const JobCostFiles& files, int rateField) {
  std::string record;
  if (FindCode(running, files.Markups, 12, "NOMARK", record))
    PutRate(running.App, rateField, MasterNumber(files.Markups, record, "RATE"));
}

// Workman's compensation lookup on leaving field 14: description and rate.
void WorkmanLookup(RunningScreen& running, const JobCostFiles& files) {
  AppState& app = running.App;
  if (app.Form.Edit.Edited == 0) return;
  std::string record;
  if (!FindCode(running, files.Workmans, 14, "NOWORK", record)) return;
  PutFieldText(app, 15, MasterText(files.Workmans, record, "DESC"));
  StoreFields(app, 15, 15);
  ShowFieldRange(app, 15, 15);
  PutRate(app, 16, MasterNumber(files.Workmans, record, "RATE"));
}

// Employee lookup on leaving field 17: name (cut to the field) and pay rate.
void EmployeeLookup(RunningScreen& running, const JobCostFiles& files) {
  AppState& app = running.App;
  if (app.Form.Edit.Edited == 0) return;
  std::string record;
  if (!FindCode(running, files.Employees, 17, "NOEMPL", record)) return;
  PutFieldText(app, 18, MasterText(files.Employees, record, "NAME"));
  StoreFields(app, 18, 18);
  ShowFieldRange(app, 18, 18);
  PutRate(app, 19, MasterNumber(files.Employees, record, "PAYRATE"));
}

// F8: saves the entry and starts the next one on the same job. The fields
// that stay the same through a day's work on one job (account and customer
// block, date, phase, markup and workman's comp codes with their rates) are
// carried over as the operator saw them and as the record held them (a rate
// keeps every digit it was copied with), so no lookup has to run again; the
// cursor waits on the first field that changes from one entry to the next.
void SaveAndStartNext(RunningScreen& running, const std::vector<int>& kept, int nextField) {
  AppState& app = running.App;
  // The stored bytes of field f (empty when it stores none).
  const auto storedBytes = [&app](int f) -> std::string {
    const FieldDef& def = app.Form.Defs[static_cast<size_t>(f)];
    const std::string& record = app.Form.Values[0][0];
    const size_t at = static_cast<size_t>(std::max(0, def.Start - 1));
    if (def.Start < 1 || def.StoreLen <= 0 || at >= record.size()) return {};
    return record.substr(at, static_cast<size_t>(def.StoreLen));
  };
  std::vector<std::string> texts;
  std::vector<std::string> bytes;
  texts.reserve(kept.size());
  bytes.reserve(kept.size());
  for (const int f : kept) {
    texts.push_back(app.Form.Values[static_cast<size_t>(f)][0]);
    bytes.push_back(storedBytes(f));
  }
  // An entry the save refused stays as it is.
  if (!SaveScreenRecord(running)) return;
  std::string& record = app.Form.Values[0][0];
  for (size_t i = 0; i < kept.size(); ++i) {
    const FieldDef& def = app.Form.Defs[static_cast<size_t>(kept[i])];
    app.Form.Values[static_cast<size_t>(kept[i])][0] = texts[i];
    const size_t at = static_cast<size_t>(std::max(0, def.Start - 1));
    if (!bytes[i].empty() && at + bytes[i].size() <= record.size()) {
      record.replace(at, bytes[i].size(), bytes[i]);
    }
  }
  // The new entry holds nothing typed yet: leaving it at once asks nothing.
  app.Form.Edit.Changed = false;
  app.Form.Edit.FieldNo = nextField;
  app.Form.Action = kEditPrepare;
}

}  // namespace

void JobCostScreen(AppState& app, const std::string& form) {
  RunningScreen running(app);
  const bool labor = form == "LABEXP";
  JobCostFiles files;
  files.Customers = OpenMasterFile(app, "WBCUST");
  files.Markups = OpenMasterFile(app, "MARKUP");
  if (labor) {
    files.Workmans = OpenMasterFile(app, "WORKMAN");
    files.Employees = OpenMasterFile(app, "EMPLOYE");
  }
  RecordScreen screen;
  screen.FieldLeft = [&running, &files, labor](int left) {
    switch (left) {
      case 2: CustomerBlock(running, files); break;
      case 12:
        // A labor entry cannot be finished without a markup code on file, so
        // its lookup runs every time; material passes an untouched code over.
        if (labor) {
          MarkupLookup(running, files, 13);
        } else if (running.App.Form.Edit.Edited != 0) {
          MarkupLookup(running, files, 16);
        }
        break;
      case 14:
        if (labor) WorkmanLookup(running, files);
        break;
      case 17:
        if (labor) EmployeeLookup(running, files);
        break;
      default: break;
    }
  };
  // Carried by F8: whether the work is billable, the job (account, customer
  // block), the date, the phase, the markup code and rate and, for labor,
  // the workman's comp code, description and rate. The next entry starts on
  // the employee or the material code.
  std::vector<int> kept = {1};  // billable or not, as the entry before
  for (int f = 2; f <= 10; ++f) kept.push_back(f);
  if (labor) {
    for (int f = 11; f <= 16; ++f) kept.push_back(f);
  } else {
    kept.push_back(12);
    kept.push_back(16);
  }
  std::erase_if(kept, [&app](int f) { return f >= static_cast<int>(app.Form.Values.size()); });
  screen.Keys[kKeyF8] = [&running, kept] { SaveAndStartNext(running, kept, 17); };
  FieldLists lists = {{2, {&files.Customers}}, {12, {&files.Markups}}};
  if (labor) {
    lists[14] = {&files.Workmans};
    lists[17] = {&files.Employees};
  }
  screen.List = [&running, &lists, &screen](int field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunRecordScreen(running, screen);
}

}  // namespace warble
