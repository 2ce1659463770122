// The application for payment as a PDF, read back with poppler's tools: the
// summary page with the nine figures and the contractor's signature lines,
// the notary's block only when asked for, and the schedule of values on
// continuation sheets that go on to as many sheets as its lines need, each
// naming the job, the totals after the last line.
#include "reports/progress_pdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dates.h"
#include "data/progress_billing.h"
#include "pdf_reader.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

using testing::PdfInfo;
using testing::PdfText;
using testing::TempDir;

// The pages of a PDF's text, split at pdftotext's form feeds.
std::vector<std::string> Pages(const std::string& path) {
  std::vector<std::string> pages;
  const std::string text = PdfText(path);
  size_t from = 0;
  for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', from)) {
    pages.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return pages;
}

Letterhead Company() {
  Letterhead c;
  c.Name = "Warble Drywall & Paint";
  c.Address1 = "12 Main St";
  c.City = "Springfield";
  c.State = "IL";
  c.Zip = "62704-1234";
  return c;
}

JobRecord Job() {
  JobRecord job;
  job.Account = "MORALES";
  job.Name = "Ana Morales";
  job.Address = "8 Orchard Court";
  job.City = "Chatham";
  job.State = "IL";
  job.Zip = "626291307";
  job.Description = "New cedar deck";
  return job;
}

// A job of `lines` phases P1, P2 ... of 1,000.00 each, the first application
// billing half of every phase at 10 %, with 200.00 stored on the first.
StoredApplication HalfDone(int lines) {
  ScheduleOfValues schedule;
  std::vector<LineEntry> entries;
  for (int n = 1; n <= lines; ++n) {
    const std::string key = "P" + std::to_string(n);
    schedule.Lines.push_back({key, "Phase " + std::to_string(n), 100000});
    entries.push_back({key, 50000, n == 1 ? 20000 : 0});
  }
  schedule.OriginalCents = 100000LL * lines;
  StoredApplication s;
  s.RecNo = 1;
  s.Account = "MORALES";
  s.Invoice = "1012";
  s.PeriodDay = DateToDays("01-31-2027");
  s.Day = DateToDays("02-02-2027");
  s.App = WorkApplication(schedule, nullptr, entries, {1000, 1000});
  s.App.Number = 1;
  return s;
}

TEST(ApplicationPdf, TheNotaryBlockStandsUnderTheSignatureOnlyWhenAskedFor) {
  TempDir dir;
  for (const bool notary : {false, true}) {
    SCOPED_TRACE(notary ? "with notary" : "without notary");
    const std::string path = dir.File(notary ? "notary.pdf" : "plain.pdf");
    WriteApplicationPdf(path, Paper::Letter, HalfDone(3), Job(), Company(), notary);
    const std::vector<std::string> pages = Pages(path);
    ASSERT_EQ(pages.size(), 2u) << PdfText(path);
    const std::string& summary = pages[0];
    // Three phases half done and 200.00 stored: 1,700.00, of which 10 %
    // is held back; nothing was billed before.
    for (const char* figure :
         {"1. Original contract sum", "3,000.00", "1,700.00", "170.00", "1,530.00",
          "8. Current payment due (line 6 - 7)", "9. Balance to finish, including retainage",
          "1,470.00", "CONTRACTOR: Warble Drywall & Paint", "By (signature)"}) {
      EXPECT_NE(summary.find(figure), std::string::npos) << figure << "\n" << summary;
    }
    for (const char* line : {"NOTARY", "Notary public", "County of", "My commission expires"}) {
      EXPECT_EQ(summary.find(line) != std::string::npos, notary) << line << "\n" << summary;
    }
    EXPECT_NE(pages[1].find("CONTINUATION SHEET"), std::string::npos) << pages[1];
  }
}

TEST(ApplicationPdf, ALongScheduleGoesOnToMoreContinuationSheetsWithTheTotalsLast) {
  TempDir dir;
  const std::string path = dir.File("long.pdf");
  WriteApplicationPdf(path, Paper::Letter, HalfDone(90), Job(), Company(), false);
  const std::vector<std::string> pages = Pages(path);
  ASSERT_GE(pages.size(), 3u) << PdfText(path);
  EXPECT_EQ(PdfInfo(path, "Pages"), std::to_string(pages.size()));
  // Every line once, in order, over the sheets; the totals only on the last.
  std::string sheets;
  for (size_t p = 1; p < pages.size(); ++p) {
    EXPECT_NE(pages[p].find("CONTINUATION SHEET"), std::string::npos) << p;
    EXPECT_NE(pages[p].find("Scheduled"), std::string::npos) << p;  // the headings again
    EXPECT_NE(pages[p].find("Job MORALES, Ana Morales: New cedar deck"), std::string::npos) << p;
    const bool last = p + 1 == pages.size();
    EXPECT_EQ(pages[p].find("Totals") != std::string::npos, last) << p;
    EXPECT_EQ(pages[p].find("Continued on the next sheet") != std::string::npos, !last) << p;
    sheets += pages[p];
  }
  size_t at = 0;
  for (int n = 1; n <= 90; ++n) {
    const std::string phase = "Phase " + std::to_string(n) + " ";
    const size_t found = sheets.find(phase, at);
    ASSERT_NE(found, std::string::npos) << phase;
    EXPECT_EQ(sheets.find(phase, found + 1), std::string::npos) << phase << " twice";
    at = found;
  }
  // 90,000.00 scheduled, 45,200.00 to date (50.2 %).
  EXPECT_NE(pages.back().find("90,000.00"), std::string::npos) << pages.back();
  EXPECT_NE(pages.back().find("45,200.00"), std::string::npos) << pages.back();
  EXPECT_NE(pages.back().find("50.2"), std::string::npos) << pages.back();
}

}  // namespace
}  // namespace warble
