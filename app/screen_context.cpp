// A screen's running form and services, taken from the run's state.
#include "app/screen_context.h"

#include "app/app_state.h"

namespace warble {

ScreenContext::ScreenContext(AppState& app)
    : ScreenContext(app.Form, app.Files, app.Config, app.LibraryName, app.ScreenLibraryName) {
  Holds = app.Holds.get();
}

}  // namespace warble
