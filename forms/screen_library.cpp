// The screen library loader: the .QSL screen library and the .QFL form file
// (layouts in forms/screen_library.h), read through the file primitives.
#include "forms/screen_library.h"

#include <algorithm>
#include <limits>
#include <span>

#include "console/console.h"
#include "console/file_names.h"
#include "console/video.h"
#include "forms/byte_order.h"
#include "forms/calculated_fields.h"
#include "forms/form_display.h"
#include "forms/library_writer.h"

namespace warble {

namespace {

constexpr int32_t kQslEntryBytes = static_cast<int32_t>(kQslEntrySize);
constexpr int32_t kQflEntryBytes = static_cast<int32_t>(kQflEntrySize);
constexpr size_t kLineBuffer = 194;  // form-file lines hold at most 193 characters

// Upper-cases ASCII letters.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// s without leading and trailing spaces.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Appends ".QSL" to a library name whose file name part has no "." (the
// caller's string changes).
void AddQslExtension(std::string& name) {
  const size_t slash = name.find_last_of('/');
  if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    name += ".QSL";
}

// The file's length as the loader's 32-bit positions hold it; -1 when it
// cannot be had or lies beyond them.
int32_t SizeOf(const OsFile& file) {
  const int64_t n = file.Size();
  return n < 0 || n > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(n);
}

// Reads exactly count bytes at offset into out; false on any failure.
bool ReadAt(const OsFile& file, int32_t offset, size_t count, std::string& out) {
  return file.ReadExactly(offset, count, out);
}

// The search key of the .QSL directory: trimmed, upper-cased, NUL padded.
std::string QslKey(const std::string& formName) {
  std::string key = Upper(Trim(formName));
  key.resize(8, '\0');
  return key;
}

// Reads the sections of a form area from memory exactly as the file line
// reader would from the file.
struct SectionReader {
  std::string_view bytes;
  size_t at = 0;

  // One byte; false at the end.
  bool Byte(char& c) {
    if (at >= bytes.size()) return false;
    c = bytes[at++];
    return true;
  }
  // One line of at most 193 characters before its carriage return (the byte
  // after the return is skipped), or the rest when no return follows; a
  // final character 26 is dropped. False at the end, or when 194 bytes hold
  // no return (the line is too long for the reader's buffer).
  bool Line(std::string& line) {
    if (at >= bytes.size()) return false;
    const std::string_view window = bytes.substr(at, kLineBuffer);
    const size_t cr = window.find('\r');
    if (cr != std::string_view::npos) {
      line.assign(window.substr(0, cr));
      at += cr + 2;
    } else if (window.size() < kLineBuffer) {
      line.assign(window);
      at = bytes.size();
    } else {
      return false;
    }
    if (!line.empty() && line.back() == 26) line.pop_back();
    return true;
  }
};

// Switches the text screen to 80 columns by rows: the screen is blank
// afterwards and the cursor at the top left.
void SwitchTextRows(int rows) {
  Screen& screen = CurrentScreen();
  screen.rows = rows;
  screen.cols = 80;
  screen.cells.assign(static_cast<size_t>(rows) * 80, Cell{});
  LocateCursor(1, 1);
}

// The rows a form may use on this display: the rows it was designed for, as
// far as the adapter offers them.
int RowsAvailable(uint16_t attrWord) {
  const int designed = attrWord >> 8;
  const int most = AdapterMostRows(DetectAdapter());
  return most > 25 ? std::min(most, designed) : 25;
}

// Steps shared by both paths once the block is in hand: checks the rows,
// resets the screen when needed, draws the image and its shadow. Returns the
// error: 0, kScreenTooShort, or kLibraryMissing for a block that does not
// decode.
int16_t DrawLibraryForm(const std::string& block, uint16_t attrWord, int16_t displayMode,
                        int16_t handling) {
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<ImageCell> cells;
  if (!UnpackScreenImage(block, top, left, bottom, right, cells) || right > 80)
    return kLibraryMissing;
  const int rows = RowsAvailable(attrWord);
  if (rows < bottom) return kScreenTooShort;
  if (ScreenRows() < rows || handling == kResetAndShadow || handling == kResetNoShadow) {
    MouseHide();
    SwitchTextRows(rows);
    MouseWindow(1, 1, rows, 80);
    MouseShow();
  }
  DrawFormImage(block, displayMode, static_cast<int16_t>(attrWord & 0xFF));
  if (handling >= kResetAndShadow) {
    const int screenRows = ScreenRows();
    if (right < 79) PaintRect(top + 1, right + 1, std::min(bottom + 1, screenRows), right + 2, 8);
    if (screenRows > bottom) PaintRect(bottom + 1, left + 2, bottom + 1, right, 8);
  }
  return 0;
}

// Where a form file's bytes are read from: the open file, or the
// whole file read before (image). A read fails, as a file read does, when
// the file holds fewer bytes than asked for.
struct FormFileSource {
  const OsFile* file = nullptr;
  const std::string* image = nullptr;

  // Reads exactly count bytes at offset into out; false on any failure.
  bool Read(int32_t offset, size_t count, std::string& out) const {
    if (image == nullptr) return ReadAt(*file, offset, count, out);
    out.clear();
    if (count == 0) return true;
    if (offset < 0 || static_cast<size_t>(offset) > image->size() ||
        count > image->size() - static_cast<size_t>(offset))
      return false;
    out.assign(*image, static_cast<size_t>(offset), count);
    return true;
  }
  // The file's length in bytes.
  int32_t Size() const {
    return image == nullptr ? SizeOf(*file) : static_cast<int32_t>(image->size());
  }
};

// Finds the area of the form whose directory key is key (8 bytes, space
// padded): 1-based start, exclusive end; error 1 when the directory has no
// such form. The directory is read in one piece.
void FindFormArea(const FormFileSource& src, const std::string& key, int32_t& start, int32_t& end,
                  int16_t& error) {
  error = 0;
  std::string first;
  if (!src.Read(0, kQflEntrySize, first)) {
    error = 1;
    return;
  }
  // Entry 1's area follows the directory, so its position gives the count.
  const int32_t count = std::max<int32_t>(DecodeQflEntry(first).Position / kQflEntryBytes, 1);
  // As many whole entries as the file holds: a cut-short directory ends
  // where its bytes end.
  const int64_t held = std::min<int64_t>(count, std::max<int32_t>(src.Size(), 0) / kQflEntryBytes);
  std::string dir;
  if (held < 1 || !src.Read(0, static_cast<size_t>(held) * kQflEntrySize, dir)) {
    error = 1;
    return;
  }
  for (int64_t k = 1; k <= held; ++k) {
    const std::string_view entry = std::string_view(dir).substr((k - 1) * kQflEntrySize);
    // The key is compared where it lies; only the entry found is decoded.
    if (entry.substr(0, 8) != key) continue;
    start = DecodeQflEntry(entry).Position;
    if (k < held) {
      end = DecodeQflEntry(std::string_view(dir).substr(k * kQflEntrySize)).Position;
    } else {
      end = src.Size();
    }
    return;
  }
  error = 1;
}

// Reads the records, help texts and converted formulas (only the records
// without sections, values then untouched) of the form area start..end
// (1-based, exclusive end) into the arrays from element first on, and lays
// out the Start positions and the record length.
void ReadFormArea(const FormFileSource& src, int32_t start, int32_t end, int16_t first,
                  FieldDefs& defs, FormValues& values, bool sections = true) {
  const int f = std::max<int>(first, 0);
  std::string word;
  int n = 0;
  if (start >= 1 && src.Read(start - 1, 2, word)) n = std::max<int16_t>(le::S16(word, 0), 0);
  const size_t slots = static_cast<size_t>(f) + static_cast<size_t>(n) + 1;
  if (defs.size() < slots) defs.resize(slots);
  if (sections && values.size() < slots) values.resize(slots);
  // The records: as many whole records as the file holds; the rest of the
  // form's elements are left empty.
  const int32_t size = src.Size();
  const int64_t want = static_cast<int64_t>(n + 1) * kFieldDefSize;
  const int64_t have = std::clamp<int64_t>(static_cast<int64_t>(size) - start + 1, 0, want);
  std::string records;
  bool readOk = start >= 1 && src.Read(start - 1, static_cast<size_t>(have), records);
  if (!readOk) records.clear();
  for (int i = 0; i <= n; ++i) {
    const size_t at = static_cast<size_t>(i) * kFieldDefSize;
    defs[f + i] = at + kFieldDefSize <= records.size()
                      ? DecodeFieldDef(std::string_view(records).substr(at, kFieldDefSize))
                      : FieldDef{};
  }
  defs[f].FieldCount() = static_cast<int16_t>(n);
  defs[f].FieldType = kHeaderType;
  if (sections && readOk && have == want) {
    // Sections: a tag byte, then one line per field. They are read in one
    // block and taken apart here as the line reader would, with its buffer
    // of 194 bytes; a section can run at most N lines of 194 bytes beyond the
    // area's end, so nothing further is read.
    int64_t p = static_cast<int64_t>(start) + want;
    const int64_t reach =
        std::max<int64_t>(end - p, 0) + static_cast<int64_t>(n) * (kLineBuffer + 2) + 2;
    const int64_t avail = std::clamp<int64_t>(static_cast<int64_t>(size) - (p - 1), 0, reach);
    std::string rest;
    if (!src.Read(static_cast<int32_t>(p - 1), static_cast<size_t>(avail), rest)) rest.clear();
    SectionReader in{rest};
    char tag = 0;
    bool ok = in.Byte(tag);
    ++p;
    std::string line;
    while (p < end && ok) {
      for (int i = f + 1; i <= f + n && ok; ++i) {
        ok = in.Line(line);
        if (!ok) break;
        p += static_cast<int64_t>(line.size()) + 2;
        if (tag == 'H') {
          values[i][1] = line;
        } else {
          if (!line.empty()) ConvertFormula(line, defs);
          values[i][2] = line;
        }
      }
      if (ok) ok = in.Byte(tag);
      ++p;
    }
  }
  // Start positions: the fields' bytes in order without gaps, following the
  // previous form of a chain.
  if (n >= 1) {
    int32_t pos = 1;
    if (f > 0) pos = static_cast<int32_t>(defs[f - 1].Start) + defs[f - 1].StoreLen;
    defs[f + 1].Start = static_cast<int16_t>(pos);
    for (int u = f + 2; u <= f + n; ++u)
      defs[u].Start = static_cast<int16_t>(defs[u - 1].Start + defs[u - 1].StoreLen);
    defs[0].RecordLength() = static_cast<int16_t>(defs[f + n].Start + defs[f + n].StoreLen - 1);
  } else if (f == 0) {
    defs[0].RecordLength() = 0;
  }
}

}  // namespace

// Reads the painted screen block of formName and its attribute word from the
// library file: 0 read, kLibraryMissing (a missing or damaged library) or
// kFormNotFound.
static int16_t ReadScreenBlock(std::string& libraryName, const std::string& formName,
                               std::string& block, uint16_t& attrWord) {
  AddQslExtension(libraryName);
  OsFile file = OpenFileToRead(libraryName);
  if (!file.IsOpen()) return kLibraryMissing;
  bool found = false;
  bool good = false;
  const int32_t size = SizeOf(file);
  std::string head;
  if (size >= kQslPrefix + 4 && ReadAt(file, kQslPrefix, 4, head) &&
      le::U16(head, 2) == kQslMarker) {
    good = true;
    const uint32_t n = le::U16(head, 0);
    // Only the entries the file really holds are looked at.
    const int64_t room =
        (static_cast<int64_t>(size) - kQslPrefix - kQslEntryBytes) / kQslEntryBytes;
    const uint32_t entries = static_cast<uint32_t>(std::clamp<int64_t>(room, 0, n));
    std::string dir;
    const std::string key = QslKey(formName);
    if (entries > 0 &&
        ReadAt(file, kQslPrefix + kQslEntryBytes, size_t{entries} * kQslEntrySize, dir)) {
      for (size_t k = 0; k < entries && !found; ++k) {
        const QslEntry e = DecodeQslEntry(std::string_view(dir).substr(k * kQslEntrySize));
        if (e.Key != key) continue;
        found = true;
        attrWord = e.AttrWord;
        const int64_t offset = QslBlockOffset(e.Word);
        if (e.Length < 4 || offset + e.Length > size ||
            !ReadAt(file, static_cast<int32_t>(offset), e.Length, block))
          good = false;
      }
    }
  }
  file.Close();
  if (!good) return kLibraryMissing;
  return found ? int16_t{0} : kFormNotFound;
}

void ShowFormScreen(std::string& libraryName, const std::string& formName, int16_t displayMode,
                    int16_t& screenHandling, int16_t& error) {
  const int16_t handling = screenHandling;
  std::string block;
  uint16_t attrWord = 0;
  error = ReadScreenBlock(libraryName, formName, block, attrWord);
  if (error != 0) return;
  screenHandling = static_cast<int16_t>(attrWord);
  error = DrawLibraryForm(block, attrWord, displayMode, handling);
}

bool ReadFormScreenText(std::string libraryName, const std::string& formName,
                        std::vector<std::string>& rows) {
  rows.clear();
  std::string block;
  uint16_t attrWord = 0;
  if (ReadScreenBlock(libraryName, formName, block, attrWord) != 0) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<ImageCell> cells;
  if (!UnpackScreenImage(block, top, left, bottom, right, cells) || right > 80 || top < 1 ||
      left < 1 || bottom < top || right < left)
    return false;
  rows.assign(static_cast<size_t>(bottom) + 1, std::string(80, ' '));
  const size_t width = static_cast<size_t>(right) - static_cast<size_t>(left) + 1;
  for (size_t k = 0; k < cells.size(); ++k) {
    const size_t row = static_cast<size_t>(top) + k / width;
    const size_t col = static_cast<size_t>(left - 1) + k % width;
    if (row < rows.size() && col < 80) rows[row][col] = static_cast<char>(cells[k].ch);
  }
  return true;
}

void LocateFormDefs(const std::string& libraryName, const std::string& formName, OsFile& file,
                    int32_t& start, int32_t& end, int16_t& error) {
  error = 0;
  file = OpenFileToRead(FormFileName(libraryName));
  std::string key = formName;
  key.resize(8, ' ');
  if (!file.IsOpen()) {
    error = -1;
    return;
  }
  FindFormArea(FormFileSource{&file, nullptr}, key, start, end, error);
}

namespace {

// The field count in the header record of the form area found at start.
int16_t AreaFieldCount(const OsFile& file, int32_t start) {
  int16_t n = 0;
  std::string word;
  if (start >= 1 && ReadAt(file, start - 1, 2, word)) n = le::S16(word, 0);
  // A negative count in a damaged file sizes nothing.
  return std::max<int16_t>(n, 0);
}

}  // namespace

int16_t CountFormFields(const std::string& libraryName, const std::string& formName) {
  OsFile file;
  int32_t start = 0;
  int32_t end = 0;
  int16_t error = 0;
  LocateFormDefs(libraryName, formName, file, start, end, error);
  return error == 0 ? AreaFieldCount(file, start) : int16_t{0};
}

void ReadFormDefs(const std::string& libraryName, const std::string& formName, int16_t first,
                  FieldDefs& defs, FormValues& values, int16_t& error) {
  OsFile file;
  int32_t start = 0;
  int32_t end = 0;
  LocateFormDefs(libraryName, formName, file, start, end, error);
  if (error != 0) return;
  ReadFormArea(FormFileSource{&file, nullptr}, start, end, first, defs, values);
}

void LoadFormFile(const std::string& libraryName, FormFileImage& image) {
  image = FormFileImage{};
  const OsFile file = OpenFileToRead(FormFileName(libraryName));
  if (!file.IsOpen()) return;
  const int32_t size = SizeOf(file);
  image.read = size >= 0 && ReadAt(file, 0, static_cast<size_t>(size), image.bytes);
  if (!image.read) image.bytes.clear();
}

void LocateFormDefs(const FormFileImage& image, const std::string& formName, int32_t& start,
                    int32_t& end, int16_t& error) {
  error = 0;
  if (!image.read) {
    error = -1;
    return;
  }
  std::string key = formName;
  key.resize(8, ' ');
  FindFormArea(FormFileSource{nullptr, &image.bytes}, key, start, end, error);
}

void ReadFormDefs(const FormFileImage& image, const std::string& formName, int16_t first,
                  FieldDefs& defs, FormValues& values, int16_t& error) {
  int32_t start = 0;
  int32_t end = 0;
  LocateFormDefs(image, formName, start, end, error);
  if (error != 0) return;
  ReadFormArea(FormFileSource{nullptr, &image.bytes}, start, end, first, defs, values);
}

void IndexFormAreas(const FormFileImage& image, FormAreaIndex& index) {
  index.byKey.clear();
  index.read = image.read;
  if (!image.read) return;
  // The directory as FindFormArea walks it: entry 1's area gives the count,
  // a cut-short directory ends where its bytes end, and the first entry of
  // a name is the one found.
  const std::string& bytes = image.bytes;
  const auto size = static_cast<int32_t>(bytes.size());
  if (bytes.size() < kQflEntrySize) return;
  const int32_t count = std::max<int32_t>(DecodeQflEntry(bytes).Position / kQflEntryBytes, 1);
  const int64_t held = std::min<int64_t>(count, size / kQflEntryBytes);
  for (int64_t k = 1; k <= held; ++k) {
    const std::string_view entry = std::string_view(bytes).substr((k - 1) * kQflEntrySize);
    FormAreaIndex::Area area;
    area.start = DecodeQflEntry(entry).Position;
    area.end = k < held ? DecodeQflEntry(std::string_view(bytes).substr(k * kQflEntrySize)).Position
                        : size;
    index.byKey.emplace(std::string(entry.substr(0, 8)), area);
  }
}

void LocateFormDefs(const FormAreaIndex& index, const std::string& formName, int32_t& start,
                    int32_t& end, int16_t& error) {
  error = 0;
  if (!index.read) {
    error = -1;
    return;
  }
  std::string key = formName;
  key.resize(8, ' ');
  const auto it = index.byKey.find(key);
  if (it == index.byKey.end()) {
    error = 1;
    return;
  }
  start = it->second.start;
  end = it->second.end;
}

void ReadFormRecords(const FormFileImage& image, const std::string& formName, FieldDefs& defs,
                     int16_t& error) {
  int32_t start = 0;
  int32_t end = 0;
  LocateFormDefs(image, formName, start, end, error);
  if (error != 0) return;
  FormValues values;
  ReadFormArea(FormFileSource{nullptr, &image.bytes}, start, end, 0, defs, values, false);
}

int16_t LoaderDisplayMode() { return MonochromeDisplay() ? 3 : 0; }

void LoadForm(std::string& libraryName, const std::string& formName, FormValues& values,
              FieldDefs& defs) {
  int16_t handling = kShadow;
  int16_t error = 0;
  ShowFormScreen(libraryName, formName, LoaderDisplayMode(), handling, error);
  // The form's area is found once, for its count and for its records alike.
  OsFile file;
  int32_t start = 0;
  int32_t end = 0;
  LocateFormDefs(libraryName, formName, file, start, end, error);
  const int16_t n = error == 0 ? AreaFieldCount(file, start) : 0;
  values.assign(static_cast<size_t>(n) + 1, {});
  defs.assign(static_cast<size_t>(n) + 1, FieldDef{});
  if (error == 0) ReadFormArea(FormFileSource{&file, nullptr}, start, end, 0, defs, values);
}

int32_t ScreenLibraryWords(std::string& libraryName) {
  AddQslExtension(libraryName);
  const OsFile file = OpenFileToRead(libraryName);
  if (!file.IsOpen()) return 0;
  const int32_t size = SizeOf(file);
  const int32_t w = (size - 8) / 2;
  return w > 0 ? w : 0;
}

void LoadScreenLibrary(std::string& libraryName, LibraryWords& words, int16_t& error) {
  error = -2;
  AddQslExtension(libraryName);
  const OsFile file = OpenFileToRead(libraryName);
  if (!file.IsOpen()) return;
  const int32_t size = SizeOf(file);
  std::string marker;
  const bool marked = size >= kQslPrefix + 4 && ReadAt(file, kQslPrefix + 2, 2, marker) &&
                      le::U16(marker, 0) == kQslMarker;
  error = -1;
  const int32_t w = (size - 8) / 2;
  if (w < 2 || static_cast<int64_t>(words.size()) - 1 < w) return;
  // This path holds at most 65535 bytes of library; a larger one would be
  // cut short, so it is refused rather than half read.
  if (size - kQslPrefix > 65535) return;
  if (!marked) return;
  // The library as a saved memory image: the 7-byte prefix is not read.
  std::string image;
  if (!ReadAt(file, kQslPrefix, static_cast<size_t>(size - kQslPrefix), image)) return;
  std::fill(words.begin(), words.end(), 0);
  for (size_t i = 0; i < image.size(); ++i) {
    const size_t wi = i / 2;
    if (wi >= words.size()) break;
    const auto byte = static_cast<uint8_t>(image[i]);
    words[wi] = static_cast<uint16_t>(words[wi] | (i % 2 ? byte << 8 : byte));
  }
  error = 0;
}

namespace {

// Byte b of the word array (little-endian words), 0 past its end.
uint8_t WordByte(const LibraryWords& words, size_t b) {
  const size_t w = b / 2;
  if (w >= words.size()) return 0;
  return static_cast<uint8_t>(b % 2 ? words[w] >> 8 : words[w] & 0xFF);
}

}  // namespace

int16_t FindFormInMemory(const std::string& name, const LibraryWords& words) {
  if (words.empty()) return 0;
  const int n = words[0];
  for (int k = 1; k <= n; ++k) {
    const size_t base = kQslEntrySize * static_cast<size_t>(k) + 6;
    if ((base + 8 + 1) / 2 > words.size()) break;  // entry beyond the array
    bool match = true;
    for (size_t j = 0; j < 8; ++j) {
      const uint8_t e = WordByte(words, base + j);
      const uint8_t c = j < name.size() ? static_cast<uint8_t>(name[j]) : 0;
      if (e == c) continue;
      if (e == 0 && c == ' ') break;  // the stored name ended where the request pads
      match = false;
      break;
    }
    if (match) return static_cast<int16_t>(k);
  }
  return 0;
}

std::string FormNameAt(int k, const LibraryWords& words) {
  if (words.empty() || k < 1 || k > words[0]) return "";
  std::string name;
  const size_t base = kQslEntrySize * static_cast<size_t>(k) + 6;
  for (size_t j = 0; j < 8; ++j) {
    const uint8_t c = WordByte(words, base + j);
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void ShowFormScreenFromMemory(std::string& name, const LibraryWords& words, int16_t displayMode,
                              int16_t& screenHandling, int16_t& error) {
  error = 0;
  const int16_t handling = screenHandling;
  name = Upper(Trim(name));
  const int16_t k = FindFormInMemory(name, words);
  if (k == 0) {
    error = kFormNotFound;
    return;
  }
  const size_t entry = 7 * static_cast<size_t>(k);
  const uint32_t s = words[entry];
  const uint32_t length = words[entry + 1];
  const uint16_t attrWord = words[entry + 2];
  screenHandling = static_cast<int16_t>(attrWord);
  std::string block;
  for (size_t b = 0; b < length && s + b / 2 < words.size(); ++b)
    block.push_back(static_cast<char>(WordByte(words, 2 * static_cast<size_t>(s) + b)));
  if (block.size() < 4) {
    error = kLibraryMissing;
    return;
  }
  error = DrawLibraryForm(block, attrWord, displayMode, handling);
}

}  // namespace warble
