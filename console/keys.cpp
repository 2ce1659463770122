// Terminal input to PC key strings and mouse events.
#include "console/keys.h"

#include "console/cp437.h"

namespace warble {

namespace {

// Scan codes of one named key: plain, with Shift (the same as plain for the
// cursor keys), with Ctrl, with Alt.
struct ScanRow {
  TermKey key;
  int plain, shift, ctrl, alt;
};

constexpr ScanRow kScanRows[] = {
    {TermKey::Up, 72, 72, 141, 152},    {TermKey::Down, 80, 80, 145, 160},
    {TermKey::Left, 75, 75, 115, 155},  {TermKey::Right, 77, 77, 116, 157},
    {TermKey::Home, 71, 71, 119, 151},  {TermKey::End, 79, 79, 117, 159},
    {TermKey::PgUp, 73, 73, 132, 153},  {TermKey::PgDn, 81, 81, 118, 161},
    {TermKey::Ins, 82, 82, 146, 162},   {TermKey::Del, 83, 83, 147, 163},
    {TermKey::F1, 59, 84, 94, 104},     {TermKey::F2, 60, 85, 95, 105},
    {TermKey::F3, 61, 86, 96, 106},     {TermKey::F4, 62, 87, 97, 107},
    {TermKey::F5, 63, 88, 98, 108},     {TermKey::F6, 64, 89, 99, 109},
    {TermKey::F7, 65, 90, 100, 110},    {TermKey::F8, 66, 91, 101, 111},
    {TermKey::F9, 67, 92, 102, 112},    {TermKey::F10, 68, 93, 103, 113},
    {TermKey::F11, 133, 135, 137, 139}, {TermKey::F12, 134, 136, 138, 140},
    {TermKey::BackTab, 15, 15, 15, 15},
};

// The Alt scan codes of the letter rows, digits and punctuation keys.
int AltScan(char32_t c) {
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  static constexpr std::string_view kTop = "QWERTYUIOP";
  static constexpr std::string_view kMiddle = "ASDFGHJKL";
  static constexpr std::string_view kBottom = "ZXCVBNM";
  static constexpr std::string_view kDigits = "1234567890";
  if (c >= 0x80) return 0;
  const char ch = static_cast<char>(c);
  if (auto p = kTop.find(ch); p != std::string_view::npos) return 16 + static_cast<int>(p);
  if (auto p = kMiddle.find(ch); p != std::string_view::npos) return 30 + static_cast<int>(p);
  if (auto p = kBottom.find(ch); p != std::string_view::npos) return 44 + static_cast<int>(p);
  if (auto p = kDigits.find(ch); p != std::string_view::npos) return 120 + static_cast<int>(p);
  switch (ch) {
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case 8:
    case 127: return 14;  // Alt-Backspace
    case 10:
    case 13: return 28;  // Alt-Enter
    case 27: return 1;   // Alt-Esc
    case 9: return 165;  // Alt-Tab
    default: return 0;
  }
}

// The ordinary PC key of a character, or "" when the code page lacks it.
std::string CharKey(char32_t c) {
  if (c == 127 || c == 8) return "\b";
  if (c == 10 || c == 13) return "\r";
  if (c == 0) return ScanKey(3);  // Ctrl-@ is the key string of Ctrl-2
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  const int cp = UnicodeToCp437(c);
  if (cp <= 0) return "";
  return std::string(1, static_cast<char>(cp));
}

// Parses the numeric parameters of a CSI sequence ("1;5", "<0;10;3").
std::vector<int> Params(std::string_view s) {
  std::vector<int> out;
  int value = -1;    // -1: parameter left empty
  bool sub = false;  // inside a ':' sub-parameter, which is ignored
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') {
      if (sub) continue;
      if (value < 0) value = 0;
      if (value < 100000) value = value * 10 + (ch - '0');
    } else if (ch == ';') {
      out.push_back(value);
      value = -1;
      sub = false;
    } else if (ch == ':') {
      sub = true;
    }
  }
  out.push_back(value);
  return out;
}

// The key of a "CSI n ~" sequence (vt220 and rxvt numbering).
TermKey TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return TermKey::Home;
    case 2: return TermKey::Ins;
    case 3: return TermKey::Del;
    case 4:
    case 8: return TermKey::End;
    case 5: return TermKey::PgUp;
    case 6: return TermKey::PgDn;
    case 11: return TermKey::F1;
    case 12: return TermKey::F2;
    case 13: return TermKey::F3;
    case 14: return TermKey::F4;
    case 15: return TermKey::F5;
    case 17: return TermKey::F6;
    case 18: return TermKey::F7;
    case 19: return TermKey::F8;
    case 20: return TermKey::F9;
    case 21: return TermKey::F10;
    case 23: return TermKey::F11;
    case 24: return TermKey::F12;
    default: return TermKey::None;
  }
}

// The key of a final letter shared by CSI and SS3 sequences.
TermKey LetterKey(char final) {
  switch (final) {
    case 'A': return TermKey::Up;
    case 'B': return TermKey::Down;
    case 'C': return TermKey::Right;
    case 'D': return TermKey::Left;
    case 'H': return TermKey::Home;
    case 'F': return TermKey::End;
    case 'E': return TermKey::Center;
    case 'P': return TermKey::F1;
    case 'Q': return TermKey::F2;
    case 'R': return TermKey::F3;
    case 'S': return TermKey::F4;
    case 'Z': return TermKey::BackTab;
    default: return TermKey::None;
  }
}

// Turns xterm's modifier parameter (1 + bits) into KeyMods; Meta counts as Alt.
int ModsOf(int param) {
  if (param < 2 || param > 256) return 0;
  const int bits = param - 1;
  int mods = bits & (kModShift | kModAlt | kModCtrl);
  if (bits & 8) mods |= kModAlt;
  return mods;
}

// A sane cell coordinate from a mouse report.
int Coord(int v) {
  if (v < 1) return 1;
  if (v > 9999) return 9999;
  return v;
}

}  // namespace

std::string PcKeyString(TermKey key, int mods) {
  switch (key) {
    case TermKey::None:
    case TermKey::Center: return "";
    case TermKey::Backspace: return (mods & kModAlt) ? ScanKey(14) : "\b";
    case TermKey::Enter: return (mods & kModAlt) ? ScanKey(28) : "\r";
    default: break;
  }
  for (const ScanRow& r : kScanRows) {
    if (r.key != key) continue;
    if (mods & kModAlt) return ScanKey(r.alt);
    if (mods & kModCtrl) return ScanKey(r.ctrl);
    if (mods & kModShift) return ScanKey(r.shift);
    return ScanKey(r.plain);
  }
  return "";
}

std::string AltCharKeyString(char32_t c) {
  const int scan = AltScan(c);
  return scan ? ScanKey(scan) : "";
}

void KeyDecoder::Emit(std::string key, bool alt, std::vector<InputEvent>& out) {
  if (key.empty()) return;
  InputEvent ev;
  ev.kind = InputEvent::Kind::Key;
  ev.key = std::move(key);
  ev.alt = alt;
  out.push_back(std::move(ev));
}

void KeyDecoder::Ground(const TermUnit& unit, bool alt, std::vector<InputEvent>& out) {
  if (unit.is_key) {
    const int mods = unit.mods | (alt ? kModAlt : 0);
    Emit(PcKeyString(unit.key, mods), (mods & kModAlt) != 0, out);
    return;
  }
  if (alt) {
    std::string scan = AltCharKeyString(unit.ch);
    if (!scan.empty()) {
      Emit(std::move(scan), true, out);
      return;
    }
  }
  Emit(CharKey(unit.ch), alt, out);
}

void KeyDecoder::Feed(const TermUnit& unit, std::vector<InputEvent>& out) {
  const bool is_char = !unit.is_key;
  const char32_t c = unit.ch;
  switch (state_) {
    case State::Ground:
      if (is_char && c == 27) {
        state_ = State::Esc;
        esc_alt_ = false;
      } else {
        Ground(unit, false, out);
      }
      return;

    case State::Esc:
      if (is_char && c == '[') {
        state_ = State::Csi;
        seq_.clear();
      } else if (is_char && c == 'O') {
        state_ = State::Ss3;
        seq_.clear();
      } else if (is_char && c == 27) {
        // Esc Esc may start an Alt-modified sequence; a third Esc settles
        // that the first was a key of its own.
        if (esc_alt_) Emit("\x1b", false, out);
        esc_alt_ = true;
      } else {
        state_ = State::Ground;
        if (esc_alt_) Emit("\x1b", false, out);
        esc_alt_ = false;
        Ground(unit, true, out);
      }
      return;

    case State::Csi:
      if (is_char && seq_.empty() && c == 'M') {
        state_ = State::X10Mouse;
        x10_count_ = 0;
        return;
      }
      if (is_char && seq_.empty() && c == '[') {
        state_ = State::LinuxF;
        return;
      }
      if (is_char && c >= 0x20 && c <= 0x3F) {
        seq_.push_back(static_cast<char>(c));
        if (seq_.size() > 32) state_ = State::CsiDiscard;
        return;
      }
      if (is_char && c >= 0x40 && c <= 0x7E) {
        state_ = State::Ground;
        FinishCsi(static_cast<char>(c), out);
        esc_alt_ = false;
        return;
      }
      break;  // anything else breaks the sequence off

    case State::CsiDiscard:
      if (is_char && c >= 0x20 && c <= 0x3F) return;
      if (is_char && c >= 0x40 && c <= 0x7E) {
        state_ = State::Ground;
        esc_alt_ = false;
        return;
      }
      break;

    case State::Ss3:
      if (is_char && ((c >= '0' && c <= '9') || c == ';') && seq_.size() < 8) {
        seq_.push_back(static_cast<char>(c));
        return;
      }
      if (is_char && c >= 0x40 && c <= 0x7E) {
        state_ = State::Ground;
        FinishSs3(static_cast<char>(c), out);
        esc_alt_ = false;
        return;
      }
      break;

    case State::X10Mouse:
      if (is_char && c >= 32 && c < 32 + 10000) {
        x10_[x10_count_++] = static_cast<int>(c) - 32;
        if (x10_count_ == 3) {
          state_ = State::Ground;
          esc_alt_ = false;
          const int b = x10_[0];
          Mouse(b, x10_[1], x10_[2], (b & 3) == 3 && !(b & 32), out);
        }
        return;
      }
      break;

    case State::LinuxF:
      state_ = State::Ground;
      esc_alt_ = false;
      if (is_char && c >= 'A' && c <= 'E') {
        const TermKey k = static_cast<TermKey>(static_cast<int>(TermKey::F1) + (c - 'A'));
        Emit(PcKeyString(k, 0), false, out);
        return;
      }
      break;
  }
  // The unfinished sequence was broken off by a unit that cannot belong to
  // it: whatever was collected is dropped (a bare "Esc [" or "Esc O" was the
  // Alt key with that character) and the unit is read afresh.
  const bool bare = seq_.empty() && (state_ == State::Csi || state_ == State::Ss3);
  const char32_t opener = state_ == State::Csi ? U'[' : U'O';
  state_ = State::Ground;
  seq_.clear();
  if (bare) Ground(TermUnit::Char(opener), true, out);
  esc_alt_ = false;
  Feed(unit, out);
}

void KeyDecoder::FinishCsi(char final, std::vector<InputEvent>& out) {
  const std::string seq = std::move(seq_);
  seq_.clear();
  if (!seq.empty() && seq[0] == '<') {
    if (final != 'M' && final != 'm') return;
    const std::vector<int> p = Params(std::string_view(seq).substr(1));
    if (p.size() != 3 || p[0] < 0 || p[1] < 0 || p[2] < 0) return;
    Mouse(p[0], p[1], p[2], final == 'm', out);
    return;
  }
  // Other private sequences (focus reports, device answers) carry no key.
  if (!seq.empty() && (seq[0] == '?' || seq[0] == '>' || seq[0] == '=')) return;
  for (char ch : seq) {
    if (ch < '0' || ch > ';') return;  // intermediates: not a key
  }
  const std::vector<int> p = Params(seq);
  const int first = p[0] < 0 ? 1 : p[0];
  int mods = p.size() > 1 ? ModsOf(p[1]) : 0;
  if (esc_alt_) mods |= kModAlt;
  TermKey key = TermKey::None;
  switch (final) {
    case '~': key = TildeKey(first); break;
    case '^':  // rxvt: Ctrl
      key = TildeKey(first);
      mods |= kModCtrl;
      break;
    case '$':  // rxvt: Shift
      key = TildeKey(first);
      mods |= kModShift;
      break;
    case '@':  // rxvt: Ctrl-Shift
      key = TildeKey(first);
      mods |= kModCtrl | kModShift;
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift-arrows
      key = LetterKey(static_cast<char>(final - 'a' + 'A'));
      mods |= kModShift;
      break;
    case 'u': {  // "CSI code ; mods u": a character with modifiers
      const char32_t ch = static_cast<char32_t>(first);
      if (p[0] < 0 || ch > 0x10FFFF) return;
      char32_t c = ch;
      if ((mods & kModCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
        c = (c & 0x1F);
      }
      Ground(TermUnit::Char(c), (mods & kModAlt) != 0, out);
      return;
    }
    default: key = LetterKey(final); break;
  }
  if (key == TermKey::None) return;
  Emit(PcKeyString(key, mods), (mods & kModAlt) != 0, out);
}

void KeyDecoder::FinishSs3(char final, std::vector<InputEvent>& out) {
  const std::vector<int> p = Params(seq_);
  seq_.clear();
  // "Esc O 5 P" (old xterm) and "Esc O 1;5 P" both carry the modifier last.
  int mods = ModsOf(p.back());
  if (esc_alt_) mods |= kModAlt;
  const bool alt = (mods & kModAlt) != 0;
  // The keypad in application mode.
  if (final >= 'p' && final <= 'y') {
    Ground(TermUnit::Char(static_cast<char32_t>('0' + (final - 'p'))), alt, out);
    return;
  }
  switch (final) {
    case 'M': Emit(PcKeyString(TermKey::Enter, mods), alt, out); return;
    case 'j': Ground(TermUnit::Char('*'), alt, out); return;
    case 'k': Ground(TermUnit::Char('+'), alt, out); return;
    case 'l': Ground(TermUnit::Char(','), alt, out); return;
    case 'm': Ground(TermUnit::Char('-'), alt, out); return;
    case 'n': Ground(TermUnit::Char('.'), alt, out); return;
    case 'o': Ground(TermUnit::Char('/'), alt, out); return;
    case 'X': Ground(TermUnit::Char('='), alt, out); return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Ctrl-arrows
      Emit(PcKeyString(LetterKey(static_cast<char>(final - 'a' + 'A')), mods | kModCtrl), alt, out);
      return;
    default: break;
  }
  const TermKey key = LetterKey(final);
  if (key == TermKey::None) return;
  Emit(PcKeyString(key, mods), alt, out);
}

void KeyDecoder::Mouse(int b, int col, int row, bool release, std::vector<InputEvent>& out) {
  if (b & (64 | 128)) return;  // wheel and extra buttons: the program has no use for them
  static constexpr int kDriverButton[3] = {0, 2, 1};  // left, middle, right
  const int base = b & 3;
  InputEvent ev;
  ev.kind = InputEvent::Kind::Mouse;
  ev.col = Coord(col);
  ev.row = Coord(row);
  if (b & 32) {
    ev.action = InputEvent::MouseAction::Move;
    ev.button = base < 3 ? kDriverButton[base] : 0;
  } else if (base == 3) {
    // X10 reports do not say which button went up: all of them did.
    ev.action = InputEvent::MouseAction::Release;
    ev.button = 0;
    for (int i = 0; i < 3; ++i) {
      if (buttons_ & (1 << i)) {
        ev.button = i;
        break;
      }
    }
    buttons_ = 0;
  } else if (release) {
    ev.action = InputEvent::MouseAction::Release;
    ev.button = kDriverButton[base];
    buttons_ &= ~(1 << ev.button);
  } else {
    ev.action = InputEvent::MouseAction::Press;
    ev.button = kDriverButton[base];
    buttons_ |= 1 << ev.button;
  }
  ev.buttons = buttons_;
  out.push_back(std::move(ev));
}

void KeyDecoder::Flush(std::vector<InputEvent>& out) {
  utf8_.clear();
  switch (state_) {
    case State::Ground: break;
    case State::Esc:
      Emit("\x1b", false, out);
      if (esc_alt_) Emit("\x1b", false, out);
      break;
    case State::Csi:
    case State::Ss3:
      // A bare "Esc [" or "Esc O" with nothing after it was typed as Alt-[ or
      // Alt-O; a partial sequence is dropped.
      if (esc_alt_) Emit("\x1b", false, out);
      if (seq_.empty()) Ground(TermUnit::Char(state_ == State::Csi ? U'[' : U'O'), true, out);
      break;
    case State::CsiDiscard:
    case State::X10Mouse:
    case State::LinuxF: break;
  }
  state_ = State::Ground;
  esc_alt_ = false;
  seq_.clear();
}

void KeyDecoder::FeedBytes(std::string_view bytes, std::vector<InputEvent>& out) {
  utf8_.append(bytes);
  std::string_view rest = utf8_;
  while (!rest.empty()) {
    const auto b0 = static_cast<uint8_t>(rest[0]);
    size_t need = 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
      need = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
      need = 3;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
      need = 4;
    if (rest.size() < need) {
      // Wait for the rest of the character unless what came already is wrong.
      bool plausible = true;
      for (size_t i = 1; i < rest.size(); ++i) {
        if ((static_cast<uint8_t>(rest[i]) & 0xC0) != 0x80) plausible = false;
      }
      if (plausible) break;
    }
    bool ok = false;
    const char32_t u = DecodeUtf8(rest, ok);
    if (ok) Feed(TermUnit::Char(u), out);
  }
  utf8_.erase(0, utf8_.size() - rest.size());
}

std::vector<InputEvent> DecodeKeys(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<InputEvent> out;
  decoder.FeedBytes(bytes, out);
  decoder.Flush(out);
  return out;
}

}  // namespace warble
