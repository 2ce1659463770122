// The lookups, field filling, document numbers and loop the transaction
// screens share.
#include "app/transaction_lookups.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/next_numbers.h"
#include "app/tasks.h"
#include "console/error.h"
#include "console/os_file.h"
#include "console/text.h"
#include "data/key_index.h"
#include "data/stock.h"
#include "forms/byte_order.h"
#include "forms/calculated_fields.h"
#include "forms/field_format.h"
#include "forms/form_display.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// The record number the last SaveDocument wrote.
int32_t g_lastSaved = 0;

// Whether field is a field of the running form's arrays.
bool HasField(int field) {
  const AppState& app = App();
  return field >= 1 && field < static_cast<int>(app.Defs.size()) &&
         field < static_cast<int>(app.Values.size());
}

// The running form's data record, at least RecordLength bytes long.
std::string& DataRecord() {
  AppState& app = App();
  std::string& record = app.Values[0][0];
  const size_t length = static_cast<size_t>(std::max<int>(0, app.Defs[0].RecordLength()));
  if (record.size() < length) record.resize(length, ' ');
  return record;
}

// Shows every field of a saved document's values on the running form.
void ShowSavedDocument(const FormValues& saved) {
  const AppState& app = App();
  const int last = std::min<int>(LastFieldIndex(app.Defs), static_cast<int>(saved.size()) - 1);
  if (last >= 1) ShowFields(1, last, saved, app.Defs);
}

// The save question of a numbered screen being left; a save it makes (or an
// error it raises) must not leave the flag set for the next screen.
bool AskLeaving() {
  struct LeavingFlag {
    LeavingFlag() { App().Screen.Leaving = true; }
    ~LeavingFlag() { App().Screen.Leaving = false; }
    LeavingFlag(const LeavingFlag&) = delete;
    LeavingFlag& operator=(const LeavingFlag&) = delete;
  } leaving;
  return AskSave();
}

}  // namespace

std::string FitToField(std::string_view text, int field) {
  std::string fitted(text);
  if (!HasField(field)) return fitted;
  const int width = std::max(0, App().Defs[static_cast<size_t>(field)].Width());
  fitted.resize(static_cast<size_t>(width), ' ');
  return fitted;
}

void PutFieldText(int field, std::string_view text) {
  if (!HasField(field)) return;
  App().Values[static_cast<size_t>(field)][0] = FitToField(text, field);
}

void PutFieldNumber(int field, double value) {
  if (!HasField(field)) return;
  AppState& app = App();
  const FieldDef& def = app.Defs[static_cast<size_t>(field)];
  std::string text(static_cast<size_t>(std::max(0, def.Width())), ' ');
  // A master record's empty number (its stored null value, or bytes that
  // are no number) is copied as an empty field, not as a huge amount.
  const bool empty = !std::isfinite(value) || value <= std::bit_cast<double>(kNullDoubleBits);
  if (empty) {
    value = std::bit_cast<double>(kNullDoubleBits);
  } else {
    value = RoundCurrency(value, def);
    FormatNumberField(value, def, text);
  }
  app.Values[static_cast<size_t>(field)][0] = text;
  // The rate's own 8 bytes go in as well, so the record holds the value even
  // before the field is stored from its text.
  if (def.StoreLen == 8 && def.Start >= 1) {
    std::string& record = DataRecord();
    const size_t at = static_cast<size_t>(def.Start - 1);
    if (at + 8 <= record.size()) {
      std::string bytes;
      le::PutDouble(bytes, value);
      record.replace(at, 8, bytes);
    }
  }
}

void StoreFields(int first, int last) {
  AppState& app = App();
  for (int i = first; i <= last; ++i) {
    // A number put in with its own bytes (PutFieldNumber) keeps them.
    if (!HasField(i) || TextShowsStored(i, app.Values, app.Defs)) continue;
    int16_t error = 0;
    PackField(i, app.Values, app.Defs, error);
  }
}

void ShowFieldRange(int first, int last) {
  AppState& app = App();
  if (!HasField(first)) return;
  last = std::min<int>(last, LastFieldIndex(app.Defs));
  if (last < first) return;
  ShowFields(first, last, app.Values, app.Defs);
}

void RecalcField(int field) {
  if (!HasField(field)) return;
  AppState& app = App();
  RecalcDependents(app.Edit, field, app.Defs, app.Values,
                   [&app](int r) { ShowFields(r, r, app.Values, app.Defs); });
}

void ReturnToField(int field) {
  AppState& app = App();
  if (HasField(field)) app.Values[static_cast<size_t>(field)][0].clear();
  app.Action = kEditPrepare;
  app.Edit.FieldNo = field;
  RefuseFieldValue();
}

std::string_view TrimBlanksAndNuls(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string RecordText(std::string_view record, size_t at, size_t len) {
  std::string text = at < record.size() ? std::string(record.substr(at, len)) : std::string();
  text.resize(len, ' ');
  return text;
}

MasterFile OpenMasterFile(std::string_view form) {
  MasterFile master;
  master.Layout = LoadFileLayout(App().LibraryName, form);
  master.Data = App().Files.OpenRecordFile(master.Layout.DataFile, master.Layout.RecordLength);
  master.KeyWidth = master.Layout.KeyWidth;
  if (!master.Layout.IndexFile.empty()) {
    master.Index = OpenKeyIndex(App().Files, master.Layout, master.Data);
    master.Count = App().Files.IndexEntryCount(master.Index);
  } else {
    master.Count = App().Files.RecordFileCount(master.Data);
  }
  return master;
}

std::string MasterText(const MasterFile& master, std::string_view record, std::string_view field) {
  return FieldText(record, master.Layout.Field(field));
}

double MasterNumber(const MasterFile& master, std::string_view record, std::string_view field) {
  return FieldNumber(record, master.Layout.Field(field))
      .value_or(std::bit_cast<double>(kNullDoubleBits));
}

MasterFile OpenProductFile() {
  MasterFile products = OpenMasterFile("PRODUCT");
  products.Count = App().Files.RecordFileCount(products.Data);
  return products;
}

Lookup FindMaster(const MasterFile& master, std::string_view key, KeyTrim trim,
                  std::string& record) {
  if (master.Index == 0 || master.Count <= 0) return Lookup::EmptyIndex;
  const int32_t recNo = App().Files.FindKey(master.Index, master.KeyWidth, key, trim);
  if (recNo == kKeyNotFound) return Lookup::NotFound;
  App().Files.ReadFileRecord(master.Data, recNo, record);
  return Lookup::Found;
}

std::string ZipPlusFourText(std::string_view digits) {
  const std::string d = RecordText(digits, 0, 9);
  return d.substr(0, 5) + "-" + d.substr(5, 4);
}

std::string TelephoneText(std::string_view digits) {
  const std::string d = RecordText(digits, 0, 10);
  return "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6, 4);
}

Lookup LookUpCustomer(const MasterFile& customers, int keyField, std::string& record) {
  AppState& app = App();
  if (app.Edit.Edited == 0 || !HasField(keyField)) return Lookup::Skipped;
  const Lookup found =
      FindMaster(customers, app.Values[static_cast<size_t>(keyField)][0], KeyTrim::Right, record);
  if (found == Lookup::NotFound) {
    LookupMessage("NOCUST");
    ReturnToField(keyField);
  }
  return found;
}

void VendorLookup(const MasterFile& vendors, int keyField, int firstTarget) {
  AppState& app = App();
  if (app.Edit.Edited != 0 && HasField(keyField)) {
    std::string record;
    const Lookup found =
        FindMaster(vendors, app.Values[static_cast<size_t>(keyField)][0], KeyTrim::Both, record);
    if (found == Lookup::Found) {
      PutFieldText(firstTarget, MasterText(vendors, record, "NAME"));
      PutFieldText(firstTarget + 1, MasterText(vendors, record, "ADDR1"));
      PutFieldText(firstTarget + 2, MasterText(vendors, record, "ADDR2"));
      PutFieldText(firstTarget + 3, MasterText(vendors, record, "CITY"));
      PutFieldText(firstTarget + 4, MasterText(vendors, record, "STATE"));
      PutFieldText(firstTarget + 5, MasterText(vendors, record, "ZIP"));
    } else if (found == Lookup::NotFound) {
      LookupMessage("NOVEND");
      ReturnToField(keyField);
    }
  }
  StoreFields(firstTarget, firstTarget + 5);
  ShowFieldRange(firstTarget, firstTarget + 5);
}

bool ProductLookup(const MasterFile& products, int k, int descField, int priceField) {
  AppState& app = App();
  if (app.Edit.Edited == 0 || !HasField(k)) return false;
  const std::string wanted(TrimBlanksAndNuls(app.Values[static_cast<size_t>(k)][0]));
  std::string description;
  double price = 0.0;
  if (products.Count > 0) {
    bool found = false;
    const RecordField code = products.Layout.Key();
    app.Files.ScanRecords(products.Data, 1, [&](int32_t recNo, std::string_view record) {
      if (recNo > products.Count) return false;
      if (TrimBlanksAndNuls(FieldText(record, code)) != wanted) return true;
      description = std::string(TrimBlanksAndNuls(MasterText(products, record, "DESC")));
      price = MasterNumber(products, record, "PRICE");
      found = true;
      return false;
    });
    if (!found) {
      if (LookupMessage("NOPRODIN") == 1) {
        // Accepted as typed: the operator goes on to describe it.
        app.Edit.FieldNo = k + 1;
        app.Action = kEditPrepare;
      } else {
        ReturnToField(k);
      }
    }
  }
  PutFieldText(descField, description);
  PutFieldNumber(priceField, price);
  StoreFields(priceField, priceField);
  StoreFields(descField, descField);
  StoreFields(priceField, priceField);
  ShowFieldRange(std::min(descField, priceField), std::max(descField, priceField));
  RecalcField(descField);
  RecalcField(priceField);
  return true;
}

std::map<std::string, int32_t> RunningStockChange(int firstCode, int stride, int count) {
  AppState& app = App();
  std::vector<StockLineLayout> lines;
  for (int j = 0; j < count; ++j) {
    const int code = firstCode + stride * j;
    if (!HasField(code) || !HasField(code + 2)) continue;
    const FieldDef& c = app.Defs[static_cast<size_t>(code)];
    const FieldDef& q = app.Defs[static_cast<size_t>(code) + 2];
    if (c.Start < 1 || q.Start < 1 || q.StoreLen != 4) continue;
    lines.push_back({static_cast<size_t>(c.Start - 1), static_cast<size_t>(c.StoreLen),
                     static_cast<size_t>(q.Start - 1)});
  }
  std::map<std::string, int32_t> stored;
  if (!RecordIsNew()) {
    std::string record;
    app.Files.ReadFileRecord(app.Defs[0].DataFileNo, app.RecNo, record);
    stored = StockOfDocument(record, lines);
  }
  return StockDifference(stored, StockOfDocument(DataRecord(), lines));
}

void PrepareNewDocument(NumberReservation& reservation) {
  AppState& app = App();
  if (!HasField(1)) return;
  if (!reservation.Held) {
    reservation.Number = NextNumberIn(reservation.File, reservation.Width);
    reservation.Held = true;
  }
  app.Values[1][0] = FitToField(reservation.Number, 1);
  StoreFields(1, 1);
  ShowFieldRange(1, 1);
  if (reservation.Defaults) reservation.Defaults();
}

bool RecordIsNew() {
  const AppState& app = App();
  return app.RecNo < 1 || app.RecNo > app.RecCount;
}

void IssueHeldNumber(NumberReservation& reservation, std::string_view fieldOne) {
  if (reservation.Held && TrimRight(fieldOne) == TrimRight(reservation.Number)) {
    StoreIssuedNumber(reservation.File, reservation.Width, reservation.Number);
    reservation.Held = false;
  }
}

bool SaveDocument(NumberReservation& reservation, const std::function<void()>& extra) {
  if (NothingToSave()) return false;
  AppState& app = App();
  const bool isNew = RecordIsNew();
  if (isNew) IssueHeldNumber(reservation, HasField(1) ? app.Values[1][0] : std::string());
  WriteRecord(app.Files, app.RecNo, app.Values, app.Defs);
  if (app.RecNo > app.RecCount) app.RecCount = app.RecNo;
  g_lastSaved = app.RecNo;
  if (extra) extra();
  app.Edit.Changed = 0;
  ClearForm();
  app.Edit.FieldNo = 1;
  if (!App().Screen.Leaving) PrepareNewDocument(reservation);
  return true;
}

bool LeavingDocumentScreen() { return App().Screen.Leaving; }

void PrintDocument(const std::function<void(const FormValues&)>& print) {
  AppState& app = App();
  if (PickForm(app.LibraryName, "PRINTRE") == 1) {
    const FormValues printed = app.Values;
    g_lastSaved = 0;
    // A printed document is kept even when it was printed blank: its number
    // is on paper now, and must not go to another.
    app.Edit.Changed = -1;
    SaveScreenRecord();
    const int32_t savedAs = g_lastSaved;
    // The save has put the next document's number into the form already;
    // until the printing is over the screen shows the document it prints,
    // which is also the one that stays there when the printer fails.
    if (savedAs >= 1) ShowSavedDocument(printed);
    try {
      print(printed);
    } catch (const RuntimeError& error) {
      if (!IsPrinterFault(error.Number())) throw;
      AppendErrorLog(error.Number());
      PickForm(app.LibraryName, ErrorFormFor(error.Number()));
      // The document is on file; it stays on screen as that stored record,
      // to be printed again once the printer is put right.
      if (savedAs >= 1) {
        app.Values = printed;
        app.RecNo = savedAs;
        app.Edit.Changed = 0;
      }
    }
  }
  app.Action = kEditPrepare;
}

std::string DocumentsFolder() {
  const char* env = std::getenv("WARBLE_DOCUMENTS");
  if (env != nullptr && *env != '\0') return env;
  return "documents";
}

std::string DocumentFileName(std::string_view prefix, std::string_view number, int32_t recNo) {
  std::string part(TrimBoth(number));
  for (char& c : part) {
    const auto u = static_cast<unsigned char>(c);
    const bool safe = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                      c == '-' || c == '_' || c == '.';
    if (!safe) c = '_';
  }
  // A name of dots alone would be the folder itself or the one above it.
  if (part.find_first_not_of('.') == std::string::npos) part.clear();
  if (part.empty()) part = "R" + std::to_string(recNo);
  return std::string(prefix) + "-" + part + ".pdf";
}

namespace {

// What the operator is told about a PDF that could not be written.
std::string PdfFailureText(int number) {
  switch (number) {
    case 53: return "The folder is not there and could not be made.";
    case 61: return "The disk is full.";
    case 67: return "Too many files are open.";
    case 75: return "The folder may not be written to.";
    case 76: return "A file stands where a folder should be.";
    default: return "The file could not be written (error " + std::to_string(number) + ").";
  }
}

// A path as a message field of width shows it: its end, when it is longer.
std::string PathForMessage(const std::string& path, size_t width) {
  if (path.size() <= width) return path;
  return "..." + path.substr(path.size() - (width - 3));
}

// The width of the file field of the PDF messages.
constexpr size_t kMessagePathWidth = 50;

}  // namespace

void MakeDocumentsFolder() {
  const std::string folder = DocumentsFolder();
  if (OsMakeDirectories(folder) != 0) {
    const int e = errno;
    throw RuntimeError(TrapErrorOfErrno(e), "documents folder " + folder);
  }
}

void ShowPdfWritten(const std::string& what, const std::string& path) {
  PickForm(App().LibraryName, "PDFDONE",
           {{"WHAT", what}, {"FILE", PathForMessage(path, kMessagePathWidth)}});
}

void ShowPdfNotWritten(const std::string& what, const std::string& path, int errorNumber) {
  AppendErrorLog(errorNumber);
  PickForm(App().LibraryName, "PDFFAIL",
           {{"WHAT", what},
            {"FILE", PathForMessage(path, kMessagePathWidth)},
            {"REASON", PdfFailureText(errorNumber)}});
}

void SaveDocumentAsPdf(std::string_view prefix, const DocumentPdfWriter& write) {
  AppState& app = App();
  const FormValues document = app.Values;
  g_lastSaved = 0;
  // As for printing: the document written out is kept, even a blank one.
  app.Edit.Changed = -1;
  SaveScreenRecord();
  const int32_t savedAs = g_lastSaved;
  // Until the message is answered the screen shows the document written.
  if (savedAs >= 1) ShowSavedDocument(document);
  const std::string folder = DocumentsFolder();
  const std::string path =
      folder + "/" + DocumentFileName(prefix, document.size() > 1 ? document[1][0] : "", savedAs);
  try {
    MakeDocumentsFolder();
    write(path, document, savedAs);
  } catch (const RuntimeError& error) {
    ShowPdfNotWritten("The document is saved; its PDF was not written:", path, error.Number());
    // The document is on file; it stays on screen as that stored record.
    if (savedAs >= 1) {
      app.Values = document;
      app.RecNo = savedAs;
      app.Edit.Changed = 0;
    }
    app.Action = kEditPrepare;
    return;
  }
  ShowPdfWritten("The document is saved and written as a PDF:", path);
  app.Action = kEditPrepare;
}

void RunDocumentScreen(const DocumentScreen& screen) {
  AppState& app = App();
  SetScreenSave(screen.Save);
  while (true) {
    const bool prepares = app.Action < kEditResume;
    ShowRecordPlace(prepares);  // before and after, as RunRecordScreen does
    EditOnce();
    if (prepares) ShowRecordPlace(true);
    const int key = app.Edit.KeyCode;
    if (key == kKeyF6 && screen.List && app.Edit.LeftFieldNo >= 1 &&
        screen.List(app.Edit.LeftFieldNo))
      continue;
    const bool acts = key == kKeyEsc || key == kKeyF2 || key == kKeyF3 || key == kKeyF4 ||
                      key == kKeyF5 || (key == kKeyF10 && screen.Print) ||
                      (key == kKeyF9 && screen.Pdf) || screen.Keys.count(key) != 0;
    // The field a key left is looked up before the key acts; a code not on
    // file keeps the operator in its field and drops the key.
    if (!CheckFieldLeft(screen.FieldLeft) || !acts) continue;
    if (key == kKeyEsc) {
      // A save from the question clears the form for nobody, so it takes no
      // number for it.
      if (AskLeaving()) break;
      continue;
    }
    if (key == kKeyF2) {
      if (ClearForm() && screen.Numbers != nullptr) PrepareNewDocument(*screen.Numbers);
    } else if (key == kKeyF3) {
      SaveScreenRecord();
    } else if (key == kKeyF4) {
      Retrieve();
      if (screen.Retrieved && !RecordIsNew()) screen.Retrieved();
    } else if (key == kKeyF5) {
      CalculatorKey();
    } else if (key == kKeyF10) {
      screen.Print();
    } else if (key == kKeyF9) {
      screen.Pdf();
    } else {
      screen.Keys.at(key)();
    }
  }
  LeaveScreen();
}

}  // namespace warble
