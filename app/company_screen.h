// The company identification screen: the company's own name, address and
// numbers on the form "COMPINF", kept as record 1 of COMPINF.DB (the only
// record the file uses), which the printed documents read. Relies on the
// record files (data/record_files.h) and the record-screen conventions
// (app/record_screen.h).
#pragma once

namespace warble {

// The task routine of "Company Id..........", run inside RunTask with the
// form "COMPINF": shows record 1 (empty while the file is), saves it as
// record 1 on F3, asks "SAVENOW" on Esc after a change.
void CompanyScreen();

// F3 of the company screen: record 1 written (appended as record 1 to an
// empty file), RecCount raised to it.
void SaveCompany();

// Puts the screen on its item of the File Maintenance menu.
void RegisterCompanyScreen();

}  // namespace warble
