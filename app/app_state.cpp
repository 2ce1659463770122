// The one application state of the run.
#include "app/app_state.h"

namespace warble {

namespace {
AppState g_app;
}  // namespace

AppState& App() { return g_app; }

void ResetAppState() { g_app = AppState{}; }

}  // namespace warble
