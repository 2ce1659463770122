// The Jobs screen's estimate window over all of a job's lines.
#include "app/job_estimate.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/screen_context.h"
#include "console/key_codes.h"
#include "console/text.h"
#include "forms/field_format.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// The columns of a line as the form names them (line n: PHn, ...).
constexpr std::array<const char*, 6> kColumns = {"PH", "PD", "EL", "EM", "EO", "SV"};

// The column and line (1..kJobPhaseLines) of a field of the form's
// estimate; line 0 for any other field.
std::pair<std::string, int> LineField(const std::string& name) {
  for (const char* column : kColumns) {
    const int n = LineNumberOf(name, column);
    if (n >= 1 && n <= kJobPhaseLines) return {column, n};
  }
  return {"", 0};
}

}  // namespace

EstimateWindow::EstimateWindow(const ScreenContext& app, FileLayout jobs, JobLayouts layouts)
    : app_(app), jobs_(std::move(jobs)), layouts_(std::move(layouts)) {
  lines_.assign(kJobPhaseLines, EmptyJobLineBytes(jobs_));
}

void EstimateWindow::Reset() {
  RunningForm& form = app_.Form;
  recNo_ = form.RecNo;
  recCount_ = form.RecCount;
  // A change typed is the operator's: only a record shown as it is on file,
  // or a new one nobody has touched, starts the window again.
  if (form.Edit.Changed) return;
  const int wasTop = top_;
  top_ = 0;
  lines_.clear();
  std::string record;
  // A cleared form still holds the record before in its bytes until the
  // editor stores its empty fields, so a new one starts from empty lines.
  if (form.IsNewRecord() || form.Defs.empty() ||
      !app_.Files.ReadFileRecord(form.Defs[0].DataFileNo, form.RecNo, record)) {
    lines_.assign(kJobPhaseLines, EmptyJobLineBytes(jobs_));
  } else {
    for (int n = 1; n <= kJobPhaseLines; ++n) lines_.push_back(JobLineBytes(jobs_, record, n));
    const std::string stored = FieldText(record, jobs_.Field("ACCT"));
    const std::string account(TrimBoth(stored));
    for (std::string& line : ReadFurtherLineBytes(app_.Files, layouts_, account))
      lines_.push_back(std::move(line));
  }
  if (wasTop != 0) {
    Arrange();
    form.Action = kEditPrepare;
  }
}

void EstimateWindow::Follow() {
  if (app_.Form.RecNo != recNo_ || app_.Form.RecCount != recCount_) Reset();
}

void EstimateWindow::Capture() {
  const std::string& record = app_.Form.Values[0][0];
  if (lines_.size() < static_cast<size_t>(top_) + kJobPhaseLines)
    lines_.resize(static_cast<size_t>(top_) + kJobPhaseLines, EmptyJobLineBytes(jobs_));
  for (int k = 0; k < kJobPhaseLines; ++k)
    lines_[static_cast<size_t>(top_) + static_cast<size_t>(k)] = JobLineBytes(jobs_, record, k + 1);
}

void EstimateWindow::Arrange() {
  RunningForm& form = app_.Form;
  if (lines_.size() < static_cast<size_t>(top_) + kJobPhaseLines)
    lines_.resize(static_cast<size_t>(top_) + kJobPhaseLines, EmptyJobLineBytes(jobs_));
  std::string& record = form.Values[0][0];
  for (int k = 0; k < kJobPhaseLines; ++k) {
    PutJobLineBytes(jobs_, record, k + 1,
                    lines_[static_cast<size_t>(top_) + static_cast<size_t>(k)]);
    for (const char* column : kColumns) {
      const int f = form.Field(column + std::to_string(k + 1));
      if (f > 0) UnpackFields(f, f, form.Values, form.Defs);
    }
  }
}

int EstimateWindow::Count() {
  Capture();
  int count = 0;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (!JobLineEmpty(jobs_, lines_[i])) count = static_cast<int>(i) + 1;
  return count;
}

int EstimateWindow::MaxTop() {
  const int room = std::min(kJobLinesMax, Count() + 1);
  return std::max(0, room - kJobPhaseLines);
}

bool EstimateWindow::Key(int key) {
  RunningForm& form = app_.Form;
  const auto [column, line] = LineField(form.LeftField());
  int top = top_;
  if (key == kKeyDown && line == kJobPhaseLines) {
    top = std::min(top_ + 1, MaxTop());
  } else if (key == kKeyUp && line == 1) {
    top = std::max(top_ - 1, 0);
  } else if (key == kKeyCtrlPgDn) {
    top = std::min(top_ + kJobPhaseLines, std::max(top_, MaxTop()));
  } else if (key == kKeyCtrlPgUp) {
    top = std::max(top_ - kJobPhaseLines, 0);
  } else {
    return false;
  }
  if (top == top_) return false;
  Capture();
  top_ = top;
  Arrange();
  // The cursor stays on the field it was on, now showing another line; a
  // page key from outside the estimate goes to the first line shown.
  form.Edit.FieldNo = line != 0 ? form.Field(column + std::to_string(line)) : form.Field("PH1");
  form.Action = kEditPrepare;
  return true;
}

void EstimateWindow::ToTop() {
  Capture();
  if (top_ == 0) return;
  top_ = 0;
  Arrange();
  app_.Form.Action = kEditPrepare;
}

std::vector<std::string> EstimateWindow::Lines() {
  Capture();
  return lines_;
}

std::vector<std::string> EstimateWindow::FurtherLines() {
  Capture();
  if (lines_.size() <= static_cast<size_t>(kJobPhaseLines)) return {};
  return {lines_.begin() + kJobPhaseLines, lines_.end()};
}

JobRecord EstimateWindow::Job() {
  Capture();
  std::string record = app_.Form.Values[0][0];
  for (int n = 1; n <= kJobPhaseLines; ++n)
    PutJobLineBytes(jobs_, record, n, lines_[static_cast<size_t>(n - 1)]);
  JobRecord job = JobOf(jobs_, record, app_.Form.RecNo);
  for (size_t i = kJobPhaseLines; i < lines_.size(); ++i) {
    if (!JobLineEmpty(jobs_, lines_[i]))
      job.Phases.push_back(JobLineOf(jobs_, lines_[i], job.RecNo));
  }
  return job;
}

}  // namespace warble
