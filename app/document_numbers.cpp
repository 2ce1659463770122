// The reserved number of a numbered screen.
#include "app/document_numbers.h"

#include "app/next_numbers.h"
#include "app/screen_context.h"
#include "console/text.h"
#include "data/file_layouts.h"

namespace warble {

// A number is read at most once per reservation: preparing forms reuses it while Held is set, and
// issuing it clears Held, so the next preparation reads a fresh one.
std::string_view DocumentNumberField(const ScreenContext& app) {
  const FileEntry* entry = FindFileEntry(app.Form.Name);
  return entry != nullptr ? entry->KeyName : std::string_view();
}

void PrepareNewDocument(const ScreenContext& app, NumberReservation& reservation) {
  const std::string_view field = DocumentNumberField(app);
  if (!app.Form.Has(field)) return;
  if (!reservation.Held) {
    reservation.Number = NextNumberIn(app.Files, reservation.File, reservation.Width);
    reservation.Held = true;
  }
  // Also runs for a number already held, so an abandoned new form passes its number on to the
  // next.
  app.Form.Set(field, reservation.Number);
  if (reservation.Defaults) reservation.Defaults();
}

bool RecordIsNew(const ScreenContext& app) {
  // With RecCount 5, records 0 and 6 are new; with RecCount 0, every RecNo is.
  return app.Form.RecNo < 1 || app.Form.RecNo > app.Form.RecCount;
}

void IssueHeldNumber(RecordFiles& files, NumberReservation& reservation, std::string_view number) {
  // Trailing padding is ignored; a different number typed by the operator leaves the reservation
  // held.
  if (reservation.Held && TrimRight(number) == TrimRight(reservation.Number)) {
    StoreIssuedNumber(files, reservation.File, reservation.Width, reservation.Number);
    reservation.Held = false;
  }
}
}  // namespace warble
