// The scripted terminal of the tests and the screen-dump helpers.
#include "console/headless_terminal.h"

#include <algorithm>

#include "console/console.h"
#include "console/cp437.h"
#include "console/keys.h"

namespace warble {
namespace {

// Days from 1 January 1970 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// A non-waiting poll during a pause lets this much virtual time pass, so a
// loop that only peeks still gets to the end of the pause.
constexpr int64_t kPeekStepMs = 1;
// A waiting poll during a pause lets at most this much pass, however long it
// was asked to wait: the program's loops then go round in a pause as often
// as they would with input about to arrive, and a pause of a few ticks is
// seen by the several polls that tests count on.
constexpr int64_t kWaitStepMs = 10;
// Non-waiting polls in a row that find the script used up before the run is
// taken to be spinning.
constexpr int kSpinLimit = 100000;

}  // namespace

std::string ScreenRowText(const Screen& screen, int row, bool trim) {
  std::string out;
  if (row < 1 || row > screen.rows) return out;
  int last = screen.cols;
  if (trim)
    while (last >= 1 && (screen.At(row, last).ch == ' ' || screen.At(row, last).ch == 0)) --last;
  for (int c = 1; c <= last; ++c) AppendUtf8(out, Cp437ToUnicode(screen.At(row, c).ch));
  return out;
}

std::string DumpScreen(const Screen& screen, bool trim) {
  std::string out;
  for (int r = 1; r <= screen.rows; ++r) {
    if (r > 1) out += '\n';
    out += ScreenRowText(screen, r, trim);
  }
  return out;
}

HeadlessTerminal::HeadlessTerminal(VirtualClock& clock) : clock_(clock) {}

void HeadlessTerminal::Key(std::string key) {
  if (key.empty()) return;
  Item it;
  it.event.kind = InputEvent::Kind::Key;
  it.event.key = std::move(key);
  script_.push_back(std::move(it));
}

void HeadlessTerminal::Type(std::string_view text) {
  for (char c : text) Key(std::string(1, c));
}

void HeadlessTerminal::AltKey(std::string key) {
  if (key.empty()) return;
  Item it;
  it.event.kind = InputEvent::Kind::Key;
  it.event.key = std::move(key);
  it.event.alt = true;
  script_.push_back(std::move(it));
}

void HeadlessTerminal::AltLetter(char c) {
  AltKey(AltCharKeyString(static_cast<unsigned char>(c)));
}

void HeadlessTerminal::PushMouse(int row, int col, InputEvent::MouseAction action, int button) {
  Item it;
  it.event.kind = InputEvent::Kind::Mouse;
  it.event.row = row;
  it.event.col = col;
  it.event.action = action;
  it.event.button = button;
  it.event.buttons = held_;
  script_.push_back(std::move(it));
}

void HeadlessTerminal::MousePress(int row, int col, int button) {
  button = std::clamp(button, 0, 2);
  held_ |= 1 << button;
  PushMouse(row, col, InputEvent::MouseAction::Press, button);
}

void HeadlessTerminal::MouseRelease(int row, int col, int button) {
  button = std::clamp(button, 0, 2);
  held_ &= ~(1 << button);
  PushMouse(row, col, InputEvent::MouseAction::Release, button);
}

void HeadlessTerminal::MouseMove(int row, int col) {
  PushMouse(row, col, InputEvent::MouseAction::Move, 0);
}

void HeadlessTerminal::Click(int row, int col, int button) {
  MousePress(row, col, button);
  MouseRelease(row, col, button);
}

void HeadlessTerminal::Pause(int ticks) {
  if (ticks <= 0) return;
  Item it;
  it.kind = Item::Kind::Pause;
  it.ticks = ticks;
  script_.push_back(std::move(it));
}

void HeadlessTerminal::ResizeTo(int rows, int cols) {
  Item it;
  it.event.kind = InputEvent::Kind::Resize;
  it.event.row = rows;
  it.event.col = cols;
  script_.push_back(std::move(it));
}

std::string HeadlessTerminal::TextAt(int row, int col, int len) const {
  std::string out;
  for (int c = col; c < col + len; ++c)
    if (shown_.Contains(row, c)) AppendUtf8(out, Cp437ToUnicode(shown_.At(row, c).ch));
  return out;
}

int HeadlessTerminal::AttrAt(int row, int col) const {
  return shown_.Contains(row, col) ? shown_.At(row, col).attr : -1;
}

void HeadlessTerminal::Present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
  if (record_frames_) frames_.push_back(screen);
}

int64_t HeadlessTerminal::NowMs() {
  const ClockReading r = clock_.Now();
  return DaysFromCivil(r.year, r.month, r.day) * kMsPerDay + r.ms_since_midnight;
}

bool HeadlessTerminal::Poll(int timeout_ms, std::vector<InputEvent>& out) {
  if (script_.empty()) {
    if (timeout_ms > 0 || ++empty_polls_ >= kSpinLimit) throw ScriptExhausted();
    return false;
  }
  empty_polls_ = 0;
  Item& front = script_.front();
  if (front.kind == Item::Kind::Pause) {
    if (!pause_started_) {
      pause_started_ = true;
      pause_deadline_ = NowMs() + (front.ticks * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay;
    }
    const int64_t now = NowMs();
    if (now < pause_deadline_)
      clock_.Advance(std::min<int64_t>(
          timeout_ms > 0 ? std::min<int64_t>(timeout_ms, kWaitStepMs) : kPeekStepMs,
          pause_deadline_ - now));
    if (NowMs() < pause_deadline_) return false;
    script_.pop_front();
    pause_started_ = false;
    // A waiting read at a real terminal returns the key that ends the quiet
    // as soon as it comes, inside the same wait.
    if (timeout_ms <= 0 || script_.empty() || script_.front().kind == Item::Kind::Pause)
      return false;
  }
  InputEvent ev = std::move(script_.front().event);
  script_.pop_front();
  if (ev.kind == InputEvent::Kind::Resize) {
    rows_ = ev.row;
    cols_ = ev.col;
  }
  out.push_back(std::move(ev));
  return true;
}

void HeadlessTerminal::Suspend() {
  suspended_ = true;
  ++suspends_;
}

void HeadlessTerminal::Resume() {
  suspended_ = false;
  ++resumes_;
}

HeadlessConsole::HeadlessConsole() {
  SetClock(&clock);
  SetTerminal(&terminal);
}

HeadlessConsole::~HeadlessConsole() {
  SetTerminal(nullptr);
  SetClock(nullptr);
}

}  // namespace warble
