// The two job-cost screens: labor expense entries (form "LABEXP") and
// material expense entries (form "MATEXP"). Leaving a code field looks the
// code up in its master file and copies the customer block, the markup
// rate, the workman's compensation description and rate, and the employee's
// name and pay rate into the entry; the form's calculated fields work the
// cost out from them. Entries are saved with the plain SaveNew. Relies on
// the shared lookups (app/master_lookups.h), the record-screen loop
// (app/record_screen.h).
//
// Master record bytes read here besides the customer's (0-based offsets):
//   MARKUP.DB  (14)   1 5 code, 6 8 markup rate (double)
//   WORKMAN.DB (44)   1 5 code, 6 30 description, 36 8 rate (double)
//   EMPLOYE.DB (234)  1 8 number, 11 33 name, 121 8 pay rate (double)
#pragma once

#include <string>

namespace warble {

struct ScreenContext;

// The task routine of "LABEXP" and "MATEXP", run inside RunTask with its
// form: opens the master files, runs the record screen until Esc.
void JobCostScreen(const ScreenContext& app, const std::string& form);

}  // namespace warble
