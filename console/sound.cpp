// Music string parsing and playing.
#include "console/sound.h"

#include <cmath>
#include <cstdint>

#include "console/console.h"

namespace warble {

namespace {

// Reads an unsigned number at `i`, or -1 when no digit is there. Very long
// numbers saturate instead of overflowing.
long ReadNumber(std::string_view s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return -1;
  long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (v < 100000000) v = v * 10 + (s[i] - '0');
    ++i;
  }
  return v;
}

// Counts the dots at `i`, each making the note half as long again.
double ReadDots(std::string_view s, size_t& i) {
  double factor = 1.0;
  double add = 0.5;
  while (i < s.size() && (s[i] == '.' || s[i] == ' ')) {
    if (s[i] == '.') {
      factor += add;
      add /= 2;
    }
    ++i;
  }
  return factor;
}

// The frequency of note number n: equal temperament with note 46, the A
// above middle C, at 440 Hz.
double Frequency(int n) { return 440.0 * std::pow(2.0, (n - 46) / 12.0); }

// Builds the note of number `n` (0 rest) at `length` with `dots`.
Note MakeNote(int n, int length, double dots, const MusicState& st) {
  Note note;
  note.number = n;
  note.frequency = n > 0 ? Frequency(n) : 0;
  // A whole note is four quarters of 60000 / tempo ms.
  const double ms = 240000.0 / st.tempo / length * dots;
  note.duration_ms = static_cast<int>(std::lround(ms));
  double sound = ms;
  if (n == 0) {
    sound = 0;
  } else if (st.style == MusicState::Style::Normal) {
    sound = ms * 7 / 8;
  } else if (st.style == MusicState::Style::Staccato) {
    sound = ms * 3 / 4;
  }
  note.sound_ms = static_cast<int>(std::lround(sound));
  return note;
}

// A length value: a byte, the low byte of the number given; 0 means "not given".
int LengthOf(long v) { return v < 0 ? 0 : static_cast<int>(v & 0xFF); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The letter after "M": background or foreground play, or the note style.
// False for any other letter, which is then read as a command of its own.
bool SetMode(char letter, MusicState& state) {
  switch (letter) {
    case 'B': state.background = true; return true;
    case 'F': state.background = false; return true;
    case 'N': state.style = MusicState::Style::Normal; return true;
    case 'L': state.style = MusicState::Style::Legato; return true;
    case 'S': state.style = MusicState::Style::Staccato; return true;
    default: return false;
  }
}

}  // namespace

std::vector<Note> ParseMusic(std::string_view music, MusicState& state) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::vector<Note> notes;
  size_t i = 0;
  while (i < music.size()) {
    const char c = Upper(music[i++]);
    switch (c) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int n = state.octave * 12 + kSemitone[c - 'A'] + 1;
        if (i < music.size() && (music[i] == '#' || music[i] == '+')) {
          ++n;
          ++i;
        } else if (i < music.size() && music[i] == '-') {
          --n;
          ++i;
        }
        if (n < 1) n = 1;
        if (n > 84) n = 84;
        int len = LengthOf(ReadNumber(music, i));
        if (len == 0 || len > 64) len = state.length;
        notes.push_back(MakeNote(n, len, ReadDots(music, i), state));
        break;
      }
      case 'N': {
        const long v = ReadNumber(music, i);
        const double dots = ReadDots(music, i);
        if (v >= 0 && v <= 84)
          notes.push_back(MakeNote(static_cast<int>(v), state.length, dots, state));
        break;
      }
      case 'P': {
        int len = LengthOf(ReadNumber(music, i));
        if (len == 0 || len > 64) len = state.length;
        notes.push_back(MakeNote(0, len, ReadDots(music, i), state));
        break;
      }
      case 'L': {
        const int len = LengthOf(ReadNumber(music, i));
        if (len >= 1 && len <= 64) state.length = len;
        break;
      }
      case 'O': {
        const long v = ReadNumber(music, i);
        if (v >= 0 && v <= 6) state.octave = static_cast<int>(v);
        break;
      }
      case 'T': {
        const long v = ReadNumber(music, i);
        if (v >= 32 && v <= 255) state.tempo = static_cast<int>(v);
        break;
      }
      case '<':
        if (state.octave > 0) --state.octave;
        break;
      case '>':
        if (state.octave < 6) ++state.octave;
        break;
      case 'M':
        if (i < music.size() && SetMode(Upper(music[i]), state)) ++i;
        break;
      default: break;  // anything else is not part of the language
    }
  }
  return notes;
}

void PlayMusic(std::string_view music, MusicState& state, const std::function<void()>& beep,
               const std::function<void(int ms)>& wait) {
  const std::vector<Note> notes = ParseMusic(music, state);
  for (const Note& n : notes) {
    if (n.number > 0 && beep) beep();
    if (!state.background && wait && n.duration_ms > 0) wait(n.duration_ms);
  }
}

void Play(std::string_view music) {
  // The program's music settings carry over from one string to the next.
  static MusicState state;
  PlayMusic(
      music, state, [] { Beep(); },
      [](int ms) {
        // The screen is shown before the wait, as for every wait of the
        // program, and the time passes on the console's clock.
        PresentScreen();
        ActiveClock().Sleep(ms);
      });
}

}  // namespace warble
