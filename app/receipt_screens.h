// The customer receipts screen (form "CUSTREC"), the vendor payments screen
// (form "VENDPAY") and the inventory products received screen (form
// "MERCREC"). Receipts and payments are numbered documents with one
// reserved number each (RECEPNO.DB, VENPANO.DB); a receipt lists the first
// eight invoices of its customer that still have a balance, oldest first,
// when the amount field is left changed, refuses to apply more than an
// invoice's balance or than it received, and keeps the invoices' Paid flags
// when it is saved; the payment and inventory screens fill the vendor
// block, the inventory screen each line's description and sale price from
// the product file, and its saves move the stock. Relies on the shared
// lookups and numbering (app/transaction_lookups.h), the balances and stock
// of the data layer, the record files and the date primitives.
#pragma once

namespace warble {

struct AppState;

// The task routine of "CUSTREC", run inside RunTask with its form.
void ReceiptScreen(AppState& app);

// The task routine of "VENDPAY", run inside RunTask with its form.
void VendorPaymentScreen(AppState& app);

// The task routine of "MERCREC", run inside RunTask with its form.
void InventoryScreen(AppState& app);

// The invoice number field of receipt list slot j (j = 1..8); the date and
// the total follow it.
constexpr int ReceiptSlotField(int j) { return 13 + 5 * (j - 1); }

// The product code field of inventory line j (j = 0..6).
constexpr int InventoryLineField(int j) { return 22 + 6 * j; }

}  // namespace warble
