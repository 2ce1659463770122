// Decoder of the screen library pair into FormImages.
#include "tools/library_reader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "forms/byte_order.h"
#include "forms/field_model.h"
#include "forms/library_writer.h"

namespace warble::formtool {

// Turns the bytes of a screen library pair into FormImages and throws SourceError when sizes or
// offsets do not fit. The screen file is walked first and yields one form per directory entry with
// its painted cells. The definition file is then split into one area per form, and both
// directories must agree in number, order and names. Only after that are field records, help texts
// and formulas added to the forms already built.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path, 0, "cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// FieldSource members from a decoded record; the record's bytes are kept as Raw
// only when the members would not give them back.
FieldSource FieldFromDef(const FieldDef& d, std::string_view bytes) {
  FieldSource s;
  std::string name = Text8String(d.FieldName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  s.FieldName = name;
  s.Start = d.Start;
  s.Row = d.Row;
  s.LeftCol = d.LeftCol;
  s.RightCol = d.RightCol;
  s.StoreLen = d.StoreLen;
  s.FieldType = d.FieldType;
  for (int k = 0; k < 8; ++k) {
    s.TypeChars[k] = static_cast<uint8_t>(d.TypeChars[k]);
    s.CurrencyText[k] = static_cast<uint8_t>(d.CurrencyText[k]);
  }
  s.Reserved = d.Reserved;
  s.Decimals = d.Decimals;
  s.Reserved2 = d.DataFileNo;
  s.Protected = d.Protected;
  s.Extra = d.Extra;
  s.MinValue = d.MinValue;
  s.MaxValue = d.MaxValue;
  std::array<uint8_t, 64> raw{};
  // Needs at least 64 bytes; the decoder passes a record it has already checked to lie inside its
  // area.
  for (int k = 0; k < 64; ++k) raw[k] = static_cast<uint8_t>(bytes[k]);
  // Names with padding other than trailing spaces cannot be written back by
  // name; keep the exact record then.
  std::string padded = name;
  padded.resize(8, ' ');
  // An all-blank name trims to nothing, so such a field has no name to be listed by and keeps its
  // exact record.
  if (padded != Text8String(d.FieldName) || name.empty()) s.Raw = raw;
  return s;
}

// Splits the section text of an area into lines ended by CR LF.
bool NextLine(const std::string& b, size_t& p, size_t end, std::string& line) {
  // The search runs over the whole file, so a CR LF counts only if both bytes lie before end.
  // Otherwise the rest of the area is the line and p becomes end, which stops the caller's loops.
  size_t q = b.find("\r\n", p);
  if (q == std::string::npos || q + 2 > end) {
    line = b.substr(p, end - p);
    p = end;
    return false;
  }
  line = b.substr(p, q - p);
  p = q + 2;
  return true;
}

}  // namespace

LibraryContents DecodeLibrary(const std::string& qsl, const std::string& qfl,
                              const std::string& qslName, const std::string& qflName) {
  LibraryContents out;
  out.QslBytes = qsl.size();
  out.QflBytes = qfl.size();
  // Throws on every call, so the code after each check may rely on what was checked.
  auto bad = [](const std::string& file, const std::string& msg) {
    throw SourceError(file, 0, msg);
  };
  // Header words 0 and 1 and entry 1 at least.
  if (qsl.size() < kQslPrefix + kQslEntrySize) bad(qslName, "too short for a screen library");
  size_t n = le::U16(qsl, kQslPrefix);
  if (le::U16(qsl, kQslPrefix + 2) != kQslMarker) bad(qslName, "format marker is not 26");
  // Slot 0 holds the header words and entries count from 1, hence n + 1 slots. This check keeps
  // every directory read in the loop below in bounds.
  if (kQslPrefix + kQslEntrySize * (n + 1) > qsl.size())
    bad(qslName, "directory runs past the end of the file");
  // Screen blocks.
  for (size_t k = 1; k <= n; ++k) {
    const QslEntry e = DecodeQslEntry(std::string_view(qsl).substr(kQslPrefix + kQslEntrySize * k));
    std::string name = e.Key;
    while (!name.empty() && name.back() == '\0') name.pop_back();
    FormImage f;
    f.Name = name;
    // The word packs two values: 0x1903 gives effect 3 and 25 rows.
    f.Effect = e.AttrWord & 0xFF;
    f.Rows = e.AttrWord >> 8;
    const size_t at = static_cast<size_t>(QslBlockOffset(e.Word));
    if (at + e.Length > qsl.size()) bad(qslName, "screen block of " + name + " runs past the end");
    std::vector<ImageCell> cells;
    if (!UnpackScreenImage(std::string_view(qsl).substr(at, e.Length), f.Top, f.Left, f.Bottom,
                           f.Right, cells))
      bad(qslName, "screen block of " + name + " is damaged");
    for (const auto& c : cells) {
      f.Chars.push_back(static_cast<char>(c.ch));
      f.Attrs.push_back(static_cast<char>(c.attr));
    }
    out.Forms.push_back(f);
  }
  // Form definitions: directory of 12-byte entries, then the areas.
  if (qfl.size() < kQflEntrySize) bad(qflName, "too short for a form-definition file");
  // Positions are read unsigned here: a negative one is a damaged file.
  auto entryAt = [&qfl](size_t k) {
    return DecodeQflEntry(std::string_view(qfl).substr(kQflEntrySize * k));
  };
  // Positions are 1-based and the first area follows the directory directly, so its position gives
  // the entry count: 37 means 36 bytes, or three 12-byte entries. Zero is caught before the
  // subtraction can wrap.
  size_t first = static_cast<uint32_t>(entryAt(0).Position);
  size_t count = first > 0 ? (first - 1) / kQflEntrySize : 0;
  if (count * kQflEntrySize > qfl.size()) bad(qflName, "directory runs past the end of the file");
  std::map<std::string, std::pair<size_t, size_t>> areas;  // name -> [start, end), 0-based
  std::vector<std::string> order;
  for (size_t k = 0; k < count; ++k) {
    const QflEntry e = entryAt(k);
    std::string name = e.Key;
    size_t pos = static_cast<uint32_t>(e.Position);
    // The last area has no successor and ends at the end of the file, written as a 1-based
    // position like the others.
    size_t next = k + 1 < count ? static_cast<uint32_t>(entryAt(k + 1).Position) : qfl.size() + 1;
    if (pos < 1 || next < pos || next - 1 > qfl.size())
      bad(qflName, "area of " + name + " lies outside the file");
    while (!name.empty() && name.back() == ' ') name.pop_back();
    areas[name] = {pos - 1, next - 1};
    order.push_back(name);
  }
  // The counts must match before the loop below indexes both lists by k. Matching names then
  // guarantee that the later lookup in areas finds an entry.
  if (order.size() != out.Forms.size())
    bad(qflName, "holds " + std::to_string(order.size()) + " forms, the screen library " +
                     std::to_string(out.Forms.size()));
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] != out.Forms[k].Name)
      bad(qflName,
          "form " + order[k] + " stands where the screen library has " + out.Forms[k].Name);
  for (auto& f : out.Forms) {
    auto [start, end] = areas[f.Name];
    if (end - start < 64) bad(qflName, "area of " + f.Name + " is shorter than its header");
    // Read as unsigned, a count of -1 becomes 65535 and would need an area of 4194304 bytes to
    // pass the next check.
    size_t nf = static_cast<uint16_t>(le::S16(qfl, start));
    if (start + 64 * (nf + 1) > end)
      bad(qflName, "field records of " + f.Name + " run past their area");
    for (size_t i = 1; i <= nf; ++i) {
      std::string_view rec = std::string_view(qfl).substr(start + 64 * i, 64);
      f.Fields.push_back(FieldFromDef(DecodeFieldDef(rec), rec));
    }
    // Record 0 is the header, so with two fields the text begins 192 bytes into the area.
    size_t p = start + 64 * (nf + 1);
    while (p < end) {
      char tag = qfl[p++];
      if (p >= end) break;
      // Lines belong to fields by position, so an empty line still uses up its field's turn. If
      // the area ends early, the remaining fields keep their texts unchanged.
      for (size_t i = 0; i < nf && p < end; ++i) {
        std::string line;
        NextLine(qfl, p, end, line);
        if (tag == 'H')
          f.Fields[i].Help = line;
        else
          f.Fields[i].Formula = line;
      }
    }
  }
  return out;
}

// Both files are loaded completely before decoding, and their paths serve as the names in error
// messages.
LibraryContents ReadLibrary(const std::string& qslPath) {
  std::string qflPath = FormFileName(qslPath);
  std::string qsl = ReadWholeFile(qslPath);  // the screen library first: it names the pair
  std::string qfl = ReadWholeFile(qflPath);
  return DecodeLibrary(qsl, qfl, qslPath, qflPath);
}

}  // namespace warble::formtool
