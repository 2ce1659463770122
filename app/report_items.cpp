// The Reports menu's items.
#include "app/report_items.h"

#include "app/app_state.h"
#include "app/record_screen.h"
#include "app/statement_pdf.h"
#include "app/tasks.h"
#include "app/transaction_lookups.h"
#include "console/console.h"
#include "console/dates.h"
#include "console/text.h"
#include "data/record_files.h"
#include "forms/field_format.h"
#include "forms/form_editor.h"
#include "forms/screen_library.h"
#include "reports/listings.h"

namespace warble {

namespace {

// The trimmed screen text of field n of the running form ("" when absent).
// A date field still being typed in when F10 came has not been tidied by
// leaving it ("03-02-2093" for a typed 93): it is tidied here as leaving it
// would, so the report gets the date the operator sees once it is accepted.
std::string FieldText(int n) {
  const AppState& app = App();
  if (static_cast<size_t>(n) >= app.Values.size()) return {};
  std::string text = app.Values[static_cast<size_t>(n)][0];
  if (static_cast<size_t>(n) < app.Defs.size() &&
      app.Defs[static_cast<size_t>(n)].FieldType == kDateField && text.size() == 10)
    NormaliseDate(text);
  return std::string(TrimBoth(text));
}

// An account typed on the statement form must be a customer on file: a
// mistyped one would print a statement saying that nothing is owed.
bool StatementAccountOnFile() {
  const std::string account = FieldText(1);
  if (account.empty()) return true;
  const MasterFile customers = OpenMasterFile("WBCUST");
  std::string record;
  const Lookup found = FindMaster(customers, account, KeyTrim::Right, record);
  App().Files.CloseRecordFile(customers.Index);
  App().Files.CloseRecordFile(customers.Data);
  if (found == Lookup::Found) return true;
  LookupMessage("NOCUST");
  ReturnToField(1);
  return false;
}

}  // namespace

void RunListingItem(const std::string& reportName,
                    const std::function<void(const ReportSource&, const std::string&)>& print) {
  AppState& app = App();
  app.ReportName = reportName;
  DrawLibraryScreen("OPENING");
  if (PickForm(app.LibraryName, "PRINTRE") != 1) return;
  print(ReportSource{app.Files, app.ScreenLibraryName}, app.ReportName);
}

void RunExpenseItem(const std::string& reportName, const std::string& formName,
                    const ReportAction& print, const ReportAction& pdf, const ReportCheck& check) {
  AppState& app = App();
  app.ReportName = reportName;
  DrawLibraryScreen("OPENING");
  app.FormName = formName;
  if (PickForm(app.LibraryName, "PRINTRE") != 1) return;
  LoadForm(app.LibraryName, formName, app.Values, app.Defs);
  // The parameter form starts on its first field with nothing changed and
  // no data file of its own.
  const int16_t insert = app.Edit.InsertMode;
  app.Edit = EditState{};
  app.Edit.InsertMode = insert;
  app.RecCount = 0;
  ClearForm();
  app.Action = kEditPrepare;
  while (true) {
    EditOnce();
    const bool act = app.Edit.KeyCode == kKeyF10 || (app.Edit.KeyCode == kKeyF9 && pdf);
    if (act && check && !check()) continue;
    if (app.Edit.KeyCode == kKeyF10) {
      print(ReportSource{app.Files, app.ScreenLibraryName}, app.ReportName, FieldText(1),
            FieldText(2), FieldText(3));
      app.Edit.KeyCode = kKeyEsc;
    }
    if (app.Edit.KeyCode == kKeyF9 && pdf) {
      pdf(ReportSource{app.Files, app.ScreenLibraryName}, app.ReportName, FieldText(1),
          FieldText(2), FieldText(3));
      app.Edit.KeyCode = kKeyEsc;
    }
    if (app.Edit.KeyCode == kKeyEsc) break;
  }
  app.Edit.FieldNo = 1;
  app.Edit.Changed = 0;
  app.Files.CloseAllFiles();
}

void RunStatementItem() {
  RunExpenseItem(
      "INVOI", "STATEMRE",
      [](const ReportSource& source, const std::string&, const std::string& account,
         const std::string&, const std::string&) {
        PrintCustomerStatements(source, account, DateToDays(CurrentDateText()));
      },
      [](const ReportSource&, const std::string&, const std::string& account, const std::string&,
         const std::string&) { WriteStatementPdfs(account, DateToDays(CurrentDateText())); },
      StatementAccountOnFile);
}

}  // namespace warble
