// The master files and lookups the transaction screens share.
#include "app/master_lookups.h"

#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "app/screen_context.h"
#include "console/console.h"
#include "console/dates.h"
#include "data/key_index.h"
#include "forms/field_model.h"

namespace warble {

// The lookups below call this once the operator has answered their not-found message. The form is
// moved to the field first, and then its value is refused.
void ReturnToField(RunningScreen& running, std::string_view field) {
  running.App.Form.ReturnTo(field);
  RefuseFieldValue(running);
}

// Moves the cursor on past the fields a lookup has just filled, so the operator lands on the next
// one to type. With the code in field 3, fields 4 and 5 filled and 6 protected, a cursor on 4 goes
// to 7.
void PassFilledFields(RunningScreen& running, std::string_view code,
                      std::initializer_list<std::string_view> filled) {
  RunningForm& form = running.App.Form;
  const int from = form.Field(code);
  const auto isFilled = [&form, filled](int n) {
    for (const std::string_view name : filled) {
      if (form.Field(name) == n) return true;
    }
    return false;
  };
  int at = form.Edit.FieldNo;
  // Nothing moves unless the cursor already stands after the code on a filled field, so a form
  // sent back to the code or resting elsewhere is left alone.
  if (from == 0 || at <= from || !isFilled(at)) return;
  const int last = LastFieldIndex(form.Defs);
  while (at <= last && (isFilled(at) || form.Defs[static_cast<size_t>(at)].Protected != 0)) ++at;
  // When everything up to the last field is filled or protected there is nowhere to go, and the
  // cursor stays where it was.
  if (at > last) return;
  form.Edit.FieldNo = at;
  // A form about to be painted afresh enters the field anyway.
  if (form.Action > kEditResume) form.Action = kEditResume;
}

// The result points into the caller's text, so whoever keeps it must copy it. Blanks inside the
// text stay, and an all-blank text comes back empty.
std::string_view TrimBlanksAndNuls(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Always gives exactly len characters: a short record is padded with blanks, and a start at or
// beyond its end gives blanks only, where substr alone could throw. "123" read from 0 for 5 gives
// "123" and two blanks.
std::string RecordText(std::string_view record, size_t at, size_t len) {
  std::string text = at < record.size() ? std::string(record.substr(at, len)) : std::string();
  text.resize(len, ' ');
  return text;
}

MasterFile OpenMasterFile(const ScreenContext& app, std::string_view form) {
  MasterFile master;
  master.Layout = LoadFileLayout(app.LibraryName, form);
  master.Data = app.Files.OpenRecordFile(master.Layout.DataFile, master.Layout.RecordLength);
  master.KeyWidth = master.Layout.KeyWidth;
  if (!master.Layout.IndexFile.empty()) {
    // The index is opened on the data file's handle, so the data file has to be open first.
    master.Index = OpenKeyIndex(app.Files, master.Layout, master.Data);
    master.Count = app.Files.IndexEntryCount(master.Index);
  } else {
    master.Count = app.Files.RecordFileCount(master.Data);
  }
  return master;
}

std::string MasterText(const MasterFile& master, std::string_view record, std::string_view field) {
  return FieldText(record, master.Layout.Field(field));
}

// An empty field comes back as the null bit pattern, not as 0, so a caller that calculates with
// the figure has to filter it as FindMaterial does.
double MasterNumber(const MasterFile& master, std::string_view record, std::string_view field) {
  return FieldNumber(record, master.Layout.Field(field))
      .value_or(std::bit_cast<double>(kNullDoubleBits));
}

MasterFile OpenProductFile(const ScreenContext& app) {
  MasterFile products = OpenMasterFile(app, "PRODUCT");
  // FindProduct goes through the data records and takes Count as the last record number, so the
  // count of index entries is replaced by the count of records.
  products.Count = app.Files.RecordFileCount(products.Data);
  return products;
}

// The record is filled only on Found. A file without an index or entries gives EmptyIndex rather
// than NotFound, which lets the customer and vendor lookups accept a typed code without a message.
Lookup FindMaster(RecordFiles& files, const MasterFile& master, std::string_view key, KeyTrim trim,
                  std::string& record) {
  if (master.Index == 0 || master.Count <= 0) return Lookup::EmptyIndex;
  const int32_t recNo = files.FindKey(master.Index, master.KeyWidth, key, trim);
  if (recNo == kKeyNotFound) return Lookup::NotFound;
  files.ReadFileRecord(master.Data, recNo, record);
  return Lookup::Found;
}

// Short input is padded to nine places, so "12345" gives "12345-" followed by four blanks.
std::string ZipPlusFourText(std::string_view digits) {
  const std::string d = RecordText(digits, 0, 9);
  return d.substr(0, 5) + "-" + d.substr(5, 4);
}

std::string TelephoneText(std::string_view digits) {
  const std::string d = RecordText(digits, 0, 10);
  return "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6, 4);
}

// Looks the account up only after an edit. Callers may use the record on Found alone; on NotFound
// the message has been shown and the form is already back on the account.
Lookup LookUpCustomer(RunningScreen& running, const MasterFile& customers, std::string& record) {
  const ScreenContext& app = running.App;
  if (app.Form.Edit.Edited == 0 || !app.Form.Has("ACCT")) return Lookup::Skipped;
  const Lookup found =
      FindMaster(app.Files, customers, app.Form.Get("ACCT"), KeyTrim::Right, record);
  if (found == Lookup::NotFound) {
    LookupMessage(app, "NOCUST");
    ReturnToField(running, "ACCT");
  }
  return found;
}

void VendorLookup(RunningScreen& running, const MasterFile& vendors) {
  RunningForm& form = running.App.Form;
  // The vendor block of a document, and the vendor record's field for each.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kBlock = {{
      {"VNAME", "NAME"},
      {"VADDR1", "ADDR1"},
      {"VADDR2", "ADDR2"},
      {"VCITY", "CITY"},
      {"VSTATE", "STATE"},
      {"VZIP", "ZIP"},
  }};
  if (form.Edit.Edited != 0 && form.Has("VENDOR")) {
    std::string record;
    const Lookup found =
        FindMaster(running.App.Files, vendors, form.Get("VENDOR"), KeyTrim::Both, record);
    if (found == Lookup::Found) {
      for (const auto& [field, from] : kBlock) form.Set(field, MasterText(vendors, record, from));
    } else if (found == Lookup::NotFound) {
      LookupMessage(running.App, "NOVEND");
      ReturnToField(running, "VENDOR");
    }
  }
  // The block is stored on every call, also when no lookup was made or the vendor was not found,
  // so an address typed by hand is stored too.
  for (const auto& [field, from] : kBlock) form.Store(field);
}

// Reads the records in order instead of using the index, comparing both codes trimmed; the first
// match wins. The callback returns false to stop the scan and true to go on.
bool FindProduct(RecordFiles& files, const MasterFile& products, std::string_view code,
                 std::string& record) {
  const std::string_view wanted = TrimBlanksAndNuls(code);
  bool found = false;
  const RecordField key = products.Layout.Key();
  files.ScanRecords(products.Data, 1, [&](int32_t recNo, std::string_view r) {
    if (recNo > products.Count) return false;
    if (TrimBlanksAndNuls(FieldText(r, key)) != wanted) return true;
    record = std::string(r);
    found = true;
    return false;
  });
  return found;
}

// Products come before services, so a code in both files gives the product's COST and not the
// service's RATE. A blank code is turned away first, since it would match a product record with a
// blank key.
std::optional<MaterialOnFile> FindMaterial(RecordFiles& files, const MasterFile& products,
                                           const MasterFile& services, std::string_view code) {
  const std::string_view wanted = TrimBlanksAndNuls(code);
  if (wanted.empty()) return std::nullopt;
  // An amount the record leaves empty (its null value) costs nothing known.
  const auto amount = [](double v) { return std::isfinite(v) && v > -1e300 ? v : 0.0; };
  std::string record;
  if (products.Count > 0 && FindProduct(files, products, wanted, record)) {
    return MaterialOnFile{std::string(TrimBlanksAndNuls(MasterText(products, record, "DESC"))),
                          amount(MasterNumber(products, record, "COST"))};
  }
  if (FindMaster(files, services, wanted, KeyTrim::Both, record) == Lookup::Found) {
    return MaterialOnFile{std::string(TrimBlanksAndNuls(MasterText(services, record, "DESC"))),
                          amount(MasterNumber(services, record, "RATE"))};
  }
  return std::nullopt;
}

void DateDocumentProducts(const ScreenContext& app, const MasterFile& products,
                          std::string_view record, std::string_view dateField, ProductDate which) {
  const RunningForm& form = app.Form;
  if (form.Defs.empty()) return;
  const FileEntry* entry = FindFileEntry(form.Name);
  if (entry == nullptr) return;
  const FileLayout document = MakeFileLayout(*entry, form.Defs);
  int day = FieldDay(record, document.Field(dateField));
  // A document without a date counts as dated today.
  if (day == kNullDate) day = DateToDays(CurrentDateText());
  DateProducts(app.Files, products.Data, products.Layout, DatingOfDocument(record, document, day),
               which);
}

// True means the line's description and price were set, even if no product was found; false means
// nothing was looked up and the line is unchanged.
bool ProductLookup(RunningScreen& running, const MasterFile& products, int line,
                   std::string_view priceField) {
  const ScreenContext& app = running.App;
  FormLine item = app.Form.Line(line);
  if (app.Form.Edit.Edited == 0 || item.Field("CODE") == 0) return false;
  const std::string wanted(TrimBlanksAndNuls(item.Get("CODE")));
  std::string description;
  double price = 0.0;
  if (products.Count > 0) {
    std::string record;
    const bool found = FindProduct(app.Files, products, wanted, record);
    if (found) {
      description = std::string(TrimBlanksAndNuls(MasterText(products, record, "DESC")));
      price = MasterNumber(products, record, priceField);
    } else {
      if (LookupMessage(app, "NOPRODIN") == 1) {
        // Accepted as typed: the operator goes on to describe it.
        app.Form.Edit.FieldNo = item.Field("DESC");
        app.Form.Action = kEditPrepare;
      } else {
        ReturnToField(running, item.NameOf("CODE"));
      }
    }
  }
  // Without a product on file these are still the empty text and 0, so values left from an earlier
  // code do not stay on the line.
  item.Set("DESC", description);
  item.SetNumber("PRICE", price);
  return true;
}
}  // namespace warble
