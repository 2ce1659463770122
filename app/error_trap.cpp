// The error trap.
#include "app/error_trap.h"

#include "console/files.h"

namespace warble {

namespace {
int g_errors = 0;
}  // namespace

void ErrorTrap(const RuntimeError& error) {
  (void)error;
  ++g_errors;
  FileCloseAll();
}

int ErrorTrapCount() { return g_errors; }

}  // namespace warble
