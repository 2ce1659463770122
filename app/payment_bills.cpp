// The bills window of the vendor payment screen.
#include "app/payment_bills.h"

#include <map>
#include <vector>

#include "app/screen_context.h"
#include "app/tasks.h"
#include "app/void_documents.h"
#include "console/dates.h"
#include "console/key_codes.h"
#include "console/numbers.h"
#include "console/text.h"
#include "data/balances.h"
#include "forms/byte_order.h"
#include "forms/running_form.h"

namespace warble {

namespace {

std::string TrimmedText(std::string_view text) { return std::string(TrimBoth(text)); }

// What slot j of the window applies and discounts, in cents.
int64_t SlotCents(RunningForm& window, int j) {
  const FormLine slot = window.Line(j);
  return Cents(slot.Number("APPL")) + Cents(slot.Number("DISC"));
}

// "$1,234.50" of cents.
std::string Dollars(int64_t cents) {
  return TrimmedText(
      FormatNumber("$$##########,.##", NumberText(static_cast<double>(cents) / 100.0)));
}

// The payment's record with nothing applied on any bill (the bills it was
// entered against kept), for a payment whose vendor has changed.
void ApplyNothing(const FileLayout& layout, std::string& record) {
  // Overwrites the 8 bytes of a number in place, so the record keeps its length; a name the layout
  // lacks, a field of another size or one past the record's end is passed over.
  const auto zero = [&layout, &record](const std::string& name) {
    const RecordField field = layout.Field(name);
    if (!field || field.Size != 8 || field.At + 8 > record.size()) return;
    std::string bytes;
    le::PutDouble(bytes, 0.0);
    record.replace(field.At, 8, bytes);
  };
  for (int j = 1; j <= kApplicationSlots; ++j) {
    zero("APPL" + std::to_string(j));
    zero("DISC" + std::to_string(j));
  }
  zero("TOTAPPL");
  zero("TOTDISC");
}

// Puts text, blank-padded or cut, into a text field of record.
void PutText(const FileLayout& layout, std::string& record, const std::string& name,
             std::string_view text) {
  const RecordField field = layout.Field(name);
  if (!field || field.At + field.Size > record.size()) return;
  std::string bytes(text.substr(0, field.Size));
  bytes.resize(field.Size, ' ');
  record.replace(field.At, field.Size, bytes);
}

}  // namespace

PaymentBills::PaymentBills(const ScreenContext& app)
    : app_(app), layouts_(LoadPayablesLayouts(app.LibraryName)) {}

void PaymentBills::Follow() {
  // While the form has unsaved changes, record_ may hold applications not yet written, and a
  // reload would drop them. If dirty_ is still set once Changed is off, those were given up and
  // the file's record is read back; otherwise a reload waits for another RecNo. followed_ starts
  // at -1, so the first payment shown is loaded.
  if (app_.Form.Edit.Changed) return;
  if (!dirty_ && followed_ == app_.Form.RecNo) return;
  followed_ = app_.Form.RecNo;
  Load();
}

void PaymentBills::Load() {
  record_.clear();
  dirty_ = false;
  if (app_.Form.IsNewRecord()) return;
  ApplicationsRecordOf(app_.Files, layouts_.Applications, app_.Form.Get("PAY"), record_);
}

PaymentApplications PaymentBills::Applied() const {
  if (record_.empty()) return {};
  std::vector<PaymentApplications> one = ApplicationsOf(layouts_.Applications, {record_});
  return one.empty() ? PaymentApplications{} : one.front();
}

std::vector<PayableBill> PaymentBills::BillsBesides(int32_t& ownRecNo) {
  // Read afresh from the files at each call, so the balances take in payments saved since the last
  // one. ownRecNo stays 0 for a new payment or one without applications on file.
  PayablesBooks books = ReadPayablesBooks(app_.Files, layouts_);
  const std::string pay = TrimmedText(app_.Form.Get("PAY"));
  ownRecNo = 0;
  if (!app_.Form.IsNewRecord()) {
    for (const PaymentApplications& a : books.Applications) {
      if (a.Pay == pay) {
        ownRecNo = a.RecNo;
        break;
      }
    }
  }
  // Paid before: what the payments entered before this one paid; a new
  // payment comes after every one on file.
  ApplyPayments(books.Bills, books.Applications, pay, ownRecNo);
  // Bills is a member of a local, which a plain return would copy.
  return std::move(books.Bills);
}

bool PaymentBills::VendorHasOpenBills() {
  int32_t own = 0;
  const std::vector<PayableBill> bills = BillsBesides(own);
  return !OpenBillsOf(bills, app_.Form.Get("VENDOR")).empty();
}

void PaymentBills::Show() {
  Follow();
  RunningForm& payment = app_.Form;
  const std::string vendor = TrimmedText(payment.Get("VENDOR"));
  if (vendor.empty()) {
    ShowNotDone(app_, "Type the vendor code first.", "F7 then lists the vendor's open bills.");
    payment.Action = kEditPrepare;
    return;
  }
  int32_t own = 0;
  const std::vector<PayableBill> bills = BillsBesides(own);
  std::vector<PayableBill> listed = OpenBillsOf(bills, vendor);
  // What this payment applies stays with its bill, even one that other
  // payments have paid off since.
  const PaymentApplications applied = Applied();
  std::map<std::string, BillApplication> mine;
  for (const BillApplication& s : applied.Slots)
    mine.emplace(BillKey(s.Kind, applied.Vendor, s.Bill), s);
  for (const PayableBill& b : bills) {
    const std::string key = BillKey(b.Kind, b.Vendor, b.Number);
    if (b.Vendor != vendor || b.BalanceCents() != 0 || mine.count(key) == 0) continue;
    // A bill with a balance of 0 is added when this payment itself pays on it, so the operator can
    // still see that amount and take it back; a slot holding zeros does not bring it in.
    if (mine.at(key).AppliedCents + mine.at(key).DiscountCents != 0) listed.push_back(b);
  }
  if (listed.empty()) {
    ShowNotDone(app_, "There is no bill of " + vendor + " left to pay.",
                "With an expense account, the payment is that expense.");
    payment.Action = kEditPrepare;
    return;
  }
  if (listed.size() > static_cast<size_t>(kApplicationSlots))
    listed.resize(static_cast<size_t>(kApplicationSlots));
  std::map<std::string, int64_t> left;  // what is left to pay besides this payment
  for (const PayableBill& b : listed) left[BillKey(b.Kind, b.Vendor, b.Number)] = b.BalanceCents();

  const SavedRect saved = SaveWholeScreen();
  RunningForm window;
  window.Load(app_.LibraryName, "PAYAPPL");
  // From SaveWholeScreen on, each return has to restore the screen first. A form without APPL1
  // leaves here with the payment unchanged.
  if (!window.Has("APPL1")) {
    RestoreWholeScreen(saved);
    return;
  }
  window.Set("PAY", TrimmedText(payment.Get("PAY")));
  window.Set("VENDOR", vendor);
  for (int j = 1; j <= kApplicationSlots; ++j) {
    FormLine slot = window.Line(j);
    // The slots left over keep the empty fields of the window just loaded.
    if (static_cast<size_t>(j) > listed.size()) break;
    const PayableBill& b = listed[static_cast<size_t>(j - 1)];
    const auto kept = mine.find(BillKey(b.Kind, b.Vendor, b.Number));
    slot.Set("BILL", b.Number);
    slot.Set("DUE", b.DueDay == kNullDate ? std::string() : DaysToDate(b.DueDay));
    slot.SetNumber("BAMT", static_cast<double>(b.AmountCents) / 100.0);
    slot.SetNumber("PAIDB", static_cast<double>(b.PaidBeforeCents) / 100.0);
    const bool has = kept != mine.end();
    slot.SetNumber("APPL", has ? static_cast<double>(kept->second.AppliedCents) / 100.0 : 0.0);
    slot.SetNumber("DISC", has ? static_cast<double>(kept->second.DiscountCents) / 100.0 : 0.0);
    // The kind is kept in the slot beside the number because fits builds the bill's key from the
    // two.
    slot.Set("K", std::string(1, b.Kind));
  }
  // Whether slot j applies no more than is left to pay on its bill.
  const auto fits = [&window, &left, &vendor](int j) {
    FormLine slot = window.Line(j);
    // With 25000 cents left on the bill, 240.00 applied and 10.00 discount fit, and one cent more
    // does not. An empty slot fits by its zero; an amount on a bill that is not in left does not.
    // A blank kind is read as kGoodsReceivedBill.
    const int64_t cents = SlotCents(window, j);
    const std::string kind = TrimmedText(slot.Get("K"));
    const auto open = left.find(BillKey(kind.empty() ? kGoodsReceivedBill : kind[0], vendor,
                                        TrimmedText(slot.Get("BILL"))));
    return cents <= 0 || (open != left.end() && cents <= open->second);
  };
  window.Edit = EditState{};
  window.Edit.InsertMode = payment.Edit.InsertMode;
  window.Edit.FieldNo = window.Field("APPL1");
  window.Action = kEditPrepare;
  while (true) {
    window.EditOnce(app_.Config);
    const std::string field = window.LeftField();
    int j = LineNumberOf(field, "APPL");
    if (j == 0) j = LineNumberOf(field, "DISC");
    // The slot just left is tested when it was edited. The continue below skips the key test, so
    // F3 or Esc pressed on a refused amount does not close the window.
    if (j >= 1 && j <= kApplicationSlots && window.Edit.Edited != 0 && !fits(j)) {
      PickForm(app_, "OVERBILL");
      window.ReturnTo(field);
      window.Store(field, Dependants::Recalculate);
      continue;
    }
    const int key = window.Edit.KeyCode;
    if (key != kKeyF3 && key != kKeyEsc) continue;
    // Both keys close the window and keep its amounts, but first the slots are tested again: an
    // amount loaded from the record and not edited can have stopped fitting when other payments
    // changed. The first slot over its bill gets the cursor.
    int over = 0;
    for (int k = 1; k <= kApplicationSlots && over == 0; ++k) {
      if (!fits(k)) over = k;
    }
    if (over == 0) break;
    PickForm(app_, "OVERBILL");
    window.Edit.FieldNo = window.Field("APPL" + std::to_string(over));
    window.Action = kEditPrepare;
  }
  std::string record = window.Values[0][0];
  record.resize(static_cast<size_t>(layouts_.Applications.RecordLength), ' ');
  RestoreWholeScreen(saved);
  payment.Action = kEditPrepare;
  if (record == record_) return;
  record_ = std::move(record);
  dirty_ = true;
  // Marks the payment as changed, which also keeps Follow from reloading over the new record_.
  payment.Edit.Changed = true;
  const PaymentApplications now = Applied();
  int64_t discounts = 0;
  for (const BillApplication& s : now.Slots) discounts += s.DiscountCents;
  // With 200.00 and 4.00 discount on one bill and 100.00 on another, the invoice amount becomes
  // 304.00 and the discount 4.00. When nothing is applied both keep what was typed, as for a
  // payment of an expense.
  if (now.TotalCents() != 0) {
    payment.SetNumber("INVAMT", static_cast<double>(now.TotalCents()) / 100.0);
    payment.SetNumber("DISCOUNT", static_cast<double>(discounts) / 100.0);
  }
}

void PaymentBills::VendorChanged() {
  Follow();
  const PaymentApplications applied = Applied();
  // The vendor compared with is the one inside record_. The amounts are zeroed but the record is
  // kept, so that Write can replace the one on file and the former vendor's bills owe again.
  if (record_.empty() || applied.Vendor == TrimmedText(app_.Form.Get("VENDOR"))) return;
  ApplyNothing(layouts_.Applications, record_);
  dirty_ = true;
}

bool PaymentBills::Fit() {
  Follow();
  const PaymentApplications applied = Applied();
  if (applied.TotalCents() == 0) return true;
  int32_t own = 0;
  const std::vector<PayableBill> bills = BillsBesides(own);
  std::map<std::string, int64_t> left;
  // Worked out again from the files, since a payment saved after the window closed may have
  // lowered a balance.
  for (const PayableBill& b : bills) left[BillKey(b.Kind, b.Vendor, b.Number)] = b.BalanceCents();
  for (const BillApplication& s : applied.Slots) {
    const int64_t cents = s.AppliedCents + s.DiscountCents;
    const auto open = left.find(BillKey(s.Kind, applied.Vendor, s.Bill));
    if (cents > 0 && (open == left.end() || cents > open->second)) {
      PickForm(app_, "OVERBILL");
      return false;
    }
  }
  int64_t discounts = 0;
  for (const BillApplication& s : applied.Slots) discounts += s.DiscountCents;
  const int64_t invoice = Cents(app_.Form.Number("INVAMT"));
  const int64_t discount = Cents(app_.Form.Number("DISCOUNT"));
  // The invoice may exceed what the bills take, but the discount must match to the cent. With
  // bills taking 304.00, 4.00 of it discounts, an invoice of 310.00 passes; 303.99 or a discount
  // of 3.00 does not.
  if (invoice < applied.TotalCents() || discount != discounts) {
    ShowNotDone(app_,
                "Its bills take " + Dollars(applied.TotalCents()) + ", " + Dollars(discounts) +
                    " of it discounts.",
                "Make the invoice amount and discount so, or change the bills with F7.");
    return false;
  }
  return true;
}

void PaymentBills::Write() {
  if (record_.empty()) return;
  const FileLayout& layout = layouts_.Applications;
  std::string stored;
  const int32_t recNo = ApplicationsRecordOf(app_.Files, layout, app_.Form.Get("PAY"), stored);
  // Nothing is appended for a payment that applies nothing, but a record already on file is
  // rewritten with its zeros, or its old amounts would go on counting as paid.
  if (recNo == 0 && Applied().TotalCents() == 0) return;
  // The payment as it is saved: its number (a new one's, as issued) and
  // its vendor.
  PutText(layout, record_, "PAY", TrimmedText(app_.Form.Get("PAY")));
  PutText(layout, record_, "VENDOR", TrimmedText(app_.Form.Get("VENDOR")));
  const int fileNo = app_.Files.OpenRecordFile(layout.DataFile, layout.RecordLength);
  try {
    app_.Files.WriteFileRecord(fileNo, recNo == 0 ? app_.Files.RecordFileCount(fileNo) + 1 : recNo,
                               record_);
  } catch (...) {
    app_.Files.CloseRecordFile(fileNo);
    throw;
  }
  app_.Files.CloseRecordFile(fileNo);
  // The record on file is what the window held.
  dirty_ = false;
  // Makes the next Follow without changes read the record back from the file, even for the same
  // RecNo.
  followed_ = -1;
}

std::string PaymentBills::Summary() const {
  const PaymentApplications applied = Applied();
  int bills = 0;
  int64_t paid = 0;
  int64_t discounts = 0;
  for (const BillApplication& s : applied.Slots) {
    // A slot whose amounts add up to zero is not counted as a bill. The paid sum leaves the
    // discounts out: 200.00 with 4.00 discount and 100.00 give "Pays 2 bills: $300.00, discounts
    // $4.00. F7 shows the bills."
    if (s.AppliedCents + s.DiscountCents == 0) continue;
    ++bills;
    paid += s.AppliedCents;
    discounts += s.DiscountCents;
  }
  if (bills == 0) return "F7 lists the vendor's open bills, to pay them one by one.";
  std::string text =
      "Pays " + std::to_string(bills) + (bills == 1 ? " bill: " : " bills: ") + Dollars(paid);
  if (discounts != 0) text += ", discounts " + Dollars(discounts);
  return text + ". F7 shows the bills.";
}

std::string BillPaidNote::Of(RecordFiles& files, char kind, const std::string& vendor,
                             const std::string& number, int64_t amountCents) {
  // The amount is part of the key because the note depends on it. A key has the "|" in it, so the
  // empty key_ at the start cannot match and the first call reads the payments.
  const std::string key = BillKey(kind, vendor, number) + "|" + std::to_string(amountCents);
  if (key == key_) return note_;
  key_ = key;
  const int64_t paid = PaidOnBill(files, layouts_, kind, vendor, number);
  if (paid == 0) {
    note_.clear();
  } else if (amountCents != 0 && paid >= amountCents) {
    note_ = "Paid in full";
  } else {
    note_ = "Paid " + Dollars(paid) + ", " + Dollars(amountCents - paid) + " to pay";
  }
  return note_;
}

}  // namespace warble
