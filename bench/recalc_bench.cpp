// Recalculating an invoice-sized form after one field changes: about sixty
// fields, eight lines of quantity x price, a subtotal, tax and total, and the
// evaluator alone on the longest formula of that form; each beside its peer
// in the same run (the *_Peer cases): the same sums in plain doubles with the
// four changed amounts written as text by printf, and strtod reading and
// adding the formula's numbers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "forms/calculated_fields.h"
#include "forms/evaluator.h"
#include "forms/field_format.h"
#include "tests/forms/value_form.h"

namespace warble {
namespace {

struct Invoice {
  testing::ValueForm form;
  int qty[8] = {};
  int price[8] = {};
  int subtotal = 0;

  Invoice() {
    // The heading of an invoice: numbers, dates, names and addresses.
    for (const char* name :
         {"INVNO", "CUSTNO", "NAME", "ADDR1", "ADDR2", "CITY", "STATE", "SHIPNAME", "SHIPADR1",
          "SHIPADR2", "SHIPCITY", "SHIPST", "PONO", "TERMS", "SHIPVIA", "SALESMAN"}) {
      form.Add(name, kTextField, 20);
    }
    form.Add("INVDATE", kDateField, 10);
    form.Add("DUEDATE", kDateField, 10);
    form.Add("ZIP", kZipField, 10);
    form.Add("PHONE", kPhoneField, 14);
    for (int l = 0; l < 8; ++l) {
      const std::string n = std::to_string(l + 1);
      form.Add("ITEM" + n, kUpperField, 8);
      form.Add("DESC" + n, kTextField, 30);
      qty[l] = form.Add("QTY" + n, kIntegerField, 5);
      price[l] = form.Add("PRICE" + n, kCurrencyField, 10);
      form.Add("AMOUNT" + n, kCurrencyField, 12);
    }
    subtotal = form.Add("SUBTOTAL", kCurrencyField, 12);
    const int rate = form.Add("TAXRATE", kDoubleField, 6);
    const int tax = form.Add("TAX", kCurrencyField, 12);
    const int total = form.Add("TOTAL", kCurrencyField, 12);
    form.Def(rate).Decimals = 2;
    std::string sum;
    for (int l = 0; l < 8; ++l) {
      const std::string n = std::to_string(l + 1);
      const int amount = price[l] + 1;
      form.Def(price[l]).Decimals = 2;
      form.Def(amount).Decimals = 2;
      form.Formula(amount).assign("QTY").append(n).append("*PRICE").append(n);
      ConvertFormula(form.Formula(amount), form.defs);
      sum += (l ? "+AMOUNT" : "AMOUNT") + n;
    }
    form.Formula(subtotal) = sum;
    form.Formula(tax) = "SUBTOTAL*TAXRATE/100";
    form.Formula(total) = "SUBTOTAL+TAX";
    for (int f : {subtotal, tax, total}) {
      form.Def(f).Decimals = 2;
      ConvertFormula(form.Formula(f), form.defs);
    }
    int16_t error = 0;
    for (int l = 0; l < 8; ++l) {
      form.Screen(qty[l]) = std::to_string(l + 2);
      PackField(qty[l], form.values, form.defs, error);
      form.Screen(price[l]) = std::to_string(10 + l) + ".25";
      PackField(price[l], form.values, form.defs, error);
    }
    form.Screen(rate) = "7.25";
    PackField(rate, form.values, form.defs, error);
  }
};

// One quantity changes: its amount, the subtotal, the tax and the total follow.
void BM_RecalcAfterQuantityChange(benchmark::State& state) {
  Invoice invoice;
  EditState edit;
  int16_t error = 0;
  int n = 0;
  for (auto _ : state) {
    invoice.form.Screen(invoice.qty[0]) = std::to_string(1 + (n++ % 50));
    PackField(invoice.qty[0], invoice.form.values, invoice.form.defs, error);
    RecalcDependents(edit, invoice.qty[0], invoice.form.defs, invoice.form.values, [](int) {});
    benchmark::DoNotOptimize(invoice.form.Record().data());
  }
  state.counters["fields"] = static_cast<double>(invoice.form.defs.size() - 1);
}
BENCHMARK(BM_RecalcAfterQuantityChange);

void BM_RecalcAfterQuantityChange_Peer(benchmark::State& state) {
  double qty[8];
  double price[8];
  double amount[8];
  for (int l = 0; l < 8; ++l) {
    qty[l] = l + 2;
    price[l] = 10 + l + 0.25;
    amount[l] = qty[l] * price[l];
  }
  char text[4][32];
  int n = 0;
  for (auto _ : state) {
    qty[0] = 1 + (n++ % 50);
    amount[0] = std::round(qty[0] * price[0] * 100) / 100;
    double subtotal = 0;
    for (const double a : amount) subtotal += a;
    const double tax = std::round(subtotal * 7.25) / 100;
    const double total = subtotal + tax;
    std::snprintf(text[0], sizeof text[0], "%12.2f", amount[0]);
    std::snprintf(text[1], sizeof text[1], "%12.2f", subtotal);
    std::snprintf(text[2], sizeof text[2], "%12.2f", tax);
    std::snprintf(text[3], sizeof text[3], "%12.2f", total);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_RecalcAfterQuantityChange_Peer);

// The evaluator alone on the subtotal's formula with its values put in.
void BM_EvaluateSubtotal(benchmark::State& state) {
  const std::string formula = "1234.5 +  98.75 + 1000 + 12.25 + 7.5 + 300.125 + 45 + 0.5";
  for (auto _ : state) {
    std::string text = formula;
    double result = 0;
    Evaluate(text, result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EvaluateSubtotal);

void BM_EvaluateSubtotal_Peer(benchmark::State& state) {
  const std::string formula = "1234.5 +  98.75 + 1000 + 12.25 + 7.5 + 300.125 + 45 + 0.5";
  for (auto _ : state) {
    const std::string text = formula;
    double result = 0;
    const char* at = text.c_str();
    for (;;) {
      char* end = nullptr;
      result += std::strtod(at, &end);
      while (*end == ' ' || *end == '+') ++end;
      if (end == at || *end == '\0') break;
      at = end;
    }
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EvaluateSubtotal_Peer);

}  // namespace
}  // namespace warble
