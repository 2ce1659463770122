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
#include "data/balances.h"
#include "data/payables.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"
#include "forms/form_editor.h"
#include "forms/screen_library.h"
#include "reports/change_history.h"
#include "reports/listings.h"
#include "reports/payables_report.h"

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
      {"PAYABRE", "", "ASOF", "DUEBY"},
      {"N1099RE", "YEAR", "THRESH", "FULLIDS"},
      {"JOBSTATR", "ACCT", "", ""},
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
                    PrinterQuestion ask, const std::function<void()>& prepare) {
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
  if (prepare) prepare();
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

namespace {

// A day typed on a report form: its day number, or otherwise when the text
// is empty or no date.
int TypedDay(const std::string& text, int otherwise) {
  if (text.empty()) return otherwise;
  const int day = DateToDays(text);
  return day == kBadDayNumber ? otherwise : day;
}

// yyyy-mm-dd of a day, which sorts in file names.
std::string SortableDate(int day) {
  const std::string d = DaysToDate(day);
  return d.substr(6, 4) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2);
}

int ThisYear() { return std::stoi(CurrentDateText().substr(6, 4)); }

int TypedYear(const std::string& text) {
  const int year = std::atoi(text.c_str());
  return year >= 1980 && year <= 2099 ? year : ThisYear() - 1;
}

int64_t TypedThreshold(const std::string& text) {
  if (text.empty()) return kDefault1099ThresholdCents;
  std::string digits;
  for (char c : text) {
    if (c != ',' && c != '$') digits += c;
  }
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  if (end == digits.c_str() || value < 0) return kDefault1099ThresholdCents;
  return Cents(value);
}

constexpr const char* k1099Settings = "N1099RE";

// The year and threshold kept from the last time, into the form.
void Fill1099Form(AppState& app) {
  const FileLayout layout = LoadFileLayout(app.LibraryName, k1099Settings);
  const std::vector<std::string> kept = ReadAllRecords(app.Files, layout);
  if (kept.empty()) {
    app.Form.Set("YEAR", std::to_string(ThisYear() - 1));
    app.Form.SetNumber("THRESH", static_cast<double>(kDefault1099ThresholdCents) / 100.0,
                       Dependants::Leave);
    return;
  }
  const std::string year(TrimBoth(FieldBytes(kept[0], layout.Field("YEAR"))));
  const std::optional<double> threshold = FieldNumber(kept[0], layout.Field("THRESH"));
  app.Form.Set("YEAR", std::to_string(TypedYear(year)));
  app.Form.SetNumber("THRESH",
                     threshold.value_or(static_cast<double>(kDefault1099ThresholdCents) / 100.0),
                     Dependants::Leave);
}

// Keeps the year and threshold the report ran with (one save).
void Keep1099Settings(AppState& app, int year, int64_t thresholdCents) {
  const FileLayout layout = LoadFileLayout(app.LibraryName, k1099Settings);
  if (layout.RecordLength <= 0) return;
  std::string record = EmptyRecord(layout.Defs);
  const RecordField y = layout.Field("YEAR");
  const RecordField t = layout.Field("THRESH");
  if (y) {
    std::string text = std::to_string(year);
    text.resize(y.Size, ' ');
    record.replace(y.At, y.Size, text);
  }
  if (t && t.Size == 8) {
    std::string bytes;
    le::PutDouble(bytes, static_cast<double>(thresholdCents) / 100.0);
    record.replace(t.At, 8, bytes);
  }
  SaveTransaction save(app.Files);
  const int fileNo = app.Files.OpenRecordFile(layout.DataFile, layout.RecordLength);
  app.Files.WriteFileRecord(fileNo, 1, record);
  save.Commit();
  app.Files.CloseRecordFile(fileNo);
}

}  // namespace

void RunPayablesItem(AppState& app) {
  RunExpenseItem(
      app, "VENDPAY", "PAYABRE",
      [](const ReportSource& source, const std::string&, const std::string&,
         const std::string& asOf, const std::string& dueBy) {
        const int today = DateToDays(CurrentDateText());
        PrintPayables(source, TypedDay(asOf, today), TypedDay(dueBy, kNullDate));
      },
      [&app](const ReportSource& source, const std::string&, const std::string&,
             const std::string& asOf, const std::string& dueBy) {
        const int day = TypedDay(asOf, DateToDays(CurrentDateText()));
        const std::string path =
            DocumentsFolder() + "/" + DocumentFileName("PAYABLES", SortableDate(day), 0);
        try {
          MakeDocumentsFolder();
          const std::string company = ReadLetterhead(app).Name;
          WritePayablesPdf(source, day, TypedDay(dueBy, kNullDate), path,
                           std::string(TrimBoth(company)));
        } catch (const RuntimeError& error) {
          ShowPdfNotWritten(app, "The payables report could not be written as a PDF:", path,
                            error.Number());
          return;
        }
        ShowPdfWritten(app, "The payables report is written as a PDF:", path);
      },
      nullptr, PrinterQuestion::OnPrint);
}

void Run1099Item(AppState& app) {
  RunExpenseItem(
      app, "VENDPAY", "N1099RE",
      [&app](const ReportSource& source, const std::string&, const std::string& yearText,
             const std::string& thresholdText, const std::string&) {
        const int year = TypedYear(yearText);
        const int64_t threshold = TypedThreshold(thresholdText);
        Keep1099Settings(app, year, threshold);
        Print1099Summary(source, year, threshold);
      },
      [&app](const ReportSource& source, const std::string&, const std::string& yearText,
             const std::string& thresholdText, const std::string& fullIds) {
        const int year = TypedYear(yearText);
        const int64_t threshold = TypedThreshold(thresholdText);
        const std::string path = DocumentsFolder() + "/1099-" + std::to_string(year) + ".csv";
        try {
          Keep1099Settings(app, year, threshold);
          MakeDocumentsFolder();
          Write1099Csv(source, year, threshold, path, fullIds == "Y" || fullIds == "y");
        } catch (const RuntimeError& error) {
          ShowPdfNotWritten(app, "The 1099 summary could not be written as a CSV file:", path,
                            error.Number());
          return;
        }
        ShowPdfWritten(app, "The 1099 summary is written as a CSV file:", path);
      },
      nullptr, PrinterQuestion::OnPrint, [&app] { Fill1099Form(app); });
}

}  // namespace warble
