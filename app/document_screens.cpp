// The invoice and purchase order screens.
#include "app/document_screens.h"

#include <map>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/company_screen.h"
#include "app/job_billing.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/transaction_lookups.h"
#include "console/text.h"
#include "data/balances.h"
#include "data/key_index.h"
#include "data/record_files.h"
#include "data/stock.h"
#include "reports/documents.h"
#include "reports/pdf_documents.h"

namespace warble {

namespace {

// Invoice customer lookup on leaving field 3: bill-to and ship-to blocks.
void InvoiceCustomer(const MasterFile& customers) {
  std::string record;
  const Lookup found = LookUpCustomer(customers, 3, record);
  if (found == Lookup::Skipped) return;
  if (found == Lookup::Found) {
    const std::string name = MasterText(customers, record, "NAME");
    const std::string address = MasterText(customers, record, "ADDRESS");
    const std::string city = MasterText(customers, record, "CITY");
    const std::string state = MasterText(customers, record, "STATE");
    const std::string zip = MasterText(customers, record, "ZIP");
    PutFieldText(4, name);
    PutFieldText(5, address);
    PutFieldText(7, city);
    PutFieldText(8, state);
    PutFieldText(9, zip);
    PutFieldText(10, name);
    PutFieldText(11, address);
    PutFieldText(12, city + "  " + state + "  " + zip);
  }
  StoreFields(4, 12);
  ShowFieldRange(4, 12);
}

// What invoice record recNo still owes after the receipts on file; none
// when it is not on file.
std::optional<double> BalanceAfterReceipts(const ReceivableLayouts& receivables, int32_t recNo) {
  for (const InvoiceBalance& b : ReadInvoiceBalances(App().Files, receivables)) {
    if (b.RecNo == recNo) return b.Balance();
  }
  return std::nullopt;
}

// The invoice line whose code field is `field`, or -1.
int InvoiceLineOf(int field) {
  for (int j = 0; j < 8; ++j) {
    if (InvoiceLineField(j) == field) return j;
  }
  return -1;
}

}  // namespace

void InvoiceScreen() {
  AppState& app = App();
  NumberReservation numbers;
  numbers.File = "INVOINO.DB";
  numbers.Width = 10;
  numbers.Defaults = [] { PutCompanyTaxRate(); };
  PrepareNewDocument(numbers);

  const MasterFile customers = OpenMasterFile("WBCUST");
  const MasterFile products = OpenProductFile();
  const FileLayout invoices = MakeFileLayout(*FindFileEntry("INVOI"), app.Defs);
  const int invoiceIndex = OpenKeyIndex(app.Files, invoices, app.Defs[0].DataFileNo);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  // The invoice's index entry follows its record as written, the order and
  // the key the opening repair expects.
  JobBilling billing;
  const ReceivableLayouts receivables = LoadReceivableLayouts(app.LibraryName);
  screen.Save = [&numbers, invoiceIndex, &invoices, &app, &products, &billing, &receivables] {
    // Goods invoiced leave the stock: by what this save changes.
    const std::map<std::string, int32_t> sold = RunningStockChange(InvoiceLineField(0), 5, 8);
    return SaveDocument(numbers,
                        [invoiceIndex, &invoices, &app, &products, &sold, &billing, &receivables] {
                          app.Files.WriteIndexEntry(invoiceIndex, app.RecNo, app.RecNo,
                                                    IndexKeyOf(invoices, app.Values[0][0]));
                          ApplyStockChange(app.Files, products.Data, products.Layout, sold, -1);
                          billing.MarkBilled();
                          // A new total may pay the invoice off or open it again.
                          const std::string number(TrimBoth(std::string_view(app.Values[1][0])));
                          if (!number.empty()) KeepPaidFlags(app.Files, receivables, {number});
                        });
  };
  screen.Keys[kKeyF7] = [&billing] { billing.BillJobCosts(); };
  screen.Print = [] { PrintDocument([](const FormValues& values) { PrintInvoice(values); }); };
  screen.Pdf = [&receivables] {
    SaveDocumentAsPdf("INVOICE", [&receivables](const std::string& path, const FormValues& values,
                                                int32_t recNo) {
      WriteInvoicePdf(path, PaperFromEnvironment(), values, ReadLetterhead(),
                      BalanceAfterReceipts(receivables, recNo));
    });
  };
  screen.FieldLeft = [&customers, &products](int left) {
    if (left == 3) {
      InvoiceCustomer(customers);
    } else if (InvoiceLineOf(left) >= 0) {
      ProductLookup(products, left, left + 1, left + 3);
    }
  };
  FieldLists lists = {{3, {&customers}}};
  for (int j = 0; j < 8; ++j) lists[InvoiceLineField(j)] = {&products};
  screen.List = [&lists, &screen](int field) { return ListKey(lists, field, screen.FieldLeft); };
  RunDocumentScreen(screen);
}

void PurchaseOrderScreen() {
  NumberReservation numbers;
  numbers.File = "PURCHNO.DB";
  numbers.Width = 10;
  PrepareNewDocument(numbers);

  const MasterFile vendors = OpenMasterFile("VENDOR");
  const MasterFile products = OpenProductFile();

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers] { return SaveDocument(numbers); };
  screen.Print = [] {
    PrintDocument([](const FormValues& values) { PrintPurchaseOrder(values); });
  };
  screen.Pdf = [] {
    SaveDocumentAsPdf("PO", [](const std::string& path, const FormValues& values, int32_t) {
      WritePurchaseOrderPdf(path, PaperFromEnvironment(), values, ReadLetterhead());
    });
  };
  screen.FieldLeft = [&vendors](int left) {
    if (left == 4) VendorLookup(vendors, 4, 5);
  };
  // The order's item lines take product codes; a code picked goes in as
  // typed (the lines are the operator's to describe and price).
  FieldLists lists = {{4, {&vendors}}};
  for (int n = 1;; ++n) {
    const int f = FindField("CODE" + std::to_string(n), App().Defs);
    if (f < 1) break;
    lists[f] = {&products};
  }
  screen.List = [&lists, &screen](int field) { return ListKey(lists, field, screen.FieldLeft); };
  RunDocumentScreen(screen);
}

}  // namespace warble
