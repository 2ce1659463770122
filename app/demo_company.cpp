// The demo company (see demo_company.h).
#include "app/demo_company.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/form_file.h"
#include "app/progress_invoices.h"
#include "console/clock.h"
#include "console/dates.h"
#include "console/error.h"
#include "data/applications.h"
#include "data/balances.h"
#include "data/file_layouts.h"
#include "data/jobs.h"
#include "data/progress_billing.h"
#include "data/record_files.h"
#include "forms/calculated_fields.h"
#include "forms/field_format.h"
#include "forms/screen_library.h"

namespace warble {

namespace {

using Fields = FormFields;
using DemoFile = FormFile;

// Two decimals and no thousands separator: 9.8 gives "9.80". Hours and quantities go through it as
// well as amounts, so 7.5 hours are written as "7.50". The buffer is ample for the demo's figures,
// and snprintf would cut a longer text rather than run past the end.
std::string Money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// One customer of the demo, as text ready for the form's fields. Jobs, invoices, receipts and job
// costs name the customer by Account. The state is not kept here because each writer puts "IL".
// Zip needs its hyphen after the fifth digit, since the invoice loop drops the character at that
// place.
struct Customer {
  const char* Account;
  const char* Kind;
  const char* Name;
  const char* Address;
  const char* City;
  const char* Zip;
  const char* Phone;
  const char* Ref;
  const char* Credit;
};

// The first row is also what CustomerOf gives for an account it does not find. Each account here
// has a job in the table of jobs further down, and the tables below repeat the accounts as text,
// so renaming one means changing it there too.
const Customer kCustomers[] = {
    {"HARPER", "R", "The Harper Family", "27 Linden Avenue", "Springfield", "62704-2215",
     "(217) 555-0143", "KITCH", "15000.00"},
    {"BAKERY", "C", "Corner Bakery", "310 Main Street", "Springfield", "62701-1408",
     "(217) 555-0178", "ELEC", "10000.00"},
    {"CITYLIB", "C", "Springfield Library", "900 Capitol Avenue", "Springfield", "62701-1020",
     "(217) 555-0101", "REPAIR", "25000.00"},
    {"MORALES", "R", "Ana Morales", "8 Orchard Court", "Chatham", "62629-1307", "(217) 555-0166",
     "DECK", "5000.00"},
};

// Rate is the pay for one hour; the overtime rate is worked out from it when the file is written.
// Workman has to be a code of kWorkman, because the labor entries take their rate and description
// from there.
struct Employee {
  const char* Number;
  const char* Name;
  const char* Address;
  const char* Zip;
  const char* Phone;
  const char* Ssn;
  double Rate;
  const char* Workman;
  const char* Title;
};

// Social security numbers beginning with 9 are not issued to anyone, and 555-01xx telephone
// numbers are set aside for fiction. A new row should keep to both.
const Employee kEmployees[] = {
    {"E100", "Dana Reyes", "14 Walnut Street", "62702-3301", "(217) 555-0121", "900-12-3401", 28.50,
     "5403", "Lead carpenter"},
    {"E101", "Sam Okafor", "602 S Grand Ave", "62703-1190", "(217) 555-0132", "900-12-3402", 34.00,
     "5190", "Electrician"},
    {"E102", "Lee Park", "77 Bramble Lane", "62704-0842", "(217) 555-0154", "900-12-3403", 19.75,
     "5403", "Carpenter's helper"},
};

// Code is what Employee::Workman refers to. Besides filling the WORKMAN file, the description and
// rate are copied into each labor entry through WorkmanRate.
struct Workman {
  const char* Code;
  const char* Description;
  double Rate;
};

const Workman kWorkman[] = {
    {"5403", "Carpentry", 9.80},
    {"5190", "Electrical wiring", 6.10},
    {"8810", "Office and clerical", 0.35},
};

// Only the MARKUP file is written from this table. The labor entries, material entries and vendor
// bills repeat its figures as text in MURATE: 15 beside STD and 20 beside MAT. A rate changed here
// has to be changed there as well.
struct Markup {
  const char* Code;
  double Rate;
};

const Markup kMarkups[] = {{"STD", 15.0}, {"MAT", 20.0}, {"NONE", 0.0}};

// Terms is free text that goes to the vendor file and the purchase orders. No date is worked out
// from it; a bill that needs a due date gives its days to pay itself. Zip needs the hyphen after
// its fifth digit, as VendorFields takes that character out.
struct Vendor {
  const char* Code;
  const char* Name;
  const char* Address1;
  const char* Address2;
  const char* City;
  const char* Zip;
  const char* Phone;
  const char* Contact;
  const char* Terms;
};

// The first three vendors supply the products; the last two appear only on bills for costs that
// are not stock. LUMBER, being first, is also the answer of VendorOf for an unknown code.
const Vendor kVendors[] = {
    {"LUMBER", "Valley Lumber and Millwork", "1200 Industrial Drive", "Dock 4", "Springfield",
     "62702-4410", "(217) 555-0190", "Rick Hale", "Net 30"},
    {"OHM", "Ohm Electric Supply", "45 Dirksen Parkway", "", "Springfield", "62703-2001",
     "(217) 555-0195", "Priya Natarajan", "2% 10, net 30"},
    {"PAINTCO", "Prairie Paint Company", "3 Veterans Parkway", "Suite 12", "Springfield",
     "62704-5120", "(217) 555-0117", "Joe Bell", "Net 30"},
    {"SPARKS", "Bright Sparks Electric", "77 Ash Street", "", "Springfield", "62703-1188",
     "(217) 555-0152", "Lou Ortega", "Net 15"},
    {"HAULIT", "Haul-It Dumpster Rental", "5 Quarry Road", "", "Rochester", "62563-0045",
     "(217) 555-0133", "Mae Dunn", "Due on receipt"},
};

// Price is the sale price, used on invoices and goods received; Cost is used on purchase orders,
// material entries and the value of a delivery. Vendor is a code of kVendors. OnHand is written as
// it stands: it is not added up from the deliveries and sales below.
struct Product {
  const char* Code;
  const char* Description;
  const char* Unit;
  const char* Vendor;
  double Price;
  double Cost;
  int OnHand;
};

const Product kProducts[] = {
    {"STUD8", "2x4 stud, 8 ft", "EA", "LUMBER", 5.25, 3.40, 180},
    {"DRYWL12", "Drywall 1/2 in, 4x8", "EA", "LUMBER", 16.50, 11.20, 42},
    {"WIRE14", "Wire 14/2, 250 ft roll", "RL", "OHM", 98.00, 71.50, 6},
    {"OUTLET", "Outlet, 15 A, white", "EA", "OHM", 3.75, 1.60, 85},
    {"PAINT", "Latex paint, gallon", "GL", "PAINTCO", 38.00, 24.00, 14},
};

// Rate is already text and goes into the file unchanged. An invoice line for a service states its
// own price, so it does not follow a rate changed here. A service must not share its code with a
// product, or the invoice loop would treat it as the product.
struct Service {
  const char* Code;
  const char* Description;
  const char* Rate;
  const char* Unit;
};

const Service kServices[] = {
    {"CARP", "Carpentry, per hour", "65.00", "HR"},
    {"ELEC", "Electrical work, per hour", "85.00", "HR"},
    {"HELP", "Helper, per hour", "45.00", "HR"},
};

// The comparison is of texts, since account is a std::string. An unknown account gives the first
// customer instead of an error, so a mistyped account in a table shows up as the Harpers' name and
// address. The reference stays valid because the table is static.
const Customer& CustomerOf(const std::string& account) {
  for (const Customer& c : kCustomers) {
    if (account == c.Account) return c;
  }
  return kCustomers[0];
}

const Employee& EmployeeOf(const std::string& number) {
  for (const Employee& e : kEmployees) {
    if (number == e.Number) return e;
  }
  return kEmployees[0];
}

// Gives the rate as the result and the description through the second parameter: "5190" returns
// 6.10 and sets "Electrical wiring". For an unknown code the result is 0 and description keeps
// what the caller had in it.
double WorkmanRate(const std::string& code, std::string& description) {
  for (const Workman& w : kWorkman) {
    if (code == w.Code) {
      description = w.Description;
      return w.Rate;
    }
  }
  return 0;
}

const Vendor& VendorOf(const std::string& code) {
  for (const Vendor& v : kVendors) {
    if (code == v.Code) return v;
  }
  return kVendors[0];
}

// Falls back on the first product, so the answer alone does not tell whether the code is a
// product's. The invoice loop passes service codes too, where "CARP" gives the row of STUD8, and
// therefore tests the code separately.
const Product& ProductOf(const std::string& code) {
  for (const Product& p : kProducts) {
    if (code == p.Code) return p;
  }
  return kProducts[0];
}

// The customer block the job-cost screens copy from the customer file.
Fields JobFields(const std::string& account, const std::string& date) {
  // These fields come first in a labor or material entry; the caller appends those of its own
  // kind. Every entry is marked billable here, and whether it has been billed is the caller's
  // INVOICED.
  const Customer& c = CustomerOf(account);
  return {{"BILL", "Y"},          {"ACCT", c.Account}, {"ENTRYDT", date}, {"CUSTNAME", c.Name},
          {"ADDRESS", c.Address}, {"CITY", c.City},    {"STATE", "IL"},   {"ZIP", c.Zip},
          {"PHONE", c.Phone},     {"CREF", c.Ref}};
}

// The vendor block the vendor documents copy from the vendor file.
Fields VendorFields(const std::string& code) {
  const Vendor& v = VendorOf(code);
  // A copy, because the table's text is constant. "62702-4410" becomes "627024410"; five digits
  // alone would pass unchanged, while a shorter text would make erase throw std::out_of_range.
  std::string zip = v.Zip;
  zip.erase(5, 1);  // the documents keep the nine digits without the hyphen
  return {{"VENDOR", v.Code}, {"VNAME", v.Name}, {"VADDR1", v.Address1}, {"VADDR2", v.Address2},
          {"VCITY", v.City},  {"VSTATE", "IL"},  {"VZIP", zip}};
}

// Shared by invoices, purchase orders and deliveries. Only the invoice loop reads Description and
// Price; for the other two, documentLines takes both from the product, so their rows hold nullptr
// and 0.
struct Line {
  const char* Code;
  const char* Description;  // nullptr: the product's own
  double Quantity;
  double Price;  // 0: the product's sale price
};

}  // namespace

// Looks only at the ends of the names, in any mix of upper and lower case: "jobs.db" counts as
// ".DB" does after a name. An empty dir means the current directory, and a directory that cannot
// be opened counts as holding none.
bool HoldsDataFiles(const std::string& dir) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // toupper is undefined for negative values other than EOF, which a plain char above 127 can
    // be; the cast to unsigned char prevents that.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* ext : {".DB", ".NOT", ".NDX"}) {
      const std::string x = ext;
      // The name must be longer than the extension, which also keeps the start position of the
      // comparison from wrapping below zero. A file named just ".DB" is not counted.
      if (name.size() > x.size() && name.compare(name.size() - x.size(), x.size(), x) == 0)
        found = true;
    }
  }
  // The search runs on to the last entry after a match, so this one closedir serves both outcomes.
  closedir(d);
  return found;
}

// today is a day number, and nearly all dates are counted back from it, so the company looks
// equally fresh whenever it is made. The order of the blocks matters: receipts need the invoice
// totals, vendor payments need the values of the deliveries, and progress billing reads the job
// and its change orders back from the files. The number files come last and must match the
// documents written before them.
void WriteDemoCompany(const std::string& lib, int today) {
  RecordFiles files;
  // A negative count gives a date to come: day(-20) is twenty days after today, as the jobs'
  // finish dates use it.
  auto day = [today](int daysAgo) { return DaysToDate(today - daysAgo); };

  // The name, address and tax rate are repeated as text further down: the purchase orders ship to
  // this address and the invoices carry the same 6.25. Changes here have to be made there too.
  DemoFile(files, lib, "COMPINF")
      .Add({{"NAME", "Hollow Oak Contracting"},
            {"ADDR1", "418 Mill Road"},
            {"ADDR2", "PO Box 77"},
            {"CITY", "Springfield"},
            {"STATE", "IL"},
            {"ZIP", "62704-1180"},
            {"PHONE", "(217) 555-0100"},
            {"FAX", "(217) 555-0109"},
            {"TAXID", "37-1234567"},
            {"TAXRATE", "6.25"},
            {"CONTACT", "Ruth Calloway"}});

  {
    DemoFile customers(files, lib, "WBCUST");
    for (const Customer& c : kCustomers) {
      customers.Add({{"KIND", c.Kind},
                     {"ACCT", c.Account},
                     {"SINCE", day(400)},
                     {"NAME", c.Name},
                     {"ADDRESS", c.Address},
                     {"CITY", c.City},
                     {"STATE", "IL"},
                     {"ZIP", c.Zip},
                     {"PHONE", c.Phone},
                     {"CREF", c.Ref},
                     {"CREDIT", c.Credit}});
    }
  }
  {
    DemoFile workman(files, lib, "WORKMAN");
    for (const Workman& w : kWorkman) {
      workman.Add(
          {{"ACTIVE", "Y"}, {"CODE", w.Code}, {"DESC", w.Description}, {"RATE", Money(w.Rate)}});
    }
  }
  {
    DemoFile markups(files, lib, "MARKUP");
    for (const Markup& m : kMarkups)
      markups.Add({{"ACTIVE", "Y"}, {"CODE", m.Code}, {"RATE", Money(m.Rate)}});
  }
  {
    DemoFile employees(files, lib, "EMPLOYE");
    for (const Employee& e : kEmployees) {
      // Overtime is time and a half, worked out here rather than kept in the table: 28.50 an hour
      // gives 42.75. The city is the same for all employees, which is why Employee has no field
      // for it.
      employees.Add({{"PAYTYPE", "H"},
                     {"EMPNO", e.Number},
                     {"HIRED", day(900)},
                     {"NAME", e.Name},
                     {"ADDRESS", e.Address},
                     {"CITY", "Springfield"},
                     {"STATE", "IL"},
                     {"ZIP", e.Zip},
                     {"PHONE", e.Phone},
                     {"SSN", e.Ssn},
                     {"PAYRATE", Money(e.Rate)},
                     {"OTRATE", Money(e.Rate * 1.5)},
                     {"WC", e.Workman},
                     {"ALLOW", "1"},
                     {"FILING", "S"},
                     {"PAYPER", "W"},
                     {"DEPT", "Field"},
                     {"TITLE", e.Title}});
    }
  }
  {
    DemoFile vendors(files, lib, "VENDOR");
    for (const Vendor& v : kVendors) {
      vendors.Add({{"CODE", v.Code},
                   {"NAME", v.Name},
                   {"ADDR1", v.Address1},
                   {"ADDR2", v.Address2},
                   {"CITY", v.City},
                   {"STATE", "IL"},
                   {"ZIP", v.Zip},
                   {"PHONE", v.Phone},
                   {"CONTACT", v.Contact},
                   {"TERMS", v.Terms},
                   {"V1099", "N"}});
    }
  }
  {
    DemoFile products(files, lib, "PRODUCT");
    for (const Product& p : kProducts) {
      // The last and average costs both start at the product's cost. With one reorder point of 10
      // for all, WIRE14 with 6 on hand is the only product below it, so the demo has one item to
      // reorder.
      products.Add({{"CODE", p.Code},
                    {"DESC", p.Description},
                    {"UNIT", p.Unit},
                    {"VENDOR", p.Vendor},
                    {"CATEGORY", "STOCK"},
                    {"REORDPT", "10"},
                    {"REORDQTY", "50"},
                    {"LASTRCVD", day(25)},
                    {"TAXABLE", "Y"},
                    {"LEADDAYS", "5"},
                    {"LASTSOLD", day(8)},
                    {"PRICE", Money(p.Price)},
                    {"COST", Money(p.Cost)},
                    {"LASTCOST", Money(p.Cost)},
                    {"AVGCOST", Money(p.Cost)},
                    {"ONHAND", std::to_string(p.OnHand)}});
    }
  }
  {
    DemoFile services(files, lib, "SERVICE");
    for (const Service& s : kServices) {
      services.Add({{"CODE", s.Code},
                    {"TAXABLE", "N"},
                    {"DESC", s.Description},
                    {"RATE", s.Rate},
                    {"UNIT", s.Unit},
                    {"MU", "STD"}});
    }
  }

  // A month of work on three jobs: the Harpers' kitchen, the bakery's
  // wiring and repairs at the library.
  struct LaborEntry {
    // Days before today, turned into a date by day(); a larger number is an earlier entry.
    int DaysAgo;
    const char* Job;
    const char* Phase;
    const char* Employee;
    double Hours;
    // True for hours that one of the invoices below already bills. It is set by hand and has to
    // agree with those invoices' lines.
    bool Invoiced;
  };
  // The invoiced hours add up to the invoices' quantities. On HARPER, E100 has 8 + 7.5 = 15.5
  // hours and E102 has 8 + 6 = 14, as on invoice 1002; BAKERY's 8 + 6.5 = 14.5 are on 1003, and
  // CITYLIB's 5 and 3 on 1004. Change an entry marked true together with its invoice line.
  const LaborEntry labor[] = {
      {45, "HARPER", "DEMO", "E100", 8, true},    {45, "HARPER", "DEMO", "E102", 8, true},
      {44, "HARPER", "FRAME", "E100", 7.5, true}, {43, "HARPER", "FRAME", "E102", 6, true},
      {38, "BAKERY", "WIRE", "E101", 8, true},    {37, "BAKERY", "WIRE", "E101", 6.5, true},
      {31, "HARPER", "DRYWL", "E100", 8, false},  {30, "HARPER", "DRYWL", "E102", 8, false},
      {24, "CITYLIB", "REPR", "E100", 5, true},   {23, "CITYLIB", "REPR", "E101", 3, true},
      {18, "CITYLIB", "PAINT", "E102", 7, false}, {16, "HARPER", "TRIM", "E100", 6, false},
  };
  {
    DemoFile entries(files, lib, "LABEXP");
    for (const LaborEntry& l : labor) {
      Fields f = JobFields(l.Job, day(l.DaysAgo));
      const Employee& e = EmployeeOf(l.Employee);
      std::string wcDescription;
      const double wcRate = WorkmanRate(e.Workman, wcDescription);
      // The employee's name, pay rate and workman data are copied into the entry beside their
      // codes. MURATE is the STD rate of kMarkups written out, and has to follow it.
      const Fields more = {{"PHASE", l.Phase},
                           {"MU", "STD"},
                           {"MURATE", "15"},
                           {"WC", e.Workman},
                           {"WCDESC", wcDescription},
                           {"WCRATE", Money(wcRate)},
                           {"EMPNO", e.Number},
                           {"EMPNAME", e.Name},
                           {"PAYRATE", Money(e.Rate)},
                           {"HOURS", Money(l.Hours)},
                           {"INVOICED", l.Invoiced ? "Y" : "N"}};
      f.insert(f.end(), more.begin(), more.end());
      entries.Add(f);
    }
  }
  struct MaterialEntry {
    int DaysAgo;
    const char* Job;
    const char* Product;
    double Quantity;
    // As with labor, true means that an invoice below has a line for this quantity.
    bool Invoiced;
    const char* Phase;
  };
  // The invoiced quantities are those of the invoice lines: 60 studs on 1002, 2 rolls of wire and
  // 14 outlets on 1003, 4 gallons of paint on 1004. The entries marked false are left for the user
  // to bill.
  const MaterialEntry material[] = {
      {44, "HARPER", "STUD8", 60, true, "FRAME"}, {38, "BAKERY", "WIRE14", 2, true, "WIRE"},
      {37, "BAKERY", "OUTLET", 14, true, "WIRE"}, {31, "HARPER", "DRYWL12", 24, false, "DRYWL"},
      {24, "CITYLIB", "PAINT", 4, true, "PAINT"}, {18, "CITYLIB", "PAINT", 3, false, "PAINT"},
  };
  {
    // The phase of each entry is kept beside it, record for record.
    DemoFile phases(files, lib, "MATPHASE");
    for (const MaterialEntry& m : material) phases.Add({{"PHASE", m.Phase}});
  }
  {
    DemoFile entries(files, lib, "MATEXP");
    // This loop has to go through the entries in the same order as the MATPHASE loop above. A
    // phase record holds nothing but the phase, so its position alone ties it to its entry.
    for (const MaterialEntry& m : material) {
      Fields f = JobFields(m.Job, day(m.DaysAgo));
      const Product& p = ProductOf(m.Product);
      // The amount is at cost, with the markup given beside it: 60 studs at 3.40 make 204.00. The
      // invoice for the same studs charges the sale price of 5.25 instead.
      const Fields more = {{"MU", "MAT"},
                           {"MURATE", "20"},
                           {"MATL", p.Code},
                           {"MATDESC", p.Description},
                           {"MATAMT", Money(p.Cost * m.Quantity)},
                           {"QTY", Money(m.Quantity)},
                           {"INVOICED", m.Invoiced ? "Y" : "N"}};
      f.insert(f.end(), more.begin(), more.end());
      entries.Add(f);
    }
  }

  // Invoices of four ages: one still open from two months back, one partly
  // paid, one paid in full and one sent last week.
  struct Invoice {
    // Numbers rise through the table and go on at 1005 with the progress billing further down; the
    // last one used has to be the one in INVOINO.
    const char* Number;
    int DaysAgo;
    const char* Account;
    const char* Terms;
    std::vector<Line> Lines;
  };
  // Receipts point at these rows by position, so a row inserted or moved means changing
  // Receipt::Invoice too.
  const Invoice invoices[] = {
      {"1001",
       75,
       "MORALES",
       "Net 30",
       {{"CARP", "Deck repair, carpentry hours", 12, 65.00}, {"STUD8", nullptr, 20, 0}}},
      {"1002",
       35,
       "HARPER",
       "Net 30",
       {{"CARP", "Kitchen demolition and framing", 15.5, 65.00},
        {"HELP", "Helper hours, demo and framing", 14, 45.00},
        {"STUD8", nullptr, 60, 0}}},
      {"1003",
       28,
       "BAKERY",
       "Net 15",
       {{"ELEC", "Electrical upgrade, labor", 14.5, 85.00},
        {"WIRE14", nullptr, 2, 0},
        {"OUTLET", nullptr, 14, 0}}},
      {"1004",
       8,
       "CITYLIB",
       "Net 30",
       {{"CARP", "Shelving and door repairs", 5, 65.00},
        {"ELEC", "Lighting repairs", 3, 85.00},
        {"PAINT", nullptr, 4, 0}}},
  };
  // Element i is the total of invoices[i]; the receipts use the same position for both.
  std::vector<double> totals;
  {
    DemoFile file(files, lib, "INVOI");
    for (const Invoice& inv : invoices) {
      const Customer& c = CustomerOf(inv.Account);
      std::string zip = c.Zip;
      zip.erase(5, 1);
      std::string cityLine = c.City;
      // Pads the city to a fixed 14 places so that the state begins in the same column:
      // "Springfield" gets three spaces, then two more, IL and the zip. A city longer than 14
      // would be cut.
      cityLine.resize(14, ' ');
      cityLine += "  IL  " + zip;
      Fields f = {{"INVNO", inv.Number}, {"INVDATE", day(inv.DaysAgo)},
                  {"ACCT", c.Account},   {"BNAME", c.Name},
                  {"BADDR", c.Address},  {"BCITY", c.City},
                  {"BSTATE", "IL"},      {"BZIP", zip},
                  {"SNAME", c.Name},     {"SADDR", c.Address},
                  {"SCSZ", cityLine},    {"SHIPBY", "Our truck"},
                  {"SALESMAN", "Ruth"},  {"DUEDATE", day(inv.DaysAgo - 30)},
                  {"TERMS", inv.Terms},  {"TAXRATE", "6.25"}};
      int n = 1;
      for (const Line& line : inv.Lines) {
        // Line fields are numbered from 1, so the first line fills CODE1, DESC1, QTY1 and PRICE1.
        const std::string k = std::to_string(n++);
        bool product = false;
        // Both codes are character pointers; making one a std::string compares the texts instead
        // of the addresses. The result is needed because ProductOf answers with a product for
        // service codes as well.
        for (const Product& p : kProducts) product = product || line.Code == std::string(p.Code);
        const Product& p = ProductOf(line.Code);
        f.push_back({"CODE" + k, line.Code});
        // Service lines must bring their own description. With nullptr they would get that of the
        // first product, which is what ProductOf returns for them.
        f.push_back({"DESC" + k, line.Description != nullptr ? line.Description : p.Description});
        f.push_back({"QTY" + k, Money(line.Quantity)});
        // Only a product with a price of 0 takes the sale price, so 20 of STUD8 are priced at 5.25
        // each. A service line keeps the price written in its row, even a 0.
        f.push_back({"PRICE" + k, Money(product && line.Price == 0 ? p.Price : line.Price)});
      }
      file.Add(f);
      // TOTAL is not among the fields given above, so it is read from the file's form, straight
      // after Add while the form still stands at this invoice.
      totals.push_back(file.Number("TOTAL"));
    }
  }

  // Receipts: the Harpers pay part of their invoice, the bakery all of its.
  {
    DemoFile file(files, lib, "CUSTREC");
    struct Receipt {
      const char* Number;
      int DaysAgo;
      // The position in invoices and totals, not the invoice's number: 1 is invoice 1002 and 2 is
      // 1003.
      size_t Invoice;
      double Amount;
      const char* Check;
    };
    // Invoice 1002 comes to 1007.50 + 630.00 + 315.00 = 1952.50 before tax, so 1500.00 leaves part
    // of it open. The second amount is the computed total itself, which pays invoice 1003 exactly,
    // whatever its lines or tax come to.
    const Receipt receipts[] = {{"00001", 20, 1, 1500.00, "4471"},
                                {"00002", 12, 2, totals[2], "10988"}};
    for (const Receipt& r : receipts) {
      const Invoice& inv = invoices[r.Invoice];
      const Customer& c = CustomerOf(inv.Account);
      // Each receipt goes to one invoice in full, so APPL1 equals AMOUNT. ITOT1 is the invoice's
      // whole total, which differs from both on a part payment.
      file.Add({{"REC", r.Number},
                {"RCPTDT", day(r.DaysAgo)},
                {"ACCT", c.Account},
                {"NAME", c.Name},
                {"ADDRESS", c.Address},
                {"CITY", c.City},
                {"STATE", "IL"},
                {"ZIP", c.Zip},
                {"AMOUNT", Money(r.Amount)},
                {"CHECKNO", r.Check},
                {"METH", "CHECK"},
                {"INV1", inv.Number},
                {"IDATE1", day(inv.DaysAgo)},
                {"ITOT1", Money(totals[r.Invoice])},
                {"APPL1", Money(r.Amount)}});
    }
  }

  // Purchasing: an order received in full, a delivery from the electrical
  // supplier, and an order still out.
  // An order prices its lines at cost; goods received carry the sale price
  // on their lines, as the receiving screen fills them in, and their value
  // at cost in GOODSCST.
  auto documentLines = [](const std::vector<Line>& lines, bool received) {
    // Returns only the line fields and, for goods received, their value; the caller adds heading
    // and vendor. Lines are numbered from 1 without an upper limit here, so the caller must not
    // pass more than the form has.
    Fields f;
    int n = 1;
    double atCost = 0;
    for (const Line& line : lines) {
      const std::string k = std::to_string(n++);
      const Product& p = ProductOf(line.Code);
      f.push_back({"CODE" + k, p.Code});
      f.push_back({"DESC" + k, p.Description});
      f.push_back({"QTY" + k, Money(line.Quantity)});
      if (received) f.push_back({"U" + k, p.Unit});
      f.push_back({"PRICE" + k, Money(received ? p.Price : p.Cost)});
      // Summed at cost even where the line shows the sale price. The first delivery gives 100 x
      // 3.40 + 40 x 11.20 = 340.00 + 448.00 = 788.00 for GOODSCST.
      atCost += line.Quantity * p.Cost;
    }
    if (received) f.push_back({"GOODSCST", Money(atCost)});
    return f;
  };
  {
    DemoFile file(files, lib, "PURCH");
    struct Order {
      const char* Number;
      int DaysAgo;
      const char* Vendor;
      std::vector<Line> Lines;
    };
    // Order 5001 has the same lines as delivery RCV-0001 below, which makes it received in full;
    // keep the two alike. No delivery names 5002, so it stays open.
    const Order orders[] = {
        {"5001", 30, "LUMBER", {{"STUD8", nullptr, 100, 0}, {"DRYWL12", nullptr, 40, 0}}},
        {"5002", 5, "PAINTCO", {{"PAINT", nullptr, 12, 0}}},
    };
    for (const Order& o : orders) {
      Fields f = VendorFields(o.Vendor);
      const Fields head = {{"PONO", o.Number},
                           {"PODATE", day(o.DaysAgo)},
                           {"SNAME", "Hollow Oak Contracting"},
                           {"SADDR", "418 Mill Road"},
                           {"SCITY", "Springfield"},
                           {"SSTATE", "IL"},
                           {"SZIP", "62704-1180"},
                           {"VIA", "Vendor truck"},
                           {"FOB", "Destination"},
                           {"TERMS", VendorOf(o.Vendor).Terms},
                           {"TAXRATE", "0"}};
      f.insert(f.begin(), head.begin(), head.end());
      const Fields lines = documentLines(o.Lines, false);
      f.insert(f.end(), lines.begin(), lines.end());
      file.Add(f);
    }
  }
  // Element i is what deliveries[i] costs with its freight. The payments below use 0 for the
  // lumber and 1 for the electrical goods, so the order of the deliveries matters.
  std::vector<double> received;
  {
    DemoFile file(files, lib, "MERCREC");
    struct Delivery {
      const char* Number;
      int DaysAgo;
      const char* Vendor;
      // The number of a purchase order above, or "" for goods that came without one.
      const char* Order;
      const char* TheirInvoice;
      const char* Freight;
      std::vector<Line> Lines;
    };
    const Delivery deliveries[] = {
        {"RCV-0001",
         25,
         "LUMBER",
         "5001",
         "VL-8812",
         "45.00",
         {{"STUD8", nullptr, 100, 0}, {"DRYWL12", nullptr, 40, 0}}},
        {"RCV-0002",
         22,
         "OHM",
         "",
         "OE-2231",
         "0.00",
         {{"WIRE14", nullptr, 4, 0}, {"OUTLET", nullptr, 50, 0}}},
    };
    for (const Delivery& d : deliveries) {
      Fields f = VendorFields(d.Vendor);
      const Fields head = {{"RCVNO", d.Number},         {"RCVDATE", day(d.DaysAgo)},
                           {"PONO", d.Order},           {"VINVNO", d.TheirInvoice},
                           {"INVDATE", day(d.DaysAgo)}, {"RCVDBY", "Dana Reyes"},
                           {"CARRIER", "Vendor truck"}, {"FREIGHT", d.Freight}};
      f.insert(f.begin(), head.begin(), head.end());
      const Fields lines = documentLines(d.Lines, true);
      f.insert(f.end(), lines.begin(), lines.end());
      file.Add(f);
      // What the vendor bills: the goods at cost and the freight.
      received.push_back(file.Number("GOODSCST") + file.Number("FREIGHT"));
    }
  }
  {
    // Costs that are not stock: the electrician subcontracted on the
    // Harpers' kitchen, billed on to them at the standard markup, and the
    // dumpster of its demolition, which the contract price covers.
    DemoFile file(files, lib, "VENDBILL");
    struct Bill {
      const char* Vendor;
      const char* Number;
      int DaysAgo;
      int Terms;  // days to pay, as the vendor's terms give them
      const char* Amount;
      const char* Expense;
      const char* Description;
      const char* Phase;
      bool Billable;
    };
    // The due date is the bill's date plus Terms: a bill of 20 days ago with 15 days to pay fell
    // due 5 days ago, and one with 0 on its own date.
    const Bill bills[] = {
        {"SPARKS", "BS-1042", 20, 15, "1850.00", "SUBCON", "Kitchen wiring rough-in and trim",
         "ELEC", true},
        {"HAULIT", "H-5531", 44, 0, "375.00", "DUMP", "20-yard dumpster, kitchen demolition",
         "DEMO", false},
    };
    // Looked up once because both bills belong to the Harpers' job. A bill for another job would
    // need an account in its row.
    const Customer& c = CustomerOf("HARPER");
    for (const Bill& b : bills) {
      // A bill that is not passed on has neither a markup code nor a rate. For one that is, the 15
      // is the STD rate of kMarkups written out again.
      file.Add({{"VENDOR", b.Vendor},
                {"VNAME", VendorOf(b.Vendor).Name},
                {"BILLNO", b.Number},
                {"BILLDATE", day(b.DaysAgo)},
                {"DUEDATE", day(b.DaysAgo - b.Terms)},
                {"AMOUNT", b.Amount},
                {"EXPACCT", b.Expense},
                {"DESC", b.Description},
                {"ACCT", c.Account},
                {"CUSTNAME", c.Name},
                {"PHASE", b.Phase},
                {"BILL", b.Billable ? "Y" : "N"},
                {"MU", b.Billable ? "STD" : ""},
                {"MURATE", b.Billable ? "15" : "0"},
                {"INVOICED", "N"}});
    }
  }
  {
    DemoFile file(files, lib, "VENDPAY");
    // The lumber bill is paid in full; the electrical supplier is paid half
    // of its bill so far.
    Fields f = VendorFields("LUMBER");
    // VINVNO repeats the vendor's own invoice number from the delivery, and the amount is taken
    // from received, 788.00 + 45.00 freight = 833.00, so the bill is settled to the cent.
    const Fields lumber = {{"PAY", "00001"},
                           {"PAYDATE", day(10)},
                           {"VINVNO", "VL-8812"},
                           {"CHECKNO", "2051"},
                           {"INVAMT", Money(received[0])},
                           {"DISCOUNT", "0.00"},
                           {"PAIDFOR", "Studs and drywall, order 5001"},
                           {"EXPACCT", "INV"}};
    f.insert(f.end(), lumber.begin(), lumber.end());
    file.Add(f);
    f = VendorFields("OHM");
    // Times 50 is half the amount in cents, which is rounded to a whole cent before going back to
    // dollars. The delivery is worth 4 x 71.50 + 50 x 1.60 = 366.00, so 18300 cents give 183.00.
    // Both payment files below use this one value and so agree.
    const double half = std::round(received[1] * 50.0) / 100.0;
    const Fields ohm = {{"PAY", "00002"},
                        {"PAYDATE", day(6)},
                        {"VINVNO", "OE-2231"},
                        {"CHECKNO", "2058"},
                        {"INVAMT", Money(half)},
                        {"DISCOUNT", "0.00"},
                        {"PAIDFOR", "Wire and outlets, first half"},
                        {"EXPACCT", "INV"}};
    f.insert(f.end(), ohm.begin(), ohm.end());
    file.Add(f);
    // What each payment paid on which delivery.
    DemoFile applied(files, lib, "PAYAPPL");
    // PAY links this record to the payment above. The bill is named by our receiving number here,
    // while the payment itself names the vendor's invoice number.
    applied.Add({{"PAY", "00001"},
                 {"VENDOR", "LUMBER"},
                 {"BILL1", "RCV-0001"},
                 {"K1", "R"},
                 {"DUE1", day(25)},
                 {"BAMT1", Money(received[0])},
                 {"PAIDB1", "0.00"},
                 {"APPL1", Money(received[0])},
                 {"DISC1", "0.00"}});
    // 183.00 applied to a bill of 366.00 leaves the other 183.00 owed, so the demo has an open
    // vendor balance.
    applied.Add({{"PAY", "00002"},
                 {"VENDOR", "OHM"},
                 {"BILL1", "RCV-0002"},
                 {"K1", "R"},
                 {"DUE1", day(22)},
                 {"BAMT1", Money(received[1])},
                 {"PAIDB1", "0.00"},
                 {"APPL1", Money(half)},
                 {"DISC1", "0.00"}});
  }
  // The electrical supplier is reported on a 1099; the threshold is the
  // one of the day.
  DemoFile(files, lib, "VENDTAX")
      .Add({{"CODE", "OHM"},
            {"VNAME", "Ohm Electric Supply"},
            {"TAXID", "36-4455667"},
            {"V1099", "Y"},
            {"BOX1099", "NEC-1"}});
  DemoFile(files, lib, "N1099RE").Add({{"YEAR", "2026"}, {"THRESH", "600.00"}});

  // The invoices' Paid flags follow what the receipts paid on them.
  KeepPaidFlags(files, LoadReceivableLayouts(lib));

  // The next numbers follow the last documents.
  // The jobs of those customers with their estimates by phase: the kitchen
  // and the library under way, the bakery's wiring done, the Morales deck
  // still a bid. The kitchen has a change order approved and one pending.
  struct JobPhase {
    const char* Phase;
    const char* Description;
    // The first three are the estimated costs; Scheduled is the phase's part of the contract
    // price. The Harpers' demolition is estimated at 1200 + 100 + 200 = 1500 and scheduled at
    // 2000.
    double Labor, Material, Other, Scheduled;
  };
  struct Job {
    const char* Account;
    const char* Status;
    const char* Description;
    // Counted back from today, so negative numbers lie ahead: the kitchen finishes in 20 days, and
    // the deck only starts in 14.
    int StartDaysAgo, FinishDaysAgo;
    double Contract;
    // The percentage as text, or "" for a job without retainage.
    const char* Retainage;
    std::vector<JobPhase> Phases;
  };
  // The scheduled values of each job add up to its contract, as in the kitchen's 2000 + 5500 +
  // 4800 + 6200 = 18500; keep it so when changing a phase. The deck has twelve phases, so that one
  // job needs records in JOBLINES.
  const Job jobs[] = {
      {"HARPER",
       "Active",
       "Kitchen remodel: demolition, framing, drywall and trim",
       46,
       -20,
       18500,
       "10",
       {{"DEMO", "Demolition", 1200, 100, 200, 2000},
        {"FRAME", "Framing", 2400, 1500, 0, 5500},
        {"DRYWL", "Drywall", 2000, 900, 300, 4800},
        {"TRIM", "Trim and finish", 1800, 1200, 400, 6200}}},
      {"BAKERY",
       "Done",
       "Electrical upgrade of the shop and ovens",
       39,
       30,
       4800,
       "",
       {{"WIRE", "Wiring, outlets", 1800, 800, 150, 4800}}},
      {"CITYLIB",
       "Active",
       "Shelving, door and lighting repairs, repainting",
       25,
       -30,
       9000,
       "5",
       {{"REPR", "Repairs", 2500, 600, 0, 5000}, {"PAINT", "Painting", 1600, 700, 200, 4000}}},
      {"MORALES",
       "Bid",
       "New cedar deck with railing",
       -14,
       -40,
       7200,
       "",
       {{"PERMIT", "Permit, layout", 150, 0, 250, 500},
        {"DEMO", "Old deck removed", 300, 0, 150, 500},
        {"FOOTING", "Footings", 400, 300, 0, 800},
        {"POSTS", "Posts and beams", 300, 400, 0, 700},
        {"JOISTS", "Joists", 350, 450, 0, 800},
        {"DECK", "Deck boards", 500, 900, 0, 1400},
        {"STAIRS", "Stairs", 250, 200, 0, 500},
        {"RAIL", "Railing", 300, 300, 0, 700},
        {"LIGHT", "Deck lighting", 150, 150, 0, 300},
        {"STAIN", "Stain and seal", 150, 100, 0, 300},
        {"CLEAN", "Cleanup, hauling", 100, 0, 100, 200},
        {"PUNCH", "Punch list", 100, 0, 0, 500}}},
  };
  // The phase lines of a job or change order, n = 1.. by the fields' six
  // name prefixes (phase, description, labor, material, other, scheduled).
  const auto addLines = [](Fields& f, const std::vector<JobPhase>& lines,
                           const std::array<const char*, 6>& names) {
    // The prefix and the line number make the field's name, so the third line of a job fills PH3,
    // PD3, EL3, EM3, EO3 and SV3. The six texts stand in the order of names. Lines are not limited
    // here, which is why the job loop passes a shortened list.
    int n = 1;
    for (const JobPhase& p : lines) {
      const std::string k = std::to_string(n++);
      const std::string texts[6] = {p.Phase,           p.Description,  Money(p.Labor),
                                    Money(p.Material), Money(p.Other), Money(p.Scheduled)};
      for (size_t i = 0; i < 6; ++i) f.push_back({names[i] + k, texts[i]});
    }
  };
  {
    DemoFile file(files, lib, "JOBS");
    for (const Job& j : jobs) {
      const Customer& c = CustomerOf(j.Account);
      Fields f = {{"ACCT", c.Account},
                  {"NAME", c.Name},
                  {"STAT", j.Status},
                  {"ADDRESS", c.Address},
                  {"CITY", c.City},
                  {"STATE", "IL"},
                  {"ZIP", c.Zip},
                  {"DESC", j.Description},
                  {"STARTDT", day(j.StartDaysAgo)},
                  {"FINDT", day(j.FinishDaysAgo)},
                  {"CONTRACT", Money(j.Contract)},
                  {"RET", j.Retainage}};
      // Takes only as many phases as the job record holds. The minimum keeps the end iterator
      // inside a shorter list: four phases give all four, twelve give the first ten.
      const std::vector<JobPhase> first(
          j.Phases.begin(), j.Phases.begin() + std::min<size_t>(j.Phases.size(), kJobPhaseLines));
      addLines(f, first, {"PH", "PD", "EL", "EM", "EO", "SV"});
      file.Add(f);
    }
  }
  {
    // The lines past the record's ten, a record each under the job's account.
    DemoFile file(files, lib, "JOBLINES");
    for (const Job& j : jobs) {
      for (size_t n = kJobPhaseLines; n < j.Phases.size(); ++n) {
        const JobPhase& p = j.Phases[n];
        file.Add({{"ACCT", j.Account},
                  {"LINE", std::to_string(n + 1)},
                  {"PH", p.Phase},
                  {"PD", p.Description},
                  {"EL", Money(p.Labor)},
                  {"EM", Money(p.Material)},
                  {"EO", Money(p.Other)},
                  {"SV", Money(p.Scheduled)}});
      }
    }
  }
  struct Change {
    const char* Number;
    int DaysAgo;
    const char* Account;
    const char* Status;
    const char* Description;
    // May be more than the lines' scheduled values together; the difference is the order's own
    // line in the schedule. For 000004 the lines make 3600 of 3800, which leaves 200.
    double Amount;
    std::vector<JobPhase> Lines;
  };
  const Change changes[] = {
      {"000001",
       40,
       "HARPER",
       "Approved",
       "Pantry wall with built-in shelving",
       1250,
       {{"FRAME", "Pantry wall", 300, 150, 0, 650}, {"TRIM", "Pantry shelving", 200, 150, 0, 600}}},
      {"000002",
       20,
       "HARPER",
       "Pending",
       "Under-cabinet lighting",
       850,
       {{"TRIM", "Lighting", 400, 200, 0, 850}}},
      {"000003",
       15,
       "CITYLIB",
       "Rejected",
       "Repaint the reading room",
       2400,
       {{"PAINT", "Reading room", 1200, 400, 0, 2400}}},
      // Approved before the library's first application: its eight
      // phases and the design fee on the order's own line make a schedule
      // of eleven lines, one more than an application's record holds.
      {"000004",
       22,
       "CITYLIB",
       "Approved",
       "Accessibility: ramp, doors, rails, signs, restroom, alarms",
       3800,
       {{"RAMP", "Entrance ramp", 500, 400, 0, 1200},
        {"DOORS", "Door openers", 200, 500, 0, 900},
        {"RAILS", "Hand rails", 100, 150, 0, 350},
        {"SIGNS", "Braille signs", 50, 100, 0, 200},
        {"RESTRM", "Restroom grab bars", 100, 80, 0, 300},
        {"LIFT", "Stair lift wiring", 100, 50, 0, 250},
        {"ALARM", "Visual alarms", 50, 100, 0, 200},
        {"LOOP", "Hearing loop", 100, 100, 0, 200}}},
  };
  {
    DemoFile file(files, lib, "CHGORD");
    // All lines of an order go into its one record. The longest here has eight, and there is no
    // further file for more as there is for jobs.
    for (const Change& ch : changes) {
      Fields f = {{"CONO", ch.Number},
                  {"CODATE", day(ch.DaysAgo)},
                  {"CSTAT", ch.Status},
                  {"ACCT", ch.Account},
                  {"NAME", CustomerOf(ch.Account).Name},
                  {"CODESC", ch.Description},
                  {"COAMT", Money(ch.Amount)}};
      addLines(f, ch.Lines, {"CP", "CD", "CL", "CM", "CX", "CS"});
      file.Add(f);
    }
  }

  // The library's contract job is billed by progress: two applications for
  // payment at its 5 % retainage, and a part of the retainage released on
  // request.
  {
    const JobLayouts jobLayouts = LoadJobLayouts(lib);
    // The job is read back from the files, so the JOBS, JOBLINES and CHGORD blocks must have run
    // before this. ReadJob can come back empty, and the check below stops there instead of using a
    // job that is not present.
    const std::optional<JobRecord> job = ReadJob(files, jobLayouts, "CITYLIB");
    if (!job) throw RuntimeError(kErrFileNotFound, "the demo job CITYLIB was not written");
    const ScheduleOfValues schedule =
        MakeSchedule(*job, ReadChangeOrders(files, jobLayouts, job->Account));
    const int rate = PercentHundredths(job->RetainagePercent);
    // No earlier application exists, hence the nullptr. Phases are named by the codes of the job's
    // schedule, and the same retainage rate is given for both parts of the pair.
    const Application first = WorkApplication(
        schedule, nullptr, {{"REPR", 250000, 0}, {"PAINT", 0, 30000}}, {rate, rate});
    // Built on the first application, so the two must be made in this order. The amounts given are
    // those of this application's own work, not running totals.
    const Application second = WorkApplication(
        schedule, &first, {{"REPR", 150000, 0}, {"PAINT", 120000, 0}}, {rate, rate});
    DemoFile applications(files, lib, "PROGBILL");
    DemoFile lines(files, lib, "PROGLINE");  // the lines past the record's ten
    struct Billed {
      // Both pointers refer to first and second above, which outlive the loop; Previous is nullptr
      // for the first application.
      const Application* App;
      const Application* Previous;
      const char* Invoice;
      int PeriodDaysAgo, DaysAgo;
    };
    // Written oldest first. The invoice numbers go on from 1004, the last of the table above, and
    // each application is dated the day after its period ends.
    for (const Billed& b :
         {Billed{&first, nullptr, "1005", 20, 19}, Billed{&second, &first, "1006", 2, 1}}) {
      // The invoice bills the application against the one before it. Its number also goes into the
      // application's heading below, which is what connects the two records.
      WriteJobInvoice(
          files, lib, *job, b.Invoice, today - b.DaysAgo,
          "Application " + std::to_string(b.App->Number),
          ApplicationInvoiceLines(*b.App, b.Previous, DaysToDate(today - b.PeriodDaysAgo)));
      // Unlike the other files, the record is put together as bytes: an empty one, then the
      // heading, then the figures, and AddRecord only once it is complete.
      std::string record = applications.EmptyRecord();
      PutApplicationHeading(applications.Layout(), record, job->Account, job->Name, b.Invoice,
                            today - b.PeriodDaysAgo, today - b.DaysAgo);
      PutApplication(applications.Layout(), *b.App, record);
      applications.AddRecord(record);
      // The schedule has eleven lines because of change order 000004, so an application does not
      // fit into its own record and the rest goes to PROGLINE under the job's account.
      for (const std::string& line : FurtherLineRecords(lines.Layout(), job->Account, *b.App))
        lines.AddRecord(line);
    }
    // Comes after the loop, when both applications that held retainage back are on file. Its 1007
    // is the highest invoice number of the demo.
    WriteRetainageInvoice(files, lib, *job, 10000, "1007", today);
  }

  // Each of these holds the last number used, not the next free one: invoice 1007, order 5002,
  // receipt 00002, vendor payment 00002 and change order 000004. A document added above with a
  // higher number has to raise its counter here, or the number would be given out again.
  DemoFile(files, lib, "INVOINO").Add({{"NUMBER", "1007"}});
  DemoFile(files, lib, "PURCHNO").Add({{"NUMBER", "5002"}});
  DemoFile(files, lib, "RECEPNO").Add({{"NUM", "00002"}});
  DemoFile(files, lib, "VENPANO").Add({{"NUM", "00002"}});
  DemoFile(files, lib, "CHGORDNO").Add({{"NUM", "000004"}});
}

// Returns 0 when the company is written, 1 when the directory is busy, holds data or the writing
// fails, and 2 for any argument. The refusals come before the first write, so they leave the
// directory's books as they were.
int RunDemoCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                   std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "usage: warble demo   (in an empty data directory)\n";
    return 2;
  }
  // Taken before the directory is examined and kept until the function returns, so the check and
  // the writing happen under one lock. Only Busy stops the command; other results of Take let it
  // go on.
  DataDirectoryLock lock;
  if (lock.Take() == DataLock::Busy) {
    err << kDataDirectoryBusy << "\n";
    return 1;
  }
  if (HoldsDataFiles()) {
    err << "warble demo: this directory already holds data files; the demo company is only "
           "written into an empty data directory, so nothing was changed.\n";
    return 1;
  }
  const ClockReading now = RealClock().Now();
  char date[16];
  // Month, day and year with leading zeros, the text DateToDays is given below. The ten characters
  // and the closing zero fit into the 16 bytes.
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.month, now.day, now.year);
  try {
    // Only a RuntimeError is turned into a message and status 1, among them the one thrown when
    // the job CITYLIB cannot be read back. Other exceptions pass on to the caller.
    WriteDemoCompany(libraryPath, DateToDays(date));
  } catch (const RuntimeError& e) {
    err << "warble demo: " << e.what() << " (error " << e.Number() << ")\n";
    return 1;
  }
  out << "The demo company Hollow Oak Contracting is ready in this directory: start warble here "
         "to work with it.\n";
  return 0;
}

}  // namespace warble
