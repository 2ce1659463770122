// CursesTerminal on a pseudo-terminal: the bytes it sends for a frame and for a
// change, the keys and mouse reports it reads back through curses, the notice
// of a too-small window, and suspend/resume.
#include "console/curses_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "console/keys.h"
#include "console/screen.h"

namespace warble {
namespace {

class PtyTerminalTest : public ::testing::Test {
 protected:
  // Opens an 80 x 25 pseudo-terminal and a CursesTerminal of type `term` on it.
  void Open(const char* term, int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    ASSERT_NE(in_, nullptr);
    ASSERT_NE(out_, nullptr);
    terminal_ = std::make_unique<CursesTerminal>(in_, out_, term);
    Drain();
  }
  void TearDown() override {
    terminal_.reset();
    if (in_) fclose(in_);
    if (out_) fclose(out_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  // Everything the terminal sent since the last call.
  std::string Drain() {
    std::string got;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 20) > 0) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  // Types `bytes` on the terminal's keyboard and collects the events.
  std::vector<InputEvent> Type(const std::string& bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::vector<InputEvent> out;
    // Reads until a poll finds nothing more.
    for (int i = 0; i < 50; ++i) {
      if (!terminal_->Poll(100, out) && !out.empty()) break;
    }
    return out;
  }
  // Changes the window size as a terminal emulator would.
  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
    raise(SIGWINCH);  // the pty is not our controlling terminal
  }

  int master_ = -1;
  int slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::unique_ptr<CursesTerminal> terminal_;
};

// A screen with a double frame in the top-left corner, white on blue.
Screen BoxScreen() {
  Screen s;
  const uint8_t top[] = {201, 205, 205, 187};
  for (int i = 0; i < 4; ++i) s.At(1, i + 1) = Cell{top[i], 0x1F};
  s.At(2, 1) = Cell{186, 0x1F};
  s.At(2, 4) = Cell{186, 0x1F};
  s.cursor_visible = false;
  return s;
}

TEST_F(PtyTerminalTest, FrameShowsGlyphsAndAChangeSendsLittle) {
  Open("xterm-256color");
  EXPECT_TRUE(terminal_->HasColour());
  EXPECT_TRUE(terminal_->HasMouse());
  Screen s = BoxScreen();
  terminal_->Present(s);
  const std::string frame = Drain();
  EXPECT_NE(frame.find("╔══╗"), std::string::npos);
  EXPECT_NE(frame.find("║"), std::string::npos);
  // Presenting the same screen again sends nothing.
  terminal_->Present(s);
  EXPECT_EQ(Drain(), "");
  // One changed cell sends the cell, not the frame.
  s.At(10, 40) = Cell{'X', 0x4E};
  terminal_->Present(s);
  const std::string change = Drain();
  EXPECT_NE(change.find('X'), std::string::npos);
  EXPECT_EQ(change.find("╔"), std::string::npos);
  EXPECT_LT(change.size(), frame.size());
}

TEST_F(PtyTerminalTest, NoStoredByteReachesTheTerminalAsAControlCode) {
  Open("xterm-256color");
  Screen s;
  for (int i = 0; i < 256; ++i) s.cells[static_cast<size_t>(i)] = Cell{static_cast<uint8_t>(i), 7};
  s.cursor_visible = false;
  terminal_->Present(s);
  const std::string out = Drain();
  EXPECT_EQ(out.find('\a'), std::string::npos);
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_NE(out.find("☺☻♥"), std::string::npos);
  EXPECT_NE(out.find("•◘○◙"), std::string::npos);  // bytes 7-10
  EXPECT_NE(out.find("⌂"), std::string::npos);
  // Escape sequences of the terminal aside, only cursor motion controls appear.
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x20) {
      EXPECT_TRUE(c == 0x1b || c == '\r' || c == '\n' || c == '\b') << "byte " << int(c);
    }
  }
}

TEST_F(PtyTerminalTest, KeysAndMouseArriveThroughCurses) {
  Open("xterm-256color");
  struct Case {
    std::string bytes;
    std::string key;
    bool alt;
  };
  const Case cases[] = {
      {"\x1bOP", ScanKey(59), false},      // F1 from the terminal description
      {"\x1b[21~", ScanKey(68), false},    // F10
      {"\x1b[1;2P", ScanKey(84), false},   // Shift-F1
      {"\x1b[15;5~", ScanKey(98), false},  // Ctrl-F5
      {"\x1b[1;3Q", ScanKey(105), true},   // Alt-F2
      {"\x1b[1;5D", ScanKey(115), false},  // Ctrl-Left
      {"\x1b[1~", ScanKey(71), false},     // Home as tmux sends it
      {"\x1b[4~", ScanKey(79), false},     // End as tmux sends it
      {"\x1b[Z", ScanKey(15), false},      // Shift-Tab
      {"\x1bx", ScanKey(45), true},        // Alt-X
      {"\x7f", "\b", false},
      {"\x1b", "\x1b", false},
      {"\x03", "\x03", false},
      {"\xC3\xBC", "\x81", false},  // u umlaut
  };
  for (const Case& c : cases) {
    const std::vector<InputEvent> ev = Type(c.bytes);
    ASSERT_EQ(ev.size(), 1u) << c.bytes.substr(1);
    EXPECT_EQ(ev[0].key, c.key) << c.bytes.substr(1);
    EXPECT_EQ(ev[0].alt, c.alt) << c.bytes.substr(1);
  }
  const std::vector<InputEvent> mouse = Type("\x1b[<0;12;7M\x1b[<0;12;7m");
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_EQ(mouse[0].kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(mouse[0].action, InputEvent::MouseAction::Press);
  EXPECT_EQ(mouse[0].row, 7);
  EXPECT_EQ(mouse[0].col, 12);
  EXPECT_EQ(mouse[1].action, InputEvent::MouseAction::Release);
}

TEST_F(PtyTerminalTest, SmallWindowShowsANoticeUntilEnlarged) {
  Open("xterm-256color", 20, 70);
  const Screen s = BoxScreen();
  terminal_->Present(s);
  const std::string small = Drain();
  EXPECT_NE(small.find("Please make it larger"), std::string::npos);
  EXPECT_EQ(small.find("╔"), std::string::npos);
  Resize(30, 100);
  std::vector<InputEvent> ev;
  terminal_->Poll(200, ev);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev[0].kind, InputEvent::Kind::Resize);
  EXPECT_EQ(terminal_->Rows(), 30);
  EXPECT_EQ(terminal_->Cols(), 100);
  terminal_->Present(s);
  EXPECT_NE(Drain().find("╔══╗"), std::string::npos);
}

TEST_F(PtyTerminalTest, SuspendTurnsTheMouseOffAndResumeRepaints) {
  Open("xterm-256color");
  const Screen s = BoxScreen();
  terminal_->Present(s);
  Drain();
  terminal_->Suspend();
  EXPECT_NE(Drain().find("\x1b[?1002l"), std::string::npos);
  terminal_->Resume();
  const std::string back = Drain();
  EXPECT_NE(back.find("\x1b[?1002h"), std::string::npos);
  terminal_->Present(s);
  EXPECT_NE(Drain().find("╔══╗"), std::string::npos);
}

TEST_F(PtyTerminalTest, CursorShapeAndVisibility) {
  Open("xterm-256color");
  Screen s = BoxScreen();
  s.cursor_visible = true;
  s.cursor_row = 5;
  s.cursor_col = 7;
  s.cursor_start = 0;  // a full cell: block
  s.cursor_end = 7;
  terminal_->Present(s);
  std::string out = Drain();
  EXPECT_NE(out.find("\x1b[5;7H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[1 q"), std::string::npos);
  s.cursor_start = 6;  // the two bottom lines: underline
  terminal_->Present(s);
  EXPECT_NE(Drain().find("\x1b[3 q"), std::string::npos);
  s.cursor_visible = false;
  terminal_->Present(s);
  EXPECT_NE(Drain().find("\x1b[?25l"), std::string::npos);
}

TEST_F(PtyTerminalTest, PaddingMarksOfTheDescriptionAreNotSent) {
  Open("vt100");  // its sequences carry delays such as "$<5>"
  Screen s = BoxScreen();
  s.At(3, 1) = Cell{'M', 0x70};
  s.At(4, 2) = Cell{'B', 0x0F};
  terminal_->Present(s);
  const std::string out = Drain();
  EXPECT_EQ(out.find("$<"), std::string::npos);
  EXPECT_NE(out.find("\x1b[7m"), std::string::npos);  // light background: reverse
  EXPECT_NE(out.find("\x1b[1m"), std::string::npos);  // intensity: bold
}

TEST_F(PtyTerminalTest, AHungUpTerminalIsReportedNotWaitedOnForEver) {
  Open("xterm-256color");
  close(master_);
  master_ = -1;
  std::vector<InputEvent> ev;
  EXPECT_THROW(
      {
        for (int i = 0; i < 3; ++i) terminal_->Poll(10, ev);
      },
      TerminalLost);
}

TEST_F(PtyTerminalTest, UnknownTerminalTypeIsDrivenAsAnXterm) {
  Open("no-such-terminal-type");
  EXPECT_TRUE(terminal_->HasColour());
  terminal_->Present(BoxScreen());
  EXPECT_NE(Drain().find("╔══╗"), std::string::npos);
}

TEST_F(PtyTerminalTest, TerminalWithoutColoursIsMonochrome) {
  Open("vt100");
  EXPECT_FALSE(terminal_->HasColour());
  EXPECT_FALSE(terminal_->HasMouse());
  Screen s = BoxScreen();
  s.At(3, 1) = Cell{'M', 0x70};
  terminal_->Present(s);
  EXPECT_NE(Drain().find('M'), std::string::npos);
}

}  // namespace
}  // namespace warble
