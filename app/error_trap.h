// The one place a run-time error ends up: the main loop catches every
// RuntimeError and hands it here, then starts again at the restart point of
// start-up with MenuNo and Choice kept. This first form of the trap closes
// every open file, so the task that failed leaves nothing open behind it;
// logging to ERCODE.DB and the error forms join it with the record files.
// Relies on console/error.h and console/files.h.
#pragma once

#include "console/error.h"

namespace warble {

// Reports a run-time error and leaves things ready for the restart.
void ErrorTrap(const RuntimeError& error);

// How many errors the trap has seen this run (the restarts it caused).
int ErrorTrapCount();

}  // namespace warble
