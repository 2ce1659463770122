// warble-formcheck: a small form edited through the real terminal backend, for
// the terminal tests. It writes a screen library with one form (a name, a
// quantity limited to 0..999, a month-first date, a Save button on F3 and a
// Quit button on Esc) into the current directory, loads it as the program's
// screens do and runs the form editor until Esc. After every call it shows the
// editor's state on row 20, and on F3 the stored record on row 22, so a test
// can read what the editor did from the screen.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/dates.h"
#include "console/display_config.h"
#include "console/video.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"
#include "forms/form_editor.h"
#include "forms/library_writer.h"
#include "forms/screen_library.h"

namespace {

using namespace warble;

FieldDef MakeField(int16_t type, int row, int left, int right, const char* name, int16_t storeLen) {
  FieldDef d;
  d.FieldType = type;
  d.Row = static_cast<int16_t>(row);
  d.LeftCol = static_cast<int16_t>(left);
  d.RightCol = static_cast<int16_t>(right);
  d.StoreLen = storeLen;
  d.FieldName = MakeText8(name);
  return d;
}

// The painted screen: a blue panel with labels and two buttons.
std::string PanelImage() {
  const int top = 3, left = 5, bottom = 14, right = 60;
  std::vector<ImageCell> cells(static_cast<size_t>((bottom - top + 1) * (right - left + 1)),
                               ImageCell{' ', 0x1F});
  auto put = [&](int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i)
      cells[static_cast<size_t>((row - top) * (right - left + 1) + (col - left) +
                                static_cast<int>(i))] =
          ImageCell{static_cast<uint8_t>(text[i]), attr};
  };
  put(3, 20, " Form check ", 0x1E);
  put(5, 8, "Name:", 0x1F);
  put(5, 20, std::string(20, ' '), 0x70);
  put(7, 8, "Quantity:", 0x1F);
  put(7, 20, std::string(6, ' '), 0x70);
  put(9, 8, "Date:", 0x1F);
  put(9, 20, std::string(10, ' '), 0x70);
  put(12, 20, " Save ", 0x2F);
  put(12, 30, " Quit ", 0x4F);
  return PackScreenImage(top, left, bottom, right, cells);
}

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

int Run() {
  LibraryForm form;
  form.Name = "CHECK";
  form.Image = PanelImage();
  FieldDef qty = MakeField(kIntegerField, 7, 20, 25, "QTY", 2);
  qty.MinValue = 0;
  qty.MaxValue = 999;
  FieldDef when = MakeField(kDateField, 9, 20, 29, "WHEN", 2);
  when.MinValue = -32766;
  when.MaxValue = 32767;
  FieldDef save = MakeField(kButtonField, 12, 20, 25, "SAVE", 0);
  save.Extra = -61;
  FieldDef quit = MakeField(kButtonField, 12, 30, 35, "QUIT", 0);
  quit.Extra = 27;
  form.Fields = {MakeField(kTextField, 5, 20, 39, "NAME", 20), qty, when, save, quit};
  form.HelpTexts = {"The customer's name.", "", "", "", ""};
  WriteScreenLibrary("CHECK.QSL", {form});

  CursesTerminal term;
  SetTerminal(&term);
  int mouse = 0;
  MouseInit(mouse);
  MouseShow();
  DisplayConfig config;
  FillDisplayConfig(config, DetectAdapter(), false);
  config.MousePresent = static_cast<int16_t>(mouse);

  FormValues values;
  FieldDefs defs;
  std::string lib = "CHECK.QSL";
  LoadForm(lib, "CHECK", values, defs);
  FormEditor editor;
  EditState st;
  st.FieldNo = 1;
  int action = 1;
  int calls = 0;
  for (;;) {
    editor.EditForm(values, defs, st, config, action);
    ++calls;
    if (st.KeyCode != 0 || st.FieldNo != st.PrevFieldNo || st.ClickCount != 0) {
      PrintAt(
          Pad("FIELD " + std::to_string(st.FieldNo) + " PREV " + std::to_string(st.PrevFieldNo) +
                  " KEY " + std::to_string(st.KeyCode) + " POS " + std::to_string(st.CursorPos) +
                  " CHANGED " + std::to_string(st.Changed),
              70),
          20, 3, 0x07);
    }
    if (st.KeyCode == -61) {
      const std::string& rec = values[0][0];
      const std::string name = rec.substr(0, 20);
      const int q = static_cast<int16_t>(le::U16(rec, 20));
      const int d = static_cast<int16_t>(le::U16(rec, 22));
      PrintAt(Pad("SAVED [" + name + "] " + std::to_string(q) + " " + DaysToDate(d), 70), 22, 3,
              0x07);
    }
    if (st.KeyCode == 27) break;
  }
  SetTerminal(nullptr);
  return calls > 0 ? 0 : 1;
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const std::exception& e) {
    warble::SetTerminal(nullptr);
    std::fprintf(stderr, "warble-formcheck: %s\n", e.what());
    return 1;
  }
}
