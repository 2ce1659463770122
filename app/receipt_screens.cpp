// The receipts, payments and inventory received screens.
#include "app/receipt_screens.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/transaction_lookups.h"
#include "console/dates.h"
#include "console/text.h"
#include "data/balances.h"
#include "data/record_files.h"
#include "data/stock.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"
#include "forms/field_model.h"

namespace warble {

namespace {

constexpr int kListSlots = 8;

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
std::string InvoiceDateText(int days) {
  if (days == kNullDate) return {};
  return DaysToDate(days);
}

// The record being edited, when it is a stored receipt: its own amounts are
// on file and must not be counted a second time.
int32_t ReceiptOnFile() { return RecordIsNew() ? 0 : App().RecNo; }

// What the receipt on screen applies, per trimmed invoice number, in cents.
std::map<std::string, int64_t> AppliedOnScreen(const FileLayout& receipts) {
  const std::string& record = App().Values[0][0];
  std::map<std::string, int64_t> applied;
  for (int j = 1; j <= kListSlots; ++j) {
    const std::string number(
        TrimBoth(FieldBytes(record, receipts.Field("INV" + std::to_string(j)))));
    const int64_t cents =
        Cents(FieldNumber(record, receipts.Field("APPL" + std::to_string(j))).value_or(0.0));
    if (!number.empty()) applied[number] += cents;
  }
  return applied;
}

// The amount applied in list slot j of the receipt on screen.
double AppliedInSlot(const FileLayout& receipts, int j) {
  return FieldNumber(App().Values[0][0], receipts.Field("APPL" + std::to_string(j))).value_or(0.0);
}

// The invoice list, on leaving field 10 changed and on showing a stored
// receipt: the first eight invoices of field 3's customer that still have a
// balance before this receipt, oldest first, each with its total and what
// the other saved receipts paid; what this receipt applies stays with its
// invoice. The slots left over are emptied.
void InvoiceList(const ReceivableLayouts& layouts) {
  AppState& app = App();
  const std::map<std::string, int64_t> applied = AppliedOnScreen(layouts.Receipts);
  const std::vector<InvoiceBalance> open = OpenInvoicesOf(
      ReadInvoiceBalances(app.Files, layouts, ReceiptOnFile()), std::string_view(app.Values[3][0]));
  for (int j = 1; j <= kListSlots; ++j) {
    const int f = ReceiptSlotField(j);
    const bool listed = static_cast<size_t>(j) <= open.size();
    const InvoiceBalance none;
    const InvoiceBalance& b = listed ? open[static_cast<size_t>(j - 1)] : none;
    const auto kept = applied.find(b.Number);
    const int paidField = layouts.Receipts.Field("PAID" + std::to_string(j)).Number;
    PutFieldText(f, b.Number);
    PutFieldText(f + 1, listed ? InvoiceDateText(b.Day) : std::string());
    PutFieldNumber(f + 2, b.Total());
    PutFieldNumber(paidField, b.Paid());
    const double now =
        listed && kept != applied.end() ? static_cast<double>(kept->second) / 100.0 : 0.0;
    PutFieldNumber(f + 3, now);
    // All of them are stored, so a receipt read back shows what it was
    // entered against.
    StoreFields(f, f + 3);
    StoreFields(paidField, paidField);
    ShowFieldRange(f, f + 3);
    ShowFieldRange(paidField, paidField);
    RecalcField(f + 2);
    RecalcField(paidField);
    RecalcField(f + 3);
  }
}

// Whether the slots apply no more than their invoices' balances before this
// receipt (onlySlot 0: every slot; 1..8 that slot; -1 none), and the receipt
// no more in all than it received; the message form says which is not so.
bool ApplicationsFit(const ReceivableLayouts& layouts, int onlySlot = 0) {
  AppState& app = App();
  const std::vector<InvoiceBalance> before =
      ReadInvoiceBalances(app.Files, layouts, ReceiptOnFile());
  std::map<std::string, int64_t> balances;
  for (const InvoiceBalance& b : before) {
    if (!b.Number.empty() && balances.count(b.Number) == 0) balances[b.Number] = b.BalanceCents();
  }
  const std::string& record = app.Values[0][0];
  std::map<std::string, int64_t> applied;
  for (int j = 1; j <= kListSlots; ++j) {
    const std::string number(
        TrimBoth(FieldBytes(record, layouts.Receipts.Field("INV" + std::to_string(j)))));
    if (number.empty()) continue;
    applied[number] += Cents(AppliedInSlot(layouts.Receipts, j));
    if (onlySlot != 0 && onlySlot != j) continue;
    const auto open = balances.find(number);
    const int64_t left = open == balances.end() ? 0 : open->second;
    if (applied[number] > 0 && applied[number] > left) {
      LookupMessage("OVERBAL");
      return false;
    }
  }
  int64_t total = 0;
  for (const auto& [number, cents] : applied) total += cents;
  const int64_t received =
      Cents(FieldNumber(record, layouts.Receipts.Field("AMOUNT")).value_or(0.0));
  if (total > received) {
    LookupMessage("OVERRCVD");
    return false;
  }
  return true;
}

// The slot (1..8) whose applied-now field is `field`, or 0.
int SlotOfAppliedField(int field) {
  for (int j = 1; j <= kListSlots; ++j) {
    if (ReceiptSlotField(j) + 3 == field) return j;
  }
  return 0;
}

// Leaving an applied-now field: an amount over the invoice's balance or
// over what is left of the amount received is refused and emptied.
void CheckApplied(const ReceivableLayouts& layouts, int field) {
  const int j = SlotOfAppliedField(field);
  if (j == 0 || App().Edit.Edited == 0) return;
  if (ApplicationsFit(layouts, j)) return;
  ReturnToField(field);
  StoreFields(field, field);
  RecalcField(field);
}

// The invoice numbers a receipt on file (record recNo) pays on.
std::set<std::string> InvoicesOfStoredReceipt(const FileLayout& receipts, int32_t recNo) {
  std::set<std::string> numbers;
  if (recNo < 1) return numbers;
  std::string record;
  App().Files.ReadFileRecord(App().Defs[0].DataFileNo, recNo, record);
  for (int j = 1; j <= kListSlots; ++j) {
    const std::string number(
        TrimBoth(FieldBytes(record, receipts.Field("INV" + std::to_string(j)))));
    if (!number.empty()) numbers.insert(number);
  }
  return numbers;
}

// A number typed or filled into a field, 0 when it holds none.
double FieldValue(int field) {
  const AppState& app = App();
  if (field < 1 || static_cast<size_t>(field) >= app.Values.size()) return 0.0;
  int16_t error = 0;
  double value = 0.0;
  ParseNumber(app.Values[static_cast<size_t>(field)][0], error, value);
  return error == 0 && std::isfinite(value) ? value : 0.0;
}

// The inventory screen's goods at cost: each line's quantity times its
// product's cost, or its unit price where the product file holds no cost,
// put into GOODSCST (stored and shown). The line amounts stay at the unit
// price the line shows.
void GoodsAtCost(const MasterFile& products) {
  AppState& app = App();
  const int total = FindField("GOODSCST", app.Defs);
  if (total <= 0) return;
  const RecordField code = products.Layout.Field("CODE");
  const RecordField cost = products.Layout.Field("COST");
  std::map<std::string, double> costs;
  if (products.Count > 0) {
    app.Files.ScanRecords(products.Data, 1, [&](int32_t recNo, std::string_view record) {
      if (recNo > products.Count) return false;
      const std::string c(TrimBoth(FieldBytes(record, code)));
      const std::optional<double> each = FieldNumber(record, cost);
      // The first product of a code is the one the lookups find.
      if (!c.empty() && costs.count(c) == 0) costs[c] = each.value_or(0.0);
      return true;
    });
  }
  int64_t cents = 0;
  for (int j = 0; j < 7; ++j) {
    const int k = InventoryLineField(j);
    if (static_cast<size_t>(k) + 4 >= app.Values.size()) break;
    const std::string c(TrimBoth(std::string_view(app.Values[static_cast<size_t>(k)][0])));
    const auto found = costs.find(c);
    const double each =
        found != costs.end() && found->second != 0.0 ? found->second : FieldValue(k + 4);
    cents += Cents(FieldValue(k + 2) * each);
  }
  PutFieldNumber(total, static_cast<double>(cents) / 100.0);
  StoreFields(total, total);
  ShowFieldRange(total, total);
}

}  // namespace

void ReceiptScreen() {
  const MasterFile customers = OpenMasterFile("WBCUST");
  const ReceivableLayouts layouts = LoadReceivableLayouts(App().LibraryName);

  NumberReservation numbers;
  numbers.File = "RECEPNO.DB";
  numbers.Width = 5;
  PrepareNewDocument(numbers);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&numbers, &layouts] {
    // A receipt that applies more than is owed or more than it received is
    // not saved: the message says why, and the entry stays as it is.
    if (!ApplicationsFit(layouts)) return false;
    std::set<std::string> touched = InvoicesOfStoredReceipt(layouts.Receipts, ReceiptOnFile());
    for (const auto& [number, cents] : AppliedOnScreen(layouts.Receipts)) touched.insert(number);
    return SaveDocument(numbers, [&layouts, &touched] {
      // Paid follows the balances: Y for an invoice this receipt paid off,
      // N again for one it no longer does.
      if (!touched.empty()) KeepPaidFlags(App().Files, layouts, touched);
    });
  };
  screen.FieldLeft = [&customers, &layouts](int left) {
    if (left == 3) ReceiptCustomer(customers);
    if (left == 10 && App().Edit.Edited != 0) {
      InvoiceList(layouts);
      // A lower amount received than is applied already: said at once, and
      // the save refuses it until put right.
      ApplicationsFit(layouts, -1);
    }
    CheckApplied(layouts, left);
  };
  // A receipt read back is shown against the books as they stand now: what
  // the other receipts have paid since, and the balances left.
  screen.Retrieved = [&layouts] { InvoiceList(layouts); };
  const FieldLists lists = {{3, {&customers}}};
  screen.List = [&lists, &screen](int field) { return ListKey(lists, field, screen.FieldLeft); };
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
  const FieldLists lists = {{3, {&vendors}}};
  screen.List = [&lists, &screen](int field) { return ListKey(lists, field, screen.FieldLeft); };
  RunDocumentScreen(screen);
}

void InventoryScreen() {
  const MasterFile vendors = OpenMasterFile("VENDOR");
  const MasterFile products = OpenProductFile();
  RecordScreen screen;
  screen.Save = [&products] {
    // Goods received join the stock: by what this save changes.
    const std::map<std::string, int32_t> received = RunningStockChange(InventoryLineField(0), 6, 7);
    if (!SaveNew()) return false;
    ApplyStockChange(App().Files, products.Data, products.Layout, received, 1);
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
      // A line's code, quantity or price changes what the goods cost.
      if (left == k || left == k + 2 || left == k + 4) GoodsAtCost(products);
    }
  };
  FieldLists lists = {{3, {&vendors}}};
  for (int j = 0; j < 7; ++j) lists[InventoryLineField(j)] = {&products};
  screen.List = [&lists, &screen](int field) { return ListKey(lists, field, screen.FieldLeft); };
  RunRecordScreen(screen);
}

}  // namespace warble
