// The Reports menu's items.
#include "app/report_items.h"

#include "app/app_state.h"
#include "app/company_screen.h"
#include "app/document_loop.h"
#include "app/master_lookups.h"
#include "app/record_screen.h"
#include "app/statement_pdf.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/dates.h"
#include "console/text.h"
#include "data/record_files.h"
#include "forms/field_format.h"
#include "forms/form_editor.h"
#include "forms/screen_library.h"
#include "reports/change_history.h"
#include "reports/listings.h"

namespace warble {

namespace {

// The trimmed screen text of the named field of the running form ("" when
// absent).
// A date field still being typed in when F10 came has not been tidied by
// leaving it ("03-02-2093" for a typed 93): it is tidied here as leaving it
// would, so the report gets the date the operator sees once it is accepted.
std::string FieldText(const ScreenContext& app, std::string_view name) {
  const int n = app.Form.Field(name);
  if (n < 1 || static_cast<size_t>(n) >= app.Form.Values.size()) return {};
  std::string text = app.Form.Values[static_cast<size_t>(n)][0];
  if (static_cast<size_t>(n) < app.Form.Defs.size() &&
      app.Form.Defs[static_cast<size_t>(n)].FieldType == kDateField && text.size() == 10)
    NormaliseDate(text);
  return std::string(TrimBoth(text));
}

// An account typed on the statement form must be a customer on file: a
// mistyped one would print a statement saying that nothing is owed.
bool StatementAccountOnFile(RunningScreen& running) {
  const ScreenContext& app = running.App;
  const std::string account = FieldText(app, "ACCT");
  if (account.empty()) return true;
  const MasterFile customers = OpenMasterFile(app, "WBCUST");
  std::string record;
  const Lookup found = FindMaster(app.Files, customers, account, KeyTrim::Right, record);
  app.Files.CloseRecordFile(customers.Index);
  app.Files.CloseRecordFile(customers.Data);
  if (found == Lookup::Found) return true;
  LookupMessage(app, "NOCUST");
  ReturnToField(running, "ACCT");
  return false;
}

// What a report's question form asks, by field name: the job or account,
// and the first and last date ("" where the form asks none).
struct ReportPrompt {
  std::string_view Form;
  std::string_view First;
  std::string_view From;
  std::string_view To;
};

ReportPrompt PromptOf(std::string_view form) {
  static constexpr ReportPrompt kPrompts[] = {
      {"LABEXPRE", "JOB", "FROMDATE", "TODATE"},
      {"MATEXPRE", "JOB", "FROMDATE", "TODATE"},
      {"STATEMRE", "ACCT", "", ""},
      {"CHANGERE", "", "FROMDATE", "TODATE"},
  };
  for (const ReportPrompt& p : kPrompts) {
    if (p.Form == form) return p;
  }
  return {};
}

}  // namespace

void RunListingItem(AppState& app, const std::string& reportName,
                    const std::function<void(const ReportSource&, const std::string&)>& print) {
  app.ReportName = reportName;
  DrawLibraryScreen(app, "OPENING");
  if (PickForm(app, "PRINTRE") != 1) return;
  print(ReportSource{app.Files, app.ScreenLibraryName}, app.ReportName);
}

void RunExpenseItem(AppState& app, const std::string& reportName, const std::string& formName,
                    const ReportAction& print, const ReportAction& pdf, const ReportCheck& check,
                    PrinterQuestion ask) {
  app.ReportName = reportName;
  DrawLibraryScreen(app, "OPENING");
  app.Form.Name = formName;
  if (ask == PrinterQuestion::BeforeForm && PickForm(app, "PRINTRE") != 1) return;
  LoadForm(app.LibraryName, formName, app.Form.Values, app.Form.Defs);
  // The parameter form starts on its first field with nothing changed and
  // no data file of its own.
  const int16_t insert = app.Form.Edit.InsertMode;
  app.Form.Edit = EditState{};
  app.Form.Edit.InsertMode = insert;
  app.Form.RecCount = 0;
  StartNewRecord(app);
  app.Form.Action = kEditPrepare;
  // The parameter form's field checks send the editor back through it.
  RunningScreen running(app);
  const ReportPrompt prompt = PromptOf(formName);
  while (true) {
    EditOnce(app);
    const bool act = app.Form.Edit.KeyCode == kKeyF10 || (app.Form.Edit.KeyCode == kKeyF9 && pdf);
    if (act && check && !check(running)) continue;
    // Paper chosen on a form that also offers a PDF: only now is it time
    // to see to the printer. Declined, the form stays for another choice.
    if (app.Form.Edit.KeyCode == kKeyF10 && ask == PrinterQuestion::OnPrint &&
        ShowMessageForm(app, "PRINTRE") != 1)
      continue;
    if (app.Form.Edit.KeyCode == kKeyF10) {
      print(ReportSource{app.Files, app.ScreenLibraryName}, app.ReportName,
            FieldText(app, prompt.First), FieldText(app, prompt.From), FieldText(app, prompt.To));
      app.Form.Edit.KeyCode = kKeyEsc;
    }
    if (app.Form.Edit.KeyCode == kKeyF9 && pdf) {
      pdf(ReportSource{app.Files, app.ScreenLibraryName}, app.ReportName,
          FieldText(app, prompt.First), FieldText(app, prompt.From), FieldText(app, prompt.To));
      app.Form.Edit.KeyCode = kKeyEsc;
    }
    if (app.Form.Edit.KeyCode == kKeyEsc) break;
  }
  app.Form.ToFirstField();
  app.Form.Edit.Changed = false;
  app.Files.CloseAllFiles();
}

void RunStatementItem(AppState& app) {
  RunExpenseItem(
      app, "INVOI", "STATEMRE",
      [](const ReportSource& source, const std::string&, const std::string& account,
         const std::string&, const std::string&) {
        PrintCustomerStatements(source, account, DateToDays(CurrentDateText()));
      },
      [&app](const ReportSource&, const std::string&, const std::string& account,
             const std::string&, const std::string&) {
        WriteStatementPdfs(app, account, DateToDays(CurrentDateText()));
      },
      StatementAccountOnFile, PrinterQuestion::OnPrint);
}

void RunChangeLogItem(AppState& app) {
  RunExpenseItem(
      app, "WBCHANGE", "CHANGERE",
      [](const ReportSource& source, const std::string&, const std::string&,
         const std::string& from, const std::string& to) { PrintChangeLog(source, from, to); },
      [&app](const ReportSource& source, const std::string&, const std::string&,
             const std::string& from, const std::string& to) {
        // Named by the day and time it was written, so a later report of
        // the same dates does not write over this one.
        const std::string date = CurrentDateText();
        std::string time = CurrentTimeText();
        for (char& c : time) {
          if (c == ':') c = '-';
        }
        const std::string stamp =
            date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "-" + time;
        const std::string path = DocumentsFolder() + "/" + DocumentFileName("CHANGELOG", stamp, 0);
        try {
          MakeDocumentsFolder();
          const std::string company = ReadLetterhead(app).Name;
          WriteChangeLogPdf(source, from, to, path, std::string(TrimBoth(company)));
        } catch (const RuntimeError& error) {
          ShowPdfNotWritten(app, "The change log could not be written as a PDF:", path,
                            error.Number());
          return;
        }
        ShowPdfWritten(app, "The change log is written as a PDF:", path);
      },
      nullptr, PrinterQuestion::OnPrint);
}

}  // namespace warble
