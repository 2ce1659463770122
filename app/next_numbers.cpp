// The next-number files and the Next Numbers screens.
#include "app/next_numbers.h"

#include <algorithm>
#include <cctype>

#include "app/record_screen.h"
#include "app/screen_context.h"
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

}  // namespace

const std::vector<NextNumberEntry>& NextNumberEntries() {
  static const std::vector<NextNumberEntry> entries = {
      {"INVOINO", "NUMBER"},
      {"PURCHNO", "NUMBER"},
      {"RECEPNO", "NUM"},
      {"VENPANO", "NUM"},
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

bool SaveNumber(const ScreenContext& app) {
  app.Form.RecNo = 1;
  if (NothingToSave(app)) return false;
  WriteRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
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
  screen.Save = [&app] { return SaveNumber(app); };
  RunRecordScreen(running, screen);
}

}  // namespace warble
