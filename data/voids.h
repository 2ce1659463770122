// Void documents: an invoice, purchase order, receipt or vendor payment that
// is voided stays on file under its number, and VOIDED.DB says so. Whatever
// sums the books (balances, statements, stock, the journal and the reports)
// leaves a voided document out; the screens show it marked "VOID" and keep
// it as it stands. Relies on the record files; written inside the save of
// the void (data/transaction.h), so the change log records it.
//
// VOIDED.DB, one record per voided document, in the order voided, 24 bytes,
// little-endian:
//   OFFSET  SIZE  DESCRIPTION
//   0       8     the document's form (INVOI, PURCH, CUSTREC, VENDPAY),
//                 blank-padded
//   8       4     its record number in the form's data file (i32)
//   12      10    its number as the document shows it, blank-padded
//   22      2     the day it was voided (day number, i16; -32767 none)
// A record whose form is blank, or whose record number is below 1, names no
// document (a torn or damaged record) and is passed over.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_files.h"

namespace warble {

inline constexpr char kVoidFile[] = "VOIDED.DB";
inline constexpr int kVoidLength = 24;

// One voided document.
struct VoidedDocument {
  std::string Form;    // upper case, trimmed
  int32_t RecNo = 0;   // its record
  std::string Number;  // trimmed
  int Day = 0;         // the day voided (kNullDate none)
};

// The record bytes of v, and the document a record names (Form empty when
// it names none).
std::string EncodeVoid(const VoidedDocument& v);
VoidedDocument DecodeVoid(std::string_view record);

// Every voided document on file, in the order voided.
std::vector<VoidedDocument> ReadVoids(RecordFiles& files);
// The record numbers of form's voided documents.
std::set<int32_t> VoidedRecords(RecordFiles& files, std::string_view form);
// Whether record recNo of form's file is voided.
bool IsVoided(RecordFiles& files, std::string_view form, int32_t recNo);
// Marks a document void (appends its record; inside the caller's save).
void AddVoid(RecordFiles& files, const VoidedDocument& v);

}  // namespace warble
