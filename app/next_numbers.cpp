// The next-number files and the Next Numbers screens.
#include "app/next_numbers.h"

#include <algorithm>
#include <cctype>

#include "app/app_state.h"
#include "app/record_screen.h"
#include "console/text.h"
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
  text.resize(static_cast<size_t>(std::max(0, width)), ' ');
  return text;
}

// Puts text into field 1 of the form, stores it into the data record and
// shows it.
void PutFieldOne(const std::string& text, FormValues& values, FieldDefs& defs) {
  if (LastFieldIndex(defs) < 1 || values.size() < 2) return;
  values[1][0] = text;
  int16_t error = 0;
  PackField(1, values, defs, error);
  ShowFields(1, 1, values, defs);
}

}  // namespace

const std::vector<NextNumberEntry>& NextNumberEntries() {
  static const std::vector<NextNumberEntry> entries = {
      {"INVOINO"},
      {"PURCHNO"},
      {"RECEPNO"},
      {"VENPANO"},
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

bool SaveNumber(AppState& app) {
  app.Form.RecNo = 1;
  if (NothingToSave(app)) return false;
  WriteRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  if (app.Form.RecNo > app.Form.RecCount) app.Form.RecCount = app.Form.RecNo;
  app.Form.Edit.Changed = false;
  app.Form.Edit.FieldNo = 1;
  return true;
}

void NextNumberScreen(AppState& app, const NextNumberEntry&) {
  RunningScreen running(app);
  // Record 1 as the file holds it, as long as the form's record.
  std::string record;
  app.Files.ReadFileRecord(app.Form.Defs.empty() ? 0 : app.Form.Defs[0].DataFileNo, 1, record);
  PutFieldOne(record, app.Form.Values, app.Form.Defs);
  app.Form.RecNo = 1;
  RecordScreen screen;
  screen.NewKey = false;
  screen.RetrieveKey = false;
  screen.CalculatorKey = false;
  screen.Save = [&app] { return SaveNumber(app); };
  RunRecordScreen(running, screen);
}

}  // namespace warble
