// The pop-up calculator: window, tape, arithmetic, printed tape, entry field.
#include "ui/popup_calculator.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/numbers.h"
#include "console/print_format.h"
#include "console/printer.h"
#include "console/sound.h"
#include "console/video.h"
#include "ui/clipped_print.h"

namespace warble {

namespace {

constexpr double kEntryLimit = 1e10;
// The largest total shown: 9.99E10 as the single-precision value it was kept in.
constexpr double kOverflowLimit = 99899998208.0;
constexpr int kFieldWidth = 13;
constexpr int kEntryAttr = 112;
constexpr int kNumberAttr = 79;  // foreground 15 on background 4
constexpr std::string_view kWarning = "L16N40N36";
constexpr std::string_view kEntryFormat = "##########.##";
constexpr std::string_view kTotalFormat = "###########.##";
constexpr std::string_view kPrintedTotalFormat = "###########.## *";
// Thirteen blanks and the infinity sign.
const std::string kInfinity = std::string(13, ' ') + '\xec';

const std::string kF7Label = "\xb5 F7 for Printer \xc6";
const std::string kTurnOnLabel = "\xb5 Turn printer on \xc6";
const std::string kPrintLabel = "\xcd\xcd\xcd\xcd\xcd\xb5 Print \xc6\xcd\xcd\xcd\xcd\xcd";
const std::string kPromptLabel = "\xb5(A)nother / (Q)uit\xc6";
const std::string kAnotherLabel = "\xcd\xb5 F7 for Printer \xc6\xcd";
const std::string kTitle = "\xb5 Calculator \xc6";

// The numeric value of the field text: the operator may leave gaps anywhere
// (cursor keys move over blank cells), so every blank is skipped, not only
// the leading ones; a blank field is 0.
double EntryValue(const std::string& entry) {
  std::string digits;
  for (char c : entry) {
    if (c != ' ' && c != '\0') digits += c;
  }
  return NumberValue(digits);
}

// Waits for a key and returns it.
std::string WaitKey() {
  for (;;) {
    std::string k = InKey();
    if (!k.empty()) return k;
  }
}

// One open calculator window and its tape.
struct Calc {
  int top, left, bottom, right, first_line, attr;
  double operand = 0, accumulator = 0;
  char last_op = 0;
  int line = 0;
  bool div_zero = false;
  bool printing = false;
  PrintWriter tape;

  // Sends what the tape writer holds to the printer.
  void Flush() {
    std::string bytes = tape.Take();
    if (!bytes.empty()) PrinterWrite(bytes);
  }

  void StartCalculation() {
    operand = 0;
    accumulator = 0;
    last_op = 0;
    line = first_line;
  }

  // Shows the running total on the row below Line, and prints it.
  void ShowResult() {
    const int row = line + 1;
    const bool first = row == first_line;
    PrintClipped(first ? " " : "=", row, left + 3, attr);
    // A total out of range either way (or not a number) is an overflow.
    const bool overflow = !(std::fabs(accumulator) <= kOverflowLimit);
    if (overflow) {
      Play(kWarning);
      PrintClipped(std::string(14, '%'), row, left + 4, kNumberAttr);
    } else {
      PrintClipped(div_zero ? kInfinity : FormatForPrint(kTotalFormat, accumulator), row, left + 4,
                   kNumberAttr);
      PaintRect(row, left + 2, row, left + 19, attr);
    }
    if (printing) {
      tape.Stop(9);
      tape.Text(first ? "  " : "= ");
      if (div_zero) {
        tape.Text(kInfinity);
      } else {
        tape.Number(accumulator, kPrintedTotalFormat);
      }
      tape.EndLine();
      Flush();
    }
  }

  // F7: switches the printed tape on (once the printer is ready) or off.
  void TogglePrinting() {
    if (!printing) {
      bool ready = false;
      HideCursor();
      // The printer is asked before a key is read, so that a key typed
      // ahead is not used up when the printer is ready at once.
      for (;;) {
        ready = PrinterReady(1) != 0;
        if (ready) break;
        PrintClipped(kTurnOnLabel, bottom, left + 2, attr);
        if (!InKey().empty()) break;
      }
      if (ready) {
        PrinterBeginJob({"Calculator tape", {}});
        printing = true;
        PrintClipped(kPrintLabel, bottom, left + 2, attr);
      }
    } else {
      printing = false;
      PrintClipped(kF7Label, bottom, left + 2, attr);
      EndTape();
    }
  }

  // Ends the tape's print job (a half-printed line is ended first).
  void EndTape() {
    if (tape.Column() != 1) tape.EndLine();
    Flush();
    PrinterEndJob();
  }

  // Runs one calculation; false when the operator closed the calculator.
  bool Calculate() {
    for (;;) {
      ShowCursor();
      div_zero = false;
      int key = 0;
      std::string entry;
      EntryLine(kEntryAttr, key, entry, line, left + 5);
      operand = EntryValue(entry);
      if (key == kEntryPrinter) {
        TogglePrinting();
        continue;
      }
      if (key == kEntryEsc) return false;
      char op = '=';
      switch (key) {
        case kEntryPlus: op = '+'; break;
        case kEntryMinus: op = '-'; break;
        case kEntryTimes: op = '*'; break;
        case kEntryDivide: op = '/'; break;
        default: op = '='; break;
      }
      PrintClipped(FormatForPrint(kEntryFormat, operand), line, left + 5, kNumberAttr);
      PaintRect(line, left + 3, line, left + 19, attr);
      if (printing) {
        tape.Stop(12);
        tape.Number(operand, kEntryFormat);
        tape.EndLine();
        Flush();
      }
      if (line == first_line) {
        accumulator = operand;
        last_op = op;
        line = first_line - 1;
        ShowResult();
      } else {
        bool ends = key == kEntryEnter;
        switch (last_op) {
          case '+': accumulator += operand; break;
          case '-': accumulator -= operand; break;
          case '*': accumulator *= operand; break;
          case '/':
            if (operand != 0) {
              accumulator /= operand;
            } else {
              accumulator = 0;
              div_zero = true;
            }
            break;
          default: ends = true; break;  // "=": the entry is not used
        }
        ShowResult();
        if (ends) return true;
      }
      // The next line of the tape, scrolling the inside when it is full.
      line += 2;
      last_op = op;
      if (line > bottom - 2) {
        ScrollRectUp(top + 2, left + 1, bottom - 1, right - 1, 2);
        line = bottom - 2;
      }
      PrintClipped(std::string(1, op), line, left + 3, attr);
      if (printing) {
        tape.Stop(9);
        tape.Text(std::string(1, op));
        Flush();
      }
    }
  }

  // Runs calculations until the operator quits.
  void Run() {
    StartCalculation();
    for (;;) {
      if (!Calculate()) return;
      HideCursor();
      PrintClipped(kPromptLabel, bottom, left + 1, attr);
      // A key typed ahead while the total was shown closes at once.
      if (KeyPeek() != 0) return;
      for (;;) {
        std::string k = WaitKey();
        if (k == "Q" || k == "q" || k == "\x1b") return;
        if (k == "A" || k == "a") break;
      }
      ClearRect(top + 1, left + 1, bottom - 1, right - 1, attr);
      PrintClipped(kAnotherLabel, bottom, left + 1, attr);
      StartCalculation();
    }
  }
};

}  // namespace

void EntryLine(int Attribute, int& KeyCode, std::string& Entry, int Row, int Column) {
  const int last = Column + kFieldWidth - 1;
  HideCursor();
  PrintClipped(std::string(kFieldWidth, ' '), Row, Column, Attribute);
  bool insert = false;
  SetCursorShape(7, 7);
  int col = Column;
  // The characters on screen from column c, n of them.
  auto read = [&](int c, int n) {
    std::string t(static_cast<size_t>(std::max(n, 0)), ' ');
    ReadScreenText(Row, c, t);
    return t;
  };
  auto cell = [&](int c) { return read(c, 1); };
  for (;;) {
    Entry = read(Column, kFieldWidth);
    col = std::clamp(col, Column, last);
    LocateCursor(Row, col);
    ShowCursor();
    std::string k = WaitKey();
    int code = 0;
    if (k.size() == 1) {
      switch (k[0]) {
        case '+': code = kEntryPlus; break;
        case '-': code = kEntryMinus; break;
        case '*': code = kEntryTimes; break;
        case '/': code = kEntryDivide; break;
        case '=': code = kEntryEquals; break;
        case '\r': code = kEntryEnter; break;
        case '\x1b': code = kEntryEsc; break;
        default: break;
      }
    } else if (k.size() == 2 && k[0] == '\0' && k[1] == 65) {
      code = kEntryPrinter;
    }
    if (code != 0) {
      if (EntryValue(Entry) > kEntryLimit) {
        Play(kWarning);
        continue;
      }
      KeyCode = code;
      return;
    }
    if (k.size() == 1 && ((k[0] >= '0' && k[0] <= '9') || k[0] == '.')) {
      if (insert && col < last) {
        std::string moved = read(col, last - col);
        PrintClipped(moved, Row, col + 1, Attribute);
      }
      PrintClipped(k, Row, col, Attribute);
      ++col;
    } else if (k == "\b") {
      if (col == Column) {
        // nothing to take back
      } else if (col == last) {
        if (cell(col) == " ") --col;
        PrintClipped(" ", Row, col, Attribute);
      } else {
        PrintClipped(" ", Row, col - 1, Attribute);
        --col;
      }
    } else if (k.size() == 2 && k[0] == '\0') {
      switch (static_cast<unsigned char>(k[1])) {
        case kScanDel: {
          std::string rest = col < last ? read(col + 1, last - col) : std::string();
          PrintClipped(rest + " ", Row, col, Attribute);
          break;
        }
        case kScanLeft: --col; break;
        case kScanRight: ++col; break;
        case kScanHome: col = Column; break;
        case kScanEnd: {
          std::string t = read(Column, kFieldWidth);
          size_t end = t.find_last_not_of(' ');
          col = end == std::string::npos ? Column
                                         : std::min(Column + static_cast<int>(end) + 1, last);
          break;
        }
        case kScanIns:
          insert = !insert;
          if (insert) {
            SetCursorShape(0, 7);
          } else {
            SetCursorShape(7, 7);
          }
          break;
        default: break;
      }
    }
  }
}

void Calculator(int Top, int Left, int Foreground, int Background) {
  const int cursor_row = CursorRow();
  const int cursor_col = CursorCol();
  const bool cursor_visible = CursorVisible();
  const int cursor_start = CurrentScreen().cursor_start;
  const int cursor_end = CurrentScreen().cursor_end;
  Calc c;
  c.top = Top;
  c.left = Left;
  c.bottom = Top + 17;
  c.right = Left + 21;
  c.first_line = Top + 2;
  c.attr = PackAttr(Foreground, Background);
  SavedRect saved = SaveRectDirect(c.top, c.left, c.bottom, c.right);
  auto close = [&] {
    RestoreRectDirect(c.top, c.left, c.bottom, c.right, saved);
    LocateCursor(cursor_row, cursor_col);
    SetCursorShape(cursor_start, cursor_end);
    if (cursor_visible) {
      ShowCursor();
    } else {
      HideCursor();
    }
  };
  ClearRect(c.top, c.left, c.bottom, c.right, c.attr);
  DrawBox(c.top, c.left, c.bottom, c.right, 2, c.attr);
  const int title_col =
      static_cast<int>(std::lround((c.right - c.left + 1) / 2.0 - 14 / 2.0 + c.left));
  PrintClipped(kTitle, c.top, title_col, c.attr);
  PrintClipped(kF7Label, c.bottom, c.left + 2, c.attr);
  try {
    c.Run();
    if (c.printing) c.EndTape();
  } catch (...) {
    // A printer fault: the operator gets the screen back before the error
    // is reported; the job is dropped so the next one starts afresh.
    PrinterAbortJob();
    close();
    throw;
  }
  close();
}

}  // namespace warble
