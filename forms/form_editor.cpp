// The polled form editor. Each call enters the current field when it changed,
// reads one key (or hands one to the open pick list or memo editor), turns
// clicks into field moves or keys, handles the key, keeps the cursor off mask
// literals, leaves a field (checking and packing it) when the current field
// changed or a leave was asked for, and finally keeps the current field inside
// the form, moving along a chain of forms where the cursor runs off one.
#include "forms/form_editor.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/keys.h"
#include "console/text.h"
#include "console/video.h"
#include "forms/calculated_fields.h"
#include "forms/field_format.h"
#include "forms/form_display.h"
#include "forms/memo_editor.h"
#include "ui/pulldown.h"
#include "ui/vertmenu.h"

namespace warble {
namespace {

constexpr char kNoHelp[] = "No help for this field.";

// A memo's text may grow until its notes entry, whose length is a 16-bit
// word, is full; the line array has room for that much at the wrap width.
constexpr int kMaxMemoText = 32767;

// What the editor remembers between calls about the form it edits. The
// application edits one form at a time, but it asks its questions (the
// message and input forms) with a form editor loop of their own in the
// middle of a task, and then goes on with the task's form without preparing
// it again; so each form's owner keeps this state in its own FormEditor.
struct Editor {
  bool heightKnown = false;
  int cursorHeight = 7;
  int lastField = 0;
  std::string oldValue;  // the current field's screen text when it was entered
  std::string mask;
  int effType = 0;
  int inputClass = 0;
  char letter1 = ' ';
  char letter2 = ' ';
  bool replace = false;
  // Whether the replace flag also blanks a text field: it does unless the
  // field was entered by a click, where typing overwrites where the
  // operator pointed.
  bool textReplace = false;
  // The next field entered was clicked into.
  bool clickEntered = false;
  // The operator typed into the year of a date since the field was entered.
  bool yearTyped = false;
  // Digits typed in a row into a date's year from its first typed place: 1
  // and 2 for a two-digit year (its century the pivot's, shown at once), 3
  // and 4 once typing went on past those two into a four-digit year; 0 when
  // the year was typed any other way.
  int yearDigits = 0;
  // End stopped on the last place of a full field: Backspace there takes
  // that last character.
  bool endOfFull = false;
  int lastCursor = 1;
  bool leaveRequest = false;
  // A field was left and the editor stands on it again (a leave in place,
  // or a move that came back to the same field): the next call enters it
  // afresh, so that a later leave checks only what was typed after.
  bool enterAfresh = false;
  // The message box of the field's help or of a refused value.
  HelpBox help;
  // The open pick list.
  VerticalMenu list;
  std::vector<std::string> choices;
  int choice = 1;
  int choiceWidth = 1;
  int menuAction = 0;
  int listRow = 1;
  int listCol = 1;
  // The memo field being edited by the text field editor.
  bool memoMode = false;
  int memoField = 0;      // the field the memo editor is open on (0 none)
  bool memoOpen = false;  // the memo editor has saved the screen: close it on leaving
  std::vector<std::string> memoLines;
  MemoEditor memo;
  EditWindow memoWin;
  int memoAction = 0;
  std::string memoKeyText;  // the key the memo editor polled, handled next call
  int memoKey = 0;
  int memoAttr = 7;
  // A move along a chain keeps the operator's Changed flag through the
  // preparation of the next form.
  bool chainMove = false;
};

// Highest index usable in both arrays.
int Usable(const FormValues& values, const FieldDefs& defs) {
  return static_cast<int>(std::min(values.size(), defs.size())) - 1;
}

// The last field of the form whose header is first, within the arrays.
int LastOfForm(int first, const FormValues& values, const FieldDefs& defs) {
  const int usable = Usable(values, defs);
  if (first < 0 || first > usable) return first;
  const int count = std::max<int>(0, defs[static_cast<size_t>(first)].FieldCount());
  return std::min(first + count, usable);
}

// Whether the editor may stop on the field.
bool Editable(const FieldDef& def) { return def.Protected == 0; }

// Whether some field first+1..last can be stopped on.
bool FormHasEditable(int first, int last, const FieldDefs& defs) {
  for (int i = first + 1; i <= last; ++i)
    if (Editable(defs[static_cast<size_t>(i)])) return true;
  return false;
}

// Screen text of a field, trusted by nobody: the application may have left
// it with any length between calls.
void FitToWidth(std::string& text, const FieldDef& def) {
  text.resize(static_cast<size_t>(std::max(0, def.Width())), ' ');
}

// Draws a field's screen text from its first column in the colours on the
// screen, cut at the screen's right edge so it never runs onto the next row.
void DrawField(const FieldDef& def, const std::string& text) {
  const int room = ScreenCols() - def.LeftCol + 1;
  if (room <= 0 || def.Row < 1 || def.Row > ScreenRows() || def.LeftCol < 1) return;
  PrintAt(std::string_view(text).substr(0, static_cast<size_t>(room)), def.Row, def.LeftCol, 255);
}

// The key string a button produces.
std::string ButtonKey(const FieldDef& def) {
  if (def.Extra < 0) return ScanKey(-def.Extra);
  return std::string(1, static_cast<char>(def.Extra & 0xFF));
}

// Whether an effective type is one of the two dates.
bool IsDate(int type) { return type == kDateField || type == kDayFirstDateField; }

// Whether the edit mask marks position pos as a literal.
bool MaskLiteral(const Editor& e, int pos) {
  return pos >= 1 && pos <= static_cast<int>(e.mask.size()) &&
         e.mask[static_cast<size_t>(pos - 1)] == kMaskLiteral;
}

// Position of the next mask literal at or after pos, or len + 1.
int NextLiteral(const Editor& e, int pos, int len) {
  for (int p = pos; p <= len; ++p)
    if (MaskLiteral(e, p)) return p;
  return len + 1;
}

// The cursor's shape for insert (half height) or overtype (two scan lines).
void SetCursorForMode(Editor& e, int insertMode) {
  const int h = e.cursorHeight;
  if (insertMode != 0)
    SetCursorShape(h / 2, h);
  else
    SetCursorShape(h - 1, h);
  ShowCursor();
}

// Puts the mask literals into a masked field's screen text: the dashes of a
// date (and the current century when no year was typed), the brackets and
// dash of a telephone number, the dashes of the others.
void PutLiterals(int type, std::string& text) {
  auto put = [&](size_t pos, char c) {
    if (pos <= text.size()) text[pos - 1] = c;
  };
  switch (type) {
    case kDateField:
    case kDayFirstDateField:
      put(3, '-');
      put(6, '-');
      if (text.size() >= 8 && text[6] == ' ' && text[7] == ' ') {
        const std::string_view tmpl = ScreenTemplate(kDateField);
        text[6] = tmpl[6];
        text[7] = tmpl[7];
      }
      break;
    case kPhoneField:
      put(1, '(');
      put(5, ')');
      put(10, '-');
      break;
    case kSocialSecurityField:
      put(4, '-');
      put(7, '-');
      break;
    case kZipField: put(6, '-'); break;
    default: break;
  }
}

// Sets the editor up for a form: measures the rows, tidies every field's
// screen text, packs those that do not show what the record holds, and
// shows the form's fields.
void Prepare(Editor& e, FormValues& values, FieldDefs& defs, EditState& st) {
  MouseWindow(1, 1, ScreenRows(), 80);
  if (!e.chainMove) st.Changed = false;
  e.chainMove = false;
  st.PrevFieldNo = 0;
  if (st.FieldNo <= st.FirstIndex) st.FieldNo = st.FirstIndex + 1;
  if (values.empty() || defs.empty()) return;
  std::string& record = values[0][0];
  if (record.empty())
    record.assign(static_cast<size_t>(std::max<int>(0, defs[0].RecordLength())), ' ');
  e.lastField = LastOfForm(st.FirstIndex, values, defs);
  const int last = std::min<int>(LastFieldIndex(defs), Usable(values, defs));
  for (int i = 1; i <= last; ++i) {
    const FieldDef& def = defs[static_cast<size_t>(i)];
    if (def.FieldType == kHeaderType) continue;
    if (def.FieldType == kMemoField || def.FieldType == kButtonField) continue;
    std::string& text = values[static_cast<size_t>(i)][0];
    FitToWidth(text, def);
    PutLiterals(EffectiveType(def), text);
    // A field showing what its record holds is left alone: packing it from
    // its text would round away the digits it does not show.
    if (TextShowsStored(i, values, defs)) continue;
    int16_t error = 0;
    PackField(i, values, defs, error);
  }
  ShowFields(st.FirstIndex + 1, e.lastField, values, defs);
}

// Sets up the editing of the field just entered.
void SetUpField(Editor& e, FormValues& values, const FieldDefs& defs, EditState& st) {
  const FieldDef& def = defs[static_cast<size_t>(st.FieldNo)];
  std::string& text = values[static_cast<size_t>(st.FieldNo)][0];
  if (def.FieldType != kMemoField && def.FieldType != kButtonField) FitToWidth(text, def);
  e.oldValue = text;
  e.mask.clear();
  st.CursorPos = 1;
  e.lastCursor = 1;
  e.replace = true;
  e.textReplace = !e.clickEntered;
  e.clickEntered = false;
  e.yearTyped = false;
  e.yearDigits = 0;
  e.endOfFull = false;
  e.effType = EffectiveType(def);
  e.inputClass = InputClass(static_cast<int16_t>(e.effType));
  if (e.inputClass < 0) e.inputClass = 0;  // a type the editor does not know is edited as text
  e.mask = std::string(EditMask(static_cast<int16_t>(e.effType)));
  if (e.effType == kPhoneField) st.CursorPos = 2;
  if (e.effType == kLogicalField) {
    e.letter1 = def.TypeChars[0];
    e.letter2 = def.TypeChars[2];
  }
}

// Prepares the text field editor for memo field f: its window is the
// field's box, its text the field's value in line 1.
void OpenMemo(Editor& e, int f, const FormValues& values, const FieldDefs& defs,
              const EditState& st) {
  const FieldDef& def = defs[static_cast<size_t>(f)];
  EditWindow w;
  w.Height = static_cast<int16_t>(std::max(1, def.Extra - def.Row + 1));
  w.Width = static_cast<int16_t>(std::max(1, def.Width()));
  w.WrapWidth = static_cast<int16_t>(w.Width - 1);
  MouseHide();
  const int row = std::clamp<int>(def.Row, 1, ScreenRows());
  const int col = std::clamp<int>(def.LeftCol, 1, ScreenCols());
  w.TextAttr = CurrentScreen().At(row, col).attr;
  MouseShow();
  w.Spare1 = 0;
  w.PressCount = 0;
  w.InsertMode = st.InsertMode != 0 ? -1 : 1;  // the memo editor's -1 insert, 1 overwrite
  w.FirstLine = w.FirstCol = w.CursorLine = w.CursorCol = 1;
  e.memoAttr = w.TextAttr;
  e.memoWin = w;
  const std::string& text = values[static_cast<size_t>(f)][0];
  const int wrap = std::clamp<int>(w.WrapWidth, 10, 255);
  const int wrapped = static_cast<int>(MemoLines(text, wrap).size());
  const int room =
      std::max({wrapped + w.Height, kMaxMemoText / wrap + 1, static_cast<int>(w.Height)});
  e.memoLines.assign(static_cast<size_t>(room), std::string());
  e.memoLines[0] = text;
  e.memoField = f;
  e.memoMode = true;
  e.memoAction = kMemoOpen;
  e.memoKeyText.clear();
  e.memoKey = 0;
  LocateCursor(def.Row, def.LeftCol);
  HideCursor();
}

// Closes the text field editor and shows the memo field as the form shows it.
void CloseMemo(Editor& e, FormValues& values, const FieldDefs& defs) {
  if (e.memoOpen) {
    int action = kMemoClose;
    std::string key;
    e.memo.QEDITS(e.memoLines, key, action, e.memoWin);
    e.memoOpen = false;
  }
  if (e.memoField >= 1 && e.memoField < static_cast<int>(std::min(values.size(), defs.size()))) {
    const FieldDef& def = defs[static_cast<size_t>(e.memoField)];
    PaintRect(def.Row, def.LeftCol, def.Extra, def.RightCol, e.memoAttr);
    ShowFields(e.memoField, e.memoField, values, defs);
  }
  e.memoMode = false;
  e.memoField = 0;
  e.memoKeyText.clear();
  e.memoKey = 0;
}

// Where the cursor starts in a field of the given type.
int StartPos(int effType) { return effType == kPhoneField ? 2 : 1; }

// Moves past protected fields from f backwards, stopping at the form's first
// field.
int PassBackwards(int f, int first, const FieldDefs& defs) {
  for (int i = f; i > first; --i)
    if (Editable(defs[static_cast<size_t>(i)])) return i;
  return f;
}

// Moves past protected fields from f forwards, stopping at the last field.
int PassForwards(int f, int last, const FieldDefs& defs) {
  for (int i = f; i <= last; ++i)
    if (Editable(defs[static_cast<size_t>(i)])) return i;
  return f;
}

// The header of the form after the current one, or 0.
int NextFormHeader(const Editor& e, const FieldDefs& defs) {
  const int h = e.lastField + 1;
  if (h < static_cast<int>(defs.size()) - 1 && defs[static_cast<size_t>(h)].FieldCount() != 0 &&
      defs[static_cast<size_t>(h)].FieldType == kHeaderType)
    return h;
  return 0;
}

// The header of the form before the current one, or -1.
int PreviousFormHeader(int firstIndex, const FieldDefs& defs) {
  for (int h = firstIndex - 1; h >= 0; --h)
    if (defs[static_cast<size_t>(h)].FieldType == kHeaderType) return h;
  return -1;
}

// Goes to the next form of the chain. The next call prepares it.
void ToNextForm(Editor& e, int h, FormValues& values, const FieldDefs& defs, EditState& st,
                int& action) {
  st.FirstIndex = h;
  e.lastField = LastOfForm(h, values, defs);
  st.FieldNo = PassForwards(h + 1, e.lastField, defs);
  e.chainMove = true;
  action = kEditPrepare;
}

// Goes to the last editable field of the previous form of the chain.
void ToPreviousForm(Editor& e, int h, FormValues& values, const FieldDefs& defs, EditState& st,
                    int& action) {
  const int from = st.FirstIndex - 1;
  st.FirstIndex = h;
  e.lastField = LastOfForm(h, values, defs);
  const int target = std::min(from, e.lastField);
  st.FieldNo = std::max(PassBackwards(target, h, defs), h + 1);
  e.chainMove = true;
  action = kEditPrepare;
}

// Keeps FieldNo inside the form; true when the call ends because the editor
// moved to another form of the chain.
bool FormBoundaries(Editor& e, FormValues& values, const FieldDefs& defs, EditState& st,
                    int& action) {
  if (st.FieldNo > e.lastField) {
    const int h = NextFormHeader(e, defs);
    if (h > 0) {
      ToNextForm(e, h, values, defs, st, action);
      return true;
    }
    st.FieldNo = PassBackwards(e.lastField, st.FirstIndex, defs);
    st.PrevFieldNo = 0;
  } else if (st.FieldNo <= st.FirstIndex) {
    const int h = PreviousFormHeader(st.FirstIndex, defs);
    if (h >= 0) {
      ToPreviousForm(e, h, values, defs, st, action);
      return true;
    }
    st.FieldNo = PassForwards(st.FirstIndex + 1, e.lastField, defs);
  }
  return false;
}

// Closes the open pick list and forgets its entries.
void ClosePickList(Editor& e, EditState& st, const DisplayConfig& config) {
  if (st.ListOpen != 0 || e.menuAction != 0) {
    std::string key;
    int action = kMenuClose;
    if (e.menuAction != 1)
      e.list.VertMenu(e.choices, e.choice, e.choiceWidth, 0, key, action, config);
  }
  st.ListOpen = 0;
  e.menuAction = 0;
  e.choices.clear();
}

// Opens the pick list of choice field f, or moves on when it has none.
// Returns whether a list opened.
bool OpenPickList(Editor& e, int f, const FormValues& values, const FieldDefs& defs, EditState& st,
                  const ChoiceLists& lists) {
  const int k = FindChoiceList(lists, f);
  if (k < 0) {
    st.FieldNo = f + 1;
    return false;
  }
  const std::vector<std::string>& column = lists[static_cast<size_t>(k)];
  e.choices.assign(1, std::string());
  for (size_t i = 1; i < column.size() && !column[i].empty(); ++i) e.choices.push_back(column[i]);
  const int count = static_cast<int>(e.choices.size()) - 1;
  if (count < 1) {
    e.choices.clear();
    st.FieldNo = f + 1;
    return false;
  }
  const FieldDef& def = defs[static_cast<size_t>(f)];
  const std::string& text = values[static_cast<size_t>(f)][0];
  e.choice = 1;
  e.choiceWidth = 1;
  for (int i = 1; i <= count; ++i) {
    std::string padded = e.choices[static_cast<size_t>(i)];
    if (static_cast<int>(padded.size()) < def.StoreLen)
      padded.resize(static_cast<size_t>(def.StoreLen), ' ');
    if (padded == text && e.choice == 1 && i != 1) e.choice = i;
    e.choiceWidth =
        std::max<int>(e.choiceWidth, static_cast<int>(e.choices[static_cast<size_t>(i)].size()));
  }
  int row = def.Row;
  int col = def.RightCol + 1;
  if (75 - e.choiceWidth < def.RightCol + 1) {
    row = def.Row + 1;
    col = 75 - e.choiceWidth;
  }
  const int rows = ScreenRows();
  if (row > rows - 4) row = std::min(row, std::max(1, rows - count - 2));
  e.listRow = row;
  e.listCol = std::max(1, col);
  st.ListOpen = -1;
  e.menuAction = 1;
  LocateCursor(e.listRow, e.listCol);
  HideCursor();
  return true;
}

// Puts a key string back in front of the keys still waiting.
void PushBack(const std::string& key) {
  std::string keys = key;
  while (KeyPeek() != 0 && keys.size() < 32) keys += InKey();
  StuffKeys(keys);
}

// Up and Down: the field on the nearest row above or below that holds a
// field the cursor may go to, the one under the cursor's column or the
// nearest to the left of it.
int RowTarget(Editor& e, const EditState& st, const FieldDefs& defs, int dir, int x) {
  const FieldDef& cur = defs[static_cast<size_t>(st.FieldNo)];
  int bestRow = dir > 0 ? 0x7FFF : -0x7FFF;
  bool found = false;
  for (int i = st.FirstIndex + 1; i <= e.lastField; ++i) {
    const FieldDef& d = defs[static_cast<size_t>(i)];
    if (d.Protected == -1) continue;
    if (dir > 0 ? (d.Row > cur.Row && d.Row < bestRow) : (d.Row < cur.Row && d.Row > bestRow)) {
      bestRow = d.Row;
      found = true;
    }
  }
  if (!found) return 0;
  int target = 0;
  int first = 0;
  for (int i = st.FirstIndex + 1; i <= e.lastField; ++i) {
    const FieldDef& d = defs[static_cast<size_t>(i)];
    if (d.Protected == -1 || d.Row != bestRow) continue;
    if (first == 0) first = i;
    if (d.LeftCol <= x) target = i;
  }
  return target != 0 ? target : first;
}

// Down: to the row below, or to the last field, or past it from there.
void MoveDown(Editor& e, EditState& st, const FieldDefs& defs) {
  if (st.FieldNo >= e.lastField) {
    st.FieldNo = e.lastField + 1;
    return;
  }
  const FieldDef& cur = defs[static_cast<size_t>(st.FieldNo)];
  const int target = RowTarget(e, st, defs, +1, cur.LeftCol + st.CursorPos - 1);
  st.FieldNo = target != 0 ? target : e.lastField;
}

// Up: to the row above, or to the first field, or before it from there.
void MoveUp(Editor& e, EditState& st, const FieldDefs& defs) {
  if (st.FieldNo <= st.FirstIndex + 1) {
    st.FieldNo = st.FieldNo - 1;
    return;
  }
  const FieldDef& cur = defs[static_cast<size_t>(st.FieldNo)];
  const int target = RowTarget(e, st, defs, -1, cur.LeftCol + st.CursorPos - 1);
  st.FieldNo = target != 0 ? target : st.FirstIndex + 1;
}

// c upper-cased when it is a letter a..z.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Checks a typed character against the field's input class; false rejects it.
bool AcceptChar(const Editor& e, const std::string& text, int cursorPos, char& c) {
  auto oneOf = [&](std::string_view set) { return set.find(c) != std::string_view::npos; };
  switch (e.inputClass) {
    case 0: return true;
    case 1: c = Upper(c); return true;
    case 6:
      if (cursorPos <= 1 || (cursorPos - 2 < static_cast<int>(text.size()) &&
                             text[static_cast<size_t>(cursorPos - 2)] == ' '))
        c = Upper(c);
      return true;
    case 2:
      if (e.effType == kIntegerField || e.effType == kDigitTextField || e.effType == kLongField)
        return oneOf("+- 1234567890");
      return oneOf(" 1234567890");
    case 3: return oneOf(" +-.1234567890EeDd");
    case 4: return oneOf(" $+-,.1234567890");
    case 14: {
      c = Upper(c);
      if (c == ' ') c = (!text.empty() && text[0] == e.letter2) ? e.letter1 : e.letter2;
      return c == e.letter1 || c == e.letter2;
    }
    default: return false;  // buttons take no characters
  }
}

// Whether c is a digit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Puts the pivot's century before the year's two digits, once both are
// there, so that the date shown is the one that will be stored.
void ShowPivotCentury(std::string& text) {
  if (text.size() < 10 || !IsDigit(text[8]) || !IsDigit(text[9])) return;
  const char* century = CenturyOfYear((text[8] - '0') * 10 + (text[9] - '0'));
  text[6] = century[0];
  text[7] = century[1];
}

// After character c was placed at pos of a date: notes what was typed into
// the year and shows the century a two-digit year gets.
void NoteYearTyped(Editor& e, std::string& text, int pos, char c) {
  if (pos < 7 || text.size() < 10) return;
  e.yearTyped = true;
  if (!IsDigit(c) || pos < 9) {
    e.yearDigits = 0;
    return;
  }
  if (pos == 9)
    e.yearDigits = 1;
  else
    e.yearDigits = e.yearDigits == 1 ? 2 : e.yearDigits == 3 ? 4 : 0;
  // Four digits typed: the century is the operator's own.
  if (e.yearDigits != 4) ShowPivotCentury(text);
}

// A digit typed just past a two-digit year that was typed in a row begins
// a four-digit year: the two digits become its century and the new one its
// third digit (03012025 is month 03, day 01, year 2025). True when the
// digit was taken so.
bool TypeOnIntoFourDigitYear(Editor& e, char c, std::string& text, EditState& st) {
  if (e.yearDigits != 2 || !IsDigit(c) || text.size() != 10 || st.CursorPos != 11) return false;
  text[6] = text[8];
  text[7] = text[9];
  text[8] = c;
  text[9] = ' ';
  e.yearDigits = 3;
  st.CursorPos = 10;
  e.lastCursor = 10;
  return true;
}

// Typing: places an accepted character and redraws the field. Returns false
// for a character the field does not take, which changes nothing.
bool TypeChar(Editor& e, char c, FormValues& values, FieldDefs& defs, EditState& st) {
  const FieldDef& def = defs[static_cast<size_t>(st.FieldNo)];
  std::string& text = values[static_cast<size_t>(st.FieldNo)][0];
  char ch = c;
  if (!AcceptChar(e, text, st.CursorPos, ch)) return false;
  const int t = e.effType;
  const bool number = t == kIntegerField || t == kLongField || t == kSingleField ||
                      t == kDoubleField || t == kCurrencyField;
  // A text field entered by a key is retyped as a whole, as a number is:
  // what was there must not show through after the new text.
  const bool textField = t == kTextField || t == kUpperField;
  if (e.replace && (number || (textField && e.textReplace))) {
    text.assign(text.size(), ' ');
    st.CursorPos = 1;
  }
  const int len = static_cast<int>(text.size());
  if (IsDate(t) && TypeOnIntoFourDigitYear(e, ch, text, st)) {
    DrawField(def, text);
    st.Edited = -1;
    return true;
  }
  if (st.CursorPos < 1 || st.CursorPos > len) return false;
  if (st.InsertMode != 0) {
    const int p = NextLiteral(e, st.CursorPos, len);
    for (int q = p - 1; q > st.CursorPos; --q)
      text[static_cast<size_t>(q - 1)] = text[static_cast<size_t>(q - 2)];
  }
  text[static_cast<size_t>(st.CursorPos - 1)] = ch;
  if (IsDate(e.effType)) NoteYearTyped(e, text, st.CursorPos, ch);
  DrawField(def, text);
  st.Edited = -1;
  if (e.inputClass == 14) {
    RecalcDependents(st, st.FieldNo, defs, values, [&](int r) {
      DrawField(defs[static_cast<size_t>(r)], values[static_cast<size_t>(r)][0]);
    });
    // The field holds one letter: the cursor stays on it, so the next
    // letter or space changes the answer again.
    return true;
  }
  st.CursorPos = st.CursorPos + 1;
  // Invariant: typing never leaves a field. The character that fills the
  // last place leaves the cursor just past it, where a further character is
  // refused; the operator moves on with a key of their own, so a long name
  // never runs on into the next field and Tab after a full code goes one
  // field on, not two.
  if (st.CursorPos > len) e.lastCursor = st.CursorPos;
  return true;
}

// Del at the cursor: the stretch up to the next literal moves one left.
void DeleteAt(Editor& e, FormValues& values, const FieldDefs& defs, EditState& st) {
  std::string& text = values[static_cast<size_t>(st.FieldNo)][0];
  const int len = static_cast<int>(text.size());
  if (st.CursorPos < 1 || st.CursorPos > len || MaskLiteral(e, st.CursorPos)) return;
  const int p = NextLiteral(e, st.CursorPos, len);
  for (int q = st.CursorPos; q < p - 1; ++q)
    text[static_cast<size_t>(q - 1)] = text[static_cast<size_t>(q)];
  text[static_cast<size_t>(p - 2)] = ' ';
  DrawField(defs[static_cast<size_t>(st.FieldNo)], text);
  st.Edited = -1;
}

// Length the cursor moves in: the screen text, or a button's width.
int FieldLength(const FormValues& values, const FieldDefs& defs, int f) {
  const FieldDef& def = defs[static_cast<size_t>(f)];
  if (def.FieldType == kButtonField) return std::max(1, def.Width());
  return static_cast<int>(values[static_cast<size_t>(f)][0].size());
}

// A key that moves to field n leaves the current field even when n is the
// field itself (Ctrl-Home on the first field): every move key checks and
// packs what was typed before the application sees the key.
void MoveTo(Editor& e, EditState& st, int n) {
  st.FieldNo = n;
  e.leaveRequest = true;
}

// Step 6: the key table. Returns false when the call must end at once.
bool HandleKey(Editor& e, int key, FormValues& values, FieldDefs& defs, EditState& st,
               const ChoiceLists& lists) {
  const int f = st.FieldNo;
  const FieldDef& def = defs[static_cast<size_t>(f)];
  std::string& text = values[static_cast<size_t>(f)][0];
  const int len = FieldLength(values, defs, f);
  const bool editsText = e.inputClass != 5 && e.inputClass != 7;
  const bool endOfFull = e.endOfFull;
  e.endOfFull = false;
  if ((key == kKeyBackspace || key == kKeyDel) && IsDate(e.effType)) e.yearDigits = 0;
  switch (key) {
    case kKeyBackspace:
      if (editsText && endOfFull && st.CursorPos == len && !MaskLiteral(e, len)) {
        // The cursor rests on the last character of a full field, which
        // stands for the end of its text: that character goes.
        text[static_cast<size_t>(len - 1)] = ' ';
        DrawField(def, text);
        st.Edited = -1;
      } else if (editsText) {
        st.CursorPos = st.CursorPos - 1;
        if (st.CursorPos >= 1 && st.CursorPos <= len) {
          if (!MaskLiteral(e, st.CursorPos)) {
            if (st.InsertMode != 0)
              DeleteAt(e, values, defs, st);
            else
              text[static_cast<size_t>(st.CursorPos - 1)] = ' ';
          }
          DrawField(def, text);
          st.Edited = -1;
        }
      }
      break;
    case kKeyLeft: st.CursorPos = st.CursorPos - 1; break;
    case kKeyRight:
      if (e.inputClass == 7)
        MoveTo(e, st, f + 1);
      else
        st.CursorPos = st.CursorPos + 1;
      break;
    case kKeyHome: st.CursorPos = 1; break;
    case kKeyEnd: {
      if (e.inputClass == 7) break;
      const int after = static_cast<int>(TrimRight(text).size()) + 1;
      st.CursorPos = std::min(after, len);
      e.endOfFull = after > len;
      break;
    }
    case kKeyIns:
      st.InsertMode = st.InsertMode != 0 ? 0 : -1;
      SetCursorForMode(e, st.InsertMode);
      break;
    case kKeyDel:
      if (editsText) DeleteAt(e, values, defs, st);
      break;
    case kKeyUp:
      MoveUp(e, st, defs);
      e.leaveRequest = true;
      break;
    case kKeyDown:
      MoveDown(e, st, defs);
      e.leaveRequest = true;
      break;
    case kKeyEnter:
      if (e.inputClass == 5) {
        OpenPickList(e, f, values, defs, st, lists);
        st.KeyCode = 0;
      } else {
        MoveTo(e, st, f + 1);
      }
      break;
    case kKeyTab: MoveTo(e, st, f + 1); break;
    case kKeyShiftTab: MoveTo(e, st, f - 1); break;
    case kKeyCtrlHome: MoveTo(e, st, st.FirstIndex + 1); break;
    case kKeyCtrlEnd: MoveTo(e, st, e.lastField); break;
    case kKeyPgUp: MoveTo(e, st, st.FirstIndex); break;
    case kKeyPgDn: MoveTo(e, st, e.lastField + 1); break;
    case kKeyF1:
      if (!e.help.HelpBoxOpen()) {
        const std::string& help = values[static_cast<size_t>(f)][1];
        e.help.ShowHelpBox(help.empty() ? std::string(kNoHelp) : help);
      }
      break;
    default:
      if (key >= 32 && key <= 254) {
        const char c = static_cast<char>(key);
        if (e.inputClass == 5) {
          if (OpenPickList(e, f, values, defs, st, lists)) {
            PushBack(std::string(1, c));
            return false;
          }
        } else if (!TypeChar(e, c, values, defs, st)) {
          // Refused: the call ends with nothing changed, the replace flag
          // included, so the next digit still replaces the whole number.
          // A button takes no characters and says nothing; any other field
          // beeps, so a letter typed into a number is never lost unheard.
          if (e.inputClass != 7) Beep();
          return false;
        }
      } else {
        e.leaveRequest = true;
      }
      break;
  }
  return true;
}

// Step 7: keeps the cursor off mask literals and moves to the next or
// previous field when it runs off the text.
void CheckCursor(Editor& e, const FormValues& values, const FieldDefs& defs, EditState& st) {
  if (st.CursorPos != e.lastCursor && st.FieldNo == st.PrevFieldNo) {
    const int step = st.CursorPos > e.lastCursor ? 1 : -1;
    const int len = FieldLength(values, defs, st.FieldNo);
    for (int guard = 0; guard <= len + 2; ++guard) {
      if (st.CursorPos > len) {
        st.FieldNo = st.FieldNo + 1;
        st.CursorPos = 1;
        break;
      }
      if (st.CursorPos < 1) {
        st.FieldNo = st.FieldNo - 1;
        st.CursorPos = 1;
        break;
      }
      if (!MaskLiteral(e, st.CursorPos)) break;
      st.CursorPos = st.CursorPos + step;
      // A date's century is already written in: typing passes over it.
      if ((e.effType == kDateField || e.effType == kDayFirstDateField) && st.CursorPos == 7 &&
          step > 0)
        st.CursorPos = 9;
    }
  }
  e.lastCursor = st.CursorPos;
}

// Closes the message box of help or of a refused value.
void CloseHelp(Editor& e) {
  if (e.help.HelpBoxOpen()) e.help.ShowHelpBox("");
}

// Before a form is prepared afresh: the open message box and pick list give
// back the screen under them, so that the fields are shown on the form
// itself. An open memo editor is only forgotten, with what it held: every key
// the application acts on has already closed it, so one still open belongs to
// a task that was cut short, and the whole screen it saved would cover the
// form now being laid out.
void ClosePopups(Editor& e, EditState& st, const DisplayConfig& config) {
  CloseHelp(e);
  ClosePickList(e, st, config);
  e.memoOpen = false;
  e.memoMode = false;
  e.memoField = 0;
  e.memoKeyText.clear();
  e.memoKey = 0;
  e.leaveRequest = false;
  e.enterAfresh = false;
}

// The cursor passes over a date's century, so the operator types only the
// year's last two digits (or one): they alone decide the century, whatever
// the field showed before. Two digits take the pivot's century (00-65 this
// century, 66-99 the last), a single digit d is the year 200d.
void CenturyOfTypedYear(std::string& text) {
  if (text.size() < 10) return;
  const char a = text[8];
  const char b = text[9];
  if (IsDigit(a) && IsDigit(b)) {
    ShowPivotCentury(text);
  } else if ((IsDigit(a) && b == ' ') || (a == ' ' && IsDigit(b))) {
    const char d = IsDigit(a) ? a : b;
    const char* century = CenturyOfYear(d - '0');
    text[6] = century[0];
    text[7] = century[1];
    text[8] = '0';
    text[9] = d;
  }
}

// Whether the year typed into a date is one the field stores as shown: not
// three digits of a four-digit year, nor four digits the day numbers do not
// reach (packing would store another century).
bool YearStoredAsTyped(const Editor& e, const std::string& text) {
  if (e.yearDigits == 3) return false;
  if (e.yearDigits != 4 || text.size() < 10) return true;
  std::string tidied = text;
  NormaliseDate(tidied);
  return tidied.compare(6, 4, text, 6, 4) == 0;
}

// Step 8: leaves field PrevFieldNo. Returns false when its value was refused
// and the editor went back to it (the call ends).
bool LeaveField(Editor& e, FormValues& values, FieldDefs& defs, EditState& st) {
  CloseHelp(e);
  const int f = st.PrevFieldNo;
  if (f < 1 || f > Usable(values, defs)) return true;
  const FieldDef& def = defs[static_cast<size_t>(f)];
  if (def.FieldType == kMemoField && e.memoField == f) {
    st.Edited = e.memoWin.Changed != 0 ? -1 : 0;
    if (st.Edited != 0) values[static_cast<size_t>(f)][0] = MemoJoin(e.memoLines);
    st.InsertMode = e.memoWin.InsertMode == -1 ? -1 : 0;
    // The memo editor read a key ahead that it will not handle now: it goes
    // back to the keyboard for whatever comes next.
    if (!e.memoKeyText.empty()) PushBack(e.memoKeyText);
    CloseMemo(e, values, defs);
    SetCursorForMode(e, st.InsertMode);
  }
  if (st.Edited == 0) return true;
  st.Changed = true;
  int16_t error = 0;
  std::string& text = values[static_cast<size_t>(f)][0];
  if (IsDate(e.effType) && !YearStoredAsTyped(e, text)) {
    error = kPackBadDate;
  } else {
    if (e.yearTyped && e.yearDigits < 3) CenturyOfTypedYear(text);
    PackField(f, values, defs, error);
  }
  if (error != kPackStored) {
    const std::string rejected = text;
    text = e.oldValue;
    e.yearTyped = false;  // the year shown again is the one the field had
    e.yearDigits = 0;
    e.clickEntered = false;  // the click that led away is undone with the move
    if (def.FieldType != kMemoField) DrawField(def, text);
    LocateCursor(def.Row, def.LeftCol);
    e.help.ShowHelpBox(PackFieldMessage(error, rejected, def));
    Beep();
    st.FieldNo = f;
    st.CursorPos = StartPos(e.effType);
    e.lastCursor = st.CursorPos;
    e.replace = true;
    e.leaveRequest = false;
    st.KeyCode = 0;
    return false;
  }
  if (def.FieldType != kMemoField) DrawField(def, text);
  RecalcDependents(st, f, defs, values, [&](int r) {
    DrawField(defs[static_cast<size_t>(r)], values[static_cast<size_t>(r)][0]);
  });
  return true;
}

// A form without a field to stop on: the keys are still read and reported,
// so that the application can leave the screen, and PgUp/PgDn still walk a
// chain.
void IdleCall(Editor& e, FormValues& values, FieldDefs& defs, EditState& st, int& action) {
  std::string key = InKey();
  int status = 0, count = 0, x = 0, y = 0;
  MousePresses(1, status, count, x, y);
  st.ClickCount = count;
  if (count != 0) {
    st.ClickRow = y / kMouseCellUnits + 1;
    st.ClickCol = x / kMouseCellUnits + 1;
  }
  st.KeyCode = KeyNumber(key);
  if (st.KeyCode == kKeyPgDn) {
    const int h = NextFormHeader(e, defs);
    if (h > 0) ToNextForm(e, h, values, defs, st, action);
  } else if (st.KeyCode == kKeyPgUp) {
    const int h = PreviousFormHeader(st.FirstIndex, defs);
    if (h >= 0) ToPreviousForm(e, h, values, defs, st, action);
  }
}

}  // namespace

struct FormEditorState {
  Editor editor;
};

FormEditor::FormEditor() : state_(std::make_unique<FormEditorState>()) {}
FormEditor::~FormEditor() = default;
FormEditor::FormEditor(FormEditor&&) noexcept = default;
FormEditor& FormEditor::operator=(FormEditor&&) noexcept = default;

bool FormEditor::HelpBoxOpen() const { return state_->editor.help.HelpBoxOpen(); }

void FormEditor::EditForm(FormValues& Values, FieldDefs& Defs, EditState& State,
                          const DisplayConfig& Config, int& Action) {
  EditForm(Values, Defs, State, Config, Action, AppChoiceLists());
}

void FormEditor::EditForm(FormValues& Values, FieldDefs& Defs, EditState& State,
                          const DisplayConfig& Config, int& Action, const ChoiceLists& Lists) {
  Editor& e = state_->editor;
  EditState& st = State;
  if (!e.heightKnown) {
    e.cursorHeight = CursorCellBottom();
    e.heightKnown = true;
  }
  if (Action < kEditResume) {
    ClosePopups(e, st, Config);
    Prepare(e, Values, Defs, st);
  }
  if (Action < kEditContinue) {
    st.PrevFieldNo = 0;
    Action = kEditContinue;
    SetCursorForMode(e, st.InsertMode);
  }
  st.KeyCode = 0;
  st.ClickCount = 0;
  st.LeftFieldNo = 0;

  const int usable = Usable(Values, Defs);
  if (st.FirstIndex < 0 || st.FirstIndex > usable) st.FirstIndex = 0;
  e.lastField = LastOfForm(st.FirstIndex, Values, Defs);
  if (usable < 1 || !FormHasEditable(st.FirstIndex, e.lastField, Defs)) {
    if (st.FieldNo <= st.FirstIndex || st.FieldNo > e.lastField)
      st.FieldNo = std::min(st.FirstIndex + 1, std::max(usable, 0));
    IdleCall(e, Values, Defs, st, Action);
    return;
  }

  // Step 1: entering a field.
  if (st.FieldNo != st.PrevFieldNo || e.leaveRequest || e.enterAfresh) {
    e.enterAfresh = false;
    const int start = st.FieldNo;
    int dir = st.PrevFieldNo < st.FieldNo ? 1 : -1;
    bool passed = false;
    for (;;) {
      if (st.FieldNo > e.lastField) {
        const int h = NextFormHeader(e, Defs);
        if (h > 0) {
          ToNextForm(e, h, Values, Defs, st, Action);
          e.leaveRequest = false;
          return;
        }
        st.FieldNo = e.lastField;
        dir = -1;
      } else if (st.FieldNo <= st.FirstIndex) {
        const int h = PreviousFormHeader(st.FirstIndex, Defs);
        if (h >= 0) {
          ToPreviousForm(e, h, Values, Defs, st, Action);
          e.leaveRequest = false;
          return;
        }
        st.FieldNo = st.FirstIndex + 1;
        dir = 1;
      }
      if (Editable(Defs[static_cast<size_t>(st.FieldNo)])) break;
      st.FieldNo = st.FieldNo + dir;
      passed = true;
    }
    ClosePickList(e, st, Config);
    CloseHelp(e);
    if (e.memoField != 0) {
      // Moved away by the application while the memo was open: keep what
      // the operator typed.
      if (e.memoWin.Changed != 0 && e.memoField <= usable) {
        Values[static_cast<size_t>(e.memoField)][0] = MemoJoin(e.memoLines);
        st.Changed = true;
      }
      CloseMemo(e, Values, Defs);
    }
    st.PrevFieldNo = start;
    st.Edited = 0;
    SetUpField(e, Values, Defs, st);
    if (Defs[static_cast<size_t>(st.FieldNo)].FieldType == kMemoField)
      OpenMemo(e, st.FieldNo, Values, Defs, st);
    e.leaveRequest = false;
    if (passed && start >= st.FirstIndex + 1 && start <= e.lastField) {
      // The protected field the move started on counts as left in this
      // call; the field reached is entered afresh by the next one.
      st.LeftFieldNo = start;
      return;
    }
    st.PrevFieldNo = st.FieldNo;
  }
  e.leaveRequest = false;

  const int f = st.FieldNo;
  const FieldDef& def = Defs[static_cast<size_t>(f)];

  // Step 2: reading input.
  std::string key;
  if (st.ListOpen != 0) {
    if (e.menuAction == 1) LocateCursor(e.listRow, e.listCol);
    e.list.VertMenu(e.choices, e.choice, e.choiceWidth, 0, key, e.menuAction, Config);
  } else if (e.memoMode) {
    if (e.memoAction == kMemoOpen) LocateCursor(def.Row, def.LeftCol);
    e.memoKey = KeyNumber(e.memoKeyText);
    e.memo.QEDITS(e.memoLines, e.memoKeyText, e.memoAction, e.memoWin);
    e.memoOpen = true;
    if (e.memoKey != kKeyF1 && e.memoWin.KeyNotHandled != 0) e.leaveRequest = true;
    key = e.memoKeyText;
    st.ClickCount = e.memoWin.PressCount;
    st.ClickRow = e.memoWin.MouseRow;
    st.ClickCol = e.memoWin.MouseCol;
  } else {
    if (def.FieldType == kButtonField)
      LocateCursor(def.Row, def.LeftCol + (def.RightCol - def.LeftCol) / 2);
    else
      LocateCursor(def.Row, std::min(ScreenCols(), def.LeftCol + st.CursorPos - 1));
    ShowCursor();
    key = InKey();
    int status = 0, count = 0, x = 0, y = 0;
    MousePresses(1, status, count, x, y);
    st.ClickCount = count;
    if (count != 0) {
      st.ClickRow = y / kMouseCellUnits + 1;
      st.ClickCol = x / kMouseCellUnits + 1;
    }
  }

  // Step 3: mouse clicks.
  bool pressed = false;
  bool movedByClick = false;
  if (st.ClickCount != 0) {
    int hit = 0;
    for (int i = st.FirstIndex + 1; i <= e.lastField; ++i) {
      const FieldDef& d = Defs[static_cast<size_t>(i)];
      const int bottom = d.FieldType == kMemoField ? d.Extra : d.Row;
      if (d.Protected != -1 && d.Row <= st.ClickRow && st.ClickRow <= bottom &&
          d.LeftCol <= st.ClickCol && st.ClickCol <= d.RightCol) {
        hit = i;
        break;
      }
    }
    if (hit == 0) {
      e.leaveRequest = true;
    } else {
      if (hit == f) {
        if (e.inputClass == 5)
          key = "\r";
        else if (e.inputClass == 14)
          key = " ";
        else if (e.inputClass != 7)
          st.CursorPos = st.ClickCol - def.LeftCol + 1;
        e.replace = false;
        e.endOfFull = false;
      } else {
        st.FieldNo = hit;
        movedByClick = true;
        e.clickEntered = true;
        e.memoMode = false;
      }
      const FieldDef& now = Defs[static_cast<size_t>(st.FieldNo)];
      if (now.FieldType == kButtonField) {
        key = ButtonKey(now);
        PressButton(now);
        pressed = true;
      }
    }
  }

  // Step 4: key number.
  st.KeyCode = KeyNumber(key);
  // The first key after a message box (help, or why a value was refused)
  // opened closes it and does nothing else, so a key meant for the box
  // never also edits the field, leaves it or acts on the screen; the keys
  // typed after it reach the field as usual. Backspace and Left, the keys
  // that step back, close it and go to the previous field.
  bool closedBack = false;
  if (st.KeyCode != 0 && !pressed && st.ListOpen == 0 && !e.memoMode && e.help.HelpBoxOpen()) {
    CloseHelp(e);
    if (st.KeyCode != kKeyBackspace && st.KeyCode != kKeyLeft) {
      st.KeyCode = 0;
      return;
    }
    MoveTo(e, st, f - 1);
    closedBack = true;
  }
  const FieldDef& cur = Defs[static_cast<size_t>(st.FieldNo)];
  if (st.KeyCode == kKeyEnter && cur.FieldType == kButtonField) {
    st.KeyCode = cur.Extra;
    if (!pressed) PressButton(cur);
  }

  // Step 5: pick list.
  if (st.ListOpen != 0 && (st.KeyCode == kKeyEnter || st.KeyCode == kKeyEsc)) {
    std::string closeKey;
    int closeAction = kMenuClose;
    e.list.VertMenu(e.choices, e.choice, e.choiceWidth, 0, closeKey, closeAction, Config);
    st.ListOpen = 0;
    e.menuAction = 0;
    if (st.KeyCode == kKeyEnter) {
      std::string& text = Values[static_cast<size_t>(f)][0];
      if (e.choice >= 1 && e.choice < static_cast<int>(e.choices.size()))
        text = e.choices[static_cast<size_t>(e.choice)];
      text.resize(static_cast<size_t>(std::max(0, def.Width())), ' ');
      e.inputClass = 0;
      st.Edited = -1;
    } else {
      st.KeyCode = 0;
    }
    e.choices.clear();
    SetCursorForMode(e, st.InsertMode);
  }

  // Step 5: memo mode. The memo editor handles a key one call after it was
  // polled, so the key reported is the one it handled in this call.
  if (e.memoMode && st.ListOpen == 0) {
    if (st.KeyCode != 0) CloseHelp(e);
    const int k = st.KeyCode;
    // The line array has room for a memo of any length the notes file takes,
    // so Down leaves from the last line of the text rather than of the array.
    const int lastLine =
        std::max<int>(1, LastNonEmptyLine(e.memoLines, static_cast<int>(e.memoLines.size())));
    if (k == kKeyTab || k == kKeyShiftTab || k == kKeyCtrlEnd || k == kKeyCtrlHome ||
        (k == kKeyDown && e.memoWin.CursorLine >= lastLine) ||
        (k == kKeyUp && e.memoWin.CursorLine <= 1)) {
      e.memoMode = false;
      e.memoKeyText.clear();
      e.leaveRequest = true;
    } else {
      if (k == kKeyF1 && !e.help.HelpBoxOpen() && !Values[static_cast<size_t>(f)][1].empty())
        e.help.ShowHelpBox(Values[static_cast<size_t>(f)][1]);
      st.KeyCode = e.memoKey;
      e.memoKey = k;
    }
  }

  // Step 6: key handling. A click that moved to another field has already
  // chosen where the editor goes; a button's key is only reported then, so
  // that it never edits the text of the field it came from.
  if (st.KeyCode != 0 && st.ListOpen == 0 && !e.memoMode && !movedByClick && !closedBack) {
    if (!HandleKey(e, st.KeyCode, Values, Defs, st, Lists)) return;
    e.replace = false;
  }

  // Step 7: the cursor within the field.
  CheckCursor(e, Values, Defs, st);

  // Step 8: leaving a field. Every way out comes here, so this is the one
  // place that reports the field left.
  if (st.FieldNo != st.PrevFieldNo || e.leaveRequest) {
    if (!LeaveField(e, Values, Defs, st)) return;
    if (st.PrevFieldNo >= 1) {
      st.LeftFieldNo = st.PrevFieldNo;
      e.enterAfresh = true;
    }
  }

  // Step 9: form boundaries.
  FormBoundaries(e, Values, Defs, st, Action);
}

}  // namespace warble
