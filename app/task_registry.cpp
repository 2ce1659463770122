// The list of built menu items.
#include "app/task_registry.h"

#include "app/company_screen.h"
#include "app/dispatch.h"
#include "app/document_screens.h"
#include "app/job_cost_screen.h"
#include "app/master_screens.h"
#include "app/next_numbers.h"
#include "app/receipt_screens.h"
#include "app/report_items.h"

namespace warble {

void RegisterStandardTasks() {
  // The data screens and reports register here as they are built, for
  // example: RegisterMasterScreens(); RegisterReportItems();
  RegisterCompanyScreen();
  RegisterMasterScreens();
  RegisterNextNumberScreens();
  RegisterJobCostScreens();
  RegisterDocumentScreens();
  RegisterReceiptScreens();
  RegisterReportItems();
  // The File Maintenance items Backup, Restore, Shell and Quit are built into
  // the dispatch table itself.
}

}  // namespace warble
