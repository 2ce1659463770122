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
#include <vector>

#include "console/curses_terminal.h"
#include "console/screen.h"

namespace {

using warble::Cell;
using warble::InputEvent;
using warble::Screen;

// Writes code page 437 text at a 1-based cell.
void Put(Screen& s, int row, int col, const std::string& text, uint8_t attr) {
  for (unsigned char ch : text) {
    if (!s.Contains(row, col)) return;
    s.At(row, col++) = Cell{ch, attr};
  }
}

// Draws a double frame (bytes 201 187 200 188 205 186).
void Frame(Screen& s, int top, int left, int bottom, int right, uint8_t attr) {
  for (int c = left + 1; c < right; ++c) {
    s.At(top, c) = Cell{205, attr};
    s.At(bottom, c) = Cell{205, attr};
  }
  for (int r = top + 1; r < bottom; ++r) {
    s.At(r, left) = Cell{186, attr};
    s.At(r, right) = Cell{186, attr};
  }
  s.At(top, left) = Cell{201, attr};
  s.At(top, right) = Cell{187, attr};
  s.At(bottom, left) = Cell{200, attr};
  s.At(bottom, right) = Cell{188, attr};
}

// The fixed part of the screen.
void DrawStatic(Screen& s) {
  for (Cell& c : s.cells) c = Cell{' ', 0x07};
  Frame(s, 1, 1, 8, 80, 0x1F);
  for (int r = 2; r <= 7; ++r) Put(s, r, 2, std::string(78, ' '), 0x1F);
  Put(s, 1, 25, " Warble Ledger terminal check ", 0x1E);
  Put(s, 2, 3, "Foregrounds:", 0x1F);
  for (int fg = 0; fg < 16; ++fg) {
    const char digit = "0123456789ABCDEF"[fg];
    Put(s, 2, 16 + fg, std::string(1, digit), static_cast<uint8_t>(fg));
  }
  Put(s, 3, 3, "Backgrounds:", 0x1F);
  for (int bg = 0; bg < 8; ++bg) {
    Put(s, 3, 16 + bg, std::string(1, static_cast<char>('0' + bg)),
        static_cast<uint8_t>((bg << 4) | 15));
  }
  Put(s, 4, 3, "Glyphs:", 0x1F);
  std::string glyphs;
  for (int b = 1; b < 32; ++b) glyphs.push_back(static_cast<char>(b));
  glyphs.push_back(static_cast<char>(127));
  Put(s, 4, 16, glyphs, 0x1F);
  Put(s, 5, 16, "\xDA\xC4\xC2\xBF \xC9\xCD\xCB\xBB \xB0\xB1\xB2\xDB \xE0\xE1\xE3\xEC\xF1\xFB", 0x1F);
  Put(s, 6, 3, "Blink:", 0x1F);
  Put(s, 6, 16, "blinking", 0x9E);
  Put(s, 25, 1, " Q quits   S runs an outside command   other keys and clicks are shown above ",
      0x70);
}

// `text` padded with blanks to `width` (or cut to it).
std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A key string as text: its code, or "0;" and the scan code.
std::string DescribeKey(const InputEvent& ev) {
  std::string d;
  if (ev.key.size() == 2 && ev.key[0] == '\0') {
    d = "0;" + std::to_string(static_cast<unsigned char>(ev.key[1]));
  } else {
    for (unsigned char ch : ev.key) d += (d.empty() ? "" : ",") + std::to_string(ch);
  }
  if (ev.alt) d += " alt";
  return d;
}

const char* ButtonName(int b) { return b == 0 ? "left" : b == 1 ? "right" : "middle"; }

const char* ActionName(InputEvent::MouseAction a) {
  switch (a) {
    case InputEvent::MouseAction::Press: return "press";
    case InputEvent::MouseAction::Release: return "release";
    case InputEvent::MouseAction::Move: return "move";
  }
  return "?";
}

int Run() {
  warble::CursesTerminal term;
  Screen s;
  s.cursor_visible = false;
  DrawStatic(s);
  Put(s, 10, 3, std::string("Colour: ") + (term.HasColour() ? "yes" : "no") +
                    "   Mouse: " + (term.HasMouse() ? "yes" : "no"), 0x07);
  int keys = 0;
  int clicks = 0;
  int resizes = 0;
  for (;;) {
    term.Present(s);
    std::vector<InputEvent> events;
    if (!term.Poll(1000, events)) continue;
    for (const InputEvent& ev : events) {
      switch (ev.kind) {
        case InputEvent::Kind::Key: {
          if (ev.key == "Q") return 0;
          if (ev.key == "S") {
            term.Suspend();
            std::fflush(stdout);
            const int rc = std::system("echo OUTSIDE; read line");
            (void)rc;
            term.Resume();
            Put(s, 14, 3, "Back from the outside command", 0x07);
            break;
          }
          ++keys;
          const std::string line = "KEY " + std::to_string(keys) + ": " + DescribeKey(ev);
          Put(s, 12, 3, Pad(line, 60), 0x0F);
          break;
        }
        case InputEvent::Kind::Mouse: {
          ++clicks;
          const std::string line = "MOUSE " + std::to_string(clicks) + ": " +
                                   ActionName(ev.action) + " " + ButtonName(ev.button) + " at " +
                                   std::to_string(ev.col) + "," + std::to_string(ev.row) +
                                   " held " + std::to_string(ev.buttons);
          Put(s, 13, 3, Pad(line, 60), 0x0F);
          if (ev.action == InputEvent::MouseAction::Press && s.Contains(ev.row, ev.col)) {
            s.At(ev.row, ev.col).attr = 0x4F;  // mark the clicked cell
          }
          break;
        }
        case InputEvent::Kind::Resize: {
          ++resizes;
          const std::string line = "RESIZE " + std::to_string(resizes) + ": " +
                                   std::to_string(term.Cols()) + " x " +
                                   std::to_string(term.Rows());
          Put(s, 15, 3, Pad(line, 40), 0x07);
          break;
        }
      }
    }
  }
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warble-termcheck: %s\n", e.what());
    return 1;
  }
}
