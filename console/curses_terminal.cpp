// The ncursesw backend. Curses keeps its own copy of what the terminal shows
// and sends only differences; on top of that this file keeps the last Screen it
// handed over, so a Present that changed one cell does one cell's work. Keys
// come from curses with keypad translation on; whatever curses does not know
// (modified keys missing from the terminal description, SGR mouse reports)
// arrives as plain characters and the KeyDecoder reassembles it.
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
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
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
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
  return s;
}

// The character shown for a byte when no UTF-8 locale exists: the line
// drawing becomes ASCII so a form stays readable.
char AsciiFallback(uint8_t c) {
  if (c >= 32 && c < 127) return static_cast<char>(c);
  if (c == 179 || c == 186) return '|';
  if (c == 196 || c == 205) return '-';
  if (c >= 180 && c <= 218) return '+';
  if ((c >= 176 && c <= 178) || (c >= 219 && c <= 223) || c == 254) return '#';
  if (c == 0 || c == 255) return ' ';
  return '?';
}

}  // namespace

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
  std::string mouse_prefix;  // kmous, should curses still report KEY_MOUSE

  // What the terminal shows, as far as this backend knows.
  std::vector<Cell> shown;
  int shown_rows = 0;
  int shown_cols = 0;
  bool repaint = true;  // next Present sends every cell
  bool notice_shown = false;
  int cursor_mode = -1;   // last curs_set value
  int cursor_shape = -1;  // last Ss parameter

  KeyDecoder decoder;
  std::unordered_map<int, TermUnit> keymap;  // curses key code -> named key
  int next_private_key = kPrivateKeyBase;

  // Makes this terminal the one curses works on.
  void Select() const { set_term(screen); }
  // Sends bytes past curses, after anything curses has buffered.
  void Send(const char* bytes) const;
  // Sets up keys, colours, mouse after newterm.
  void Start();
  // Builds the curses key code table.
  void BuildKeymap();
  // Teaches curses `seq` as `key` unless it knows the sequence already.
  void Teach(const char* seq, TermKey key, int mods);
  // Chooses the colour mode and sets up the colour pairs.
  void StartColours();
  // The curses rendition of one cell.
  cchar_t Render(const Cell& cell) const;
  // Shows the notice of a terminal too small for the screen.
  void ShowNotice(const Screen& screen);
  // Sets cursor position, visibility and shape for `screen`.
  void PlaceCursor(const Screen& screen);
  // Reads whatever curses has, feeding the decoder; returns units read.
  int ReadAvailable(std::vector<InputEvent>& out);
  // Waits up to `ms` for input on the terminal; true when some is there.
  bool WaitInput(int ms) const;
  // Mouse reporting on or off.
  void SetMouse(bool on) const { Send(on ? kMouseOn : kMouseOff); }
};

void CursesTerminal::Impl::Send(const char* bytes) const {
  std::fflush(out);
  size_t left = std::strlen(bytes);
  while (left > 0) {
    const ssize_t n = ::write(out_fd, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that went away: nothing more to do
    bytes += n;
    left -= static_cast<size_t>(n);
  }
}

bool CursesTerminal::SetUpLocale() {
  std::setlocale(LC_ALL, "");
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
    throw std::runtime_error("Warble Ledger needs a terminal: standard input and output must be one");
  }
  const char* name = term != nullptr ? term : std::getenv("TERM");
  if (name == nullptr || *name == '\0') name = "ansi";
  impl_->term_name = name;
  set_escdelay(kEscDelayMs);
  impl_->screen = newterm(name, out, in);
  if (impl_->screen == nullptr) {
    throw std::runtime_error("Warble Ledger cannot drive this terminal (TERM=" +
                             impl_->term_name + ")");
  }
  impl_->Start();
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
  if (mouse) SetMouse(true);
}

void CursesTerminal::Impl::StartColours() {
  colours = 0;
  if (!has_colors()) return;
  if (start_color() == ERR) return;
  // Pair 0 must be black on black like every other pair bg * 16 + fg.
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    colours = 16;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        const int pair = bg * 16 + fg;
        if (pair == 0) continue;
        init_pair(static_cast<short>(pair),
                  static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
      }
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours = 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        const int pair = bg * 8 + fg;
        if (pair == 0) continue;
        init_pair(static_cast<short>(pair), kCursesColour[fg], kCursesColour[bg]);
      }
    }
  }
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
  for (const Std& k : std_keys) keymap[k.code] = TermUnit::Key(k.key, k.mods);
  // The Linux console describes Ctrl-Z as its suspend key; in raw mode it is
  // just the key 26.
  keymap[KEY_SUSPEND] = TermUnit::Char(26);
  // Function keys 13 and up are the modified F-keys in xterm's numbering:
  // 12 each for Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift.
  static constexpr int kFkeyMods[] = {0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt,
                                      kModAlt | kModShift};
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
  const Ext ext[] = {{"kUP", TermKey::Up},    {"kDN", TermKey::Down},  {"kLFT", TermKey::Left},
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

cchar_t CursesTerminal::Impl::Render(const Cell& cell) const {
  const int fg = cell.attr & 15;
  const int bg = (cell.attr >> 4) & 7;
  attr_t attrs = (cell.attr & 128) ? A_BLINK : A_NORMAL;
  short pair = 0;
  uint8_t ch = cell.ch;
  if (colours == 16) {
    pair = static_cast<short>(bg * 16 + fg);
  } else if (colours == 8) {
    pair = static_cast<short>(bg * 8 + (fg & 7));
    if (fg & 8) attrs |= A_BOLD;
  } else {
    // Monochrome, as the PC's monochrome adapter drew attributes: a light
    // background is reverse video, intensity is bold, foreground 1 on black
    // is underlined, and black on black shows nothing.
    if (bg != 0 && (fg & 7) == 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    if ((fg & 7) == 1 && bg == 0) attrs |= A_UNDERLINE;
    if ((fg & 7) == 0 && bg == 0) ch = ' ';
  }
  wchar_t text[2] = {0, 0};
  if (utf8) {
    text[0] = static_cast<wchar_t>(Cp437ToUnicode(ch));
  } else {
    text[0] = static_cast<wchar_t>(static_cast<unsigned char>(AsciiFallback(ch)));
  }
  cchar_t cc;
  std::memset(&cc, 0, sizeof cc);
  setcchar(&cc, text, attrs, pair, nullptr);
  return cc;
}

void CursesTerminal::Impl::ShowNotice(const Screen& screen) {
  if (!notice_shown) {
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    const std::string lines[] = {
        "Warble Ledger needs a window of at least " + std::to_string(screen.cols) + " x " +
            std::to_string(screen.rows) + " cells;",
        "this one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
        "Please make it larger.",
    };
    int row = 0;
    for (const std::string& l : lines) {
      if (row >= LINES) break;
      mvwaddnstr(stdscr, row++, 0, l.c_str(), COLS);
    }
    curs_set(0);
    cursor_mode = 0;
    wnoutrefresh(stdscr);
    doupdate();
  }
  notice_shown = true;
  repaint = true;
}

void CursesTerminal::Impl::PlaceCursor(const Screen& screen) {
  const bool visible = screen.cursor_visible && screen.Contains(screen.cursor_row, screen.cursor_col);
  // A cursor of three or more scan lines is a block, fewer an underline.
  const bool block = screen.cursor_end - screen.cursor_start + 1 >= 3;
  int mode = 0;
  if (visible) {
    wmove(stdscr, screen.cursor_row - 1, screen.cursor_col - 1);
    mode = (block && cursor_shape_cap == nullptr) ? 2 : 1;
  }
  if (mode != cursor_mode) {
    if (curs_set(mode) == ERR && mode == 2) curs_set(1);
    cursor_mode = mode;
  }
}

void CursesTerminal::Present(const Screen& screen) {
  Impl& t = *impl_;
  if (t.suspended) return;
  t.Select();
  if (screen.rows <= 0 || screen.cols <= 0 ||
      screen.cells.size() != static_cast<size_t>(screen.rows) * static_cast<size_t>(screen.cols)) {
    return;
  }
  if (LINES < screen.rows || COLS < screen.cols) {
    t.ShowNotice(screen);
    return;
  }
  if (t.repaint || t.shown_rows != screen.rows || t.shown_cols != screen.cols) {
    // Start again from a blank terminal: every cell differs from what we
    // remember, and curses must not trust what it thinks is shown.
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    clearok(curscr, TRUE);
    t.shown = screen.cells;
    for (Cell& c : t.shown) c.attr = static_cast<uint8_t>(~c.attr);
    t.shown_rows = screen.rows;
    t.shown_cols = screen.cols;
    t.repaint = false;
    t.notice_shown = false;
    t.cursor_mode = -1;
  }
  std::vector<cchar_t> run;
  run.reserve(static_cast<size_t>(screen.cols));
  for (int r = 0; r < screen.rows; ++r) {
    const size_t base = static_cast<size_t>(r) * static_cast<size_t>(screen.cols);
    int c = 0;
    while (c < screen.cols) {
      if (screen.cells[base + c] == t.shown[base + c]) {
        ++c;
        continue;
      }
      // A run of changed cells goes to curses in one call that does not move
      // the cursor, so even the bottom-right cell is written without scrolling.
      const int start = c;
      run.clear();
      while (c < screen.cols && !(screen.cells[base + c] == t.shown[base + c])) {
        run.push_back(t.Render(screen.cells[base + c]));
        t.shown[base + c] = screen.cells[base + c];
        ++c;
      }
      mvwadd_wchnstr(stdscr, r, start, run.data(), static_cast<int>(run.size()));
    }
  }
  t.PlaceCursor(screen);
  wnoutrefresh(stdscr);
  doupdate();
  // The cursor's shape goes past curses, which has no call for it.
  if (t.cursor_shape_cap != nullptr && t.cursor_mode > 0) {
    const bool block = screen.cursor_end - screen.cursor_start + 1 >= 3;
    const int shape = block ? 1 : 3;  // blinking block or blinking underline
    if (shape != t.cursor_shape) {
      if (const char* s = tiparm(t.cursor_shape_cap, shape)) t.Send(s);
      t.cursor_shape = shape;
    }
  }
}

int CursesTerminal::Impl::ReadAvailable(std::vector<InputEvent>& out) {
  int units = 0;
  // Bounded so that a flood of input cannot keep the program from drawing.
  while (units < 4096) {
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) break;
    ++units;
    if (r == KEY_CODE_YES) {
      const int code = static_cast<int>(ch);
      if (code == KEY_RESIZE) {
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

bool CursesTerminal::Impl::WaitInput(int ms) const {
  pollfd p{in_fd, POLLIN, 0};
  const int r = ::poll(&p, 1, ms < 0 ? 0 : ms);
  // An interrupted wait is usually a resize: let curses have a look.
  return r > 0 || (r < 0 && errno == EINTR);
}

bool CursesTerminal::Poll(int timeout_ms, std::vector<InputEvent>& out) {
  Impl& t = *impl_;
  if (t.suspended) return false;
  t.Select();
  const size_t before = out.size();
  t.ReadAvailable(out);
  if (out.size() == before && !t.decoder.Pending()) {
    if (t.WaitInput(timeout_ms)) t.ReadAvailable(out);
  }
  // An Esc, or part of a sequence, waits the Esc delay for the rest.
  while (t.decoder.Pending()) {
    if (t.WaitInput(kEscDelayMs) && t.ReadAvailable(out) > 0) continue;
    t.decoder.Flush(out);
  }
  return out.size() > before;
}

void CursesTerminal::Suspend() {
  Impl& t = *impl_;
  if (t.suspended) return;
  t.Select();
  if (t.mouse) t.SetMouse(false);
  if (t.cursor_reset_cap != nullptr) t.Send(t.cursor_reset_cap);
  curs_set(1);
  endwin();
  std::fflush(t.out);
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
  t.repaint = true;
  t.notice_shown = false;
  t.cursor_mode = -1;
  t.cursor_shape = -1;
}

CursesTerminal::~CursesTerminal() {
  if (!impl_ || impl_->screen == nullptr) return;
  Impl& t = *impl_;
  t.Select();
  if (!t.suspended) {
    if (t.mouse) t.SetMouse(false);
    if (t.cursor_reset_cap != nullptr) t.Send(t.cursor_reset_cap);
    curs_set(1);
    endwin();
  }
  std::fflush(t.out);
  delscreen(t.screen);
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
