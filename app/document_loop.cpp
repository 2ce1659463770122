// The document loop, print and PDF of the numbered screens.
#include "app/document_loop.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/error_trap.h"
#include "app/record_history.h"
#include "app/screen_context.h"
#include "app/screen_holds.h"
#include "app/tasks.h"
#include "app/void_documents.h"
#include "console/error.h"
#include "console/os_file.h"
#include "console/text.h"
#include "data/file_layouts.h"
#include "forms/form_display.h"
#include "forms/form_editor.h"

namespace warble {

namespace {

// Shows every field of a saved document's values on the running form.
void ShowSavedDocument(const ScreenContext& app, const FormValues& saved) {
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

bool SaveDocument(RunningScreen& running, NumberReservation& reservation,
                  const std::function<void()>& extra) {
  const ScreenContext& app = running.App;
  if (NothingToSave(app)) return false;
  const bool isNew = RecordIsNew(app);
  if (isNew) IssueHeldNumber(app.Files, reservation, app.Form.Get(DocumentNumberField(app)));
  WriteRecord(app.Files, app.Form.RecNo, app.Form.Values, app.Form.Defs);
  if (app.Form.RecNo > app.Form.RecCount) app.Form.RecCount = app.Form.RecNo;
  running.LastSaved = app.Form.RecNo;
  if (extra) extra();
  app.Form.Edit.Changed = false;
  StartNewRecord(app);
  app.Form.ToFirstField();
  if (!running.Leaving) PrepareNewDocument(app, reservation);
  return true;
}

void PrintDocument(RunningScreen& running, const std::function<void(const FormValues&)>& print) {
  const ScreenContext& app = running.App;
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

void ShowPdfWritten(const ScreenContext& app, const std::string& what, const std::string& path) {
  PickForm(app, "PDFDONE", {{"WHAT", what}, {"FILE", PathForMessage(path, kMessagePathWidth)}});
}

void ShowPdfNotWritten(const ScreenContext& app, const std::string& what, const std::string& path,
                       int errorNumber) {
  AppendErrorLog(app.Files, errorNumber);
  PickForm(app, "PDFFAIL",
           {{"WHAT", what},
            {"FILE", PathForMessage(path, kMessagePathWidth)},
            {"REASON", PdfFailureText(errorNumber)}});
}

void SaveDocumentAsPdf(RunningScreen& running, std::string_view prefix,
                       const DocumentPdfWriter& write) {
  const ScreenContext& app = running.App;
  const FormValues document = app.Form.Values;
  const std::string number = app.Form.Get(DocumentNumberField(app));
  running.LastSaved = 0;
  // As for printing: the document written out is kept, even a blank one.
  app.Form.Edit.Changed = true;
  running.WritingPdf = true;
  try {
    SaveScreenRecord(running);
  } catch (...) {
    running.WritingPdf = false;
    throw;
  }
  running.WritingPdf = false;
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

void WriteStoredDocumentPdf(RunningScreen& running, std::string_view prefix,
                            const DocumentPdfWriter& write, int32_t recNo, bool onlyWhenThere) {
  const ScreenContext& app = running.App;
  FormValues stored(1);
  if (recNo < 1 || app.Form.Defs.empty() ||
      !app.Files.ReadFileRecord(app.Form.Defs[0].DataFileNo, recNo, stored[0][0]))
    return;
  const FileEntry* entry = FindFileEntry(app.Form.Name);
  if (entry == nullptr) return;
  const FileLayout layout = MakeFileLayout(*entry, app.Form.Defs);
  const std::string number(TrimBoth(FieldBytes(stored[0][0], layout.Key())));
  const std::string path = DocumentsFolder() + "/" + DocumentFileName(prefix, number, recNo);
  struct stat st {};
  if (onlyWhenThere && (OsStat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return;
  try {
    MakeDocumentsFolder();
    write(path, stored, recNo);
  } catch (const RuntimeError& error) {
    if (onlyWhenThere) {
      // The PDF there shows an older copy of the document.
      const std::string stem = path.substr(0, path.size() - 4);
      (void)OsRename(path.c_str(), (stem + "-superseded.pdf").c_str());
    }
    ShowPdfNotWritten(app, "The document is on file; its PDF was not written:", path,
                      error.Number());
    app.Form.Action = kEditPrepare;
    return;
  }
  if (!onlyWhenThere) ShowPdfWritten(app, "The document is written as a PDF:", path);
  app.Form.Action = kEditPrepare;
}

void RunDocumentScreen(RunningScreen& running, const DocumentScreen& screen) {
  const ScreenContext& app = running.App;
  running.PendingSave = screen.Save;
  running.PendingCheck = screen.CheckSave;
  // A document saved again has its PDF written anew, as it now stands.
  if (screen.RefreshPdf) {
    running.AfterSave = [&running, &screen] {
      if (!running.WritingPdf && running.LastSaved >= 1) screen.RefreshPdf(running.LastSaved);
    };
  }
  const bool voids = !screen.Void.What.empty();
  if (voids) {
    // A voided document stays as it was voided.
    running.PendingCheck = [&app, &screen] {
      if (ShownVoided(app)) {
        ShowNotDone(app, "This " + screen.Void.What + " is void: it is kept as it was voided.",
                    "Its changes cannot be saved; leave them with F2 or Esc, N.");
        return false;
      }
      return !screen.CheckSave || screen.CheckSave();
    };
  }
  const bool shared = SharedBooks(running);
  while (true) {
    FollowRecordHold(running);
    const bool prepares = app.Form.Action < kEditResume;
    ShowRecordPlace(running, prepares);  // before and after, as RunRecordScreen does
    if (voids && !prepares) ShowVoidMark(app);
    if (screen.Decorate && !prepares) screen.Decorate();
    if (shared && !prepares) ShowFrameNote(ReadOnlyNote(running));
    EditOnce(app);
    if (prepares) ShowRecordPlace(running, true);
    if (voids && prepares) ShowVoidMark(app);
    if (screen.Decorate && prepares) screen.Decorate();
    if (shared && prepares) ShowFrameNote(ReadOnlyNote(running));
    KeepReadOnly(running);
    const int key = app.Form.Edit.KeyCode;
    if (key == kKeyF6 && screen.List && !app.Form.LeftField().empty()) {
      const int32_t shown = app.Form.RecNo;
      if (screen.List(app.Form.LeftField())) {
        KeepReadOnly(running);
        // A document picked from its list is shown as F4 shows it.
        if (screen.Retrieved && app.Form.RecNo != shown && !RecordIsNew(app)) screen.Retrieved();
        continue;
      }
    }
    const bool acts = key == kKeyEsc || key == kKeyF2 || key == kKeyF3 || key == kKeyF4 ||
                      key == kKeyF5 || (key == kKeyF10 && screen.Print) || key == kKeyF11 ||
                      (key == kKeyF9 && screen.Pdf) || (key == kKeyF12 && voids) ||
                      screen.Keys.count(key) != 0;
    // The field a key left is looked up before the key acts; a code not on
    // file keeps the operator in its field and drops the key.
    if (!CheckFieldLeft(running, screen.FieldLeft) || !acts) continue;
    // A document another operator holds is not saved, voided or filled in.
    const bool changes = key == kKeyF3 || key == kKeyF9 || key == kKeyF11 || key == kKeyF12 ||
                         screen.Keys.count(key) != 0;
    if (changes && RefusedReadOnly(running)) continue;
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
    } else if (key == kKeyF10 && voids && ShownVoided(app) && !app.Form.Edit.Changed) {
      ShowNotDone(app, "A void " + screen.Void.What + " is not printed.",
                  screen.RewritePdf ? "F9 writes its PDF, marked VOID." : "");
    } else if (key == kKeyF10) {
      screen.Print();
    } else if (key == kKeyF9 && voids && ShownVoided(app) && screen.RewritePdf) {
      // Written from the record on file, marked void; nothing is saved.
      screen.RewritePdf(app.Form.RecNo);
    } else if (key == kKeyF9) {
      screen.Pdf();
    } else if (key == kKeyF12) {
      VoidKey(running, screen.Void);
    } else if (key == kKeyF11) {
      RecordHistoryKey(running, screen.Retrieved);
    } else {
      screen.Keys.at(key)();
    }
  }
  running.AfterSave = nullptr;
  LeaveScreen(running);
}
}  // namespace warble
