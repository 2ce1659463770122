// Voiding documents by keys through the whole program: F12 on an invoice on
// file, answered Y, keeps the invoice under its number and marks it void in
// VOIDED.DB, gives its goods back to stock and its billed entries back to
// billing, and leaves it out of the receipts' list; the frame says VOID, and
// the voided invoice is neither saved again nor voided twice. A voided
// receipt pays nothing, so the invoice it paid off is Paid N again. An
// invoice a receipt pays on, a new form and an answer of N void nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/dates.h"
#include "data/voids.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

using testing::NamedRecord;

constexpr int kReceipts = 4;
constexpr int kInvoices = 7;

// F4 and record number n.
void RetrieveRecord(Scenario& s, int n) {
  s.Term().Key(F(4));
  s.Term().Type(std::to_string(n));
  s.Term().Key(kEnter);
}

// F12 on the document shown, answered with `answer`.
void Void(Scenario& s, const char* answer = "Y") {
  s.Term().Key(F(12));
  s.Term().Type(answer);
  s.Term().Pause(2);  // the screen waits for the next key with the form shown
}

std::string ScreenOf(const Scenario& s) { return ScreenText(s.Shown()); }

// A receipt written outside any save that pays `amount` on invoice `number`.
std::string ReceiptPaying(const std::string& number, double amount) {
  return NamedRecord::Empty("CUSTREC")
      .Set("REC", "1")
      .Set("ACCT", "C100")
      .SetNumber("AMOUNT", amount)
      .Set("INV1", number)
      .SetNumber("APPL1", amount)
      .Bytes();
}

TEST(VoidScenario, AVoidedInvoiceStaysOnFileAndGivesBackItsStockAndItsBilledEntries) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteInvoiceBooks(s);
  TypeBilledInvoice(s);
  EXPECT_FALSE(s.Run());
  ASSERT_EQ(InvoicedFlags(s), "YYY");
  ASSERT_EQ(NailsOnHand(s), 26);
  const std::string invoice = s.ReadDataFile("INVOI.DB");
  const std::string number = NamedRecord::Of("INVOI", invoice).Trimmed("INVNO");

  OpenTransaction(s, kInvoices);
  RetrieveRecord(s, 1);
  Void(s);
  EXPECT_FALSE(s.Run());
  // Kept whole under its number, and marked void.
  EXPECT_EQ(s.ReadDataFile("INVOI.DB"), invoice);
  const VoidedDocument v = DecodeVoid(s.ReadDataFile(kVoidFile));
  EXPECT_EQ(s.ReadDataFile(kVoidFile).size(), static_cast<size_t>(kVoidLength));
  EXPECT_EQ(v.Form, "INVOI");
  EXPECT_EQ(v.RecNo, 1);
  EXPECT_EQ(v.Number, number);
  EXPECT_NE(v.Day, kNullDate);
  // What it moved is given back: the nails to stock, the entries to billing.
  EXPECT_EQ(NailsOnHand(s), 30);
  EXPECT_EQ(InvoicedFlags(s), "NNN");
  EXPECT_EQ(s.ReadDataFile("LABBILL.DB"), std::string(24, ' '));
  EXPECT_EQ(s.ReadDataFile("MATBILL.DB"), std::string(12, ' '));
  // The frame says so.
  EXPECT_EQ(s.Cells(2, 72, 6), " VOID ") << ScreenOf(s);

  // The voided invoice is no open invoice of the customer's receipt list.
  OpenTransaction(s, kReceipts);
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // the attention line
  s.Term().Type("10");   // received: the list of what C100 owes
  s.Term().Key(kEnter);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(NamedRecord("CUSTREC", s.State().Form.Values[0][0]).Trimmed("INV1"), "");
}

TEST(VoidScenario, AVoidedInvoiceIsNotSavedAgainNorVoidedTwice) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteInvoiceBooks(s);
  TypeBilledInvoice(s);
  EXPECT_FALSE(s.Run());
  OpenTransaction(s, kInvoices);
  RetrieveRecord(s, 1);
  Void(s);
  EXPECT_FALSE(s.Run());
  const std::string invoice = s.ReadDataFile("INVOI.DB");
  const std::string voids = s.ReadDataFile(kVoidFile);

  OpenTransaction(s, kInvoices);
  RetrieveRecord(s, 1);
  Void(s);
  EXPECT_FALSE(s.Run());
  EXPECT_NE(ScreenOf(s).find("is void already"), std::string::npos) << ScreenOf(s);
  OpenTransaction(s, kInvoices);
  RetrieveRecord(s, 1);
  for (int i = 0; i < 3; ++i) s.Term().Key("\t");
  s.Term().Type("Someone else");
  s.Term().Key(F(3));
  EXPECT_FALSE(s.Run());
  EXPECT_NE(ScreenOf(s).find("it is kept as it was voided"), std::string::npos) << ScreenOf(s);
  EXPECT_EQ(s.ReadDataFile("INVOI.DB"), invoice);
  EXPECT_EQ(s.ReadDataFile(kVoidFile), voids);
}

TEST(VoidScenario, AVoidedReceiptPaysNothingAndItsInvoiceOwesAgain) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  WriteInvoiceBooks(s);
  TypeBilledInvoice(s);
  EXPECT_FALSE(s.Run());
  NamedRecord invoice = NamedRecord::Of("INVOI", s.ReadDataFile("INVOI.DB"));
  const std::string number = invoice.Trimmed("INVNO");
  const double total = invoice.Number("TOTAL");
  s.WriteDataFile("CUSTREC.DB", ReceiptPaying(number, total));
  s.WriteDataFile("INVOI.DB", invoice.Set("PAID", "Y").Bytes());

  OpenTransaction(s, kReceipts);
  RetrieveRecord(s, 1);
  Void(s);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(DecodeVoid(s.ReadDataFile(kVoidFile)).Form, "CUSTREC");
  EXPECT_EQ(NamedRecord::Of("INVOI", s.ReadDataFile("INVOI.DB")).Text("PAID"), "N");
  EXPECT_EQ(s.ReadDataFile("CUSTREC.DB"), ReceiptPaying(number, total));
  EXPECT_EQ(s.Cells(2, 72, 6), " VOID ") << ScreenOf(s);
}

TEST(VoidScenario, WhatCannotBeVoidedSaysWhyAndChangesNoFile) {
  struct Case {
    const char* name;
    std::function<void(Scenario&)> keys;
    const char* says;  // "" for no message (the question answered N)
  };
  const Case cases[] = {
      {"a receipt on file pays on the invoice",
       [](Scenario& s) {
         const std::string number =
             NamedRecord::Of("INVOI", s.ReadDataFile("INVOI.DB")).Trimmed("INVNO");
         s.WriteDataFile("CUSTREC.DB", ReceiptPaying(number, 10));
         OpenTransaction(s, kInvoices);
         RetrieveRecord(s, 1);
         Void(s);
       },
       "Receipts on file pay on invoice"},
      {"a new form",
       [](Scenario& s) {
         OpenTransaction(s, kInvoices);
         Void(s);
       },
       "on file can be voided"},
      {"changes not saved",
       [](Scenario& s) {
         OpenTransaction(s, kInvoices);
         RetrieveRecord(s, 1);
         for (int i = 0; i < 3; ++i) s.Term().Key("\t");
         s.Term().Type("Someone else");
         s.Term().Key("\t");
         Void(s);
       },
       "has changes not saved"},
      {"the question answered N",
       [](Scenario& s) {
         OpenTransaction(s, kInvoices);
         RetrieveRecord(s, 1);
         Void(s, "N");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    WriteInvoiceBooks(s);
    TypeBilledInvoice(s);
    EXPECT_FALSE(s.Run());
    const std::string products = s.ReadDataFile("PRODUCT.DB");
    const std::string labor = s.ReadDataFile("LABEXP.DB");
    c.keys(s);
    EXPECT_FALSE(s.Run());
    if (*c.says != 0) {
      EXPECT_NE(ScreenOf(s).find(c.says), std::string::npos) << ScreenOf(s);
    }
    EXPECT_EQ(s.ReadDataFile(kVoidFile), "");
    EXPECT_EQ(s.ReadDataFile("PRODUCT.DB"), products);
    EXPECT_EQ(s.ReadDataFile("LABEXP.DB"), labor);
  }
}

}  // namespace
}  // namespace warble::scenario
