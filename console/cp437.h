// Code page 437, the PC character set the program keeps all its text in, and
// its mapping to Unicode for the two places that meet UTF-8: the terminal
// backend (every cell is shown through this table, so the control codes 0-31
// and 127 appear as their PC glyphs and no stored byte can ever reach the
// terminal as a control character) and the human-readable form sources.
// Relies on nothing but the standard library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace warble {

// The glyph of every code page 437 byte. Byte 0 is the blank glyph and shows as
// a space; 255 is the no-break space.
// clang-format off
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
    // 0-31: the PC glyphs of the control codes.
    U' ', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 32-127: ASCII, with the house glyph for 127.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 128-175: accented letters, currency and punctuation.
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176-223: shades, box drawing and blocks.
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224-255: Greek letters and mathematical signs.
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// The glyph of code page 437 byte `c`.
constexpr char32_t Cp437ToUnicode(uint8_t c) { return kCp437ToUnicode[c]; }

// The code page 437 byte for Unicode character `u`, or -1 when it has none.
// ASCII (including its control characters) maps to itself; the PC glyphs of the
// control codes map back to their codes, and a few look-alikes (Greek beta and
// mu, the ohm and n-ary sum signs) to the letters the PC used for them.
int UnicodeToCp437(char32_t u);

// Appends the UTF-8 encoding of `u` to `out` (invalid code points as U+FFFD).
void AppendUtf8(std::string& out, char32_t u);

// The UTF-8 form of code page 437 text, every byte shown as its glyph (the
// control codes too, so a caller that writes lines splits them itself). Byte 0
// shows as a blank and reads back as 32; every other byte survives the round
// trip through Utf8ToCp437.
std::string Cp437ToUtf8(std::string_view text);

// Code page 437 text from UTF-8: each character becomes its code page 437 byte,
// a character the code page lacks or a malformed sequence becomes '?'.
std::string Utf8ToCp437(std::string_view text);

// Decodes one UTF-8 character from the front of `text`, consuming it. Returns
// U+FFFD for a malformed or truncated sequence (consuming one byte), and sets
// `ok` accordingly. `text` must not be empty.
char32_t DecodeUtf8(std::string_view& text, bool& ok);

}  // namespace warble
