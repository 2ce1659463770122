// The company identification screen: the company's own name, address and
// numbers on the form "COMPINF", kept as record 1 of COMPINF.DB (the only
// record the file uses), which the printed documents read. Relies on the
// record files (data/record_files.h) and the record-screen conventions
// (app/record_screen.h). Also the record as the documents use it: the
// letterhead of the PDF documents, the sales tax rate a new invoice starts
// with and the ship-to a new purchase order starts with.
#pragma once

#include <optional>

#include "reports/pdf_documents.h"

namespace warble {

struct ScreenContext;

// The task routine of "Company Id..........", run inside RunTask with the
// form "COMPINF": shows record 1 (empty while the file is), saves it as
// record 1 on F3, asks "SAVENOW" on Esc after a change.
void CompanyScreen(const ScreenContext& app);

// F3 of the company screen: record 1 written (appended as record 1 to an
// empty file), RecCount raised to it; nothing (false) while the file is
// empty and the form untouched.
bool SaveCompany(const ScreenContext& app);

// The company record's name, address, telephone and tax id as the company
// screen shows them (empty texts while there is no record), read from
// COMPINF.DB by the field names of the form "COMPINF".
Letterhead ReadLetterhead(const ScreenContext& app);

// The company record's sales tax rate in percent; none while it is empty.
std::optional<double> CompanySalesTaxRate(const ScreenContext& app);

// Fills a new purchase order's ship-to block (SNAME, SADDR, SCITY, SSTATE,
// SZIP) from the company record's name, first address line, city, state and
// ZIP: goods come to the company unless the operator types a job's address.
// Fields the record leaves empty are left as they are; Changed too.
void PutCompanyShipTo(const ScreenContext& app);

// Puts the company's sales tax rate into the running form's field TAXRATE
// (stored and shown; the fields calculated from it follow with the first
// line), when the company record has a rate and the form such a field;
// Changed is left as it was.
void PutCompanyTaxRate(const ScreenContext& app);

}  // namespace warble
