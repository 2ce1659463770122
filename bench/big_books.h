// Books of any size for the benchmarks and the tests of the paths that read
// them by key or stream them: customers, invoices and receipts (with the
// invoice index and the customer index as the program keeps them), laid out
// by the shipped forms and written straight into a data directory. The
// first 1 000 invoices (or a tenth of a smaller set) belong to one customer,
// C000000, the rest spread over the others; dates are not in file order, a
// few invoices have none, and every other receipt pays one invoice off and
// part of another, so balances, open lists and aging all have work to do.
// Relies on the table of files (data/file_layouts.h) and the record
// layouts of data/record_files.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "data/file_layouts.h"
#include "data/record_files.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble::bench {

// The account that holds the first invoices.
inline constexpr char kBusyAccount[] = "C000000";

// The layouts the generator fills, read from a screen library.
struct BigBookLayouts {
  FileLayout Customers;  // WBCUST
  FileLayout Invoices;   // INVOI
  FileLayout Receipts;   // CUSTREC
  explicit BigBookLayouts(const std::string& library)
      : Customers(LoadFileLayout(library, "WBCUST")),
        Invoices(LoadFileLayout(library, "INVOI")),
        Receipts(LoadFileLayout(library, "CUSTREC")) {}
  bool Usable() const {
    return Customers.RecordLength > 0 && Invoices.RecordLength > 0 && Receipts.RecordLength > 0;
  }
};

// Puts bytes into a record at a named field (cut or blank-padded).
inline void PutField(std::string& record, const FileLayout& layout, std::string_view name,
                     std::string_view bytes) {
  const RecordField f = layout.Field(name);
  if (!f || f.At + f.Size > record.size()) return;
  std::string fitted(bytes.substr(0, f.Size));
  fitted.resize(f.Size, ' ');
  record.replace(f.At, f.Size, fitted);
}
inline std::string DoubleBytes(double v) {
  std::string b;
  le::PutDouble(b, v);
  return b;
}
inline std::string DayBytes(int day) {
  std::string b;
  le::Put16(b, static_cast<uint16_t>(static_cast<int16_t>(day)));
  return b;
}

// Account of customer c.
inline std::string AccountOf(int c) {
  char code[16];
  std::snprintf(code, sizeof code, "C%06d", c);
  return code;
}

// Appends the bytes to a file of the current directory (made when missing).
inline bool AppendBytes(const std::string& name, const std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "ab");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Writes `invoices` invoices, half as many receipts and a customer for every
// ten invoices into the current directory, with INVOI.NDX and WBCUST.NDX.
// Returns false when a file could not be written.
inline bool WriteBigBooks(const BigBookLayouts& l, int invoices) {
  const int customers = invoices / 10 > 1 ? invoices / 10 : 2;
  const int busy = invoices / 10 < 1000 ? invoices / 10 : 1000;
  constexpr size_t kChunk = size_t{8} << 20;
  std::string db;
  std::string ndx;
  const auto flush = [&](const std::string& dbName, const std::string& ndxName, bool last) {
    if (!last && db.size() < kChunk) return true;
    bool ok = AppendBytes(dbName, db);
    if (!ndxName.empty()) ok = AppendBytes(ndxName, ndx) && ok;
    db.clear();
    ndx.clear();
    return ok;
  };
  // Customers, their codes written out of order so a sort has work to do.
  for (int i = 0; i < customers; ++i) {
    std::string record = EmptyRecord(l.Customers.Defs);
    const int c = static_cast<int>((static_cast<int64_t>(i) * 7919) % customers);
    PutField(record, l.Customers, "ACCT", AccountOf(c));
    PutField(record, l.Customers, "NAME", "Customer " + std::to_string(c));
    db += record;
    le::Put32(ndx, static_cast<uint32_t>(i + 1));
    ndx += IndexKeyOf(l.Customers, record);
    if (!flush("WBCUST.DB", "WBCUST.NDX", false)) return false;
  }
  if (!flush("WBCUST.DB", "WBCUST.NDX", true)) return false;
  for (int i = 1; i <= invoices; ++i) {
    std::string record = EmptyRecord(l.Invoices.Defs);
    PutField(record, l.Invoices, "INVNO", std::to_string(100000 + i));
    const int c = i <= busy ? 0 : 1 + (i * 31) % (customers - 1);
    PutField(record, l.Invoices, "ACCT", AccountOf(c));
    PutField(record, l.Invoices, "BNAME", "Customer " + std::to_string(c));
    // Dates scattered over about five years, one in 97 without a date.
    if (i % 97 != 0) PutField(record, l.Invoices, "INVDATE", DayBytes(9000 + (i * 37) % 1800));
    const double total = 10.0 + (i % 997) * 1.25;
    PutField(record, l.Invoices, "TAX", DoubleBytes(total * 0.05));
    PutField(record, l.Invoices, "TOTAL", DoubleBytes(total));
    db += record;
    le::Put32(ndx, static_cast<uint32_t>(i));
    ndx += IndexKeyOf(l.Invoices, record);
    if (!flush("INVOI.DB", "INVOI.NDX", false)) return false;
  }
  if (!flush("INVOI.DB", "INVOI.NDX", true)) return false;
  // Receipt r pays invoice 2r - 1 off and a fifth of invoice 2r.
  for (int r = 1; 2 * r <= invoices; ++r) {
    std::string record = EmptyRecord(l.Receipts.Defs);
    const int first = 2 * r - 1;
    const int c = first <= busy ? 0 : 1 + (first * 31) % (customers - 1);
    const double a = 10.0 + (first % 997) * 1.25;
    const double b = (10.0 + ((first + 1) % 997) * 1.25) / 5.0;
    PutField(record, l.Receipts, "REC", std::to_string(r));
    PutField(record, l.Receipts, "ACCT", AccountOf(c));
    PutField(record, l.Receipts, "RCPTDT", DayBytes(9000 + (first * 37) % 1800 + 10));
    PutField(record, l.Receipts, "AMOUNT", DoubleBytes(a + b));
    PutField(record, l.Receipts, "INV1", std::to_string(100000 + first));
    PutField(record, l.Receipts, "APPL1", DoubleBytes(a));
    PutField(record, l.Receipts, "INV2", std::to_string(100000 + first + 1));
    PutField(record, l.Receipts, "APPL2", DoubleBytes(b));
    db += record;
    if (!flush("CUSTREC.DB", "", false)) return false;
  }
  return flush("CUSTREC.DB", "", true);
}

}  // namespace warble::bench
