// The terminal backend: the one interface between the in-memory screen and a
// real or pretend terminal. CursesTerminal (curses_terminal.*) drives a real
// terminal through ncursesw; HeadlessTerminal (headless_terminal.*) serves the
// tests. The default of every operation does nothing, so a backend overrides
// only what it can do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace warble {

struct Screen;

// One input event, already decoded into a key string or a mouse event.
struct InputEvent {
  enum class Kind { Key, Mouse, Resize };
  Kind kind = Kind::Key;
  // Kind::Key: the PC key string (one character, or character 0 and the scan
  // code). `alt` is true when the key came with Alt held (Esc prefix).
  std::string key;
  bool alt = false;
  // Kind::Mouse: the cell (1-based) and what happened there.
  int row = 0;
  int col = 0;
  enum class MouseAction { Press, Release, Move };
  MouseAction action = MouseAction::Press;
  int button = 0;   // 0 left, 1 right, 2 middle (driver's bit numbers)
  int buttons = 0;  // bit mask of the buttons held after this event
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Makes the terminal show `screen`, sending only what changed since the
  // previous Present. Called whenever the program reads input or waits.
  virtual void Present(const Screen& screen) { (void)screen; }
  // Waits up to `timeout_ms` for input and appends what arrived to `out`.
  // Returns false when nothing arrived.
  virtual bool Poll(int timeout_ms, std::vector<InputEvent>& out) {
    (void)timeout_ms;
    (void)out;
    return false;
  }
  // Gives the terminal back to the shell (outside commands) and takes it again.
  // Suspend hands the terminal's own screen over cleared, cursor at the top
  // left, so a command never starts below what an earlier one printed; Resume
  // forgets what the terminal shows, so the next Present repaints all.
  virtual void Suspend() {}
  virtual void Resume() {}
  // While suspended: writes `text` (code page 437) at `row`, `col` (1-based)
  // of the terminal's own screen in the attribute `attr`, then puts the pen
  // back to plain and the cursor at the top left, where the command starts.
  virtual void WriteSuspended(int row, int col, const std::string& text, int attr) {
    (void)row;
    (void)col;
    (void)text;
    (void)attr;
  }
  // Whether the terminal shows colours (false: the monochrome adapter).
  virtual bool HasColour() const { return true; }
  // Whether mouse reports can arrive.
  virtual bool HasMouse() const { return false; }
  // The terminal bell.
  virtual void Beep() {}
  // The terminal's size in cells.
  virtual int Rows() const { return 25; }
  virtual int Cols() const { return 80; }
};

}  // namespace warble
