// The list of built menu items.
#include "app/task_registry.h"

#include "app/dispatch.h"

namespace warble {

void RegisterStandardTasks() {
  // The data screens and reports register here as they are built, for
  // example: RegisterMasterScreens(); RegisterReportItems();
  // The File Maintenance items Backup, Restore, Shell and Quit are built into
  // the dispatch table itself.
}

}  // namespace warble
