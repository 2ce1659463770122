// Music strings: the small note language the program's alerts are written in
// ("MB", "L6403AFA", "L16N40N36"): T tempo, O octave, L length, N note number,
// P pause, notes A-G with # + - and a length, dots, MN/ML/MS note styles,
// MB/MF background/foreground, < and > for the octave. ParseMusic turns a
// string into notes; Play sounds them through the console's terminal bell,
// since a terminal cannot play a chosen pitch: one beep per sounded note, rests
// silent. Relies on the console facade (console/console.h) for Beep and the
// clock.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace warble {

// One note or rest of a music string.
struct Note {
  int number = 0;        // 1-84 (octave 3 starts at 37, middle C); 0 is a rest
  double frequency = 0;  // Hz; 0 for a rest
  int duration_ms = 0;   // the time the note takes, sound and gap
  int sound_ms = 0;      // the part of it that sounds (MN 7/8, ML all, MS 3/4)
};

// What a music string leaves set for the next one: strings are played one
// after the other with the settings carried over, so "MB" alone makes the
// following string play in the background.
struct MusicState {
  enum class Style { Normal, Legato, Staccato };
  int tempo = 120;  // quarter notes a minute, 32-255
  int octave = 4;   // 0-6
  int length = 4;   // 1-64: 4 is a quarter note
  Style style = Style::Normal;
  bool background = false;
};

// Parses `music` into notes, updating `state`. Never fails: characters that do
// not belong to the language and values out of range are ignored; a length
// is a byte, so only the low byte of the number given counts (6403 is 3).
std::vector<Note> ParseMusic(std::string_view music, MusicState& state);

// Sounds `music` with the settings of `state`: `beep` once per sounded note;
// in the foreground `wait` is asked to pass each note's duration in
// milliseconds, in the background nothing waits.
void PlayMusic(std::string_view music, MusicState& state, const std::function<void()>& beep,
               const std::function<void(int ms)>& wait);

// Plays `music` on the console with the program's one music state.
void Play(std::string_view music);

}  // namespace warble
