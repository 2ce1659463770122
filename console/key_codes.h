// The keys the program acts on, by name, for every layer. A key string is one
// character, or character 0 and a scan code (ScanKey in console/keys.h): the
// menus and the calculator compare scan codes. The form editor's key number
// (EditState::KeyCode) is a character's code, or an extended key's scan code
// negated: the record screens and the form editor compare key numbers.
#pragma once

namespace warble {

// Scan codes: the second character of an extended key's string.
inline constexpr int kScanShiftTab = 15;
inline constexpr int kScanF1 = 59;
inline constexpr int kScanF2 = 60;
inline constexpr int kScanF3 = 61;
inline constexpr int kScanF4 = 62;
inline constexpr int kScanF5 = 63;
inline constexpr int kScanF6 = 64;
inline constexpr int kScanF7 = 65;
inline constexpr int kScanF8 = 66;
inline constexpr int kScanF9 = 67;
inline constexpr int kScanF10 = 68;
inline constexpr int kScanF11 = 133;
inline constexpr int kScanF12 = 134;
inline constexpr int kScanHome = 71;
inline constexpr int kScanUp = 72;
inline constexpr int kScanPgUp = 73;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanDown = 80;
inline constexpr int kScanPgDn = 81;
inline constexpr int kScanIns = 82;
inline constexpr int kScanDel = 83;
inline constexpr int kScanCtrlLeft = 115;
inline constexpr int kScanCtrlRight = 116;
inline constexpr int kScanCtrlEnd = 117;
inline constexpr int kScanCtrlPgDn = 118;
inline constexpr int kScanCtrlHome = 119;
inline constexpr int kScanCtrlPgUp = 132;

// Key numbers of the character keys with a meaning of their own.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;

// Key numbers of the extended keys: the scan code negated.
inline constexpr int kKeyShiftTab = -kScanShiftTab;
inline constexpr int kKeyF1 = -kScanF1;
inline constexpr int kKeyF2 = -kScanF2;
inline constexpr int kKeyF3 = -kScanF3;
inline constexpr int kKeyF4 = -kScanF4;
inline constexpr int kKeyF5 = -kScanF5;
inline constexpr int kKeyF6 = -kScanF6;
inline constexpr int kKeyF7 = -kScanF7;
inline constexpr int kKeyF8 = -kScanF8;
inline constexpr int kKeyF9 = -kScanF9;
inline constexpr int kKeyF10 = -kScanF10;
inline constexpr int kKeyF11 = -kScanF11;
inline constexpr int kKeyF12 = -kScanF12;
inline constexpr int kKeyHome = -kScanHome;
inline constexpr int kKeyUp = -kScanUp;
inline constexpr int kKeyPgUp = -kScanPgUp;
inline constexpr int kKeyLeft = -kScanLeft;
inline constexpr int kKeyRight = -kScanRight;
inline constexpr int kKeyEnd = -kScanEnd;
inline constexpr int kKeyDown = -kScanDown;
inline constexpr int kKeyPgDn = -kScanPgDn;
inline constexpr int kKeyIns = -kScanIns;
inline constexpr int kKeyDel = -kScanDel;
inline constexpr int kKeyCtrlEnd = -kScanCtrlEnd;
inline constexpr int kKeyCtrlHome = -kScanCtrlHome;
inline constexpr int kKeyCtrlPgDn = -kScanCtrlPgDn;
inline constexpr int kKeyCtrlPgUp = -kScanCtrlPgUp;

}  // namespace warble
