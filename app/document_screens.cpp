// The invoice and purchase order screens.
#include "app/document_screens.h"

#include <string>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/record_files.h"
#include "app/record_screen.h"
#include "app/transaction_lookups.h"
#include "reports/documents.h"

namespace warble {

namespace {

// Invoice customer lookup on leaving field 3: bill-to and ship-to blocks.
void InvoiceCustomer(const MasterFile& customers) {
  std::string record;
  const Lookup found = LookUpCustomer(customers, 3, record);
  if (found == Lookup::Skipped) return;
  if (found == Lookup::Found) {
    const std::string name = RecordText(record, 11, 32);
    const std::string address = RecordText(record, 43, 32);
    const std::string city = RecordText(record, 75, 14);
    const std::string state = RecordText(record, 89, 2);
    const std::string zip = RecordText(record, 91, 9);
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
  numbers.CloseAtOnce = true;
  PrepareNewDocument(numbers);

  const MasterFile customers = OpenMasterFile("WBCUST.DB", 134, "WBCUST.NDX", 12, 8);
  const MasterFile products = OpenProductFile();
  const int invoiceIndex = OpenIndexFile("INVOI.NDX", 22);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers, invoiceIndex, &app] {
    SaveDocument(numbers, [invoiceIndex, &app] {
      WriteIndexEntry(invoiceIndex, app.RecNo, app.RecNo,
                      InvoiceIndexKey(app.Values[1][0], app.Values[3][0]));
    });
  };
  screen.Print = [] { PrintDocument([](const FormValues& values) { PrintInvoice(values); }); };
  screen.FieldLeft = [&customers, &products](int left) {
    if (left == 3) {
      InvoiceCustomer(customers);
    } else if (InvoiceLineOf(left) >= 0) {
      ProductLookup(products, left, left + 1, left + 3);
    }
  };
  RunDocumentScreen(screen);
}

void PurchaseOrderScreen() {
  NumberReservation numbers;
  numbers.File = "PURCHNO.DB";
  numbers.Width = 10;
  PrepareNewDocument(numbers);

  const MasterFile vendors = OpenMasterFile("VENDOR.DB", 205, "VENDOR.NDX", 12, 8);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers] { SaveDocument(numbers); };
  screen.Print = [] {
    PrintDocument([](const FormValues& values) { PrintPurchaseOrder(values); });
  };
  screen.FieldLeft = [&vendors](int left) {
    if (left == 4) VendorLookup(vendors, 4, 5);
  };
  RunDocumentScreen(screen);
}

void RegisterDocumentScreens() {
  RegisterTask(3, 6, [] { PurchaseOrderScreen(); });
  RegisterTask(3, 7, [] { InvoiceScreen(); });
}

}  // namespace warble
