// The bills a vendor payment pays. The window "PAYAPPL" over the payment
// screen lists the vendor's open bills (goods received and vendor bills),
// oldest due first, each with its amount and what the payments saved before
// this one paid on it, and takes per bill the amount this payment applies
// and the discount taken; more than is left to pay on a bill is refused
// ("OVERBILL"). What the window holds is the payment's record of
// PAYAPPL.DB, which the payment's save writes beside it: a bill paid off is
// paid from then on, and owes again when the payment is changed or voided.
// Relies on the payables (data/payables.h), the running form, the record
// files, the message forms and the whole-screen save.
#pragma once

#include <cstdint>
#include <string>

#include "data/payables.h"

namespace warble {

struct ScreenContext;

class PaymentBills {
 public:
  explicit PaymentBills(const ScreenContext& app);

  // Follows the payment the screen shows: while the operator has changed
  // nothing, what it applies is what its record on file holds (nothing for a
  // new payment).
  void Follow();
  // Whether the payment's vendor has bills left to pay besides what this
  // payment applies.
  bool VendorHasOpenBills();
  // The window: the vendor's open bills with what this payment applies to
  // each, edited until F3 or Esc; an amount over what is left to pay on its
  // bill is refused and emptied. When the window applies anything, the
  // payment's invoice amount becomes what it applies and discounts, and its
  // discount the discounts, so the amount paid is what the bills are paid.
  void Show();
  // The payment's vendor was changed: what it applied to the bills of the
  // vendor before applies nothing now.
  void VendorChanged();
  // Whether what the payment applies still fits each bill and the payment
  // pays at least that; the message says why not.
  bool Fit();
  // Writes the payment's applications (inside its save): its record of
  // PAYAPPL.DB rewritten, or appended when the payment applies anything.
  void Write();
  // The line the payment screen shows about its bills.
  std::string Summary() const;

 private:
  void Load();
  PaymentApplications Applied() const;
  // The vendor's bills with what every payment but this one paid.
  std::vector<PayableBill> BillsBesides(int32_t& ownRecNo);

  const ScreenContext& app_;
  PayablesLayouts layouts_;
  std::string record_;     // the window's record ("" nothing applied)
  int32_t followed_ = -1;  // the payment record the window follows
  bool dirty_ = false;     // record_ is not what the file holds
};

// What the bills' screens say of a bill on file: "Paid in full", "Paid
// $200.00, $250.00 to pay", or nothing while no payment has paid on it;
// worked out from the payments when another bill (or another amount) is
// shown, not at every repaint.
class BillPaidNote {
 public:
  explicit BillPaidNote(const std::string& library) : layouts_(LoadPayablesLayouts(library)) {}
  std::string Of(RecordFiles& files, char kind, const std::string& vendor,
                 const std::string& number, int64_t amountCents);

 private:
  PayablesLayouts layouts_;
  std::string key_;
  std::string note_;
};

}  // namespace warble
