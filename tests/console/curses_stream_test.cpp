// The byte stream of CursesTerminal, replayed on a small terminal emulator of
// this test's own (the xterm subset the backend's sequences use: cursor
// addressing, erase, SGR colours and attributes, UTF-8 text with the pending
// wrap of the last column). After every Present of a run of changed screens,
// the emulated terminal must show exactly the program's screen: each cell's
// glyph, colours, intensity and blink.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/curses_terminal.h"
#include "console/screen.h"

namespace warble {
namespace {

// What an xterm-like terminal shows.
class Emulator {
 public:
  struct Cell {
    char32_t ch = U' ';
    int fg = -1, bg = -1;  // -1: the terminal's default colour
    bool bold = false, blink = false, rev = false, ul = false;
  };
  Emulator(int rows, int cols)
      : rows_(rows), cols_(cols), grid_(static_cast<size_t>(rows) * cols) {}

  // Interprets bytes the program sent.
  void Feed(const std::string& bytes) {
    for (unsigned char b : bytes) Byte(b);
  }
  const Cell& At(int row, int col) const { return grid_[row * cols_ + col]; }
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  // Sequences this emulator did not know (a test may insist there are none
  // that matter).
  const std::vector<std::string>& Unknown() const { return unknown_; }

 private:
  void Byte(unsigned char b) {
    if (state_ == 1) {  // after Esc
      if (b == '[') {
        state_ = 2;
        seq_.clear();
      } else if (b == ']') {
        state_ = 4;  // operating system command, up to BEL or ST
      } else if (b == '(' || b == ')') {
        state_ = 5;  // character set choice: one more byte
      } else {
        state_ = 0;  // Esc = , Esc > , Esc 7 ...: nothing shown
      }
      return;
    }
    if (state_ == 2) {
      if (b >= 0x40 && b <= 0x7E) {
        state_ = 0;
        Csi(static_cast<char>(b));
      } else {
        seq_.push_back(static_cast<char>(b));
      }
      return;
    }
    if (state_ == 4) {
      if (b == 7 || b == 0x1b) state_ = 0;
      return;
    }
    if (state_ == 5) {
      state_ = 0;
      return;
    }
    if (utf8_need_ > 0) {
      utf8_ = (utf8_ << 6) | (b & 0x3F);
      if (--utf8_need_ == 0) Put(utf8_);
      return;
    }
    switch (b) {
      case 0x1b: state_ = 1; return;
      case '\r':
        col_ = 0;
        wrap_ = false;
        return;
      case '\n':
        if (row_ < rows_ - 1) ++row_;
        wrap_ = false;
        return;
      case '\b':
        if (col_ > 0) --col_;
        wrap_ = false;
        return;
      case 7: return;
      case 15: return;  // shift in: the normal character set (part of some sgr0)
      default: break;
    }
    if (b < 0x20) {
      unknown_.push_back("control " + std::to_string(b));
      return;
    }
    if (b >= 0xF0) {
      utf8_ = b & 0x07, utf8_need_ = 3;
    } else if (b >= 0xE0) {
      utf8_ = b & 0x0F, utf8_need_ = 2;
    } else if (b >= 0xC0) {
      utf8_ = b & 0x1F, utf8_need_ = 1;
    } else {
      Put(b);
    }
  }

  // Writes a character at the cursor with the pen, wrapping as xterm does.
  void Put(char32_t u) {
    if (wrap_) {
      col_ = 0;
      if (row_ < rows_ - 1) ++row_;
      wrap_ = false;
    }
    Cell& c = grid_[row_ * cols_ + col_];
    c = pen_;
    c.ch = u;
    if (col_ == cols_ - 1) {
      wrap_ = true;
    } else {
      ++col_;
    }
  }

  std::vector<int> Params(int def) const {
    std::vector<int> p;
    int v = -1;
    for (char ch : seq_) {
      if (ch >= '0' && ch <= '9') {
        v = (v < 0 ? 0 : v * 10) + (ch - '0');
      } else if (ch == ';') {
        p.push_back(v < 0 ? def : v);
        v = -1;
      }
    }
    p.push_back(v < 0 ? def : v);
    return p;
  }

  void Erase(int from, int to) {  // cell indexes, inclusive-exclusive
    for (int i = from; i < to; ++i) {
      grid_[i] = Cell{};
      grid_[i].bg = pen_.bg;  // background colour erase
    }
  }

  void Csi(char final) {
    const bool priv = !seq_.empty() && (seq_[0] == '?' || seq_[0] == '>');
    if (priv || (!seq_.empty() && seq_.back() == ' ')) return;  // modes, cursor shape
    std::vector<int> p = Params(final == 'm' || final == 'J' || final == 'K' ? 0 : 1);
    wrap_ = false;
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::clamp(p[0] - 1, 0, rows_ - 1);
        col_ = std::clamp((p.size() > 1 ? p[1] : 1) - 1, 0, cols_ - 1);
        return;
      case 'd': row_ = std::clamp(p[0] - 1, 0, rows_ - 1); return;
      case 'G':
      case '`': col_ = std::clamp(p[0] - 1, 0, cols_ - 1); return;
      case 'A': row_ = std::max(0, row_ - p[0]); return;
      case 'B': row_ = std::min(rows_ - 1, row_ + p[0]); return;
      case 'C': col_ = std::min(cols_ - 1, col_ + p[0]); return;
      case 'D': col_ = std::max(0, col_ - p[0]); return;
      case 'J':
        if (p[0] == 2 || p[0] == 3)
          Erase(0, rows_ * cols_);
        else if (p[0] == 0)
          Erase(row_ * cols_ + col_, rows_ * cols_);
        return;
      case 'K':
        if (p[0] == 0)
          Erase(row_ * cols_ + col_, (row_ + 1) * cols_);
        else if (p[0] == 2)
          Erase(row_ * cols_, (row_ + 1) * cols_);
        return;
      case 'm':
        for (size_t i = 0; i < p.size(); ++i) {
          const int v = p[i];
          if (v == 0)
            pen_ = Cell{};
          else if (v == 1)
            pen_.bold = true;
          else if (v == 4)
            pen_.ul = true;
          else if (v == 5)
            pen_.blink = true;
          else if (v == 7)
            pen_.rev = true;
          else if (v >= 30 && v <= 37)
            pen_.fg = v - 30;
          else if (v == 39)
            pen_.fg = -1;
          else if (v >= 40 && v <= 47)
            pen_.bg = v - 40;
          else if (v == 49)
            pen_.bg = -1;
          else if (v >= 90 && v <= 97)
            pen_.fg = v - 90 + 8;
          else if (v >= 100 && v <= 107)
            pen_.bg = v - 100 + 8;
          else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? pen_.fg : pen_.bg) = p[i + 2];
            i += 2;
          } else {
            unknown_.push_back("SGR " + std::to_string(v));
          }
        }
        return;
      case '@':  // insert blanks at the cursor (curses fills a last cell so)
        for (int c = cols_ - 1; c >= col_; --c) {
          grid_[row_ * cols_ + c] = c - p[0] >= col_ ? grid_[row_ * cols_ + c - p[0]] : Cell{};
        }
        return;
      case 'h':
      case 'l':
      case 'r':
      case 't': return;
      default: unknown_.push_back(std::string("CSI ") + seq_ + final); return;
    }
  }

  int rows_, cols_;
  std::vector<Cell> grid_;
  Cell pen_;
  int row_ = 0, col_ = 0;
  bool wrap_ = false;
  int state_ = 0;
  std::string seq_;
  char32_t utf8_ = 0;
  int utf8_need_ = 0;
  std::vector<std::string> unknown_;
};

// A CursesTerminal on an 80 x 25 pseudo-terminal; a thread reads the other end
// (a whole screen can be more than the pseudo-terminal holds) and Drain hands
// over everything sent up to a marker written behind it.
class StreamTest : public ::testing::Test {
 protected:
  void Open(const char* term) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    reader_ = std::thread([this] { Read(); });
    terminal_ = std::make_unique<CursesTerminal>(in_, out_, term);
  }
  void TearDown() override {
    terminal_.reset();
    if (reader_.joinable()) {
      close(slave_);
      slave_ = -1;
      fclose(in_);
      fclose(out_);
      in_ = out_ = nullptr;
      reader_.join();  // the read ends when the last slave handle closes
    }
    if (master_ >= 0) close(master_);
  }
  std::string Drain() {
    EXPECT_EQ(write(slave_, kMark, sizeof kMark - 1), static_cast<ssize_t>(sizeof kMark - 1));
    std::unique_lock<std::mutex> lock(mu_);
    seen_.wait(lock, [this] { return got_.find(kMark) != std::string::npos; });
    const size_t at = got_.find(kMark);
    std::string out = got_.substr(0, at);
    got_.erase(0, at + sizeof kMark - 1);
    return out;
  }
  void Read() {
    char buf[8192];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return;
      std::lock_guard<std::mutex> lock(mu_);
      got_.append(buf, static_cast<size_t>(n));
      seen_.notify_all();
    }
  }

  static constexpr char kMark[] = "<<stream-test-mark>>";
  int master_ = -1;
  int slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable seen_;
  std::string got_;
  std::unique_ptr<CursesTerminal> terminal_;
};

// The terminal colour an xterm-256color shows for a PC colour number.
int AnsiColour(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7] + (pc & 8);
}

// Compares the emulated terminal with the screen; reports the first few
// cells that differ.
::testing::AssertionResult Matches(const Emulator& em, const Screen& s, int colours) {
  int bad = 0;
  std::string why;
  for (int r = 1; r <= s.rows; ++r) {
    for (int c = 1; c <= s.cols; ++c) {
      const warble::Cell& want = s.At(r, c);
      const Emulator::Cell& got = em.At(r - 1, c - 1);
      const int fg = want.attr & 15;
      const int bg = (want.attr >> 4) & 7;
      bool ok = got.blink == ((want.attr & 128) != 0);
      if (colours == 0) {
        // Monochrome: reverse for a light background, bold for intensity,
        // underline for foreground 1, nothing at all for black on black.
        const bool blank = (fg & 7) == 0 && bg == 0;
        ok = ok && got.ch == (blank ? U' ' : Cp437ToUnicode(want.ch)) && got.fg == -1 &&
             got.bg == -1 && got.rev == (bg != 0 && (fg & 7) == 0) && got.bold == ((fg & 8) != 0) &&
             got.ul == ((fg & 7) == 1 && bg == 0);
      } else {
        ok = ok && got.ch == Cp437ToUnicode(want.ch) && got.bg == AnsiColour(bg) &&
             (colours == 16 ? got.fg == AnsiColour(fg) && !got.bold
                            : got.fg == AnsiColour(fg & 7) && got.bold == ((fg & 8) != 0));
      }
      if (!ok && bad++ < 5) {
        why += " (" + std::to_string(r) + "," + std::to_string(c) + ") byte " +
               std::to_string(want.ch) + " attr " + std::to_string(want.attr) + " shown as U+" +
               std::to_string(static_cast<uint32_t>(got.ch)) + " fg " + std::to_string(got.fg) +
               " bg " + std::to_string(got.bg) + (got.bold ? " bold" : "") +
               (got.blink ? " blink" : "") + ";";
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " cells differ:" << why;
}

// Runs a sequence of random changes, checking the terminal after each.
void RunChanges(Emulator& em, const std::function<std::string()>& drain, CursesTerminal& term,
                int colours) {
  std::mt19937 rng(20261222);
  Screen s;
  for (warble::Cell& c : s.cells) c = warble::Cell{' ', 0x1F};
  term.Present(s);
  em.Feed(drain());
  ASSERT_TRUE(Matches(em, s, colours));
  for (int step = 0; step < 60; ++step) {
    const int kind = static_cast<int>(rng() % 4);
    if (kind == 0) {
      // A few scattered cells, any byte, any attribute.
      for (int i = 0; i < 5; ++i) {
        s.cells[rng() % s.cells.size()] =
            warble::Cell{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
      }
    } else if (kind == 1) {
      // A rectangle in one attribute, as a pop-up draws.
      const int top = 1 + static_cast<int>(rng() % 25);
      const int left = 1 + static_cast<int>(rng() % 80);
      const int bottom = std::min(25, top + static_cast<int>(rng() % 10));
      const int right = std::min(80, left + static_cast<int>(rng() % 40));
      const auto attr = static_cast<uint8_t>(rng());
      for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
          s.At(r, c) = warble::Cell{static_cast<uint8_t>(176 + rng() % 48), attr};
        }
      }
    } else if (kind == 2) {
      // The last column and the bottom row, where wrapping matters.
      for (int r = 1; r <= 25; ++r)
        s.At(r, 80) = warble::Cell{static_cast<uint8_t>('A' + r), static_cast<uint8_t>(rng())};
      for (int c = 1; c <= 80; ++c) s.At(25, c).attr = static_cast<uint8_t>(rng());
    } else {
      // Everything changes.
      for (warble::Cell& c : s.cells) {
        c = warble::Cell{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
      }
    }
    s.cursor_visible = rng() % 2;
    s.cursor_row = 1 + static_cast<int>(rng() % 25);
    s.cursor_col = 1 + static_cast<int>(rng() % 80);
    term.Present(s);
    em.Feed(drain());
    ASSERT_TRUE(Matches(em, s, colours)) << "after step " << step << " (kind " << kind << ")";
    if (s.cursor_visible) {
      ASSERT_EQ(em.CursorRow(), s.cursor_row - 1) << "step " << step;
      ASSERT_EQ(em.CursorCol(), s.cursor_col - 1) << "step " << step;
    }
  }
}

TEST_F(StreamTest, SixteenColourTerminalShowsExactlyTheScreen) {
  Open("xterm-256color");
  Emulator em(25, 80);
  const auto drain = [this] { return Drain(); };
  RunChanges(em, drain, *terminal_, 16);
  EXPECT_TRUE(em.Unknown().empty()) << em.Unknown().front();
}

TEST_F(StreamTest, EightColourTerminalShowsBrightAsBold) {
  Open("screen");
  Emulator em(25, 80);
  const auto drain = [this] { return Drain(); };
  RunChanges(em, drain, *terminal_, 8);
  EXPECT_TRUE(em.Unknown().empty()) << em.Unknown().front();
}

TEST_F(StreamTest, MonochromeTerminalShowsTheMonochromeAdaptersRendering) {
  Open("vt100");
  Emulator em(25, 80);
  const auto drain = [this] { return Drain(); };
  RunChanges(em, drain, *terminal_, 0);
  EXPECT_TRUE(em.Unknown().empty()) << em.Unknown().front();
}

TEST_F(StreamTest, ResumeRepaintsOverWhateverTheShellLeft) {
  Open("xterm-256color");
  Emulator em(25, 80);
  Screen s;
  for (int c = 1; c <= 80; ++c) s.At(3, c) = warble::Cell{205, 0x4E};
  terminal_->Present(s);
  em.Feed(Drain());
  terminal_->Suspend();
  em.Feed(Drain());
  em.Feed("\x1b[H\x1b[2Jshell output\r\n$ ");  // what an outside command shows
  terminal_->Resume();
  terminal_->Present(s);
  em.Feed(Drain());
  EXPECT_TRUE(Matches(em, s, 16));
}

// Whether every cell of the emulated terminal is a blank in the terminal's
// own colours, apart from row `except` (0-based; -1 none).
bool PlainBlank(const Emulator& em, int except) {
  for (int r = 0; r < 25; ++r) {
    if (r == except) continue;
    for (int c = 0; c < 80; ++c) {
      const Emulator::Cell& got = em.At(r, c);
      if (got.ch != U' ' || got.fg != -1 || got.bg != -1) return false;
    }
  }
  return true;
}

TEST_F(StreamTest, SuspendHandsOverAClearedScreenWithTheCursorHome) {
  Open("xterm-256color");
  Emulator em(25, 80);
  Screen s;
  for (int c = 1; c <= 80; ++c) s.At(12, c) = warble::Cell{'x', 0x4E};
  s.cursor_row = 20;
  s.cursor_col = 40;
  terminal_->Present(s);
  em.Feed(Drain());
  terminal_->Suspend();
  em.Feed(Drain());
  EXPECT_TRUE(PlainBlank(em, -1));
  EXPECT_EQ(em.CursorRow(), 0);
  EXPECT_EQ(em.CursorCol(), 0);
}

TEST_F(StreamTest, TextWrittenWhileSuspendedStandsInItsColoursAndTheCursorGoesHome) {
  Open("xterm-256color");
  Emulator em(25, 80);
  Screen s;
  terminal_->Present(s);
  em.Feed(Drain());
  terminal_->Suspend();
  terminal_->WriteSuspended(25, 1, "Type EXIT", 2);
  em.Feed(Drain());
  const std::u32string want = U"Type EXIT";
  for (int c = 0; c < 80; ++c) {
    const Emulator::Cell& got = em.At(24, c);
    if (c < static_cast<int>(want.size())) {
      EXPECT_EQ(got.ch, want[static_cast<size_t>(c)]) << c;
      EXPECT_EQ(got.fg, AnsiColour(2)) << c;
      EXPECT_EQ(got.bg, AnsiColour(0)) << c;
    } else {
      EXPECT_EQ(got.ch, U' ') << c;
      EXPECT_EQ(got.bg, -1) << c;
    }
  }
  EXPECT_TRUE(PlainBlank(em, 24));
  EXPECT_EQ(em.CursorRow(), 0);
  EXPECT_EQ(em.CursorCol(), 0);
  // What the shell prints next comes in the terminal's own colours.
  em.Feed("$ ");
  EXPECT_EQ(em.At(0, 0).fg, -1);
  EXPECT_EQ(em.At(0, 0).bg, -1);
  // Written while the program has the terminal, nothing goes out.
  terminal_->Resume();
  terminal_->Present(s);
  em.Feed(Drain());
  terminal_->WriteSuspended(1, 1, "stray", 2);
  EXPECT_EQ(Drain(), "");
}

}  // namespace
}  // namespace warble
