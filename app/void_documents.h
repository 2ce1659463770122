// Voiding a document on its screen: F12 on an invoice, purchase order,
// receipt or vendor payment on file asks "VOIDASK" and then, as one save,
// marks it void in VOIDED.DB (data/voids.h) and gives back what it moved
// (the screen says what: an invoice its goods to stock and its billed
// entries to billing, a receipt what it paid to the invoices' Paid flags).
// The document stays on file with its number; the books count it for
// nothing. A voided document shows " VOID " on its frame's top border and is
// not saved or printed again. "NOTDONE" says why a void is refused. Relies
// on the record screen (app/record_screen.h), the save transaction and the
// file of voided documents.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/record_screen.h"
#include "app/screen_context.h"

namespace warble {

// What voiding one kind of document involves.
struct VoidRules {
  std::string What;  // "invoice", "purchase order", "receipt", "payment"
  // Why the stored document (its record) may not be voided, in two lines;
  // both empty when it may.
  std::function<std::array<std::string, 2>(const std::string& record)> Refusal;
  // What the void gives back besides its mark, inside the void's save.
  std::function<void(const std::string& record)> GiveBack;
  // Once the void is on file (the document's PDF marked, for one).
  std::function<void(int32_t recNo)> Voided;
};

// "NOTDONE" with its two lines.
void ShowNotDone(const ScreenContext& app, const std::string& line1, const std::string& line2);

// Whether the form shows a document on file that is voided.
bool ShownVoided(const ScreenContext& app);

// " VOID " on the top border of the data screen, at its right, when the
// form shows a voided document.
void ShowVoidMark(const ScreenContext& app);

// F12: voids the document on screen after the question (nothing for a new
// or changed form, or one void already: "NOTDONE" says so). The form then
// shows the voided document. Action = 1.
void VoidKey(RunningScreen& running, const VoidRules& rules);

}  // namespace warble
