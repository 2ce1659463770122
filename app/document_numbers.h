// The one reserved document number of a numbered screen (invoice, purchase
// order, receipt, payment): read from its next-number file when a new
// document form needs it, put into the form's number field, and stored as
// issued only when a new document is saved under it. Relies on the next
// numbers (app/next_numbers.h), the table of files (the number field is the
// key of the document's file) and the running form.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/record_files.h"

namespace warble {

struct ScreenContext;

// The one number a numbered screen holds for its next new document. It is
// read from the next-number file (the stored number incremented) when the
// screen starts and whenever a new document form is prepared while none is
// held, and written to the file only when a new document is saved under
// it; so every saved document has a number of its own, and a screen left
// unused leaves no gap.
struct NumberReservation {
  std::string File;  // the next-number file
  int Width = 0;     // its record length and number width
  bool Held = false;
  std::string Number;  // the held number, blank-padded to Width
  // Fills a new document form's defaults once it has its number (empty:
  // none); the form stays unchanged for the save question.
  std::function<void()> Defaults;
};

// Gives the new document form in app the held number in its number field
// (the key of its file, stored and shown), reading the next one from the
// file first when none is held.
void PrepareNewDocument(const ScreenContext& app, NumberReservation& reservation);

// Before a save of the running form: whether the record is a new one
// (RecNo not 1..RecCount).
bool RecordIsNew(const ScreenContext& app);

// The name of a document form's number field (the key of its file).
std::string_view DocumentNumberField(const ScreenContext& app);

// Before a new document is written: when its number is the held one,
// the number is stored as issued in the next-number file and no longer
// held. Stored first, so a save cut short leaves a gap, never a number
// that a second document could get again.
void IssueHeldNumber(RecordFiles& files, NumberReservation& reservation, std::string_view number);

}  // namespace warble
