// The customer receipts screen (form "CUSTREC"), the vendor payments screen
// (form "VENDPAY") and the inventory products received screen (form
// "MERCREC"). Receipts and payments are numbered documents with one
// reserved number each (RECEPNO.DB, VENPANO.DB); a receipt lists the first
// eight invoices of its customer when the amount field is left changed; the
// payment and inventory screens fill the vendor block, and the inventory
// screen each line's description and sale price from the product file.
// Relies on the shared lookups and numbering (app/transaction_lookups.h),
// the record files, the date primitives and the dispatch table.
//
// INVOI.DB bytes the invoice list reads (record length 799, 0-based):
//   OFFSET  SIZE  DESCRIPTION
//   0       10    invoice number, text
//   10      2     invoice date, day number int16 (-32767: none)
//   12      8     customer account, text
//   790     8     invoice total, double
#pragma once

namespace warble {

// The task routine of "CUSTREC", run inside RunTask with its form.
void ReceiptScreen();

// The task routine of "VENDPAY", run inside RunTask with its form.
void VendorPaymentScreen();

// The task routine of "MERCREC", run inside RunTask with its form.
void InventoryScreen();

// The invoice number field of receipt list slot j (j = 1..8); the date and
// the total follow it.
constexpr int ReceiptSlotField(int j) { return 13 + 5 * (j - 1); }

// The product code field of inventory line j (j = 0..6).
constexpr int InventoryLineField(int j) { return 22 + 6 * j; }

// Puts the three screens on the Transactions menu (items 1, 4 and 5).
void RegisterReceiptScreens();

}  // namespace warble
