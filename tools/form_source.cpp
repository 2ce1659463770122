// Parser of the form sources: turns the painted screen, the colour rules and
// the field list of one file into a FormImage, reporting every fault with the
// file and line it stands on.
#include "tools/form_source.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "console/cp437.h"
#include "forms/field_model.h"

namespace warble::formtool {

SourceError::SourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                         message),
      file_(file),
      line_(line) {}

// The one table behind both directions of the type name conversion, so a new entry is at once
// readable and writable. The codes have gaps, and a code without an entry is written as "type" and
// its number.
const std::vector<TypeName>& TypeNames() {
  static const std::vector<TypeName> names = {
      {"text", 1},     {"upper", 2},    {"integer", 3}, {"single", 4},  {"double", 5},
      {"date", 6},     {"phone", 7},    {"ssn", 8},     {"zip", 9},     {"currency", 10},
      {"calc", 11},    {"logical", 14}, {"digits", 16}, {"memo", 17},   {"long", 18},
      {"dmydate", 19}, {"choice", 22},  {"proper", 23}, {"button", 24},
  };
  return names;
}

// Tries the table first, then the numeric form: "type12" gives 12. The number must run to the end
// of the word and fit 16 bits, so "type", "type12x" and "type40000" give -1. Run takes a negative
// result as an unknown type.
int TypeCodeOf(std::string_view name) {
  for (const auto& t : TypeNames())
    if (name == t.Name) return t.Code;
  if (name.size() > 4 && name.substr(0, 4) == "type") {
    int code = 0;
    auto r = std::from_chars(name.data() + 4, name.data() + name.size(), code);
    if (r.ec == std::errc() && r.ptr == name.data() + name.size() && code >= -32768 &&
        code <= 32767)
      return code;
  }
  return -1;
}

// A code outside the table comes back as "type12" or the like, which TypeCodeOf reads back to the
// same number.
std::string TypeNameOf(int code) {
  for (const auto& t : TypeNames())
    if (code == t.Code) return t.Name;
  return "type" + std::to_string(code);
}

// Three kinds of answer: 0 for a button, a positive byte count for a fixed size, and -1 when the
// size has to come from the field's width. Finish relies on that sign when it fills StoreLen.
int FixedStoreLen(int type) {
  // The engine's table; it says 0 both for a button (no bytes) and for a type
  // that stores its screen text, which the tool must tell apart.
  if (type == kButtonField) return 0;
  const int fixed = warble::FixedStoreLen(static_cast<int16_t>(type));
  return fixed > 0 ? fixed : -1;
}

// 0 comes from an empty template and means that the type sets no width; Finish skips its width
// check then.
int RequiredWidth(int type) {
  // A masked type is as wide as the template the editor shows; a logical
  // field holds its one letter.
  if (type == kLogicalField) return 1;
  return static_cast<int>(ScreenTemplate(static_cast<int16_t>(type)).size());
}

int DefaultDecimals(int type) {
  return type == kSingleField || type == kDoubleField || type == kCurrencyField ? 2 : 0;
}

// The codes are integer, single, double, date, currency, long and dmydate of the name table. For a
// calc field Finish asks with the type of the value, so a calc double needs limits too.
bool NeedsLimits(int type) {
  switch (type) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
    case 18:
    case 19: return true;
    default: return false;
  }
}

// Lays the fields end to end from byte 1 and returns the total length. Lengths 8, 0 and 4 give
// starts 1, 9 and 9 and a total of 12: a field without bytes shares its start with the next one.
// StoreLen must be settled before the call, and starts already present are overwritten.
int ComputeStarts(std::vector<FieldSource>& fields) {
  int start = 1;
  for (auto& f : fields) {
    f.Start = static_cast<int16_t>(start);
    start += f.StoreLen;
  }
  return start - 1;
}

// Tries function keys, named keys, a quoted character and last a plain number. On failure key
// keeps its old value. The F may be in either case, but Enter, Esc and Tab must be spelled exactly
// so.
bool ParseKey(std::string_view text, int16_t& key) {
  if (text.size() >= 2 && (text[0] == 'F' || text[0] == 'f')) {
    int n = 0;
    auto r = std::from_chars(text.data() + 1, text.data() + text.size(), n);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= 1 && n <= 10) {
      // F1 becomes -59 and F10 becomes -68; KeyName undoes the same sum.
      key = static_cast<int16_t>(-(58 + n));
      return true;
    }
  }
  if (text == "Enter") {
    key = 13;
    return true;
  }
  if (text == "Esc") {
    key = 27;
    return true;
  }
  if (text == "Tab") {
    key = 9;
    return true;
  }
  if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
    // Going through uint8_t keeps a byte above 127 positive, so it can't be mistaken for the
    // negative codes of the function keys. 'Y' gives 89.
    key = static_cast<uint8_t>(text[1]);
    return true;
  }
  int n = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  if (r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= -32768 && n <= 32767) {
    key = static_cast<int16_t>(n);
    return true;
  }
  return false;
}

// Writes a key in a form that ParseKey reads back to the same code. A blank is written as 32 and
// not in quotes, because the key line is split at blanks and a quoted blank would become two
// words.
std::string KeyName(int16_t key) {
  if (key <= -59 && key >= -68) return "F" + std::to_string(-key - 58);
  if (key == 13) return "Enter";
  if (key == 27) return "Esc";
  if (key == 9) return "Tab";
  if (key > 32 && key < 127 && key != '\'') return std::string("'") + static_cast<char>(key) + "'";
  return std::to_string(key);
}

namespace {

// Carries its number along, so a fault found long after reading can still name the source line.
struct Line {
  int No;
  std::string Text;  // without the line end
};

// The lines of a text, numbered from 1, without their line ends.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  int no = 1;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line end at the close of the text doesn't start another line: "a\nb\n" gives two lines,
    // while "a\n\n" gives "a" and an empty one. Empty lines in between are kept, as they are blank
    // rows inside a screen block.
    if (!(end == text.size() && line.empty() && pos == text.size())) lines.push_back({no, line});
    ++no;
    pos = end + 1;
  }
  return lines;
}

// s without blanks and tabs at either end.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

// Splits a line into its first word and the rest (trimmed).
std::pair<std::string, std::string> FirstWord(std::string_view s) {
  // Without a blank in the trimmed text the whole of it is the word and the rest is empty; an
  // empty text gives two empty strings.
  std::string t = Trim(s);
  size_t sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, ""};
  return {t.substr(0, sp), Trim(std::string_view(t).substr(sp))};
}

// The blank-separated words of s.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::string t = Trim(s);
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i >= t.size()) break;
    size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t') ++j;
    out.push_back(t.substr(i, j - i));
    i = j;
  }
  return out;
}

// Holds the state of one reading. The block readers share the line index with Run by reference and
// leave it on the closing "end", so the loop in Run steps past the block by itself.
class Parser {
 public:
  Parser(std::string_view text, const std::string& file) : file_(file), lines_(SplitLines(text)) {}
  // Reads the whole source into the form.
  FormImage Run();

 private:
  // Stops with a fault on the given line.
  [[noreturn]] void Fail(int line, const std::string& msg) const {
    throw SourceError(file_, line, msg);
  }
  // A whole number within lo..hi.
  long Int(int line, const std::string& word, long lo, long hi) const;
  // A finite real number.
  double Real(int line, const std::string& word) const;
  // A hexadecimal number of exactly digits digits.
  int Hex(int line, const std::string& word, int digits) const;
  // A text in double quotes (UTF-8, with \" \\ \xHH escapes) as code page 437;
  // used receives the characters taken, or nothing may follow the text.
  std::string Quoted(int line, std::string_view rest, size_t* used = nullptr) const;
  // A quoted text of at most 8 bytes, padded with blanks.
  std::array<uint8_t, 8> Padded8(int line, std::string_view rest, const char* what) const;
  // A 64-byte record written as 128 hex digits.
  std::array<uint8_t, 64> Hex64(int line, const std::string& word) const;
  // The screen block starting at line i; i ends on its "end".
  void ParseScreen(size_t& i);
  // A help or formula line is one line of the form file: no line ends in it,
  // and no character 26 at its end (the reader drops that).
  void CheckSectionLine(int line, const std::string& text, const char* what) const {
    // The text is tested after its escapes are resolved, since \x0A or \x0D can bring in a line
    // end that the splitting into lines never saw.
    if (text.find_first_of("\r\n") != std::string::npos)
      Fail(line, std::string("a ") + what + " cannot hold a line end");
    if (!text.empty() && text.back() == 26)
      Fail(line, std::string("a ") + what + " cannot end in character 26");
  }
  // The colours block starting at line i; i ends on its "end".
  void ParseColours(size_t& i);
  // One attribute line of the field being read.
  void FieldLine(const Line& l, const std::string& key, const std::string& rest);
  // Places the fields, paints the colours and lays out the record.
  void Finish();

  // A field as read so far. The Has flags tell a value that was given from one left at its
  // default, which the value itself can't show: "store 0" is a real length, whereas no store line
  // lets Finish derive one.
  struct PendingField {
    // The line that started the field. Finish reports its faults here, as most of them concern the
    // field as a whole.
    int Line = 0;
    FieldSource Field;
    bool HasAt = false;
    std::string Over;  // code page 437 text to find on the screen
    bool HasOver = false;
    bool After = false;  // the field begins right after the text and is Width wide
    bool HasLimits = false, HasStore = false, HasExtra = false, HasStart = false,
         HasDecimals = false;
    // The type of a calc field's value; it stays 0 for other fields.
    int CalcType = 0;
    int Width = 0;
  };
  // A rule as read, applied later by Finish. Further kinds are text, protected and calculated,
  // while a "row" line is stored as an area. For a text rule Glyphs is a string to find, for a
  // glyphs rule a set of single characters.
  struct ColourRule {
    int Line;
    std::string Kind;  // default, area, glyphs, fields, buttons, map
    int R1 = 0, C1 = 0, R2 = 0, C2 = 0;
    int Attr = 0;
    std::string Glyphs;
    std::vector<std::pair<int, std::string>> MapRows;  // line, UTF-8 row
    // The key lines that stood above this map, copied when the map was read.
    std::map<char32_t, int> Keys;
  };
  // One cell to overwrite, with its position counted on the whole screen and not within the form.
  struct Poke {
    int Line, Row, Col, Ch, Attr;
  };

  std::string file_;
  std::vector<Line> lines_;
  // Bottom and Right have two meanings in turn: until Finish they hold the height and width from
  // the size line, afterwards the last row and column on the screen.
  FormImage form_;
  bool hasName_ = false, hasScreen_ = false, hasSize_ = false;
  int sizeLine_ = 0;
  // Finish works on these rows in place, padding them and blanking the placeholders, before they
  // become the characters of the form.
  std::vector<std::string> screenRows_;  // code page 437
  int screenLine_ = 0;
  std::vector<PendingField> fields_;
  std::vector<ColourRule> colours_;
  std::vector<Poke> pokes_;
};

// The number must fill the whole word, so "12x", "+5" and an empty word are refused. A value too
// large for long fails the conversion and is reported as no whole number, not as out of range.
long Parser::Int(int line, const std::string& word, long lo, long hi) const {
  long v = 0;
  auto r = std::from_chars(word.data(), word.data() + word.size(), v);
  if (r.ec != std::errc() || r.ptr != word.data() + word.size())
    Fail(line, "\"" + word + "\" is not a whole number");
  if (v < lo || v > hi)
    Fail(line, word + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

double Parser::Real(int line, const std::string& word) const {
  // Needed because strtod reads an empty text as 0 with its end pointer at the end of the text,
  // which would pass the test below.
  if (word.empty()) Fail(line, "a number is missing");
  char* end = nullptr;
  double v = std::strtod(word.c_str(), &end);
  // strtod also accepts words such as "inf" and "nan", which the finite test turns away.
  if (end != word.c_str() + word.size() || !std::isfinite(v))
    Fail(line, "\"" + word + "\" is not a number");
  return v;
}

int Parser::Hex(int line, const std::string& word, int digits) const {
  // The fixed length makes a missing leading zero a fault: an attribute of 7 is written 07. Both
  // letter cases are accepted, so 1f and 1F give 31.
  if (static_cast<int>(word.size()) != digits)
    Fail(line, "\"" + word + "\" is not " + std::to_string(digits) + " hex digits");
  int v = 0;
  for (char c : word) {
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                        : -1;
    if (d < 0) Fail(line, "\"" + word + "\" is not hexadecimal");
    v = v * 16 + d;
  }
  return v;
}

// Gathers plain characters as UTF-8 and converts them in runs. With used, the caller gets the
// index just behind the closing quote, counted from the start of rest, and reads on from there.
std::string Parser::Quoted(int line, std::string_view rest, size_t* used) const {
  size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  if (i >= rest.size() || rest[i] != '"') Fail(line, "a text in double quotes is expected");
  ++i;
  std::string utf8, out;
  auto flush = [&] {
    out += Utf8ToCp437(utf8);
    utf8.clear();
  };
  while (true) {
    if (i >= rest.size()) Fail(line, "the closing double quote is missing");
    char c = rest[i];
    if (c == '"') {
      ++i;
      break;
    }
    if (c == '\\') {
      if (i + 1 >= rest.size()) Fail(line, "a \\ ends the text");
      char e = rest[i + 1];
      if (e == '"' || e == '\\') {
        utf8 += e;
        i += 2;
        continue;
      }
      if (e == 'x' && i + 3 < rest.size()) {
        // \xHH is a code page 437 byte already and must not pass through the UTF-8 conversion. The
        // run gathered so far is converted first, so that the output keeps its order.
        flush();
        out += static_cast<char>(Hex(line, std::string(rest.substr(i + 2, 2)), 2));
        i += 4;
        continue;
      }
      Fail(line, "unknown escape \\" + std::string(1, e) + " (use \\\" \\\\ or \\xHH)");
    }
    utf8 += c;
    ++i;
  }
  flush();
  if (used)
    *used = i;
  else if (!Trim(rest.substr(i)).empty())
    Fail(line, "unexpected text after the quoted text");
  return out;
}

// The limit counts converted bytes, not source characters. "Y/N" gives Y, slash, N and five
// blanks, and Finish looks for the letters of a logical field at positions 0 and 2.
std::array<uint8_t, 8> Parser::Padded8(int line, std::string_view rest, const char* what) const {
  std::string s = Quoted(line, rest);
  if (s.size() > 8) Fail(line, std::string(what) + " holds at most 8 characters");
  std::array<uint8_t, 8> out{};
  out.fill(' ');
  for (size_t k = 0; k < s.size(); ++k) out[k] = static_cast<uint8_t>(s[k]);
  return out;
}

// The first two digits are byte 0, so byte k stands at digits 2k and 2k+1.
std::array<uint8_t, 64> Parser::Hex64(int line, const std::string& word) const {
  if (word.size() != 128) Fail(line, "a record is 128 hex digits");
  std::array<uint8_t, 64> out{};
  for (size_t k = 0; k < 64; ++k)
    out[k] = static_cast<uint8_t>(Hex(line, word.substr(2 * k, 2), 2));
  return out;
}

void Parser::ParseScreen(size_t& i) {
  if (hasScreen_) Fail(lines_[i].No, "a second screen block");
  hasScreen_ = true;
  screenLine_ = lines_[i].No;
  ++i;
  for (; i < lines_.size(); ++i) {
    // Compared untrimmed, so an indented "end" is part of the painting. Blank lines and lines
    // starting with # are painted rows here too, unlike in the rest of the source.
    if (lines_[i].Text == "end") return;
    // Columns are counted by character, and a tab has no fixed number of them.
    if (lines_[i].Text.find('\t') != std::string::npos)
      Fail(lines_[i].No, "a tab in the painted screen (use blanks)");
    screenRows_.push_back(Utf8ToCp437(lines_[i].Text));
  }
  Fail(screenLine_, "the screen block has no \"end\" line");
}

// Checks the form of the rules but paints nothing: the rectangle and the field positions aren't
// known before Finish. The order of the lines is kept, because later rules paint over earlier
// ones.
void Parser::ParseColours(size_t& i) {
  int start = lines_[i].No;
  std::map<char32_t, int> keys;
  ++i;
  for (; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    std::string t = Trim(l.Text);
    if (t.empty() || t[0] == '#') continue;
    if (t == "end") return;
    auto w = Words(t);
    ColourRule rule;
    rule.Line = l.No;
    rule.Kind = w[0];
    if (w[0] == "default" || w[0] == "fields" || w[0] == "buttons" || w[0] == "protected" ||
        w[0] == "calculated") {
      if (w.size() != 2) Fail(l.No, w[0] + " takes one attribute (two hex digits)");
      rule.Attr = Hex(l.No, w[1], 2);
    } else if (w[0] == "area") {
      if (w.size() != 6)
        Fail(l.No, "area takes top row, left column, bottom row, right column and an attribute");
      rule.R1 = static_cast<int>(Int(l.No, w[1], 1, 50));
      rule.C1 = static_cast<int>(Int(l.No, w[2], 1, 80));
      rule.R2 = static_cast<int>(Int(l.No, w[3], 1, 50));
      rule.C2 = static_cast<int>(Int(l.No, w[4], 1, 80));
      rule.Attr = Hex(l.No, w[5], 2);
      if (rule.R2 < rule.R1 || rule.C2 < rule.C1) Fail(l.No, "the area is empty");
    } else if (w[0] == "glyphs") {
      // The quoted set may contain blanks, so the word list can't be used. The 6 below drops the
      // word "glyphs", and used then marks where the attribute begins.
      size_t used = 0;
      std::string rest = Trim(std::string_view(t).substr(6));
      rule.Glyphs = Quoted(l.No, rest, &used);
      auto tail = Words(std::string_view(rest).substr(used));
      if (tail.size() != 1) Fail(l.No, "glyphs takes a quoted set of characters and an attribute");
      rule.Attr = Hex(l.No, tail[0], 2);
    } else if (w[0] == "row") {
      if (w.size() != 3) Fail(l.No, "row takes a screen row and an attribute");
      rule.R1 = rule.R2 = static_cast<int>(Int(l.No, w[1], 1, 50));
      rule.Attr = Hex(l.No, w[2], 2);
      // A row is an area across columns 1 to 80. The form may be narrower than that, which is why
      // Finish tests areas with their columns clipped to the form.
      rule.Kind = "area";
      rule.C1 = 1;
      rule.C2 = 80;
    } else if (w[0] == "text") {
      size_t used = 0;
      std::string rest = Trim(std::string_view(t).substr(4));
      rule.Glyphs = Quoted(l.No, rest, &used);
      auto tail = Words(std::string_view(rest).substr(used));
      if (tail.size() != 1 || rule.Glyphs.empty())
        Fail(l.No, "text takes a quoted text and an attribute");
      rule.Attr = Hex(l.No, tail[0], 2);
    } else if (w[0] == "key") {
      if (w.size() != 3) Fail(l.No, "key takes one character and an attribute");
      std::string_view kv = w[1];
      bool ok = true;
      // DecodeUtf8 moves kv past the character it reads, so anything left over means that the word
      // had more than one.
      char32_t c = DecodeUtf8(kv, ok);
      if (!ok || !kv.empty()) Fail(l.No, "a map key is one character");
      // A key line makes no rule of its own. It changes the table for the maps below it, and
      // repeating a character replaces its attribute.
      keys[c] = Hex(l.No, w[2], 2);
      continue;
    } else if (w[0] == "map") {
      // A copy, so key lines after this map don't change its colours.
      rule.Keys = keys;
      ++i;
      for (; i < lines_.size(); ++i) {
        // The test is exact and nothing is skipped, so blank lines and # lines count as map rows.
        // This "end" closes the map, and the colours block goes on after it.
        if (lines_[i].Text == "end") break;
        rule.MapRows.push_back({lines_[i].No, lines_[i].Text});
      }
      if (i >= lines_.size()) Fail(l.No, "the map has no \"end\" line");
    } else {
      Fail(l.No, "unknown colour rule \"" + w[0] + "\"");
    }
    colours_.push_back(rule);
  }
  Fail(start, "the colours block has no \"end\" line");
}

// Applies to the field started last. Run sends every word it doesn't know here, so a misspelled
// form word is reported either as an unknown word or, before the first field, as one without a
// field.
void Parser::FieldLine(const Line& l, const std::string& key, const std::string& rest) {
  if (fields_.empty()) Fail(l.No, "\"" + key + "\" belongs to a field, but no field was started");
  PendingField& f = fields_.back();
  FieldSource& s = f.Field;
  auto w = Words(rest);
  auto want = [&](size_t n, const char* what) {
    if (w.size() != n) Fail(l.No, key + " takes " + what);
  };
  if (key == "at") {
    want(3, "row, column and width");
    s.Row = static_cast<int16_t>(Int(l.No, w[0], 1, 50));
    s.LeftCol = static_cast<int16_t>(Int(l.No, w[1], 1, 80));
    f.Width = static_cast<int>(Int(l.No, w[2], 1, 80));
    // Both ends are included: column 10 and width 8 give a right column of 17. Whether that lies
    // on the form is checked in Finish, once the rectangle is known.
    s.RightCol = static_cast<int16_t>(s.LeftCol + f.Width - 1);
    f.HasAt = true;
  } else if (key == "over") {
    f.Over = Quoted(l.No, rest);
    if (f.Over.empty()) Fail(l.No, "over needs a text to find");
    f.HasOver = true;
  } else if (key == "after") {
    size_t used = 0;
    f.Over = Quoted(l.No, rest, &used);
    auto tail = Words(std::string_view(rest).substr(used));
    if (f.Over.empty() || tail.size() != 1)
      Fail(l.No, "after takes a quoted text on the screen and a width");
    f.Width = static_cast<int>(Int(l.No, tail[0], 1, 80));
    // "after" shares Over and HasOver with "over"; After alone tells Finish to start behind the
    // text and to keep the width given here.
    f.HasOver = true;
    f.After = true;
  } else if (key == "bottom") {
    want(1, "the last row of the memo box");
    // Extra has several uses: the last row of a memo, the key of a button and the value type of a
    // calc field. The lines "bottom", "key" and "extra" write the same member, so the last of them
    // counts.
    s.Extra = static_cast<int16_t>(Int(l.No, w[0], 1, 50));
    f.HasExtra = true;
  } else if (key == "decimals") {
    want(1, "a number of decimals");
    s.Decimals = static_cast<int16_t>(Int(l.No, w[0], -1, 15));
    f.HasDecimals = true;
  } else if (key == "limits") {
    want(2, "the lowest and the highest value");
    s.MinValue = Real(l.No, w[0]);
    s.MaxValue = Real(l.No, w[1]);
    if (s.MinValue > s.MaxValue) Fail(l.No, "the lowest value is above the highest");
    f.HasLimits = true;
  } else if (key == "protected") {
    want(1, "a value (0 editable, 1 passed by Tab, -1 passed by everything)");
    s.Protected = static_cast<int16_t>(Int(l.No, w[0], -32768, 32767));
  } else if (key == "chars") {
    s.TypeChars = Padded8(l.No, rest, "chars");
  } else if (key == "currency") {
    s.CurrencyText = Padded8(l.No, rest, "currency");
  } else if (key == "key") {
    want(1, "one key (F1..F10, Enter, Esc, Tab, 'Y' or a number)");
    if (!ParseKey(w[0], s.Extra)) Fail(l.No, "\"" + w[0] + "\" is no key");
    f.HasExtra = true;
  } else if (key == "extra") {
    want(1, "a number");
    s.Extra = static_cast<int16_t>(Int(l.No, w[0], -32768, 32767));
    f.HasExtra = true;
  } else if (key == "store") {
    want(1, "a byte count");
    s.StoreLen = static_cast<int16_t>(Int(l.No, w[0], 0, 32767));
    // Giving a length also switches off the width check in Finish, so a masked type may then have
    // another width than its template.
    f.HasStore = true;
  } else if (key == "start") {
    want(1, "a byte position");
    s.Start = static_cast<int16_t>(Int(l.No, w[0], -32768, 32767));
    f.HasStart = true;
  } else if (key == "reserved") {
    want(1, "eight hex digits");
    if (w[0].size() != 8) Fail(l.No, "reserved takes eight hex digits");
    for (int k = 0; k < 4; ++k)
      s.Reserved[k] = static_cast<uint8_t>(Hex(l.No, w[0].substr(size_t{2} * k, 2), 2));
  } else if (key == "reserved2") {
    want(1, "a number");
    s.Reserved2 = static_cast<int16_t>(Int(l.No, w[0], -32768, 32767));
  } else if (key == "help") {
    // An opening quote selects the form with escapes. Bare text was trimmed on the way here, so
    // blanks at either end survive only in quotes.
    s.Help = !rest.empty() && rest[0] == '"' ? Quoted(l.No, rest) : Utf8ToCp437(rest);
    if (s.Help.size() > 193) Fail(l.No, "a help text holds at most 193 characters");
    CheckSectionLine(l.No, s.Help, "help text");
  } else if (key == "formula") {
    s.Formula = !rest.empty() && rest[0] == '"' ? Quoted(l.No, rest) : Utf8ToCp437(rest);
    if (s.Formula.size() > 193) Fail(l.No, "a formula holds at most 193 characters");
    CheckSectionLine(l.No, s.Formula, "formula");
  } else if (key == "raw") {
    want(1, "128 hex digits");
    s.Raw = Hex64(l.No, w[0]);
  } else {
    Fail(l.No, "unknown word \"" + key + "\"");
  }
}

// Settings may come in any order, because whatever depends on two of them waits for Finish. Only
// the attribute lines are tied to a place, below the field they describe.
FormImage Parser::Run() {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    std::string t = Trim(l.Text);
    if (t.empty() || t[0] == '#') continue;
    auto [key, rest] = FirstWord(t);
    auto w = Words(rest);
    if (key == "form") {
      if (hasName_) Fail(l.No, "a second form line");
      if (w.size() != 1) Fail(l.No, "form takes one name");
      std::string name = w[0];
      if (name.empty() || name.size() > 8) Fail(l.No, "a form name has 1 to 8 characters");
      for (char c : name)
        if (!(std::isupper(static_cast<unsigned char>(c)) ||
              std::isdigit(static_cast<unsigned char>(c))))
          Fail(l.No, "a form name is upper-case letters and digits");
      form_.Name = name;
      hasName_ = true;
    } else if (key == "effect") {
      if (w.size() != 1) Fail(l.No, "effect takes one code");
      form_.Effect = static_cast<int>(Int(l.No, w[0], 0, 255));
    } else if (key == "rows") {
      if (w.size() != 1) Fail(l.No, "rows takes one number");
      form_.Rows = static_cast<int>(Int(l.No, w[0], 1, 255));
    } else if (key == "origin") {
      if (w.size() != 2) Fail(l.No, "origin takes the top row and the left column");
      form_.Top = static_cast<int>(Int(l.No, w[0], 1, 50));
      form_.Left = static_cast<int>(Int(l.No, w[1], 1, 80));
    } else if (key == "size") {
      if (w.size() != 2) Fail(l.No, "size takes a number of rows and of columns");
      // Kept as height and width for now, since an origin line may still follow; Finish adds the
      // origin.
      form_.Bottom = static_cast<int>(Int(l.No, w[0], 1, 50));
      form_.Right = static_cast<int>(Int(l.No, w[1], 1, 80));
      hasSize_ = true;
      sizeLine_ = l.No;
    } else if (key == "screen") {
      ParseScreen(i);
    } else if (key == "colours") {
      ParseColours(i);
    } else if (key == "poke") {
      if (w.size() != 4) Fail(l.No, "poke takes row, column, character and attribute (hex)");
      pokes_.push_back({l.No, static_cast<int>(Int(l.No, w[0], 1, 50)),
                        static_cast<int>(Int(l.No, w[1], 1, 80)), Hex(l.No, w[2], 2),
                        Hex(l.No, w[3], 2)});
    } else if (key == "header-raw") {
      if (w.size() != 1) Fail(l.No, "header-raw takes 128 hex digits");
      form_.HeaderRaw = Hex64(l.No, w[0]);
    } else if (key == "field") {
      PendingField f;
      f.Line = l.No;
      std::string name;
      std::string after;
      if (!rest.empty() && rest[0] == '"') {
        size_t used = 0;
        // A quoted name may hold characters that the bare form refuses. Its length is checked
        // after conversion, so the limit of 8 counts code page 437 bytes.
        name = Quoted(l.No, rest, &used);
        after = Trim(std::string_view(rest).substr(used));
      } else {
        auto [n, a] = FirstWord(rest);
        name = n;
        after = a;
        for (char c : name)
          if (!(std::isupper(static_cast<unsigned char>(c)) ||
                std::isdigit(static_cast<unsigned char>(c))))
            Fail(l.No, "field name \"" + name + "\": upper-case letters and digits only");
      }
      if (name.empty() || name.size() > 8) Fail(l.No, "a field name has 1 to 8 characters");
      auto tw = Words(after);
      if (tw.empty()) Fail(l.No, "field " + name + " has no type");
      int type = TypeCodeOf(tw[0]);
      if (type < 0) Fail(l.No, "unknown field type \"" + tw[0] + "\"");
      f.Field.FieldName = name;
      f.Field.FieldType = static_cast<int16_t>(type);
      if (type == 11) {
        if (tw.size() != 2) Fail(l.No, "a calc field names the type of its value (calc double)");
        // The second word is the type of the result. Calc itself, button and memo are refused. The
        // code goes into CalcType for the checks in Finish and into Extra for the form.
        f.CalcType = TypeCodeOf(tw[1]);
        if (f.CalcType < 0 || f.CalcType == 11 || f.CalcType == 24 || f.CalcType == 17)
          Fail(l.No, "a calc field's value type \"" + tw[1] + "\" is not usable");
        f.Field.Extra = static_cast<int16_t>(f.CalcType);
      } else if (tw.size() != 1) {
        Fail(l.No, "unexpected text after the field type");
      }
      // Names must be unique, as a placeholder on the screen is tied to its field by name alone.
      for (const auto& other : fields_)
        if (other.Field.FieldName == name)
          Fail(l.No, "field name " + name + " is used twice (first on line " +
                         std::to_string(other.Line) + ")");
      fields_.push_back(f);
    } else {
      FieldLine(l, key, rest);
    }
  }
  Finish();
  return form_;
}

// The order of the steps matters. Placeholders must be blanked before the characters are copied,
// the field colours need the final positions, pokes go last so that no rule covers them, and the
// starts need the final store lengths.
void Parser::Finish() {
  if (!hasName_) Fail(0, "the source has no \"form NAME\" line");
  if (!hasScreen_) Fail(0, "the source has no screen block");
  // Rectangle: the painted rows, as wide as the widest unless a size is given.
  int height = static_cast<int>(screenRows_.size());
  int width = 0;
  for (const auto& r : screenRows_) width = std::max(width, static_cast<int>(r.size()));
  if (hasSize_) {
    if (height > form_.Bottom) Fail(sizeLine_, "the screen has more rows than the size gives");
    if (width > form_.Right) Fail(sizeLine_, "a screen row is wider than the size gives");
    height = form_.Bottom;
    width = form_.Right;
  }
  if (height == 0 || width == 0) Fail(screenLine_, "the screen is empty");
  // Both edges are included: top row 5 and a height of 10 give a bottom row of 14.
  form_.Bottom = form_.Top + height - 1;
  form_.Right = form_.Left + width - 1;
  if (form_.Right > 80) Fail(screenLine_, "the screen reaches beyond column 80");
  if (form_.Bottom > 50) Fail(screenLine_, "the screen reaches beyond row 50");
  if (form_.Bottom > form_.Rows)
    Fail(screenLine_, "the screen reaches row " + std::to_string(form_.Bottom) + ", beyond the " +
                          std::to_string(form_.Rows) + " rows the form is designed for");
  for (auto& r : screenRows_) r.resize(width, ' ');
  auto inside = [&](int row, int col) {
    return row >= form_.Top && row <= form_.Bottom && col >= form_.Left && col <= form_.Right;
  };
  // Fields: positions from "at", "over" or the placeholder, then the widths.
  for (auto& f : fields_) {
    FieldSource& s = f.Field;
    const std::string& name = s.FieldName;
    int given = (f.HasAt ? 1 : 0) + (f.HasOver ? 1 : 0);
    if (given > 1)
      Fail(f.Line, "field " + name + " has more than one of \"at\", \"over\" and \"after\"");
    if (f.HasOver) {
      // The text must occur exactly once. The search resumes one character further on, so
      // overlapping hits count: "__" is found three times in "____" and is refused.
      int found = 0;
      for (int r = 0; r < height; ++r) {
        size_t p = screenRows_[r].find(f.Over);
        while (p != std::string::npos) {
          if (++found == 1) {
            s.Row = static_cast<int16_t>(form_.Top + r);
            s.LeftCol = static_cast<int16_t>(form_.Left + p);
          }
          p = screenRows_[r].find(f.Over, p + 1);
        }
      }
      if (found != 1)
        Fail(f.Line, "field " + name + ": the text of \"" + (f.After ? "after" : "over") +
                         "\" is " + (found ? "on the screen more than once" : "not on the screen"));
      // With left column 5, a text of 6 characters and width 20, the field covers columns 11 to
      // 30. The text found stays on the screen in both cases, unlike a placeholder.
      if (f.After)
        s.LeftCol = static_cast<int16_t>(s.LeftCol + f.Over.size());
      else
        f.Width = static_cast<int>(f.Over.size());
      s.RightCol = static_cast<int16_t>(s.LeftCol + f.Width - 1);
    } else if (!f.HasAt) {
      std::string mark = "{" + name;
      int found = 0;
      for (int r = 0; r < height; ++r) {
        std::string& row = screenRows_[r];
        // Behind the name only underscores and the closing brace may follow, so the search for
        // field A passes over {AB}.
        for (size_t p = row.find(mark); p != std::string::npos; p = row.find(mark, p + 1)) {
          size_t q = p + mark.size();
          while (q < row.size() && row[q] == '_') ++q;
          if (q >= row.size() || row[q] != '}') continue;
          if (++found > 1) Fail(f.Line, "the placeholder of field " + name + " is painted twice");
          s.Row = static_cast<int16_t>(form_.Top + r);
          s.LeftCol = static_cast<int16_t>(form_.Left + p);
          // The braces count: {QTY__} is 7 wide. A placeholder is thus at least the name and 2
          // more, so a logical field, which is 1 wide unless it gives a store length, is placed
          // with "at", "over" or "after".
          f.Width = static_cast<int>(q - p + 1);
          s.RightCol = static_cast<int16_t>(s.LeftCol + f.Width - 1);
          // Blanked at once, so the marker doesn't show in the form and the text searches of later
          // fields don't see it.
          std::fill(row.begin() + p, row.begin() + q + 1, ' ');
        }
      }
      if (!found) {
        std::string message = "field " + name + " has no placeholder {";
        message += name;
        message += "...} on the screen and no \"at\"";
        Fail(f.Line, message);
      }
    }
    if (!inside(s.Row, s.LeftCol) || !inside(s.Row, s.RightCol))
      Fail(f.Line, "field " + name + " lies outside the painted screen");
    // A calc field is checked and sized as the type of its value. The button and memo tests below
    // use the field's own type.
    int type = s.FieldType == 11 ? f.CalcType : s.FieldType;
    if (s.Raw) {  // exact bytes given: nothing to derive or to check
      // The length stands low byte first, so 2C 01 is 300. It is read out even though the record
      // is taken as it is, because ComputeStarts needs it to place the fields that follow.
      s.StoreLen = static_cast<int16_t>((*s.Raw)[8] | ((*s.Raw)[9] << 8));
      continue;
    }
    int need = RequiredWidth(type);
    if (need && f.Width != need && !f.HasStore)
      Fail(f.Line, "field " + name + " of type " + TypeNameOf(type) + " must be " +
                       std::to_string(need) + " wide, not " + std::to_string(f.Width));
    // Without a given length the type decides, and failing that the width: a text field 20 columns
    // wide stores 20 bytes.
    if (!f.HasStore) {
      int fixed = FixedStoreLen(type);
      s.StoreLen = static_cast<int16_t>(fixed >= 0 ? fixed : f.Width);
    }
    if (s.FieldType == 24 && !f.HasExtra) Fail(f.Line, "button " + name + " has no key");
    if (s.FieldType == 17 && !f.HasExtra) Fail(f.Line, "memo " + name + " has no bottom row");
    if (NeedsLimits(type) && !f.HasLimits)
      Fail(f.Line, "field " + name + " is " + TypeNameOf(type) + " and needs limits");
    if (!f.HasDecimals) s.Decimals = static_cast<int16_t>(DefaultDecimals(type));
    // Position 1 is the separator and isn't looked at. The padding is blank, so chars "Y" alone
    // fails on position 2.
    if (type == 14) {
      if (s.TypeChars[0] == ' ' || s.TypeChars[2] == ' ')
        Fail(f.Line, "logical field " + name + " needs its two letters: chars \"Y/N\"");
    }
  }
  // Cells.
  form_.Chars.clear();
  // The cells lie row after row, so a cell's index is (row - top) * width + (column - left).
  // Characters and attributes use the same index.
  for (const auto& r : screenRows_) form_.Chars += r;
  form_.Attrs.assign(form_.Chars.size(), static_cast<char>(0x07));
  // Cells outside the form are dropped silently, which lets an area or a memo box reach past the
  // edge.
  auto paint = [&](int row, int col, int attr) {
    if (inside(row, col))
      form_.Attrs[(row - form_.Top) * width + (col - form_.Left)] = static_cast<char>(attr);
  };
  // Rules run in source order and the last one to touch a cell wins. A "default" refills the whole
  // form, wiping out the rules before it.
  for (const auto& rule : colours_) {
    if (rule.Kind == "default") {
      std::fill(form_.Attrs.begin(), form_.Attrs.end(), static_cast<char>(rule.Attr));
    } else if (rule.Kind == "area") {
      // Only the columns are clipped; the rows must lie on the form. On columns 10 to 50 a rule
      // for 1 to 80 is tested at 10 and 50 and passes, while one for 1 to 5 is tested at 5 and
      // fails.
      if (!inside(rule.R1, std::max(rule.C1, form_.Left)) ||
          !inside(rule.R2, std::min(rule.C2, form_.Right)))
        Fail(rule.Line, "the area lies outside the painted screen");
      for (int r = rule.R1; r <= rule.R2; ++r)
        for (int c = rule.C1; c <= rule.C2; ++c) paint(r, c, rule.Attr);
    } else if (rule.Kind == "glyphs") {
      // Looks at the characters after blanking and before the pokes. A blank in the set therefore
      // colours former placeholders too, and a poked character isn't matched.
      for (size_t k = 0; k < form_.Chars.size(); ++k)
        if (rule.Glyphs.find(form_.Chars[k]) != std::string::npos)
          form_.Attrs[k] = static_cast<char>(rule.Attr);
    } else if (rule.Kind == "text") {
      // Unlike the text of an "over" line, this one may occur several times, and each place is
      // coloured. Finding none is a fault.
      int found = 0;
      for (int r = 0; r < height; ++r)
        for (size_t p = screenRows_[r].find(rule.Glyphs); p != std::string::npos;
             p = screenRows_[r].find(rule.Glyphs, p + 1)) {
          ++found;
          for (size_t k = 0; k < rule.Glyphs.size(); ++k)
            form_.Attrs[static_cast<size_t>(r) * width + p + k] = static_cast<char>(rule.Attr);
        }
      if (!found) Fail(rule.Line, "the text to colour is not on the screen");
    } else if (rule.Kind == "fields" || rule.Kind == "buttons" || rule.Kind == "protected" ||
               rule.Kind == "calculated") {
      bool buttons = rule.Kind == "buttons";
      for (const auto& f : fields_) {
        // A "buttons" rule takes buttons alone; the other three kinds leave them out, so a
        // protected button keeps its colour under "protected".
        if ((f.Field.FieldType == 24) != buttons) continue;
        if (rule.Kind == "protected" && f.Field.Protected == 0) continue;
        if (rule.Kind == "calculated" && f.Field.FieldType != 11) continue;
        // A memo is painted as a box from its own row down to the row in Extra, other fields on
        // one row.
        int bottom = f.Field.FieldType == 17 ? f.Field.Extra : f.Field.Row;
        for (int r = f.Field.Row; r <= bottom; ++r)
          for (int c = f.Field.LeftCol; c <= f.Field.RightCol; ++c) paint(r, c, rule.Attr);
      }
    } else if (rule.Kind == "map") {
      if (static_cast<int>(rule.MapRows.size()) > height)
        Fail(rule.Line, "the map has more rows than the screen");
      // Map rows count from the top left corner of the form, not of the screen. A blank leaves the
      // colour beneath as it is, and so do the cells past the end of a short row.
      for (size_t r = 0; r < rule.MapRows.size(); ++r) {
        std::string_view rest = rule.MapRows[r].second;
        // Counts decoded characters, as one of them may take several bytes of UTF-8.
        int col = 0;
        while (!rest.empty()) {
          bool ok = true;
          char32_t c = DecodeUtf8(rest, ok);
          if (col >= width) Fail(rule.MapRows[r].first, "the map row is wider than the screen");
          if (c != U' ') {
            auto it = rule.Keys.find(c);
            if (it == rule.Keys.end())
              Fail(rule.MapRows[r].first, "a map character has no key line");
            form_.Attrs[r * width + col] = static_cast<char>(it->second);
          }
          ++col;
        }
      }
    }
  }
  for (const auto& p : pokes_) {
    if (!inside(p.Row, p.Col)) Fail(p.Line, "poke outside the painted screen");
    size_t k = (p.Row - form_.Top) * width + (p.Col - form_.Left);
    form_.Chars[k] = static_cast<char>(p.Ch);
    form_.Attrs[k] = static_cast<char>(p.Attr);
  }
  for (auto& f : fields_) form_.Fields.push_back(f.Field);
  // Starts as the loader computes them, unless the source gives its own.
  std::vector<int16_t> given;
  // ComputeStarts overwrites every start, so the given ones are saved first and put back
  // afterwards. They don't move the other fields: lengths 8, 4 and 2 with a start of 100 on the
  // second give 1, 100 and 13.
  for (size_t k = 0; k < fields_.size(); ++k) given.push_back(form_.Fields[k].Start);
  ComputeStarts(form_.Fields);
  for (size_t k = 0; k < fields_.size(); ++k)
    if (fields_[k].HasStart) form_.Fields[k].Start = given[k];
}

}  // namespace

// The file name serves the fault messages only; nothing is opened here. A fault leaves this
// function as a SourceError.
FormImage ParseFormSource(std::string_view text, const std::string& file) {
  Parser p(text, file);
  return p.Run();
}

}  // namespace warble::formtool
