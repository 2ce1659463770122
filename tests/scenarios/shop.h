// The one set-up the transaction scenarios share: the small contractor
// whose books they keep (its customers, vendor, products, markup and
// workman's compensation codes, employees), written as master files with
// their key indexes into a scenario's data directory, which the harness has
// already made with the built library pair in it. A test starts from the
// shop's records and names only what it changes; each master file's index
// entries are the keys read off its records by the program's own layouts.
// Relies on the scenario harness and tests/named_record.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/named_record.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {

// A product, a markup code, a workman's compensation code, an employee:
// the fields the scenarios read of each master.
struct Product {
  std::string Code{}, Description{};
  double Price = 0, Cost = 0;
};
struct Markup {
  std::string Code{};
  double Rate = 0;
};
struct Workman {
  std::string Code{}, Description{};
  double Rate = 0;
};
struct Employee {
  std::string Number{}, Name{};
  double PayRate = 0;
  std::string Workman{};  // the employee's workman's comp code, or none
};

// The shop's own masters.
inline Customer HarborLofts() {
  return {"C100", "Harbor Lofts", "12 Dock Street", "Portland",
          "ME",   "041011234",    "2075550100",     "JOB-7A"};
}
inline Customer BirchHillFarm() {
  return {"C200", "Birch Hill Farm", "3 Orchard Lane", "Augusta",
          "ME",   "043300000",       "2075550199",     "FARM"};
}
inline Vendor PineTreeLumber() {
  return {"V1", "Pine Tree Lumber", "400 Mill Road", "Dock 3", "Bangor", "ME", "044011111"};
}
inline Product OakBoard() { return {"P1", "Oak board 1x6", 4.5, 2.25}; }
inline Product Nails() { return {"NAILS", "Box of nails", 12.0, 7.0}; }
inline Markup TenPercentMarkup() { return {"M10", 10.0}; }
inline Markup TwentyFivePercentMarkup() { return {"M25", 25.0}; }
inline Workman Carpentry() { return {"W1", "Carpentry", 7.125}; }
inline Employee AnnLee() { return {"E1", "Ann Lee", 20.0}; }

// Each master's record as its file holds it.
inline std::string MasterRecord(const Customer& c) { return CustomerRecord(c); }
inline std::string MasterRecord(const Vendor& v) { return VendorRecord(v); }
inline std::string MasterRecord(const Product& p) {
  return ProductRecord(p.Code, p.Description, p.Price, p.Cost);
}
inline std::string MasterRecord(const Markup& m) { return MarkupRecord(m.Code, m.Rate); }
inline std::string MasterRecord(const Workman& w) {
  return WorkmanRecord(w.Code, w.Description, w.Rate);
}
inline std::string MasterRecord(const Employee& e) {
  if (e.Workman.empty()) return EmployeeRecord(e.Number, e.Name, e.PayRate);
  return NamedRecord("EMPLOYE", EmployeeRecord(e.Number, e.Name, e.PayRate))
      .Set("WC", e.Workman)
      .Bytes();
}

// Writes form's data file holding records, and its key index where the
// form keeps one.
inline void WriteMaster(const Scenario& s, std::string_view form,
                        const std::vector<std::string>& records) {
  std::vector<NamedRecord> named;
  for (const std::string& r : records) named.emplace_back(form, r);
  const testing::NamedFile file = testing::FileOf(form, named);
  const FileLayout& layout = LayoutOf(form);
  s.WriteDataFile(layout.DataFile, file.Data);
  if (!layout.IndexFile.empty()) s.WriteDataFile(layout.IndexFile, file.Index);
}

// The masters a scenario starts from, one list per file in the order the
// records stand on file; a list left empty writes no file.
struct Masters {
  std::vector<Customer> Customers{};
  std::vector<Vendor> Vendors{};
  std::vector<Product> Products{};
  std::vector<Markup> Markups{};
  std::vector<Workman> Workmen{};
  std::vector<Employee> Employees{};

  // Writes every file that has records into s's data directory.
  void Write(const Scenario& s) const {
    const auto write = [&s](std::string_view form, const auto& list) {
      if (list.empty()) return;
      std::vector<std::string> records;
      for (const auto& m : list) records.push_back(MasterRecord(m));
      WriteMaster(s, form, records);
    };
    write("WBCUST", Customers);
    write("VENDOR", Vendors);
    write("PRODUCT", Products);
    write("MARKUP", Markups);
    write("WORKMAN", Workmen);
    write("EMPLOYE", Employees);
  }
};

// Two billable labor entries and one material entry of job C100, not yet
// invoiced.
inline void WriteUnbilledJobCosts(const Scenario& s) {
  const auto labor = [](const char* employee, float hours, double total) {
    return NamedRecord::Blank("LABEXP")
        .Set("BILL", "Y")
        .Set("ACCT", "C100")
        .SetDay("ENTRYDT", 17000)
        .Set("EMPNO", employee)
        .Set("EMPNAME", employee)
        .SetNumber("HOURS", hours)
        .SetNumber("TOTAL", total)
        .Set("INVOICED", "N")
        .Bytes();
  };
  s.WriteDataFile("LABEXP.DB", labor("E1", 8.0F, 287.89) + labor("E2", 3.0F, 100.10));
  s.WriteDataFile("MATEXP.DB", NamedRecord::Blank("MATEXP")
                                   .Set("BILL", "Y")
                                   .Set("ACCT", "C100")
                                   .SetDay("ENTRYDT", 17001)
                                   .Set("MATL", "LUMBER")
                                   .Set("MATDESC", "Two by fours")
                                   .SetNumber("QTY", 10.0F)
                                   .SetNumber("TOTAL", 45.50)
                                   .Set("INVOICED", "N"));
}

// A new invoice of C100 typed on the invoice screen: a line of 4 boxes of
// nails, then the job costs billed by F7, saved with F3 (the saves that the
// history and the cut-save scenarios both undo or cut).
inline void TypeBilledInvoice(Scenario& s) {
  constexpr int kInvoicesItem = 7;  // of the Transactions menu
  OpenTransaction(s, kInvoicesItem);
  s.Term().Key(kEnter);  // number
  s.Term().Key(kEnter);  // date
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);
  s.Term().Type("NAILS");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // description as filled in
  s.Term().Type("4");
  s.Term().Key(kEnter);
  s.Term().Key(F(7));
  s.Term().Key(F(3));
}

// The shop with 30 boxes of nails on hand, and the job costs of C100.
inline void WriteInvoiceBooks(const Scenario& s) {
  Masters{.Customers = {HarborLofts()}, .Products = {Nails()}}.Write(s);
  s.WriteDataFile(
      "PRODUCT.DB",
      NamedRecord("PRODUCT", s.ReadDataFile("PRODUCT.DB")).SetNumber("ONHAND", 30).Bytes());
  WriteUnbilledJobCosts(s);
}

// The Invoiced flags of the job cost files, in record order.
inline std::string InvoicedFlags(const Scenario& s) {
  const std::string labor = s.ReadDataFile("LABEXP.DB");
  return NamedRecord::Of("LABEXP", labor, 1).Text("INVOICED") +
         NamedRecord::Of("LABEXP", labor, 2).Text("INVOICED") +
         NamedRecord::Of("MATEXP", s.ReadDataFile("MATEXP.DB")).Text("INVOICED");
}

inline double NailsOnHand(const Scenario& s) {
  return NamedRecord::Of("PRODUCT", s.ReadDataFile("PRODUCT.DB")).Number("ONHAND");
}

}  // namespace warble::scenario
