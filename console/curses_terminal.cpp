// The ncursesw backend. Curses sets the terminal up (raw mode, keypad mode,
// the alternate screen), reads and translates its keys, and knows its escape
// sequences; the cells themselves this file sends, with the terminal
// description's own sequences (cup, setaf/setab, sgr0, bold, blink, rev, smul).
// That is because curses returns the terminal to plain attributes after every
// refresh, which alone costs more bytes than a changed cell should; here the
// pen, like the cursor position, is remembered from one Present to the next,
// and only the cells that differ from the last presented screen are sent.
// Whatever curses does not translate (modified keys missing from the
// description, SGR mouse reports) arrives as plain characters and the
// KeyDecoder reassembles it.
#include "console/curses_terminal.h"

#include "console/cp437.h"
#include "console/keys.h"
#include "console/screen.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
// Curses defines macros with common names; none of them is used here.
#undef timeout
#undef erase
#undef clear
#undef move
#undef refresh
#undef lines
#undef columns
#undef cursor_visible

#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace warble {

namespace {

// PC colour numbers (blue is 1, red 4) to curses colour numbers (red 1, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Key codes this file gives to sequences it teaches curses itself; above the
// codes curses hands out for the terminal description's own extended keys.
constexpr int kPrivateKeyBase = 0x7000;

// The mouse reporting this program uses: button events with motion while a
// button is held (1002), in SGR encoding (1006).
constexpr char kMouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l";

// A capability string of the current terminal, or nullptr when it has none.
const char* Cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // (char*)-1 is how terminfo says the name is no string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): that sentinel is terminfo's, not ours
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
  return s;
}

// The character shown for a byte when no UTF-8 locale exists: the line
// drawing becomes ASCII so a form stays readable.
constexpr char AsciiFallback(uint8_t c) {
  if (c >= 32 && c < 127) return static_cast<char>(c);
  if (c == 179 || c == 186) return '|';
  if (c == 196 || c == 205) return '-';
  if (c >= 180 && c <= 218) return '+';
  if ((c >= 176 && c <= 178) || (c >= 219 && c <= 223) || c == 254) return '#';
  if (c == 0 || c == 255) return ' ';
  return '?';
}

// The bytes that show each code page 437 byte: its glyph in UTF-8 (every
// glyph of the code page lies below U+10000, so three bytes at most), and
// its ASCII stand-in. Worked out once, at compile time, for the thousands of
// cells of a repaint.
struct GlyphBytes {
  std::array<char, 3> bytes{};
  uint8_t size = 0;
  std::string_view View() const { return {bytes.data(), size}; }
};
constexpr std::array<GlyphBytes, 256> kUtf8Glyphs = [] {
  std::array<GlyphBytes, 256> table{};
  for (size_t c = 0; c < table.size(); ++c) {
    const char32_t u = kCp437ToUnicode[c];
    GlyphBytes& g = table[c];
    if (u < 0x80) {
      g.bytes = {static_cast<char>(u), 0, 0};
      g.size = 1;
    } else if (u < 0x800) {
      g.bytes = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0};
      g.size = 2;
    } else {
      g.bytes = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (u & 0x3F))};
      g.size = 3;
    }
  }
  return table;
}();
static_assert(std::all_of(kCp437ToUnicode.begin(), kCp437ToUnicode.end(),
                          [](char32_t u) { return u < 0x10000; }),
              "every glyph fits three bytes of UTF-8");
constexpr std::array<char, 256> kAsciiGlyphs = [] {
  std::array<char, 256> table{};
  for (size_t c = 0; c < table.size(); ++c) table[c] = AsciiFallback(static_cast<uint8_t>(c));
  return table;
}();

// A resize signal arrived since the last look. Curses has its own handler,
// which this one calls after noting the signal, so that an idle poll that
// finds nothing on the terminal still lets curses report the resize.
volatile std::sig_atomic_t g_resized = 0;
// The program was stopped and continued: the terminal may show anything.
volatile std::sig_atomic_t g_continued = 0;
struct sigaction g_old_winch {};
struct sigaction g_old_cont {};

// Calls the handler `old` had for `sig`.
void Chain(const struct sigaction& old, int sig, siginfo_t* info, void* context) {
  if (old.sa_flags & SA_SIGINFO) {
    if (old.sa_sigaction != nullptr) old.sa_sigaction(sig, info, context);
  } else if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
    old.sa_handler(sig);
  }
}

// Notes a resize or a continue and passes the signal on.
void OnSignal(int sig, siginfo_t* info, void* context) {
  if (sig == SIGWINCH) {
    g_resized = 1;
    Chain(g_old_winch, sig, info, context);
  } else {
    g_continued = 1;
    Chain(g_old_cont, sig, info, context);
  }
}

// Puts OnSignal in front of whatever handles SIGWINCH and SIGCONT now (once).
void HookSignals() {
  static bool hooked = false;
  if (hooked) return;
  struct sigaction mine {};
  mine.sa_sigaction = OnSignal;
  mine.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&mine.sa_mask);
  if (sigaction(SIGWINCH, &mine, &g_old_winch) != 0) return;
  if (sigaction(SIGCONT, &mine, &g_old_cont) != 0) return;
  hooked = true;
}

// How to hand the terminal back when SIGTERM, SIGINT or SIGHUP ends the
// program: the bytes that switch off what Start switched on, and the line
// modes from before curses. Filled in before `g_exit_armed` is set, read only
// by OnExitSignal, so the handler needs nothing that is not async-signal-safe.
struct ExitRestore {
  int fd = -1;
  std::array<char, 512> bytes{};
  size_t len = 0;
  int modes_fd = -1;
  termios modes{};
  bool have_modes = false;
};
ExitRestore g_exit_restore;
volatile std::sig_atomic_t g_exit_armed = 0;

// Gives the terminal back, then dies of the same signal (the handler was reset
// to the default on entry), so the parent sees the usual status.
void OnExitSignal(int sig) {
  if (g_exit_armed != 0) {
    const ExitRestore& r = g_exit_restore;
    size_t done = 0;
    while (done < r.len) {
      const ssize_t n = ::write(r.fd, r.bytes.data() + done, r.len - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a terminal that hung up takes nothing more
      done += static_cast<size_t>(n);
    }
    if (r.have_modes) tcsetattr(r.modes_fd, TCSANOW, &r.modes);
  }
  raise(sig);
}

// Catches the signals that end a program, each once and only where nothing
// else has claimed it (an ignored SIGHUP under nohup stays ignored). Called
// before newterm, which would otherwise put curses' own handlers there: they
// know nothing of the mouse reporting this file switches on, and exit with
// status 1 instead of by the signal.
void HookExitSignals() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction mine {};
    mine.sa_handler = OnExitSignal;
    mine.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&mine.sa_mask);
    sigaction(sig, &mine, nullptr);
  }
}

// Whether a compiled description called `name` lies where the terminal
// library looks for one: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS (an empty
// entry standing for the system folders) and the system folders, each in
// the layout by first letter or by its code in hex. Only a quick answer:
// a description found some other way is still found by DescriptionExists.
bool DescriptionFileExists(const char* name) {
  if (name == nullptr || *name == '\0' || std::strchr(name, '/') != nullptr) return false;
  static constexpr std::string_view kSystemDirs[] = {"/etc/terminfo", "/lib/terminfo",
                                                     "/usr/share/terminfo"};
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
  auto holds = [&](std::string_view dir) {
    if (dir.empty()) return false;
    std::string path(dir);
    const size_t base = path.size();
    for (const std::string_view sub : {std::string_view(name, 1), std::string_view(hex, 2)}) {
      path.resize(base);
      path += '/';
      path += sub;
      path += '/';
      path += name;
      if (::access(path.c_str(), R_OK) == 0) return true;
    }
    return false;
  };
  auto holds_system = [&] {
    return std::any_of(std::begin(kSystemDirs), std::end(kSystemDirs), holds);
  };
  if (const char* dir = std::getenv("TERMINFO"); dir != nullptr && holds(dir)) return true;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    if (holds(std::string(home) + "/.terminfo")) return true;
  }
  if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr) {
    std::string_view rest(dirs);
    while (true) {
      const size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      if (dir.empty() ? holds_system() : holds(dir)) return true;
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return holds_system();
}

// Whether this machine has a terminal description called `name`: reads and
// parses it, as newterm will again (so the quick look above comes first).
bool DescriptionExists(const char* name, int fd) {
  TERMINAL* const saved = cur_term;
  int err = 0;
  const bool found = setupterm(const_cast<char*>(name), fd, &err) == OK;
  TERMINAL* const probe = found ? cur_term : nullptr;
  set_curterm(saved);
  if (probe != nullptr && probe != saved) del_curterm(probe);
  return found;
}

}  // namespace

// The screen curses works on, as this file last set it: switching costs a
// lock and a search in the terminal library, and nearly every call here is
// made on the screen that is current already.
SCREEN* g_selected = nullptr;

struct CursesTerminal::Impl {
  SCREEN* screen = nullptr;
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  int in_fd = 0;
  int out_fd = 1;
  bool utf8 = true;
  int colours = 0;  // 0 none, 8, or 16 (bright foregrounds of their own)
  bool mouse = false;
  bool suspended = false;
  std::string term_name;
  const char* cursor_shape_cap = nullptr;  // Ss
  const char* cursor_reset_cap = nullptr;  // Se
  std::string mouse_prefix;                // kmous, should curses still report KEY_MOUSE

  // Capabilities of the terminal description used for drawing.
  const char* cap_cup = nullptr;
  const char* cap_sgr0 = nullptr;
  const char* cap_setaf = nullptr;  // ANSI colour numbers
  const char* cap_setf = nullptr;   // PC colour numbers (older descriptions)
  const char* cap_setab = nullptr;
  const char* cap_setb = nullptr;
  const char* cap_bold = nullptr;
  const char* cap_blink = nullptr;
  const char* cap_rev = nullptr;
  const char* cap_smul = nullptr;
  const char* cap_clear = nullptr;
  const char* cap_civis = nullptr;
  const char* cap_cnorm = nullptr;
  const char* cap_cvvis = nullptr;
  const char* cap_rmam = nullptr;
  const char* cap_smam = nullptr;
  bool auto_margin = false;  // am without xenl: the last cell would scroll

  // The terminal's drawing state as far as this backend knows it.
  struct Pen {
    int fg = -1;  // terminal colour number, -1 default
    int bg = -1;
    bool bold = false, blink = false, rev = false, ul = false;
    bool operator==(const Pen&) const = default;
  };
  Pen pen;
  bool pen_known = false;
  int at_row = -1;  // cursor position (0-based), -1 unknown
  int at_col = -1;

  // What the terminal shows, as far as this backend knows.
  std::vector<Cell> shown;
  int shown_rows = 0;
  int shown_cols = 0;
  bool repaint = true;  // next Present sends every cell
  bool notice_shown = false;
  int cursor_mode = -1;   // 0 hidden, 1 normal, 2 very visible; -1 unknown
  int cursor_shape = -1;  // last Ss parameter
  std::string buf;        // the bytes of the Present being built
  // What the last Present left the cursor as: a screen whose cells and
  // cursor are all as presented needs nothing sent.
  int placed_row = -1, placed_col = -1, placed_start = -1, placed_end = -1;
  bool placed_visible = false;
  // The sequences of the colours and cursor positions sent so far, worked
  // out once each (the terminal library formats them anew at every call).
  std::array<std::string, 16> fg_seq;
  std::array<std::string, 8> bg_seq;
  std::vector<std::string> cup_seq;  // row * cup_cols + col
  int cup_cols = 0;

  bool curses_buffered = true;  // curses may hold input read from the terminal
  KeyDecoder decoder;
  std::unordered_map<int, TermUnit> keymap;  // curses key code -> named key
  int next_private_key = kPrivateKeyBase;

  // Makes this terminal the one curses works on.
  void Select() const {
    if (g_selected == screen) return;
    set_term(screen);
    g_selected = screen;
  }
  // Sends bytes past curses, after anything curses has buffered.
  void Send(std::string_view bytes) const;
  // Sets up keys, colours, mouse after newterm.
  void Start();
  // Builds the curses key code table.
  void BuildKeymap();
  // Teaches curses `seq` as `key` unless it knows the sequence already.
  void Teach(const char* seq, TermKey key, int mods);
  // Chooses the colour mode: 16 colours, 8 and bold, or none.
  void StartColours();
  // The pen and the character (UTF-8) that show `cell`.
  Pen PenOf(const Cell& cell, std::string_view& glyph) const;
  // Appends what changes the terminal's pen to `want`.
  void SetPen(const Pen& want);
  // Appends a cursor move to (row, col), 0-based, unless it is there.
  void MoveTo(int row, int col);
  // Appends a capability string, its padding marks ("$<5>") worked out by
  // the terminal library; nothing when the terminal lacks it.
  void Put(const char* cap) { PutTo(buf, cap); }
  static void PutTo(std::string& to, const char* cap);
  // Forgets the pen and cursor position: something else wrote to the terminal.
  void ForgetState() {
    pen_known = false;
    at_row = at_col = -1;
  }
  // Builds the notice of a terminal too small for the screen.
  void ShowNotice(const Screen& screen);
  // Builds the cursor position, visibility and shape for `screen`.
  void PlaceCursor(const Screen& screen);
  // Sends `buf` and empties it.
  void Flush();
  // Hands the terminal back in its plain state (before suspend and at exit).
  void Leave();
  // Prepares what OnExitSignal sends for this terminal and arms it.
  void ArmExitRestore(const termios* modes);
  // Reads whatever curses has, feeding the decoder; returns units read.
  int ReadAvailable(std::vector<InputEvent>& out);
  // Waits up to `ms` for input on the terminal; true when some is there.
  bool WaitInput(int ms);
  bool hung_up = false;  // the last wait found the terminal gone
  // When the last wait found no input, and whether it did.
  std::chrono::steady_clock::time_point quiet_at;
  bool quiet_known = false;
  static constexpr std::chrono::microseconds kQuietFor{200};
  // Mouse reporting on or off.
  void SetMouse(bool on) const { Send(on ? kMouseOn : kMouseOff); }
};

void CursesTerminal::Impl::Send(std::string_view bytes) const {
  std::fflush(out);
  while (!bytes.empty()) {
    const ssize_t n = ::write(out_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that went away: nothing more to do
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

namespace {
// Where tputs' output goes while Put runs.
std::string* g_put_target = nullptr;
// Collects one byte of tputs' output.
int PutByte(int c) {
  if (g_put_target != nullptr) g_put_target->push_back(static_cast<char>(c));
  return c;
}
}  // namespace

void CursesTerminal::Impl::PutTo(std::string& to, const char* cap) {
  if (cap == nullptr) return;
  g_put_target = &to;
  tputs(cap, 1, PutByte);
  g_put_target = nullptr;
}

bool CursesTerminal::SetUpLocale() {
  // Only the character type matters to the terminal; the other categories
  // stay "C", so numbers are written and read with a point whatever the
  // environment says, and start-up loads one locale file instead of twelve.
  std::setlocale(LC_CTYPE, "");
  auto is_utf8 = [] {
    const char* cs = nl_langinfo(CODESET);
    return cs != nullptr && (strcasecmp(cs, "UTF-8") == 0 || strcasecmp(cs, "utf8") == 0);
  };
  if (is_utf8()) return true;
  // Without a UTF-8 locale every line-drawing character would show as a blank.
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && is_utf8()) return true;
  }
  return false;
}

CursesTerminal::CursesTerminal() : CursesTerminal(stdin, stdout, nullptr) {}

CursesTerminal::CursesTerminal(std::FILE* in, std::FILE* out, const char* term)
    : impl_(std::make_unique<Impl>()) {
  impl_->utf8 = SetUpLocale();
  impl_->in = in;
  impl_->out = out;
  impl_->in_fd = fileno(in);
  impl_->out_fd = fileno(out);
  if (!isatty(impl_->out_fd) || !isatty(impl_->in_fd)) {
    throw std::runtime_error(
        "Warble Ledger needs a terminal: standard input and output must be one");
  }
  const char* name = term != nullptr ? term : std::getenv("TERM");
  if (name == nullptr || *name == '\0') name = "ansi";
  impl_->term_name = name;
  termios modes{};
  const bool have_modes = tcgetattr(impl_->in_fd, &modes) == 0;
  HookExitSignals();
  set_escdelay(kEscDelayMs);
  // A terminal type this machine has no description of (a newer emulator's
  // own name, typically): nearly every terminal today understands xterm's
  // sequences, so that description is tried before giving up. The names are
  // tried before newterm, which does not clean up after an unknown one (it
  // keeps a small allocation of its own).
  for (const char* candidate : {name, "xterm-256color", "xterm"}) {
    // A description's file is read once, by newterm, where it can be seen
    // on disk; otherwise the library is asked whether it knows the name.
    if (!DescriptionFileExists(candidate) && !DescriptionExists(candidate, impl_->out_fd)) {
      continue;
    }
    impl_->screen = newterm(candidate, out, in);
    g_selected = impl_->screen;  // newterm makes its screen the current one
    if (impl_->screen != nullptr) {
      impl_->term_name = candidate;
      break;
    }
  }
  if (impl_->screen == nullptr) {
    throw std::runtime_error("Warble Ledger cannot drive this terminal (TERM=" + impl_->term_name +
                             ")");
  }
  impl_->Start();
  if (impl_->cap_cup == nullptr) {
    endwin();
    delscreen(impl_->screen);
    g_selected = nullptr;
    impl_->screen = nullptr;
    throw std::runtime_error(
        "Warble Ledger cannot place the cursor on this terminal (TERM=" + impl_->term_name + ")");
  }
  impl_->ArmExitRestore(have_modes ? &modes : nullptr);
}

void CursesTerminal::Impl::ArmExitRestore(const termios* modes) {
  g_exit_armed = 0;
  buf.clear();
  if (mouse) buf += kMouseOff;
  Put(cap_sgr0);
  Put(cap_cnorm);
  Put(cursor_reset_cap);
  if (auto_margin) Put(cap_smam);
  Put(Cap("rmkx"));
  Put(Cap("rmcup"));
  ExitRestore& r = g_exit_restore;
  r.fd = out_fd;
  r.len = std::min(buf.size(), r.bytes.size());
  std::copy_n(buf.data(), r.len, r.bytes.data());
  buf.clear();
  r.modes_fd = in_fd;
  r.have_modes = modes != nullptr;
  if (modes != nullptr) r.modes = *modes;
  g_exit_armed = 1;
}

void CursesTerminal::Impl::Start() {
  Select();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  StartColours();
  BuildKeymap();
  cursor_shape_cap = Cap("Ss");
  cursor_reset_cap = Cap("Se");
  cap_cup = Cap("cup");
  cap_sgr0 = Cap("sgr0");
  cap_bold = Cap("bold");
  cap_blink = Cap("blink");
  cap_rev = Cap("rev");
  cap_smul = Cap("smul");
  cap_clear = Cap("clear");
  cap_civis = Cap("civis");
  cap_cnorm = Cap("cnorm");
  cap_cvvis = Cap("cvvis");
  cap_rmam = Cap("rmam");
  cap_smam = Cap("smam");
  auto_margin = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  // Any terminal that describes a mouse sequence can report the mouse in SGR
  // form; the Linux console describes one but sends nothing without gpm.
  mouse = Cap("kmous") != nullptr && term_name.rfind("linux", 0) != 0;
  if (const char* km = Cap("kmous")) {
    mouse_prefix = km;
    // The program decodes mouse reports itself: curses must pass them on.
    define_key(km, 0);
  }
  wnoutrefresh(stdscr);
  doupdate();
  HookSignals();
  if (mouse) SetMouse(true);
}

void CursesTerminal::Impl::StartColours() {
  colours = 0;
  if (!has_colors()) return;
  start_color();
  // What curses itself clears (at start, after a resize) is black, as the
  // program's own screen is.
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  cap_setaf = Cap("setaf");
  cap_setab = Cap("setab");
  if (cap_setaf == nullptr || cap_setab == nullptr) {
    cap_setaf = cap_setab = nullptr;
    cap_setf = Cap("setf");
    cap_setb = Cap("setb");
    if (cap_setf == nullptr || cap_setb == nullptr) return;
  }
  // With 16 colours the bright foregrounds 8-15 are colours of their own;
  // with 8 they are the dark colour in bold.
  colours = tigetnum(const_cast<char*>("colors")) >= 16 ? 16 : 8;
}

void CursesTerminal::Impl::Teach(const char* seq, TermKey key, int mods) {
  const int known = key_defined(seq);
  if (known > 0) {
    // Described under a name of the terminal's own (the Linux console calls
    // "Esc [ Z" kcbt2): its code means this key unless it is mapped already.
    if (keymap.find(known) == keymap.end()) keymap[known] = TermUnit::Key(key, mods);
    return;
  }
  if (known < 0) return;  // a prefix of longer known sequences: leave it
  const int code = next_private_key++;
  if (define_key(seq, code) == OK) keymap[code] = TermUnit::Key(key, mods);
}

void CursesTerminal::Impl::BuildKeymap() {
  struct Std {
    int code;
    TermKey key;
    int mods;
  };
  // clang-format off
  const Std std_keys[] = {
      {KEY_UP, TermKey::Up, 0},          {KEY_DOWN, TermKey::Down, 0},
      {KEY_LEFT, TermKey::Left, 0},      {KEY_RIGHT, TermKey::Right, 0},
      {KEY_HOME, TermKey::Home, 0},      {KEY_END, TermKey::End, 0},
      {KEY_PPAGE, TermKey::PgUp, 0},     {KEY_NPAGE, TermKey::PgDn, 0},
      {KEY_IC, TermKey::Ins, 0},         {KEY_DC, TermKey::Del, 0},
      {KEY_BTAB, TermKey::BackTab, 0},   {KEY_BACKSPACE, TermKey::Backspace, 0},
      {KEY_ENTER, TermKey::Enter, 0},    {KEY_B2, TermKey::Center, 0},
      {KEY_A1, TermKey::Home, 0},        {KEY_A3, TermKey::PgUp, 0},
      {KEY_C1, TermKey::End, 0},         {KEY_C3, TermKey::PgDn, 0},
      {KEY_FIND, TermKey::Home, 0},      {KEY_SELECT, TermKey::End, 0},
      {KEY_BEG, TermKey::Home, 0},
      {KEY_SR, TermKey::Up, kModShift},  {KEY_SF, TermKey::Down, kModShift},
      {KEY_SLEFT, TermKey::Left, kModShift},   {KEY_SRIGHT, TermKey::Right, kModShift},
      {KEY_SHOME, TermKey::Home, kModShift},   {KEY_SEND, TermKey::End, kModShift},
      {KEY_SPREVIOUS, TermKey::PgUp, kModShift}, {KEY_SNEXT, TermKey::PgDn, kModShift},
      {KEY_SIC, TermKey::Ins, kModShift},      {KEY_SDC, TermKey::Del, kModShift},
  };
  // clang-format on
  for (const Std& k : std_keys) keymap[k.code] = TermUnit::Key(k.key, k.mods);
  // The Linux console describes Ctrl-Z as its suspend key; in raw mode it is
  // just the key 26.
  keymap[KEY_SUSPEND] = TermUnit::Char(26);
  // Function keys 13 and up are the modified F-keys in xterm's numbering:
  // 12 each for Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift.
  static constexpr int kFkeyMods[] = {0,       kModShift,          kModCtrl, kModCtrl | kModShift,
                                      kModAlt, kModAlt | kModShift};
  for (int n = 1; n <= 63; ++n) {
    const int group = (n - 1) / 12;
    const auto key = static_cast<TermKey>(static_cast<int>(TermKey::F1) + (n - 1) % 12);
    keymap[KEY_F(n)] = TermUnit::Key(key, kFkeyMods[group]);
  }
  // The modified cursor keys have extended names whose key codes differ from
  // one terminal description to the next: look them up.
  struct Ext {
    const char* name;
    TermKey key;
  };
  const Ext ext[] = {{"kUP", TermKey::Up},     {"kDN", TermKey::Down},  {"kLFT", TermKey::Left},
                     {"kRIT", TermKey::Right}, {"kHOM", TermKey::Home}, {"kEND", TermKey::End},
                     {"kPRV", TermKey::PgUp},  {"kNXT", TermKey::PgDn}, {"kIC", TermKey::Ins},
                     {"kDC", TermKey::Del}};
  for (const Ext& e : ext) {
    for (int m = 2; m <= 8; ++m) {
      std::string name = e.name;
      if (m > 2) name += std::to_string(m);
      const char* seq = Cap(name.c_str());
      if (seq == nullptr) continue;
      const int code = key_defined(seq);
      if (code > 0 && keymap.find(code) == keymap.end()) {
        int mods = (m - 1) & (kModShift | kModAlt | kModCtrl);
        keymap[code] = TermUnit::Key(e.key, mods);
      }
    }
  }
  // The xterm sequences a terminal description may lack (tmux sends Home as
  // "Esc [ 1 ~" whatever the description says), plain and modified.
  struct Seq {
    const char* seq;
    TermKey key;
  };
  const Seq plain[] = {
      {"\x1b[1~", TermKey::Home}, {"\x1b[4~", TermKey::End},  {"\x1b[7~", TermKey::Home},
      {"\x1b[8~", TermKey::End},  {"\x1bOH", TermKey::Home},  {"\x1bOF", TermKey::End},
      {"\x1b[H", TermKey::Home},  {"\x1b[F", TermKey::End},   {"\x1b[A", TermKey::Up},
      {"\x1b[B", TermKey::Down},  {"\x1b[C", TermKey::Right}, {"\x1b[D", TermKey::Left},
      {"\x1bOA", TermKey::Up},    {"\x1bOB", TermKey::Down},  {"\x1bOC", TermKey::Right},
      {"\x1bOD", TermKey::Left},  {"\x1b[2~", TermKey::Ins},  {"\x1b[3~", TermKey::Del},
      {"\x1b[5~", TermKey::PgUp}, {"\x1b[6~", TermKey::PgDn}, {"\x1b[Z", TermKey::BackTab},
      {"\x1bOP", TermKey::F1},    {"\x1bOQ", TermKey::F2},    {"\x1bOR", TermKey::F3},
      {"\x1bOS", TermKey::F4},    {"\x1b[11~", TermKey::F1},  {"\x1b[12~", TermKey::F2},
      {"\x1b[13~", TermKey::F3},  {"\x1b[14~", TermKey::F4},  {"\x1b[15~", TermKey::F5},
      {"\x1b[17~", TermKey::F6},  {"\x1b[18~", TermKey::F7},  {"\x1b[19~", TermKey::F8},
      {"\x1b[20~", TermKey::F9},  {"\x1b[21~", TermKey::F10}, {"\x1b[23~", TermKey::F11},
      {"\x1b[24~", TermKey::F12},
  };
  for (const Seq& s : plain) Teach(s.seq, s.key, 0);
  struct Letter {
    char final;
    TermKey key;
  };
  const Letter letters[] = {{'A', TermKey::Up},   {'B', TermKey::Down}, {'C', TermKey::Right},
                            {'D', TermKey::Left}, {'H', TermKey::Home}, {'F', TermKey::End},
                            {'P', TermKey::F1},   {'Q', TermKey::F2},   {'R', TermKey::F3},
                            {'S', TermKey::F4}};
  struct Tilde {
    int n;
    TermKey key;
  };
  const Tilde tildes[] = {{2, TermKey::Ins},  {3, TermKey::Del},  {5, TermKey::PgUp},
                          {6, TermKey::PgDn}, {15, TermKey::F5},  {17, TermKey::F6},
                          {18, TermKey::F7},  {19, TermKey::F8},  {20, TermKey::F9},
                          {21, TermKey::F10}, {23, TermKey::F11}, {24, TermKey::F12}};
  for (int m = 2; m <= 8; ++m) {
    const int mods = (m - 1) & (kModShift | kModAlt | kModCtrl);
    for (const Letter& l : letters) {
      const std::string seq = "\x1b[1;" + std::to_string(m) + l.final;
      Teach(seq.c_str(), l.key, mods);
    }
    for (const Tilde& t : tildes) {
      const std::string seq = "\x1b[" + std::to_string(t.n) + ";" + std::to_string(m) + "~";
      Teach(seq.c_str(), t.key, mods);
    }
  }
}

CursesTerminal::Impl::Pen CursesTerminal::Impl::PenOf(const Cell& cell,
                                                      std::string_view& glyph) const {
  const int fg = cell.attr & 15;
  const int bg = (cell.attr >> 4) & 7;
  Pen p;
  p.blink = (cell.attr & 128) != 0;
  uint8_t ch = cell.ch;
  if (colours == 16 || colours == 8) {
    const bool ansi = cap_setaf != nullptr;
    p.fg = ansi ? kCursesColour[fg & 7] : (fg & 7);
    p.bg = ansi ? kCursesColour[bg] : bg;
    if (colours == 16) {
      p.fg += fg & 8;
    } else {
      p.bold = (fg & 8) != 0;
    }
  } else {
    // Monochrome: an attribute becomes what a one-colour screen can show: a
    // light background is reverse video, intensity is bold, foreground 1 on black
    // is underlined, and black on black shows nothing.
    p.rev = bg != 0 && (fg & 7) == 0;
    p.bold = (fg & 8) != 0;
    p.ul = (fg & 7) == 1 && bg == 0;
    if ((fg & 7) == 0 && bg == 0) ch = ' ';
  }
  glyph = utf8 ? kUtf8Glyphs[ch].View() : std::string_view(&kAsciiGlyphs[ch], 1);
  return p;
}

void CursesTerminal::Impl::SetPen(const Pen& want) {
  if (pen_known && pen == want) return;
  // Attributes can only be switched off all together.
  const bool reset = !pen_known || (pen.bold && !want.bold) || (pen.blink && !want.blink) ||
                     (pen.rev && !want.rev) || (pen.ul && !want.ul);
  if (reset) {
    Put(cap_sgr0);
    pen = Pen{};
    pen_known = true;
  }
  if (want.bold && !pen.bold) Put(cap_bold);
  if (want.blink && !pen.blink) Put(cap_blink);
  if (want.rev && !pen.rev) Put(cap_rev);
  if (want.ul && !pen.ul) Put(cap_smul);
  // Invariant: fg is 0-15 and bg 0-7 (PenOf makes them so).
  if (want.fg >= 0 && want.fg != pen.fg) {
    std::string& slot = fg_seq[static_cast<size_t>(want.fg & 15)];
    if (slot.empty())
      PutTo(slot, cap_setaf ? tiparm(cap_setaf, want.fg) : tiparm(cap_setf, want.fg));
    buf += slot;
  }
  if (want.bg >= 0 && want.bg != pen.bg) {
    std::string& slot = bg_seq[static_cast<size_t>(want.bg & 7)];
    if (slot.empty())
      PutTo(slot, cap_setab ? tiparm(cap_setab, want.bg) : tiparm(cap_setb, want.bg));
    buf += slot;
  }
  pen = want;
}

void CursesTerminal::Impl::MoveTo(int row, int col) {
  if (row == at_row && col == at_col) return;
  if (row >= 0 && col >= 0 && row < LINES && col < COLS) {
    if (cup_cols != COLS ||
        cup_seq.size() != static_cast<size_t>(LINES) * static_cast<size_t>(COLS)) {
      cup_cols = COLS;
      cup_seq.assign(static_cast<size_t>(LINES) * static_cast<size_t>(COLS), std::string());
    }
    std::string& slot = cup_seq[static_cast<size_t>(row) * static_cast<size_t>(cup_cols) +
                                static_cast<size_t>(col)];
    if (slot.empty()) PutTo(slot, tiparm(cap_cup, row, col));
    buf += slot;
  } else {
    Put(tiparm(cap_cup, row, col));
  }
  at_row = row;
  at_col = col;
}

void CursesTerminal::Impl::Flush() {
  if (!buf.empty()) Send(buf);
  buf.clear();
}

void CursesTerminal::Impl::ShowNotice(const Screen& screen) {
  if (!notice_shown) {
    Put(cap_sgr0);
    pen = Pen{};
    pen_known = true;
    Put(cap_clear);
    at_row = at_col = -1;
    const std::string lines[] = {
        "Warble Ledger needs a window of at least " + std::to_string(screen.cols) + " x " +
            std::to_string(screen.rows) + " cells;",
        "this one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
        "Please make it larger.",
    };
    int row = 0;
    for (const std::string& l : lines) {
      if (row >= LINES) break;
      MoveTo(row++, 0);
      buf += l.substr(0, static_cast<size_t>(COLS > 1 ? COLS - 1 : 0));
      at_row = at_col = -1;
    }
    if (cursor_mode != 0) Put(cap_civis);
    cursor_mode = 0;
    Flush();
  }
  notice_shown = true;
  repaint = true;
}

void CursesTerminal::Impl::PlaceCursor(const Screen& screen) {
  const bool visible =
      screen.cursor_visible && screen.Contains(screen.cursor_row, screen.cursor_col);
  // A cursor of three or more scan lines is a block, fewer an underline.
  const bool block = screen.cursor_end - screen.cursor_start + 1 >= 3;
  int mode = 0;
  if (visible) {
    MoveTo(screen.cursor_row - 1, screen.cursor_col - 1);
    mode = (block && cursor_shape_cap == nullptr && cap_cvvis != nullptr) ? 2 : 1;
  }
  if (mode != cursor_mode) {
    if (mode == 0) {
      Put(cap_civis);
    } else {
      Put(cap_cnorm);
      if (mode == 2) Put(cap_cvvis);
    }
    cursor_mode = mode;
  }
  // The shape, where the terminal can change it.
  if (cursor_shape_cap != nullptr && mode > 0) {
    const int shape = block ? 1 : 3;  // blinking block or blinking underline
    if (shape != cursor_shape) {
      Put(tiparm(cursor_shape_cap, shape));
      cursor_shape = shape;
    }
  }
}

namespace {

// Cells compare as their bytes, a row at a time.
static_assert(sizeof(Cell) == 2, "a cell is its character and attribute bytes");

// Whether `n` cells from `a` and `b` are the same.
bool SameCells(const Cell* a, const Cell* b, size_t n) {
  return std::memcmp(a, b, n * sizeof(Cell)) == 0;
}

}  // namespace

void CursesTerminal::Present(const Screen& screen) {
  Impl& t = *impl_;
  if (t.suspended) return;
  if (screen.rows <= 0 || screen.cols <= 0 ||
      screen.cells.size() != static_cast<size_t>(screen.rows) * static_cast<size_t>(screen.cols)) {
    return;
  }
  // Nothing changed since the last Present: then it would send nothing, and
  // the program presents at every key read and wait, mostly such a screen.
  if (!t.repaint && g_continued == 0 && t.shown_rows == screen.rows &&
      t.shown_cols == screen.cols && t.placed_row == screen.cursor_row &&
      t.placed_col == screen.cursor_col && t.placed_visible == screen.cursor_visible &&
      t.placed_start == screen.cursor_start && t.placed_end == screen.cursor_end &&
      SameCells(screen.cells.data(), t.shown.data(), screen.cells.size())) {
    return;
  }
  t.Select();
  if (LINES < screen.rows || COLS < screen.cols) {
    t.ShowNotice(screen);
    return;
  }
  t.buf.clear();
  if (g_continued) {
    // Stopped and continued: whatever the shell showed meanwhile is there.
    g_continued = 0;
    t.repaint = true;
  }
  if (t.repaint || t.shown_rows != screen.rows || t.shown_cols != screen.cols) {
    // Start again from a blank terminal (black where the screen does not
    // reach) and send every cell.
    t.Put(t.cap_sgr0);
    t.pen = Impl::Pen{};
    t.pen_known = true;
    if (t.colours > 0) {
      Impl::Pen black;
      black.fg = black.bg = 0;
      t.SetPen(black);
    }
    t.Put(t.cap_clear);
    t.at_row = t.at_col = -1;
    t.shown = screen.cells;
    for (Cell& c : t.shown) c.attr = static_cast<uint8_t>(~c.attr);
    t.shown_rows = screen.rows;
    t.shown_cols = screen.cols;
    t.repaint = false;
    t.notice_shown = false;
  }
  std::string_view glyph;
  const int last_row = LINES - 1;
  const int last_col = COLS - 1;
  for (int r = 0; r < screen.rows; ++r) {
    const size_t base = static_cast<size_t>(r) * static_cast<size_t>(screen.cols);
    if (SameCells(&screen.cells[base], &t.shown[base], static_cast<size_t>(screen.cols))) continue;
    for (int c = 0; c < screen.cols; ++c) {
      const Cell& cell = screen.cells[base + static_cast<size_t>(c)];
      Cell& was = t.shown[base + static_cast<size_t>(c)];
      if (cell == was) continue;
      const bool corner = r == last_row && c == last_col;
      // Writing the terminal's bottom-right cell scrolls a terminal that
      // wraps at once, unless wrapping can be switched off around it.
      if (corner && t.auto_margin && t.cap_rmam == nullptr) continue;
      was = cell;
      const Impl::Pen p = t.PenOf(cell, glyph);
      t.MoveTo(r, c);
      t.SetPen(p);
      if (corner && t.auto_margin) t.Put(t.cap_rmam);
      t.buf += glyph;
      if (corner && t.auto_margin) t.Put(t.cap_smam);
      // After the last column the cursor's place depends on the terminal.
      if (c == last_col) {
        t.at_row = t.at_col = -1;
      } else {
        ++t.at_col;
      }
    }
  }
  t.PlaceCursor(screen);
  t.placed_row = screen.cursor_row;
  t.placed_col = screen.cursor_col;
  t.placed_visible = screen.cursor_visible;
  t.placed_start = screen.cursor_start;
  t.placed_end = screen.cursor_end;
  t.Flush();
}

int CursesTerminal::Impl::ReadAvailable(std::vector<InputEvent>& out) {
  int units = 0;
  g_resized = 0;
  curses_buffered = true;
  // Bounded so that a flood of input cannot keep the program from drawing.
  while (units < 4096) {
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) {
      curses_buffered = false;  // nothing left inside curses either
      break;
    }
    ++units;
    if (r == KEY_CODE_YES) {
      const int code = static_cast<int>(ch);
      if (code == KEY_RESIZE) {
        // Curses has resized its windows and marked them changed; let it
        // settle now, or its next read would redraw them over the screen.
        clearok(curscr, FALSE);
        wnoutrefresh(stdscr);
        doupdate();
        ForgetState();
        InputEvent ev;
        ev.kind = InputEvent::Kind::Resize;
        out.push_back(ev);
        repaint = true;
        notice_shown = false;
        continue;
      }
      if (code == KEY_MOUSE) {
        // Curses matched the start of a mouse report: hand its bytes back.
        decoder.FeedBytes(mouse_prefix, out);
        continue;
      }
      auto it = keymap.find(code);
      if (it != keymap.end()) decoder.Feed(it->second, out);
      continue;
    }
    decoder.Feed(TermUnit::Char(static_cast<char32_t>(ch)), out);
  }
  return units;
}

bool CursesTerminal::Impl::WaitInput(int ms) {
  // The program looks for input several times on its way from one wait to
  // the next (a key, Alt, the mouse buttons); a look without waiting right
  // after the terminal was found quiet finds it quiet still, or the next
  // wait, which always asks, sees what came.
  const auto now = std::chrono::steady_clock::now();
  if (ms <= 0 && quiet_known && now - quiet_at < kQuietFor) return false;
  pollfd p{in_fd, POLLIN, 0};
  const int r = ::poll(&p, 1, ms < 0 ? 0 : ms);
  quiet_known = r == 0;
  if (quiet_known) quiet_at = ms <= 0 ? now : std::chrono::steady_clock::now();
  hung_up = r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  // An interrupted wait is usually a resize: let curses have a look.
  return r > 0 || (r < 0 && errno == EINTR);
}

bool CursesTerminal::Poll(int timeout_ms, std::vector<InputEvent>& out) {
  Impl& t = *impl_;
  if (t.suspended) return false;
  t.Select();
  const size_t before = out.size();
  // Curses is asked only when it may have something: an idle poll is then a
  // single wait on the terminal.
  if (t.curses_buffered || g_resized) t.ReadAvailable(out);
  if (out.size() == before && !t.decoder.Pending()) {
    // A terminal that has hung up is "ready" for ever with nothing to read:
    // waiting on it again would spin, so the program is told it is gone.
    if (t.WaitInput(timeout_ms) && t.ReadAvailable(out) == 0 && t.hung_up) {
      throw TerminalLost();
    }
  }
  // Part of a sequence waits the Esc delay for the rest. A lone Esc has had
  // its delay already when curses has nothing more: curses hands one out only
  // after waiting that long for a following byte, and whatever did follow
  // has been read with it.
  while (t.decoder.Pending()) {
    const bool waited = t.decoder.HoldsLoneEsc() && !t.curses_buffered;
    if (!waited && t.WaitInput(kEscDelayMs) && t.ReadAvailable(out) > 0) continue;
    t.decoder.Flush(out);
  }
  return out.size() > before;
}

void CursesTerminal::Impl::Leave() {
  buf.clear();
  Put(cap_sgr0);
  Put(cap_cnorm);
  Put(cursor_reset_cap);
  if (mouse) buf += kMouseOff;
  // Curses moves the cursor to the bottom line from where it believes the
  // cursor is, which may be by relative motion: put it there first.
  int y = 0;
  int x = 0;
  getyx(curscr, y, x);
  at_row = at_col = -1;
  MoveTo(y, x);
  Flush();
  ForgetState();
  cursor_mode = -1;
  cursor_shape = -1;
  endwin();
  std::fflush(out);
  // The terminal's own screen still holds whatever the last command or the
  // shell before the program printed; what runs next starts on a clear one.
  Put(cap_sgr0);
  if (cap_clear != nullptr) {
    Put(cap_clear);
  } else if (cap_cup != nullptr) {
    Put(tiparm(cap_cup, 0, 0));
  }
  Flush();
}

void CursesTerminal::Suspend() {
  Impl& t = *impl_;
  if (t.suspended) return;
  t.Select();
  t.Leave();
  t.suspended = true;
}

void CursesTerminal::Resume() {
  Impl& t = *impl_;
  if (!t.suspended) return;
  t.Select();
  t.suspended = false;
  reset_prog_mode();
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  if (t.mouse) t.SetMouse(true);
  // What the shell left on the terminal is unknown: repaint everything.
  t.ForgetState();
  t.repaint = true;
  t.notice_shown = false;
  t.cursor_mode = -1;
  t.cursor_shape = -1;
}

void CursesTerminal::WriteSuspended(int row, int col, const std::string& text, int attr) {
  Impl& t = *impl_;
  if (!t.suspended || t.cap_cup == nullptr || row < 1 || col < 1) return;
  t.Select();
  t.buf.clear();
  t.ForgetState();
  t.MoveTo(row - 1, col - 1);
  std::string_view glyph;
  for (const char ch : text) {
    const Cell cell{static_cast<uint8_t>(ch), static_cast<uint8_t>(attr)};
    t.SetPen(t.PenOf(cell, glyph));
    t.buf += glyph;
  }
  // The command gets the terminal's plain pen and the top of the screen.
  t.Put(t.cap_sgr0);
  t.Put(tiparm(t.cap_cup, 0, 0));
  t.Flush();
  t.ForgetState();
}

CursesTerminal::~CursesTerminal() {
  if (!impl_ || impl_->screen == nullptr) return;
  if (g_exit_restore.fd == impl_->out_fd) g_exit_armed = 0;
  Impl& t = *impl_;
  t.Select();
  if (!t.suspended) t.Leave();
  delscreen(t.screen);
  g_selected = nullptr;
}

bool CursesTerminal::HasColour() const { return impl_->colours > 0; }

bool CursesTerminal::HasMouse() const { return impl_->mouse; }

void CursesTerminal::Beep() {
  if (impl_->suspended) return;
  impl_->Select();
  beep();
}

int CursesTerminal::Rows() const {
  impl_->Select();
  return LINES;
}

int CursesTerminal::Cols() const {
  impl_->Select();
  return COLS;
}

}  // namespace warble
