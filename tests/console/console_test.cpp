// The console facade on the headless terminal: keys, type-ahead, Alt, mouse,
// ticks and delays, frames, suspend and resume.
#include "console/console.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "console/display_config.h"
#include "console/headless_terminal.h"
#include "console/keys.h"
#include "console/video.h"

namespace warble {
namespace {

// Checks the console functions by scripting input on a terminal and comparing what the reads, the
// mouse calls and the screen report. The tests queue keys, clicks or pauses, then call free
// functions such as InKey, which act on whichever terminal and clock are installed, so that state
// is shared by the whole process. Tests on this fixture use the scripted terminal and clock of its
// console member. The idle-wait tests install a terminal of their own that records the length of
// each wait, and the last test runs with none. Time is virtual, so waits can be compared as exact
// numbers.
class ConsoleTest : public ::testing::Test {
 protected:
  HeadlessConsole console;
  HeadlessTerminal& term = console.terminal;
};

// Zero is ambiguous: it stands for no key and also for a lone character 0. Plain characters give
// their unsigned code, so \xff is 255 and not -1, and scan keys give the negated scan code, which
// keeps the two ranges apart.
TEST_F(ConsoleTest, KeyNumbers) {
  struct Case {
    std::string key;
    int number;
  };
  // clang-format off
  const Case cases[] = {{"", 0},           {"a", 97},          {"\r", 13},
                        {"\x1b", 27},      {"\xff", 255},      {ScanKey(59), -59},
                        {ScanKey(72), -72}, {ScanKey(15), -15}, {std::string(1, '\0'), 0}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(KeyNumber(c.key), c.number) << c.number;
}

TEST_F(ConsoleTest, KeyPeekLeavesTheKeyForTheNextRead) {
  term.Key(ScanKey(72));
  term.Key("x");
  EXPECT_EQ(KeyPeek(), -72);
  EXPECT_EQ(KeyPeek(), -72);
  EXPECT_EQ(InKey(), ScanKey(72));
  EXPECT_EQ(InKey(), "x");
}

// The two ends of a script differ: KeyPeek answers 0 as if no key were there, while InKey throws,
// which stops a loop that waits for a key from running forever.
TEST_F(ConsoleTest, InKeyIsEmptyWhileThePauseLastsThenThrowsWhenTheScriptIsUsedUp) {
  term.Pause(2);
  term.Key("q");
  const int32_t start = TickCount();
  int empty_reads = 0;
  std::string key;
  while ((key = InKey()).empty()) ++empty_reads;
  EXPECT_EQ(key, "q");
  EXPECT_GE(empty_reads, 2);
  EXPECT_GE(TickCount() - start, 2);
  EXPECT_EQ(KeyPeek(), 0);  // a look does not end the run
  EXPECT_THROW(InKey(), ScriptExhausted);
}

TEST_F(ConsoleTest, StuffKeysReplacesTheTypeAheadAndKeepsAtMostFifteen) {
  term.Key("z");
  // The peek takes z off the script into the type-ahead, so the StuffKeys below has a waiting key
  // to replace; the next read gives a, not z.
  EXPECT_EQ(KeyPeek(), 'z');
  // The length is passed because the literal holds a character 0. That 0 and the character after
  // it form one scan key: the semicolon is 59, so four characters read back as three keys.
  StuffKeys(std::string("a\0;b", 4));
  EXPECT_EQ(InKey(), "a");
  EXPECT_EQ(InKey(), ScanKey(59));
  EXPECT_EQ(InKey(), "b");
  // Of these 18 characters the first 15 are kept and F, G and H are dropped; the read after the
  // fifteenth finds nothing and throws.
  StuffKeys("0123456789ABCDEFGH");
  std::string read;
  for (int i = 0; i < 15; ++i) read += InKey();
  EXPECT_EQ(read, "0123456789ABCDE");
  EXPECT_THROW(InKey(), ScriptExhausted);
  // A lone character 0 at the end is one key.
  StuffKeys(std::string("\0", 1));
  EXPECT_EQ(InKey(), std::string(1, '\0'));
}

// AltKeyDown already answers -1 while the Alt key is still unread, and goes on doing so after the
// read that returns it. Only the read of the next key brings it back to 0.
TEST_F(ConsoleTest, AltCountsAsHeldForThePollThatReadsAnAltKeyAndIsReleasedAtTheNext) {
  term.AltKey(ScanKey(33));  // Alt-F
  term.Key("x");
  EXPECT_EQ(AltKeyDown(), -1);  // waiting
  EXPECT_EQ(InKey(), ScanKey(33));
  EXPECT_EQ(AltKeyDown(), -1);  // the poll that read it
  EXPECT_EQ(InKey(), "x");
  EXPECT_EQ(AltKeyDown(), 0);  // released from the next read on
  term.Key("y");
  EXPECT_EQ(AltKeyDown(), 0);
  EXPECT_EQ(InKey(), "y");
  EXPECT_EQ(AltKeyDown(), 0);
  term.AltLetter('l');
  EXPECT_EQ(InKey(), ScanKey(38));
  EXPECT_EQ(AltKeyDown(), -1);
}

// A terminal that notes how long each waiting poll may wait, lets that time
// pass on a virtual clock as a quiet terminal would, and hands out the
// events queued on it one a poll.
class WaitRecordingTerminal : public Terminal {
 public:
  explicit WaitRecordingTerminal(VirtualClock& clock) : clock_(clock) {}
  // Queued events come first and cost no time. With none left, a positive timeout is noted and
  // passes in full on the clock, so the next wait is worked out from the later time; a zero
  // timeout leaves no trace.
  bool Poll(int timeout_ms, std::vector<InputEvent>& out) override {
    if (!events.empty()) {
      out.push_back(events.front());
      events.pop_front();
      return true;
    }
    if (timeout_ms > 0) {
      waits.push_back(timeout_ms);
      clock_.Advance(timeout_ms);
    }
    return false;
  }
  bool HasMouse() const override { return true; }
  // The waits since the last call.
  std::vector<int> TakeWaits() { return std::exchange(waits, {}); }

  std::deque<InputEvent> events;
  std::vector<int> waits;

 private:
  VirtualClock& clock_;
};

class IdleWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&clock);
    SetTerminal(&term);
    // Starting a quarter of a second past nine makes the first wait up to a whole second 750 ms,
    // which can be told from a full 1000.
    clock.SetTimeOfDay(9, 0, 0, 250);
  }
  // The installed terminal and clock are members of this fixture, so both are uninstalled before
  // it is destroyed.
  void TearDown() override {
    SetTerminal(nullptr);
    SetClock(nullptr);
  }
  int64_t Now() { return clock.Now().ms_since_midnight; }
  VirtualClock clock;
  // Declared after the clock because members are constructed in that order and destroyed in
  // reverse, and the terminal holds a reference to the clock.
  WaitRecordingTerminal term{clock};
};

// From 250 ms past the second, the waits of 750 and 1000 end on a whole second. A wake time 300 ms
// on then cuts the next wait to 300, and the read after it sleeps the remaining 700 to the next
// whole second.
TEST_F(IdleWaitTest, AKeyReadSleepsUntilTheNextSecondOrTheTimeAskedFor) {
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(term.TakeWaits(), (std::vector<int>{750, 1000}));
  WakeBy(Now() + 300);
  EXPECT_EQ(InKey(), "");
  // Once the time asked for has passed, the whole seconds again.
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(term.TakeWaits(), (std::vector<int>{300, 700}));
  // A time asked for past the next second is waited for in one go.
  WakeBy(Now() + 1020);
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(term.TakeWaits(), (std::vector<int>{1020}));
}

TEST_F(IdleWaitTest, AHeldButtonOrAnAltKeyKeepsTheWaitShort) {
  int present = 0;
  MouseInit(present);
  InputEvent press;
  press.kind = InputEvent::Kind::Mouse;
  press.row = 5;
  press.col = 5;
  press.buttons = 1;
  term.events.push_back(press);
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(InKey(), "");
  InputEvent release = press;
  release.action = InputEvent::MouseAction::Release;
  release.buttons = 0;
  term.events.push_back(release);
  EXPECT_EQ(InKey(), "");
  // While the button is down each read waits only 10 ms, taking the clock from 250 to 270 ms past
  // the second. After the release the wait runs to the whole second again: 1000 - 270 = 730.
  EXPECT_EQ(term.TakeWaits(), (std::vector<int>{10, 10, 730}));
  InputEvent alt;
  alt.key = ScanKey(33);
  alt.alt = true;
  term.events.push_back(alt);
  EXPECT_EQ(InKey(), ScanKey(33));
  EXPECT_EQ(InKey(), "");  // the poll at which Alt counts as released
  EXPECT_EQ(InKey(), "");
  // The read that returns the Alt key does not wait. The one after it waits 10 ms, and the next
  // sleeps the other 990 to the whole second.
  EXPECT_EQ(term.TakeWaits(), (std::vector<int>{10, 990}));
}

TEST_F(ConsoleTest, NumLockIsAFlag) {
  EXPECT_FALSE(NumLockState());
  NumLockOn();
  EXPECT_TRUE(NumLockState());
  NumLockOff();
  EXPECT_FALSE(NumLockState());
}

TEST_F(ConsoleTest, EveryMouseResultIsZeroWithoutAMouse) {
  term.SetMouse(false);
  term.Click(5, 10);
  term.Key("k");
  int present = 99;
  MouseInit(present);
  EXPECT_EQ(present, 0);
  MouseShow();
  MouseSetPos(100, 100);
  MouseWindow(2, 2, 10, 10);
  MouseTextPointer(-2, 4);
  // Starting from 9 shows that the calls really store zeros and do not just leave their arguments
  // alone.
  int x = 9, y = 9, b = 9, st = 9, n = 9;
  MouseState(x, y, b);
  EXPECT_EQ(x + y + b, 0);
  MousePresses(1, st, n, x, y);
  EXPECT_EQ(st + n + x + y, 0);
  MousePresses(1, st, n, x, y);
  EXPECT_EQ(st + n + x + y, 0);
  EXPECT_EQ(MouseStateSize(), 0);
  std::string state(64, '\0');
  EXPECT_EQ(MouseSaveState(state), -1);
  EXPECT_EQ(MouseRestoreState(state), -1);
  EXPECT_FALSE(MousePointerShown());
  std::string key;
  while ((key = InKey()).empty()) {
  }
  EXPECT_EQ(key, "k");  // the mouse events did not get in the way
}

// Driver units are 8 to a character cell and count from 0, so column 12 is (12 - 1) * 8 = 88 and
// row 4 is 24. Asking for a button's presses also resets its count, which is why the second call
// finds none.
TEST_F(ConsoleTest, PressesAreCountedPerButtonInDriverUnits) {
  int present = 0;
  MouseInit(present);
  EXPECT_EQ(present, -1);
  term.Click(3, 10);
  term.Click(4, 12);
  term.MousePress(20, 40, 1);
  while (term.ScriptLeft()) KeyPeek();
  int st = 0, n = 0, x = 0, y = 0;
  MousePresses(1, st, n, x, y);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(x, (12 - 1) * 8);  // where the last left press was
  EXPECT_EQ(y, (4 - 1) * 8);
  EXPECT_EQ(st, 2);  // the right button is still held
  MousePresses(1, st, n, x, y);
  EXPECT_EQ(n, 0);       // counted since the previous call
  EXPECT_EQ(x, 39 * 8);  // none: the pointer's position
  MousePresses(4, st, n, x, y);
  EXPECT_EQ(n, 0);
  int bx = 0, by = 0, held = 0;
  MouseState(bx, by, held);
  EXPECT_EQ(bx, 39 * 8);
  EXPECT_EQ(by, 19 * 8);
  EXPECT_EQ(held, 2);
}

TEST_F(ConsoleTest, RightButtonPressIsCountedWithItsPosition) {
  int present = 0;
  MouseInit(present);
  // The script's button 1 is the right one: MousePresses knows it as button 2, and it shows as
  // value 2 among the held buttons. The move that follows must not change the position stored with
  // the press.
  term.MousePress(20, 40, 1);
  term.MouseMove(21, 41);
  while (term.ScriptLeft()) KeyPeek();
  int st = 0, n = 0, x = 0, y = 0;
  MousePresses(2, st, n, x, y);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x, 39 * 8);
  EXPECT_EQ(y, 19 * 8);
  EXPECT_EQ(st, 2);
  MouseState(x, y, st);
  EXPECT_EQ(x, 40 * 8);
  EXPECT_EQ(y, 20 * 8);
}

// Hides add up: after two hides one show is not enough, and the second brings the pointer back.
// Shows beyond that are not counted, so a single hide then works at once.
TEST_F(ConsoleTest, PointerIsKeptInsideItsWindowAndHidesAreCounted) {
  int present = 0;
  MouseInit(present);
  EXPECT_FALSE(MousePointerShown());
  MouseShow();
  EXPECT_TRUE(MousePointerShown());
  MouseHide();
  MouseHide();
  MouseShow();
  EXPECT_FALSE(MousePointerShown());
  MouseShow();
  EXPECT_TRUE(MousePointerShown());
  MouseShow();  // an extra show does not bank a hide
  MouseHide();
  EXPECT_FALSE(MousePointerShown());
  MouseShow();

  // The arguments are top row, left column, bottom row and right column. With one row allowed, y
  // is held at 0, and a move to column 90 stops at column 80, which is 79 * 8 = 632.
  MouseWindow(1, 1, 1, 80);  // the menu bar
  int x = 0, y = 0, b = 0;
  MouseSetPos(300, 100);
  MouseState(x, y, b);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 0);
  term.MouseMove(12, 90);
  while (term.ScriptLeft()) KeyPeek();
  MouseState(x, y, b);
  EXPECT_EQ(x, 79 * 8);
  EXPECT_EQ(y, 0);
}

TEST_F(ConsoleTest, MouseStateSavesAndRestores) {
  int present = 0;
  MouseInit(present);
  MouseShow();
  MouseWindow(5, 10, 15, 60);
  MouseSetPos(200, 80);
  MouseTextPointer(-2, 4);
  std::string state(static_cast<size_t>(MouseStateSize()), '\0');
  ASSERT_GT(state.size(), 0u);
  EXPECT_EQ(MouseSaveState(state), 0);
  std::string too_short(state.size() - 1, '\0');
  EXPECT_EQ(MouseSaveState(too_short), -1);
  // Visibility, window, position and colours are all changed here, so each check after the restore
  // can pass only if that part came back from the saved state.
  MouseHide();
  MouseWindow(1, 1, 25, 80);
  MouseSetPos(0, 0);
  MouseTextPointer(-1, -1);
  EXPECT_EQ(MouseRestoreState(state), 0);
  int x = 0, y = 0, b = 0;
  MouseState(x, y, b);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 80);
  EXPECT_TRUE(MousePointerShown());
  // The corner is outside the restored window, so the pointer lands on its top left cell, column
  // 10 and row 5: 9 * 8 = 72 and 4 * 8 = 32.
  MouseSetPos(0, 0);
  MouseState(x, y, b);
  EXPECT_EQ(x, 72);  // the restored window
  EXPECT_EQ(y, 32);
  EXPECT_EQ(MouseTextAttr(0x1F), 0x40);
}

TEST_F(ConsoleTest, TextPointerColours) {
  int present = 0;
  MouseInit(present);
  struct Case {
    int fg, bg, attr, shown;
  };
  // A colour of -1 keeps the cell's own and -2 inverts its low three bits. For 0x9A, foreground 10
  // has low bits 2, which invert to 5; the background is 1 under the blink bit and inverts to 6,
  // giving 0x65.
  const Case cases[] = {
      {-1, -1, 0x9E, 0x9E},                       // keep both, blink kept
      {-2, 4, 0x1F, 0x40},                        // inverted foreground without intensity, on red
      {-2, -2, 0x9A, 0x65},                       // both inverted, blink cleared
      {14, -1, 0x21, 0x2E}, {-1, 9, 0xF3, 0x13},  // background 9 and 7 is 1, blink cleared
  };
  for (const Case& c : cases) {
    MouseTextPointer(c.fg, c.bg);
    EXPECT_EQ(MouseTextAttr(c.attr), c.shown) << c.fg << "," << c.bg;
  }
}

TEST_F(ConsoleTest, TicksFollowTheClockAndWaitTicksCountsChanges) {
  console.clock.SetTimeOfDay(0, 0, 0);
  EXPECT_EQ(TickCount(), 0);
  console.clock.SetTimeOfDay(1, 0, 0);
  EXPECT_EQ(TickCount(), 65543);
  const int32_t start = TickCount();
  WaitTicks(5);
  EXPECT_EQ(TickCount(), start + 5);
  WaitTicks(0);
  WaitTicks(-3);
  EXPECT_EQ(TickCount(), start + 5);
}

// The wait counts changes of the tick and does not aim at a final number: from 1573038 it sees
// 1573039, then 0 at midnight, then 1. Start plus three would be 1573041, which the count never
// reaches before it wraps.
TEST_F(ConsoleTest, WaitTicksAcrossMidnightEndsAtTheNewDaysTicks) {
  console.clock.SetDate(2026, 12, 31);
  console.clock.SetTimeOfDay(23, 59, 59, 900);
  EXPECT_EQ(TickCount(), 1573038);
  WaitTicks(3);
  EXPECT_EQ(TickCount(), 1);
  EXPECT_EQ(CurrentDateText(), "01-01-2027");
  EXPECT_EQ(CurrentTimeText(), "00:00:00");
}

// A unit is 1.25 ms at this calibration, so 400 units last 0.5 s, and the 44 units of the first
// call come to 55 ms, about one tick.
TEST_F(ConsoleTest, DelayUnitsAreAboutAMillisecondAndAQuarter) {
  const double before = SecondsSinceMidnight();
  DelayUnits(44, CalibrateDelay());
  const double after_calibration_and_delay = SecondsSinceMidnight();
  EXPECT_GT(CalibrateDelay(), 0);
  DelayUnits(0, 1000);
  const double t0 = SecondsSinceMidnight();
  DelayUnits(400, 1000);
  EXPECT_NEAR(SecondsSinceMidnight() - t0, 0.5, 0.001);
  EXPECT_GT(after_calibration_and_delay, before);
}

// Installing a terminal is what starts a run's console: whatever the last run
// left behind (the screen, keys typed ahead, the mouse, the switches, what was
// measured of the terminal) is gone, and only the installed clock stays.
TEST_F(ConsoleTest, InstallingATerminalStartsAFreshConsole) {
  PrintAt("left over", 3, 4, 0x1F);
  LocateCursor(10, 20);
  HideCursor();
  StuffKeys("ab");
  NumLockOn();
  int present = 0;
  MouseInit(present);
  ASSERT_EQ(present, -1);
  SetMonochromeRequested(true);
  // Asking for the adapter before the terminal loses its colour gives the console an answer to
  // remember; the check after reinstalling would still see VgaColour if that answer were kept.
  EXPECT_EQ(DetectAdapter(), Adapter::VgaColour);
  term.SetColour(false);

  // The same terminal object is installed again, and that alone counts as a new run.
  SetTerminal(&term);
  EXPECT_EQ(CurrentScreen().cells, Screen{}.cells);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_TRUE(CursorVisible());
  EXPECT_EQ(KeyPeek(), 0);
  EXPECT_FALSE(NumLockState());
  EXPECT_FALSE(MousePresentFlag());
  EXPECT_FALSE(MonochromeRequested());
  EXPECT_EQ(DetectAdapter(), Adapter::Monochrome);
  EXPECT_EQ(&ActiveClock(), &console.clock);
}

TEST_F(ConsoleTest, TheRunsDelayCalibrationIsMeasuredOncePerInstalledTerminal) {
  const double t0 = SecondsSinceMidnight();
  const int32_t calibration = RunDelayCalibration();
  const double t1 = SecondsSinceMidnight();
  EXPECT_GT(t1, t0);  // measuring waits for a tick to begin
  EXPECT_EQ(calibration, CalibrateDelay());
  // Taken only now because the CalibrateDelay call above measures afresh and moves the clock; an
  // earlier time would make the remembered call look as if it had waited.
  const double t2 = SecondsSinceMidnight();
  EXPECT_EQ(RunDelayCalibration(), calibration);
  EXPECT_EQ(SecondsSinceMidnight(), t2);  // remembered: no wait
  SetTerminal(&term);
  RunDelayCalibration();
  EXPECT_GT(SecondsSinceMidnight(), t2);  // a new run measures again
}

TEST_F(ConsoleTest, DateAndTimeTexts) {
  console.clock.SetDate(2027, 3, 4);
  console.clock.SetTimeOfDay(7, 8, 9, 500);
  EXPECT_EQ(CurrentDateText(), "03-04-2027");
  EXPECT_EQ(CurrentTimeText(), "07:08:09");
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(), 7 * 3600 + 8 * 60 + 9.5);
}

// Printing changes only the program's screen; the terminal gets it when a read, a peek or a wait
// presents it. Each way of presenting has a row of its own, so an earlier one cannot make a later
// check pass.
TEST_F(ConsoleTest, ReadingInputPresentsTheScreen) {
  term.Key("a");
  PrintAt("Ready", 1, 1, 0x1F);
  EXPECT_NE(term.Row(1, true), "Ready");
  EXPECT_EQ(InKey(), "a");
  EXPECT_EQ(term.Row(1, true), "Ready");
  EXPECT_EQ(term.AttrAt(1, 1), 0x1F);
  PrintAt("Wait", 2, 1, 7);
  WaitTicks(1);
  EXPECT_EQ(term.Row(2, true), "Wait");
  PrintAt("Peek", 3, 1, 7);
  KeyPeek();
  EXPECT_EQ(term.Row(3, true), "Peek");
  PrintAt("Delay", 4, 1, 7);
  DelayUnits(1, 0);
  EXPECT_EQ(term.Row(4, true), "Delay");
}

TEST_F(ConsoleTest, ResumeRedrawsTheScreenAsItWas) {
  PrintAt("\xc9\xcd\xbb Job cost", 5, 3, 0x1E);
  LocateCursor(5, 4);
  // This key waits in the script behind the stuffed one, so reading s first at the end also shows
  // that type-ahead is taken before new input.
  term.Key("k");
  StuffKeys("s");
  ConsoleSuspend();
  EXPECT_TRUE(term.Suspended());
  ConsoleResume();
  EXPECT_FALSE(term.Suspended());
  EXPECT_EQ(term.Shown().cells, CurrentScreen().cells);
  EXPECT_EQ(term.Shown().cursor_col, 4);
  EXPECT_EQ(term.Row(5, true), "  ╔═╗ Job cost");
  EXPECT_EQ(InKey(), "s");  // type-ahead survives
}

TEST_F(ConsoleTest, BeepRingsTheTerminal) {
  Beep();
  Beep();
  EXPECT_EQ(term.Beeps(), 2);
}

TEST_F(ConsoleTest, CursorIsClippedToTheScreen) {
  LocateCursor(0, 200);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorCol(), 80);
  HideCursor();
  EXPECT_FALSE(CursorVisible());
  ShowCursor();
  SetCursorShape(11, 12);
  EXPECT_TRUE(CurrentScreen().cursor_visible);
  EXPECT_EQ(CurrentScreen().cursor_start, 11);
  EXPECT_EQ(CurrentScreen().cursor_end, 12);
}

// With no terminal InKey returns an empty key and does not throw, no mouse is found, and the
// adapter is taken to be a colour VGA.
TEST(ConsoleWithoutTerminal, EveryOperationIsSafe) {
  SetTerminal(nullptr);
  VirtualClock clock;
  SetClock(&clock);
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(KeyPeek(), 0);
  EXPECT_EQ(AltKeyDown(), 0);
  int present = 5;
  MouseInit(present);
  EXPECT_EQ(present, 0);
  ConsoleSuspend();
  ConsoleResume();
  Beep();
  EXPECT_EQ(DetectAdapter(), Adapter::VgaColour);
  SetClock(nullptr);
}

}  // namespace
}  // namespace warble
