// The screen library writer: encodes forms into the .QSL and .QFL bytes. The
// layouts are the ones forms/screen_library.h documents and reads.
#include "forms/library_writer.h"

#include <cstdio>
#include <stdexcept>

#include "console/error.h"
#include "forms/byte_order.h"

namespace warble {

namespace {

// Block positions are counted in 16-bit words, so the 14-byte directory entry is needed here as 7
// words.
constexpr size_t kQslEntryWords = kQslEntrySize / 2;

// Upper-cases ASCII letters.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// Checks one help text or formula line.
void CheckLine(const std::string& form, const std::string& line) {
  if (line.size() > static_cast<size_t>(kMaxSectionLine))
    throw std::invalid_argument("form " + form + ": a line of " + std::to_string(line.size()) +
                                " characters is longer than " + std::to_string(kMaxSectionLine));
  // A section stores its lines one after another with only CR LF between them, so a line end
  // inside a text would shift the lines of all later fields.
  if (line.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument("form " + form + ": a help text or formula holds a line end");
  // A character 26 ending a line is dropped by the reader, so it cannot be kept.
  if (!line.empty() && line.back() == 26)
    throw std::invalid_argument("form " + form + ": a line ends in character 26");
}

// Whether any text of the list is non-empty.
bool AnyText(const std::vector<std::string>& texts) {
  // An empty list and a list of blank texts both give false, and EncodeFormDefinitions then writes
  // no section at all.
  for (const auto& t : texts)
    if (!t.empty()) return true;
  return false;
}

// Appends one tagged section with a line per field.
void PutSection(std::string& out, char tag, const std::vector<std::string>& texts) {
  out.push_back(tag);
  // Blank texts still get their CR LF, because a line belongs to a field only by its place in the
  // section.
  for (const auto& t : texts) {
    out += t;
    out += "\r\n";
  }
}

}  // namespace

// Walks the cells once in row order, measuring the run of equal cells at each position and then
// writing either a 4-byte run or a 2-byte plain cell. Cells are equal only when both character and
// attribute match.
std::string PackScreenImage(int top, int left, int bottom, int right,
                            const std::vector<ImageCell>& cells) {
  if (top < 1 || left < 1 || bottom < top || right < left || bottom > 255 || right > 255)
    throw std::invalid_argument("bad screen rectangle");
  const size_t count =
      static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(right - left + 1);
  if (cells.size() != count) throw std::invalid_argument("cell count does not fill the rectangle");
  std::string out;
  out.push_back(static_cast<char>(top));
  out.push_back(static_cast<char>(left));
  out.push_back(static_cast<char>(bottom));
  out.push_back(static_cast<char>(right));
  size_t i = 0;
  while (i < count) {
    // The length byte holds run - 1, so one run covers at most 256 cells and a longer stretch
    // continues in a further run.
    size_t run = 1;
    while (i + run < count && run < 256 && cells[i + run] == cells[i]) ++run;
    const ImageCell c = cells[i];
    // A run costs 4 bytes, the same as two plain cells, so it pays only from three on: five equal
    // cells shrink from 10 bytes to 4, with length byte 4. A cell whose character is 7 must be
    // written as a run even when it stands alone (7, 0, 7, attribute), or the reader would take it
    // for the start of a run.
    if (run >= 3 || c.ch == 7) {
      out.push_back(7);
      out.push_back(static_cast<char>(run - 1));
      out.push_back(static_cast<char>(c.ch));
      out.push_back(static_cast<char>(c.attr));
      i += run;
    } else {
      out.push_back(static_cast<char>(c.ch));
      out.push_back(static_cast<char>(c.attr));
      ++i;
    }
  }
  return out;
}

// Reverses PackScreenImage and stops once the rectangle is full, so bytes after the last needed
// cell are not looked at. After a false return the outputs may be partly filled: the corners are
// set before they are checked, and cells keeps what was decoded so far.
bool UnpackScreenImage(std::string_view block, int& top, int& left, int& bottom, int& right,
                       std::vector<ImageCell>& cells) {
  cells.clear();
  if (block.size() < 4) return false;
  top = static_cast<uint8_t>(block[0]);
  left = static_cast<uint8_t>(block[1]);
  bottom = static_cast<uint8_t>(block[2]);
  right = static_cast<uint8_t>(block[3]);
  if (top < 1 || left < 1 || bottom < top || right < left) return false;
  const size_t count =
      static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(right - left + 1);
  size_t pos = 4;
  // At most 255 x 255 cells, so even a damaged corner asks for little.
  cells.reserve(count);
  while (cells.size() < count) {
    if (pos + 2 > block.size()) return false;
    size_t copies = 1;
    if (static_cast<uint8_t>(block[pos]) == 7) {
      if (pos + 4 > block.size()) return false;
      // Length byte 0 means one copy and 255 means 256. Skipping the two run bytes leaves pos on
      // the character and attribute, so runs and plain cells share the code below.
      copies = static_cast<size_t>(static_cast<uint8_t>(block[pos + 1])) + 1;
      pos += 2;
    }
    const ImageCell c{static_cast<uint8_t>(block[pos]), static_cast<uint8_t>(block[pos + 1])};
    pos += 2;
    // Checked before inserting, so cells never grows past the rectangle.
    if (cells.size() + copies > count) return false;
    cells.insert(cells.end(), copies, c);
  }
  return true;
}

// Validates each form first, then lays out the header words, the directory and the blocks. The
// directory needs the block positions before any block is written, so these are worked out in a
// pass of their own.
std::string EncodeScreenLibrary(const std::vector<LibraryForm>& forms) {
  if (forms.size() > 0x7FFF) throw std::invalid_argument("too many forms");
  for (const auto& f : forms) {
    if (f.Name.empty() || f.Name.size() > 8)
      throw std::invalid_argument("form name \"" + f.Name + "\" must be 1 to 8 characters");
    if (f.Effect < 0 || f.Effect > 255)
      throw std::invalid_argument("form " + f.Name + ": display effect out of range");
    if (f.DesignedRows < 0 || f.DesignedRows > 255)
      throw std::invalid_argument("form " + f.Name + ": designed rows out of range");
    // The lower limit is the 4 rectangle bytes; the upper is what the 16-bit Length of a directory
    // entry can hold.
    if (f.Image.size() < 4 || f.Image.size() > 0xFFFF)
      throw std::invalid_argument("form " + f.Name + ": screen block must be 4 to 65535 bytes");
  }
  std::string words;  // everything after the prefix
  le::Put16(words, static_cast<uint32_t>(forms.size()));
  le::Put16(words, kQslMarker);
  for (size_t i = 2; i < kQslHeaderWords; ++i) le::Put16(words, 0);
  // Blocks start on a word boundary after the directory.
  size_t next = kQslHeaderWords + kQslEntryWords * forms.size();
  std::vector<size_t> starts;
  for (const auto& f : forms) {
    if (next > 0xFFFF)
      throw std::invalid_argument("the screen library is larger than 65535 words allow");
    starts.push_back(next);
    // Rounds up to whole words, so a 5-byte image takes 3 words. This must agree with the padding
    // byte added when the blocks are written, or later entries would point into the wrong place.
    next += (f.Image.size() + 1) / 2;
  }
  for (size_t k = 0; k < forms.size(); ++k) {
    const auto& f = forms[k];
    // Length is the unpadded byte count. Effect 3 with 25 designed rows packs to 3 + 25 * 256 =
    // 6403; the range checks above keep the two bytes from overlapping.
    EncodeQslEntry({static_cast<uint16_t>(starts[k]), static_cast<uint16_t>(f.Image.size()),
                    static_cast<uint16_t>(f.Effect | (f.DesignedRows << 8)), Upper(f.Name)},
                   words);
  }
  for (const auto& f : forms) {
    words += f.Image;
    if (f.Image.size() % 2) words.push_back('\0');
  }
  // The prefix is a saved-memory-image header the reader skips: a marker
  // byte, two zero words and the image length (cut to 16 bits).
  std::string out(1, static_cast<char>(0xFD));
  le::Put16(out, 0);
  le::Put16(out, 0);
  // These 7 bytes have to match kQslPrefix, since word positions are counted from the byte after
  // them.
  le::Put16(out, static_cast<uint32_t>(words.size() > 0xFFFF ? 0xFFFF : words.size()));
  return out + words;
}

// Builds each form's area completely before writing the directory, because an entry's position
// depends on the sizes of all areas before it. An area is the header record, the field records,
// then the optional help and formula sections.
std::string EncodeFormDefinitions(const std::vector<LibraryForm>& forms) {
  std::vector<std::string> areas;
  for (const auto& f : forms) {
    if (f.Name.empty() || f.Name.size() > 8)
      throw std::invalid_argument("form name \"" + f.Name + "\" must be 1 to 8 characters");
    if (f.Fields.size() > 0x7FFF)
      throw std::invalid_argument("form " + f.Name + ": too many fields");
    // The tag byte is what tells the two sections apart, and H already marks help texts.
    if (f.FormulaTag == 'H') throw std::invalid_argument("form " + f.Name + ": formula tag H");
    for (const auto* list : {&f.HelpTexts, &f.Formulas}) {
      if (!list->empty() && list->size() != f.Fields.size())
        throw std::invalid_argument("form " + f.Name + ": one help text and formula per field");
      for (const auto& line : *list) CheckLine(f.Name, line);
    }
    std::string area;
    FieldDef header;
    header.FieldCount() = static_cast<int16_t>(f.Fields.size());
    int record = 0;
    for (const auto& d : f.Fields) record += d.StoreLen;
    header.RecordLength() = static_cast<int16_t>(record > 0x7FFF ? 0x7FFF : record);
    EncodeFieldDef(header, area);
    int start = 1;
    // Each field is copied, so the caller's Start values stay untouched while the written ones are
    // recomputed from 1: store lengths 10, 4 and 2 give starts 1, 11 and 15.
    for (FieldDef d : f.Fields) {
      d.Start = static_cast<int16_t>(start);
      start += d.StoreLen;
      EncodeFieldDef(d, area);
    }
    if (!f.Fields.empty()) {
      if (AnyText(f.HelpTexts)) PutSection(area, 'H', f.HelpTexts);
      if (AnyText(f.Formulas)) PutSection(area, f.FormulaTag, f.Formulas);
    }
    areas.push_back(std::move(area));
  }
  std::string out;
  // Positions are 1-based and follow the 12-byte entries, so with two forms the first area is at
  // 25. The 64-bit sum lets the check below see a value too large for the signed 32-bit field.
  uint64_t position = kQflEntrySize * forms.size() + 1;
  for (size_t k = 0; k < forms.size(); ++k) {
    if (position > 0x7FFFFFFF) throw std::invalid_argument("form file too large");
    EncodeQflEntry({forms[k].Name, static_cast<int32_t>(position)}, out);
    position += areas[k].size();
  }
  // The areas must follow in directory order, as the positions were added up in that order.
  for (const auto& a : areas) out += a;
  return out;
}

QslEntry DecodeQslEntry(std::string_view bytes) {
  // The key keeps its NUL padding, so a comparison with a plain name has to allow for it.
  return {le::U16(bytes, 0), le::U16(bytes, 2), le::U16(bytes, 4), std::string(bytes.substr(6, 8))};
}

void EncodeQslEntry(const QslEntry& entry, std::string& out) {
  le::Put16(out, entry.Word);
  le::Put16(out, entry.Length);
  le::Put16(out, entry.AttrWord);
  std::string key = entry.Key;
  key.resize(8, '\0');
  out += key;
}

QflEntry DecodeQflEntry(std::string_view bytes) {
  // Trailing spaces stay in the key, unlike the NUL padding of a .QSL key.
  return {std::string(bytes.substr(0, 8)), le::S32(bytes, 8)};
}

void EncodeQflEntry(const QflEntry& entry, std::string& out) {
  std::string key = entry.Key;
  key.resize(8, ' ');
  out += key;
  le::Put32(out, static_cast<uint32_t>(entry.Position));
}

std::string FormFileName(std::string_view libraryName) {
  // Only the file name counts: a "." in a directory of the path is not the
  // start of the extension.
  const size_t slash = libraryName.find_last_of('/');
  // The first dot counts, not the last: "forms/main.old.QSL" gives "forms/main.QFL".
  const size_t dot = libraryName.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  if (dot == std::string_view::npos) return std::string(libraryName) + ".QFL";
  return std::string(libraryName.substr(0, dot + 1)) + "QFL";
}

void WriteScreenLibrary(const std::string& qslPath, const std::vector<LibraryForm>& forms) {
  // Both encodings first, so a bad form leaves no half-written pair behind.
  std::string qsl = EncodeScreenLibrary(forms);
  std::string qfl = EncodeFormDefinitions(forms);
  const std::string& name = qslPath;
  // Only the file name part decides whether an extension is present.
  size_t slash = name.find_last_of('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  // The directory is split off first, so "lib.d/main" still gets its extension and becomes
  // "lib.d/main.QSL" with "lib.d/main.QFL" beside it.
  if (base.find('.') == std::string::npos) base += ".QSL";
  for (const auto& [path, bytes] :
       {std::pair{dir + base, &qsl}, std::pair{dir + FormFileName(base), &qfl}}) {
    // Binary mode keeps the bytes as encoded; a text mode that translates line ends would shift
    // the stored positions.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw RuntimeError(kErrAccessDenied, "cannot write " + path);
    bool ok = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
    // fclose stands first so the file is closed even after a short write, and its result counts
    // because buffered data may fail to reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw RuntimeError(kErrDiskFull, "cannot write " + path);
  }
}

}  // namespace warble
