// Terminal input decoding into PC key strings and mouse events.
#include "console/keys.h"

#include <gtest/gtest.h>

namespace warble {
namespace {

// Feeds raw terminal input to the decoder and compares the resulting events with PC key strings,
// Alt flags and mouse fields. Whole inputs go through DecodeKeys, which also settles what is left
// unfinished at their end. Tests about pauses or split reads drive a KeyDecoder by hand: what is
// fed either completes an event, appended to the caller's vector, or stays pending until more
// input or Flush decides. That waiting matters because Esc is both a key and the start of longer
// sequences.
std::string Ext(int scan) { return ScanKey(scan); }

// Shows a key string readably in failure messages.
std::string Show(const std::string& key) {
  std::string s;
  // Going through unsigned char makes the byte \x82 print as 130 instead of a negative number
  // where char is signed.
  for (unsigned char ch : key) s += std::to_string(ch) + " ";
  return s;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::string key;
  bool alt;
};

TEST(KeyDecoder, ByteSequencesGiveOnePcKey) {
  // The modifier number after the semicolon is one plus a sum of shift 1, Alt 2, Ctrl 4 and Meta
  // 8: 5 is Ctrl, 7 is Ctrl with Alt. Function key codes run in blocks of ten, so F10 is 59 + 9 =
  // 68 plain, 84 + 9 = 93 with shift, 94 + 9 = 103 with Ctrl and 104 + 9 = 113 with Alt. Literals
  // such as "\x1b" "a" are split because a hex escape would otherwise take the following a, F or
  // digit as part of itself.
  const KeyCase cases[] = {
      // Ordinary keys and the control characters.
      {"a", "a", "a", false},
      {"Ctrl-A", "\x01", "\x01", false},
      {"Ctrl-C", "\x03", "\x03", false},
      {"Ctrl-Z", "\x1a", "\x1a", false},
      {"Tab", "\t", "\t", false},
      {"Enter CR", "\r", "\r", false},
      {"Enter LF", "\n", "\r", false},
      {"Backspace DEL", "\x7f", "\b", false},
      {"Backspace BS", "\b", "\b", false},
      {"Ctrl-@", std::string(1, '\0'), Ext(3), false},
      {"lone Esc", "\x1b", "\x1b", false},
      {"e acute", "\xC3\xA9", "\x82", false},
      // Function keys, both families of sequences.
      {"F1 SS3", "\x1bOP", Ext(59), false},
      {"F4 SS3", "\x1bOS", Ext(62), false},
      {"F1 vt220", "\x1b[11~", Ext(59), false},
      {"F5", "\x1b[15~", Ext(63), false},
      {"F6", "\x1b[17~", Ext(64), false},
      {"F10", "\x1b[21~", Ext(68), false},
      {"F1 linux", "\x1b[[A", Ext(59), false},
      {"F5 linux", "\x1b[[E", Ext(63), false},
      {"Shift-F1", "\x1b[1;2P", Ext(84), false},
      {"Shift-F10", "\x1b[21;2~", Ext(93), false},
      {"Ctrl-F1", "\x1b[1;5P", Ext(94), false},
      {"Ctrl-F10", "\x1b[21;5~", Ext(103), false},
      {"Alt-F1", "\x1b[1;3P", Ext(104), true},
      {"Alt-F10", "\x1b[21;3~", Ext(113), true},
      {"Esc F1 is Alt-F1", "\x1b\x1bOP", Ext(104), true},
      {"Shift-F1 old xterm", "\x1bO2P", Ext(84), false},
      // Cursor keys.
      {"Up", "\x1b[A", Ext(72), false},
      {"Down SS3", "\x1bOB", Ext(80), false},
      {"Left", "\x1b[D", Ext(75), false},
      {"Right", "\x1b[C", Ext(77), false},
      {"Home xterm", "\x1b[H", Ext(71), false},
      {"Home SS3", "\x1bOH", Ext(71), false},
      {"Home vt220", "\x1b[1~", Ext(71), false},
      {"Home rxvt", "\x1b[7~", Ext(71), false},
      {"End xterm", "\x1b[F", Ext(79), false},
      {"End vt220", "\x1b[4~", Ext(79), false},
      {"PgUp", "\x1b[5~", Ext(73), false},
      {"PgDn", "\x1b[6~", Ext(81), false},
      {"Ins", "\x1b[2~", Ext(82), false},
      {"Del", "\x1b[3~", Ext(83), false},
      {"Shift-Up is Up", "\x1b[1;2A", Ext(72), false},
      {"Ctrl-Left", "\x1b[1;5D", Ext(115), false},
      {"Ctrl-Right", "\x1b[1;5C", Ext(116), false},
      {"Ctrl-End", "\x1b[1;5F", Ext(117), false},
      {"Ctrl-PgDn", "\x1b[6;5~", Ext(118), false},
      {"Ctrl-Home", "\x1b[1;5H", Ext(119), false},
      {"Ctrl-PgUp", "\x1b[5;5~", Ext(132), false},
      {"Ctrl-Left rxvt", "\x1bOd", Ext(115), false},
      {"Ctrl-PgUp rxvt", "\x1b[5^", Ext(132), false},
      {"Alt-Up", "\x1b[1;3A", Ext(152), true},
      {"Alt-Up rxvt", "\x1b\x1b[A", Ext(152), true},
      {"Meta-Left counts as Alt", "\x1b[1;9D", Ext(155), true},
      {"Ctrl-Alt-Home is Alt-Home", "\x1b[1;7H", Ext(151), true},
      {"Shift-Tab", "\x1b[Z", Ext(15), false},
      {"keypad Enter", "\x1bOM", "\r", false},
      {"keypad 7", "\x1bOw", "7", false},
      // Alt + character: Esc prefix.
      {"Alt-Q", "\x1bq", Ext(16), true},
      {"Alt-P", "\x1bp", Ext(25), true},
      // clang-format off
      {"Alt-A", "\x1b" "a", Ext(30), true},
      {"Alt-L", "\x1bl", Ext(38), true},
      {"Alt-Z", "\x1bz", Ext(44), true},
      {"Alt-M", "\x1bm", Ext(50), true},
      {"Alt-shift-F", "\x1b" "F", Ext(33), true},
      {"Alt-1", "\x1b" "1", Ext(120), true},
      {"Alt-9", "\x1b" "9", Ext(128), true},
      {"Alt-0", "\x1b" "0", Ext(129), true},
      // clang-format on
      {"Alt-[ alone", "\x1b[", Ext(26), true},
      {"Alt-O alone", "\x1bO", Ext(24), true},
      {"Alt-Backspace", "\x1b\x7f", Ext(14), true},
      {"Alt-space keeps the space", "\x1b ", " ", true},
      {"Alt-x by modifier report", "\x1b[120;3u", Ext(45), true},
      {"Ctrl-b by modifier report", "\x1b[98;5u", "\x02", false},
  };
  for (const KeyCase& c : cases) {
    const std::vector<InputEvent> ev = DecodeKeys(c.bytes);
    ASSERT_EQ(ev.size(), 1u) << c.name;
    EXPECT_EQ(ev[0].kind, InputEvent::Kind::Key) << c.name;
    EXPECT_EQ(ev[0].key, c.key) << c.name << ": got " << Show(ev[0].key);
    EXPECT_EQ(ev[0].alt, c.alt) << c.name;
  }
}

TEST(KeyDecoder, NamedKeysFromTheTerminalLibrary) {
  struct Case {
    TermKey key;
    int mods;
    std::string pc;
  };
  // clang-format off
  const Case cases[] = {
      {TermKey::F1, 0, Ext(59)},        {TermKey::F10, 0, Ext(68)},
      {TermKey::F3, kModShift, Ext(86)}, {TermKey::F3, kModCtrl, Ext(96)},
      {TermKey::F3, kModAlt, Ext(106)}, {TermKey::Home, kModCtrl, Ext(119)},
      {TermKey::End, kModCtrl, Ext(117)}, {TermKey::PgUp, kModCtrl, Ext(132)},
      {TermKey::PgDn, kModCtrl, Ext(118)}, {TermKey::BackTab, 0, Ext(15)},
      {TermKey::Backspace, 0, "\b"},    {TermKey::Enter, 0, "\r"},
      {TermKey::Center, 0, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // F3 lies two past F1 in each block: 84 + 2 = 86 with shift, 94 + 2 = 96 with Ctrl, 104 + 2 =
    // 106 with Alt. Center yields an empty string.
    EXPECT_EQ(PcKeyString(c.key, c.mods), c.pc) << static_cast<int>(c.key);
  }
  // A named key after an Esc is the Alt form of that key.
  KeyDecoder d;
  std::vector<InputEvent> out;
  // The Esc yields nothing by itself yet; the key that follows absorbs it, turning F2 into 104 + 1
  // = 105.
  d.Feed(TermUnit::Char(27), out);
  d.Feed(TermUnit::Key(TermKey::F2), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, Ext(105));
  EXPECT_TRUE(out[0].alt);
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirEnd) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.FeedBytes("\x1b", out);
  // A single Esc cannot be told from the start of a sequence, so the decoder holds it.
  EXPECT_TRUE(d.Pending());
  d.FeedBytes("[1;", out);
  d.FeedBytes("5", out);
  EXPECT_TRUE(out.empty());
  d.FeedBytes("Dx\xE2\x95", out);  // Ctrl-Left, 'x', half a UTF-8 character
  d.FeedBytes("\x94", out);        // ... whose end is U+2554, byte 201
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].key, Ext(115));
  EXPECT_EQ(out[1].key, "x");
  EXPECT_EQ(out[2].key, "\xC9");
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, EscAloneOrDoubledIsTheEscKey) {
  // With nothing after them two Escs are two keys, whereas in front of a sequence they mean Alt,
  // as in the Alt-Up rxvt case above.
  EXPECT_EQ(DecodeKeys("\x1b\x1b").size(), 2u);
  const std::vector<InputEvent> ev = DecodeKeys("\x1b\x1b\x1b");
  ASSERT_EQ(ev.size(), 3u);
  for (const InputEvent& e : ev) EXPECT_EQ(e.key, "\x1b");
  // Esc, a pause, then a letter: two keys, not Alt.
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.FeedBytes("\x1b", out);
  // Flush plays the part of the pause and releases the held Esc, so the letter that follows has
  // nothing to join.
  d.Flush(out);
  d.FeedBytes("a", out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].key, "\x1b");
  EXPECT_EQ(out[1].key, "a");
  EXPECT_FALSE(out[1].alt);
}

TEST(KeyDecoder, UnknownOrBrokenSequencesGiveNoStrayKeys) {
  // Unknown sequences, focus reports and device answers are swallowed whole.
  EXPECT_TRUE(DecodeKeys("\x1b[99~").empty());
  EXPECT_TRUE(DecodeKeys("\x1b[I\x1b[O").empty());
  EXPECT_TRUE(DecodeKeys("\x1b[?1;2c").empty());
  // A hundred digits must neither upset the parameter nor spill out as typed 1s.
  EXPECT_TRUE(DecodeKeys("\x1b[" + std::string(100, '1') + "~").empty());
  // A sequence broken off by a control character: the character still counts.
  const std::vector<InputEvent> ev = DecodeKeys("\x1b[1;\r");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].key, "\r");
  // An unfinished sequence at a pause is dropped.
  EXPECT_TRUE(DecodeKeys("\x1b[1;5").empty());
}

TEST(KeyDecoder, SgrMouseReports) {
  // A report reads code;column;row, so 10;5 is row 5, column 10. A capital M is a press and a
  // small m a release, and 32 added to the code marks motion with the button held.
  const std::vector<InputEvent> ev =
      DecodeKeys("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m\x1b[<2;80;25M\x1b[<2;80;25m");
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(ev[0].action, InputEvent::MouseAction::Press);
  EXPECT_EQ(ev[0].row, 5);
  EXPECT_EQ(ev[0].col, 10);
  EXPECT_EQ(ev[0].button, 0);
  EXPECT_EQ(ev[0].buttons, 1);
  EXPECT_EQ(ev[1].action, InputEvent::MouseAction::Move);
  EXPECT_EQ(ev[1].col, 11);
  EXPECT_EQ(ev[1].buttons, 1);
  EXPECT_EQ(ev[2].action, InputEvent::MouseAction::Release);
  EXPECT_EQ(ev[2].buttons, 0);
  // Right button: driver bit 1.
  EXPECT_EQ(ev[3].button, 1);
  // The protocol numbers right as 2 and middle as 1; the event swaps them, so right gives the mask
  // 1 << 1 = 2 and middle 1 << 2 = 4.
  EXPECT_EQ(ev[3].buttons, 2);
  EXPECT_EQ(ev[3].row, 25);
  EXPECT_EQ(ev[3].col, 80);
  EXPECT_EQ(ev[4].buttons, 0);
  // Middle button is driver bit 2; wheel reports are dropped.
  const std::vector<InputEvent> mid = DecodeKeys("\x1b[<1;3;4M\x1b[<64;3;4M");
  ASSERT_EQ(mid.size(), 1u);
  EXPECT_EQ(mid[0].button, 2);
  EXPECT_EQ(mid[0].buttons, 4);
  // Malformed reports are swallowed, and absurd coordinates kept on the grid.
  EXPECT_TRUE(DecodeKeys("\x1b[<0;5M").empty());
  const std::vector<InputEvent> odd = DecodeKeys("\x1b[<0;0;99999999999M");
  ASSERT_EQ(odd.size(), 1u);
  // Column 0 is raised to 1, where the grid starts, and a row too large for 32 bits is cut to
  // 9999.
  EXPECT_EQ(odd[0].col, 1);
  EXPECT_EQ(odd[0].row, 9999);
}

TEST(KeyDecoder, X10MouseReports) {
  // Press left at column 3, row 2, then the button-less release.
  const std::vector<InputEvent> ev = DecodeKeys("\x1b[M #\"\x1b[M##\"");
  // Each of the three bytes after M is offset by 32: blank is code 0, # is 35 - 32 = 3 and the
  // double quote is 34 - 32 = 2. In the second report # as the code gives 3, a release that names
  // no button.
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].action, InputEvent::MouseAction::Press);
  EXPECT_EQ(ev[0].col, 3);
  EXPECT_EQ(ev[0].row, 2);
  EXPECT_EQ(ev[1].action, InputEvent::MouseAction::Release);
  EXPECT_EQ(ev[1].button, 0);
  EXPECT_EQ(ev[1].buttons, 0);
}

}  // namespace
}  // namespace warble
