// Small helpers the record-screen scenarios share: the keys that open a
// menu item, a form's definitions as the shipped library holds them, index
// entries, and a look through every frame the terminal showed. Records are
// set by field name (tests/named_record.h). Relies on the scenario harness.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_files.h"
#include "forms/screen_library.h"
#include "tests/named_record.h"
#include "tests/scenarios/harness.h"

namespace warble::scenario {

using testing::LayoutOf;
using testing::NamedRecord;

// Scripts the keys that choose item `item` of menu `menu` from the menu bar
// as the program starts (nothing open, the title highlighted).
inline void ChooseItem(Scenario& s, int menu, int item) {
  for (int m = 0; m < menu; ++m) s.Term().Key(Right());
  for (int i = 1; i < item; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);
}

// The definitions of a form of the library in the data directory.
inline FieldDefs DefsOf(const std::string& form) {
  FieldDefs defs;
  FormValues values;
  int16_t error = 0;
  ReadFormDefs("Warb15.QSL", form, 0, defs, values, error);
  return defs;
}

// text blank-padded (or cut) to width.
inline std::string Pad(const std::string& text, size_t width) {
  std::string out = text.substr(0, std::min(text.size(), width));
  out.resize(width, ' ');
  return out;
}

// An index entry: the record number little-endian, the key padded to width.
inline std::string Entry(int32_t recNo, const std::string& key, size_t width) {
  std::string out;
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((static_cast<uint32_t>(recNo) >> (8 * i)) & 0xFF));
  return out + Pad(key, width);
}

// Whether any frame the terminal showed (RecordFrames on) held text.
inline bool Showed(const HeadlessTerminal& term, const std::string& text) {
  for (const Screen& frame : term.Frames()) {
    if (DumpScreen(frame).find(text) != std::string::npos) return true;
  }
  return false;
}

// How many frames in a row, counted as separate appearances, held text.
inline int Appearances(const HeadlessTerminal& term, const std::string& text) {
  int count = 0;
  bool before = false;
  for (const Screen& frame : term.Frames()) {
    const bool now = DumpScreen(frame).find(text) != std::string::npos;
    if (now && !before) ++count;
    before = now;
  }
  return count;
}

}  // namespace warble::scenario
