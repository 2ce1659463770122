// The invoice and purchase order screens.
#include "app/document_screens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/company_screen.h"
#include "app/document_loop.h"
#include "app/document_numbers.h"
#include "app/job_billing.h"
#include "app/master_lookups.h"
#include "app/pick_lists.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/video.h"
#include "data/balances.h"
#include "data/key_index.h"
#include "data/order_receipts.h"
#include "data/record_files.h"
#include "data/sales_tax.h"
#include "data/stock.h"
#include "data/voids.h"
#include "forms/field_model.h"
#include "reports/documents.h"
#include "reports/pdf_documents.h"

namespace warble {

namespace {

// Invoice customer lookup on leaving ACCT: the bill-to and ship-to blocks
// (the bill-to's second line is the operator's, kept as it stands).
void InvoiceCustomer(RunningScreen& running, const MasterFile& customers) {
  RunningForm& form = running.App.Form;
  std::string record;
  const Lookup found = LookUpCustomer(running, customers, record);
  if (found == Lookup::Skipped) return;
  if (found == Lookup::Found) {
    const std::string name = MasterText(customers, record, "NAME");
    const std::string address = MasterText(customers, record, "ADDRESS");
    const std::string city = MasterText(customers, record, "CITY");
    const std::string state = MasterText(customers, record, "STATE");
    const std::string zip = MasterText(customers, record, "ZIP");
    form.Set("BNAME", name);
    form.Set("BADDR", address);
    form.Set("BCITY", city);
    form.Set("BSTATE", state);
    form.Set("BZIP", zip);
    form.Set("SNAME", name);
    form.Set("SADDR", address);
    form.Set("SCSZ", city + "  " + state + "  " + zip);
  }
  for (const char* field :
       {"BNAME", "BADDR", "BLINE2", "BCITY", "BSTATE", "BZIP", "SNAME", "SADDR", "SCSZ"})
    form.Store(field);
}

// What invoice record recNo still owes after the receipts on file; none
// when it is not on file.
std::optional<double> BalanceAfterReceipts(const ScreenContext& app,
                                           const ReceivableLayouts& receivables, int32_t recNo) {
  for (const InvoiceBalance& b : ReadInvoiceBalances(app.Files, receivables)) {
    if (b.RecNo == recNo) return b.Balance();
  }
  return std::nullopt;
}

// The data record of a document's form values: what was saved and what
// its printout and PDF are made from.
std::string_view StoredRecordOf(const FormValues& values) {
  return values.empty() ? std::string_view() : std::string_view(values[0][0]);
}

// Leaving an invoice line's quantity: when the invoice bills more of the
// line's product than is on hand (besides what its stored copy took), the
// operator is told "Only N on hand" and goes on; the invoice may still be
// saved, since the goods may arrive after they are billed.
void WarnShortStock(RunningScreen& running, const MasterFile& products, int line) {
  const ScreenContext& app = running.App;
  if (app.Form.Edit.Edited == 0 || products.Count <= 0 || app.Form.Defs.empty()) return;
  const std::string code(TrimBlanksAndNuls(app.Form.Line(line).Get("CODE")));
  std::string product;
  if (code.empty() || !FindProduct(app.Files, products, code, product)) return;
  double onHand = FieldNumber(product, products.Layout.Field("ONHAND")).value_or(0.0);
  if (onHand <= static_cast<double>(kNullLong)) onHand = 0.0;
  int64_t available = static_cast<int64_t>(onHand);
  const std::vector<StockLineLayout> lines = DocumentStockLines(app.Form.Defs);
  const auto unitsOf = [&code](const std::map<std::string, int32_t>& units) -> int64_t {
    const auto it = units.find(code);
    return it == units.end() ? 0 : it->second;
  };
  if (!app.Form.IsNewRecord()) {
    std::string stored;
    if (app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, app.Form.RecNo, stored))
      available += unitsOf(StockOfDocument(stored, lines));
  }
  std::string now = app.Form.Values[0][0];
  now.resize(static_cast<size_t>(std::max<int>(0, app.Form.Defs[0].RecordLength())), ' ');
  const int64_t wanted = unitsOf(StockOfDocument(now, lines));
  if (wanted <= 0 || wanted <= available) return;
  PickForm(app, "LOWSTOCK",
           {{"STOCK", "Only " + std::to_string(available) + " on hand"},
            {"BILLS", "of " + code + "; this invoice bills " + std::to_string(wanted) + "."}});
  app.Form.Action = kEditPrepare;
}

// The invoice's tax from its taxable lines (data/sales_tax.h). Whether a
// code is exempt (its product or service code marked Taxable N) is read
// once a code and kept for the screen's run.
class InvoiceTax {
 public:
  InvoiceTax(const ScreenContext& app, const MasterFile& products, const MasterFile& services,
             const FileLayout& invoices, JobBilling& billing)
      : app_(app),
        products_(products),
        services_(services),
        invoices_(invoices),
        billing_(billing) {}

  // The amount of the invoice record that is taxed, in cents.
  int64_t TaxableCents(std::string_view record) {
    return warble::TaxableCents(
        InvoiceTaxLines(invoices_, record, billing_.LaborLines(record, invoices_)),
        [this](std::string_view code) { return Exempt(code); });
  }

  // Puts the tax of the running invoice's taxable lines into TAX (the
  // total following it) where the form's own formula, which taxes the
  // whole subtotal, left another figure. Called after every change that
  // works the form's amounts out again.
  void Keep() {
    RunningForm& form = app_.Form;
    if (form.Values.empty() || !form.Has("TAX")) return;
    const std::string& record = form.Values[0][0];
    const std::optional<double> shown = FieldNumber(record, invoices_.Field("TAX"));
    // Nothing is worked out yet (a new invoice without lines).
    if (!shown || *shown <= std::bit_cast<double>(kNullDoubleBits)) return;
    const double tax = SalesTaxOn(TaxableCents(record), form.Number("TAXRATE"));
    if (*shown != tax) form.SetNumber("TAX", tax);
  }

 private:
  bool Exempt(std::string_view code) {
    const auto known = exempt_.find(code);
    if (known != exempt_.end()) return known->second;
    std::string record;
    bool exempt = false;
    if (products_.Count > 0 && FindProduct(app_.Files, products_, code, record)) {
      exempt = MasterText(products_, record, "TAXABLE") == "N";
    } else if (FindMaster(app_.Files, services_, code, KeyTrim::Both, record) == Lookup::Found) {
      exempt = MasterText(services_, record, "TAXABLE") == "N";
    }
    exempt_.emplace(std::string(code), exempt);
    return exempt;
  }

  const ScreenContext& app_;
  const MasterFile& products_;
  const MasterFile& services_;
  const FileLayout& invoices_;
  JobBilling& billing_;
  std::map<std::string, bool, std::less<>> exempt_;
};

// An invoice line's code left: a product fills the line as it always has;
// a service code that is no product fills a free line with its description
// and rate, and is taken as it stands on a line that bills labor (whose
// taxing it then decides).
void InvoiceLineCode(RunningScreen& running, const MasterFile& products, const MasterFile& services,
                     const FileLayout& invoices, JobBilling& billing, int line) {
  RunningForm& form = running.App.Form;
  FormLine item = form.Line(line);
  const std::string code(TrimBlanksAndNuls(item.Get("CODE")));
  std::string record;
  if (form.Edit.Edited != 0 && !code.empty() &&
      !(products.Count > 0 && FindProduct(running.App.Files, products, code, record)) &&
      FindMaster(running.App.Files, services, code, KeyTrim::Both, record) == Lookup::Found) {
    if (billing.LaborLines(form.Values[0][0], invoices).count(line) != 0) return;
    item.Set("DESC", std::string(TrimBlanksAndNuls(MasterText(services, record, "DESC"))));
    item.SetNumber("PRICE", MasterNumber(services, record, "RATE"));
    return;
  }
  ProductLookup(running, products, line);
}

// The pick lists of a document's lines: the product list on every CODEn.
void ListProductsOnLines(const RunningForm& form, const MasterFile& products, FieldLists& lists) {
  for (int n = 1; form.HasLine(n, "CODE"); ++n) lists["CODE" + std::to_string(n)] = {&products};
}

// What the purchase order shown has had received, said over its form: per
// line in the free rows under the items (two lines a row; a seventh on the
// rule above them), and for the whole order on the Items border. Worked
// out again only when the form shows another record or the file grew.
class OrderReceivedNotes {
 public:
  OrderReceivedNotes(const ScreenContext& app, const FileLayout& orders)
      : app_(app), orders_(orders) {}

  void Show() {
    Refresh();
    if (lines_.empty() || ScreenRows() < kTotalsRow + 2) return;
    const Screen& screen = CurrentScreen();
    // Only where the form has its frame: the Items border and the rule.
    if (static_cast<char>(screen.At(kItemsRow, 1).ch) != '\xcc' ||
        static_cast<char>(screen.At(kRuleRow, 1).ch) != '\xc7')
      return;
    const std::string whole = " " + OrderReceivedText(lines_) + " ";
    const int right = 78;
    PrintAt(whole, kItemsRow, right - static_cast<int>(whole.size()) + 1,
            screen.At(kItemsRow, right).attr);
    for (size_t i = 0; i < lines_.size(); ++i) {
      const OrderLine& line = lines_[i];
      std::string note =
          "Line " + std::to_string(line.Line) + " " + ReceivedText(line.Received, line.Ordered);
      note.resize(kNoteWidth, ' ');
      const int slot = static_cast<int>(i);
      if (slot < 6) {
        const int row = kTotalsRow + slot / 2;
        PrintAt(note, row, 3 + (slot % 2) * kNoteWidth, screen.At(row, 3).attr);
      } else {
        note = " " + std::string(TrimRight(note)) + " ";
        PrintAt(note, kRuleRow, 3, screen.At(kRuleRow, 3).attr);
      }
    }
  }

 private:
  static constexpr int kItemsRow = 11;   // the Items border
  static constexpr int kRuleRow = 20;    // the rule under the lines
  static constexpr int kTotalsRow = 21;  // the first row of the totals
  static constexpr int kNoteWidth = 26;  // "Line 1 Received 99999 of 99999"

  void Refresh() {
    if (app_.Form.RecNo == recNo_ && app_.Form.RecCount == recCount_) return;
    recNo_ = app_.Form.RecNo;
    recCount_ = app_.Form.RecCount;
    lines_.clear();
    if (app_.Form.IsNewRecord() || app_.Form.Defs.empty()) return;
    lines_ = ReceivedOnOrder(app_.Files, app_.Form.Defs[0].DataFileNo, orders_, recNo_,
                             LoadFileLayout(app_.LibraryName, "MERCREC"));
    std::erase_if(lines_, [](const OrderLine& l) { return l.Ordered <= 0.0; });
  }

  const ScreenContext& app_;
  const FileLayout& orders_;
  int32_t recNo_ = -1;
  int32_t recCount_ = -1;
  std::vector<OrderLine> lines_;
};

}  // namespace

void InvoiceScreen(const ScreenContext& app) {
  RunningScreen running(app);
  NumberReservation numbers;
  numbers.File = "INVOINO.DB";
  numbers.Width = 10;
  numbers.Defaults = [&app] { PutCompanyTaxRate(app); };
  PrepareNewDocument(app, numbers);

  const MasterFile customers = OpenMasterFile(app, "WBCUST");
  const MasterFile products = OpenProductFile(app);
  const FileLayout invoices = MakeFileLayout(*FindFileEntry("INVOI"), app.Form.Defs);
  const int invoiceIndex = OpenKeyIndex(app.Files, invoices, app.Form.Defs[0].DataFileNo);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  // The invoice's index entry follows its record as written, the order and
  // the key the opening repair expects.
  JobBilling billing(app);
  const ReceivableLayouts receivables = LoadReceivableLayouts(app.LibraryName);
  screen.Save = [&running, &numbers, invoiceIndex, &invoices, &app, &products, &billing,
                 &receivables] {
    // The invoice as stored, for the billed lines the operator took off it.
    std::string stored;
    if (!RecordIsNew(app))
      app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, app.Form.RecNo, stored);
    // Goods invoiced leave the stock: by what this save changes. A line that
    // bills a material entry is left out: the entry took its goods from
    // stock when it was saved.
    const std::set<int> storedOut =
        MaterialBilledLinesOf(app, FieldText(stored, invoices.Field("INVNO")));
    const std::set<int> nowOut = billing.MaterialLinesKept(stored, invoices);
    const std::map<std::string, int32_t> sold = RunningStockChange(
        app.Files, app.Form, DocumentStockLines(app.Form.Defs), storedOut, nowOut);
    return SaveDocument(
        running, numbers,
        [invoiceIndex, &invoices, &app, &products, &sold, &billing, &receivables, &stored] {
          app.Files.WriteIndexEntry(invoiceIndex, app.Form.RecNo, app.Form.RecNo,
                                    IndexKeyOf(invoices, app.Form.Values[0][0]));
          ApplyStockChange(app.Files, products.Data, products.Layout, sold, -1);
          if (!stored.empty()) billing.GiveBackRemovedLines(stored, invoices);
          DateDocumentProducts(app, products, app.Form.Values[0][0], "INVDATE", ProductDate::Sold);
          billing.MarkBilled();
          // A new total may pay the invoice off or open it again.
          const std::string number(TrimBoth(app.Form.Get("INVNO")));
          if (!number.empty()) KeepPaidFlags(app.Files, receivables, {number}, invoiceIndex);
        });
  };
  const MasterFile services = OpenMasterFile(app, "SERVICE");
  InvoiceTax tax(app, products, services, invoices, billing);
  screen.Keys[kKeyF7] = [&billing, &tax] {
    billing.BillJobCosts();
    tax.Keep();
  };
  screen.Print = [&running, &invoices] {
    PrintDocument(running, [&invoices](const FormValues& values) {
      PrintInvoice(invoices, StoredRecordOf(values));
    });
  };
  const DocumentPdfWriter invoicePdf = [&app, &receivables, &invoices, &tax](
                                           const std::string& path, const FormValues& values,
                                           int32_t recNo) {
    WriteInvoicePdf(path, PaperFromEnvironment(), invoices, StoredRecordOf(values),
                    ReadLetterhead(app), BalanceAfterReceipts(app, receivables, recNo),
                    IsVoided(app.Files, "INVOI", recNo),
                    static_cast<double>(tax.TaxableCents(StoredRecordOf(values))) / 100.0);
  };
  screen.Pdf = [&running, &invoicePdf] { SaveDocumentAsPdf(running, "INVOICE", invoicePdf); };
  screen.RewritePdf = [&running, &invoicePdf](int32_t recNo) {
    WriteStoredDocumentPdf(running, "INVOICE", invoicePdf, recNo, false);
  };
  // A void gives back the goods to stock and the billed entries to billing;
  // refused while receipts on file pay on the invoice.
  screen.Void.What = "invoice";
  screen.Void.Refusal = [&app, &receivables, &invoices,
                         invoiceIndex](const std::string& record) -> std::array<std::string, 2> {
    const std::string number(TrimBoth(FieldBytes(record, invoices.Field("INVNO"))));
    if (number.empty()) return {};
    const auto balances = BalancesOfNumbers(app.Files, receivables, invoiceIndex, {number});
    const auto found = balances.find(number);
    if (found == balances.end() || found->second.PaidCents == 0) return {};
    return {"Receipts on file pay on invoice " + number + ".", "Void those receipts first."};
  };
  screen.Void.GiveBack = [&app, &products, &invoices](const std::string& record) {
    ApplyStockChange(app.Files, products.Data, products.Layout,
                     StockOfDocument(record, DocumentStockLines(app.Form.Defs)), 1);
    GiveBackBilledEntries(app, TrimBoth(FieldBytes(record, invoices.Field("INVNO"))));
  };
  screen.Void.Voided = [&running, &invoicePdf](int32_t recNo) {
    WriteStoredDocumentPdf(running, "INVOICE", invoicePdf, recNo, true);
  };
  screen.RefreshPdf = screen.Void.Voided;
  screen.FieldLeft = [&running, &customers, &products, &services, &invoices, &billing,
                      &tax](const std::string& left) {
    const bool edited = running.App.Form.Edit.Edited != 0;
    if (left == "ACCT") {
      InvoiceCustomer(running, customers);
    } else if (const int line = LineNumberOf(left, "CODE"); line > 0) {
      InvoiceLineCode(running, products, services, invoices, billing, line);
    } else if (const int qty = LineNumberOf(left, "QTY"); qty > 0) {
      // The warning stands over the invoice with its tax already right.
      if (edited) tax.Keep();
      WarnShortStock(running, products, qty);
    }
    // A line or the rate changed: the tax of what is taxed now.
    if (edited) tax.Keep();
  };
  // F6 on the number lists the invoices on file, newest first.
  static constexpr DocumentColumns kInvoiceColumns{"INVNO", "INVDATE", "ACCT", "TOTAL", "PAID"};
  FieldLists lists = {{"ACCT", {&customers}}, {"INVNO", {nullptr, false, &kInvoiceColumns}}};
  ListProductsOnLines(app.Form, products, lists);
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunDocumentScreen(running, screen);
}

void PurchaseOrderScreen(const ScreenContext& app) {
  RunningScreen running(app);
  NumberReservation numbers;
  numbers.File = "PURCHNO.DB";
  numbers.Width = 10;
  numbers.Defaults = [&app] { PutCompanyShipTo(app); };
  PrepareNewDocument(app, numbers);

  const MasterFile vendors = OpenMasterFile(app, "VENDOR");
  const MasterFile products = OpenProductFile(app);

  DocumentScreen screen;
  screen.Numbers = &numbers;
  screen.Save = [&running, &numbers] { return SaveDocument(running, numbers); };
  const FileLayout orders = MakeFileLayout(*FindFileEntry("PURCH"), app.Form.Defs);
  screen.Print = [&running, &orders] {
    PrintDocument(running, [&orders](const FormValues& values) {
      PrintPurchaseOrder(orders, StoredRecordOf(values));
    });
  };
  const DocumentPdfWriter orderPdf = [&app, &orders](const std::string& path,
                                                     const FormValues& values, int32_t recNo) {
    WritePurchaseOrderPdf(path, PaperFromEnvironment(), orders, StoredRecordOf(values),
                          ReadLetterhead(app), IsVoided(app.Files, "PURCH", recNo));
  };
  screen.Pdf = [&running, &orderPdf] { SaveDocumentAsPdf(running, "PO", orderPdf); };
  screen.RewritePdf = [&running, &orderPdf](int32_t recNo) {
    WriteStoredDocumentPdf(running, "PO", orderPdf, recNo, false);
  };
  screen.Void.What = "purchase order";
  screen.Void.Voided = [&running, &orderPdf](int32_t recNo) {
    WriteStoredDocumentPdf(running, "PO", orderPdf, recNo, true);
  };
  screen.RefreshPdf = screen.Void.Voided;
  OrderReceivedNotes received(app, orders);
  screen.Decorate = [&received] { received.Show(); };
  screen.FieldLeft = [&running, &vendors, &products](const std::string& left) {
    if (left == "VENDOR") {
      VendorLookup(running, vendors);
    } else if (const int line = LineNumberOf(left, "CODE"); line > 0) {
      // What is ordered is priced at what it costs us.
      ProductLookup(running, products, line, "COST");
    }
  };
  // The order's item lines take product codes, looked up as typed or picked.
  static constexpr DocumentColumns kOrderColumns{"PONO", "PODATE", "VENDOR", "TOTAL", ""};
  FieldLists lists = {{"VENDOR", {&vendors}}, {"PONO", {nullptr, false, &kOrderColumns}}};
  ListProductsOnLines(app.Form, products, lists);
  screen.List = [&running, &lists, &screen](const std::string& field) {
    return ListKey(running, lists, field, screen.FieldLeft);
  };
  RunDocumentScreen(running, screen);
}

}  // namespace warble
