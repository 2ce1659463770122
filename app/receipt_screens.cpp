// The receipts, payments and inventory received screens.
#include "app/receipt_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/document_loop.h"
#include "app/master_lookups.h"
#include "app/payment_bills.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/dates.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/video.h"
#include "data/balances.h"
#include "data/key_index.h"
#include "data/order_receipts.h"
#include "data/receipt_index.h"
#include "data/record_files.h"
#include "data/stock.h"
#include "data/vendor_bills.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"
#include "forms/field_model.h"

namespace warble {

namespace {

constexpr int kListSlots = 8;

// Receipt customer lookup on leaving ACCT (the attention line is the
// operator's, kept as it stands).
void ReceiptCustomer(RunningScreen& running, const MasterFile& customers) {
  RunningForm& form = running.App.Form;
  std::string record;
  if (LookUpCustomer(running, customers, record) != Lookup::Found) return;
  form.Set("NAME", MasterText(customers, record, "NAME"));
  form.Set("ADDRESS", MasterText(customers, record, "ADDRESS"));
  form.Set("CITY", MasterText(customers, record, "CITY"));
  form.Set("STATE", MasterText(customers, record, "STATE"));
  form.Set("ZIP", ZipPlusFourText(MasterText(customers, record, "ZIP")));
  form.Store("ATTN");
}

// The date text of an invoice's day number ("" for an invoice without one).
std::string InvoiceDateText(int days) {
  if (days == kNullDate) return {};
  return DaysToDate(days);
}

// The record being edited, when it is a stored receipt: its own amounts are
// on file and must not be counted a second time.
int32_t ReceiptOnFile(const ScreenContext& app) { return RecordIsNew(app) ? 0 : app.Form.RecNo; }

// What the receipt on screen applies, per trimmed invoice number, in cents.
std::map<std::string, int64_t> AppliedOnScreen(const ScreenContext& app,
                                               const FileLayout& receipts) {
  const std::string& record = app.Form.Values[0][0];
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
double AppliedInSlot(const ScreenContext& app, const FileLayout& receipts, int j) {
  return FieldNumber(app.Form.Values[0][0], receipts.Field("APPL" + std::to_string(j)))
      .value_or(0.0);
}

// What the receipt screen has read of the books: the INVOI file and its
// index (mended when the screen opened), and the balances before this
// receipt of the invoices it has looked at, kept until the list is built
// again or a save changes the files, so leaving a line's field reads
// nothing and a save reads only what it writes.
struct ReceiptBooks {
  MasterFile Invoices;
  std::map<std::string, InvoiceBalance, std::less<>> Before;
  int32_t BeforeSkip = -1;  // the receipt on file Before leaves out; -1: nothing kept
  // The credit on account of CreditOf from the receipts but CreditSkip.
  int64_t Credit = 0;
  std::string CreditOf;
  int32_t CreditSkip = -1;  // -1: no credit kept

  void Forget() {
    Before.clear();
    BeforeSkip = -1;
    CreditSkip = -1;
  }
};

// The ACCT customer's credit on account from the receipts on file other
// than the one on screen (none below 0), kept in books.
int64_t CreditBefore(const ScreenContext& app, const ReceivableLayouts& layouts,
                     ReceiptBooks& books) {
  const std::string account(TrimRight(app.Form.Get("ACCT")));
  if (books.CreditSkip != ReceiptOnFile(app) || books.CreditOf != account) {
    books.CreditOf = account;
    books.CreditSkip = ReceiptOnFile(app);
    books.Credit =
        account.empty()
            ? 0
            : std::max<int64_t>(0, CreditCents(app.Files, layouts, account, ReceiptOnFile(app)));
  }
  return books.Credit;
}

// Where the receipt screen says the customer's credit: row 20 of its form,
// inside the frame.
constexpr int kCreditRow = 20;
constexpr int kCreditCol = 3;
constexpr size_t kCreditWidth = 76;

// Where the payment screen says what the payment pays on its bills.
constexpr int kBillsRow = 21;

// A line of text inside the double frame of a transaction form, on row
// `row` from column 3, blank-padded over the frame's width, in the colour
// the form has there; nothing when the form has no frame on that row.
void ShowInsideFrame(int row, std::string text) {
  const Screen& screen = CurrentScreen();
  if (ScreenRows() < row || static_cast<char>(screen.At(row, 1).ch) != '\xba') return;
  text.resize(kCreditWidth, ' ');
  PrintAt(text, row, kCreditCol, screen.At(row, kCreditCol).attr);
}

// "Unapplied: $500.00 ..." on the receipt form when the customer has credit
// on account from other receipts, which Applied now may use; blank else.
void ShowCredit(const ScreenContext& app, const ReceivableLayouts& layouts, ReceiptBooks& books) {
  const int64_t credit = CreditBefore(app, layouts, books);
  std::string text;
  if (credit > 0) {
    const std::string amount =
        FormatNumber("$$#,#######.##", NumberText(static_cast<double>(credit) / 100.0));
    text = "Unapplied: " + std::string(TrimBoth(amount)) +
           " on account from other receipts; Applied now may use it.";
  }
  ShowInsideFrame(kCreditRow, std::move(text));
}

// The invoice list, on leaving AMOUNT changed and on showing a stored
// receipt: the first eight invoices of the ACCT customer that still have a
// balance before this receipt, oldest first, each with its total and what
// the receipts saved before this one paid; what this receipt applies stays with its
// invoice. The slots left over are emptied; all of them are stored, so a
// receipt read back shows what it was entered against. The customer's
// invoices come through the invoice index; what was read is kept in books.
void InvoiceList(const ScreenContext& app, const ReceivableLayouts& layouts, ReceiptBooks& books) {
  const std::map<std::string, int64_t> applied = AppliedOnScreen(app, layouts.Receipts);
  const std::vector<InvoiceBalance> open = AccountOpenInvoices(
      app.Files, layouts, books.Invoices.Index, app.Form.Get("ACCT"), ReceiptOnFile(app));
  books.Forget();
  books.BeforeSkip = ReceiptOnFile(app);
  for (const InvoiceBalance& b : open) books.Before.emplace(b.Number, b);
  for (int j = 1; j <= kListSlots; ++j) {
    FormLine slot = app.Form.Line(j);
    const bool listed = static_cast<size_t>(j) <= open.size();
    const InvoiceBalance none;
    const InvoiceBalance& b = listed ? open[static_cast<size_t>(j - 1)] : none;
    const auto kept = applied.find(b.Number);
    slot.Set("INV", b.Number);
    slot.Set("IDATE", listed ? InvoiceDateText(b.Day) : std::string());
    slot.SetNumber("ITOT", b.Total());
    // Paid before: the receipts saved before this one, not those after it.
    slot.SetNumber("PAID", b.PaidBefore());
    const double now =
        listed && kept != applied.end() ? static_cast<double>(kept->second) / 100.0 : 0.0;
    slot.SetNumber("APPL", now);
  }
}

// The balances before this receipt of the invoices its slots name: those
// kept in books, the others read through the index (and kept).
void BalancesBefore(const ScreenContext& app, const ReceivableLayouts& layouts, ReceiptBooks& books,
                    const std::set<std::string, std::less<>>& numbers) {
  if (books.BeforeSkip != ReceiptOnFile(app)) {
    books.Forget();
    books.BeforeSkip = ReceiptOnFile(app);
  }
  std::set<std::string, std::less<>> missing;
  for (const std::string& number : numbers) {
    if (books.Before.find(number) == books.Before.end()) missing.insert(number);
  }
  if (missing.empty()) return;
  for (auto& [number, b] :
       BalancesOfNumbers(app.Files, layouts, books.Invoices.Index, missing, ReceiptOnFile(app))) {
    books.Before.emplace(number, std::move(b));
  }
}

// Whether the slots apply no more than their invoices' balances before this
// receipt (onlySlot 0: every slot; 1..8 that slot; -1 none), and the receipt
// no more in all than it received; the message form says which is not so.
bool ApplicationsFit(const ScreenContext& app, const ReceivableLayouts& layouts,
                     ReceiptBooks& books, int onlySlot = 0) {
  const std::string& record = app.Form.Values[0][0];
  std::set<std::string, std::less<>> numbers;
  for (int j = 1; j <= kListSlots; ++j) {
    if (onlySlot != 0 && onlySlot != j) continue;
    std::string number(
        TrimBoth(FieldBytes(record, layouts.Receipts.Field("INV" + std::to_string(j)))));
    if (!number.empty()) numbers.insert(std::move(number));
  }
  BalancesBefore(app, layouts, books, numbers);
  std::map<std::string, int64_t> applied;
  for (int j = 1; j <= kListSlots; ++j) {
    const std::string number(
        TrimBoth(FieldBytes(record, layouts.Receipts.Field("INV" + std::to_string(j)))));
    if (number.empty()) continue;
    applied[number] += Cents(AppliedInSlot(app, layouts.Receipts, j));
    if (onlySlot != 0 && onlySlot != j) continue;
    const auto open = books.Before.find(number);
    const int64_t left = open == books.Before.end() ? 0 : open->second.BalanceCents();
    if (applied[number] > 0 && applied[number] > left) {
      LookupMessage(app, "OVERBAL");
      return false;
    }
  }
  int64_t total = 0;
  for (const auto& [number, cents] : applied) total += cents;
  // What the receipt may apply: what it received and the customer's credit
  // on account from the other receipts.
  const int64_t received =
      Cents(FieldNumber(record, layouts.Receipts.Field("AMOUNT")).value_or(0.0));
  if (total > received && total > received + CreditBefore(app, layouts, books)) {
    LookupMessage(app, "OVERRCVD");
    return false;
  }
  return true;
}

// Leaving an applied-now field (APPLn): an amount over the invoice's
// balance or over what is left of the amount received is refused and
// emptied.
void CheckApplied(RunningScreen& running, const ReceivableLayouts& layouts, ReceiptBooks& books,
                  const std::string& field) {
  const ScreenContext& app = running.App;
  const int j = LineNumberOf(field, "APPL");
  if (j < 1 || j > kListSlots || app.Form.Edit.Edited == 0) return;
  if (ApplicationsFit(app, layouts, books, j)) return;
  ReturnToField(running, field);
  app.Form.Store(field, Dependants::Recalculate);
}

// The invoice numbers a receipt on file (record recNo) pays on.
std::set<std::string> InvoicesOfStoredReceipt(const ScreenContext& app, const FileLayout& receipts,
                                              int32_t recNo) {
  std::set<std::string> numbers;
  if (recNo < 1) return numbers;
  std::string record;
  app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, recNo, record);
  for (int j = 1; j <= kListSlots; ++j) {
    const std::string number(
        TrimBoth(FieldBytes(record, receipts.Field("INV" + std::to_string(j)))));
    if (!number.empty()) numbers.insert(number);
  }
  return numbers;
}

// The inventory screen's goods at cost: each line's quantity times its
// product's cost, or its unit price where the product file holds no cost,
// put into GOODSCST (stored and shown). The line amounts stay at the unit
// price the line shows.
void GoodsAtCost(const ScreenContext& app, const MasterFile& products) {
  if (!app.Form.Has("GOODSCST")) return;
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
  for (int n = 1; app.Form.HasLine(n, "CODE"); ++n) {
    const FormLine line = app.Form.Line(n);
    const std::string c(TrimBoth(line.Get("CODE")));
    const auto found = costs.find(c);
    const double each =
        found != costs.end() && found->second != 0.0 ? found->second : line.Number("PRICE");
    cents += Cents(line.Number("QTY") * each);
  }
  app.Form.SetNumber("GOODSCST", static_cast<double>(cents) / 100.0, Dependants::Leave);
}

// Whether an inventory line holds nothing yet: no code, description,
// quantity or price typed.
bool ReceivingLineFree(const FormLine& line) {
  const auto blank = [](const std::string& text) {
    return text.find_first_not_of(" $.,0") == std::string::npos;
  };
  return TrimBoth(line.Get("CODE")).empty() && TrimBoth(line.Get("DESC")).empty() &&
         blank(line.Get("QTY")) && blank(line.Get("PRICE"));
}

// "NOPOOPEN" saying why F7 filled nothing in.
void NothingToReceive(const ScreenContext& app, const std::string& why) {
  PickForm(app, "NOPOOPEN", {{"WHY", why}});
  app.Form.Action = kEditPrepare;
}

// F7 on the receiving screen: the lines of the purchase order typed in PONO
// that have not come in yet fill the free lines, each with its code,
// description, quantity still to come and the order's unit cost; the
// operator then corrects the quantities of a partial delivery. A delivery
// with no vendor yet takes the order's.
void ReceiveAgainstOrder(const ScreenContext& app, const MasterFile& products) {
  RunningForm& form = app.Form;
  const std::string pono(TrimBoth(form.Get("PONO")));
  if (pono.empty()) {
    NothingToReceive(app, "Type the purchase order number first.");
    return;
  }
  const FileLayout orders = LoadFileLayout(app.LibraryName, "PURCH");
  const int orderNo = app.Files.OpenRecordFileToRead(orders.DataFile, orders.RecordLength);
  std::vector<OrderLine> lines;
  std::string order;
  try {
    const int32_t recNo = FindOrder(app.Files, orderNo, orders, pono);
    if (recNo != 0) {
      app.Files.ReadFileRecord(orderNo, recNo, order);
      lines = ReceivedOnOrder(app.Files, orderNo, orders, recNo,
                              MakeFileLayout(*FindFileEntry("MERCREC"), form.Defs));
    }
  } catch (...) {
    app.Files.CloseRecordFile(orderNo);
    throw;
  }
  app.Files.CloseRecordFile(orderNo);
  if (order.empty()) {
    NothingToReceive(app, "There is no purchase order " + pono + " on file.");
    return;
  }
  std::erase_if(lines, [](const OrderLine& l) { return l.Code.empty() || l.ToCome() <= 0.0; });
  if (lines.empty()) {
    NothingToReceive(app, "Purchase order " + pono + " is received in full.");
    return;
  }
  if (TrimBoth(form.Get("VENDOR")).empty()) {
    for (const char* name : {"VENDOR", "VNAME", "VADDR1", "VADDR2", "VCITY", "VSTATE", "VZIP"}) {
      if (form.Has(name)) form.Set(name, TrimRight(FieldBytes(order, orders.Field(name))));
    }
  }
  size_t next = 0;
  for (int n = 1; form.HasLine(n, "CODE") && next < lines.size(); ++n) {
    FormLine line = form.Line(n);
    if (!ReceivingLineFree(line)) continue;
    line.Set("CODE", lines[next].Code);
    line.Set("DESC", lines[next].Description);
    line.SetNumber("QTY", lines[next].ToCome());
    line.SetNumber("PRICE", lines[next].UnitCost);
    ++next;
  }
  if (next > 0) form.Edit.Changed = true;
  GoodsAtCost(app, products);
  form.Action = kEditPrepare;
}

// The delivery's due date: its vendor's terms from the vendor's invoice
// date (else the day received).
int DeliveryDueDay(const ScreenContext& app, const MasterFile& vendors, std::string_view record) {
  const FileLayout layout = MakeFileLayout(*FindFileEntry("MERCREC"), app.Form.Defs);
  std::string vendor;
  std::string terms;
  if (FindMaster(app.Files, vendors, FieldText(record, layout.Field("VENDOR")), KeyTrim::Both,
                 vendor) == Lookup::Found)
    terms = MasterText(vendors, vendor, "TERMS");
  return ReceivedBillOf(layout, record, 0, kNullDate, TrimBoth(terms)).DueDay;
}

}  // namespace

void ReceiptScreen(const ScreenContext& app) {
  RunningScreen running(app);
  const MasterFile customers = OpenMasterFile(app, "WBCUST");
  const ReceivableLayouts layouts = LoadReceivableLayouts(app.LibraryName);
  ReceiptBooks books;
  // The invoices are read by account through their index; each record found
  // is checked, so the index is mended only when its count is off.
  books.Invoices.Layout = LoadFileLayout(app.LibraryName, "INVOI");
  books.Invoices.Data =
      app.Files.OpenRecordFile(books.Invoices.Layout.DataFile, books.Invoices.Layout.RecordLength);
  books.Invoices.Index =
      OpenKeyIndexForReading(app.Files, books.Invoices.Layout, books.Invoices.Data);

  NumberReservation numbers;
  numbers.File = "RECEPNO.DB";
  numbers.Width = 5;
  PrepareNewDocument(app, numbers);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  // A receipt that applies more than is owed or more than it received is
  // not saved: the message says why, and the entry stays as it is.
  screen.CheckSave = [&app, &layouts, &books] { return ApplicationsFit(app, layouts, books); };
  screen.Save = [&app, &running, &numbers, &layouts, &books] {
    std::set<std::string, std::less<>> touched;
    for (const std::string& number :
         InvoicesOfStoredReceipt(app, layouts.Receipts, ReceiptOnFile(app)))
      touched.insert(number);
    const std::map<std::string, int64_t> applied = AppliedOnScreen(app, layouts.Receipts);
    for (const auto& [number, cents] : applied) touched.insert(number);
    // Paid follows the balances: Y for an invoice this receipt pays off, N
    // again for one it no longer does. The balances are read again here,
    // inside the save's transaction, where no other save runs: what the
    // list and the checks read may be older than another operator's receipt
    // saved on the same invoice since, and two receipts at once must not pay
    // an invoice more than it owes. Only the invoices whose flags the save
    // writes are read.
    books.Forget();
    BalancesBefore(app, layouts, books, touched);
    for (const auto& [number, cents] : applied) {
      const auto before = books.Before.find(number);
      const int64_t left = before == books.Before.end() ? 0 : before->second.BalanceCents();
      if (cents > 0 && cents > left) {
        books.Forget();
        running.SayAfterSave = "OVERBAL";
        return false;
      }
    }
    std::vector<InvoiceBalance> after;
    for (const std::string& number : touched) {
      const auto before = books.Before.find(number);
      if (before == books.Before.end()) continue;
      InvoiceBalance b = before->second;
      const auto now = applied.find(number);
      if (now != applied.end()) b.PaidCents += now->second;
      after.push_back(std::move(b));
    }
    // The balances kept were those before this save.
    books.Forget();
    // The receipt as it stood on file, which the receipts' index counted.
    std::string stored;
    if (ReceiptOnFile(app) > 0)
      app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, ReceiptOnFile(app), stored);
    return SaveDocument(running, numbers, [&app, &layouts, &after, &stored] {
      SetPaidFlags(app.Files, layouts, after);
      KeepReceiptIndex(app.Files, layouts.Receipts, app.Form.RecNo, stored, app.Form.Values[0][0]);
    });
  };
  screen.FieldLeft = [&app, &running, &customers, &layouts, &books](const std::string& left) {
    if (left == "ACCT") ReceiptCustomer(running, customers);
    if (left == "AMOUNT" && app.Form.Edit.Edited != 0) {
      InvoiceList(app, layouts, books);
      // A lower amount received than is applied already: said at once, and
      // the save refuses it until put right.
      ApplicationsFit(app, layouts, books, -1);
    }
    CheckApplied(running, layouts, books, left);
  };
  screen.Decorate = [&app, &layouts, &books] { ShowCredit(app, layouts, books); };
  // A voided receipt paid nothing: the invoices it paid on owe it again.
  screen.Void.What = "receipt";
  screen.Void.GiveBack = [&app, &layouts, &books](const std::string& record) {
    std::set<std::string> numbers;
    for (int j = 1; j <= kListSlots; ++j) {
      std::string number(
          TrimBoth(FieldBytes(record, layouts.Receipts.Field("INV" + std::to_string(j)))));
      if (!number.empty()) numbers.insert(std::move(number));
    }
    books.Forget();
    if (!numbers.empty()) KeepPaidFlags(app.Files, layouts, numbers, books.Invoices.Index);
  };
  // A receipt read back is shown as it stood when it was saved: what the
  // receipts saved before it paid, and what it left to pay.
  screen.Retrieved = [&app, &layouts, &books] { InvoiceList(app, layouts, books); };
  static constexpr DocumentColumns kReceiptColumns{"REC", "RCPTDT", "ACCT", "AMOUNT", ""};
  const FieldLists lists = {{"ACCT", {&customers}}, {"REC", {nullptr, false, &kReceiptColumns}}};
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunDocumentScreen(running, screen);
}

void VendorPaymentScreen(const ScreenContext& app) {
  RunningScreen running(app);
  NumberReservation numbers;
  numbers.File = "VENPANO.DB";
  numbers.Width = 5;
  PrepareNewDocument(app, numbers);

  const MasterFile vendors = OpenMasterFile(app, "VENDOR");
  PaymentBills bills(app);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  // A payment that applies more to a bill than is left to pay on it, or
  // more than it pays, is not saved.
  screen.CheckSave = [&bills] { return bills.Fit(); };
  screen.Save = [&running, &numbers, &bills] {
    return SaveDocument(running, numbers, [&bills] { bills.Write(); });
  };
  screen.FieldLeft = [&app, &running, &vendors, &bills](const std::string& left) {
    if (left != "VENDOR") return;
    const bool edited = app.Form.Edit.Edited != 0;
    VendorLookup(running, vendors);
    if (!edited || running.Refused) return;
    bills.VendorChanged();
    // The vendor's open bills come up at once, as a receipt lists its
    // customer's invoices.
    if (bills.VendorHasOpenBills()) bills.Show();
  };
  screen.Keys[kKeyF7] = [&bills] { bills.Show(); };
  screen.Decorate = [&bills] {
    bills.Follow();
    ShowInsideFrame(kBillsRow, bills.Summary());
  };
  screen.Void.What = "payment";
  static constexpr DocumentColumns kPaymentColumns{"PAY", "PAYDATE", "VENDOR", "PAID", ""};
  const FieldLists lists = {{"VENDOR", {&vendors}}, {"PAY", {nullptr, false, &kPaymentColumns}}};
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunDocumentScreen(running, screen);
}

void InventoryScreen(const ScreenContext& app) {
  RunningScreen running(app);
  const MasterFile vendors = OpenMasterFile(app, "VENDOR");
  const MasterFile products = OpenProductFile(app);
  RecordScreen screen;
  const FileLayout deliveries = MakeFileLayout(*FindFileEntry("MERCREC"), app.Form.Defs);
  const FileLayout orders = LoadFileLayout(app.LibraryName, "PURCH");
  screen.Save = [&app, &running, &products, &vendors, &deliveries, &orders] {
    // Goods received join the stock: by what this save changes.
    const std::map<std::string, int32_t> received = RunningStockChange(app.Files, app.Form);
    // The record the form saves, before the save clears it, and the order
    // its stored copy counted against.
    const std::string saved = app.Form.Values.empty() ? std::string() : app.Form.Values[0][0];
    const int dataNo = app.Form.Defs[0].DataFileNo;
    std::string before;
    if (!app.Form.IsNewRecord()) app.Files.ReadFileRecord(dataNo, app.Form.RecNo, before);
    const int32_t recNo = app.Form.IsNewRecord() ? app.Form.RecCount + 1 : app.Form.RecNo;
    if (!SaveNew(running)) return false;
    ApplyStockChange(app.Files, products.Data, products.Layout, received, 1);
    DateDocumentProducts(app, products, saved, "RCVDATE", ProductDate::Received);
    // What has come in on the order (and on the one it named before).
    const std::string now(TrimBoth(FieldBytes(saved, deliveries.Field("PONO"))));
    const std::string was(TrimBoth(FieldBytes(before, deliveries.Field("PONO"))));
    KeepOrderReceived(app.Files, orders, dataNo, deliveries, now);
    if (was != now) KeepOrderReceived(app.Files, orders, dataNo, deliveries, was);
    // The receipt is the vendor's bill for the goods: due by its terms.
    const int dueNo = app.Files.OpenRecordFile(kReceivedDueFile, kReceivedDueLength);
    WriteReceivedDueDay(app.Files, dueNo, recNo, DeliveryDueDay(app, vendors, saved));
    app.Files.CloseRecordFile(dueNo);
    return true;
  };
  screen.Keys[kKeyF7] = [&app, &products] { ReceiveAgainstOrder(app, products); };
  screen.FieldLeft = [&app, &running, &vendors, &products](const std::string& left) {
    if (left == "VENDOR") {
      VendorLookup(running, vendors);
      return;
    }
    const int code = LineNumberOf(left, "CODE");
    if (code > 0) ProductLookup(running, products, code);
    // A line's code, quantity or price changes what the goods cost.
    if (code > 0 || LineNumberOf(left, "QTY") > 0 || LineNumberOf(left, "PRICE") > 0)
      GoodsAtCost(app, products);
  };
  // Goods received on file say whether payments have paid for them.
  BillPaidNote paid(app.LibraryName);
  screen.FrameNote = [&app, &deliveries, &paid] {
    std::string record;
    if (app.Form.IsNewRecord() ||
        !app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, app.Form.RecNo, record))
      return std::string();
    const ReceivedBill bill = ReceivedBillOf(deliveries, record, app.Form.RecNo, kNullDate, "");
    return paid.Of(app.Files, kGoodsReceivedBill, bill.Vendor, bill.Receiving, bill.AmountCents);
  };
  FieldLists lists = {{"VENDOR", {&vendors}}};
  for (int n = 1; app.Form.HasLine(n, "CODE"); ++n) lists["CODE" + std::to_string(n)] = {&products};
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunRecordScreen(running, screen);
}

}  // namespace warble
