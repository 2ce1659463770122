// The file of voided documents.
#include "data/voids.h"

#include <algorithm>

#include "console/dates.h"
#include "console/file_names.h"
#include "console/text.h"
#include "forms/byte_order.h"

namespace warble {

namespace {

// Turns voided documents into fixed-size records and back, and tells which records of a form are
// void. AddVoid encodes a document and appends it; ReadVoids scans the file and keeps the decoded
// records that have a form. VoidedRecords and IsVoided build on that scan, and nothing is cached
// between calls.
constexpr size_t kFormAt = 0;
constexpr size_t kFormSize = 8;
constexpr size_t kRecNoAt = 8;
constexpr size_t kNumberAt = 12;
constexpr size_t kNumberSize = 10;
constexpr size_t kDayAt = 22;

// text blank-padded (or cut) to size.
std::string Padded(std::string_view text, size_t size) {
  std::string out(text.substr(0, std::min(text.size(), size)));
  out.resize(size, ' ');
  return out;
}

}  // namespace

std::string EncodeVoid(const VoidedDocument& v) {
  std::string record(kVoidLength, ' ');
  record.replace(kFormAt, kFormSize, Padded(v.Form, kFormSize));
  std::string recNo;
  le::Put32(recNo, static_cast<uint32_t>(v.RecNo));
  record.replace(kRecNoAt, recNo.size(), recNo);
  record.replace(kNumberAt, kNumberSize, Padded(v.Number, kNumberSize));
  std::string day;
  // The casts keep the sign in 16 bits: -32767 becomes 0x8001, stored as bytes 01 80, which S16
  // reads back as -32767.
  le::Put16(day, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v.Day))));
  record.replace(kDayAt, day.size(), day);
  return record;
}

VoidedDocument DecodeVoid(std::string_view record) {
  VoidedDocument v;
  // The le readers do not check bounds, so a short record must stop here, with Form still empty.
  if (record.size() < static_cast<size_t>(kVoidLength)) return v;
  v.RecNo = le::S32(record, kRecNoAt);
  v.Form = std::string(TrimBoth(record.substr(kFormAt, kFormSize)));
  // ReadVoids tests only Form, so a bad record number has to empty it.
  if (v.RecNo < 1) v.Form.clear();
  v.Number = std::string(TrimBoth(record.substr(kNumberAt, kNumberSize)));
  v.Day = le::S16(record, kDayAt);
  return v;
}

std::vector<VoidedDocument> ReadVoids(RecordFiles& files) {
  std::vector<VoidedDocument> voids;
  // Nothing voided yet: no file, and reading makes none outside a save.
  if (!files.InSave() && !files.Exists(kVoidFile)) return voids;
  const int fileNo = files.OpenRecordFileToRead(kVoidFile, kVoidLength);
  try {
    files.ScanRecords(fileNo, 1, [&voids](int32_t, std::string_view record) {
      VoidedDocument v = DecodeVoid(record);
      if (!v.Form.empty()) voids.push_back(std::move(v));
      return true;
    });
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
  return voids;
}

std::set<int32_t> VoidedRecords(RecordFiles& files, std::string_view form) {
  std::set<int32_t> recNos;
  for (const VoidedDocument& v : ReadVoids(files)) {
    // The match is exact: form must come unpadded and in the stored case. A document voided twice
    // gives one entry.
    if (v.Form == form) recNos.insert(v.RecNo);
  }
  return recNos;
}

bool IsVoided(RecordFiles& files, std::string_view form, int32_t recNo) {
  // A number below 1 is answered without reading the file.
  return recNo >= 1 && VoidedRecords(files, form).count(recNo) != 0;
}

void AddVoid(RecordFiles& files, const VoidedDocument& v) {
  const int fileNo = files.OpenRecordFile(kVoidFile, kVoidLength);
  try {
    // Records count from 1, so with 3 on file the new one becomes record 4.
    files.WriteFileRecord(fileNo, files.RecordFileCount(fileNo) + 1, EncodeVoid(v));
  } catch (...) {
    files.CloseRecordFile(fileNo);
    throw;
  }
  files.CloseRecordFile(fileNo);
}

}  // namespace warble
