// The start-up check of the screen library pair.
#include "app/library_check.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "app/form_names.h"
#include "app/menu_items.h"
#include "console/file_names.h"
#include "forms/field_model.h"
#include "forms/screen_library.h"
#include "reports/document_fields.h"

namespace warble {

namespace {

// The form file that goes with a screen library path.
std::string FormFilePath(const std::string& libraryPath) {
  const size_t dot = libraryPath.rfind('.');
  const size_t slash = libraryPath.rfind('/');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? libraryPath.substr(0, dot) : libraryPath) + ".QFL";
}

// The little-endian 16-bit word at byte offset at of bytes (0 beyond it).
uint16_t WordAt(const std::string& bytes, size_t at) {
  if (at + 1 >= bytes.size()) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// Reads count bytes at offset (0-based) of the open file into out; false
// when the file cannot give them.
bool ReadBytesAt(const OsFile& file, int32_t offset, size_t count, std::string& out) {
  return file.ReadExactly(offset, count, out);
}

// The largest part of the library after its 7-byte prefix the check looks
// at, as a memory image of it would hold.
constexpr int64_t kImageLimit = 65535;

// The names of the forms whose screen block lies wholly inside the library
// file; empty when the file is not a screen library. Only the header and the
// directory are read (in two reads), not the screens.
std::set<std::string> ScreenNames(const std::string& libraryPath) {
  std::set<std::string> names;
  OsFile file = OpenFileToRead(libraryPath);
  if (!file.IsOpen()) return names;
  const int64_t fileSize = file.Size();
  // The file from offset 7 on: words 0 and 1, then the directory up to its
  // last entry or the end of what an image would hold.
  const int64_t imageSize = std::clamp<int64_t>(fileSize - 7, 0, kImageLimit);
  std::string image;
  if (fileSize < 0 || imageSize < 4 || !ReadBytesAt(file, 7, 4, image) || WordAt(image, 2) != 26) {
    return names;
  }
  const int count = WordAt(image, 0);
  const int64_t wanted = std::min<int64_t>(14 * (int64_t{count} + 1), imageSize);
  const bool read = ReadBytesAt(file, 7, static_cast<size_t>(wanted), image);
  file.Close();
  if (!read) return names;
  for (int k = 1; k <= count; ++k) {
    const size_t entry = static_cast<size_t>(14) * static_cast<size_t>(k);
    if (entry + 14 > image.size()) break;
    const int64_t block = 7 + 2 * static_cast<int64_t>(WordAt(image, entry));
    const int64_t length = WordAt(image, entry + 2);
    if (length < 4 || block + length > fileSize) continue;
    std::string name;
    for (size_t i = entry + 6; i < entry + 14 && image[i] != 0; ++i) name.push_back(image[i]);
    names.insert(name);
  }
  return names;
}

// Whether the form file holds formName's definitions: its area lies in the
// file and holds the header and every field record. When buttonKey is
// given, it tells whether one of the form's button fields has a key (the
// records are decoded for that alone).
bool FormDefsUsable(const FormFileImage& formFile, const FormAreaIndex& areas,
                    const std::string& formName, bool* buttonKey) {
  if (buttonKey != nullptr) *buttonKey = false;
  int32_t start = 0;
  int32_t end = 0;
  int16_t error = 0;
  LocateFormDefs(areas, formName, start, end, error);
  const std::string& bytes = formFile.bytes;
  const auto size = static_cast<int64_t>(bytes.size());
  // The area must lie in the file: a truncated form file names forms whose
  // records are gone.
  if (error != 0 || start < 1 || end - 1 > size || end <= start) return false;
  // The header's first word is the field count (a negative one counts as none).
  const size_t area = static_cast<size_t>(start) - 1;
  const int n = std::max<int>(static_cast<int16_t>(WordAt(bytes, area)), 0);
  const int64_t records = static_cast<int64_t>(n + 1) * kFieldDefSize;
  if (start - 1 + records > end - 1) return false;
  if (buttonKey == nullptr) return true;
  for (int g = 1; g <= n; ++g) {
    const size_t at = area + static_cast<size_t>(g) * kFieldDefSize;
    const FieldDef def = DecodeFieldDef(std::string_view(bytes).substr(at, kFieldDefSize));
    if (def.FieldType == kButtonField && def.Extra != 0) *buttonKey = true;
  }
  return true;
}

// The definitions of formName as the form file holds them (element 0 the
// header); empty when its area is not usable.
FieldDefs FormDefsOf(const FormFileImage& formFile, const FormAreaIndex& areas,
                     const std::string& formName) {
  FieldDefs defs;
  if (!FormDefsUsable(formFile, areas, formName, nullptr)) return defs;
  int32_t start = 0;
  int32_t end = 0;
  int16_t error = 0;
  LocateFormDefs(areas, formName, start, end, error);
  const std::string_view bytes = formFile.bytes;
  const size_t area = static_cast<size_t>(start) - 1;
  const int n = std::max<int>(static_cast<int16_t>(WordAt(formFile.bytes, area)), 0);
  for (int g = 0; g <= n; ++g) {
    const size_t at = area + static_cast<size_t>(g) * kFieldDefSize;
    defs.push_back(DecodeFieldDef(bytes.substr(at, kFieldDefSize)));
  }
  return defs;
}

// What the check says of a form that lacks a field: its name, and why the
// program needs it.
std::string MissingFieldLine(const std::string& form, const std::string& field,
                             std::string_view why) {
  std::string line = "the form " + form;
  line += " has no field ";
  line += field;
  line += ", which ";
  line += why;
  return line;
}

// The first of the names `wanted` lists that the form of defs lacks, ""
// when it has them all.
std::string MissingFieldName(const FormNames& wanted, const FieldDefs& defs) {
  for (const std::string_view field : wanted.Fields) {
    if (FindField(field, defs) < 1) return std::string(field);
  }
  for (int line = 1; line <= wanted.Lines; ++line) {
    for (const std::string_view field : wanted.LineFields) {
      std::string name = std::string(field) + std::to_string(line);
      if (FindField(name, defs) < 1) return name;
    }
  }
  return {};
}

}  // namespace

const std::vector<std::string>& ScreenOnlyForms() {
  static const std::vector<std::string> forms = {"BANNERAP", "COPYRIGH", "OPENING", "GENREP"};
  return forms;
}

const std::vector<std::string>& LoadedForms() {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> list;
    std::set<std::string> seen;
    // The data screens of the menus (the report items name data files).
    for (const MenuItem& row : MenuItems()) {
      const std::string form(row.Form);
      if (row.Kind == ItemKind::kDataScreen && seen.insert(form).second) list.push_back(form);
    }
    for (const char* form : {"RETRIEVE", "LABEXPRE", "MATEXPRE", "STATEMRE", "CHANGERE", "PAYAPPL",
                             "PAYABRE", "N1099RE"})
      list.emplace_back(form);
    return list;
  }();
  return forms;
}

const std::vector<std::string>& PickForms() {
  static const std::vector<std::string> forms = {
      "SAVENOW",  "PRINTRE",  "PDFDONE", "PDFFAIL",  "NOREC",    "NORECS",   "NOPRODIN", "PRODEXE",
      "CUSTEXE",  "EMPLEXE",  "WORKEXE", "MARKEXE",  "VENDEXE",  "SERVEXE",  "NOCUST",   "NOMARK",
      "NOWORK",   "NOEMPL",   "NOVEND",  "NEEDCODE", "EC53",     "EC27",     "EC67",     "EC63",
      "EC07",     "EC11",     "EC14",    "EC25",     "EC62",     "EC75",     "EC99",     "BILLACCT",
      "BILLNONE", "BILLLEFT", "OVERBAL", "OVERRCVD", "EC24",     "BILLEDON", "NEEDBILL", "NUMFORM",
      "NUMINUSE", "HISTMSG",  "VOIDASK", "NOTDONE",  "LOWSTOCK", "NOPOOPEN", "DELASK",   "OVERBILL",
      "VTAXEXE",  "INUSE",    "EC88",
  };
  return forms;
}

std::string CheckLibraryPair(const std::string& libraryPath) {
  const std::string formFile = FormFilePath(libraryPath);
  for (const std::string& file : {libraryPath, formFile}) {
    if (!FileExists(file)) {
      return "the screen library file " + file + " is missing";
    }
  }
  const std::set<std::string> screens = ScreenNames(libraryPath);
  if (screens.empty()) return "the screen library file " + libraryPath + " is not a screen library";
  // The form file is read once, its directory gone through once, and every
  // form looked up in that copy.
  FormFileImage formImage;
  LoadFormFile(libraryPath, formImage);
  FormAreaIndex areas;
  IndexFormAreas(formImage, areas);
  auto missingScreen = [&](const std::string& form) {
    return "the form " + form + " is missing from the screen library " + libraryPath;
  };
  auto missingDefs = [&](const std::string& form) {
    std::string line = "the form " + form;
    line += " is missing from the form file ";
    line += formFile;
    line += " (or the file is cut short)";
    return line;
  };
  for (const std::string& form : ScreenOnlyForms()) {
    if (screens.count(form) == 0) return missingScreen(form);
  }
  for (const std::string& form : LoadedForms()) {
    if (screens.count(form) == 0) return missingScreen(form);
    if (!FormDefsUsable(formImage, areas, form, nullptr)) return missingDefs(form);
  }
  // The documents read these forms' fields by name: a form that lacks one
  // would print a document with a hole in it.
  for (const DocumentFieldNames& document : DocumentForms()) {
    const std::string form(document.Form);
    const std::string missing = MissingDocumentField(form, FormDefsOf(formImage, areas, form));
    if (!missing.empty()) {
      return MissingFieldLine(form, missing, "its printed and PDF documents need");
    }
  }
  bool buttonKey = false;
  for (const std::string& form : PickForms()) {
    if (screens.count(form) == 0) return missingScreen(form);
    if (!FormDefsUsable(formImage, areas, form, &buttonKey)) return missingDefs(form);
    if (!buttonKey) {
      return "the form " + form + " has no button with a key, so it could never be answered";
    }
  }
  // The screens set and read these forms' fields by name.
  for (const FormNames& wanted : ScreenFieldNames()) {
    const std::string form(wanted.Form);
    const std::string missing = MissingFieldName(wanted, FormDefsOf(formImage, areas, form));
    if (!missing.empty()) {
      return MissingFieldLine(form, missing, "the program reads and sets by that name");
    }
  }
  return {};
}

}  // namespace warble
