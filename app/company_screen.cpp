// The company identification screen.
#include "app/company_screen.h"

#include <string_view>
#include <utility>

#include "app/master_lookups.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "console/numbers.h"
#include "console/text.h"
#include "data/record_files.h"
#include "forms/field_format.h"
#include "forms/form_display.h"
#include "forms/screen_library.h"

namespace warble {

namespace {

// Record 1 of COMPINF.DB unpacked into the fields of "COMPINF", kept apart
// from the running form's arrays.
struct CompanyRecord {
  FormValues Values;
  FieldDefs Defs;
};

CompanyRecord ReadCompanyRecord(const ScreenContext& app) {
  CompanyRecord c;
  int16_t error = 0;
  ReadFormDefs(app.LibraryName, "COMPINF", 0, c.Defs, c.Values, error);
  if (error != 0 || c.Defs.empty() || LastFieldIndex(c.Defs) < 1) return {};
  const int fileNo = app.Files.OpenRecordFile("COMPINF.DB", c.Defs[0].RecordLength());
  std::string record;
  const bool found = app.Files.ReadFileRecord(fileNo, 1, record);
  app.Files.CloseRecordFile(fileNo);
  c.Values[0][0] = found ? record : EmptyRecord(c.Defs);
  UnpackFields(1, LastFieldIndex(c.Defs), c.Values, c.Defs);
  return c;
}

// The screen text of the field named name, trimmed; empty when the form
// has no such field or the field shows only its empty template.
std::string Shown(const CompanyRecord& c, std::string_view name) {
  const int16_t f = FindField(name, c.Defs);
  if (f < 1 || static_cast<size_t>(f) >= c.Values.size()) return {};
  const std::string& text = c.Values[static_cast<size_t>(f)][0];
  if (text == ScreenTemplate(EffectiveType(c.Defs[static_cast<size_t>(f)]))) return {};
  return std::string(TrimBoth(text));
}

}  // namespace

bool SaveCompany(const ScreenContext& app) {
  app.Form.RecNo = 1;
  if (NothingToSave(app)) return false;
  WriteRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  if (app.Form.RecNo > app.Form.RecCount) app.Form.RecCount = app.Form.RecNo;
  app.Form.Edit.Changed = false;
  app.Form.ToFirstField();
  return true;
}

void CompanyScreen(const ScreenContext& app) {
  RunningScreen running(app);
  app.Form.RecNo = 1;
  ReadRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  UnpackFields(1, LastFieldIndex(app.Form.Defs), app.Form.Values, app.Form.Defs);
  // The name, address and telephone show at once; the editor's first call
  // paints the rest.
  for (const char* field : {"NAME", "ADDR1", "ADDR2", "CITY", "STATE", "ZIP", "PHONE"})
    app.Form.Show(field);
  RecordScreen screen;
  screen.NewKey = false;
  screen.RetrieveKey = false;
  screen.CalculatorKey = false;
  screen.Save = [&app] { return SaveCompany(app); };
  RunRecordScreen(running, screen);
}

Letterhead ReadLetterhead(const ScreenContext& app) {
  const CompanyRecord c = ReadCompanyRecord(app);
  Letterhead l;
  l.Name = Shown(c, "NAME");
  l.Address1 = Shown(c, "ADDR1");
  l.Address2 = Shown(c, "ADDR2");
  l.City = Shown(c, "CITY");
  l.State = Shown(c, "STATE");
  l.Zip = Shown(c, "ZIP");
  l.Telephone = Shown(c, "PHONE");
  l.TaxId = Shown(c, "TAXID");
  l.FullTaxId = IdsAskedForInFull();
  return l;
}

std::optional<double> CompanySalesTaxRate(const ScreenContext& app) {
  const std::string rate = Shown(ReadCompanyRecord(app), "TAXRATE");
  if (rate.empty()) return std::nullopt;
  return NumberValue(rate);
}

void PutCompanyShipTo(const ScreenContext& app) {
  // The ship-to block of a purchase order, and the company field for each.
  static constexpr std::pair<std::string_view, std::string_view> kShipTo[] = {{"SNAME", "NAME"},
                                                                              {"SADDR", "ADDR1"},
                                                                              {"SCITY", "CITY"},
                                                                              {"SSTATE", "STATE"},
                                                                              {"SZIP", "ZIP"}};
  const CompanyRecord c = ReadCompanyRecord(app);
  for (const auto& [to, from] : kShipTo) {
    const int16_t f = FindField(from, c.Defs);
    if (!app.Form.Has(to) || f < 1 || Shown(c, from).empty()) continue;
    // The screen text as the company screen shows it: a ZIP+4 keeps its
    // shape, which the order's ZIP+4 field reads the same way.
    app.Form.Set(to, c.Values[static_cast<size_t>(f)][0]);
  }
}

void PutCompanyTaxRate(const ScreenContext& app) {
  if (!app.Form.Has("TAXRATE")) return;
  const std::optional<double> rate = CompanySalesTaxRate(app);
  if (!rate) return;
  // Only the rate goes in: the tax and total follow once there are lines.
  app.Form.SetNumber("TAXRATE", *rate, Dependants::Leave);
}

}  // namespace warble
