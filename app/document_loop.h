// The record-screen loop of the numbered screens, which gives every new
// document form its reserved number, the plain save of a document, and the
// document's way out of the program: F10 saves and prints it, F9 saves it
// and writes it as a PDF in the documents folder, each saying so when the
// printer or the file fails. Relies on the record-screen conventions
// (app/record_screen.h), the document numbers (app/document_numbers.h), the
// error log and the message forms.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/document_numbers.h"
#include "app/record_screen.h"
#include "app/void_documents.h"
#include "forms/field_model.h"

namespace warble {

// How a numbered screen answers its keys and field changes.
struct DocumentScreen {
  NumberReservation* Numbers = nullptr;
  SaveRoutine Save;                           // F3 and "SAVENOW"; see SaveDocument
  SaveCheck CheckSave;                        // runs before Save; empty: none
  std::function<void()> Print;                // F10; empty: nothing
  std::function<void()> Pdf;                  // F9; empty: nothing
  std::map<int, std::function<void()>> Keys;  // further keys, as RecordScreen's
  FieldCheck FieldLeft;
  std::function<void()> Retrieved;  // after F4 when a stored document is shown
  FieldListKey List;                // F6, as RecordScreen's
  // F12 voids the document shown (app/void_documents.h); empty What: the
  // screen voids nothing. A voided document shows " VOID ", is not saved
  // again (F3, the save question) nor printed (F10), and F9 writes its PDF
  // marked void without saving it (RewritePdf).
  VoidRules Void;
  // Writes the PDF of the document on file as record recNo anew (F9 of a
  // voided document, a void); empty: the screen has no PDF.
  std::function<void(int32_t recNo)> RewritePdf;
  // After a save of the document on file as record recNo: its PDF, when
  // there is one, written anew from what was saved (WriteStoredDocumentPdf
  // with onlyWhenThere), so no PDF shows an older copy; empty: none.
  std::function<void(int32_t recNo)> RefreshPdf;
  // Draws what the screen says over its painted form of the document shown
  // (what has come in on a purchase order), whenever the form is painted;
  // empty: nothing.
  std::function<void()> Decorate;
};

// The plain save of a numbered screen: writes the record (and whatever
// extra writes), uses up the number when a new document had it, clears the
// form and gives the next form its number (not while the screen is being
// left, so leaving with a save takes no number for a form nobody sees).
// Nothing is written, and false returned, for an untouched new form.
bool SaveDocument(RunningScreen& running, NumberReservation& reservation,
                  const std::function<void()>& extra = {});

// The record-screen loop of a numbered screen: F2 (a new form with the held
// number), F3, F4, F5, F10, the field-left actions, until Esc, then
// LeaveScreen.
void RunDocumentScreen(RunningScreen& running, const DocumentScreen& screen);

// F10 of a document screen: asks "PRINTRE"; on its first button the
// document is saved first (so a printer that fails cannot cost it; the save
// uses up its number and gives the next form the following one), then
// printed from the values it was saved with. A printer fault (25 or 27) is
// logged and its error form shown, and the screen goes on showing the saved
// document, which a later F10 rewrites in place and prints again; any other
// run-time error goes on to the error trap. Action = 1 in every case.
void PrintDocument(RunningScreen& running, const std::function<void(const FormValues&)>& print);

// The folder the PDF documents go to: WARBLE_DOCUMENTS, or documents/ in
// the data directory.
std::string DocumentsFolder();

// The PDF file name of a document: prefix, "-", its number without the
// blanks around it, ".pdf"; a character that cannot be part of a file name
// ("/", a control byte, ...) becomes "_", and a document without a number
// is named by its record number ("INVOICE-R12.pdf").
std::string DocumentFileName(std::string_view prefix, std::string_view number, int32_t recNo);

// Writes a document's PDF: the file's path, the values the document was
// saved with and the record it was saved as.
using DocumentPdfWriter =
    std::function<void(const std::string& path, const FormValues& values, int32_t recNo)>;

// Makes DocumentsFolder() when it is missing; RuntimeError with the number
// of the cause when it cannot be made.
void MakeDocumentsFolder();

// "PDFDONE": what was written (a line of text) and the file.
void ShowPdfWritten(const ScreenContext& app, const std::string& what, const std::string& path);
// "PDFFAIL": what was not written, the file and the cause in words, after
// the error number is logged to ERCODE.DB.
void ShowPdfNotWritten(const ScreenContext& app, const std::string& what, const std::string& path,
                       int errorNumber);

// F9 of a document screen: the document is saved as F10 saves it (its
// number used up, the next form given the following one), then written as
// the PDF DocumentFileName(prefix, ...) in DocumentsFolder() (made when
// missing), and "PDFDONE" names the file. When the PDF cannot be written
// (any run-time error while writing it) the error is logged, "PDFFAIL"
// names the file and the cause, and the screen goes on showing the saved
// document, so that F9 once the cause is put right writes it. A failing save
// goes on to the error trap as every save does. Action = 1 in every case.
void SaveDocumentAsPdf(RunningScreen& running, std::string_view prefix,
                       const DocumentPdfWriter& write);

// Writes the PDF of the running screen's document on file as record recNo
// (DocumentFileName(prefix, its number, recNo) in DocumentsFolder()) from
// the record on file, and says so ("PDFDONE", or "PDFFAIL" with the cause);
// with onlyWhenThere, only when such a PDF is there already, and silently
// when it is written. Where such a PDF cannot be written anew, the old one
// is renamed with "-superseded" before ".pdf", so no PDF under the
// document's name shows what it no longer says.
void WriteStoredDocumentPdf(RunningScreen& running, std::string_view prefix,
                            const DocumentPdfWriter& write, int32_t recNo, bool onlyWhenThere);
}  // namespace warble
