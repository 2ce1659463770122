// The console's state: one screen, the installed terminal and clock, the
// type-ahead, the Alt latch, Num Lock, the mouse driver's state, the detected
// adapter and the delay calibration, all private to this file and reached
// through the facade's functions. Installing a terminal starts it afresh.
#include "console/console.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "console/display_config.h"
#include "console/video.h"

namespace warble {
namespace {

// One key of the type-ahead, with whether it came with Alt held.
struct TypedKey {
  std::string key;
  bool alt = false;
};

// What the mouse keeps between calls, in driver units (8 per cell).
struct MouseDriver {
  bool present = false;
  int hides = 1;  // the pointer is shown when this is 0
  int x = 0;
  int y = 0;
  int buttons = 0;
  int presses[3] = {0, 0, 0};
  int press_x[3] = {0, 0, 0};
  int press_y[3] = {0, 0, 0};
  int min_x = 0;
  int max_x = 79 * 8;
  int min_y = 0;
  int max_y = 24 * 8;
  int text_fg = -1;
  int text_bg = -1;
};

struct ConsoleState {
  Screen screen;
  Terminal* terminal = nullptr;
  Clock* clock = nullptr;
  std::deque<TypedKey> typeahead;
  bool alt_latched = false;  // the last key read came with Alt
  bool numlock = false;
  MouseDriver mouse;
  int64_t wake_at = -1;            // time of day (ms) a caller asked a waiting read to end by
  int32_t calibration = -1;        // the run's delay calibration, -1 until measured
  std::optional<Adapter> adapter;  // the installed terminal's adapter, once detected
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

Terminal& NullTerminal() {
  static Terminal none;
  return none;
}

RealClock& SystemClock() {
  static RealClock clock;
  return clock;
}

// The type-ahead holds at most 15 keys; keys stuffed beyond that are dropped.
constexpr size_t kStuffLimit = 15;
// While a mouse button is held or an Alt key has just been read, a key read
// waits this long at most: the callers time those states by the tick (the
// repeat of a held scroll arrow, the release of Alt that chooses a menu item).
constexpr int kTimedStateWaitMs = 10;
// A wake time asked for is kept only when it lies this close ahead; one
// further off is left over from before midnight or from a clock set back.
constexpr int64_t kWakeReachMs = 2000;
// Nominal busy-loop rounds per tick reported by CalibrateDelay.
constexpr int32_t kNominalCalibration = 44 * 100;

// Keeps the pointer inside its window.
void ClampPointer(MouseDriver& m) {
  m.x = std::clamp(m.x, m.min_x, m.max_x);
  m.y = std::clamp(m.y, m.min_y, m.max_y);
}

// Takes in one event from the terminal.
void Take(const InputEvent& ev) {
  ConsoleState& s = State();
  switch (ev.kind) {
    case InputEvent::Kind::Key:
      if (!ev.key.empty()) s.typeahead.push_back(TypedKey{ev.key, ev.alt});
      break;
    case InputEvent::Kind::Mouse: {
      MouseDriver& m = s.mouse;
      if (!m.present) break;
      m.x = (ev.col - 1) * 8;
      m.y = (ev.row - 1) * 8;
      ClampPointer(m);
      m.buttons = ev.buttons & 7;
      if (ev.action == InputEvent::MouseAction::Press && ev.button >= 0 && ev.button <= 2) {
        ++m.presses[ev.button];
        m.press_x[ev.button] = m.x;
        m.press_y[ev.button] = m.y;
      }
      break;
    }
    case InputEvent::Kind::Resize:
      // The screen stays the program's size; the backend shows a notice while
      // the terminal is too small and the screen at its top-left otherwise.
      break;
  }
}

// How long a key read that finds nothing waits for the terminal: until the
// next whole second of the clock, or the wake time asked for when it comes
// within reach, or only briefly in a timed state. Never 0, so that a waiting
// read always waits.
int IdleWaitMs(bool after_alt) {
  ConsoleState& s = State();
  if (after_alt || s.mouse.buttons != 0) return kTimedStateWaitMs;
  const int64_t now = ActiveClock().Now().ms_since_midnight;
  const int64_t ahead = s.wake_at - now;
  if (s.wake_at >= 0 && ahead > 0 && ahead <= kWakeReachMs) return static_cast<int>(ahead);
  return static_cast<int>(1000 - now % 1000);
}

// Polls the terminal, waiting up to `timeout_ms`, and takes in what came.
void Pump(int timeout_ms) {
  std::vector<InputEvent> events;
  ActiveTerminal().Poll(timeout_ms, events);
  for (const InputEvent& ev : events) Take(ev);
}

// Puts a 16-bit value little-endian at `pos` of `out`.
void PutLe16(std::string& out, size_t pos, int v) {
  out[pos] = static_cast<char>(v & 0xFF);
  out[pos + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Reads a signed 16-bit little-endian value at `pos`.
int GetLe16(const std::string& in, size_t pos) {
  const int v = static_cast<uint8_t>(in[pos]) | (static_cast<uint8_t>(in[pos + 1]) << 8);
  return static_cast<int16_t>(v);
}

// Saved mouse state, 2 bytes each, little-endian:
// OFFSET SIZE DESCRIPTION
// 0      2    hide count
// 2      2    x
// 4      2    y
// 6      2    window left bound (x)
// 8      2    window right bound (x)
// 10     2    window top bound (y)
// 12     2    window bottom bound (y)
// 14     2    text pointer foreground
// 16     2    text pointer background
constexpr int kMouseStateSize = 18;

}  // namespace

// --- Set-up -------------------------------------------------------------------

Screen& CurrentScreen() { return State().screen; }

void SetTerminal(Terminal* terminal) {
  ConsoleState& s = State();
  Clock* const clock = s.clock;
  s = ConsoleState{};
  s.terminal = terminal;
  s.clock = clock;
  SetMonochromeRequested(false);
}

Terminal& ActiveTerminal() {
  Terminal* t = State().terminal;
  return t != nullptr ? *t : NullTerminal();
}

void SetClock(Clock* clock) { State().clock = clock; }

Clock& ActiveClock() {
  Clock* c = State().clock;
  return c != nullptr ? *c : SystemClock();
}

Adapter DetectAdapter() {
  ConsoleState& s = State();
  if (!s.adapter)
    s.adapter = ActiveTerminal().HasColour() ? Adapter::VgaColour : Adapter::Monochrome;
  return *s.adapter;
}

void PresentScreen() { ActiveTerminal().Present(State().screen); }

int ScreenRows() { return State().screen.rows; }
int ScreenCols() { return State().screen.cols; }

// --- Cursor -------------------------------------------------------------------

void LocateCursor(int row, int col) {
  Screen& s = State().screen;
  s.cursor_row = std::clamp(row, 1, s.rows);
  s.cursor_col = std::clamp(col, 1, s.cols);
}

int CursorRow() { return State().screen.cursor_row; }
int CursorCol() { return State().screen.cursor_col; }
void ShowCursor() { State().screen.cursor_visible = true; }
void HideCursor() { State().screen.cursor_visible = false; }
bool CursorVisible() { return State().screen.cursor_visible; }

void SetCursorShape(int start, int end) {
  Screen& s = State().screen;
  s.cursor_start = start & 31;
  s.cursor_end = end & 31;
}

// --- Keyboard -----------------------------------------------------------------

int KeyNumber(std::string_view key) {
  if (key.empty()) return 0;
  if (key[0] == '\0') return key.size() >= 2 ? -static_cast<uint8_t>(key[1]) : 0;
  return static_cast<uint8_t>(key[0]);
}

std::string InKey() {
  ConsoleState& s = State();
  PresentScreen();
  const bool after_alt = s.alt_latched;
  s.alt_latched = false;
  Pump(0);
  if (s.typeahead.empty()) Pump(IdleWaitMs(after_alt));
  if (s.typeahead.empty()) return "";
  TypedKey k = std::move(s.typeahead.front());
  s.typeahead.pop_front();
  s.alt_latched = k.alt;
  return k.key;
}

int KeyPeek() {
  ConsoleState& s = State();
  PresentScreen();
  Pump(0);
  return s.typeahead.empty() ? 0 : KeyNumber(s.typeahead.front().key);
}

void WakeBy(int64_t ms_since_midnight) { State().wake_at = ms_since_midnight; }

void StuffKeys(std::string_view keys) {
  ConsoleState& s = State();
  s.typeahead.clear();
  for (size_t i = 0; i < keys.size() && s.typeahead.size() < kStuffLimit; ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      s.typeahead.push_back(TypedKey{std::string(keys.substr(i, 2)), false});
      ++i;
    } else {
      s.typeahead.push_back(TypedKey{std::string(1, keys[i]), false});
    }
  }
}

int AltKeyDown() {
  ConsoleState& s = State();
  Pump(0);
  if (s.alt_latched) return -1;
  if (!s.typeahead.empty() && s.typeahead.front().alt) return -1;
  return 0;
}

void NumLockOn() { State().numlock = true; }
void NumLockOff() { State().numlock = false; }
bool NumLockState() { return State().numlock; }

// --- Mouse ----------------------------------------------------------------------

void MouseInit(int& present) {
  ConsoleState& s = State();
  s.mouse = MouseDriver{};
  s.mouse.present = ActiveTerminal().HasMouse();
  s.mouse.max_x = (s.screen.cols - 1) * 8;
  s.mouse.max_y = (s.screen.rows - 1) * 8;
  present = s.mouse.present ? -1 : 0;
}

bool MousePresentFlag() { return State().mouse.present; }

void MouseShow() {
  MouseDriver& m = State().mouse;
  if (m.present && m.hides > 0) --m.hides;
}

void MouseHide() {
  MouseDriver& m = State().mouse;
  if (m.present) ++m.hides;
}

bool MousePointerShown() {
  const MouseDriver& m = State().mouse;
  return m.present && m.hides == 0;
}

void MouseState(int& x, int& y, int& buttons) {
  x = y = buttons = 0;
  if (!State().mouse.present) return;
  PresentScreen();
  Pump(0);
  const MouseDriver& m = State().mouse;
  x = m.x;
  y = m.y;
  buttons = m.buttons;
}

void MousePresses(int button, int& status, int& count, int& x, int& y) {
  status = count = x = y = 0;
  if (!State().mouse.present) return;
  PresentScreen();
  Pump(0);
  MouseDriver& m = State().mouse;
  status = m.buttons;
  if (button < 1 || button > 3) return;
  const int b = button - 1;
  count = m.presses[b];
  if (count > 0) {
    x = m.press_x[b];
    y = m.press_y[b];
  } else {
    x = m.x;
    y = m.y;
  }
  m.presses[b] = 0;
}

void MouseSetPos(int x, int y) {
  MouseDriver& m = State().mouse;
  if (!m.present) return;
  m.x = x;
  m.y = y;
  ClampPointer(m);
}

void MouseWindow(int top, int left, int bottom, int right) {
  MouseDriver& m = State().mouse;
  if (!m.present) return;
  // 8 units a column (80 columns) and 8 a row: the taller 7-unit rows belong
  // to screens of more than 43 rows under a system version of 10 or more,
  // and the version this program reports is below 10.
  // Cells far off any screen are brought in first, so the sums cannot overflow.
  top = std::clamp(top, -1000, 1000);
  left = std::clamp(left, -1000, 1000);
  bottom = std::clamp(bottom, -1000, 1000);
  right = std::clamp(right, -1000, 1000);
  m.min_x = (std::min(left, right) - 1) * 8;
  m.max_x = (std::max(left, right) - 1) * 8;
  m.min_y = (std::min(top, bottom) - 1) * 8;
  m.max_y = (std::max(top, bottom) - 1) * 8;
  ClampPointer(m);
}

void MouseTextPointer(int foreground, int background) {
  MouseDriver& m = State().mouse;
  if (!m.present) return;
  m.text_fg = foreground;
  m.text_bg = background;
}

int MouseTextAttr(int attr) {
  const MouseDriver& m = State().mouse;
  attr &= 0xFF;
  int fg = attr & 0x0F;
  int bg = attr & 0xF0;  // background bits with blink
  if (m.text_fg == -2)
    fg = (fg & 7) ^ 7;
  else if (m.text_fg >= 0)
    fg = m.text_fg & 15;
  if (m.text_bg == -2)
    bg = (bg & 0x70) ^ 0x70;
  else if (m.text_bg >= 0)
    bg = (m.text_bg & 7) << 4;
  return fg | bg;
}

int MouseStateSize() { return State().mouse.present ? kMouseStateSize : 0; }

int MouseSaveState(std::string& state) {
  const MouseDriver& m = State().mouse;
  if (!m.present || state.size() < static_cast<size_t>(kMouseStateSize)) return -1;
  const int values[9] = {m.hides, m.x,     m.y,       m.min_x,  m.max_x,
                         m.min_y, m.max_y, m.text_fg, m.text_bg};
  for (size_t i = 0; i < 9; ++i) PutLe16(state, i * 2, values[i]);
  return 0;
}

int MouseRestoreState(const std::string& state) {
  MouseDriver& m = State().mouse;
  if (!m.present || state.size() < static_cast<size_t>(kMouseStateSize)) return -1;
  int v[9];
  for (size_t i = 0; i < 9; ++i) v[i] = GetLe16(state, i * 2);
  m.hides = std::max(v[0], 0);
  m.min_x = std::min(v[3], v[4]);
  m.max_x = std::max(v[3], v[4]);
  m.min_y = std::min(v[5], v[6]);
  m.max_y = std::max(v[5], v[6]);
  m.x = v[1];
  m.y = v[2];
  ClampPointer(m);
  m.text_fg = v[7];
  m.text_bg = v[8];
  return 0;
}

// --- Timing ---------------------------------------------------------------------

int32_t TickCount() { return TicksAt(ActiveClock().Now().ms_since_midnight); }

void WaitTicks(int n) {
  if (n <= 0) return;
  PresentScreen();
  Clock& clock = ActiveClock();
  for (int i = 0; i < n; ++i) {
    const int32_t start = TickCount();
    while (TickCount() == start) {
      const int64_t now = clock.Now().ms_since_midnight;
      // The tick after the last one of the day is midnight's tick 0.
      const int64_t next = std::min(TickStartMs(int64_t{start} + 1), kMsPerDay);
      clock.Sleep(std::max<int64_t>(next - now, 1));
    }
  }
}

int32_t CalibrateDelay() {
  WaitTicks(1);
  return kNominalCalibration;
}

int32_t RunDelayCalibration() {
  ConsoleState& s = State();
  if (s.calibration < 0) s.calibration = CalibrateDelay();
  return s.calibration;
}

void DelayUnits(int n, int32_t calibration) {
  (void)calibration;
  if (n <= 0) return;
  PresentScreen();
  // 1.25 ms a unit, rounded to the clock's milliseconds.
  ActiveClock().Sleep((int64_t{n} * 5 + 2) / 4);
}

double SecondsSinceMidnight() {
  return static_cast<double>(ActiveClock().Now().ms_since_midnight) / 1000.0;
}

std::string CurrentDateText() {
  const ClockReading r = ActiveClock().Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", r.month % 100, r.day % 100, r.year % 10000);
  return buf;
}

std::string CurrentTimeText() {
  const int64_t secs = ActiveClock().Now().ms_since_midnight / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(secs / 3600 % 24),
                static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
  return buf;
}

// --- Terminal ---------------------------------------------------------------------

void ConsoleSuspend() { ActiveTerminal().Suspend(); }

void ConsoleResume() {
  ActiveTerminal().Resume();
  PresentScreen();
}

void ConsoleWriteSuspended(int row, int col, const std::string& text, int attr) {
  ActiveTerminal().WriteSuspended(row, col, text, attr);
}

void Beep() { ActiveTerminal().Beep(); }

}  // namespace warble
