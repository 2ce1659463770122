// The checks of a screen library against the program's requirements.
#include "tools/form_check.h"

#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace warble::formtool {

// Holds a screen library against the layout the program expects and gathers every mismatch as
// text. CheckLibrary indexes the forms by name in a Checker, reports names from this list that are
// absent, runs the general checks on each form, and then walks tables of demands on particular
// forms. The index must be filled first, because the demand checks find their form through it and
// pass silently over one that is not there. All checks append to one shared vector and carry on
// after a problem, so a single run shows everything found. A form that is checked by name further
// down must also stand in this list, or its absence goes unreported.
const std::vector<std::string>& RequiredFormNames() {
  static const std::vector<std::string> names = {
      "BANNERAP", "COPYRIGH", "OPENING",  "GENREP",   "COMPINF",  "PRODUCT",  "WBCUST",
      "EMPLOYE",  "WORKMAN",  "MARKUP",   "VENDOR",   "SERVICE",  "LABEXP",   "MATEXP",
      "INVOI",    "PURCH",    "CUSTREC",  "VENDPAY",  "MERCREC",  "INVOINO",  "PURCHNO",
      "RECEPNO",  "VENPANO",  "LABEXPRE", "MATEXPRE", "RETRIEVE", "SAVENOW",  "PRINTRE",
      "NOPRODIN", "PDFDONE",  "PDFFAIL",  "NOREC",    "NORECS",   "PRODEXE",  "CUSTEXE",
      "EMPLEXE",  "WORKEXE",  "MARKEXE",  "VENDEXE",  "SERVEXE",  "NOCUST",   "NOMARK",
      "NOWORK",   "NOEMPL",   "NOVEND",   "NEEDCODE", "EC53",     "EC27",     "EC67",
      "EC63",     "EC07",     "EC11",     "EC14",     "EC25",     "EC62",     "EC75",
      "EC99",     "BILLACCT", "BILLNONE", "BILLLEFT", "OVERBAL",  "OVERRCVD", "STATEMRE",
      "EC24",     "BILLEDON", "NEEDBILL", "NUMFORM",  "NUMINUSE", "CHANGERE", "HISTMSG",
      "JOBS",     "CHGORD",   "CHGORDNO", "VENDBILL", "VOIDASK",  "NOTDONE",  "JOBEXE",
      "NOJOB",    "JOBSTATR", "LOWSTOCK", "NOPOOPEN", "PROGBILL", "RETAINBL", "RETQUEST",
      "RETPART",  "PROGBELO", "PROGNOJB", "PROGFULL", "RETNONE",  "PROGOVER", "PROGSAVD",
      "RETBILLD", "DELASK",   "VENDTAX",  "PAYAPPL",  "PAYABRE",  "N1099RE",  "OVERBILL",
      "VTAXEXE",  "PROGPDF",  "PROGLINE", "MATPHASE", "JOBLINES", "INUSE",    "EC88",
  };
  return names;
}

namespace {

// What a position needs of its field's type.
enum class Kind {
  // The numbers in Fits decide which type codes belong to each kind. Kinds may overlap: a field
  // that fits Num8, Single or Long also fits Numeric, while a date does not.
  Text,     // bytes are the screen text (text, upper case, digits, proper, choice, logical)
  Zip,      // ZIP+4 field
  Phone,    // telephone field
  Num8,     // 8-byte double or currency
  Single,   // 4-byte single real
  Long,     // 32-bit integer
  Date,     // day number
  Numeric,  // any numeric type
  Button,   // button: stores nothing
  Any,
};

// The kind in words, for the messages.
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Text: return "a text field";
    case Kind::Zip: return "a ZIP+4 field";
    case Kind::Phone: return "a telephone field";
    case Kind::Num8: return "an 8-byte number (double or currency)";
    case Kind::Single: return "a single real";
    case Kind::Long: return "a long integer";
    case Kind::Date: return "a date field";
    case Kind::Numeric: return "a numeric field";
    case Kind::Button: return "a button";
    case Kind::Any: return "a field";
  }
  return "a field";
}

// The type that decides a field's bytes (Extra of a calculated field).
int Effective(const FieldSource& f) { return f.FieldType == 11 ? f.Extra : f.FieldType; }

// True when the field's type is of the kind.
bool Fits(const FieldSource& f, Kind k) {
  int t = Effective(f);
  switch (k) {
    case Kind::Text: return t == 1 || t == 2 || t == 14 || t == 16 || t == 22 || t == 23;
    case Kind::Zip: return t == 9;
    case Kind::Phone: return t == 7;
    case Kind::Num8: return t == 5 || t == 10;
    case Kind::Single: return t == 4;
    case Kind::Long: return t == 18;
    case Kind::Date: return t == 6 || t == 19;
    case Kind::Numeric: return t == 3 || t == 4 || t == 5 || t == 10 || t == 18;
    // Tests FieldType itself, not the effective type, so a calculated field can't pass for a
    // button whatever its Extra holds.
    case Kind::Button: return f.FieldType == 24;
    case Kind::Any: return true;
  }
  // Reached only for a value outside the enum. The switch has no default, which lets a compiler
  // warn when a new Kind is not handled.
  return false;
}

// One requirement: field number (0 = whichever field starts at the byte),
// 0-based byte offset (-1 = any), stored width (-1 = any), kind, formula.
struct Need {
  // Field and Byte work together: with 0 here the field is searched for by Byte, so Byte must then
  // be a real offset. With a field number given, Byte is only compared, and -1 skips the
  // comparison.
  int Field;
  int Byte;
  int Width;
  Kind K;
  // The default lets the tables leave out the fifth value where no formula is demanded.
  bool Formula = false;
};

// Collects the problems of one library.
struct Checker {
  std::vector<std::string> problems;
  // The pointers lead into the caller's LibraryContents, so the Checker must not outlive it and
  // the form list must not change while checks run.
  std::map<std::string, const FormImage*> forms;

  // Notes one problem of a form.
  void Say(const std::string& form, const std::string& what) {
    problems.push_back(form + ": " + what);
  }
  // "field N (NAME)".
  static std::string FieldText(const FormImage& f, int n) {
    // The caller must have made sure that n lies between 1 and the number of fields, since n - 1
    // indexes the vector unchecked.
    return "field " + std::to_string(n) + " (" + f.Fields[n - 1].FieldName + ")";
  }
  // The data record's length as the loader computes it.
  static int RecordLength(const FormImage& f) {
    int n = 0;
    for (const auto& s : f.Fields) n += s.StoreLen;
    return n;
  }
  // Byte offset of field n (1-based) as the loader lays the record out.
  static int Offset(const FormImage& f, int n) {
    // Adds the stored lengths of the fields before n and leaves out n itself, so field 1 is at
    // byte 0. With lengths 1, 8 and 2, field 3 starts at 1 + 8 = 9. The lengths are summed afresh
    // and the Start member is not consulted.
    int at = 0;
    for (int i = 1; i < n; ++i) at += f.Fields[i - 1].StoreLen;
    return at;
  }

  // The form of that name, or nullptr (its absence is reported once, elsewhere).
  const FormImage* Get(const std::string& name) {
    auto it = forms.find(name);
    return it == forms.end() ? nullptr : it->second;
  }

  // The record must be exactly length bytes.
  void Length(const std::string& name, int length) {
    const FormImage* f = Get(name);
    if (!f) return;
    int got = RecordLength(*f);
    // A longer record is as wrong as a shorter one. The comparison also covers bytes that no Need
    // describes.
    if (got != length)
      Say(name, "data record is " + std::to_string(got) + " bytes, the program reads " +
                    std::to_string(length));
  }

  // Every listed field must be where and what the program needs.
  void Needs(const std::string& name, const std::vector<Need>& needs) {
    const FormImage* f = Get(name);
    if (!f) return;
    const int count = static_cast<int>(f->Fields.size());
    for (const auto& nd : needs) {
      int n = nd.Field;
      // Fields that store nothing share their offset with the next field, so they are passed over.
      // In MATEXP button 11 and text field 12 both lie at byte 116, and only the text field may
      // answer a search for that byte.
      if (n == 0) {  // the field that starts at the byte and stores something
        for (int i = 1; i <= count; ++i)
          if (Offset(*f, i) == nd.Byte && f->Fields[i - 1].StoreLen > 0) {
            n = i;
            break;
          }
        if (n == 0) {
          Say(name, "no field starts at byte " + std::to_string(nd.Byte) + " (the program reads " +
                        std::to_string(nd.Width) + " bytes there)");
          // With no field found there is nothing to compare, and n is still 0, which would index
          // before the vector.
          continue;
        }
      }
      if (n > count) {
        Say(name, "field " + std::to_string(n) + " is missing (" + KindName(nd.K) + " is needed)");
        // Must leave before the vector is indexed with a number past its end.
        continue;
      }
      const FieldSource& s = f->Fields[n - 1];
      // The tests from here on are independent, so one field can bring several messages. The
      // message names the declared type, so a calculated field appears under its own type and not
      // under that of its result.
      if (!Fits(s, nd.K))
        Say(name, FieldText(*f, n) + " is of type " + TypeNameOf(s.FieldType) +
                      ", the program needs " + KindName(nd.K));
      if (nd.Byte >= 0 && Offset(*f, n) != nd.Byte)
        Say(name, FieldText(*f, n) + " starts at byte " + std::to_string(Offset(*f, n)) +
                      ", the program reads it at byte " + std::to_string(nd.Byte));
      if (nd.Width >= 0 && s.StoreLen != nd.Width)
        Say(name, FieldText(*f, n) + " stores " + std::to_string(s.StoreLen) +
                      " bytes, the program needs " + std::to_string(nd.Width));
      // Asks only that some formula is present. Whether its names exist is examined by Formulas.
      if (nd.Formula && s.Formula.empty()) Say(name, FieldText(*f, n) + " has no formula");
    }
  }

  // A button whose key the keyboard can give.
  static bool Pressable(const FieldSource& s) {
    // Extra holds the key number on either side of zero. Zero means no key, and anything beyond
    // 255 in either direction is refused.
    return s.FieldType == 24 &&
           ((s.Extra >= 1 && s.Extra <= 255) || (s.Extra <= -1 && s.Extra >= -255));
  }

  // A question: field 1 is the affirmative button.
  void Question(const std::string& name) {
    const FormImage* f = Get(name);
    if (!f) return;
    // The empty test comes first because the rest reads Fields[0]. The affirmative button is
    // recognised by its place, so moving it from first position breaks the question even if its
    // key stays the same.
    if (f->Fields.empty() || f->Fields[0].FieldType != 24)
      Say(name, "field 1 must be the button of the affirmative answer");
    else if (!Pressable(f->Fields[0]))
      Say(name, FieldText(*f, 1) + " has no key the operator can press");
    // A question must also satisfy the rules of a message, so a form whose only button has no key
    // gets a message from each of the two checks.
    Message(name);
  }

  // A message: a button to press and a field the editor can wait on.
  void Message(const std::string& name) {
    const FormImage* f = Get(name);
    if (!f) return;
    // One field may satisfy both conditions: an unprotected button with a valid key is enough. If
    // both are lacking, only the missing button is reported.
    bool button = false, rest = false;
    for (const auto& s : f->Fields) {
      if (Pressable(s)) button = true;
      if (s.Protected == 0) rest = true;
    }
    if (!button)
      Say(name, "has no button whose key the operator can press");
    else if (!rest)
      Say(name, "every field is protected, so the editor has no field to wait on");
  }

  // Formulas: every name in them is a field of the form (or a word of the
  // evaluator), and no field depends on itself, directly or through others;
  // the recalculation would never end on such a cycle.
  void Formulas(const FormImage& f) {
    // These words are compared in upper case, so sin and SIN both pass, while field names must
    // match exactly as written.
    static const std::set<std::string> words = {
        "ARCSINH", "ARCCOSH", "ARCTANH", "ARCSECH", "ARCCSCH", "ARCCOTH", "ARCSIN",
        "ARCCOS",  "ARCSEC",  "ARCCSC",  "ARCCOT",  "SINH",    "TANH",    "SECH",
        "CSCH",    "COTH",    "SEC",     "CSC",     "COT",     "SIN",     "COS",
        "TAN",     "ATN",     "LOG",     "EXP",     "SQR",     "CLG",     "ABS",
        "NOT",     "PI",      "AND",     "OR",      "MOD",     "@TODAY",  "E"};
    std::map<std::string, int> number;
    for (size_t i = 0; i < f.Fields.size(); ++i) {
      std::string n = f.Fields[i].FieldName;
      while (!n.empty() && n.back() == ' ') n.pop_back();
      // Of fields that share a name the first keeps it, so a formula naming it leads to the
      // earliest one. General reports the repetition.
      if (!n.empty() && !number.count(n)) number[n] = static_cast<int>(i + 1);
    }
    // One slot more than there are fields, so the 1-based field numbers index it directly. Slot 0
    // stays empty.
    std::vector<std::set<int>> uses(f.Fields.size() + 1);
    // Accepts digits, colon, semicolon and everything from the question mark up, which takes in
    // letters, the @ of @TODAY and all bytes from 128 on. The gap at 60 to 62 keeps the signs <, =
    // and > as separators. The unsigned parameter matters: as negative values the high bytes would
    // fail the test.
    auto nameChar = [](unsigned char c) { return (c >= 48 && c <= 59) || c >= 63; };
    for (size_t i = 0; i < f.Fields.size(); ++i) {
      const std::string& t = f.Fields[i].Formula;
      bool quoted = false;
      // The loop has no step of its own, so each path through the body must move p forward or it
      // would not end.
      for (size_t p = 0; p < t.size();) {
        unsigned char c = static_cast<unsigned char>(t[p]);
        // Text between quotes is skipped, so words inside a literal are not taken for field names.
        if (c == '"') {
          quoted = !quoted;
          ++p;
          continue;
        }
        if (quoted || !nameChar(c)) {
          ++p;
          continue;
        }
        size_t q = p;
        while (q < t.size() && nameChar(static_cast<unsigned char>(t[q]))) ++q;
        std::string word = t.substr(p, q - p);
        p = q;
        // The point is a separator, so 2.5E3 arrives as 2 and 5E3, and both are dropped here. In
        // 1.E+5 the E stands alone and passes because the word list holds it.
        if (word[0] >= '0' && word[0] <= '9') continue;  // a number (its exponent letter included)
        auto it = number.find(word);
        if (it != number.end()) {
          // Records that field i + 1 reads the named field. Fields are looked up before the
          // evaluator's words, so a field called LOG counts as a dependency and not as the
          // function.
          uses[i + 1].insert(it->second);
          continue;
        }
        std::string upper = word;
        for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        bool known = words.count(upper) > 0;
        // SIN30 begins with SIN and goes on with a digit, so it is accepted. SINX goes on with a
        // letter and is reported unless a field has that name. The size comparison keeps the index
        // inside the word.
        for (const auto& w : words)  // a function written against its argument, SIN30
          if (!known && upper.rfind(w, 0) == 0 && upper.size() > w.size() &&
              std::isdigit(static_cast<unsigned char>(upper[w.size()])))
            known = true;
        if (!known)
          Say(f.Name, FieldText(f, static_cast<int>(i + 1)) + ": its formula names " + word +
                          ", which is no field of the form");
      }
    }
    // Depth-first search for a field reaching itself.
    std::vector<int> state(f.Fields.size() + 1, 0);  // 0 new, 1 on the path, 2 done
    // A std::function, because the lambda has to call itself by name.
    std::function<bool(int)> reaches = [&](int n) -> bool {
      state[n] = 1;
      for (int m : uses[n]) {
        // Meeting a field still on the current path closes a cycle. If fields 1 and 2 read each
        // other, the search goes from 1 to 2 and finds 1 in state 1. A field that reads itself is
        // caught in the same way at the first step.
        if (state[m] == 1) return true;
        if (state[m] == 0 && reaches(m)) return true;
      }
      // Marks a field from which no cycle can be reached, so later searches skip it and shared
      // dependencies are walked only once.
      state[n] = 2;
      return false;
    };
    for (size_t i = 1; i <= f.Fields.size(); ++i) {
      if (state[i] != 0) continue;
      if (reaches(static_cast<int>(i))) {
        Say(f.Name, FieldText(f, static_cast<int>(i)) +
                        ": its formula depends on itself through a cycle of formulas");
        // Must stop here: a successful search leaves its path in state 1, and a further search
        // would take those leftovers for cycles. At most one cycle is therefore reported for each
        // form.
        return;
      }
    }
  }

  // What every form needs: rows, names, limits, stored sizes, formulas.
  void General(const FormImage& f) {
    Formulas(f);
    if (f.Bottom > 25)
      Say(f.Name, "the screen reaches row " + std::to_string(f.Bottom) +
                      ", below the 25 rows of the display");
    std::set<std::string> names;
    for (size_t i = 0; i < f.Fields.size(); ++i) {
      const FieldSource& s = f.Fields[i];
      int n = static_cast<int>(i + 1);
      std::string trimmed = s.FieldName;
      while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\0'))
        trimmed.pop_back();
      // An unnamed field is not put in the set, so several of them are each reported as nameless
      // and not as duplicates of one another.
      if (trimmed.empty())
        Say(f.Name, "field " + std::to_string(n) + " has no name");
      else if (!names.insert(trimmed).second)
        Say(f.Name, FieldText(f, n) + ": the name is used by an earlier field");
      int t = Effective(s);
      // Both limits at zero is what a field has when none were given. One limit of zero is fine,
      // as in 0 to 100. This case and the next exclude each other, because 0 is not above 0.
      if (NeedsLimits(t) && s.MinValue == 0 && s.MaxValue == 0)
        Say(f.Name, FieldText(f, n) + " has no limits (0 to 0 refuses every value)");
      if (NeedsLimits(t) && s.MinValue > s.MaxValue)
        Say(f.Name, FieldText(f, n) + " has its lowest limit above its highest");
      // Zero or more is the size the type dictates. A negative result means the stored bytes are
      // the screen text, so the length must equal the width. Both end columns count: columns 10 to
      // 17 make 17 - 10 + 1 = 8 bytes.
      int fixed = FixedStoreLen(t);
      if (fixed >= 0 && s.StoreLen != fixed && s.FieldType != 24)
        Say(f.Name, FieldText(f, n) + " stores " + std::to_string(s.StoreLen) +
                        " bytes, its type needs " + std::to_string(fixed));
      // A field that stores nothing is one the program keeps in a file of its
      // own beside the record (a record with no room left for it).
      if (fixed < 0 && s.StoreLen != 0 && s.StoreLen != s.RightCol - s.LeftCol + 1)
        Say(f.Name, FieldText(f, n) + " stores " + std::to_string(s.StoreLen) + " bytes but is " +
                        std::to_string(s.RightCol - s.LeftCol + 1) + " wide");
    }
  }
};

}  // namespace

std::vector<std::string> CheckLibrary(const LibraryContents& lib) {
  Checker c;
  for (const auto& f : lib.Forms) {
    // The repetition is noted before the entry is replaced. The later form then serves the checks
    // by name, while General still examines both.
    if (c.forms.count(f.Name)) c.Say(f.Name, "the form is in the library twice");
    c.forms[f.Name] = &f;
  }
  // The limit is 131072 bytes, and a library of exactly that size passes. This problem belongs to
  // no single form, so it goes into the list without a form name.
  if (lib.QslBytes > size_t{128} * 1024)
    c.problems.push_back("the screen library is " + std::to_string(lib.QslBytes) +
                         " bytes, more than 128 KiB");
  for (const auto& name : RequiredFormNames())
    if (!c.forms.count(name)) c.Say(name, "the form is missing from the library");
  for (const auto& f : lib.Forms) c.General(f);

  // clang-format off
  const Kind T = Kind::Text, Z = Kind::Zip, P = Kind::Phone, N8 = Kind::Num8, D = Kind::Date;
  // Master files read by position (keys first).
  c.Length("WBCUST", 134);
  // The key is field 2 at byte 1, behind a first field of one byte. Bytes 9 to 10, 110 to 119 and
  // 126 to 133 are not described here; only the total length covers them.
  c.Needs("WBCUST", {{2, 1, 8, T}, {0, 11, 32, T}, {0, 43, 32, T}, {0, 75, 14, T}, {0, 89, 2, T},
                     {0, 91, 9, Z}, {0, 100, 10, P}, {0, 120, 6, T}});
  c.Length("EMPLOYE", 234);
  c.Needs("EMPLOYE", {{2, 1, 8, T}, {0, 11, 33, T}, {0, 44, 33, T}, {0, 102, 10, P},
                      {0, 121, 8, N8}});
  c.Length("PRODUCT", 146);
  // Here the key is field 1 at byte 0. The last entry ends at 138 + 8 = 146, the full record
  // length.
  c.Needs("PRODUCT", {{1, 0, 8, T}, {0, 8, 30, T}, {0, 100, 8, N8}, {0, 110, 8, N8},
                      {0, 134, 4, Kind::Long}, {0, 138, 8, N8}});
  c.Length("VENDOR", 205);
  c.Needs("VENDOR", {{1, 0, 8, T}, {0, 8, 33, T}, {0, 41, 30, T}, {0, 71, 30, T},
                     {0, 101, 14, T}, {0, 115, 2, T}, {0, 117, 9, Z}});
  c.Length("MARKUP", 14);
  // These three entries cover the record without a gap: 1 + 5 + 8 = 14 bytes.
  c.Needs("MARKUP", {{1, 0, 1, Kind::Any}, {2, 1, 5, T}, {0, 6, 8, N8}});
  c.Length("WORKMAN", 44);
  c.Needs("WORKMAN", {{1, 0, 1, Kind::Any}, {2, 1, 5, T}, {0, 6, 30, T}, {0, 36, 8, N8}});
  // Only the key is demanded, so the rest of this record may change without a complaint from this
  // table.
  c.Needs("SERVICE", {{1, 0, 4, T}});
  // Job-cost entries.
  c.Length("LABEXP", 256);
  // Fields 11 to 15 carry no offset, but their widths fix them: field 10 ends at 116, and 7 + 5 +
  // 8 + 5 + 30 more bytes reach 171, where field 16 must start. Changing one of these widths moves
  // everything behind it.
  c.Needs("LABEXP", {{1, 0, 1, Kind::Any}, {2, 1, 8, T}, {3, 9, 2, D}, {4, 11, 32, T},
                     {5, 43, 32, T}, {6, 75, 14, T}, {7, 89, 2, T}, {8, 91, 9, Z},
                     {9, 100, 10, P}, {10, 110, 6, T}, {11, -1, 7, Kind::Any}, {12, -1, 5, T},
                     {13, -1, 8, N8}, {14, -1, 5, T}, {15, -1, 30, T}, {16, 171, 8, N8},
                     {17, 179, 8, T}, {18, 187, 32, T}, {19, 219, 8, N8},
                     {0, 227, 4, Kind::Single}, {0, 231, 8, N8, true}, {0, 239, 8, N8},
                     {0, 247, 8, N8, true}, {0, 255, 1, Kind::Any}});
  c.Length("MATEXP", 190);
  // The first ten fields are laid out as in LABEXP. Buttons 11 and 13 to 15 must store 0 bytes, so
  // field 12 starts at 116 and field 16 at 121, straight after its 5 bytes. From byte 129 on the
  // fields are found by offset, so their numbers may vary.
  c.Needs("MATEXP", {{1, 0, 1, Kind::Any}, {2, 1, 8, T}, {3, 9, 2, D}, {4, 11, 32, T},
                     {5, 43, 32, T}, {6, 75, 14, T}, {7, 89, 2, T}, {8, 91, 9, Z},
                     {9, 100, 10, P}, {10, 110, 6, T}, {11, -1, 0, Kind::Button},
                     {12, 116, 5, T}, {13, -1, 0, Kind::Button}, {14, -1, 0, Kind::Button},
                     {15, -1, 0, Kind::Button}, {16, 121, 8, N8}, {0, 129, 8, T},
                     {0, 169, 8, N8}, {0, 181, 8, N8, true}, {0, 189, 1, Kind::Any}});
  // Documents.
  c.Length("INVOI", 799);
  {
    // Most entries fix only number and kind, since -1 leaves place and width open. The tail is
    // exact: field 61 fills bytes 790 to 797 and field 62 is the single byte 798, which completes
    // 799.
    std::vector<Need> inv = {{1, 0, 10, T}, {2, 10, 2, D}, {3, 12, 8, T}, {4, -1, -1, T},
                             {5, -1, -1, T}, {7, -1, -1, T}, {8, -1, -1, T}, {9, -1, 9, T},
                             {10, -1, -1, T}, {11, -1, -1, T}, {12, -1, -1, T},
                             {58, -1, 8, N8, true}, {60, -1, 8, N8, true},
                             {61, 790, 8, N8, true}, {62, 798, 1, Kind::Any}};
    for (int j = 0; j < 8; ++j) {
      // Eight groups of five fields begin at 18. The last starts at 18 + 5 * 7 = 53 and ends with
      // field 57, just before the formula field 58. Adding a field to a group shifts all later
      // numbers.
      int k = 18 + 5 * j;
      inv.push_back({k, -1, -1, T});
      inv.push_back({k + 1, -1, -1, T});
      inv.push_back({k + 2, -1, -1, Kind::Numeric});
      inv.push_back({k + 3, -1, 8, N8});
      inv.push_back({k + 4, -1, -1, Kind::Numeric, true});
    }
    inv.push_back({59, -1, -1, Kind::Numeric});
    c.Needs("INVOI", inv);
  }
  {
    std::vector<Need> po = {{1, 0, 10, T}, {4, -1, -1, T}, {5, -1, -1, T}, {6, -1, -1, T},
                            {7, -1, -1, T}, {8, -1, -1, T}, {9, -1, -1, T}, {10, -1, 9, T},
                            {19, -1, -1, Kind::Numeric}, {55, -1, -1, Kind::Numeric, true},
                            {56, -1, -1, Kind::Numeric, true}, {57, -1, -1, Kind::Numeric, true}};
    for (int j = 0; j < 7; ++j) {
      // Seven groups of five run from field 20 to field 54, just before the formula fields 55 to
      // 57. The first two fields of a group carry no demand.
      int k = 20 + 5 * j;
      po.push_back({k + 2, -1, -1, Kind::Numeric});
      po.push_back({k + 3, -1, -1, Kind::Numeric});
      po.push_back({k + 4, -1, -1, Kind::Numeric, true});
    }
    c.Needs("PURCH", po);
  }
  // Receipts, payments, inventory received.
  {
    std::vector<Need> rc = {{1, 0, 5, T}, {3, -1, -1, T}, {4, -1, -1, T}, {5, -1, -1, T},
                            {7, -1, -1, T}, {8, -1, -1, T}, {9, -1, 9, Z}, {10, -1, -1, Kind::Any}};
    for (int j = 0; j < 8; ++j) {
      // Groups of five begin at 13, and the last at 48. Only the first three fields of each are
      // checked, so the last two are free.
      int k = 13 + 5 * j;
      rc.push_back({k, -1, 10, T});
      rc.push_back({k + 1, -1, 10, T});
      rc.push_back({k + 2, -1, 8, N8});
    }
    c.Needs("CUSTREC", rc);
  }
  // Field 9 must be 9 bytes of plain text here. A ZIP+4 field, which CUSTREC demands at the same
  // number, would be refused.
  c.Needs("VENDPAY", {{1, 0, 5, T}, {3, -1, -1, T}, {4, -1, -1, T}, {5, -1, -1, T},
                      {6, -1, -1, T}, {7, -1, -1, T}, {8, -1, -1, T}, {9, -1, 9, T}});
  {
    std::vector<Need> mr = {{3, -1, -1, T}, {4, -1, -1, T}, {5, -1, -1, T}, {6, -1, -1, T},
                            {7, -1, -1, T}, {8, -1, -1, T}, {9, -1, 9, T}};
    for (int j = 0; j < 7; ++j) {
      // The groups have six fields: the first starts at 22 and the last at 22 + 6 * 6 = 58, ending
      // with field 63. The fourth field of each group is left unchecked.
      int k = 22 + 6 * j;
      mr.push_back({k, -1, -1, T});
      mr.push_back({k + 1, -1, -1, T});
      mr.push_back({k + 2, -1, -1, Kind::Numeric});
      mr.push_back({k + 4, -1, 8, N8});
      mr.push_back({k + 5, -1, -1, Kind::Numeric, true});
    }
    c.Needs("MERCREC", mr);
  }
  // clang-format on
  // Next numbers: one text field of the number width.
  for (auto [name, width] : std::vector<std::pair<std::string, int>>{
           {"INVOINO", 10}, {"PURCHNO", 10}, {"RECEPNO", 5}, {"VENPANO", 5}, {"CHGORDNO", 6}}) {
    const FormImage* f = c.Get(name);
    if (!f) continue;
    // The count catches an additional field even if it stores nothing, such as a button, which the
    // record length alone would not show.
    if (f->Fields.size() != 1)
      c.Say(name, "has " + std::to_string(f->Fields.size()) + " fields, the program needs one");
    c.Needs(name, {{1, 0, width, T}});
    c.Length(name, width);
  }
  // Company record, report parameters, record number prompt.
  if (const FormImage* f = c.Get("COMPINF"); f && f->Fields.size() < 7)
    c.Say("COMPINF", "has fewer than the 7 fields shown on opening");
  // Order and type are fixed here, but not offsets or widths: text first, then two dates.
  c.Needs("LABEXPRE", {{1, -1, -1, T}, {2, -1, -1, D}, {3, -1, -1, D}});
  c.Needs("MATEXPRE", {{1, -1, -1, T}, {2, -1, -1, D}, {3, -1, -1, D}});
  if (const FormImage* f = c.Get("RETRIEVE")) {
    int inputs = 0;
    for (const auto& s : f->Fields)
      if (s.FieldType != 24) ++inputs;
    // The empty test guards the reads of Fields[0]. Since field 1 is no button and just one field
    // is not a button, field 1 must be that input. Further buttons are allowed.
    if (f->Fields.empty() || f->Fields[0].FieldType == 24 || inputs != 1 ||
        f->Fields[0].Protected != 0)
      c.Say("RETRIEVE", "must have one input field, field 1, for the record number");
  }
  // Questions and messages.
  for (const char* q : {"SAVENOW", "PRINTRE", "NOPRODIN", "VOIDASK", "DELASK", "PROGPDF"})
    c.Question(q);
  // Forms already checked as questions are not repeated here, because Question calls Message
  // itself and a second listing would double its reports.
  for (const char* m :
       {"PDFDONE",  "PDFFAIL",  "NOREC",    "NORECS",  "PRODEXE",  "CUSTEXE", "EMPLEXE",
        "WORKEXE",  "MARKEXE",  "VENDEXE",  "SERVEXE", "NOCUST",   "NOMARK",  "NOWORK",
        "NOEMPL",   "NOVEND",   "NEEDCODE", "EC53",    "EC27",     "EC67",    "EC63",
        "EC07",     "EC11",     "EC14",     "EC25",    "EC62",     "EC75",    "EC99",
        "BILLACCT", "BILLNONE", "BILLLEFT", "OVERBAL", "OVERRCVD", "EC24",    "BILLEDON",
        "NEEDBILL", "NUMFORM",  "NUMINUSE", "HISTMSG", "NOTDONE",  "JOBEXE",  "NOJOB",
        "LOWSTOCK", "NOPOOPEN", "OVERBILL", "VTAXEXE", "INUSE",    "EC88"})
    c.Message(m);
  return c.problems;
}

}  // namespace warble::formtool
