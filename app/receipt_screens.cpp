// The receipts, payments and inventory received screens.
#include "app/receipt_screens.h"

#include <array>
#include <string>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/record_files.h"
#include "app/record_screen.h"
#include "app/transaction_lookups.h"
#include "console/dates.h"
#include "console/text.h"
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
  PutFieldText(4, RecordText(record, 11, 32));
  PutFieldText(5, RecordText(record, 43, 32));
  PutFieldText(7, RecordText(record, 75, 14));
  PutFieldText(8, RecordText(record, 89, 2));
  PutFieldText(9, ZipPlusFourText(RecordText(record, 91, 9)));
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
      const std::string owner = RecordText(record, 12, 8);
      if (TrimRight(std::string_view(owner)) != account) return true;
      ListedInvoice& slot = slots[static_cast<size_t>(filled++)];
      slot.Number = RecordText(record, 0, 10);
      slot.Date = InvoiceDateText(record.size() >= 12 ? le::S16(record, 10) : kNullDate);
      slot.Total = RecordDouble(record, 790);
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
  const MasterFile customers = OpenMasterFile("WBCUST.DB", 134, "WBCUST.NDX", 12, 8);
  MasterFile invoices = OpenMasterFile("INVOI.DB", 799, "INVOI.NDX", 22, 18);
  invoices.Count = RecordFileCount(invoices.Data);

  NumberReservation numbers;
  numbers.File = "RECEPNO.DB";
  numbers.Width = 5;
  PrepareNewDocument(numbers);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers] { SaveDocument(numbers); };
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

  const MasterFile vendors = OpenMasterFile("VENDOR.DB", 205, "VENDOR.NDX", 12, 8);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers] { SaveDocument(numbers); };
  screen.FieldLeft = [&vendors](int left) {
    if (left == 3) VendorLookup(vendors, 3, 4);
  };
  RunDocumentScreen(screen);
}

void InventoryScreen() {
  const MasterFile vendors = OpenMasterFile("VENDOR.DB", 205, "VENDOR.NDX", 12, 8);
  const MasterFile products = OpenProductFile();
  RecordScreen screen;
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
