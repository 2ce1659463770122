// The customer receipts screen (form "CUSTREC"), the vendor payments screen
// (form "VENDPAY") and the inventory products received screen (form
// "MERCREC"). Receipts and payments are numbered documents with one
// reserved number each (RECEPNO.DB, VENPANO.DB); a receipt lists the first
// eight invoices of its customer that still have a balance, oldest first,
// when the amount field is left changed, refuses to apply more than an
// invoice's balance or than it received, and keeps the invoices' Paid flags
// when it is saved; the payment screen applies its payment to the vendor's
// bills one by one (app/payment_bills.h, F7, and at once when the vendor is
// typed); the payment and inventory screens fill the vendor block, the inventory screen each line's
// description and sale price from the product file, and its saves move the stock. Relies on the
// shared lookups (app/master_lookups.h), the document loop (app/document_loop.h), the balances and
// stock of the data layer, the record files and the date primitives.
#pragma once

namespace warble {

struct ScreenContext;

// The task routine of "CUSTREC", run inside RunTask with its form.
void ReceiptScreen(const ScreenContext& app);

// The task routine of "VENDPAY", run inside RunTask with its form.
void VendorPaymentScreen(const ScreenContext& app);

// The task routine of "MERCREC", run inside RunTask with its form.
void InventoryScreen(const ScreenContext& app);

}  // namespace warble
