// The warble-forms tool: the source parser (positions from placeholders,
// errors naming file and line), the check of a library against what the
// program needs (on the shipped library and on deliberately broken copies of
// its sources), and dump -> compile giving the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/field_model.h"
#include "tools/form_check.h"
#include "tools/form_compile.h"
#include "tools/form_dump.h"
#include "tools/form_source.h"
#include "tools/library_reader.h"

namespace warble::formtool {
namespace {

// The directory of the shipped form sources, defined by the build. Compile() reads forms.list from
// it and the malformed-source test reads LABEXP.form directly, so both follow the sources as they
// are edited.
const std::string kData = WARBLE_FORMS_DATA;

// A small form source around the given screen rows and field lines.
std::string Source(const std::string& screen, const std::string& fields,
                   const std::string& head = "") {
  return "form TEST\n" + head + "screen\n" + screen + "end\n" + fields;
}

// One refused source. The what text only labels failures, line is the 1-based line the error must
// name, and message needs to be just a part of the error text, so wording around it may change.
struct ErrorCase {
  const char* what;
  std::string text;
  int line;
  const char* message;
};

TEST(FormSourceTest, ErrorsNameTheFileAndTheLine) {
  const std::string box =
      "┌──────────────────────┐\n│ Qty {QTY___}  {D_}   │\n└──────────────────────┘\n";
  std::vector<ErrorCase> cases = {
      {"no placeholder", Source(box, "field QTY single\n  limits 0 9\nfield NAME text\n"), 9,
       "field NAME has no placeholder"},
      {"name used twice", Source(box, "field QTY single\n  limits 0 9\nfield QTY text\n"), 9,
       "field name QTY is used twice (first on line 7)"},
      {"number without limits", Source(box, "field QTY single\n  help How many.\n"), 7,
       "field QTY is single and needs limits"},
      {"unknown type", Source(box, "field QTY decimal\n"), 7, "unknown field type \"decimal\""},
      {"date too narrow",
       Source(box, "field QTY single\n  limits 0 9\nfield D date\n  limits 0 9\n"), 9,
       "field D of type date must be 10 wide, not 4"},
      {"button without key", Source(box, "field QTY button\n"), 7, "button QTY has no key"},
      {"logical without letters",
       Source(box, "field D logical\n  at 2 16 1\nfield QTY single\n  limits 0 1\n"), 7,
       "needs its two letters"},
      {"text found twice",
       Source(box, "field QTY single\n  limits 0 9\nfield A text\n  after \"─\" 1\n"), 9,
       "on the screen more than once"},
      {"screen below its rows", Source(box, "", "rows 2\n"), 3, "beyond the 2 rows"},
      {"unknown word", Source(box, "field QTY single\n  limits 0 9\n  colour 7\n"), 9,
       "unknown word \"colour\""},
      {"colour outside", Source(box, "colours\n  area 9 1 9 5 1F\nend\n"), 8,
       "outside the painted screen"},
      {"unclosed screen", "form TEST\nscreen\n│ x │\n", 2, "no \"end\" line"},
      {"line end in help", Source(box, "field QTY single\n  limits 0 9\n  help \"one\\x0Dtwo\"\n"),
       9, "cannot hold a line end"},
      {"short reserved", Source(box, "field QTY single\n  limits 0 9\n  reserved 01\n"), 9,
       "eight hex digits"},
  };
  for (const auto& c : cases) {
    try {
      // Reaching the next statement means the source was accepted. ADD_FAILURE records that
      // without leaving the loop, so the remaining cases still run. An exception of another type
      // is not caught here and fails the whole test.
      ParseFormSource(c.text, "case.form");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const SourceError& e) {
      EXPECT_EQ(e.File(), "case.form") << c.what;
      EXPECT_EQ(e.Line(), c.line) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
      // Searching backwards from position 0 can match only at the start, so this demands that the
      // message begins with "case.form:LINE: ", not merely that it contains it.
      EXPECT_EQ(std::string(e.what()).rfind("case.form:" + std::to_string(c.line) + ": ", 0), 0u)
          << e.what();
    }
  }
}

// Follows one source through placement, storage and painting. The fields get their positions in
// four ways: QTY from its placeholder, OK from the text before it, SAVE from the text it covers
// and PRICE from explicit numbers.
TEST(FormSourceTest, FieldsTakeTheirPlaceFromTheScreen) {
  std::string text =
      "form TEST\norigin 5 11\nscreen\n"
      "┌────────────────────────┐\n"
      "│ Qty {QTY___} Ok (Y/N)  │\n"
      "│ [ Save ]               │\n"
      "└────────────────────────┘\n"
      "end\ncolours\n  default 17\n  fields 30\n  buttons 70\nend\n"
      "field QTY single\n  limits 0 99\n  help How many.\n"
      "field OK logical\n  after \"(Y/N) \" 1\n  chars \"Y/N\"\n"
      "field SAVE button\n  over \"[ Save ]\"\n  key F3\n"
      "field PRICE currency\n  at 8 12 9\n  limits 0 5\n  formula QTY*2\n";
  FormImage f = ParseFormSource(text, "t.form");
  // The origin is the 1-based screen position of the first drawn cell. Four rows from row 5 end at
  // row 8, and 26 columns from column 11 end at column 36. A box character is several bytes in the
  // source but counts as one column.
  EXPECT_EQ(f.Top, 5);
  EXPECT_EQ(f.Left, 11);
  EXPECT_EQ(f.Bottom, 8);
  EXPECT_EQ(f.Right, 36);
  ASSERT_EQ(f.Fields.size(), 4u);
  const FieldSource& qty = f.Fields[0];
  EXPECT_EQ(qty.Row, 6);
  // The opening brace is the seventh cell of its row, so the offset is 6. The placeholder {QTY___}
  // is 8 cells with both braces, which puts the last column 7 further on, at 24.
  EXPECT_EQ(qty.LeftCol, 11 + 6);
  EXPECT_EQ(qty.RightCol, 11 + 6 + 7);
  EXPECT_EQ(qty.StoreLen, 4);
  EXPECT_EQ(qty.FieldType, kSingleField);
  // The source names no number of decimals for QTY, so this pins the default of a single field.
  EXPECT_EQ(qty.Decimals, 2);
  EXPECT_EQ(qty.Help, "How many.");
  // The placeholder is painted over with blanks in the fields' colour.
  int w = f.Width();
  // Cells are stored row by row from the top left corner, one byte each in Chars and Attrs. For
  // QTY this is row offset 1 times width 26 plus column offset 6, so cell 32.
  size_t at = (qty.Row - f.Top) * w + (qty.LeftCol - f.Left);
  EXPECT_EQ(f.Chars.substr(at, 8), std::string(8, ' '));
  EXPECT_EQ(static_cast<uint8_t>(f.Attrs[at]), 0x30);
  // The cell just left of the field must keep the default colour, which shows that the field
  // colour starts exactly at the field's first column.
  EXPECT_EQ(static_cast<uint8_t>(f.Attrs[at - 1]), 0x17);
  const FieldSource& ok = f.Fields[1];
  EXPECT_EQ(ok.Row, 6);
  // "(Y/N) " ends at column offset 23, so the field starts at offset 24, screen column 35, one
  // cell before the right border.
  EXPECT_EQ(ok.LeftCol, 11 + 24);
  EXPECT_EQ(ok.StoreLen, 1);
  EXPECT_EQ(ok.TypeChars[0], 'Y');
  EXPECT_EQ(ok.TypeChars[2], 'N');
  const FieldSource& save = f.Fields[2];
  EXPECT_EQ(save.Row, 7);
  EXPECT_EQ(save.RightCol - save.LeftCol + 1, 8);
  // A function key is held as its negated scan code, and F3 has scan code 61. A button stores
  // nothing in the record, hence the length of 0 below.
  EXPECT_EQ(save.Extra, -61);
  EXPECT_EQ(save.StoreLen, 0);
  size_t b = (save.Row - f.Top) * w + (save.LeftCol - f.Left);
  EXPECT_EQ(f.Chars.substr(b, 8), "[ Save ]");  // a button keeps its painted text
  EXPECT_EQ(static_cast<uint8_t>(f.Attrs[b]), 0x70);
  const FieldSource& price = f.Fields[3];
  // Start is the 1-based position in the data record. QTY takes bytes 1 to 4, OK takes byte 5 and
  // the button none, so PRICE begins at byte 6.
  EXPECT_EQ(price.Start, 1 + 4 + 1);
  EXPECT_EQ(price.Formula, "QTY*2");
  EXPECT_EQ(price.MaxValue, 5);
}

// The shipped sources, optionally with one text replaced in one file and
// files left out; compiled and read back as the tool's check reads a library.
LibraryContents Compile(
    const std::map<std::string, std::pair<std::string, std::string>>& edits = {},
    const std::vector<std::string>& leaveOut = {}, std::vector<FormImage>* parsed = nullptr) {
  // The forms pass through the encoder and decoder instead of going straight to the check, so the
  // tests see what a library file really holds. Callers that want to alter forms or encode them
  // themselves take the parsed list through the last parameter.
  std::vector<FormImage> forms;
  for (const auto& file : ReadListFile(kData + "/forms.list")) {
    // Edits and omissions are keyed by bare file name. Without a slash, find_last_of gives npos,
    // and adding 1 wraps it to 0, so the whole name is kept.
    std::string base = file.substr(file.find_last_of('/') + 1);
    if (std::find(leaveOut.begin(), leaveOut.end(), base) != leaveOut.end()) continue;
    std::string text = ReadWholeFile(file);
    auto e = edits.find(base);
    if (e != edits.end()) {
      size_t at = text.find(e->second.first);
      // An edit that no longer matches its source must stop the test. Otherwise the unbroken form
      // would be compiled and the failure would seem to lie in the check. Only the first match is
      // replaced, so the text to replace has to be long enough to pick out the intended field.
      if (at == std::string::npos) throw std::runtime_error("edit not found in " + base);
      text.replace(at, e->second.first.size(), e->second.second);
    }
    forms.push_back(ParseFormSource(text, base));
  }
  // Copied before encoding, so the caller gets the forms as parsed, with any edits applied and the
  // omitted files absent.
  if (parsed) *parsed = forms;
  std::string qsl, qfl;
  EncodeLibrary(forms, qsl, qfl);
  return DecodeLibrary(qsl, qfl, "test.QSL", "test.QFL");
}

// Matches part of a problem, so a test can give just the beginning of a long message. Other
// problems in the list do not matter here; a test that cares about them checks the size as well.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const auto& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string s;
  for (const auto& p : problems) s += p + "\n";
  return s;
}

TEST(FormCheckTest, ShippedLibraryMeetsEveryRequirement) {
  LibraryContents lib = ReadLibrary(WARBLE_BUILT_QSL);
  std::vector<std::string> problems = CheckLibrary(lib);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  // The check above covers the forms the program needs; equal counts also rule out additional
  // forms in the library.
  EXPECT_EQ(lib.Forms.size(), RequiredFormNames().size());
  EXPECT_LE(lib.QslBytes, 128u * 1024u);
}

TEST(FormCheckTest, ShippedFormsAreSoundScreens) {
  // Beyond what the program needs: what an operator needs of every form.
  LibraryContents lib = ReadLibrary(WARBLE_BUILT_QSL);
  for (const auto& f : lib.Forms) {
    EXPECT_LE(f.Bottom, 25) << f.Name;
    EXPECT_EQ(f.Rows, 25) << f.Name;
    // Holds for each cell the 1-based number of the field that covers it, or 0 while it is free. A
    // second field on the same cell is therefore reported together with the one it overlaps.
    std::vector<int> owner(f.Chars.size(), 0);
    for (size_t i = 0; i < f.Fields.size(); ++i) {
      const FieldSource& s = f.Fields[i];
      std::string where = f.Name + " field " + std::to_string(i + 1) + " (" + s.FieldName + ")";
      EXPECT_FALSE(s.Help.empty()) << where << " has no help text";
      // These four bounds are assertions because the loop below turns the positions into an index
      // into owner and Chars. A field outside the painted rectangle would make that index wrong or
      // out of range, so the test stops here.
      ASSERT_GE(s.Row, f.Top) << where;
      ASSERT_LE(s.Row, f.Bottom) << where;
      ASSERT_GE(s.LeftCol, f.Left) << where;
      ASSERT_LE(s.RightCol, f.Right) << where;
      std::string painted;
      for (int c = s.LeftCol; c <= s.RightCol; ++c) {
        size_t k = (s.Row - f.Top) * f.Width() + (c - f.Left);
        EXPECT_EQ(owner[k], 0) << where << " overlaps field " << owner[k] << " at column " << c;
        owner[k] = static_cast<int>(i + 1);
        painted += f.Chars[k];
      }
      if (s.FieldType == kButtonField)
        EXPECT_NE(painted.find_first_not_of(' '), std::string::npos)
            << where << ": a button shows its text";
      else
        EXPECT_EQ(painted, std::string(painted.size(), ' '))
            << where << ": an input field is painted blank";
    }
  }
}

TEST(FormCheckTest, BrokenSourcesFailNamingFormAndField) {
  struct Case {
    const char* file;
    std::string from, to;
    const char* message;
  };
  // Each edit breaks one rule and leaves the source acceptable to the parser, so the fault reaches
  // the check. In the first case a currency takes 8 bytes and a single 4, so the customer record
  // shrinks from 134 bytes to 130. In the last, LABOR is computed from TOTAL, which itself depends
  // on LABOR. Field numbers in the messages are 1-based.
  std::vector<Case> cases = {
      {"WBCUST.form", "field CREDIT currency", "field CREDIT single",
       "WBCUST: data record is 130 bytes, the program reads 134"},
      {"SAVENOW.form", "field YES button", "field YES text", "SAVENOW: field 1 must be the button"},
      {"INVOI.form", "field QTY1 single\n  limits -9999 99999", "field QTY1 single\n  limits 0 0",
       "INVOI: field 20 (QTY1) has no limits"},
      {"LABEXP.form", "field HOURS single", "field HOURS double",
       "LABEXP: field 20 (HOURS) is of type double, the program needs a single real"},
      {"LABEXP.form", "field ZIP zip\n", "field ZIP text\n",
       "LABEXP: field 8 (ZIP) is of type text, the program needs a ZIP+4 field"},
      {"MARKUP.form", "field CODE upper\n  after \"Markup code \" 5",
       "field CODE upper\n  after \"Markup code \" 6",
       "MARKUP: field 2 (CODE) stores 6 bytes, the program needs 5"},
      {"INVOINO.form", "field NUMBER text", "field NUMBER upper\n  store 9\n",
       "INVOINO: data record is 9 bytes"},
      {"LABEXP.form", "formula HOURS*PAYRATE", "formula HOURS*PAYRAT",
       "LABEXP: field 21 (LABOR): its formula names PAYRAT, which is no field of the form"},
      {"LABEXP.form", "formula HOURS*PAYRATE", "formula HOURS*TOTAL",
       "LABEXP: field 21 (LABOR): its formula depends on itself through a cycle of formulas"},
  };
  for (const auto& c : cases) {
    LibraryContents lib = Compile({{c.file, {c.from, c.to}}});
    std::vector<std::string> problems = CheckLibrary(lib);
    // Only the expected message is required, since one edit may upset more than one rule. The full
    // list is printed when the message is absent.
    EXPECT_TRUE(Mentions(problems, c.message)) << c.file << " -> " << c.message << "\n"
                                               << Joined(problems);
  }
  // A message whose buttons have no key can never be answered.
  LibraryContents keyless = Compile({{"NOREC.form",
                                      {"key Enter\n  help Press Enter to go on.\n\nfield ESCAPE "
                                       "button\n  over \"[ Esc ]\"\n  key Esc",
                                       "key 0\n  help Press Enter to go on.\n\nfield ESCAPE "
                                       "button\n  over \"[ Esc ]\"\n  key 0"}}});
  // The parser refuses a button with no key line but accepts "key 0", so a message that cannot be
  // answered has to be caught by the check. Both buttons are changed because one usable key would
  // be enough.
  EXPECT_TRUE(
      Mentions(CheckLibrary(keyless), "NOREC: has no button whose key the operator can press"));
}

TEST(FormCheckTest, MissingFormAndDuplicateNameAreReported) {
  LibraryContents missing = Compile({}, {"NOREC.form", "EC63.form"});
  std::vector<std::string> p = CheckLibrary(missing);
  EXPECT_TRUE(Mentions(p, "NOREC: the form is missing from the library")) << Joined(p);
  EXPECT_TRUE(Mentions(p, "EC63: the form is missing from the library")) << Joined(p);
  // Exactly two problems: a missing form is reported once and causes no further complaints about
  // its fields or about other forms.
  EXPECT_EQ(p.size(), 2u) << Joined(p);

  // The parser refuses a duplicate name, so break a parsed form directly.
  std::vector<FormImage> forms;
  // Called only for the parsed forms; the decoded library it returns is not used.
  Compile({}, {}, &forms);
  auto lab = std::find_if(forms.begin(), forms.end(),
                          [](const FormImage& f) { return f.Name == "LABEXP"; });
  ASSERT_NE(lab, forms.end());
  // Index 3 is field 4 in the messages. ACCT already belongs to an earlier field of this form, so
  // the later one is reported. The next field gets an empty name, which is reported separately and
  // not as a duplicate.
  lab->Fields[3].FieldName = "ACCT";
  lab->Fields[4].FieldName = "";
  std::string qsl, qfl;
  EncodeLibrary(forms, qsl, qfl);
  p = CheckLibrary(DecodeLibrary(qsl, qfl, "a.QSL", "a.QFL"));
  EXPECT_TRUE(Mentions(p, "LABEXP: field 4 (ACCT): the name is used by an earlier field"))
      << Joined(p);
  EXPECT_TRUE(Mentions(p, "LABEXP: field 5 has no name")) << Joined(p);
}

TEST(FormCheckTest, LibraryOverTheScreenLimitIsRefused) {
  std::vector<FormImage> forms;
  Compile({}, {}, &forms);
  std::string qsl, qfl;
  EncodeLibrary(forms, qsl, qfl);
  // A screen library grown past 128 KiB fails the check ...
  std::string big = qsl + std::string(size_t{128} * 1024, '\0');
  std::vector<std::string> p = CheckLibrary(DecodeLibrary(big, qfl, "big.QSL", "big.QFL"));
  EXPECT_TRUE(Mentions(p, "more than 128 KiB")) << Joined(p);
  // ... and screens that cannot be packed small enough are not written at all.
  FormImage noisy = forms[0];
  // Neighbouring cells never share a colour, so there are no runs of equal cells for the packing
  // to shorten.
  for (size_t k = 0; k < noisy.Attrs.size(); ++k)
    noisy.Attrs[k] = static_cast<char>(k % 2 ? 0x17 : 0x71);
  for (int n = 0; n < 40; ++n) {
    noisy.Name = "NOISY" + std::to_string(n);
    forms.push_back(noisy);
  }
  // The encoder reports a library it cannot write with std::invalid_argument, while the parser and
  // decoder use SourceError. The tests on scrambled input rely on this difference.
  EXPECT_THROW(EncodeLibrary(forms, qsl, qfl), std::invalid_argument);
}

TEST(FormDumpTest, DumpThenCompileGivesTheSameBytes) {
  std::vector<FormImage> forms;
  Compile({}, {}, &forms);
  std::string qsl, qfl;
  EncodeLibrary(forms, qsl, qfl);
  // The build's own library is these bytes.
  EXPECT_EQ(qsl, ReadWholeFile(WARBLE_BUILT_QSL));
  LibraryContents lib = DecodeLibrary(qsl, qfl, "Warb15.QSL", "Warb15.QFL");
  std::vector<FormImage> again;
  for (const auto& f : lib.Forms) {
    std::string text = DumpForm(f, "Warb15.QSL");
    // Raw records and pokes would also reproduce the bytes, so comparing the libraries would not
    // reveal them. The shipped forms must be expressible in the ordinary words of the source
    // format.
    EXPECT_EQ(text.find(" raw "), std::string::npos) << f.Name << " needed raw records";
    EXPECT_EQ(text.find("\npoke "), std::string::npos) << f.Name << " needed pokes";
    again.push_back(ParseFormSource(text, f.Name + ".form"));
  }
  std::string qsl2, qfl2;
  EncodeLibrary(again, qsl2, qfl2);
  // Screens and fields are compared separately, each byte for byte. The forms were collected in
  // library order, which the encoding depends on.
  EXPECT_EQ(qsl2, qsl);
  EXPECT_EQ(qfl2, qfl);
}

TEST(FormDumpTest, DocsHoldTheCurrentRenderingOfEveryForm) {
  // docs/forms/ is regenerated with the forms_docs target after a form changes.
  LibraryContents lib = ReadLibrary(WARBLE_BUILT_QSL);
  for (const auto& f : lib.Forms) {
    std::string file = std::string(WARBLE_DOCS_FORMS) + "/" + f.Name + ".form";
    std::string kept;
    try {
      // A file that cannot be read throws SourceError. It is turned into a failure for that form
      // alone, so one run lists every missing or outdated file.
      kept = ReadWholeFile(file);
    } catch (const SourceError&) {
      ADD_FAILURE() << file << " is missing";
      continue;
    }
    EXPECT_EQ(kept, DumpForm(f, "Warb15.QSL")) << file << " is out of date";
  }
}

TEST(FormDumpTest, OddBytesSurviveTheRoundTrip) {
  // A one-row screen with one text field. The changes below are made to the parsed form because
  // they include values that plain source text does not readily express, such as a zero byte in a
  // cell and a control character in a formula.
  FormImage f = ParseFormSource(Source("│ {AB} x │\n", "field AB text\n"), "odd.form");
  f.Chars[1] = '\0';              // a cell with no glyph of its own
  f.Chars[2] = 7;                 // the run marker as a character
  f.Fields[0].FieldName = "a b";  // not writable as a plain name
  f.Fields[0].Help = " padded help ";
  f.Fields[0].Formula = std::string("X") + '\x01';
  f.Fields[0].TypeChars[7] = 0;
  f.Fields[0].Reserved = {1, 2, 3, 4};
  std::string qsl, qfl;
  EncodeLibrary({f}, qsl, qfl);
  LibraryContents lib = DecodeLibrary(qsl, qfl, "o.QSL", "o.QFL");
  ASSERT_EQ(lib.Forms.size(), 1u);
  std::string text = DumpForm(lib.Forms[0], "o.QSL");
  FormImage back = ParseFormSource(text, "odd.form");
  std::string qsl2, qfl2;
  EncodeLibrary({back}, qsl2, qfl2);
  // The encoded bytes are compared, not the source text, because the dump may write such values in
  // another form than the original source. The text is printed on failure to show how they were
  // written.
  EXPECT_EQ(qsl2, qsl) << text;
  EXPECT_EQ(qfl2, qfl) << text;
}

TEST(FormSourceTest, MalformedSourcesNeverCrash) {
  // Cut and scrambled copies of a real source: each is either read or refused
  // with a SourceError, never anything worse.
  const std::string text = ReadWholeFile(kData + "/LABEXP.form");
  // The fixed seed makes each run produce the same 400 inputs, so a failure can be repeated by its
  // printed number. The arithmetic is unsigned and wraps at 32 bits by definition.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int n = 0; n < 400; ++n) {
    std::string t = text;
    // Every second copy is also cut, to a length from 0 up to one less than the original; the
    // others keep their full length.
    if (n % 2) t.resize(next() % t.size());
    // The right side of an assignment is evaluated first, so the new byte is drawn before its
    // position. The byte comes from bits 8 to 15 because the lowest bits of such a generator
    // repeat after few draws. The first draw is 3554416254, which gives byte 0x16.
    for (int k = 0; k < 3; ++k) t[next() % t.size()] = static_cast<char>(next() >> 8);
    try {
      FormImage f = ParseFormSource(t, "scrambled.form");
      // What is read is a whole rectangle, and what is encoded reads back.
      ASSERT_EQ(f.Chars.size(), static_cast<size_t>(f.Width()) * f.Height()) << n;
      ASSERT_EQ(f.Attrs.size(), f.Chars.size()) << n;
      std::string qsl, qfl;
      EncodeLibrary({f}, qsl, qfl);
      const LibraryContents back = DecodeLibrary(qsl, qfl, "s.QSL", "s.QFL");
      ASSERT_EQ(back.Forms.size(), 1u) << n;
      EXPECT_EQ(back.Forms[0].Name, f.Name) << n;
      EXPECT_EQ(back.Forms[0].Chars, f.Chars) << n;
      EXPECT_EQ(back.Forms[0].Fields.size(), f.Fields.size()) << n;
    } catch (const SourceError&) {
    } catch (const std::invalid_argument&) {  // the writer refusing a form it cannot store
    }
  }
}

TEST(FormDumpTest, ScrambledLibrariesAreReadOrRefused) {
  std::vector<FormImage> forms;
  Compile({}, {}, &forms);
  // Six forms keep the files small, so four changed bytes are more likely to hit something that
  // matters. The library must hold at least six forms for this range to be valid.
  std::vector<FormImage> few(forms.begin(), forms.begin() + 6);
  std::string qsl, qfl;
  EncodeLibrary(few, qsl, qfl);
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int n = 0; n < 300; ++n) {
    std::string a = qsl, b = qfl;
    // Odd rounds damage the screen file and even rounds the field file, never both, so one half of
    // the pair is always intact. The reference makes the change land in a or b itself.
    std::string& victim = n % 2 ? a : b;
    for (int k = 0; k < 4; ++k) victim[next() % victim.size()] = static_cast<char>(next() >> 8);
    try {
      LibraryContents lib = DecodeLibrary(a, b, "s.QSL", "s.QFL");
      EXPECT_EQ(lib.Forms.size(), few.size()) << n;  // the pair must agree to be read
      // The problems found are of no interest here; the call shows that the check copes with
      // whatever the decoder accepts. The same holds for the dump below, and SourceError is the
      // one exception allowed from any of the three calls.
      CheckLibrary(lib);
      for (const auto& f : lib.Forms) {
        // Every form read is a whole rectangle of cells.
        ASSERT_EQ(f.Chars.size(), static_cast<size_t>(f.Width()) * f.Height()) << n;
        ASSERT_EQ(f.Attrs.size(), f.Chars.size()) << n;
        DumpForm(f, "s.QSL");
      }
    } catch (const SourceError&) {
    }
  }
}

TEST(FormDumpTest, DamagedLibraryIsReportedNotRead) {
  std::vector<FormImage> forms;
  Compile({}, {}, &forms);
  std::string qsl, qfl;
  EncodeLibrary(forms, qsl, qfl);
  // The cuts leave an empty file, a few bytes at the start and half of the screens, each paired
  // with the complete field file.
  for (size_t cut : {size_t{0}, size_t{20}, qsl.size() / 2}) {
    EXPECT_THROW(DecodeLibrary(qsl.substr(0, cut), qfl, "cut.QSL", "cut.QFL"), SourceError) << cut;
  }
  // Now the field file is cut and the screens are whole. substr returns the full text when the
  // length exceeds it, so 700 tests a cut only while the field file is longer than 700 bytes.
  for (size_t cut : {size_t{0}, size_t{11}, size_t{700}}) {
    EXPECT_THROW(DecodeLibrary(qsl, qfl.substr(0, cut), "cut.QSL", "cut.QFL"), SourceError) << cut;
  }
}

}  // namespace
}  // namespace warble::formtool
