// The hold on the record a data screen shows, when several operators share
// the books: a stored record is held from the moment it is shown (retrieved,
// picked from a list, shown again after a save) until the screen shows
// another, a new record, or is left. Held from the showing, not from the
// first key typed: what the operator starts to change is then always the
// record as it stands on file, and no save of one operator can put back what
// another saved meanwhile. A record another program holds is shown
// read-only: the message form INUSE says who holds it and since when, the
// bottom border says "Read only: in use by ruth", a change typed into it is
// undone with the message again, and the keys that save, delete, void or
// fill it in are refused the same way. It is looked at again (the hold asked
// for, the record read anew) after each key and about once a second, so
// what the holder saves shows up and the record becomes the operator's own
// once the holder lets go. With the record files (one program per
// directory) every hold is granted and nothing here shows. Relies on the
// record holds (data/record_holds.h), the record screens (app/record_screen.h)
// and PickForm.
#pragma once

#include "app/record_screen.h"

namespace warble {

// Brings the hold in line with the record on screen: lets go of the hold on
// a record no longer shown, takes the hold on a stored record newly shown,
// and looks again at a read-only one. Called by the record-screen loops
// before each call of the editor.
void FollowRecordHold(RunningScreen& running);
// After a call of the editor: a change typed into a read-only record is
// undone, and the message says why; the INUSE message of a record just
// shown read-only comes over the form showing it.
void KeepReadOnly(RunningScreen& running);
// Whether the screen's records are held at all (the books are shared in a
// database).
bool SharedBooks(const RunningScreen& running);
// Whether the record shown is held by another program.
bool ShownReadOnly(const RunningScreen& running);
// For a key that would change, save or delete the record shown: on a
// read-only record says INUSE and returns true (the key is refused).
bool RefusedReadOnly(RunningScreen& running);
// The bottom border's note of a read-only record ("" when it is not).
std::string ReadOnlyNote(const RunningScreen& running);
// Lets go of the screen's hold (the screen is left).
void ReleaseRecordHold(RunningScreen& running);

}  // namespace warble
