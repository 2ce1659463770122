// The Progress Billing screen.
#include "app/progress_billing_screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/company_screen.h"
#include "app/document_loop.h"
#include "app/form_file.h"
#include "app/master_lookups.h"
#include "app/pick_lists.h"
#include "app/progress_invoices.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/dates.h"
#include "console/error.h"
#include "console/key_codes.h"
#include "console/text.h"
#include "data/applications.h"
#include "data/balances.h"
#include "data/jobs.h"
#include "data/progress_billing.h"
#include "data/transaction.h"
#include "forms/field_format.h"
#include "reports/pdf_documents.h"
#include "reports/progress_pdf.h"

namespace warble {

namespace {

// What the screen has read for the job of a new application: the job, its
// schedule of values, the application before this one and the retainage
// invoiced on the job; and the application as it now stands.
struct JobOnScreen {
  bool Loaded = false;
  JobRecord Job;
  ScheduleOfValues Schedule;
  std::optional<Application> Previous;
  int64_t BilledCents = 0;
  Application Current;
  // The schedule's line shown on the form's first line: a schedule longer
  // than the form's ten lines is paged through ten at a time.
  size_t First = 0;
  // A stored application of more lines than the form's shown by F4: Current
  // is that application, paged through but never saved.
  bool Viewing = false;
};

// The files the screen reads besides its own.
struct ProgressBooks {
  JobLayouts Jobs;
  ProgressLayouts Progress;
  FileLayout Applications;  // PROGBILL, as the form lays it out
};

int64_t CentsOfField(const ScreenContext& app, std::string_view name) {
  return Cents(app.Form.Number(name));
}

// Puts the application's figures into the form and shows every field.
void ShowApplication(const ScreenContext& app, const ProgressBooks& books, const JobOnScreen& job) {
  std::string& record = app.Form.Values[0][0];
  PutApplication(books.Applications, job.Current, record, job.First);
  UnpackFields(1, 0, app.Form.Values, app.Form.Defs);
  if (!job.Viewing)
    app.Form.SetNumber(
        "HELD", static_cast<double>(RetainageHeldCents(&job.Current, job.BilledCents)) / 100.0,
        Dependants::Leave);
  for (int n = 1; n <= app.Form.Defs[0].FieldCount(); ++n) {
    const std::string name = app.Form.NameOf(n);
    if (!name.empty()) app.Form.Show(name);
  }
}

// The rates the form shows, in hundredths of a percent.
RetainageRates RatesOnScreen(const ScreenContext& app) {
  return {PercentHundredths(app.Form.Number("RETWP")), PercentHundredths(app.Form.Number("RETSP"))};
}

// Works the application out again from what the form holds for the lines
// it shows (the others as they were); when the field left is a line's
// percent and was typed in, that line's work this period follows from it
// (a percent only passed over keeps the work as it is: it shows a rounded
// figure).
void Recalculate(const ScreenContext& app, const ProgressBooks& books, JobOnScreen& job,
                 const std::string& left) {
  const bool percentTyped = app.Form.Edit.Edited != 0;
  std::vector<LineEntry> entries;
  for (size_t j = 0; j < job.Current.Lines.size(); ++j) {
    const ApplicationLine& now = job.Current.Lines[j];
    LineEntry e{now.Key, now.ThisPeriodCents, now.StoredCents};
    if (j < job.First || j >= job.First + kApplicationLines) {
      entries.push_back(e);
      continue;
    }
    const std::string k = std::to_string(j - job.First + 1);
    e.ThisPeriodCents = CentsOfField(app, "THIS" + k);
    e.StoredCents = CentsOfField(app, "STORE" + k);
    if (percentTyped && left == "PCT" + k) {
      ApplicationLine line = job.Current.Lines[j];
      line.StoredCents = e.StoredCents;
      e.ThisPeriodCents = ThisPeriodForPercent(line, app.Form.Number("PCT" + k));
    }
    entries.push_back(e);
  }
  job.Current = WorkApplication(job.Schedule, job.Previous ? &*job.Previous : nullptr, entries,
                                RatesOnScreen(app));
  ShowApplication(app, books, job);
}

// Leaving the account of a new application: the job, its schedule and the
// application before this one; the rates start at the job's percent.
void LoadJob(RunningScreen& running, const ProgressBooks& books, JobOnScreen& job) {
  const ScreenContext& app = running.App;
  job = JobOnScreen{};
  const std::string account(TrimBoth(app.Form.Get("ACCT")));
  if (account.empty()) return;
  std::optional<JobRecord> found = ReadJob(app.Files, books.Jobs, account);
  if (!found) {
    LookupMessage(app, "PROGNOJB");
    ReturnToField(running, "ACCT");
    return;
  }
  job.Job = *found;
  job.Schedule = MakeSchedule(job.Job, ReadChangeOrders(app.Files, books.Jobs, account));
  if (job.Schedule.Lines.size() > static_cast<size_t>(kApplicationLinesMax)) {
    LookupMessage(app, "PROGFULL");
    ReturnToField(running, "ACCT");
    return;
  }
  const std::vector<StoredApplication> earlier =
      ReadApplications(app.Files, books.Progress, account);
  if (!earlier.empty()) job.Previous = earlier.back().App;
  for (const RetainageBill& b : ReadRetainageBills(app.Files, books.Progress)) {
    if (b.Account == account) job.BilledCents += b.Cents;
  }
  const int rate = PercentHundredths(job.Job.RetainagePercent);
  job.Current =
      WorkApplication(job.Schedule, job.Previous ? &*job.Previous : nullptr, {}, {rate, rate});
  job.Loaded = true;
  app.Form.Set("NAME", job.Job.Name);
  ShowApplication(app, books, job);
}

// Before F3 (and F9) save a new application: one there is to save, no line
// below earlier applications, a line above 100 % confirmed. A stored
// application is not saved again: its invoice is written.
bool CheckApplicationSave(const ScreenContext& app, const JobOnScreen& job) {
  if (!RecordIsNew(app)) {
    ShowMessageForm(app, "PROGSAVD");
    return false;
  }
  if (NothingToSave(app)) return true;
  if (!job.Loaded) {
    LookupMessage(app, "PROGNOJB");
    return false;
  }
  const ApplicationCheck check = CheckApplication(job.Current);
  if (check.Refused()) {
    LookupMessage(app, "PROGBELO");
    return false;
  }
  if (check.NeedsConfirm() && PickForm(app, "PROGOVER") != 1) {
    app.Form.Action = kEditPrepare;
    return false;
  }
  return true;
}

// The save: the invoice for the current payment due (when the application
// bills anything) and the application, in the one transaction the screen's
// save runs in.
bool SaveApplication(RunningScreen& running, const ProgressBooks& books, JobOnScreen& job) {
  const ScreenContext& app = running.App;
  if (NothingToSave(app) || !job.Loaded) return false;
  int day = FieldDay(app.Form.Values[0][0], books.Applications.Field("APPDATE"));
  if (day == kNullDate) day = DateToDays(CurrentDateText());
  const int period = FieldDay(app.Form.Values[0][0], books.Applications.Field("PERIOD"));
  const Application* previous = job.Previous ? &*job.Previous : nullptr;
  const std::vector<InvoiceText> lines = ApplicationInvoiceLines(
      job.Current, previous, DaysToDate(period == kNullDate ? day : period));
  std::string invoice;
  if (!lines.empty()) {
    invoice = IssueInvoiceNumber(app.Files);
    WriteJobInvoice(app.Files, app.LibraryName, job.Job, invoice, day,
                    "Application " + std::to_string(job.Current.Number), lines);
  }
  PutApplicationHeading(books.Applications, app.Form.Values[0][0], job.Job.Account, job.Job.Name,
                        invoice, period, day);
  // The record keeps the first ten lines; the further ones go to PROGLINE.
  PutApplication(books.Applications, job.Current, app.Form.Values[0][0]);
  UnpackFields(1, 0, app.Form.Values, app.Form.Defs);
  const std::vector<std::string> further =
      FurtherLineRecords(books.Progress.FurtherLines, job.Job.Account, job.Current);
  if (!further.empty()) {
    FormFile lines(app.Files, app.LibraryName, "PROGLINE");
    for (const std::string& record : further) lines.AddRecord(record);
  }
  const bool saved = SaveNew(running);
  running.LastSaved = app.Form.RecCount;
  job = JobOnScreen{};
  return saved;
}

// F7: the retainage invoice for the job on screen. A job that is done may
// bill all the retainage held; any job a part of it, on request.
void BillRetainage(RunningScreen& running, const ProgressBooks& books, JobOnScreen& job) {
  const ScreenContext& app = running.App;
  const std::string account(TrimBoth(app.Form.Get("ACCT")));
  std::optional<JobRecord> found;
  if (!account.empty()) found = ReadJob(app.Files, books.Jobs, account);
  if (!found) {
    LookupMessage(app, "PROGNOJB");
    return;
  }
  const std::map<std::string, int64_t> heldAll = RetainageHeld(app.Files, books.Progress);
  const auto it = heldAll.find(found->Account);
  const int64_t held = it == heldAll.end() ? 0 : it->second;
  if (held <= 0) {
    LookupMessage(app, "RETNONE");
    return;
  }
  int64_t cents = held;
  int16_t answer = 2;  // a part, unless the job is done
  if (found->Status == JobStatus::Done) {
    answer = PickForm(app, "RETQUEST", {{"HELD", MoneyText(static_cast<double>(held) / 100.0)}});
    app.Form.Action = kEditPrepare;
    if (answer != 1 && answer != 2) return;
  }
  if (answer == 2) {
    const std::string answerText = InputForm(app, "RETPART");
    const std::string typed(TrimBoth(answerText));
    app.Form.Action = kEditPrepare;
    if (typed.empty()) return;
    int16_t error = 0;
    double value = 0;
    ParseNumber(typed, error, value);
    cents = error == 0 ? Cents(value) : 0;
    if (cents <= 0 || cents > held) {
      LookupMessage(app, "RETNONE");
      return;
    }
  }
  std::string number;
  {
    SaveTransaction transaction(app.Files);
    number = IssueInvoiceNumber(app.Files);
    WriteRetainageInvoice(app.Files, app.LibraryName, *found, cents, number,
                          DateToDays(CurrentDateText()));
    transaction.Commit();
  }
  job.BilledCents += cents;
  if (job.Loaded) ShowApplication(app, books, job);
  PickForm(app, "RETBILLD",
           {{"WHAT", "Invoice " + std::string(TrimBoth(number)) + " bills " +
                         MoneyText(static_cast<double>(cents) / 100.0) + " of retainage."}});
  app.Form.Action = kEditPrepare;
}

// The stored application of record recNo with every line, those past the
// record's ten from PROGLINE too.
StoredApplication StoredWhole(const ScreenContext& app, const ProgressBooks& books, int32_t recNo) {
  std::string record;
  app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, recNo, record);
  const StoredApplication own = ApplicationOfRecord(books.Applications, record, recNo);
  return ApplicationOfRecord(
      books.Applications, record, recNo,
      FurtherLinesOf(ReadFurtherLines(app.Files, books.Progress, own.Account), own.Account,
                     own.App.Number));
}

// The PDF of a stored application, record recNo; notary adds the block a
// notary public fills in under the contractor's signature.
void WritePdf(const ScreenContext& app, const ProgressBooks& books, int32_t recNo, bool notary) {
  StoredApplication stored = StoredWhole(app, books, recNo);
  const std::optional<JobRecord> job = ReadJob(app.Files, books.Jobs, stored.Account);
  // The record keeps a line's phase, not its words: the customer reads them
  // from the schedule, which also names the phases change orders brought.
  if (job) {
    const ScheduleOfValues schedule =
        MakeSchedule(*job, ReadChangeOrders(app.Files, books.Jobs, stored.Account));
    for (ApplicationLine& line : stored.App.Lines) {
      for (const ScheduleLine& s : schedule.Lines) {
        if (s.Key == line.Key && line.Description.empty()) line.Description = s.Description;
      }
    }
  }
  const std::string path =
      DocumentsFolder() + "/" +
      DocumentFileName("APPLICATION", stored.Account + "-" + std::to_string(stored.App.Number),
                       recNo);
  try {
    MakeDocumentsFolder();
    WriteApplicationPdf(path, PaperFromEnvironment(), stored, job ? *job : JobRecord{},
                        ReadLetterhead(app), notary);
  } catch (const RuntimeError& error) {
    ShowPdfNotWritten(app, "The application could not be written as a PDF:", path, error.Number());
    return;
  }
  ShowPdfWritten(app, "The application for payment is written as a PDF:", path);
}

// Ctrl-PgDn and Ctrl-PgUp on a new application: the next or the previous
// ten lines of a schedule longer than the form, the cursor on the first
// line's work this period.
void PageLines(const ScreenContext& app, const ProgressBooks& books, JobOnScreen& job, int key) {
  const bool pages = app.Form.IsNewRecord() ? job.Loaded : job.Viewing;
  if (!pages) return;
  const size_t page = kApplicationLines;
  size_t first = job.First;
  if (key == kKeyCtrlPgDn && first + page < job.Current.Lines.size()) first += page;
  if (key == kKeyCtrlPgUp) first -= std::min(first, page);
  if (first == job.First) return;
  job.First = first;
  ShowApplication(app, books, job);
  app.Form.Edit.FieldNo = static_cast<int16_t>(app.Form.Field("THIS1"));
  app.Form.Action = kEditPrepare;
}

// "Lines 11-20 of 25, Ctrl-PgDn/PgUp" on the bottom border while a schedule
// longer than the form is shown.
std::string LinesShown(const JobOnScreen& job) {
  const size_t count = job.Current.Lines.size();
  if ((!job.Loaded && !job.Viewing) || count <= static_cast<size_t>(kApplicationLines)) return {};
  const size_t last = std::min(count, job.First + kApplicationLines);
  return "Lines " + std::to_string(job.First + 1) + "-" + std::to_string(last) + " of " +
         std::to_string(count) + ", Ctrl-PgDn/PgUp";
}

}  // namespace

void ProgressBillingScreen(const ScreenContext& app) {
  RunningScreen running(app);
  ProgressBooks books{LoadJobLayouts(app.LibraryName), LoadProgressLayouts(app.LibraryName),
                      LoadFileLayout(app.LibraryName, "PROGBILL")};
  const MasterFile jobs = OpenMasterFile(app, "JOBS");
  JobOnScreen job;

  RecordScreen screen;
  screen.NewRecord = [&app, &job] {
    job = JobOnScreen{};
    app.Form.Set("APPDATE", CurrentDateText());
  };
  screen.CheckSave = [&app, &job] { return CheckApplicationSave(app, job); };
  screen.Save = [&running, &books, &job] { return SaveApplication(running, books, job); };
  screen.FieldLeft = [&app, &running, &books, &job](const std::string& left) {
    if (!app.Form.IsNewRecord()) return;
    if (left == "ACCT") {
      if (app.Form.Edit.Edited != 0 || !job.Loaded) LoadJob(running, books, job);
      return;
    }
    if (!job.Loaded) return;
    const bool line = LineNumberOf(left, "THIS") > 0 || LineNumberOf(left, "STORE") > 0 ||
                      LineNumberOf(left, "PCT") > 0;
    if (line || left == "RETWP" || left == "RETSP") Recalculate(app, books, job, left);
  };
  // A stored application of more lines than the form shows is read whole,
  // so that Ctrl-PgDn shows the rest of it.
  screen.Retrieved = [&app, &books, &job] {
    job = JobOnScreen{};
    if (app.Form.IsNewRecord()) return;
    StoredApplication stored = StoredWhole(app, books, app.Form.RecNo);
    if (stored.App.Lines.size() <= static_cast<size_t>(kApplicationLines)) return;
    job.Current = std::move(stored.App);
    job.Viewing = true;
  };
  screen.Keys[kKeyF7] = [&running, &books, &job] { BillRetainage(running, books, job); };
  for (const int key : {kKeyCtrlPgDn, kKeyCtrlPgUp})
    screen.Keys[key] = [&app, &books, &job, key] { PageLines(app, books, job, key); };
  screen.FrameNote = [&job] { return LinesShown(job); };
  screen.Keys[kKeyF9] = [&app, &running, &books] {
    // Only some owners want the application sworn, so the notary's block is
    // asked for each PDF and Enter leaves it off. The question comes before
    // a new application is saved (its invoice with it); a stored one is
    // written as it was saved.
    const int16_t answer = PickForm(app, "PROGPDF");
    app.Form.Action = kEditPrepare;
    if (answer != 1 && answer != 2) return;
    int32_t recNo = app.Form.IsNewRecord() ? 0 : app.Form.RecNo;
    if (recNo == 0) {
      running.LastSaved = 0;
      if (!SaveScreenRecord(running)) return;
      recNo = running.LastSaved;
    }
    if (recNo >= 1) WritePdf(app, books, recNo, answer == 2);
    app.Form.Action = kEditPrepare;
  };
  const FieldLists lists = {{"ACCT", {&jobs}}};
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunRecordScreen(running, screen);
}

}  // namespace warble
