// What the transaction screens share: putting a master record's texts and
// rates into the running form's fields (cut or padded to each field's width,
// stored, shown and with their calculated dependants worked out again), the
// master files a screen searches (a data file with its key index), the
// customer, vendor and product lookups several screens use, the one reserved
// document number of a numbered screen, and the record-screen loop of the
// numbered screens, which gives every new document form that number.
// Relies on the record files (data/record_files.h), the table of files
// (data/file_layouts.h), through which every master record's fields are read
// by name, the record-screen conventions (app/record_screen.h), the next
// numbers (app/next_numbers.h), packing, display and calculated fields of the
// forms engine.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/record_screen.h"
#include "data/file_layouts.h"
#include "data/record_files.h"

namespace warble {

// ---- Fields of the running form -------------------------------------------

// Empties a code field that was not found and sends the editor back to it.
void ReturnToField(RunningScreen& running, std::string_view field);

// s without leading and trailing blanks and NUL characters.
std::string_view TrimBlanksAndNuls(std::string_view s);
// Bytes at..at+len-1 of a record, blank-padded when the record is short.
std::string RecordText(std::string_view record, size_t at, size_t len);

// ---- Master files ---------------------------------------------------------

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
MasterFile OpenMasterFile(AppState& app, std::string_view form);

// The named field of a master record: its bytes (blank-padded), and its
// stored number (the null value of a double when empty, which PutFieldNumber
// shows as an empty field).
std::string MasterText(const MasterFile& master, std::string_view record, std::string_view field);
double MasterNumber(const MasterFile& master, std::string_view record, std::string_view field);

// Opens PRODUCT.DB and PRODUCT.NDX; Count is the number of product records,
// which the product lookup reads one by one.
MasterFile OpenProductFile(AppState& app);

// What a lookup found.
enum class Lookup { Found, NotFound, EmptyIndex, Skipped };

// Searches the master's index for key under trim and, when found, reads the
// master record into record.
Lookup FindMaster(RecordFiles& files, const MasterFile& master, std::string_view key, KeyTrim trim,
                  std::string& record);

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

// The product lookup of a document line on leaving its CODE: when the code
// was edited, a sequential search of PRODUCT.DB (fully trimmed codes) for
// it. Found: the trimmed description and the sale price. Not found: the
// alert and "NOPRODIN", whose first button keeps the code and moves on to
// the description and any other empties the code and goes back to it; the
// description is then empty and the price 0. The description goes into the
// line's DESC and the price into its PRICE, and the calculated fields that
// depend on either are worked out again. Returns whether the lookup ran.
bool ProductLookup(RunningScreen& running, const MasterFile& products, int line);

// ---- Stock ----------------------------------------------------------------

// What saving the running form would change in stock, per product code: the
// units its item lines (CODEn, QTYn) hold now less those of its stored copy
// (none for a new document).
std::map<std::string, int32_t> RunningStockChange(AppState& app);

// ---- Document numbers -----------------------------------------------------

// The one number a numbered screen holds for its next new document. It is
// read from the next-number file (the stored number incremented) when the
// screen starts and whenever a new document form is prepared while none is
// held, and written to the file only when a new document is saved under
// it; so every saved document has a number of its own, and a screen left
// unused leaves no gap.
struct NumberReservation {
  std::string File;  // the next-number file
  int Width = 0;     // its record length and number width
  bool Held = false;
  std::string Number;  // the held number, blank-padded to Width
  // Fills a new document form's defaults once it has its number (empty:
  // none); the form stays unchanged for the save question.
  std::function<void()> Defaults;
};

// Gives the new document form in app the held number in its number field
// (the key of its file, stored and shown), reading the next one from the
// file first when none is held.
void PrepareNewDocument(AppState& app, NumberReservation& reservation);

// Before a save of the running form: whether the record is a new one
// (RecNo not 1..RecCount).
bool RecordIsNew(const AppState& app);

// The name of a document form's number field (the key of its file).
std::string_view DocumentNumberField(const AppState& app);

// Before a new document is written: when its number is the held one,
// the number is stored as issued in the next-number file and no longer
// held. Stored first, so a save cut short leaves a gap, never a number
// that a second document could get again.
void IssueHeldNumber(RecordFiles& files, NumberReservation& reservation, std::string_view number);

// How a numbered screen answers its keys and field changes.
struct DocumentScreen {
  NumberReservation* Numbers = nullptr;
  SaveRoutine Save;                           // F3 and "SAVENOW"; see SaveDocument
  std::function<void()> Print;                // F10; empty: nothing
  std::function<void()> Pdf;                  // F9; empty: nothing
  std::map<int, std::function<void()>> Keys;  // further keys, as RecordScreen's
  FieldCheck FieldLeft;
  std::function<void()> Retrieved;  // after F4 when a stored document is shown
  FieldListKey List;                // F6, as RecordScreen's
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
void ShowPdfWritten(const AppState& app, const std::string& what, const std::string& path);
// "PDFFAIL": what was not written, the file and the cause in words, after
// the error number is logged to ERCODE.DB.
void ShowPdfNotWritten(AppState& app, const std::string& what, const std::string& path,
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

}  // namespace warble
