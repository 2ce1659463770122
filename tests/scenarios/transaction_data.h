// Records for the transaction scenarios: customer, employee, markup,
// workman's compensation, vendor, product and invoice records set by field
// name (tests/named_record.h), an index entry for a test that writes or
// expects one outright, and the keys that open a Transactions item. The
// masters a scenario starts from are in tests/scenarios/shop.h.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/named_record.h"
#include "tests/scenarios/harness.h"

namespace warble::scenario {

using testing::LayoutOf;
using testing::NamedRecord;

// The 8 little-endian bytes of a double.
inline std::string DoubleBytes(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return out;
}

// One index entry: record number (4 bytes) then the key blank-padded to width.
inline std::string IndexEntryBytes(int32_t recNo, std::string_view key, size_t width) {
  const auto u = static_cast<uint32_t>(recNo);
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  std::string k(key.substr(0, width));
  k.resize(width, ' ');
  return out + k;
}

// A customer record. Each field starts empty, so a test names only the
// fields it needs.
struct Customer {
  std::string Account{}, Name{}, Address{}, City{}, State{}, Zip{}, Phone{}, Ref{};
};
inline std::string CustomerRecord(const Customer& c) {
  return NamedRecord::Blank("WBCUST")
      .Set("ACCT", c.Account)
      .Set("NAME", c.Name)
      .Set("ADDRESS", c.Address)
      .Set("CITY", c.City)
      .Set("STATE", c.State)
      .Set("ZIP", c.Zip)
      .Set("PHONE", c.Phone)
      .Set("CREF", c.Ref);
}

// An employee record.
inline std::string EmployeeRecord(std::string_view number, std::string_view name, double payRate) {
  return NamedRecord::Blank("EMPLOYE")
      .Set("EMPNO", number)
      .Set("NAME", name)
      .SetNumber("PAYRATE", payRate);
}

// A markup record.
inline std::string MarkupRecord(std::string_view code, double rate) {
  return NamedRecord::Blank("MARKUP").Set("CODE", code).SetNumber("RATE", rate);
}

// A workman's compensation record.
inline std::string WorkmanRecord(std::string_view code, std::string_view description, double rate) {
  return NamedRecord::Blank("WORKMAN")
      .Set("CODE", code)
      .Set("DESC", description)
      .SetNumber("RATE", rate);
}

// A vendor record.
struct Vendor {
  std::string Code, Name, Address1, Address2, City, State, Zip;
};
inline std::string VendorRecord(const Vendor& v) {
  return NamedRecord::Blank("VENDOR")
      .Set("CODE", v.Code)
      .Set("NAME", v.Name)
      .Set("ADDR1", v.Address1)
      .Set("ADDR2", v.Address2)
      .Set("CITY", v.City)
      .Set("STATE", v.State)
      .Set("ZIP", v.Zip);
}

// A product record.
inline std::string ProductRecord(std::string_view code, std::string_view description, double price,
                                 double cost) {
  return NamedRecord::Blank("PRODUCT")
      .Set("CODE", code)
      .Set("DESC", description)
      .SetNumber("PRICE", price)
      .SetNumber("COST", cost);
}

// An invoice record with the fields the receipt list reads.
inline std::string InvoiceRecord(std::string_view number, int16_t day, std::string_view account,
                                 double total) {
  return NamedRecord::Blank("INVOI")
      .Set("INVNO", number)
      .SetDay("INVDATE", day)
      .Set("ACCT", account)
      .SetNumber("TOTAL", total);
}

// The keys that open item `item` of the Transactions menu.
inline void OpenTransaction(Scenario& s, int item) {
  for (int i = 0; i < 3; ++i) s.Term().Key(Right());
  for (int i = 1; i < item; ++i) s.Term().Key(Down());
  s.Term().Key(kEnter);
}

// Esc and a pause longer than the Esc delay, so it is not read as Alt.
inline void Escape(Scenario& s) {
  s.Term().Key(kEsc);
  s.Term().Pause(2);
}

}  // namespace warble::scenario
