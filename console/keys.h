// Terminal input to PC keys: turns what a terminal sends (characters, key
// codes the terminal library already recognised, raw escape sequences it did
// not, SGR and X10 mouse reports) into the PC key strings the program reads
// (one character, or character 0 followed by a scan code) and into mouse
// events at a cell. Pure and curses-free, so it can be tested and fuzzed on
// plain data; the curses backend maps its own key codes onto `TermKey` first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace warble {

// The named keys a terminal reports, independent of any terminal library.
// clang-format off
enum class TermKey : int {
  None = 0,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BackTab,    // Shift-Tab
  Backspace,  // the terminal library's backspace key code
  Enter,      // keypad Enter
  Center,     // keypad 5 without Num Lock: no PC key, ignored
};
// clang-format on

// Modifier bits in xterm's encoding minus one: 1 Shift, 2 Alt, 4 Ctrl.
enum KeyMods : int { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// One unit of terminal input: a Unicode character, or a named key with
// modifiers, as the curses backend reads it.
struct TermUnit {
  bool is_key = false;
  char32_t ch = 0;  // !is_key: the character
  TermKey key = TermKey::None;
  int mods = 0;  // is_key: KeyMods bits
  static TermUnit Char(char32_t c) { return TermUnit{false, c, TermKey::None, 0}; }
  static TermUnit Key(TermKey k, int m = 0) { return TermUnit{true, 0, k, m}; }
};

// The PC key string of a named key with modifiers; empty when the PC has no
// such key (the key is then ignored).
std::string PcKeyString(TermKey key, int mods);

// The PC key string of Alt with a character (Alt-A is 0 and scan code 30,
// Alt-1 is 0 and 120); empty when the character has no Alt scan code.
std::string AltCharKeyString(char32_t c);

// A PC key string for a scan code: character 0 followed by `scan`.
inline std::string ScanKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Decodes a stream of terminal input units into InputEvents. Escape sequences
// may arrive split across reads, so the decoder keeps an unfinished sequence
// until more input or Flush (called when the terminal stayed quiet for the Esc
// delay: a lone Esc is then the Esc key, Esc + '[' is Alt-[).
class KeyDecoder {
 public:
  // Feeds one unit; complete events are appended to `out`.
  void Feed(const TermUnit& unit, std::vector<InputEvent>& out);
  // Feeds raw bytes, UTF-8 decoded (malformed bytes are dropped).
  void FeedBytes(std::string_view bytes, std::vector<InputEvent>& out);
  // Ends whatever sequence is unfinished: input has paused.
  void Flush(std::vector<InputEvent>& out);
  // Whether an unfinished sequence waits for more input.
  bool Pending() const { return state_ != State::Ground; }
  // Whether what waits is an Esc alone, nothing of a sequence after it yet.
  bool HoldsLoneEsc() const { return state_ == State::Esc; }
  // The mouse buttons (driver bits) held according to the reports so far.
  int ButtonsHeld() const { return buttons_; }

 private:
  enum class State { Ground, Esc, Csi, CsiDiscard, Ss3, X10Mouse, LinuxF };
  // Feeds a unit in the ground state, with `alt` when an Esc preceded it.
  void Ground(const TermUnit& unit, bool alt, std::vector<InputEvent>& out);
  // Finishes a CSI sequence whose final byte is `final`.
  void FinishCsi(char final, std::vector<InputEvent>& out);
  // Finishes an SS3 sequence (Esc O) whose final byte is `final`.
  void FinishSs3(char final, std::vector<InputEvent>& out);
  // Reports a mouse event from an SGR or X10 button byte and 1-based cell.
  void Mouse(int b, int col, int row, bool release, std::vector<InputEvent>& out);
  // Appends a key event.
  static void Emit(std::string key, bool alt, std::vector<InputEvent>& out);

  State state_ = State::Ground;
  bool esc_alt_ = false;    // an extra Esc came before the sequence (Alt + key)
  std::string seq_;         // parameter and intermediate bytes collected so far
  int x10_[3] = {0, 0, 0};  // X10 mouse report: button byte, column, row
  int x10_count_ = 0;
  int buttons_ = 0;
  std::string utf8_;  // FeedBytes: an unfinished UTF-8 character
};

// Convenience for tests and fuzzing: decodes a whole byte string, flushing at
// its end, and returns the events.
std::vector<InputEvent> DecodeKeys(std::string_view bytes);

}  // namespace warble
