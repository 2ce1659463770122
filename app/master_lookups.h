// The master files the transaction screens search and the lookups several
// screens share: a master data file with its key index, its fields read by
// name, and the customer, vendor and product lookups that fill the running
// form's blocks and lines from them (stored, shown and with their calculated
// dependants worked out again through the running form). Relies on the
// record files (data/record_files.h), the table of files
// (data/file_layouts.h), the record-screen conventions (app/record_screen.h)
// and the running form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "app/record_screen.h"
#include "data/file_layouts.h"
#include "data/record_files.h"
#include "data/stock.h"

namespace warble {

// Empties a code field that was not found and sends the editor back to it.
void ReturnToField(RunningScreen& running, std::string_view field);

// s without leading and trailing blanks and NUL characters.
std::string_view TrimBlanksAndNuls(std::string_view s);
// Bytes at..at+len-1 of a record, blank-padded when the record is short.
std::string RecordText(std::string_view record, size_t at, size_t len);

// A master data file and its key index, opened by a screen.
struct MasterFile {
  int Data = 0;       // file number of NAME.DB
  int Index = 0;      // file number of NAME.NDX (0: none)
  int32_t Count = 0;  // index entries (or records) counted at opening
  int KeyWidth = 0;
  FileLayout Layout;  // where its records keep their fields
};

// Opens the data file of form (its layout from the table of files, the
// definitions read from app's screen library) and, when it has a key index,
// the index, mended from the records (data/key_index.h) and counted (both
// created empty if absent).
MasterFile OpenMasterFile(const ScreenContext& app, std::string_view form);

// The named field of a master record: its bytes (blank-padded), and its
// stored number (the null value of a double when empty, which PutFieldNumber
// shows as an empty field).
std::string MasterText(const MasterFile& master, std::string_view record, std::string_view field);
double MasterNumber(const MasterFile& master, std::string_view record, std::string_view field);

// Opens PRODUCT.DB and PRODUCT.NDX; Count is the number of product records,
// which the product lookup reads one by one.
MasterFile OpenProductFile(const ScreenContext& app);

// What a lookup found.
enum class Lookup { Found, NotFound, EmptyIndex, Skipped };

// Searches the master's index for key under trim and, when found, reads the
// master record into record.
Lookup FindMaster(RecordFiles& files, const MasterFile& master, std::string_view key, KeyTrim trim,
                  std::string& record);

// After a lookup from code field `code` has filled the fields named in
// `filled`: when the operator left the code field forward onto one of
// them, the editor goes on to the next editable field the lookup did not
// fill (the typing that follows is meant for it, not for a copied rate).
// Going back (Shift-Tab, a click) is left as it is.
void PassFilledFields(RunningScreen& running, std::string_view code,
                      std::initializer_list<std::string_view> filled);

// ZIP+4 digits as five digits, a hyphen and four digits.
std::string ZipPlusFourText(std::string_view digits);
// Ten telephone digits as (123) 456-7890.
std::string TelephoneText(std::string_view digits);

// The customer search every customer lookup makes when the operator leaves
// the key field (ACCT): Skipped when the field was not edited; otherwise a
// right-trimmed search of the customer index. A customer not on file sounds
// the alert, shows "NOCUST", empties the key field and sends the editor back
// to it. Found fills record with the customer record.
Lookup LookUpCustomer(RunningScreen& running, const MasterFile& customers, std::string& record);

// The vendor lookup on leaving VENDOR: when it was edited, a fully trimmed
// search of the vendor index; found, the name, two address lines, city,
// state and ZIP digits go into the vendor block (VNAME, VADDR1, VADDR2,
// VCITY, VSTATE, VZIP); not found, the alert, "NOVEND", the key emptied and
// the editor back on it, the block kept. Every time, the block is stored and
// shown.
void VendorLookup(RunningScreen& running, const MasterFile& vendors);

// Finds the first record of PRODUCT.DB (of the first products.Count) whose
// code, blanks and NULs trimmed, is code; false when none.
bool FindProduct(RecordFiles& files, const MasterFile& products, std::string_view code,
                 std::string& record);

// What a material code names: a product (its description and cost) or,
// failing that, a service code (its description and rate).
struct MaterialOnFile {
  std::string Description;
  double UnitCost = 0.0;  // 0 when the record holds none
};
// Looks code (blanks around it aside) up in the products, then in the
// service codes (their key index); none when it is in neither.
std::optional<MaterialOnFile> FindMaterial(RecordFiles& files, const MasterFile& products,
                                           const MasterFile& services, std::string_view code);

// After a document's save: the date its field dateField holds (today when
// empty) goes on to the products its lines name, as `which` of their dates
// (data/stock.h): last sold from an invoice, last received with the last
// cost from goods received. record is the saved record of the running
// form's file.
void DateDocumentProducts(const ScreenContext& app, const MasterFile& products,
                          std::string_view record, std::string_view dateField, ProductDate which);

// The product lookup of a document line on leaving its CODE: when the code
// was edited, a sequential search of PRODUCT.DB (fully trimmed codes) for
// it. Found: the trimmed description and the sale price. Not found: the
// alert and "NOPRODIN", whose first button keeps the code and moves on to
// the description and any other empties the code and goes back to it; the
// description is then empty and the price 0. The description goes into the
// line's DESC and the price into its PRICE, and the calculated fields that
// depend on either are worked out again. The price is the product's field
// `price`: its sale price (PRICE) on what is sold, its cost (COST) on what
// is bought. Returns whether the lookup ran.
bool ProductLookup(RunningScreen& running, const MasterFile& products, int line,
                   std::string_view price = "PRICE");

}  // namespace warble
