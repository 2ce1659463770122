// The one list of what the built menu items run: RegisterStandardTasks puts
// the routine of every data screen and report that exists into the dispatch
// table (app/dispatch.h). The program calls it before it runs, and so does
// the scenario harness, so scenarios run the real screens; a test that
// registers an item afterwards replaces that item's entry. Each screen module
// adds its registration call to the body, one line per module.
#pragma once

namespace warble {

// Registers every built task and report routine into the dispatch table.
void RegisterStandardTasks();

}  // namespace warble
