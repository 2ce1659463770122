// The jobs screens, the phase list and the Job Status item.
#include "app/job_screens.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/company_screen.h"
#include "app/document_loop.h"
#include "app/job_estimate.h"
#include "app/master_lookups.h"
#include "app/master_screens.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/report_items.h"
#include "app/screen_context.h"
#include "console/console.h"
#include "console/dates.h"
#include "console/error.h"
#include "console/key_codes.h"
#include "console/text.h"
#include "console/video.h"
#include "data/applications.h"
#include "data/jobs.h"
#include "data/key_index.h"
#include "forms/form_editor.h"
#include "reports/listings.h"
#include "reports/pdf_documents.h"
#include "ui/picklist.h"

namespace warble {

namespace {

// The trimmed text of a field of the running form.
std::string Trimmed(const ScreenContext& app, std::string_view field) {
  return std::string(TrimBoth(app.Form.Get(field)));
}

// The word of `words` whose first letter the typed text begins with (case
// ignored: typing over the first letter of the word shown is enough), or ""
// when none has it. A blank text gives `blank`.
std::string WordTyped(std::string_view typed, const std::vector<std::string_view>& words,
                      std::string_view blank) {
  const std::string_view t = TrimBoth(typed);
  if (t.empty()) return std::string(blank);
  const int first = std::toupper(static_cast<unsigned char>(t.front()));
  for (const std::string_view w : words) {
    if (std::toupper(static_cast<unsigned char>(w.front())) == first) return std::string(w);
  }
  return {};
}

// Leaving a status field: the word the letters typed begin; a text that
// begins none of them is refused (the message is the field's help line,
// shown by the beep and the field left empty for another try).
void StatusLeft(RunningScreen& running, std::string_view field,
                const std::vector<std::string_view>& words, std::string_view blank) {
  RunningForm& form = running.App.Form;
  const std::string word = WordTyped(form.Get(field), words, blank);
  if (!word.empty()) {
    if (TrimBoth(form.Get(field)) != word) form.Set(field, word);
    return;
  }
  LookupAlert();
  form.Set(field, "");
  form.Action = kEditPrepare;
  form.Edit.FieldNo = form.Field(field);
  RefuseFieldValue(running);
}

const std::vector<std::string_view> kJobWords = {"Bid", "Active", "Done", "Lost"};
const std::vector<std::string_view> kChangeWords = {"Pending", "Approved", "Rejected"};

// Cents as the screens show an amount, thousands apart.
std::string AmountText(int64_t cents) { return FigureText(static_cast<double>(cents) / 100.0, 2); }

// cents right-aligned in width columns.
std::string AmountIn(int64_t cents, size_t width) {
  std::string t = AmountText(cents);
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return t;
}

// A bar of `cells` block characters, filled for the percent (tenths) done.
std::string PercentBar(int tenths, int cells) {
  const int filled = std::clamp((tenths * cells + 500) / 1000, 0, cells);
  return std::string(static_cast<size_t>(filled), '\xdb') +
         std::string(static_cast<size_t>(cells - filled), '\xb0');
}

// Tenths of a percent as "53.7 %".
std::string PercentText(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10)) + " %";
}

// Where the Jobs form keeps its estimate lines and the figures painted by
// them (rows and columns of the painted screen).
constexpr int kFirstLineRow = 10;
constexpr int kCostColumn = 68;
constexpr int kCostWidth = 11;
constexpr int kFiguresRow = 21;
constexpr int kFiguresLeft = 2;
constexpr int kFiguresWidth = 78;
constexpr int kFiguresAttr = 0x1E;
// The rule under the estimate, where the lines shown are said.
constexpr int kLinesNoteRow = 20;
constexpr int kLinesNoteEnd = 78;
constexpr int kRuleAttr = 0x1B;

// What the Jobs screen shows beside the job: the costs, change orders,
// billing of the account on the form, read again only when the form shows
// another account or the files may have changed (another record).
class JobFigures {
 public:
  JobFigures(const ScreenContext& app, EstimateWindow& window)
      : app_(app), window_(window), layouts_(LoadJobLayouts(app.LibraryName)) {}

  // Paints the cost to date of each line shown and the job's totals, and
  // which lines the estimate shows when it has more than ten.
  void Paint() {
    Refresh();
    window_.Follow();
    const JobRecord job = window_.Job();
    // A phase's cost stands beside its first line of the whole estimate.
    std::vector<std::string> phases;
    for (const std::string& bytes : window_.Lines())
      phases.push_back(JobLineOf(layouts_.Jobs, bytes, app_.Form.RecNo).Phase);
    const size_t top = static_cast<size_t>(window_.Top());
    for (size_t k = 0; k < static_cast<size_t>(kJobPhaseLines); ++k) {
      const size_t i = top + k;
      const std::string& phase = i < phases.size() ? phases[i] : std::string();
      std::string cell(kCostWidth, ' ');
      if (!phase.empty() &&
          std::find(phases.begin(), phases.begin() + static_cast<std::ptrdiff_t>(i), phase) ==
              phases.begin() + static_cast<std::ptrdiff_t>(i)) {
        const auto it = costs_.find(phase);
        cell = AmountIn(it == costs_.end() ? 0 : it->second.TotalCents(), kCostWidth);
      }
      PrintAt(cell.substr(0, kCostWidth), kFirstLineRow + static_cast<int>(k), kCostColumn,
              kFiguresAttr);
    }
    PaintLinesShown();
    const JobStatusFigures fig = JobStatusOf(job, orders_, costs_, money_);
    int64_t outside = 0;
    for (const StatusLine& line : fig.Phases) {
      if (std::find(phases.begin(), phases.end(), line.Phase) == phases.end())
        outside += line.CostTotalCents;
    }
    std::string rows[3];
    rows[0] = " Estimate " + AmountText(fig.Total.EstimateCents) + "  Approved changes " +
              AmountText(fig.Total.ChangeCents) + "  Contract to date " +
              AmountText(fig.Total.ScheduledCents);
    // A large job's figures would run past the border: the cost outside the
    // phases is then said in fewer words rather than the receipts cut off.
    const std::string cost =
        " Cost " + AmountText(fig.Total.CostTotalCents) + " (" + AmountText(outside);
    const std::string money =
        "  Billed " + AmountText(fig.BilledCents) + "  Received " + AmountText(fig.ReceivedCents);
    rows[1] = cost + " on no phase above)" + money;
    if (rows[1].size() > static_cast<size_t>(kFiguresWidth)) rows[1] = cost + " no phase)" + money;
    rows[2] = " Complete ";
    if (fig.Total.PercentTenths) {
      rows[2] +=
          PercentBar(*fig.Total.PercentTenths, 20) + " " + PercentText(*fig.Total.PercentTenths);
      if (fig.OverUnderCents)
        rows[2] += *fig.OverUnderCents >= 0 ? "  Over-billed " + AmountText(*fig.OverUnderCents)
                                            : "  Under-billed " + AmountText(-*fig.OverUnderCents);
    } else {
      rows[2] += "(no estimate to measure it by)";
    }
    for (int r = 0; r < 3; ++r) {
      std::string& text = rows[r];
      text.resize(kFiguresWidth, ' ');
      PrintAt(text, kFiguresRow + r, kFiguresLeft, kFiguresAttr);
    }
  }

 private:
  // "Lines 11-20 of 25" on the rule under the estimate, at its right, when
  // the estimate has more lines than the screen holds (or shows other
  // lines than the first ten); the rule itself otherwise.
  void PaintLinesShown() {
    const int count = window_.Count();
    const int top = window_.Top();
    std::string note;
    if (count > kJobPhaseLines || top > 0) {
      note = " Lines " + std::to_string(top + 1) + "-" + std::to_string(top + kJobPhaseLines) +
             " of " + std::to_string(std::max(count, top + kJobPhaseLines)) + ", Ctrl-PgDn/PgUp ";
    }
    constexpr size_t kWidth = 40;
    const int left = kLinesNoteEnd - static_cast<int>(kWidth) + 1;
    PrintAt(std::string(kWidth - std::min(kWidth, note.size()), '\xc4'), kLinesNoteRow, left,
            kRuleAttr);
    if (!note.empty())
      PrintAt(note.substr(0, kWidth), kLinesNoteRow,
              kLinesNoteEnd - static_cast<int>(std::min(kWidth, note.size())) + 1, kFiguresAttr);
  }

  void Refresh() {
    const std::string account = Trimmed(app_, "ACCT");
    if (account == account_ && app_.Form.RecNo == recNo_ && app_.Form.RecCount == recCount_) return;
    account_ = account;
    recNo_ = app_.Form.RecNo;
    recCount_ = app_.Form.RecCount;
    costs_ = account.empty() ? JobCosts{} : ReadJobCosts(app_.Files, layouts_, account);
    orders_ = account.empty() ? std::vector<ChangeOrder>{}
                              : ReadChangeOrders(app_.Files, layouts_, account);
    money_ = account.empty() ? BilledAndReceived{}
                             : ReadBilledAndReceived(app_.Files, layouts_, account);
  }

  const ScreenContext& app_;
  EstimateWindow& window_;
  JobLayouts layouts_;
  std::string account_ = "\x01";
  int32_t recNo_ = -1;
  int32_t recCount_ = -1;
  JobCosts costs_;
  std::vector<ChangeOrder> orders_;
  BilledAndReceived money_;
};

// The customer lookup on leaving ACCT of the Jobs screen: the name and
// address come from the customer file.
void JobCustomer(RunningScreen& running, const MasterFile& customers) {
  RunningForm& form = running.App.Form;
  std::string record;
  if (LookUpCustomer(running, customers, record) != Lookup::Found) return;
  form.Set("NAME", MasterText(customers, record, "NAME"));
  form.Set("ADDRESS", MasterText(customers, record, "ADDRESS"));
  form.Set("CITY", MasterText(customers, record, "CITY"));
  form.Set("STATE", MasterText(customers, record, "STATE"));
  form.Set("ZIP", ZipPlusFourText(MasterText(customers, record, "ZIP")));
}

// The date in a file name, sortable: yyyy-mm-dd.
std::string SortableDate(const std::string& date) {
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

// Writes a PDF with write(path) and says where, or why not.
template <typename Write>
void WriteAndSay(const ScreenContext& app, const std::string& path, const std::string& what,
                 const Write& write) {
  try {
    MakeDocumentsFolder();
    write(path);
  } catch (const RuntimeError& error) {
    ShowPdfNotWritten(app, "The " + what + " could not be written as a PDF:", path, error.Number());
    return;
  }
  ShowPdfWritten(app, "The " + what + " is written as a PDF:", path);
}

// F9 on the Jobs screen: the proposal of a bid, from the job as the form
// holds it (saved or not: a bid is often printed before it is filed).
void ProposalKey(const ScreenContext& app, EstimateWindow& window) {
  const JobRecord job = window.Job();
  if (job.Status != JobStatus::Bid) {
    ShowPdfWritten(app, "A proposal is written for a job whose status is Bid.", "");
    app.Form.Action = kEditPrepare;
    return;
  }
  const std::string path =
      DocumentsFolder() + "/" + DocumentFileName("PROPOSAL", job.Account, app.Form.RecNo);
  const Letterhead company = ReadLetterhead(app);
  WriteAndSay(app, path, "proposal", [&](const std::string& p) {
    WriteProposalPdf(p, PaperFromEnvironment(), job, CurrentDateText(), company);
  });
  app.Form.Action = kEditPrepare;
}

}  // namespace

bool ListJobPhases(RunningScreen& running, const std::string& field, std::string_view account) {
  const ScreenContext& app = running.App;
  const int f = app.Form.Field(field);
  if (f < 1) return false;
  const JobLayouts layouts = LoadJobLayouts(app.LibraryName);
  const std::optional<JobRecord> job = ReadJob(app.Files, layouts, TrimBoth(account));
  if (!job) return false;
  const std::vector<SchedulePhase> phases =
      JobSchedule(*job, ReadChangeOrders(app.Files, layouts, job->Account));
  std::vector<std::string> lines = {""};
  int current = 1;
  const std::string typed(TrimBoth(app.Form.Get(field)));
  for (const SchedulePhase& p : phases) {
    if (p.Phase.empty()) continue;
    std::string line = p.Phase;
    line.resize(9, ' ');
    lines.push_back(line + p.Description);
    if (p.Phase == typed) current = static_cast<int>(lines.size()) - 1;
  }
  if (lines.size() == 1) return false;
  const FieldDef& def = app.Form.Defs[static_cast<size_t>(f)];
  const int chosen = PickFromList(lines, current, def.Row, def.LeftCol, app.Config);
  app.Form.Action = kEditPrepare;
  app.Form.Edit.FieldNo = f;
  if (chosen < 1) return true;
  std::string phase = lines[static_cast<size_t>(chosen)].substr(0, 9);
  app.Form.Set(field, TrimBoth(phase));
  app.Form.Edit.Edited = -1;
  app.Form.Edit.Changed = true;
  app.Form.Edit.FieldNo = f + 1;
  return true;
}

void JobsScreen(const ScreenContext& app) {
  const FileEntry* file = FindFileEntry("JOBS");
  const FileLayout layout = file != nullptr ? MakeFileLayout(*file, app.Form.Defs) : FileLayout{};
  const MasterEntry entry{"JOBS", "JOBEXE", true, "job"};
  RunningScreen running(app);
  running.Index = OpenKeyIndex(app.Files, layout, app.Form.Defs[0].DataFileNo);
  running.IndexCount = app.Files.IndexEntryCount(running.Index);
  const MasterFile customers = OpenMasterFile(app, "WBCUST");
  const JobLayouts layouts = LoadJobLayouts(app.LibraryName);
  EstimateWindow window(app, layout, layouts);
  JobFigures figures(app, window);
  RecordScreen screen;
  screen.CheckSave = [&running, &layout] { return KeyGiven(running, layout); };
  // The record keeps lines 1-10; the lines past them go to JOBLINES.DB in
  // the same save, under the account (moved from the one the job was saved
  // under before, when it changed).
  screen.Save = [&running, &layout, &layouts, &window] {
    const ScreenContext& app = running.App;
    if (NothingToSave(app)) return false;
    window.ToTop();
    const std::vector<std::string> further = window.FurtherLines();
    std::string stored;
    std::string former;
    if (!app.Form.IsNewRecord() &&
        app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, app.Form.RecNo, stored))
      former = FieldText(stored, layout.Field("ACCT"));
    const std::string account = Trimmed(app, "ACCT");
    if (!SaveWithIndex(running, layout)) return false;
    WriteFurtherLines(app.Files, layouts, account, former, further);
    return true;
  };
  // A new job is a bid until the customer accepts it.
  screen.NewRecord = [&app, &window] {
    window.Reset();
    if (TrimBoth(app.Form.Get("STAT")).empty()) app.Form.Set("STAT", "Bid");
  };
  screen.Retrieved = [&window] { window.Reset(); };
  // Down off the last line shown and Up off the first scroll the estimate.
  // The figures beside the lines follow at once: the form is painted
  // afresh before the next key, the figures only after it.
  for (const int key : {kKeyDown, kKeyUp, kKeyCtrlPgDn, kKeyCtrlPgUp})
    screen.Keys[key] = [&window, &figures, key] {
      if (window.Key(key)) figures.Paint();
    };
  screen.FieldLeft = [&running, &entry, &layout, &customers](const std::string& left) {
    if (left == "ACCT") {
      CheckDuplicateKey(running, entry, layout);
      if (!running.Refused) JobCustomer(running, customers);
    } else if (left == "STAT") {
      StatusLeft(running, "STAT", kJobWords, "Bid");
    }
  };
  // The figures beside the estimate are painted over the form each time
  // it is drawn; the bottom border says nothing more.
  screen.FrameNote = [&figures] {
    figures.Paint();
    return std::string();
  };
  screen.Keys[kKeyF9] = [&app, &window] { ProposalKey(app, window); };
  MasterFile own;
  own.Data = app.Form.Defs[0].DataFileNo;
  own.Index = running.Index;
  own.KeyWidth = layout.KeyWidth;
  own.Layout = layout;
  const FieldLists lists = {{"ACCT", {&own, true}}};
  screen.List = [&running, &lists, &screen, &window](const std::string& field) {
    const bool listed = ListKey(running, lists, field, screen.FieldLeft);
    // The job picked is shown from its first line.
    if (listed && field == "ACCT") window.Reset();
    return listed;
  };
  RunRecordScreen(running, screen);
}

namespace {

// The change order's account must be a job on file: its customer's name
// is copied from the job record.
void ChangeOrderJob(RunningScreen& running, const MasterFile& jobs) {
  RunningForm& form = running.App.Form;
  if (form.Edit.Edited == 0 && !TrimBoth(form.Get("NAME")).empty()) return;
  const std::string account(TrimBoth(form.Get("ACCT")));
  if (account.empty()) return;
  std::string record;
  if (FindMaster(running.App.Files, jobs, account, KeyTrim::Right, record) != Lookup::Found) {
    LookupMessage(running.App, "NOJOB");
    ReturnToField(running, "ACCT");
    RefuseFieldValue(running);
    return;
  }
  form.Set("NAME", MasterText(jobs, record, "NAME"));
}

// Writes the change order saved as recNo with the values it was saved with.
void WriteChangeOrder(const ScreenContext& app, const JobLayouts& layouts, const std::string& path,
                      const FormValues& values, int32_t recNo) {
  const ChangeOrder order = ChangeOrderOf(layouts.ChangeOrders, values[0][0], recNo);
  std::optional<JobRecord> job = ReadJob(app.Files, layouts, order.Account);
  if (!job) {
    job = JobRecord{};
    job->Account = order.Account;
  }
  // The contract before this change: the original and every other approved
  // change order of the job.
  std::vector<ChangeOrder> others = ReadChangeOrders(app.Files, layouts, order.Account);
  std::erase_if(others, [recNo](const ChangeOrder& o) { return o.RecNo == recNo; });
  WriteChangeOrderPdf(path, PaperFromEnvironment(), *job, order, ContractSumToDate(*job, others),
                      ReadLetterhead(app));
}

}  // namespace

void ChangeOrderScreen(const ScreenContext& app) {
  RunningScreen running(app);
  const MasterFile jobs = OpenMasterFile(app, "JOBS");
  const JobLayouts layouts = LoadJobLayouts(app.LibraryName);
  NumberReservation numbers;
  numbers.File = "CHGORDNO.DB";
  numbers.Width = 6;
  // A new change order waits for the customer: Pending, dated today.
  numbers.Defaults = [&app] {
    app.Form.Set("CSTAT", "Pending");
    app.Form.Set("CODATE", CurrentDateText());
  };
  PrepareNewDocument(app, numbers);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&running, &numbers] { return SaveDocument(running, numbers); };
  screen.FieldLeft = [&running, &jobs](const std::string& left) {
    if (left == "ACCT") ChangeOrderJob(running, jobs);
    if (left == "CSTAT") StatusLeft(running, "CSTAT", kChangeWords, "Pending");
  };
  screen.Pdf = [&running, &app, &layouts] {
    SaveDocumentAsPdf(
        running, "CHANGEORDER",
        [&app, &layouts](const std::string& path, const FormValues& values, int32_t recNo) {
          WriteChangeOrder(app, layouts, path, values, recNo);
        });
  };
  const FieldLists lists = {{"ACCT", {&jobs}}};
  screen.List = [&running, &lists, &screen, &app](const std::string& field) {
    if (field.size() >= 3 && field.rfind("CP", 0) == 0)
      return ListJobPhases(running, field, app.Form.Get("ACCT"));
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunDocumentScreen(running, screen);
}

namespace {

// An account typed on the Job Status form must be a job on file.
bool JobOnFile(RunningScreen& running) {
  const ScreenContext& app = running.App;
  const std::string account = Trimmed(app, "ACCT");
  if (account.empty()) return true;
  if (ReadJob(app.Files, LoadJobLayouts(app.LibraryName), account)) return true;
  LookupMessage(app, "NOJOB");
  ReturnToField(running, "ACCT");
  return false;
}

}  // namespace

void RunJobStatusItem(AppState& app) {
  const ScreenContext context(app);
  RunExpenseItem(
      app, "JOBS", "JOBSTATR",
      [](const ReportSource& source, const std::string&, const std::string& account,
         const std::string&, const std::string&) { PrintJobStatus(source, account); },
      [context](const ReportSource& source, const std::string&, const std::string& account,
                const std::string&, const std::string&) {
        const std::string date = CurrentDateText();
        const std::string who = account.empty() ? std::string("ACTIVE") : account;
        const std::string path = DocumentsFolder() + "/" +
                                 DocumentFileName("JOBSTATUS", who + "-" + SortableDate(date), 0);
        const Letterhead letterhead = ReadLetterhead(context);
        const std::string company(TrimBoth(letterhead.Name));
        WriteAndSay(context, path, "Job Status report", [&](const std::string& p) {
          std::vector<JobStatusEntry> entries =
              ReadJobStatuses(source.Files, LoadJobLayouts(source.ScreenLibrary), account);
          PutRetainageHeld(entries,
                           RetainageHeld(source.Files, LoadProgressLayouts(source.ScreenLibrary)));
          WriteJobStatusPdf(p, PaperFromEnvironment(), entries, company, date);
        });
      },
      JobOnFile, PrinterQuestion::OnPrint);
}

}  // namespace warble
