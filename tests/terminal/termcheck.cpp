// warble-termcheck: a small full-screen program that shows what the real
// terminal backend does on the terminal it runs in: a double frame, the 16
// foreground and 8 background colours, blink, the PC glyphs of the control
// codes, and a line for every key (as its PC key string) and mouse event it
// decodes. The terminal tests run it in tmux; an operator can run it to check a
// terminal before running Warble Ledger on it.
//
// Keys: Q quits; S suspends the screen and runs an outside command (printing
// OUTSIDE and waiting for Enter); everything else is echoed.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/video.h"

namespace {

using namespace warble;

// `text` padded with blanks to `width` (or cut to it).
std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The fixed part of the screen.
void DrawStatic() {
  ClearRect(1, 1, 25, 80, 0x07);
  ClearRect(1, 1, 8, 80, 0x1F);
  DrawBox(1, 1, 8, 80, 2, 0x1F);
  PrintAt(" Warble Ledger terminal check ", 1, 25, 0x1E);
  PrintAt("Foregrounds:", 2, 3, 0x1F);
  for (int fg = 0; fg < 16; ++fg) {
    PrintAt(std::string(1, "0123456789ABCDEF"[fg]), 2, 16 + fg, fg);
  }
  PrintAt("Backgrounds:", 3, 3, 0x1F);
  for (int bg = 0; bg < 8; ++bg) {
    PrintAt(std::string(1, static_cast<char>('0' + bg)), 3, 16 + bg, (bg << 4) | 15);
  }
  PrintAt("Glyphs:", 4, 3, 0x1F);
  std::string glyphs;
  for (int b = 1; b < 32; ++b) glyphs.push_back(static_cast<char>(b));
  glyphs.push_back(static_cast<char>(127));
  PrintAt(glyphs, 4, 16, 0x1F);
  PrintAt("\xDA\xC4\xC2\xBF \xC9\xCD\xCB\xBB \xB0\xB1\xB2\xDB \xE0\xE1\xE3\xEC\xF1\xFB", 5, 16,
          0x1F);
  PrintAt("Blink:", 6, 3, 0x1F);
  PrintAt("blinking", 6, 16, 0x9E);
  PrintAt(" Q quits   S runs an outside command   other keys and clicks are shown above ", 25, 1,
          0x70);
}

// A key string as text: its code, or "0;" and the scan code.
std::string DescribeKey(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') {
    return "0;" + std::to_string(static_cast<unsigned char>(key[1]));
  }
  std::string d;
  for (unsigned char ch : key) d += (d.empty() ? "" : ",") + std::to_string(ch);
  return d;
}

const char* kButtonNames[3] = {"left", "right", "middle"};

int Run() {
  CursesTerminal term;
  SetTerminal(&term);
  HideCursor();
  int mouse = 0;
  MouseInit(mouse);
  MouseShow();
  DrawStatic();
  PrintAt(std::string("Colour: ") + (term.HasColour() ? "yes" : "no") +
              "   Mouse: " + (mouse ? "yes" : "no"),
          10, 3, 0x07);
  int keys = 0;
  int clicks = 0;
  int held = 0;
  int rows = 0;
  int cols = 0;
  for (;;) {
    if (term.Rows() != rows || term.Cols() != cols) {
      rows = term.Rows();
      cols = term.Cols();
      PrintAt(Pad("Terminal: " + std::to_string(cols) + " x " + std::to_string(rows), 40), 15, 3,
              0x07);
    }
    const std::string key = InKey();
    if (key == "Q") break;
    if (key == "S") {
      ConsoleSuspend();
      const int rc = std::system("echo OUTSIDE; read line");
      (void)rc;
      ConsoleResume();
      PrintAt("Back from the outside command", 14, 3, 0x07);
    } else if (!key.empty()) {
      ++keys;
      const std::string line =
          "KEY " + std::to_string(keys) + ": " + DescribeKey(key) + (AltKeyDown() ? " alt" : "");
      PrintAt(Pad(line, 60), 12, 3, 0x0F);
    }
    // Presses since the last look, then releases seen in the buttons held.
    for (int b = 1; b <= 3; ++b) {
      int status = 0, count = 0, x = 0, y = 0;
      MousePresses(b, status, count, x, y);
      if (count == 0) continue;
      ++clicks;
      const int col = x / 8 + 1;
      const int row = y / 8 + 1;
      PrintAt(Pad("MOUSE " + std::to_string(clicks) + ": press " + kButtonNames[b - 1] + " at " +
                      std::to_string(col) + "," + std::to_string(row) + " held " +
                      std::to_string(status),
                  60),
              13, 3, 0x0F);
      PaintRect(row, col, row, col, 0x4F);  // mark the clicked cell
      held |= status;
    }
    int x = 0, y = 0, buttons = 0;
    MouseState(x, y, buttons);
    for (int b = 0; b < 3; ++b) {
      if ((held & (1 << b)) && !(buttons & (1 << b))) {
        ++clicks;
        PrintAt(Pad("MOUSE " + std::to_string(clicks) + ": release " + kButtonNames[b] + " at " +
                        std::to_string(x / 8 + 1) + "," + std::to_string(y / 8 + 1) + " held " +
                        std::to_string(buttons),
                    60),
                13, 3, 0x0F);
      }
    }
    held = buttons;
  }
  SetTerminal(nullptr);
  return 0;
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const std::exception& e) {
    warble::SetTerminal(nullptr);
    std::fprintf(stderr, "warble-termcheck: %s\n", e.what());
    return 1;
  }
}
