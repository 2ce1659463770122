// The company identification screen.
#include "app/company_screen.h"

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/record_screen.h"
#include "data/record_files.h"
#include "forms/field_format.h"
#include "forms/form_display.h"

namespace warble {

void SaveCompany() {
  AppState& app = App();
  app.RecNo = 1;
  WriteRecord(app.RecNo, app.Values, app.Defs);
  if (app.RecNo > app.RecCount) app.RecCount = app.RecNo;
  app.Edit.Changed = 0;
  app.Edit.FieldNo = 1;
}

void CompanyScreen() {
  AppState& app = App();
  app.RecNo = 1;
  ReadRecord(app.RecNo, app.Values, app.Defs);
  UnpackFields(1, LastFieldIndex(app.Defs), app.Values, app.Defs);
  ShowFields(1, 7, app.Values, app.Defs);
  RecordScreen screen;
  screen.NewKey = false;
  screen.RetrieveKey = false;
  screen.CalculatorKey = false;
  screen.Save = [] { SaveCompany(); };
  RunRecordScreen(screen);
}

void RegisterCompanyScreen() {
  RegisterTask(1, 1, [] { CompanyScreen(); });
}

}  // namespace warble
