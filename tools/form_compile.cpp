// Compilation of form sources into the library pair through the one writer.
#include "tools/form_compile.h"

#include <filesystem>
#include <map>

#include "tools/library_reader.h"

namespace warble::formtool {

FieldDef ToFieldDef(const FieldSource& field) {
  // Raw bytes win outright: when they are present, none of the readable members below reach the
  // record. The view covers exactly 64 bytes, so Raw must hold at least that many.
  if (field.Raw)
    return DecodeFieldDef(std::string_view(reinterpret_cast<const char*>(field.Raw->data()), 64));
  FieldDef d;
  d.Start = field.Start;
  d.Row = field.Row;
  d.LeftCol = field.LeftCol;
  d.RightCol = field.RightCol;
  d.StoreLen = field.StoreLen;
  d.FieldType = field.FieldType;
  for (int k = 0; k < 8; ++k) {
    d.TypeChars[k] = static_cast<char>(field.TypeChars[k]);
    d.CurrencyText[k] = static_cast<char>(field.CurrencyText[k]);
  }
  d.Reserved = field.Reserved;
  d.FieldName = MakeText8(field.FieldName);
  d.Decimals = field.Decimals;
  // The source's Reserved2 lands in DataFileNo, so a "reserved2" line in a dump is what sets this
  // member.
  d.DataFileNo = field.Reserved2;
  d.Protected = field.Protected;
  d.Extra = field.Extra;
  d.MinValue = field.MinValue;
  d.MaxValue = field.MaxValue;
  return d;
}

LibraryForm ToLibraryForm(const FormImage& f) {
  LibraryForm out;
  out.Name = f.Name;
  out.Effect = f.Effect;
  out.DesignedRows = f.Rows;
  // One cell for each byte of Chars. Attrs is read with the same index, so it must be at least as
  // long as Chars.
  std::vector<ImageCell> cells(f.Chars.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    cells[k].ch = static_cast<uint8_t>(f.Chars[k]);
    cells[k].attr = static_cast<uint8_t>(f.Attrs[k]);
  }
  out.Image = PackScreenImage(f.Top, f.Left, f.Bottom, f.Right, cells);
  // The three lists grow together. A field without help or formula still adds an empty entry, so
  // index i means the same field in each list.
  for (const auto& s : f.Fields) {
    out.Fields.push_back(ToFieldDef(s));
    out.HelpTexts.push_back(s.Help);
    out.Formulas.push_back(s.Formula);
  }
  return out;
}

std::vector<FormImage> ParseSourceFiles(const std::vector<std::string>& files) {
  std::vector<FormImage> forms;
  std::map<std::string, std::string> seen;
  for (const auto& file : files) {
    FormImage f = ParseFormSource(ReadWholeFile(file), file);
    auto it = seen.find(f.Name);
    if (it != seen.end())
      throw SourceError(file, 0, "form " + f.Name + " is already defined in " + it->second);
    // The name is stored before the move below, which may leave f.Name empty.
    seen[f.Name] = file;
    forms.push_back(std::move(f));
  }
  return forms;
}

std::vector<std::string> ReadListFile(const std::string& listPath) {
  std::string text = ReadWholeFile(listPath);
  std::filesystem::path dir = std::filesystem::path(listPath).parent_path();
  std::vector<std::string> files;
  size_t p = 0;
  while (p < text.size()) {
    size_t q = text.find('\n', p);
    // A last line without a newline ends at the end of the text, and p then passes text.size() and
    // stops the loop.
    if (q == std::string::npos) q = text.size();
    std::string line = text.substr(p, q - p);
    p = q + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Trailing blanks are already gone, so a blank line finds nothing here. A "#" counts only as
    // the first non-blank character; later in the line it stays part of the file name.
    size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos || line[a] == '#') continue;
    // Joining with "/" lets an absolute path in the list replace dir.
    files.push_back((dir / line.substr(a)).string());
  }
  return files;
}

std::vector<LibraryForm> ToLibraryForms(const std::vector<FormImage>& forms) {
  std::vector<LibraryForm> lib;
  lib.reserve(forms.size());
  for (const auto& f : forms) lib.push_back(ToLibraryForm(f));
  return lib;
}

void EncodeLibrary(const std::vector<FormImage>& forms, std::string& qsl, std::string& qfl) {
  // Both encoders get the same list, so the two files describe the same forms in the same order.
  const std::vector<LibraryForm> lib = ToLibraryForms(forms);
  qsl = EncodeScreenLibrary(lib);
  qfl = EncodeFormDefinitions(lib);
}

}  // namespace warble::formtool
