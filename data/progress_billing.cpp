// The schedule of values, the application for payment and its checks.
#include "data/progress_billing.h"

#include <algorithm>
#include <cmath>

namespace warble {

// A NaN or infinite percent counts as 0, since llround has no defined result for it. Clamping
// before scaling keeps the result within -100000 to 100000, so it fits an int; 7.25 gives 725.
int PercentHundredths(double percent) {
  if (!std::isfinite(percent)) return 0;
  return static_cast<int>(std::llround(std::clamp(percent, -1000.0, 1000.0) * 100.0));
}

// Works on magnitudes and puts the sign back last, so that halves round away from zero both ways.
// 12345 cents at 1000 gives 1000 from the whole part and 235 from the rest, 1235 for an exact
// 1234.5; -12345 gives -1235.
int64_t PercentOf(int64_t amountCents, int hundredths) {
  const bool negative = (amountCents < 0) != (hundredths < 0);
  const int64_t a = amountCents < 0 ? -amountCents : amountCents;
  const int64_t h = hundredths < 0 ? -static_cast<int64_t>(hundredths) : hundredths;
  // Split so the product stays far inside 64 bits for any amount the books hold.
  const int64_t whole = (a / 10000) * h;
  const int64_t part = ((a % 10000) * h + 5000) / 10000;
  const int64_t r = whole + part;
  return negative ? -r : r;
}

ScheduleOfValues MakeSchedule(const JobRecord& job, const std::vector<ChangeOrder>& orders) {
  ScheduleOfValues s;
  s.OriginalCents = job.ContractCents;
  s.NetChangeCents = ApprovedChangeCents(job, orders);
  int64_t phases = 0;
  for (const SchedulePhase& p : JobSchedule(job, orders)) {
    // A line without a phase could not be told apart from the next time;
    // its value stays in the contract's own line.
    if (p.Phase.empty()) continue;
    s.Lines.push_back({p.Phase, p.Description, p.Revised().ScheduledCents});
    // Sums the original values although the line carries the revised one, so an approved change
    // does not eat into the contract's own line. With a contract of 100000 and one phase of 80000
    // raised to 90000, the lines are 90000 and 20000, together 110000.
    phases += p.Original.ScheduledCents;
  }
  // The contract sum is what the customer signed; phases that do not add
  // up to it leave the rest on a line of its own rather than lose it.
  if (job.ContractCents != phases || s.Lines.empty()) {
    // The remainder is negative when the phases add up to more than the contract.
    s.Lines.push_back({"CONTRACT", "Contract", job.ContractCents - phases});
  }
  return s;
}

double ApplicationLine::Percent() const {
  if (ScheduledCents == 0) return 0.0;
  return 100.0 * static_cast<double>(ToDateCents()) / static_cast<double>(ScheduledCents);
}

Application WorkApplication(const ScheduleOfValues& schedule, const Application* previous,
                            const std::vector<LineEntry>& entries, RetainageRates rates) {
  Application app;
  app.Number = previous != nullptr ? previous->Number + 1 : 1;
  app.Rates = rates;
  app.OriginalCents = schedule.OriginalCents;
  app.NetChangeCents = schedule.NetChangeCents;
  for (const ScheduleLine& s : schedule.Lines) {
    ApplicationLine line;
    line.Key = s.Key;
    line.Description = s.Description;
    line.ScheduledCents = s.ScheduledCents;
    app.Lines.push_back(line);
  }
  if (previous != nullptr) {
    for (const ApplicationLine& before : previous->Lines) {
      // Lines are matched by key, not position, so phases may be added or reordered between
      // applications.
      auto it = std::find_if(app.Lines.begin(), app.Lines.end(),
                             [&](const ApplicationLine& l) { return l.Key == before.Key; });
      if (it == app.Lines.end()) {
        if (before.ToDateCents() == 0) continue;
        ApplicationLine kept;
        kept.Key = before.Key;
        kept.Description = before.Description;
        app.Lines.push_back(kept);
        it = app.Lines.end() - 1;
      }
      // The previous application's D + E becomes this one's D; its stored materials are carried
      // apart in F, or they would be counted twice in G.
      it->PreviousCents = before.WorkToDateCents();
      it->PreviousToDateCents = before.ToDateCents();
      // Materials stay stored until they are installed or typed otherwise.
      it->StoredCents = before.StoredCents;
    }
  }
  // Entries go in after the carry-over because an entry replaces the stored amount as well: one
  // that leaves StoredCents at 0 clears the carried materials. An unknown key is ignored, and the
  // last of duplicate entries wins.
  for (const LineEntry& e : entries) {
    for (ApplicationLine& line : app.Lines) {
      if (line.Key != e.Key) continue;
      line.ThisPeriodCents = e.ThisPeriodCents;
      line.StoredCents = e.StoredCents;
    }
  }
  WorkTotals(app, previous != nullptr ? previous->EarnedLessRetainageCents : 0);
  return app;
}

void WorkTotals(Application& app, int64_t previousEarnedCents) {
  app.ContractToDateCents = app.OriginalCents + app.NetChangeCents;
  app.CompletedStoredCents = 0;
  app.WorkRetainageCents = 0;
  app.StoredRetainageCents = 0;
  for (ApplicationLine& line : app.Lines) {
    // Retainage is taken on work to date, not just this period, so a changed rate also applies to
    // earlier work. With 100000 billed at 10 % and no new work, a drop to 5 % raises the earned
    // sum from 90000 to 95000 and makes 5000 due.
    line.WorkRetainageCents = PercentOf(line.WorkToDateCents(), app.Rates.WorkHundredths);
    line.StoredRetainageCents = PercentOf(line.StoredCents, app.Rates.StoredHundredths);
    app.CompletedStoredCents += line.ToDateCents();
    app.WorkRetainageCents += line.WorkRetainageCents;
    app.StoredRetainageCents += line.StoredRetainageCents;
  }
  app.RetainageCents = app.WorkRetainageCents + app.StoredRetainageCents;
  app.EarnedLessRetainageCents = app.CompletedStoredCents - app.RetainageCents;
  app.PreviousPaymentsCents = previousEarnedCents;
  app.CurrentDueCents = app.EarnedLessRetainageCents - app.PreviousPaymentsCents;
  app.BalanceToFinishCents = app.ContractToDateCents - app.EarnedLessRetainageCents;
}

// With 200000 scheduled, 60000 previous and 15000 stored, 50 % gives 100000 - 60000 - 15000 =
// 25000. A percent below what is already billed gives a negative amount, which CheckApplication
// lists in Below.
int64_t ThisPeriodForPercent(const ApplicationLine& line, double percent) {
  if (!std::isfinite(percent)) return line.ThisPeriodCents;
  const double toDate = static_cast<double>(line.ScheduledCents) * percent / 100.0;
  const auto toDateCents = static_cast<int64_t>(std::llround(std::clamp(toDate, -1e15, 1e15)));
  return toDateCents - line.PreviousCents - line.StoredCents;
}

ApplicationCheck CheckApplication(const Application& app) {
  ApplicationCheck check;
  for (const ApplicationLine& line : app.Lines) {
    if (line.ThisPeriodCents < 0 || line.StoredCents < 0 ||
        line.ToDateCents() < line.PreviousToDateCents) {
      // Below is tested first, so a line lands in at most one list.
      check.Below.push_back(line.Key);
    } else if (line.ToDateCents() > std::max<int64_t>(line.ScheduledCents, 0)) {
      check.Over.push_back(line.Key);
    }
  }
  return check;
}

int64_t RetainageHeldCents(const Application* latest, int64_t billedCents) {
  const int64_t held = latest != nullptr ? latest->RetainageCents : 0;
  // Never negative, even when more was billed than the latest application retains.
  return std::max<int64_t>(held - billedCents, 0);
}

std::vector<BilledLine> BilledLines(const Application& app, const Application* previous) {
  std::vector<BilledLine> out;
  for (const ApplicationLine& line : app.Lines) {
    int64_t before = 0;
    if (previous != nullptr) {
      for (const ApplicationLine& p : previous->Lines) {
        if (p.Key == line.Key) before = p.ToDateCents() - p.RetainageCents();
      }
    }
    // Compares net earned to date with the previous application's: 50000 less 5000 retainage, less
    // 27000 before, bills 18000. Both applications need their line retainage worked out by
    // WorkTotals first.
    const int64_t now = line.ToDateCents() - line.RetainageCents() - before;
    // Negative amounts stay in as credits; dropping them would break the match with the current
    // payment due.
    if (now != 0) out.push_back({line.Key, line.Description, now});
  }
  return out;
}

std::string ApplicationSummaryLine(int number, const std::string& periodEnd) {
  return "Application " + std::to_string(number) + ", period to " + periodEnd;
}

}  // namespace warble
