// The printed purchase order and invoice: one page of fixed shape each
// (header, address blocks, terms line, item table, filler lines, totals at
// the foot) built from the screen texts of the form on screen, printed as
// they stand (already formatted, blanks included; nothing recalculated,
// looked up or trimmed). The totals always fall on the same lines of the
// page: item lines plus empty lines make 34 in both documents. Relies on the
// print job of reports/print_job.h and the form model (forms/field_model.h).
//
// A printer fault raises RuntimeError(25 or 27) with the job abandoned.
#pragma once

#include "forms/field_model.h"

namespace warble {

// Prints the purchase order from the values of form "PURCH": field i's
// screen text is Values[i][0]; a field the array lacks prints as empty.
void PrintPurchaseOrder(const FormValues& Values);

// Prints the invoice from the values of form "INVOI".
void PrintInvoice(const FormValues& Values);

}  // namespace warble
