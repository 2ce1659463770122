// Master files for the transaction scenarios: records laid out byte for byte
// as the customer, employee, markup, workman's compensation, vendor, product
// and invoice files hold them, with their key index entries, written into a
// scenario's data directory; and the keys that open a Transactions item.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/scenarios/harness.h"

namespace warble::scenario {

// A record of len blanks.
inline std::string Blank(size_t len) { return std::string(len, ' '); }

// Writes text over record bytes at.. (cut at the record's end).
inline void Put(std::string& record, size_t at, std::string_view text) {
  for (size_t i = 0; i < text.size() && at + i < record.size(); ++i) record[at + i] = text[i];
}

// The 8 little-endian bytes of a double.
inline std::string DoubleBytes(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return out;
}

// The double at record bytes at..at+7.
inline double DoubleAt(std::string_view record, size_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i)
    bits = (bits << 8) | static_cast<uint8_t>(record[at + static_cast<size_t>(i)]);
  return std::bit_cast<double>(bits);
}

// An int16 as 2 little-endian bytes.
inline std::string Int16Bytes(int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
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

// A master file under construction: records and their index.
struct MasterBuilder {
  std::string Data;
  std::string Index;
  int32_t Count = 0;
  // Appends a record and its index entry.
  void Add(const std::string& record, std::string_view key, size_t keyWidth) {
    Data += record;
    Index += IndexEntryBytes(++Count, key, keyWidth);
  }
  // Writes NAME.DB and NAME.NDX into the scenario's directory.
  void Write(const Scenario& s, const std::string& name) const {
    s.WriteDataFile(name + ".DB", Data);
    s.WriteDataFile(name + ".NDX", Index);
  }
};

// A customer record (134 bytes). Each field starts empty, so a test names
// only the fields it needs.
struct Customer {
  std::string Account{}, Name{}, Address{}, City{}, State{}, Zip{}, Phone{}, Ref{};
};
inline std::string CustomerRecord(const Customer& c) {
  std::string r = Blank(134);
  Put(r, 1, c.Account);
  Put(r, 11, c.Name);
  Put(r, 43, c.Address);
  Put(r, 75, c.City);
  Put(r, 89, c.State);
  Put(r, 91, c.Zip);
  Put(r, 100, c.Phone);
  Put(r, 120, c.Ref);
  return r;
}

// An employee record (234 bytes).
inline std::string EmployeeRecord(std::string_view number, std::string_view name, double payRate) {
  std::string r = Blank(234);
  Put(r, 1, number);
  Put(r, 11, name);
  Put(r, 121, DoubleBytes(payRate));
  return r;
}

// A markup record (14 bytes).
inline std::string MarkupRecord(std::string_view code, double rate) {
  std::string r = Blank(14);
  Put(r, 1, code);
  Put(r, 6, DoubleBytes(rate));
  return r;
}

// A workman's compensation record (44 bytes).
inline std::string WorkmanRecord(std::string_view code, std::string_view description, double rate) {
  std::string r = Blank(44);
  Put(r, 1, code);
  Put(r, 6, description);
  Put(r, 36, DoubleBytes(rate));
  return r;
}

// A vendor record (205 bytes).
struct Vendor {
  std::string Code, Name, Address1, Address2, City, State, Zip;
};
inline std::string VendorRecord(const Vendor& v) {
  std::string r = Blank(205);
  Put(r, 0, v.Code);
  Put(r, 8, v.Name);
  Put(r, 41, v.Address1);
  Put(r, 71, v.Address2);
  Put(r, 101, v.City);
  Put(r, 115, v.State);
  Put(r, 117, v.Zip);
  return r;
}

// A product record (146 bytes).
inline std::string ProductRecord(std::string_view code, std::string_view description, double price,
                                 double cost) {
  std::string r = Blank(146);
  Put(r, 0, code);
  Put(r, 8, description);
  Put(r, 100, DoubleBytes(price));
  Put(r, 110, DoubleBytes(cost));
  return r;
}

// An invoice record (799 bytes) with the bytes the receipt list reads.
inline std::string InvoiceRecord(std::string_view number, int16_t day, std::string_view account,
                                 double total) {
  std::string r = Blank(799);
  Put(r, 0, number);
  Put(r, 10, Int16Bytes(day));
  Put(r, 12, account);
  Put(r, 790, DoubleBytes(total));
  return r;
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

// The record bytes at..at+len-1 (empty when the file is shorter).
inline std::string Bytes(const std::string& file, size_t at, size_t len) {
  return at + len <= file.size() ? file.substr(at, len) : std::string();
}

}  // namespace warble::scenario
