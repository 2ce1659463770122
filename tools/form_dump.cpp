// Dump of a form as source text, checked by parsing it back.
#include "tools/form_dump.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "console/cp437.h"
#include "forms/field_model.h"
#include "tools/form_compile.h"

namespace warble::formtool {

namespace {

// Two hex digits.
std::string Hex2(int v) {
  char b[4];
  // The mask keeps the output at two digits, even for a negative v, so it fits b with its
  // terminator.
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// The shortest text of v that reads back as v.
std::string Real(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  // Shortest text that reads back to the same double, for readability.
  for (int prec = 1; prec <= 17; ++prec) {
    char t[40];
    // Precision rises until the text converts back to v. For 0.25, one digit gives "0.2", which
    // differs, and two digits give "0.25", which is returned. Only a value unequal to itself, a
    // NaN, falls through to the text in b.
    std::snprintf(t, sizeof t, "%.*g", prec, v);
    if (std::strtod(t, nullptr) == v) return t;
  }
  return b;
}

// A code page 437 byte as source text inside quotes or on a plain line, or
// "" when it has no glyph that reads back to it.
std::string Glyph(uint8_t c) {
  if (c == 0) return "";
  std::string out;
  AppendUtf8(out, Cp437ToUnicode(c));
  // The round trip rejects a byte whose character maps back to something else; callers take the
  // empty result as a signal to write the byte in hex.
  if (Utf8ToCp437(out) != std::string(1, static_cast<char>(c))) return "";
  return out;
}

// bytes as a quoted source text, escaping what has no glyph.
std::string QuotedText(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 32 && c < 127) {
      out += ch;
    } else {
      // Only bytes from 128 up may appear as glyphs. Control bytes and 127 are always escaped, so
      // byte 7 becomes \x07.
      std::string g = c >= 128 ? Glyph(c) : "";
      out += g.empty() ? "\\x" + Hex2(c) : g;
    }
  }
  return out + "\"";
}

// An 8-byte member without its trailing blanks.
std::string Padded(const std::array<uint8_t, 8>& a) {
  std::string s(a.begin(), a.end());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A help or formula line: plain when it reads back exactly, quoted otherwise.
std::string LineText(const std::string& s) {
  // The empty test comes first because front() and back() need at least one character. A leading
  // quote or a blank at either end forces the quoted form.
  bool plain = !s.empty() && s[0] != '"' && s.front() != ' ' && s.back() != ' ';
  std::string utf8;
  for (char ch : s) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c < 32 || c == 127) plain = false;
    // Bytes below 128 are copied as they are, so the control check above is what sends them to the
    // quoted form; higher bytes need a glyph.
    std::string g = c < 128 ? std::string(1, ch) : Glyph(c);
    if (g.empty()) plain = false;
    utf8 += g;
  }
  return plain ? utf8 : QuotedText(s);
}

// True when the 8 bytes are all blanks.
bool IsAllSpaces(const std::array<uint8_t, 8>& a) {
  for (auto c : a)
    if (c != ' ') return false;
  return true;
}

// Fields that must be written with their exact record bytes.
struct Fixes {
  // Indexes into FormImage::Fields. The set is empty for the first rendering, and DumpForm fills
  // it from what the parse back shows.
  std::set<size_t> RawFields;
};

// The source text of the form.
std::string Render(const FormImage& f, const std::string& origin, const Fixes& fixes) {
  std::string o;
  o += "# Form " + f.Name + ", dumped from " + origin + " by warble-forms.\n";
  o += "form " + f.Name + "\n";
  o += "effect " + std::to_string(f.Effect) + "\n";
  o += "rows " + std::to_string(f.Rows) + "\n";
  o += "origin " + std::to_string(f.Top) + " " + std::to_string(f.Left) + "\n";
  o += "size " + std::to_string(f.Height()) + " " + std::to_string(f.Width()) + "\n";
  const int w = f.Width();
  // A picture of where the fields are, as comment lines: the painted screen
  // with each input field drawn as its placeholder.
  {
    std::vector<std::string> rows;
    rows.reserve(f.Height());
    for (int r = 0; r < f.Height(); ++r)
      rows.push_back(f.Chars.substr(static_cast<size_t>(r) * w, w));
    for (const auto& s : f.Fields) {
      // Field positions are screen coordinates, so the form's origin is subtracted to index the
      // picture. Both columns are inclusive: 10 to 14 is a width of 5.
      int row = s.Row - f.Top, left = s.LeftCol - f.Left, width = s.RightCol - s.LeftCol + 1;
      // Fields reaching outside the image are skipped, since the replace below must stay within
      // one row. Type 24 gets no placeholder.
      if (s.FieldType == 24 || row < 0 || row >= f.Height() || left < 0 || width < 1 ||
          left + width > w)
        continue;
      std::string mark = "{" + s.FieldName;
      if (static_cast<int>(mark.size()) + 1 <= width) {
        // The mark is exactly as wide as the field, so the columns after it do not shift. QTY in a
        // width of 8 gives "{QTY", three underscores and "}". A name that does not fit with both
        // braces becomes a run of byte 177.
        mark += std::string(width - mark.size() - 1, '_') + "}";
      } else {
        mark = std::string(width, static_cast<char>(177));
      }
      rows[row].replace(left, width, mark);
    }
    o += "#\n# Where the fields are:\n";
    for (const auto& r : rows) {
      // Conversion waits until the marks are in place, because the column arithmetic above counts
      // one byte for each cell and UTF-8 may use several.
      std::string line = Cp437ToUtf8(r);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      o += "#  " + line + "\n";
    }
    o += "#\n";
  }
  // Pokes are collected while the rows are painted but written after the screen and colours
  // blocks, so they do not end up inside either one.
  std::string pokes;
  o += "screen\n";
  for (int r = 0; r < f.Height(); ++r) {
    std::string line;
    std::string pending;  // blanks not yet known to be inner
    for (int c = 0; c < w; ++c) {
      uint8_t ch = static_cast<uint8_t>(f.Chars[r * w + c]);
      std::string g =
          ch < 128 && ch >= 32 && ch != 127 ? std::string(1, static_cast<char>(ch)) : Glyph(ch);
      if (g.empty() || (ch < 32 && Utf8ToCp437(g) != std::string(1, static_cast<char>(ch)))) {
        // A byte that cannot be written as a character is painted as a blank, and its poke carries
        // the real character and attribute at screen coordinates.
        g = " ";
        pokes += "poke " + std::to_string(f.Top + r) + " " + std::to_string(f.Left + c) + " " +
                 Hex2(ch) + " " + Hex2(static_cast<uint8_t>(f.Attrs[r * w + c])) + "\n";
      }
      // Blanks wait in pending until something visible follows, so those at the end of a row are
      // dropped.
      if (g == " ") {
        pending += g;
      } else {
        line += pending + g;
        pending.clear();
      }
    }
    if (line == "end") {  // would close the block: paint it with a poke instead
      line = "en";
      // 64 is the hex code of "d", the third character, hence column Left + 2. Trailing blanks
      // were dropped before the test, so a row of "end" followed by blanks is caught too.
      pokes += "poke " + std::to_string(f.Top + r) + " " + std::to_string(f.Left + 2) + " 64 " +
               Hex2(static_cast<uint8_t>(f.Attrs[r * w + 2])) + "\n";
    }
    o += line + "\n";
  }
  o += "end\n";
  // Colours as a letter map.
  static const std::string letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<int> order;
  // keyOf maps an attribute byte to its position in order, or -1 while unseen; order maps back.
  // Keys are therefore handed out by first appearance.
  int keyOf[256];
  for (int& k : keyOf) k = -1;
  for (char a : f.Attrs) {
    uint8_t v = static_cast<uint8_t>(a);
    if (keyOf[v] < 0) {
      keyOf[v] = static_cast<int>(order.size());
      order.push_back(v);
    }
  }
  // The first 62 colours get a letter or digit. Later ones get one code point each from 0x100 +
  // idx, so index 62 gives 0x13E, and each cell still takes one character in the map.
  auto keyChar = [&](int idx) {
    std::string s;
    if (idx < static_cast<int>(letters.size()))
      s = letters.substr(idx, 1);
    else
      AppendUtf8(s, static_cast<char32_t>(0x100 + idx));
    return s;
  };
  o += "colours\n";
  for (size_t k = 0; k < order.size(); ++k)
    o += "  key " + keyChar(static_cast<int>(k)) + " " + Hex2(order[k]) + "\n";
  o += "map\n";
  for (int r = 0; r < f.Height(); ++r) {
    std::string line;
    for (int c = 0; c < w; ++c) line += keyChar(keyOf[static_cast<uint8_t>(f.Attrs[r * w + c])]);
    o += line + "\n";
  }
  // The first "end" closes the map, the second the colours block.
  o += "end\nend\n";
  o += pokes;
  // Fields.
  std::vector<FieldSource> derived = f.Fields;
  // Starts are computed on a copy so the form's own values stay available; a "start" line is
  // written below only where the two differ.
  ComputeStarts(derived);
  for (size_t i = 0; i < f.Fields.size(); ++i) {
    const FieldSource& s = f.Fields[i];
    bool simpleName = !s.FieldName.empty() && s.FieldName.size() <= 8;
    for (char c : s.FieldName)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) simpleName = false;
    // Only names of one to eight capitals or digits go out bare; others are quoted. An empty name
    // is written as F and the field's number, and the record comparison in DumpForm then catches
    // the difference.
    std::string name = simpleName ? s.FieldName : QuotedText(s.FieldName);
    if (s.FieldName.empty()) name = "\"F" + std::to_string(i + 1) + "\"";
    int type = s.FieldType;
    // A type 11 field carries a second type code in Extra. It is usable only if its name converts
    // back to the same code and it is not 11, 17, 24 or an unnamed code; otherwise "double" is
    // written and the raw line holds the true value.
    bool calcOk =
        type != 11 || (TypeCodeOf(TypeNameOf(s.Extra)) == s.Extra && s.Extra != 11 &&
                       s.Extra != 24 && s.Extra != 17 && TypeNameOf(s.Extra).rfind("type", 0) != 0);
    int first = derived[i].Start;
    // Start counts from 1 but the comment counts bytes from 0: a start of 5 with length 3 shows as
    // 4-6.
    o += "\n# field " + std::to_string(i + 1) +
         (s.StoreLen > 0 ? ", record bytes " + std::to_string(first - 1) + "-" +
                               std::to_string(first + s.StoreLen - 2)
                         : ", stores nothing") +
         "\n";
    o += "field " + name + " " + TypeNameOf(type) +
         (type == 11 ? " " + (calcOk ? TypeNameOf(s.Extra) : std::string("double")) : "") + "\n";
    int width = s.RightCol - s.LeftCol + 1;
    bool posOk = s.Row >= f.Top && s.Row <= f.Bottom && s.LeftCol >= f.Left &&
                 s.RightCol <= f.Right && width >= 1;
    if (posOk) {
      o += "  at " + std::to_string(s.Row) + " " + std::to_string(s.LeftCol) + " " +
           std::to_string(width) + "\n";
    } else {
      // A field outside the form gets a one-column position at the form's corner, and the raw line
      // written for it keeps the real one.
      o += "  at " + std::to_string(f.Top) + " " + std::to_string(f.Left) + " 1\n";
    }
    // For type 11 the code in Extra decides the length, width, decimals and limits rules below.
    int eff = type == 11 ? s.Extra : type;
    int fixed = FixedStoreLen(eff);
    int need = RequiredWidth(eff);
    bool widthOk = !need || need == width;
    // The length is left out when it follows from the type or, where FixedStoreLen is negative,
    // from the width. With such a type and width 10, a length of 10 is silent and 12 writes "store
    // 12".
    if (s.StoreLen != (fixed >= 0 ? fixed : width) || !widthOk)
      o += "  store " + std::to_string(s.StoreLen) + "\n";
    if (s.Start != derived[i].Start) o += "  start " + std::to_string(s.Start) + "\n";
    if (s.Decimals != DefaultDecimals(eff)) o += "  decimals " + std::to_string(s.Decimals) + "\n";
    if (NeedsLimits(eff) || s.MinValue != 0 || s.MaxValue != 0)
      o += "  limits " + Real(s.MinValue) + " " + Real(s.MaxValue) + "\n";
    if (s.Protected) o += "  protected " + std::to_string(s.Protected) + "\n";
    if (!IsAllSpaces(s.TypeChars)) o += "  chars " + QuotedText(Padded(s.TypeChars)) + "\n";
    if (!IsAllSpaces(s.CurrencyText))
      o += "  currency " + QuotedText(Padded(s.CurrencyText)) + "\n";
    // Extra is written under a word that depends on the type; for type 11 it already stands on the
    // field line.
    if (type == 24)
      o += "  key " + KeyName(s.Extra) + "\n";
    else if (type == 17)
      o += "  bottom " + std::to_string(s.Extra) + "\n";
    else if (type != 11 && s.Extra != 0)
      o += "  extra " + std::to_string(s.Extra) + "\n";
    bool resZero =
        s.Reserved[0] == 0 && s.Reserved[1] == 0 && s.Reserved[2] == 0 && s.Reserved[3] == 0;
    if (!resZero) {
      std::string h;
      for (auto b : s.Reserved) h += Hex2(b);
      o += "  reserved " + h + "\n";
    }
    if (s.Reserved2) o += "  reserved2 " + std::to_string(s.Reserved2) + "\n";
    if (!s.Help.empty()) o += "  help " + LineText(s.Help) + "\n";
    if (!s.Formula.empty()) o += "  formula " + LineText(s.Formula) + "\n";
    if (s.Raw || fixes.RawFields.count(i) || !posOk || !calcOk) {
      std::string bytes;
      // ToFieldDef returns the decoded Raw bytes if the field has them, so this line repeats
      // those, and otherwise encodes the members.
      EncodeFieldDef(ToFieldDef(s), bytes);
      std::string h;
      for (char b : bytes) h += Hex2(static_cast<uint8_t>(b));
      o += "  raw " + h + "\n";
    }
  }
  return o;
}

}  // namespace

std::string DumpForm(const FormImage& form, const std::string& origin) {
  Fixes fixes;
  std::string text = Render(form, origin, fixes);
  // Read the text back; any field whose record does not come out the same is
  // written with its exact bytes as well.
  FormImage back;
  try {
    back = ParseFormSource(text, form.Name + ".form");
  } catch (const SourceError&) {
    // With no parsed form to compare against, every field gets its raw line.
    for (size_t i = 0; i < form.Fields.size(); ++i) fixes.RawFields.insert(i);
    return Render(form, origin, fixes);
  }
  for (size_t i = 0; i < form.Fields.size() && i < back.Fields.size(); ++i) {
    std::string a, b;
    // Encoded records are compared rather than members, so a field given by Raw and one given by
    // readable lines count as equal when their bytes match.
    EncodeFieldDef(ToFieldDef(form.Fields[i]), a);
    EncodeFieldDef(ToFieldDef(back.Fields[i]), b);
    if (a != b) fixes.RawFields.insert(i);
  }
  if (fixes.RawFields.empty()) return text;
  return Render(form, origin, fixes);
}

}  // namespace warble::formtool
