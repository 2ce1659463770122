// The invoice screen (form "INVOI") and the purchase order screen (form
// "PURCH"): numbered documents. Each holds one reserved number from its
// next-number file (INVOINO.DB, PURCHNO.DB) for its next new document; the
// invoice screen fills the bill-to and ship-to blocks from the customer file
// and each line's description and price from the product file, and keeps
// the invoice index INVOI.NDX; the purchase order screen fills the vendor
// block from the vendor file. F10 saves the document and prints it; F9
// saves it and writes it as a PDF (INVOICE-<number>.pdf, PO-<number>.pdf);
// a new invoice starts with the company's sales tax rate. Relies on the
// shared lookups (app/master_lookups.h), the numbering, printing and PDF
// of the document loop (app/document_loop.h), the
// printed and PDF documents (reports/documents.h, reports/pdf_documents.h),
// the company record and the record files.
//
// INVOI.NDX entry n (22 bytes) belongs to invoice record n:
//   OFFSET  SIZE  DESCRIPTION
//   0       4     record number n, int32 little-endian
//   4       10    invoice number, INVNO, blank-padded
//   14      8     customer account, ACCT, blank-padded
#pragma once

namespace warble {

struct ScreenContext;

// The task routine of "INVOI", run inside RunTask with its form.
void InvoiceScreen(const ScreenContext& app);

// The task routine of "PURCH", run inside RunTask with its form.
void PurchaseOrderScreen(const ScreenContext& app);

}  // namespace warble
