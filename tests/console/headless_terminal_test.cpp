// The scripted terminal: script order, pauses on the virtual clock, the end of
// the script, and the screen read back as UTF-8.
#include "console/headless_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/video.h"

namespace warble {
namespace {

// Tests a terminal that plays back scripted input and keeps what is presented to it. Some tests
// build it on a VirtualClock and poll it directly, so pauses pass without real waiting. The others
// use HeadlessConsole, which makes its own terminal and clock the active ones, so that free
// functions such as PrintAt and PresentScreen end up there. Drawing changes only the current
// screen; the terminal sees it once it is presented.
TEST(HeadlessTerminal, DeliversTheScriptInOrderOneEventAPoll) {
  VirtualClock clock;
  HeadlessTerminal term(clock);
  term.Type("ab");
  term.AltKey(ScanKey(30));
  term.Click(2, 3, 1);
  term.ResizeTo(30, 100);
  std::vector<InputEvent> got;
  while (term.ScriptLeft()) ASSERT_TRUE(term.Poll(0, got));
  // Two typed keys, one Alt key, a click that splits into press and release, and one resize make
  // six.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0].key, "a");
  EXPECT_EQ(got[1].key, "b");
  EXPECT_FALSE(got[1].alt);
  EXPECT_EQ(got[2].key, ScanKey(30));
  EXPECT_TRUE(got[2].alt);
  EXPECT_EQ(got[3].kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(got[3].action, InputEvent::MouseAction::Press);
  EXPECT_EQ(got[3].buttons, 2);
  EXPECT_EQ(got[3].row, 2);
  EXPECT_EQ(got[3].col, 3);
  EXPECT_EQ(got[4].action, InputEvent::MouseAction::Release);
  EXPECT_EQ(got[4].buttons, 0);
  EXPECT_EQ(got[5].kind, InputEvent::Kind::Resize);
  EXPECT_EQ(term.Rows(), 30);
  EXPECT_EQ(term.Cols(), 100);
}

TEST(HeadlessTerminal, APauseHoldsInputBackForItsTicks) {
  VirtualClock clock;
  clock.SetTimeOfDay(12, 0, 0);
  HeadlessTerminal term(clock);
  term.Pause(3);  // about 165 ms
  term.Key("x");
  std::vector<InputEvent> got;
  int polls = 0;
  while (!term.Poll(10, got)) ++polls;
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(polls, 16);  // 165 ms in 10 ms steps: the wait that ends it brings the key
  // After 16 polls 160 ms have gone; the 17th waits only the 5 ms left, not its full 10, so the
  // clock stops at exactly 165.
  EXPECT_EQ(clock.Now().ms_since_midnight, 12 * 3'600'000LL + 165);
  // A clock moved by the program (a tick wait) counts toward the pause too.
  term.Pause(18);
  // At about 55 ms a tick, 18 ticks are just under a second, so the 1000 ms advance below outlasts
  // the pause. The poll that uses up the pause still returns false; the key comes with the next
  // one.
  term.Key("y");
  EXPECT_FALSE(term.Poll(0, got));
  clock.Advance(1000);
  EXPECT_FALSE(term.Poll(0, got));  // the pause ends here
  EXPECT_TRUE(term.Poll(0, got));
  EXPECT_EQ(got.back().key, "y");
}

TEST(HeadlessTerminal, AWaitingPollAfterTheScriptThrows) {
  VirtualClock clock;
  HeadlessTerminal term(clock);
  std::vector<InputEvent> got;
  // A poll with no timeout may find nothing, but a waiting one throws, as no more input could ever
  // end the wait.
  EXPECT_FALSE(term.Poll(0, got));
  EXPECT_THROW(term.Poll(10, got), ScriptExhausted);
  // A program that only ever peeks is stopped too.
  EXPECT_THROW(
      {
        for (int i = 0; i < 200000; ++i) term.Poll(0, got);
      },
      ScriptExhausted);
}

TEST(HeadlessTerminal, ShowsTheScreenAsUtf8RowsAndAttributes) {
  HeadlessConsole console;
  PrintAt("Hi", 1, 1, 0x1F);
  DrawBox(2, 1, 4, 5, 1, 0x30);
  // The explicit length keeps the zero byte in the string; it shows as a blank.
  PrintAt(std::string("\x03\x7f\x00", 3), 3, 2, 7);
  EXPECT_EQ(console.terminal.Presents(), 0);
  PresentScreen();
  EXPECT_EQ(console.terminal.Presents(), 1);
  EXPECT_EQ(console.terminal.Row(1).size(), 80u);
  EXPECT_EQ(console.terminal.Row(1, true), "Hi");
  EXPECT_EQ(console.terminal.TextAt(2, 1, 5), "┌───┐");
  EXPECT_EQ(console.terminal.TextAt(3, 1, 5), "│♥⌂ │");
  EXPECT_EQ(console.terminal.AttrAt(1, 2), 0x1F);
  EXPECT_EQ(console.terminal.AttrAt(2, 5), 0x30);
  EXPECT_EQ(console.terminal.AttrAt(26, 1), -1);
  const std::string dump = console.terminal.Dump(true);
  EXPECT_EQ(dump.substr(0, dump.find('\n', dump.find('\n') + 1)), "Hi\n┌───┐");
  // 25 rows with a newline between them and none after the last.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 24);
  EXPECT_EQ(DumpScreen(CurrentScreen(), true), dump);
}

TEST(HeadlessTerminal, RecordsEveryFrameWhenAsked) {
  HeadlessConsole console;
  PresentScreen();
  console.terminal.RecordFrames(true);
  for (int step = 1; step <= 3; ++step) {
    PrintAt(std::string(static_cast<size_t>(step), '#'), 10, 1, 7);
    // The delay presents the screen itself, which is why each step yields a frame without a
    // PresentScreen call.
    DelayUnits(4, 0);
  }
  const std::vector<Screen>& frames = console.terminal.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(ScreenRowText(frames[0], 10, true), "#");
  EXPECT_EQ(ScreenRowText(frames[2], 10, true), "###");
  console.terminal.ClearFrames();
  EXPECT_TRUE(console.terminal.Frames().empty());
  // The present made before recording began counts here too: 1 + 3. Clearing the frames doesn't
  // reset the count.
  EXPECT_EQ(console.terminal.Presents(), 4);
}

TEST(HeadlessTerminal, FixtureInstallsAndRemovesItself) {
  {
    HeadlessConsole console;
    EXPECT_EQ(&ActiveTerminal(), &console.terminal);
    EXPECT_EQ(&ActiveClock(), &console.clock);
    PrintAt("x", 1, 1, 7);
  }
  EXPECT_EQ(dynamic_cast<HeadlessTerminal*>(&ActiveTerminal()), nullptr);
  EXPECT_NE(dynamic_cast<RealClock*>(&ActiveClock()), nullptr);
  EXPECT_EQ(CurrentScreen().At(1, 1).ch, ' ');
}

}  // namespace
}  // namespace warble
