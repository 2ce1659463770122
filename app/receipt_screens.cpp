// The receipts, payments and inventory received screens.
#include "app/receipt_screens.h"

#include <array>
#include <map>
#include <string>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/record_screen.h"
#include "data/stock.h"
#include "app/transaction_lookups.h"
#include "console/dates.h"
#include "console/text.h"
#include "data/record_files.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble {

namespace {

constexpr int kListSlots = 8;

// One listed invoice.
struct ListedInvoice {
  std::string Number;
  std::string Date;
  double Total = 0.0;
};

// Receipt customer lookup on leaving field 3.
void ReceiptCustomer(const MasterFile& customers) {
  std::string record;
  if (LookUpCustomer(customers, 3, record) != Lookup::Found) return;
  PutFieldText(4, MasterText(customers, record, "NAME"));
  PutFieldText(5, MasterText(customers, record, "ADDRESS"));
  PutFieldText(7, MasterText(customers, record, "CITY"));
  PutFieldText(8, MasterText(customers, record, "STATE"));
  PutFieldText(9, ZipPlusFourText(MasterText(customers, record, "ZIP")));
  StoreFields(4, 9);
  ShowFieldRange(4, 9);
}

// The date text of an invoice's day number ("" for an invoice without one).
std::string InvoiceDateText(int16_t days) {
  if (days == kNullDate) return {};
  return DaysToDate(days);
}

// The invoice list on leaving field 10 changed: the first eight invoices of
// field 3's customer in file order, each slot's number, date and total put
// in, stored and shown; the slots left over empty with totals of 0.
void InvoiceList(const MasterFile& invoices) {
  AppState& app = App();
  if (app.Edit.Edited == 0) return;
  const std::string account(TrimRight(std::string_view(app.Values[3][0])));
  std::array<ListedInvoice, kListSlots> slots{};
  int filled = 0;
  if (invoices.Count > 0) {
    ScanRecords(invoices.Data, 1, [&](int32_t recNo, std::string_view record) {
      if (recNo > invoices.Count || filled == kListSlots) return false;
      const std::string owner = MasterText(invoices, record, "ACCT");
      if (TrimRight(std::string_view(owner)) != account) return true;
      ListedInvoice& slot = slots[static_cast<size_t>(filled++)];
      slot.Number = MasterText(invoices, record, "INVNO");
      slot.Date =
          InvoiceDateText(static_cast<int16_t>(FieldDay(record, invoices.Layout.Field("INVDATE"))));
      slot.Total = MasterNumber(invoices, record, "TOTAL");
      return true;
    });
  }
  for (int j = 1; j <= kListSlots; ++j) {
    const ListedInvoice& slot = slots[static_cast<size_t>(j - 1)];
    const int f = ReceiptSlotField(j);
    PutFieldText(f, slot.Number);
    PutFieldText(f + 1, slot.Date);
    PutFieldNumber(f + 2, slot.Total);
    // All three are stored, so a receipt read back shows what it was
    // entered against.
    StoreFields(f, f + 2);
    ShowFieldRange(f, f + 2);
    RecalcField(f + 2);
  }
}

}  // namespace

void ReceiptScreen() {
  const MasterFile customers = OpenMasterFile("WBCUST");
  MasterFile invoices = OpenMasterFile("INVOI");
  invoices.Count = RecordFileCount(invoices.Data);

  NumberReservation numbers;
  numbers.File = "RECEPNO.DB";
  numbers.Width = 5;
  PrepareNewDocument(numbers);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers] { return SaveDocument(numbers); };
  screen.FieldLeft = [&customers, &invoices](int left) {
    if (left == 3) ReceiptCustomer(customers);
    if (left == 10) InvoiceList(invoices);
  };
  RunDocumentScreen(screen);
}

void VendorPaymentScreen() {
  NumberReservation numbers;
  numbers.File = "VENPANO.DB";
  numbers.Width = 5;
  PrepareNewDocument(numbers);

  const MasterFile vendors = OpenMasterFile("VENDOR");

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers] { return SaveDocument(numbers); };
  screen.FieldLeft = [&vendors](int left) {
    if (left == 3) VendorLookup(vendors, 3, 4);
  };
  RunDocumentScreen(screen);
}

void InventoryScreen() {
  const MasterFile vendors = OpenMasterFile("VENDOR");
  const MasterFile products = OpenProductFile();
  RecordScreen screen;
  screen.Save = [&products] {
    // Goods received join the stock: by what this save changes.
    const std::map<std::string, int32_t> received =
        RunningStockChange(InventoryLineField(0), 6, 7);
    if (!SaveNew()) return false;
    ApplyStockChange(products.Data, products.Layout, received, 1);
    return true;
  };
  screen.FieldLeft = [&vendors, &products](int left) {
    if (left == 3) {
      VendorLookup(vendors, 3, 4);
      return;
    }
    for (int j = 0; j < 7; ++j) {
      const int k = InventoryLineField(j);
      if (left == k) ProductLookup(products, k, k + 1, k + 4);
    }
  };
  RunRecordScreen(screen);
}

void RegisterReceiptScreens() {
  RegisterTask(3, 1, [] { InventoryScreen(); });
  RegisterTask(3, 4, [] { ReceiptScreen(); });
  RegisterTask(3, 5, [] { VendorPaymentScreen(); });
}

}  // namespace warble
