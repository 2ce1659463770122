// Music strings: parsing into notes and playing them as bells and waits.
#include "console/sound.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless_terminal.h"

namespace warble {
namespace {

TEST(Music, LookupAlertIsThreeThirdNotes) {
  MusicState st;
  EXPECT_TRUE(ParseMusic("MB", st).empty());
  EXPECT_TRUE(st.background);
  const std::vector<Note> notes = ParseMusic("L6403AFA", st);
  ASSERT_EQ(notes.size(), 3u);
  // A, F, A of octave 4; the length 6403 is taken as its low byte, 3.
  EXPECT_EQ(notes[0].number, 58);
  EXPECT_EQ(notes[1].number, 54);
  EXPECT_EQ(notes[2].number, 58);
  EXPECT_NEAR(notes[0].frequency, 880.0, 0.01);
  for (const Note& n : notes) EXPECT_EQ(n.duration_ms, 667);  // 2000 ms / 3
  EXPECT_EQ(st.length, 3);
}

TEST(Music, CalculatorWarningIsTwoSixteenths) {
  MusicState st;
  const std::vector<Note> notes = ParseMusic("L16N40N36", st);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NEAR(notes[0].frequency, 311.1, 0.1);
  EXPECT_NEAR(notes[1].frequency, 246.9, 0.1);
  EXPECT_EQ(notes[0].duration_ms, 125);
  EXPECT_EQ(notes[0].sound_ms, 109);  // normal style sounds 7/8
}

TEST(Music, CommandsAndSuffixes) {
  struct Case {
    const char* music;
    int number;       // of the last note
    int duration_ms;  // of the last note
  };
  const Case cases[] = {
      {"C", 49, 500},    // quarter note at tempo 120, octave 4
      {"O3C", 37, 500},  // middle C
      {"O3C#", 38, 500}, {"O3C+", 38, 500},  {"O3D-", 38, 500},
      {"C8", 49, 250},  // a length on the note itself
      {"C.", 49, 750},  // a dot adds half
      {"C..", 49, 875},  {"T60C", 49, 1000}, {"O2>C", 37, 500},
      {"O3<C", 25, 500}, {"P2", 0, 1000},   // a pause is a silent note
      {"N0", 0, 500},    {"n40", 40, 500},  // lower case too
      {"O0C-", 1, 500},                     // bottom of the scale stays in it
      {"O6B#", 84, 500},                    // top likewise
  };
  for (const Case& c : cases) {
    MusicState st;
    const std::vector<Note> notes = ParseMusic(c.music, st);
    ASSERT_FALSE(notes.empty()) << c.music;
    EXPECT_EQ(notes.back().number, c.number) << c.music;
    EXPECT_EQ(notes.back().duration_ms, c.duration_ms) << c.music;
  }
}

TEST(Music, StylesSetTheSoundingPart) {
  MusicState st;
  EXPECT_EQ(ParseMusic("MLC", st)[0].sound_ms, 500);
  EXPECT_EQ(ParseMusic("MSC", st)[0].sound_ms, 375);
  EXPECT_EQ(ParseMusic("MNC", st)[0].sound_ms, 438);
  EXPECT_EQ(ParseMusic("P4", st)[0].sound_ms, 0);
}

TEST(Music, NonsenseIsIgnored) {
  MusicState st;
  EXPECT_TRUE(ParseMusic("T10 O9 L0 L65 N85 XYZ!? M", st).empty());
  EXPECT_EQ(st.tempo, 120);
  EXPECT_EQ(st.octave, 4);
  EXPECT_EQ(st.length, 4);
  // Numbers far too long for any integer do not overflow.
  EXPECT_TRUE(ParseMusic("T99999999999999999999", st).empty());
  EXPECT_EQ(st.tempo, 120);
  ASSERT_EQ(ParseMusic("C99999999999999999999", st).size(), 1u);
}

TEST(Music, PlayBeepsEachSoundedNoteAndWaitsOnlyInTheForeground) {
  MusicState st;
  int beeps = 0;
  int waited = 0;
  auto beep = [&] { ++beeps; };
  auto wait = [&](int ms) { waited += ms; };
  PlayMusic("L16N40P16N36", st, beep, wait);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(waited, 375);
  beeps = waited = 0;
  PlayMusic("MB", st, beep, wait);
  PlayMusic("L6403AFA", st, beep, wait);
  EXPECT_EQ(beeps, 3);
  EXPECT_EQ(waited, 0);
  PlayMusic("MFC", st, beep, wait);
  EXPECT_EQ(waited, 667);
}

TEST(Music, PlayRingsTheTerminalBellAndWaitsOnTheConsoleClock) {
  HeadlessConsole console;
  CurrentScreen().At(1, 1).ch = 'W';
  Play("MF");
  const int32_t start = TickCount();
  Play("L16N40N36");  // two sixteenths: 250 ms, between four and five ticks
  EXPECT_EQ(console.terminal.Beeps(), 2);
  EXPECT_GE(TickCount() - start, 4);
  EXPECT_LE(TickCount() - start, 5);
  // The screen was shown before the wait.
  EXPECT_EQ(console.terminal.Shown().At(1, 1).ch, 'W');
  // The lookup alert in the background rings at once and does not wait.
  Play("MB");
  const int32_t before = TickCount();
  Play("L6403AFA");
  EXPECT_EQ(console.terminal.Beeps(), 5);
  EXPECT_EQ(TickCount(), before);
  Play("MF");
}

}  // namespace
}  // namespace warble
