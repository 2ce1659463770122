// The change log read for people: labels, changed fields, history lines and
// the change log report.
#include "reports/change_history.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "console/console.h"
#include "console/dates.h"
#include "console/print_format.h"
#include "console/text.h"
#include "data/record_files.h"
#include "forms/field_format.h"
#include "forms/screen_library.h"
#include "reports/pdf_print_job.h"
#include "reports/print_job.h"

namespace warble {

namespace {

// Whether a painted character ends a label: a box line or any other glyph
// beyond ASCII, or a bar.
bool EndsLabel(char c) { return static_cast<unsigned char>(c) >= 128 || c == '|'; }

// The cells of row that belong to fields (1-based columns).
std::vector<bool> FieldCells(const FieldDefs& defs, int row) {
  // Sized 82 so that a column number indexes directly and the columns just outside the screen, 0
  // and 81, exist and stay false.
  std::vector<bool> cells(82, false);
  for (size_t i = 1; i < defs.size(); ++i) {
    const FieldDef& d = defs[i];
    if (d.Row != row) continue;
    // Clamping to 1..80 keeps fields that run off the screen inside the vector; a field whose
    // right edge lies left of its left edge marks nothing.
    for (int c = std::max(1, static_cast<int>(d.LeftCol));
         c <= std::min(80, static_cast<int>(d.RightCol)); ++c)
      cells[static_cast<size_t>(c)] = true;
  }
  return cells;
}

// A label's text without the blanks around it, a closing ":" and the
// marks of a sum before it.
std::string Tidy(std::string text) {
  // A text of nothing but marks and blanks comes out empty, which callers take as no label. "=
  // Total job cost :" becomes "Total job cost".
  text = std::string(TrimBoth(text));
  // A sum's lines are painted "+ Workman's comp", "= Total job cost".
  while (!text.empty() && (text.front() == '+' || text.front() == '=' || text.front() == ' '))
    text.erase(0, 1);
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

// The run of words of line around column col (1-based), ended by two
// blanks, a glyph or a field cell on either side.
std::string WordsAround(const std::string& line, const std::vector<bool>& fields, int col) {
  // The range test must come first: it keeps columns 0 and 81 from reaching the line lookup, and
  // so makes both screen edges end a run.
  const auto stops = [&](int c) {
    return c < 1 || c > 80 || fields[static_cast<size_t>(c)] ||
           EndsLabel(line[static_cast<size_t>(c - 1)]);
  };
  // Has no range check of its own, so ask it only about a column for which stops has just answered
  // false.
  const auto blank = [&](int c) { return line[static_cast<size_t>(c - 1)] == ' '; };
  // A single blank is crossed only when more text follows it. With "No." in columns 1-3 and "Job
  // name" in 6-13, starting at 13 the walk crosses the blank at 9, then halts at 6 because 5 and 4
  // are both blank, giving "Job name".
  int left = col;
  while (!stops(left - 1) && !(blank(left - 1) && (stops(left - 2) || blank(left - 2)))) --left;
  int right = col;
  // The mirror of the walk to the left. A blank directly before a field cell also ends the run, so
  // the text never takes in the gap in front of the field.
  while (!stops(right + 1) && !(blank(right + 1) && (stops(right + 2) || blank(right + 2))))
    ++right;
  return line.substr(static_cast<size_t>(left - 1), static_cast<size_t>(right - left + 1));
}

// The text painted before field d on its row.
std::string LabelBefore(const std::vector<std::string>& rows, const FieldDefs& defs,
                        const FieldDef& d) {
  // Row 0 is refused because rows[0] is an empty string. When the screen could not be read and
  // rows is empty, every field leaves here and gets its label another way.
  if (d.Row < 1 || static_cast<size_t>(d.Row) >= rows.size()) return {};
  const std::string& line = rows[static_cast<size_t>(d.Row)];
  const std::vector<bool> fields = FieldCells(defs, d.Row);
  // Skips the gap between label and field. It halts on another field's cell, so a label standing
  // before that field is not taken for this one. A field in column 1 starts at c = 0 and skips the
  // loop.
  int c = std::min(80, static_cast<int>(d.LeftCol) - 1);
  while (c >= 1 && line[static_cast<size_t>(c - 1)] == ' ' && !fields[static_cast<size_t>(c)]) --c;
  // The column test guards the two lookups after it. Reaching the edge, another field or a glyph
  // means nothing is painted directly before the field.
  if (c < 1 || fields[static_cast<size_t>(c)] || EndsLabel(line[static_cast<size_t>(c - 1)]))
    return {};
  return Tidy(WordsAround(line, fields, c));
}

// The nearest text above field d's columns (a table's heading): what the
// heading row holds over the field's columns, with a word that runs over
// either edge taken whole. Headings of neighbouring columns may stand one
// blank apart, so only the field's own columns count.
std::string HeadingAbove(const std::vector<std::string>& rows, const FieldDefs& defs,
                         const FieldDef& d) {
  const int first = std::max(1, static_cast<int>(d.LeftCol));
  const int last = std::min(80, static_cast<int>(d.RightCol));
  // Starts on the row above the field, or on the last row held if the field lies below it: with 26
  // elements in rows, Row 30 starts at 25. Row 0 is an empty string and is never looked at.
  for (int r = std::min(static_cast<int>(d.Row), static_cast<int>(rows.size())) - 1; r >= 1; --r) {
    const std::string& line = rows[static_cast<size_t>(r)];
    const std::vector<bool> fields = FieldCells(defs, r);
    // True for a painted character that is not blank, not a glyph and not in a field. The range
    // test lets the widening loops below ask about columns 0 and 81.
    const auto letter = [&](int c) {
      return c >= 1 && c <= 80 && !fields[static_cast<size_t>(c)] &&
             line[static_cast<size_t>(c - 1)] != ' ' &&
             !EndsLabel(line[static_cast<size_t>(c - 1)]);
    };
    // Both flags are gathered over the whole width before deciding, because a row holding text as
    // well as a bar still counts as a heading; only a glyph without text ends the search.
    bool any = false;
    bool glyph = false;
    for (int c = first; c <= last; ++c) {
      any = any || letter(c);
      glyph = glyph || EndsLabel(line[static_cast<size_t>(c - 1)]);
    }
    // A box line across the columns closes the table: nothing heads it.
    if (glyph && !any) return {};
    if (!any) continue;
    // Widens only if the edge column and its neighbour both hold letters, so only a word crossing
    // the edge grows. For a field in columns 10-14 under "Quantity" in 8-15, left moves to 8 and
    // right to 15; a blank at the edge leaves a neighbouring heading out.
    int left = first;
    while (letter(left - 1) && letter(left)) --left;
    int right = last;
    while (letter(right + 1) && letter(right)) ++right;
    return Tidy(line.substr(static_cast<size_t>(left - 1), static_cast<size_t>(right - left + 1)));
  }
  return {};
}

// The digits a line field's name ends in ("QTY3": "3"), "" for none.
std::string LineNumberOf(const std::string& name) {
  // Padding is skipped first, since it would otherwise hide the digits. A name made only of digits
  // is returned whole.
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])) != 0) --start;
  return name.substr(start, end - start);
}

// Copies the stored name with its padding and trims it, so the result can be compared directly
// with the names in kLabels.
std::string FieldNameOf(const FieldDef& d) {
  const std::string name(d.FieldName.begin(), d.FieldName.end());
  return std::string(TrimBoth(name));
}

// The screen texts of every field of a record.
FormValues TextsOf(const FieldDefs& defs, std::string_view record) {
  // Element 0 carries the raw record and has to be set before UnpackFields fills elements 1 on
  // from it. defs must hold at least the header element, which ChangedFields checks before
  // calling.
  FormValues values(defs.size());
  values[0][0] = std::string(record);
  UnpackFields(1, static_cast<int>(defs.size()) - 1, values, defs);
  return values;
}

// With added set, the old value is left out: "City Oslo" rather than "City Rome -> Oslo". No
// changes give an empty string, which ChangeSummary tests for.
std::string JoinChanges(const std::vector<FieldChange>& changes, bool added) {
  std::string out;
  for (const FieldChange& c : changes) {
    if (!out.empty()) out += ", ";
    out += added ? c.Label + " " + c.After : c.Label + " " + c.Before + " -> " + c.After;
  }
  return out;
}

// Fields whose screen names them only by where they stand (the lines of an
// address under its first line, a description beside a code): their labels.
struct LabelOverride {
  // Form is compared exactly with the upper-cased form name and Field with the trimmed field name,
  // so entries must be written in that shape.
  std::string_view Form;
  std::string_view Field;
  std::string_view Label;
};
// An entry replaces whatever label the screen gave. It has no effect when LoadChangeForm is asked
// for plain field names, or when the form has no such field.
constexpr LabelOverride kLabels[] = {
    {"COMPINF", "ADDR2", "Address 2"},
    {"VENDOR", "ADDR2", "Address 2"},
    {"EMPLOYE", "EMPHONE", "Emergency telephone"},
    {"SERVICE", "UNIT", "Unit"},
    {"LABEXP", "WCDESC", "Comp description"},
    {"LABEXP", "EMPNAME", "Employee name"},
    {"INVOI", "BADDR", "Bill address"},
    {"INVOI", "BLINE2", "Bill address 2"},
    {"INVOI", "BCITY", "Bill city"},
    {"INVOI", "BSTATE", "Bill state"},
    {"INVOI", "BZIP", "Bill ZIP"},
    {"INVOI", "SNAME", "Ship to"},
    {"INVOI", "SADDR", "Ship address"},
    {"INVOI", "SCSZ", "Ship city, state, ZIP"},
    {"PURCH", "VNAME", "From"},
    {"PURCH", "VADDR1", "From address"},
    {"PURCH", "VADDR2", "From address 2"},
    {"PURCH", "VCITY", "From city"},
    {"PURCH", "VSTATE", "From state"},
    {"PURCH", "VZIP", "From ZIP"},
    {"PURCH", "SADDR", "To address"},
    {"PURCH", "SCITY", "To city"},
    {"PURCH", "SSTATE", "To state"},
    {"PURCH", "SZIP", "To ZIP"},
    {"CUSTREC", "ATTN", "Address 2"},
    {"VENDPAY", "VADDR1", "Address"},
    {"VENDPAY", "VADDR2", "Address 2"},
    {"VENDPAY", "VCITY", "City"},
    {"MERCREC", "VNAME", "From"},
    {"MERCREC", "VADDR1", "From address"},
    {"MERCREC", "VADDR2", "From address 2"},
    {"MERCREC", "VCITY", "From city"},
    {"MERCREC", "VZIP", "From ZIP"},
};

}  // namespace

// Tries the text before the field, then the heading above it with the line number, then the
// field's own name. The result runs parallel to defs, with element 0 left empty for the header.
// QTY3 under the heading "Qty", with nothing painted before it, becomes "Qty 3".
std::vector<std::string> FieldLabels(const std::vector<std::string>& rows, const FieldDefs& defs) {
  std::vector<std::string> labels(defs.size());
  for (size_t i = 1; i < defs.size(); ++i) {
    const FieldDef& d = defs[i];
    const std::string name = FieldNameOf(d);
    std::string label = LabelBefore(rows, defs, d);
    // A line of a table is headed by its column and named by its number.
    const std::string line = LineNumberOf(name);
    // Ending in a digit is the whole test for a table line, so a name like ADDR2 with no text
    // before it is looked up by heading too. Other names skip the heading.
    if (label.empty() && !line.empty()) {
      label = HeadingAbove(rows, defs, d);
      if (!label.empty()) label += " " + line;
    }
    labels[i] = label.empty() ? name : label;
  }
  return labels;
}

// The form is found by the data file's name without its extension, in upper case. Any failure
// returns a form with no Defs, for which ChangedFields reports no changes, so callers need no
// error check.
ChangeForm LoadChangeForm(const std::string& library, std::string_view dataFile, bool fieldNames) {
  ChangeForm form;
  std::string name(dataFile.substr(0, dataFile.rfind('.')));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Form names are stored in 8 bytes, so a longer one cannot match.
  if (name.empty() || name.size() > 8) return form;
  FormValues values;
  int16_t error = 0;
  ReadFormDefs(library, name, 0, form.Defs, values, error);
  // Defs is cleared so that a failed read cannot pass on partly filled records.
  if (error != 0 || form.Defs.empty()) {
    form.Defs.clear();
    return form;
  }
  // Sets the size to the header plus its field count, because later loops run to Defs.size(). A
  // negative count is treated as 0.
  form.Defs.resize(static_cast<size_t>(std::max<int16_t>(0, form.Defs[0].FieldCount())) + 1);
  if (fieldNames) {
    form.Labels.assign(form.Defs.size(), std::string());
    for (size_t i = 1; i < form.Defs.size(); ++i) form.Labels[i] = FieldNameOf(form.Defs[i]);
    return form;
  }
  // A screen that cannot be read is not an error: rows starts empty, and the labels then fall back
  // to field names.
  std::vector<std::string> rows;
  (void)ReadFormScreenText(library, name, rows);
  form.Labels = FieldLabels(rows, form.Defs);
  for (const LabelOverride& o : kLabels) {
    if (o.Form != name) continue;
    for (size_t i = 1; i < form.Defs.size(); ++i) {
      if (FieldNameOf(form.Defs[i]) == o.Field) form.Labels[i] = std::string(o.Label);
    }
  }
  return form;
}

// Unpacks both records with the same form and compares the trimmed screen texts, so a difference
// in padding alone is no change. Both records are read by the form's present layout, whatever it
// was when the entry was logged.
std::vector<FieldChange> ChangedFields(const ChangeForm& form, std::string_view before,
                                       std::string_view after) {
  std::vector<FieldChange> out;
  if (form.Defs.size() < 2) return out;
  // An added record is compared with an empty one, so only fields that were filled in are listed.
  // The string needs a name because the view passed on the next line points into it.
  const std::string empty = before.empty() ? EmptyRecord(form.Defs) : std::string();
  const FormValues was = TextsOf(form.Defs, before.empty() ? std::string_view(empty) : before);
  // An empty after gets no such substitute: ChangeSummary and ChangeLogReportLines both deal with
  // removals before calling here.
  const FormValues now = TextsOf(form.Defs, after);
  for (size_t i = 1; i < form.Defs.size(); ++i) {
    const int16_t type = form.Defs[i].FieldType;
    if (type == kButtonField || type == kMemoField || type == kHeaderType) continue;
    const std::string b(TrimBoth(was[i][0]));
    const std::string a(TrimBoth(now[i][0]));
    if (a == b) continue;
    out.push_back({i < form.Labels.size() ? form.Labels[i] : FieldNameOf(form.Defs[i]), b, a});
  }
  return out;
}

// The order of the tests matters. Note entries carry note text instead of records and must leave
// before anything is unpacked; removals have no new record to compare and leave next.
std::string ChangeSummary(const ChangeEntry& e, const ChangeForm& form) {
  if (IsNoteChange(e.Kind)) {
    return e.Kind == ChangeKind::NoteUndone ? "Notes: undid save " + std::to_string(e.Undoes)
                                            : std::string("Notes changed");
  }
  if (e.After.empty()) {
    return e.Kind == ChangeKind::Undone ? "Removed: undid save " + std::to_string(e.Undoes)
                                        : std::string("Removed");
  }
  // An undo that brings a record back also has an empty Before, so its fields are listed as for an
  // added record, but under the "Undid save" heading.
  const bool added = e.Before.empty();
  const std::string fields = JoinChanges(ChangedFields(form, e.Before, e.After), added);
  std::string head;
  if (e.Kind == ChangeKind::Undone) {
    head = "Undid save " + std::to_string(e.Undoes);
  } else if (added) {
    head = "Added";
  }
  // Only a plain change has no heading, and it shows its fields alone. An added record with
  // nothing filled in shows just "Added".
  if (head.empty()) return fields.empty() ? std::string("No field changed") : fields;
  return fields.empty() ? head : head + ": " + fields;
}

std::string HistoryLine(const ChangeEntry& e, const ChangeForm& form, size_t width) {
  std::string who = e.Operator.empty() ? std::string("?") : e.Operator;
  // The operator's column: eight characters, as a login name commonly is.
  if (who.size() > 8) who.resize(8);
  // Short names are padded to the same eight characters, so the summaries of successive lines
  // start in one column.
  who.resize(8, ' ');
  std::string line = e.Date + " " + e.Time + " " + who + " " + ChangeSummary(e, form);
  if (line.size() > width) line.resize(width);
  return line;
}

// Works in two passes: the selected entries are first collected and grouped, then each group is
// written under one heading, with its field changes resolved through the form of its data file.
std::vector<std::string> ChangeLogReportLines(const std::string& logPath,
                                              const std::string& library,
                                              const std::string& fromDate,
                                              const std::string& toDate) {
  const int fromDay = DateToDays(TrimBoth(fromDate));
  const int toDay = DateToDays(TrimBoth(toDate));
  // By file, then record; entries within a record in the order written.
  std::map<std::pair<std::string, int32_t>, std::vector<ChangeEntry>> groups;
  ForEachChange(logPath, [&](const ChangeEntry& e) {
    if (ExpenseDateSelected(DateToDays(e.Date), fromDay, toDay)) {
      std::string file = e.File;
      // Upper-casing the key brings entries logged under different spellings of one file name into
      // a single group.
      for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      groups[{file, e.RecNo}].push_back(e);
    }
    return true;
  });
  std::vector<std::string> lines;
  // Each file's form is loaded once and kept, including an empty form from a failed load, which is
  // therefore not tried again for the next record.
  std::map<std::string, ChangeForm> forms;
  for (const auto& [key, entries] : groups) {
    auto found = forms.find(key.first);
    if (found == forms.end())
      found = forms.emplace(key.first, LoadChangeForm(library, key.first)).first;
    const ChangeForm& form = found->second;
    lines.push_back(key.first + " record " + std::to_string(key.second));
    for (const ChangeEntry& e : entries) {
      std::string what;
      switch (e.Kind) {
        case ChangeKind::Added: what = "added"; break;
        // A removal is logged as a change without a new record, so the kind alone does not tell
        // the two apart.
        case ChangeKind::Changed: what = e.After.empty() ? "removed" : "changed"; break;
        case ChangeKind::Undone: what = "undone (save " + std::to_string(e.Undoes) + ")"; break;
        case ChangeKind::NoteChanged: what = "notes changed"; break;
        case ChangeKind::NoteUndone:
          what = "notes undone (save " + std::to_string(e.Undoes) + ")";
          break;
      }
      std::string line = "   " + e.Date + " " + e.Time + "  " + e.Operator;
      if (!e.Terminal.empty()) line += " on " + e.Terminal;
      line += "  save " + std::to_string(e.Transaction) + ", " + what;
      lines.push_back(line);
      if (IsNoteChange(e.Kind)) {
        // Cutting each side to 28 characters keeps the line at 13 + 28 + 4 + 28 = 73 characters,
        // within the 80 that WriteReport prints.
        lines.push_back("      Notes: " + std::string(TrimBoth(e.Before)).substr(0, 28) + " -> " +
                        std::string(TrimBoth(e.After)).substr(0, 28));
        continue;
      }
      if (e.After.empty()) continue;
      for (const FieldChange& c : ChangedFields(form, e.Before, e.After)) {
        std::string label = c.Label;
        // Pads to 20 columns but always leaves at least one blank before the value: a label of 4
        // characters grows to 20, one of 25 to 26.
        label.resize(std::max<size_t>(label.size() + 1, 20), ' ');
        lines.push_back("      " + label +
                        (e.Before.empty() ? c.After : c.Before + " -> " + c.After));
      }
    }
  }
  // Empty only when no entry was selected, since every group adds its heading line.
  if (lines.empty()) lines.emplace_back("No change is on record between these dates.");
  return lines;
}

namespace {

// The report's heading and lines into out.
void WriteReport(PrintWriter& out, const std::vector<std::string>& lines,
                 const std::string& fromDate, const std::string& toDate) {
  out.TextAt(5, CurrentTimeText());
  out.TextAt(67, CurrentDateText());
  out.EndLine();
  out.TextAt(30, "C H A N G E   L O G");
  out.EndLine();
  // A blank date is put into words here, so the heading shows an open end of the range.
  std::string range = "From " + (TrimBoth(fromDate).empty() ? std::string("the first entry")
                                                            : std::string(TrimBoth(fromDate)));
  range += " to " + (TrimBoth(toDate).empty() ? std::string("the last entry")
                                              : std::string(TrimBoth(toDate)));
  out.TextAt(3, range);
  out.EndLine();
  out.ControlLine(SeparatorLine());
  for (const std::string& line : lines) {
    // The cut to 80 columns is made only here; ChangeLogReportLines returns its lines at full
    // length, so long values lose their end in print.
    out.TextAt(1, line.substr(0, 80));
    out.EndLine();
  }
  out.EndLine();
  out.ControlLine(SeparatorLine());
}

}  // namespace

// The lines are built before the job is opened, so a failure while reading the log comes before
// there is a job to clean up.
void PrintChangeLog(const ReportSource& source, const std::string& fromDate,
                    const std::string& toDate) {
  const std::vector<std::string> lines =
      ChangeLogReportLines(ChangeLogPath(), source.ScreenLibrary, fromDate, toDate);
  PrintJob job("Change log");
  WriteReport(job.Out(), lines, fromDate, toDate);
  job.Finish();
}

// Writes the same report into a writer of its own, framed by the page length and form feed
// sequences, and opens the PDF job only once the text is complete.
void WriteChangeLogPdf(const ReportSource& source, const std::string& fromDate,
                       const std::string& toDate, const std::string& path,
                       const std::string& author) {
  const std::vector<std::string> lines =
      ChangeLogReportLines(ChangeLogPath(), source.ScreenLibrary, fromDate, toDate);
  PrintWriter out;
  out.ControlLine(PageLengthSequence());
  WriteReport(out, lines, fromDate, toDate);
  out.ControlLine(FormFeedSequence());
  DocumentJob job = OpenPdfPrintJob(path, {"Change log", author});
  // Finish stands inside the try as well, so a failure in closing the document also abandons the
  // job. The exception is passed on for the caller to report.
  try {
    job.Write(out.Take());
    job.Finish();
  } catch (...) {
    job.Abandon();
    throw;
  }
}

}  // namespace warble
