// The terminal the tests run the program on: input comes from a script (keys,
// Alt keys, mouse presses, releases and moves at a cell, pauses measured on a
// virtual clock), output goes nowhere but a copy of the last presented screen,
// readable as UTF-8 rows and attributes. When the script is used up, the next
// waiting read throws ScriptExhausted, so a scenario that waits for input it
// was never given fails at once instead of spinning. Also HeadlessConsole, a
// test fixture that installs a headless terminal and a virtual clock.
// Relies on console/terminal.h, console/clock.h, console/console.h and the
// code page 437 table (console/cp437.h).
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace warble {

// Thrown by a waiting read when the input script is used up.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("headless terminal: input script used up") {}
};

// The screen as UTF-8 rows, each row's cells through the code page 437 table,
// rows joined by '\n' (no trailing newline); with `trim`, the blanks at the end
// of each row are left off.
std::string DumpScreen(const Screen& screen, bool trim = false);
// One row (1-based) of the screen as UTF-8, every cell of it (or without its
// trailing blanks, with `trim`).
std::string ScreenRowText(const Screen& screen, int row, bool trim = false);

class HeadlessTerminal : public Terminal {
 public:
  // `clock` is the virtual clock pauses are measured on (kept by the caller).
  explicit HeadlessTerminal(VirtualClock& clock);

  // --- Script -----------------------------------------------------------------
  // One PC key string ("\r", "a", or ScanKey(72)).
  void Key(std::string key);
  // Every byte of `text` as an ordinary key (code page 437).
  void Type(std::string_view text);
  // A key that arrives with Alt: a PC key string (e.g. ScanKey(33) for Alt-F).
  void AltKey(std::string key);
  // Alt with a letter or digit, as the terminal sends it (Esc and the
  // character): AltLetter('f') is Alt-F, scan code 33.
  void AltLetter(char c);
  // Mouse button `button` (0 left, 1 right, 2 middle) pressed / released at a
  // cell, or the pointer moved to a cell with the buttons as they are.
  void MousePress(int row, int col, int button = 0);
  void MouseRelease(int row, int col, int button = 0);
  void MouseMove(int row, int col);
  // A press and its release at the cell.
  void Click(int row, int col, int button = 0);
  // No input for `ticks` ticks of the clock (the program waits them out).
  void Pause(int ticks);
  // A resize to rows x cols.
  void ResizeTo(int rows, int cols);
  // Whether scripted input remains.
  bool ScriptLeft() const { return !script_.empty(); }

  // --- Settings ---------------------------------------------------------------
  void SetColour(bool colour) { colour_ = colour; }
  void SetMouse(bool mouse) { mouse_ = mouse; }

  // --- What the program did ---------------------------------------------------
  // The screen as last presented.
  const Screen& Shown() const { return shown_; }
  // A row of it as UTF-8 (1-based).
  std::string Row(int row, bool trim = false) const { return ScreenRowText(shown_, row, trim); }
  // Characters (UTF-8) of row `row` from col for len cells.
  std::string TextAt(int row, int col, int len) const;
  // The attribute at a cell of the shown screen.
  int AttrAt(int row, int col) const;
  // The whole shown screen as UTF-8 rows.
  std::string Dump(bool trim = false) const { return DumpScreen(shown_, trim); }
  int Presents() const { return presents_; }
  // Keeps a copy of every presented screen from now on (off by default), so a
  // test can check the steps of a display effect.
  void RecordFrames(bool on) { record_frames_ = on; }
  const std::vector<Screen>& Frames() const { return frames_; }
  void ClearFrames() { frames_.clear(); }
  int Beeps() const { return beeps_; }
  int Suspends() const { return suspends_; }
  int Resumes() const { return resumes_; }
  bool Suspended() const { return suspended_; }

  // --- Terminal ---------------------------------------------------------------
  void Present(const Screen& screen) override;
  // One scripted event per call. A pause holds input back until the clock has
  // passed it; a waiting poll (timeout > 0) moves the clock on by up to its
  // timeout, 10 ms at most, meanwhile. A waiting poll with nothing left throws ScriptExhausted;
  // so does the 100000th non-waiting poll in a row that finds nothing left.
  bool Poll(int timeout_ms, std::vector<InputEvent>& out) override;
  void Suspend() override;
  void Resume() override;
  bool HasColour() const override { return colour_; }
  bool HasMouse() const override { return mouse_; }
  void Beep() override { ++beeps_; }
  int Rows() const override { return rows_; }
  int Cols() const override { return cols_; }

 private:
  struct Item {
    enum class Kind { Event, Pause } kind = Kind::Event;
    InputEvent event;
    int ticks = 0;
  };
  // Absolute virtual time in ms (days counted from the clock's date).
  int64_t NowMs();
  // Queues a mouse event with the buttons now held.
  void PushMouse(int row, int col, InputEvent::MouseAction action, int button);

  VirtualClock& clock_;
  std::deque<Item> script_;
  int held_ = 0;                // buttons held by the scripted mouse
  bool pause_started_ = false;  // the front pause's deadline is set
  int64_t pause_deadline_ = 0;  // absolute ms
  int empty_polls_ = 0;
  bool colour_ = true;
  bool mouse_ = true;
  int rows_ = 25;
  int cols_ = 80;
  Screen shown_;
  int presents_ = 0;
  bool record_frames_ = false;
  std::vector<Screen> frames_;
  int beeps_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  bool suspended_ = false;
};

// Test fixture: a virtual clock and a headless terminal, installed in the
// console (which is reset) for the fixture's life, and removed again after.
struct HeadlessConsole {
  VirtualClock clock;
  HeadlessTerminal terminal{clock};
  // Installs and resets the console.
  HeadlessConsole();
  // Uninstalls the terminal and clock and resets the console.
  ~HeadlessConsole();
  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;
};

}  // namespace warble
