// The change log (data/change_log.h) read for people: each field of a form
// named as its screen labels it, the fields an entry changed with their
// texts before and after ("Credit limit 15.00 -> 17.50"), the line a
// record's history shows for an entry, and the "Change log" report of every
// change between two dates by file and record, printed or written as a PDF.
// Relies on the change log's readers, the screen library (the form's painted
// screen and field definitions), field unpacking and the print job.
//
// A field's label is the text painted before it on its row (up to the
// previous field, a box line or a gap of two blanks), without a closing
// ":"; where nothing stands before it (a column of a table) the nearest
// text above its columns heads it, followed by the line number its name
// ends in ("Qty 3"); failing both, the field's name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/change_log.h"
#include "forms/field_model.h"
#include "reports/listings.h"

namespace warble {

// One field an entry changed, its texts trimmed as the screen shows them.
struct FieldChange {
  std::string Label;
  std::string Before;
  std::string After;
};

// What the change texts need of the form a data file belongs to.
struct ChangeForm {
  FieldDefs Defs;                   // element 0 the header; empty when unknown
  std::vector<std::string> Labels;  // by field number
};

// The labels of fields 1.. of defs from the form's painted rows (rows[r]
// screen row r, as ReadFormScreenText gives them); element 0 empty.
std::vector<std::string> FieldLabels(const std::vector<std::string>& rows, const FieldDefs& defs);

// The form of data file dataFile ("WBCUST.DB": the form WBCUST) from the
// screen library pair named by library; no definitions when it has none.
// With fieldNames its fields are called by their names in the form instead
// of their labels (for the exports, whose columns are field names).
ChangeForm LoadChangeForm(const std::string& library, std::string_view dataFile,
                          bool fieldNames = false);

// The fields whose screen text differs between the records before and after
// (an empty before is the form's empty record), in field order; buttons and
// memo fields (their notes have entries of their own) are passed over.
std::vector<FieldChange> ChangedFields(const ChangeForm& form, std::string_view before,
                                       std::string_view after);

// What entry e did, in words: "Credit limit 15.00 -> 17.50, Name A -> B";
// "Added: Account HARPER, ..."; "Undid save 4: ..."; "Notes changed";
// "Removed" for a record an undo took off the end of its file.
std::string ChangeSummary(const ChangeEntry& e, const ChangeForm& form);

// A line of a record's history: date, time, operator and the summary, cut
// to width.
std::string HistoryLine(const ChangeEntry& e, const ChangeForm& form, size_t width);

// The lines of the "Change log" report (no line ends) of every entry dated
// fromDate .. toDate (texts as typed on the parameter form; one that is no
// date sets no bound on its side), grouped by file and record, oldest entry
// first within a record: a line naming the file and record, one per entry
// (date, time, operator, terminal, what happened) and one per field changed
// (label, before -> after).
std::vector<std::string> ChangeLogReportLines(const std::string& logPath,
                                              const std::string& library,
                                              const std::string& fromDate,
                                              const std::string& toDate);

// Prints the "Change log" report through the printer, as the listings print.
void PrintChangeLog(const ReportSource& source, const std::string& fromDate,
                    const std::string& toDate);
// Writes the same report as the PDF file at path, titled "Change log" with
// author as its author. RuntimeError (27 full disk, 25 otherwise) when it
// cannot be written.
void WriteChangeLogPdf(const ReportSource& source, const std::string& fromDate,
                       const std::string& toDate, const std::string& path,
                       const std::string& author);

}  // namespace warble
