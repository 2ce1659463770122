// The lookups, field filling, document numbers and loop the transaction
// screens share.
#include "app/transaction_lookups.h"

#include <algorithm>
#include <array>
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

// Shows every field of a saved document's values on the running form.
void ShowSavedDocument(const AppState& app, const FormValues& saved) {
  const int last = std::min<int>(LastFieldIndex(app.Form.Defs), static_cast<int>(saved.size()) - 1);
  if (last >= 1) ShowFields(1, last, saved, app.Form.Defs);
}

// The save question of a numbered screen being left: a save it makes gives
// the cleared form no number. An error the save raises ends the screen, and
// its state with it.
bool AskLeaving(RunningScreen& running) {
  running.Leaving = true;
  const bool leave = AskSave(running);
  running.Leaving = false;
  return leave;
}

}  // namespace

void ReturnToField(RunningScreen& running, std::string_view field) {
  running.App.Form.ReturnTo(field);
  RefuseFieldValue(running);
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

MasterFile OpenMasterFile(AppState& app, std::string_view form) {
  MasterFile master;
  master.Layout = LoadFileLayout(app.LibraryName, form);
  master.Data = app.Files.OpenRecordFile(master.Layout.DataFile, master.Layout.RecordLength);
  master.KeyWidth = master.Layout.KeyWidth;
  if (!master.Layout.IndexFile.empty()) {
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

double MasterNumber(const MasterFile& master, std::string_view record, std::string_view field) {
  return FieldNumber(record, master.Layout.Field(field))
      .value_or(std::bit_cast<double>(kNullDoubleBits));
}

MasterFile OpenProductFile(AppState& app) {
  MasterFile products = OpenMasterFile(app, "PRODUCT");
  products.Count = app.Files.RecordFileCount(products.Data);
  return products;
}

Lookup FindMaster(RecordFiles& files, const MasterFile& master, std::string_view key, KeyTrim trim,
                  std::string& record) {
  if (master.Index == 0 || master.Count <= 0) return Lookup::EmptyIndex;
  const int32_t recNo = files.FindKey(master.Index, master.KeyWidth, key, trim);
  if (recNo == kKeyNotFound) return Lookup::NotFound;
  files.ReadFileRecord(master.Data, recNo, record);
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

Lookup LookUpCustomer(RunningScreen& running, const MasterFile& customers, std::string& record) {
  AppState& app = running.App;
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
  for (const auto& [field, from] : kBlock) form.Store(field);
}

bool ProductLookup(RunningScreen& running, const MasterFile& products, int line) {
  AppState& app = running.App;
  FormLine item = app.Form.Line(line);
  if (app.Form.Edit.Edited == 0 || item.Field("CODE") == 0) return false;
  const std::string wanted(TrimBlanksAndNuls(item.Get("CODE")));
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
      if (LookupMessage(app, "NOPRODIN") == 1) {
        // Accepted as typed: the operator goes on to describe it.
        app.Form.Edit.FieldNo = item.Field("DESC");
        app.Form.Action = kEditPrepare;
      } else {
        ReturnToField(running, item.NameOf("CODE"));
      }
    }
  }
  item.Set("DESC", description);
  item.SetNumber("PRICE", price);
  return true;
}

std::map<std::string, int32_t> RunningStockChange(AppState& app) {
  const RunningForm& form = app.Form;
  std::vector<StockLineLayout> lines;
  for (int n = 1; form.HasLine(n, "CODE"); ++n) {
    const std::string number = std::to_string(n);
    const FieldDef& c = form.Defs[static_cast<size_t>(form.Field("CODE" + number))];
    const int qty = form.Field("QTY" + number);
    if (qty == 0) continue;
    const FieldDef& q = form.Defs[static_cast<size_t>(qty)];
    if (c.Start < 1 || q.Start < 1 || q.StoreLen != 4) continue;
    lines.push_back({static_cast<size_t>(c.Start - 1), static_cast<size_t>(c.StoreLen),
                     static_cast<size_t>(q.Start - 1)});
  }
  std::map<std::string, int32_t> stored;
  if (!RecordIsNew(app)) {
    std::string record;
    app.Files.ReadFileRecord(form.Defs[0].DataFileNo, form.RecNo, record);
    stored = StockOfDocument(record, lines);
  }
  std::string now = form.Values[0][0];
  now.resize(static_cast<size_t>(std::max<int>(0, form.Defs[0].RecordLength())), ' ');
  return StockDifference(stored, StockOfDocument(now, lines));
}

std::string_view DocumentNumberField(const AppState& app) {
  const FileEntry* entry = FindFileEntry(app.Form.Name);
  return entry != nullptr ? entry->KeyName : std::string_view();
}

void PrepareNewDocument(AppState& app, NumberReservation& reservation) {
  const std::string_view field = DocumentNumberField(app);
  if (!app.Form.Has(field)) return;
  if (!reservation.Held) {
    reservation.Number = NextNumberIn(app.Files, reservation.File, reservation.Width);
    reservation.Held = true;
  }
  app.Form.Set(field, reservation.Number);
  if (reservation.Defaults) reservation.Defaults();
}

bool RecordIsNew(const AppState& app) {
  return app.Form.RecNo < 1 || app.Form.RecNo > app.Form.RecCount;
}

void IssueHeldNumber(RecordFiles& files, NumberReservation& reservation, std::string_view number) {
  if (reservation.Held && TrimRight(number) == TrimRight(reservation.Number)) {
    StoreIssuedNumber(files, reservation.File, reservation.Width, reservation.Number);
    reservation.Held = false;
  }
}

bool SaveDocument(RunningScreen& running, NumberReservation& reservation,
                  const std::function<void()>& extra) {
  AppState& app = running.App;
  if (NothingToSave(app)) return false;
  const bool isNew = RecordIsNew(app);
  if (isNew) IssueHeldNumber(app.Files, reservation, app.Form.Get(DocumentNumberField(app)));
  WriteRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  if (app.Form.RecNo > app.Form.RecCount) app.Form.RecCount = app.Form.RecNo;
  running.LastSaved = app.Form.RecNo;
  if (extra) extra();
  app.Form.Edit.Changed = false;
  ClearForm(running);
  app.Form.ToFirstField();
  if (!running.Leaving) PrepareNewDocument(app, reservation);
  return true;
}

void PrintDocument(RunningScreen& running, const std::function<void(const FormValues&)>& print) {
  AppState& app = running.App;
  if (PickForm(app, "PRINTRE") == 1) {
    const FormValues printed = app.Form.Values;
    running.LastSaved = 0;
    // A printed document is kept even when it was printed blank: its number
    // is on paper now, and must not go to another.
    app.Form.Edit.Changed = true;
    SaveScreenRecord(running);
    const int32_t savedAs = running.LastSaved;
    // The save has put the next document's number into the form already;
    // until the printing is over the screen shows the document it prints,
    // which is also the one that stays there when the printer fails.
    if (savedAs >= 1) ShowSavedDocument(app, printed);
    try {
      print(printed);
    } catch (const RuntimeError& error) {
      if (!IsPrinterFault(error.Number())) throw;
      AppendErrorLog(app.Files, error.Number());
      PickForm(app, ErrorFormFor(error.Number()));
      // The document is on file; it stays on screen as that stored record,
      // to be printed again once the printer is put right.
      if (savedAs >= 1) {
        app.Form.Values = printed;
        app.Form.RecNo = savedAs;
        app.Form.Edit.Changed = false;
      }
    }
  }
  app.Form.Action = kEditPrepare;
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
    case kErrFileNotFound: return "The folder is not there and could not be made.";
    case kErrDiskFull: return "The disk is full.";
    case kErrTooManyFiles: return "Too many files are open.";
    case kErrAccessDenied: return "The folder may not be written to.";
    case kErrPathNotFound: return "A file stands where a folder should be.";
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

void ShowPdfWritten(const AppState& app, const std::string& what, const std::string& path) {
  PickForm(app, "PDFDONE", {{"WHAT", what}, {"FILE", PathForMessage(path, kMessagePathWidth)}});
}

void ShowPdfNotWritten(AppState& app, const std::string& what, const std::string& path,
                       int errorNumber) {
  AppendErrorLog(app.Files, errorNumber);
  PickForm(app, "PDFFAIL",
           {{"WHAT", what},
            {"FILE", PathForMessage(path, kMessagePathWidth)},
            {"REASON", PdfFailureText(errorNumber)}});
}

void SaveDocumentAsPdf(RunningScreen& running, std::string_view prefix,
                       const DocumentPdfWriter& write) {
  AppState& app = running.App;
  const FormValues document = app.Form.Values;
  const std::string number = app.Form.Get(DocumentNumberField(app));
  running.LastSaved = 0;
  // As for printing: the document written out is kept, even a blank one.
  app.Form.Edit.Changed = true;
  SaveScreenRecord(running);
  const int32_t savedAs = running.LastSaved;
  // Until the message is answered the screen shows the document written.
  if (savedAs >= 1) ShowSavedDocument(app, document);
  const std::string folder = DocumentsFolder();
  const std::string path = folder + "/" + DocumentFileName(prefix, number, savedAs);
  try {
    MakeDocumentsFolder();
    write(path, document, savedAs);
  } catch (const RuntimeError& error) {
    ShowPdfNotWritten(app, "The document is saved; its PDF was not written:", path, error.Number());
    // The document is on file; it stays on screen as that stored record.
    if (savedAs >= 1) {
      app.Form.Values = document;
      app.Form.RecNo = savedAs;
      app.Form.Edit.Changed = false;
    }
    app.Form.Action = kEditPrepare;
    return;
  }
  ShowPdfWritten(app, "The document is saved and written as a PDF:", path);
  app.Form.Action = kEditPrepare;
}

void RunDocumentScreen(RunningScreen& running, const DocumentScreen& screen) {
  AppState& app = running.App;
  running.PendingSave = screen.Save;
  while (true) {
    const bool prepares = app.Form.Action < kEditResume;
    ShowRecordPlace(running, prepares);  // before and after, as RunRecordScreen does
    EditOnce(app);
    if (prepares) ShowRecordPlace(running, true);
    const int key = app.Form.Edit.KeyCode;
    if (key == kKeyF6 && screen.List && !app.Form.LeftField().empty() &&
        screen.List(app.Form.LeftField()))
      continue;
    const bool acts = key == kKeyEsc || key == kKeyF2 || key == kKeyF3 || key == kKeyF4 ||
                      key == kKeyF5 || (key == kKeyF10 && screen.Print) ||
                      (key == kKeyF9 && screen.Pdf) || screen.Keys.count(key) != 0;
    // The field a key left is looked up before the key acts; a code not on
    // file keeps the operator in its field and drops the key.
    if (!CheckFieldLeft(running, screen.FieldLeft) || !acts) continue;
    if (key == kKeyEsc) {
      // A save from the question clears the form for nobody, so it takes no
      // number for it.
      if (AskLeaving(running)) break;
      continue;
    }
    if (key == kKeyF2) {
      if (ClearForm(running) && screen.Numbers != nullptr) PrepareNewDocument(app, *screen.Numbers);
    } else if (key == kKeyF3) {
      SaveScreenRecord(running);
    } else if (key == kKeyF4) {
      Retrieve(running);
      if (screen.Retrieved && !RecordIsNew(app)) screen.Retrieved();
    } else if (key == kKeyF5) {
      CalculatorKey(app);
    } else if (key == kKeyF10) {
      screen.Print();
    } else if (key == kKeyF9) {
      screen.Pdf();
    } else {
      screen.Keys.at(key)();
    }
  }
  LeaveScreen(running);
}

}  // namespace warble
