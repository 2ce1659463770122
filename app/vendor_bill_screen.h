// The vendor bills screen (form "VENDBILL"): what a vendor bills us that is
// not stock. Typing the vendor code fills the vendor's name and, from its
// terms, the due date (worked out again when the bill date changes; typed
// where the terms give no days); a cost of a job names the job's customer
// account (its name filled in), its phase, whether it is billed on and the
// markup code, whose rate is filled in from the markup file. Each save
// writes the bill and its index entry (VENDBILL.NDX) in one transaction.
// Relies on the shared lookups (app/master_lookups.h), the record-screen
// loop, the vendor bills of the data layer and the date primitives.
#pragma once

namespace warble {

struct ScreenContext;

// The task routine of "VENDBILL", run inside RunTask with its form.
void VendorBillScreen(const ScreenContext& app);

}  // namespace warble
