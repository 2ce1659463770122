// warble-forms: the screen library tool.
//   warble-forms compile OUT.QSL [--list LIST] [SOURCE.form ...]
//       compiles form sources (in the order given; a list file names them one
//       a line) into OUT.QSL and its .QFL companion.
//   warble-forms check LIB.QSL
//       checks a library against what the program needs of it.
//   warble-forms dump LIB.QSL DIR
//       writes every form of a library as DIR/NAME.form, and DIR/forms.list
//       in library order; compiling that list gives the same bytes again.
//   warble-forms show LIB.QSL FORM...
//       draws each form on the terminal as the program does (over OPENING
//       when the library has it), its fields filled with a sample mark; a
//       key shows the next one. A preview for the form author.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/curses_terminal.h"
#include "forms/form_display.h"
#include "forms/library_writer.h"
#include "forms/screen_library.h"
#include "tools/form_check.h"
#include "tools/form_compile.h"
#include "tools/form_dump.h"
#include "tools/library_reader.h"

namespace {

using namespace warble;
using namespace warble::formtool;

int Usage() {
  std::fputs(
      "usage: warble-forms compile OUT.QSL [--list LIST] [SOURCE.form ...]\n"
      "       warble-forms check LIB.QSL\n"
      "       warble-forms dump LIB.QSL DIR\n"
      "       warble-forms show LIB.QSL FORM...\n",
      stderr);
  return 2;
}

// Compiles the sources named on the command line.
int Compile(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& out = args[0];
  std::vector<std::string> files;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--list") {
      if (i + 1 >= args.size()) return Usage();
      for (auto& f : ReadListFile(args[++i])) files.push_back(f);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty()) {
    std::fputs("warble-forms: no form sources given\n", stderr);
    return 1;
  }
  WriteScreenLibrary(out, ToLibraryForms(ParseSourceFiles(files)));
  return 0;
}

// Checks a library and lists every problem.
int Check(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  LibraryContents lib = ReadLibrary(args[0]);
  std::vector<std::string> problems = CheckLibrary(lib);
  for (const auto& p : problems) std::fprintf(stderr, "%s: %s\n", args[0].c_str(), p.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "%s: %zu problem(s)\n", args[0].c_str(), problems.size());
    return 1;
  }
  std::printf(
      "%s: %zu forms, %zu bytes of screens, %zu bytes of definitions: meets every requirement\n",
      args[0].c_str(), lib.Forms.size(), lib.QslBytes, lib.QflBytes);
  return 0;
}

// Dumps every form of a library into a folder.
int Dump(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  LibraryContents lib = ReadLibrary(args[0]);
  std::filesystem::create_directories(args[1]);
  std::string list =
      "# Forms of " + std::filesystem::path(args[0]).filename().string() + " in library order.\n";
  std::string origin = std::filesystem::path(args[0]).filename().string();
  for (const auto& f : lib.Forms) {
    std::string file = f.Name + ".form";
    std::ofstream o(std::filesystem::path(args[1]) / file, std::ios::binary);
    o << DumpForm(f, origin);
    if (!o)
      throw SourceError((std::filesystem::path(args[1]) / file).string(), 0, "cannot be written");
    list += file + "\n";
  }
  std::ofstream o(std::filesystem::path(args[1]) / "forms.list", std::ios::binary);
  o << list;
  if (!o)
    throw SourceError((std::filesystem::path(args[1]) / "forms.list").string(), 0,
                      "cannot be written");
  return 0;
}

// Draws forms on the real terminal, one a key.
int Show(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  LibraryContents lib = ReadLibrary(args[0]);  // refuses a damaged library first
  bool hasOpening = false;
  for (const auto& f : lib.Forms) hasOpening = hasOpening || f.Name == "OPENING";
  CursesTerminal terminal;
  SetTerminal(&terminal);
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[0];
    int16_t handling = 0, error = 0;
    if (hasOpening) ShowFormScreen(name, "OPENING", 0, handling, error);
    FormValues values;
    FieldDefs defs;
    name = args[0];
    LoadForm(name, args[i], values, defs);
    for (size_t k = 1; k < values.size() && k < defs.size(); ++k)
      values[k][0] =
          std::string(static_cast<size_t>(std::max(0, defs[k].Width())), static_cast<char>(250));
    if (!defs.empty() && defs[0].FieldCount() > 0) ShowFields(1, 0, values, defs);
    HideCursor();
    while (InKey().empty()) {
    }
  }
  SetTerminal(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (cmd == "compile") return Compile(args);
    if (cmd == "check") return Check(args);
    if (cmd == "dump") return Dump(args);
    if (cmd == "show") return Show(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warble-forms: %s\n", e.what());
    return 1;
  }
  return Usage();
}
