// The printed purchase order and invoice: one page of fixed shape each
// (header, address blocks, terms line, item table, filler lines, totals at
// the foot) built from the stored record of the document, each field laid
// out as its form shows it (blanks included; nothing recalculated, looked up
// or trimmed). A figure too wide for its screen field prints whole, ending
// where the field ends when the blanks before it give room. The totals
// always fall on the same lines of the page: item lines plus empty lines
// make 34 in both documents. Relies on the print job of reports/print_job.h
// and the documents' field names (reports/document_fields.h).
//
// A printer fault raises RuntimeError(25 or 27) with the job abandoned.
#pragma once

#include <string_view>

#include "data/file_layouts.h"

namespace warble {

// Prints the purchase order stored as record, read through the layout of
// form "PURCH"; a field the record or form lacks prints as empty.
void PrintPurchaseOrder(const FileLayout& layout, std::string_view record);

// Prints the invoice stored as record, read through the layout of "INVOI".
void PrintInvoice(const FileLayout& layout, std::string_view record);

}  // namespace warble
