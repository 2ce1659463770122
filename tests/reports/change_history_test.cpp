// The change log read for people: labels from the painted screen, the
// fields an entry changed, the history line, and the change log report
// (its selection by date, its grouping by file and record, the printout and
// the PDF).
#include "reports/change_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/pdf_print_job.h"
#include "tests/named_record.h"
#include "tests/reports/pdf_reader.h"
#include "tests/reports/report_fixture.h"

namespace warble {
namespace {

using testing::NamedRecord;
using testing::PdfInfo;
using testing::PdfText;

// Checks how change log entries are put into words, using forms loaded from the screen library.
// The first tests compare field labels, the next the summary and history line of one entry built
// in memory. The report tests add entries to a log file through the ChangeLogReport fixture, then
// read it back as lines, as printer output and as a PDF. Records are built by field name, so each
// expected text follows from the few values a test sets.
ChangeForm Form(const char* name) {
  return LoadChangeForm(WARBLE_LIBRARY_QSL, std::string(name) + ".DB");
}

// The label of field `field` of form.
std::string LabelOf(const ChangeForm& form, const std::string& field) {
  // Entry 0 carries the field count and not a field, so fields start at 1. Labels has the same
  // numbering.
  for (size_t i = 1; i < form.Defs.size(); ++i) {
    const std::string name(form.Defs[i].FieldName.begin(), form.Defs[i].FieldName.end());
    // Field names are padded with blanks, so the name is cut at its first blank. A name without
    // one is kept whole, since find then returns npos.
    if (name.substr(0, name.find(' ')) == field) return form.Labels[i];
  }
  // No label reads like this, so a misspelled field fails its comparison with the name in the
  // message.
  return "(no field " + field + ")";
}

TEST(ChangeHistory, LabelsAreTheTextsTheShippedFormsPaintBeforeOrAboveTheirFields) {
  struct Case {
    const char* form;
    const char* field;
    const char* label;
  };
  const Case cases[] = {
      {"WBCUST", "CREDIT", "Credit limit"},    // after two blanks of its own row
      {"WBCUST", "KIND", "Kind (R/C)"},        // a label with a blank inside
      {"WBCUST", "ACCT", "Account"},           // the second label of a row
      {"WBCUST", "STATE", "State"},            // just before the field
      {"WBCUST", "ZIP", "ZIP"},                // after another field on the row
      {"EMPLOYE", "PAYRATE", "Pay rate"},      //
      {"LABEXP", "BURDEN", "Workman's comp"},  // a sum's "+" left off
      {"LABEXP", "TOTAL", "Total job cost"},   // and its "="
      {"INVOI", "QTY3", "Quantity 3"},         // a table's column and line
      {"CUSTREC", "IDATE2", "Date 2"},         // headings one blank apart
      {"MERCREC", "PRICE1", "Unit price 1"},   // a heading running past the column
      {"INVOI", "BADDR", "Bill address"},      // nothing before it: our table
      {"INVOINO", "NUMBER", "Last invoice number issued"},
  };
  for (const Case& c : cases) {
    // EXPECT lets the remaining cases run after a mismatch. The form and field are added because
    // the label alone does not tell which row failed.
    EXPECT_EQ(LabelOf(Form(c.form), c.field), c.label) << c.form << " " << c.field;
  }
}

// The form is made by hand: one field has a label painted before it, the other has only a box line
// on its row.
TEST(ChangeHistory, AFieldWithNothingPaintedNearItIsCalledByItsName) {
  FieldDefs defs(3);
  defs[0].FieldCount() = 2;
  // Copies eight bytes and turns each NUL into a blank. The literal must therefore supply eight
  // bytes: "RATE\0\0\0" is four letters, three NULs and the closing NUL.
  const auto name = [](FieldDef& d, const char* text) {
    for (size_t i = 0; i < 8; ++i) d.FieldName[i] = text[i] != 0 ? text[i] : ' ';
  };
  // Row is the index into the painted rows, so this field is read with rows[2] and the next with
  // rows[3].
  defs[1].Row = 2;
  defs[1].LeftCol = 10;
  defs[1].RightCol = 15;
  name(defs[1], "RATE\0\0\0");
  defs[2].Row = 3;
  defs[2].LeftCol = 10;
  defs[2].RightCol = 15;
  name(defs[2], "NOTE\0\0\0");
  std::vector<std::string> rows(4, std::string(80, ' '));
  rows[2].replace(0, 9, "\xBA Rate:  ");  // a box line, the label, its colon
  rows[3].replace(0, 1, "\xBA");
  const std::vector<std::string> labels = FieldLabels(rows, defs);
  // The box line, the blanks around the text and the colon are all dropped.
  EXPECT_EQ(labels[1], "Rate");
  // The box line alone is no label, so the field name is used without its padding.
  EXPECT_EQ(labels[2], "NOTE");
}

TEST(ChangeHistory, AnEntrySaysWhatItChangedInTheFormsWords) {
  const ChangeForm customers = Form("WBCUST");
  // Three states of one record, each built on the bytes of the one before: credit 15, then 17.5,
  // then 20 with a new name. Only the fields set in a step can differ between neighbours.
  const std::string before = NamedRecord::Empty("WBCUST")
                                 .Set("ACCT", "HARPER")
                                 .Set("NAME", "Harper Homes")
                                 .SetNumber("CREDIT", 15)
                                 .Bytes();
  const std::string after = NamedRecord("WBCUST", before).SetNumber("CREDIT", 17.5).Bytes();
  const std::string renamed =
      NamedRecord("WBCUST", after).Set("NAME", "Harper & Sons").SetNumber("CREDIT", 20).Bytes();
  ChangeEntry e;
  e.File = "WBCUST.DB";
  e.RecNo = 1;
  struct Case {
    ChangeKind kind;
    std::string before;
    std::string after;
    uint32_t undoes;
    std::string summary;
  };
  // An undo holds the record as it stood before undoing in Before, so its amounts run backwards,
  // $17.50 to $15.00. An undo with an empty After took the record away. The note texts are no
  // record bytes, and the summary does not quote them.
  const Case cases[] = {
      {ChangeKind::Changed, before, after, 0, "Credit limit $15.00 -> $17.50"},
      {ChangeKind::Changed, after, renamed, 0,
       "Name Harper Homes -> Harper & Sons, Credit limit $17.50 -> $20.00"},
      {ChangeKind::Added, "", before, 0,
       "Added: Account HARPER, Name Harper Homes, Credit limit $15.00"},
      {ChangeKind::Undone, after, before, 4, "Undid save 4: Credit limit $17.50 -> $15.00"},
      {ChangeKind::Undone, before, "", 4, "Removed: undid save 4"},
      {ChangeKind::Changed, before, before, 0, "No field changed"},
      {ChangeKind::NoteChanged, "old", "new", 0, "Notes changed"},
  };
  // One entry serves all cases, so each pass must set all four varying members. Otherwise the 4 in
  // Undoes would carry over into the next case.
  for (const Case& c : cases) {
    e.Kind = c.kind;
    e.Before = c.before;
    e.After = c.after;
    e.Undoes = c.undoes;
    EXPECT_EQ(ChangeSummary(e, customers), c.summary);
  }
  // The loop leaves the entry as a note change, so its kind and both records are set again.
  e.Kind = ChangeKind::Changed;
  e.Before = before;
  e.After = after;
  e.Date = "01-04-2027";
  e.Time = "15:02:11";
  e.Operator = "alice";
  // The operator is padded to eight columns and followed by a blank, so the summary starts at the
  // same place for short and long names.
  EXPECT_EQ(HistoryLine(e, customers, 74),
            "01-04-2027 15:02:11 alice    Credit limit $15.00 -> $17.50");
  // Cut to the width asked, a long operator's name to its column.
  e.Operator = "bartholomew";
  // Date, time and their blanks take 20 columns, the operator and its blank 9, which leaves 11 of
  // the 40 for "Credit limi".
  EXPECT_EQ(HistoryLine(e, customers, 40), "01-04-2027 15:02:11 bartholo Credit limi");
}

class ChangeLogReport : public ReportFixture {
 protected:
  // Appends an entry of record recNo of file to the log of the directory.
  void Log(uint32_t transaction, const char* date, const char* file, int32_t recNo, ChangeKind kind,
           const std::string& before, const std::string& after, uint32_t undoes = 0) {
    ChangeEntry e;
    e.Undoes = undoes;
    e.Transaction = transaction;
    e.Kind = kind;
    e.Date = date;
    e.Time = "09:30:00";
    e.RecNo = recNo;
    // A removed record has no After, so its length is taken from Before.
    e.RecordLength = static_cast<int32_t>(after.empty() ? before.size() : after.size());
    e.Operator = "alice";
    e.Terminal = "/dev/pts/3";
    e.File = file;
    e.Before = before;
    e.After = after;
    // The file is written whole from log_ each time, so entries stand in the order of the calls.
    log_ += EncodeChangeEntry(e);
    dir_.Write(kChangeLogFile, log_);
  }
  std::vector<std::string> Lines(const char* from, const char* to) {
    return ChangeLogReportLines(ChangeLogPath(), WARBLE_LIBRARY_QSL, from, to);
  }
  std::string log_;
};

TEST_F(ChangeLogReport, ListsTheChangesBetweenTwoDatesByFileAndRecord) {
  const std::string c1 =
      NamedRecord::Empty("WBCUST").Set("ACCT", "C1").SetNumber("CREDIT", 15).Bytes();
  const std::string c1b = NamedRecord("WBCUST", c1).SetNumber("CREDIT", 17.5).Bytes();
  const std::string m1 =
      NamedRecord::Empty("MARKUP").Set("CODE", "M10").SetNumber("RATE", 10).Bytes();
  const std::string m1b = NamedRecord("MARKUP", m1).SetNumber("RATE", 12).Bytes();
  // Save 2 touches two files and must appear under both. The first entry lies a day before the
  // range asked for below.
  Log(1, "12-30-2026", "WBCUST.DB", 2, ChangeKind::Added, "", c1);
  Log(2, "12-31-2026", "WBCUST.DB", 2, ChangeKind::Changed, c1, c1b);
  Log(2, "12-31-2026", "MARKUP.DB", 1, ChangeKind::Changed, m1, m1b);
  Log(3, "01-02-2027", "WBCUST.DB", 2, ChangeKind::Undone, c1b, c1, 2);
  // The lower-case file name must fall in the WBCUST.DB group, and record 1 must come before
  // record 2 although it was logged last.
  Log(4, "01-02-2027", "wbcust.db", 1, ChangeKind::Added, "", c1);
  const std::vector<std::string> expected = {
      "MARKUP.DB record 1",
      "   12-31-2026 09:30:00  alice on /dev/pts/3  save 2, changed",
      "      Rate                10.00 -> 12.00",
      "WBCUST.DB record 1",
      "   01-02-2027 09:30:00  alice on /dev/pts/3  save 4, added",
      "      Account             C1",
      "      Credit limit        $15.00",
      "WBCUST.DB record 2",
      "   12-31-2026 09:30:00  alice on /dev/pts/3  save 2, changed",
      "      Credit limit        $15.00 -> $17.50",
      "   01-02-2027 09:30:00  alice on /dev/pts/3  save 3, undone (save 2)",
      "      Credit limit        $17.50 -> $15.00",
  };
  // The range crosses a year end: 01-02-2027 must count as later than 12-31-2026, although it
  // sorts earlier as text. The empty second date leaves the range open.
  EXPECT_EQ(Lines("12-31-2026", ""), expected);
  // Both bounds are in the range; a date outside it drops the entry.
  const std::vector<std::string> one = Lines("12-30-2026", "12-30-2026");
  // Four lines are the record heading, the entry line and the two filled fields. ASSERT stops
  // here, since the next checks index into the list.
  ASSERT_EQ(one.size(), 4U);
  EXPECT_EQ(one[0], "WBCUST.DB record 2");
  EXPECT_EQ(one[1], "   12-30-2026 09:30:00  alice on /dev/pts/3  save 1, added");
  EXPECT_EQ(Lines("01-03-2027", ""),
            std::vector<std::string>{"No change is on record between these dates."});
}

TEST_F(ChangeLogReport, PrintsThroughThePrinterAndWritesTheSameAsAPdf) {
  const std::string m1 =
      NamedRecord::Empty("MARKUP").Set("CODE", "M10").SetNumber("RATE", 10).Bytes();
  const std::string m1b = NamedRecord("MARKUP", m1).SetNumber("RATE", 12).Bytes();
  // The single entry lies inside both ranges used below, the open one and December 2026.
  Log(7, "12-22-2026", "MARKUP.DB", 1, ChangeKind::Changed, m1, m1b);
  RecordFiles files;
  const ReportSource source{files, WARBLE_LIBRARY_QSL};
  // Two empty dates select the whole log, and the heading says so in words instead of dates.
  PrintChangeLog(source, "", "");
  const std::string printed = Printed();
  EXPECT_NE(printed.find("C H A N G E   L O G"), std::string::npos);
  EXPECT_NE(printed.find("From the first entry to the last entry"), std::string::npos);
  // The line end is part of the search, so nothing may follow the record number on its line.
  EXPECT_NE(printed.find("MARKUP.DB record 1\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("      Rate                10.00 -> 12.00\r\n"), std::string::npos);

  const std::string pdf = dir_.File("CHANGELOG.pdf");
  // The name passed last is expected back as the PDF's Author.
  WriteChangeLogPdf(source, "12-01-2026", "12-31-2026", pdf, "Hollow Oak Contracting");
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("C H A N G E   L O G"), std::string::npos) << text;
  EXPECT_NE(text.find("From 12-01-2026 to 12-31-2026"), std::string::npos) << text;
  EXPECT_NE(text.find("Rate                10.00 -> 12.00"), std::string::npos) << text;
  EXPECT_EQ(PdfInfo(pdf, "Title"), "Change log");
  EXPECT_EQ(PdfInfo(pdf, "Author"), "Hollow Oak Contracting");
}

}  // namespace
}  // namespace warble
