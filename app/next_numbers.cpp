// The next-number files and the Next Numbers screens.
#include "app/next_numbers.h"

#include <algorithm>
#include <cctype>

#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/text.h"
#include "data/file_layouts.h"
#include "data/record_files.h"
#include "forms/field_format.h"
#include "forms/form_display.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// Whether text holds a character the increment rule steps.
bool HasAlphanumeric(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// text blank-padded or cut to width.
std::string Fit(std::string text, int width) {
  // A negative width counts as 0: cast straight to size_t it would ask resize for an enormous
  // string.
  text.resize(static_cast<size_t>(std::max(0, width)), ' ');
  return text;
}

}  // namespace

const std::vector<NextNumberEntry>& NextNumberEntries() {
  // Built on the first call and kept until the program ends, so the pointers FindNextNumberEntry
  // hands out into it stay valid.
  static const std::vector<NextNumberEntry> entries = {
      {"INVOINO", "NUMBER", "INVOI", "INVNO"}, {"PURCHNO", "NUMBER", "PURCH", "PONO"},
      {"RECEPNO", "NUM", "CUSTREC", "REC"},    {"VENPANO", "NUM", "VENDPAY", "PAY"},
      {"CHGORDNO", "NUM", "CHGORD", "CONO"},
  };
  return entries;
}

const NextNumberEntry* FindNextNumberEntry(std::string_view form) {
  for (const NextNumberEntry& s : NextNumberEntries()) {
    if (s.Form == form) return &s;
  }
  return nullptr;
}

std::string FollowingNumber(std::string last, int width) {
  last = Fit(std::move(last), width);
  // The text is padded first, so an empty record and a blank one are treated alike: with width 5
  // both give "1" and four blanks.
  if (!HasAlphanumeric(last)) return Fit("1", width);
  IncrementCode(last);
  return last;
}

std::string NextNumberIn(RecordFiles& files, const std::string& file, int width) {
  const int fileNo = files.OpenRecordFile(file, width);
  std::string record;
  files.ReadFileRecord(fileNo, 1, record);
  files.CloseRecordFile(fileNo);
  return FollowingNumber(record, width);
}

void StoreIssuedNumber(RecordFiles& files, const std::string& file, int width,
                       const std::string& number) {
  const int fileNo = files.OpenRecordFile(file, width);
  files.WriteFileRecord(fileNo, 1, Fit(number, width));
  files.CloseRecordFile(fileNo);
}

std::optional<NumberParts> SplitNumber(std::string_view text) {
  text = TrimBoth(text);
  // The first digit ends the prefix, and from there on everything must be digits. "PO1000" splits
  // into PO and 1000, and "1000" has an empty prefix; "PO 12" fails on the blank in its prefix,
  // "B-12A" on the letter after its digits and "PO" for want of a digit.
  const size_t digitsAt = text.find_first_of("0123456789");
  if (digitsAt == std::string_view::npos) return std::nullopt;
  const std::string_view prefix = text.substr(0, digitsAt);
  const std::string_view digits = text.substr(digitsAt);
  if (prefix.find(' ') != std::string_view::npos) return std::nullopt;
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return NumberParts{std::string(prefix), std::string(digits)};
}

// Works on the text, so a run of digits too long for an integer type cannot overflow. With leading
// zeros dropped the longer number is the greater, and at equal length text order is number order:
// 0099 becomes 99 and is below 100 by its length. A run of zeros becomes empty and equals any
// other zero.
bool DigitsBelow(std::string_view a, std::string_view b) {
  const auto significant = [](std::string_view d) {
    const size_t first = d.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : d.substr(first);
  };
  a = significant(a);
  b = significant(b);
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

NumberProblem CheckNextNumber(std::string_view typed, std::string_view onFile,
                              const std::vector<std::string>& documentNumbers) {
  const std::optional<NumberParts> stored = SplitNumber(onFile);
  const std::optional<NumberParts> number = SplitNumber(typed);
  // When the number on file does not split, the problem carries an empty prefix, and the test
  // further down accepts any prefix.
  if (!number) {
    return {NumberProblem::Kind::NotDigits, stored ? stored->Prefix : std::string()};
  }
  if (stored && stored->Prefix != number->Prefix) {
    return {NumberProblem::Kind::OtherPrefix, stored->Prefix};
  }
  // The highest number of this prefix a document on file has.
  std::optional<NumberParts> highest;
  for (const std::string& used : documentNumbers) {
    const std::optional<NumberParts> parts = SplitNumber(used);
    if (!parts || parts->Prefix != number->Prefix) continue;
    if (!highest || DigitsBelow(highest->Digits, parts->Digits)) highest = parts;
  }
  // Equal is allowed because the number typed is the last issued, not the next. With PO1005 the
  // highest on file, PO1004 is refused and PO1005 passes.
  if (highest && DigitsBelow(number->Digits, highest->Digits)) {
    return {NumberProblem::Kind::InUse, highest->Prefix + highest->Digits};
  }
  return {};
}

namespace {

// The numbers of the documents on file that entry numbers.
std::vector<std::string> DocumentNumbers(const ScreenContext& app, const NextNumberEntry& entry) {
  const FileLayout layout = LoadFileLayout(app.LibraryName, entry.Document);
  const RecordField field = layout.Field(entry.Number);
  std::vector<std::string> numbers;
  // A document form without this field or without a data file gives an empty list; CheckNextNumber
  // then has no highest number to compare with and judges just the prefix and digits.
  if (!field || layout.DataFile.empty()) return numbers;
  const int fileNo = app.Files.OpenRecordFileToRead(layout.DataFile, layout.RecordLength);
  app.Files.ScanRecords(fileNo, 1, [&numbers, &field](int32_t, std::string_view record) {
    numbers.emplace_back(FieldBytes(record, field));
    return true;
  });
  app.Files.CloseRecordFile(fileNo);
  return numbers;
}

// Says what is wrong with the number typed, and whether it may be saved.
bool NumberAccepted(const ScreenContext& app, const NextNumberEntry& entry) {
  // The number on file saved again as it is changes nothing.
  if (!app.Form.Edit.Changed) return true;
  std::string onFile;
  app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, 1, onFile);
  const NumberProblem problem =
      CheckNextNumber(app.Form.Get(entry.Field), onFile, DocumentNumbers(app, entry));
  switch (problem.What) {
    case NumberProblem::Kind::None: return true;
    case NumberProblem::Kind::NotDigits:
    case NumberProblem::Kind::OtherPrefix:
      // With the prefix PO the message gets PO and the example PO1000; with none it gets "(none)"
      // and 1000.
      PickForm(app, "NUMFORM",
               {{"PREFIX", problem.Number.empty() ? "(none)" : problem.Number},
                {"EXAMPLE", problem.Number + "1000"}});
      break;
    case NumberProblem::Kind::InUse: PickForm(app, "NUMINUSE", {{"NUMBER", problem.Number}}); break;
  }
  app.Form.Action = kEditPrepare;
  return false;
}

}  // namespace

bool SaveNumber(const ScreenContext& app) {
  // Set ahead of NothingToSave and WriteRecord, so the number goes to record 1 whatever record the
  // form stood on.
  app.Form.RecNo = 1;
  if (NothingToSave(app)) return false;
  WriteRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  // The first save into an empty file takes RecCount from 0 to 1; later ones leave it.
  if (app.Form.RecNo > app.Form.RecCount) app.Form.RecCount = app.Form.RecNo;
  app.Form.Edit.Changed = false;
  app.Form.ToFirstField();
  return true;
}

void NextNumberScreen(const ScreenContext& app, const NextNumberEntry& entry) {
  RunningScreen running(app);
  // Record 1 as the file holds it, as long as the form's record.
  std::string record;
  app.Files.ReadFileRecord(app.Form.Defs.empty() ? 0 : app.Form.Defs[0].DataFileNo, 1, record);
  app.Form.Set(entry.Field, record);
  app.Form.RecNo = 1;
  RecordScreen screen;
  screen.NewKey = false;
  screen.RetrieveKey = false;
  screen.CalculatorKey = false;
  // The lambda refers to the caller's app, which stays alive because RunRecordScreen is called
  // before this function returns.
  screen.Save = [&app] { return SaveNumber(app); };
  // A next number is a prefix and digits that the documents have not used
  // yet: anything else would number documents nobody can find or number two
  // documents alike.
  if (!app.Form.Defs.empty()) {
    // NumberAccepted reads Defs[0] for the data file, so the check is attached just when the form
    // has definitions.
    screen.CheckSave = [&app, &entry] { return NumberAccepted(app, entry); };
  }
  RunRecordScreen(running, screen);
}

}  // namespace warble
