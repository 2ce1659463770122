// Fuzz target of the screen library loader: the input is split into a .QSL
// and a .QFL file, written to a private directory, and every loader entry
// (drawing, counting, reading definitions, the whole load, the in-memory
// path) is run over them on the headless console. Any crash, sanitizer
// report or read outside the files is a finding; error results are fine.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/headless_terminal.h"
#include "forms/screen_library.h"

namespace {

// Writes bytes as the file path.
void Put(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A form name taken from 8 bytes of the input, or a fixed one when too short.
std::string NameAt(const uint8_t* data, size_t size, size_t at) {
  if (at + 8 > size) return "FORM";
  return std::string(reinterpret_cast<const char*>(data + at), 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A private directory; the corpus paths stay relative to where we started.
  static const std::string base = [] {
    static char dir[] = "/tmp/warble-library-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    std::atexit([] {
      std::remove((std::string(dir) + "/FUZZ.QSL").c_str());
      std::remove((std::string(dir) + "/FUZZ.QFL").c_str());
      rmdir(dir);
    });
    return std::string(dir) + "/FUZZ";
  }();
  static warble::HeadlessConsole console;
  warble::SetTerminal(&console.terminal);  // a fresh console for each input

  // Two bytes: how much of the rest is the .QSL file.
  size_t split = size >= 2 ? (data[0] | (data[1] << 8)) : 0;
  const uint8_t* rest = data + (size >= 2 ? 2 : size);
  const size_t restSize = size >= 2 ? size - 2 : 0;
  if (split > restSize) split = restSize;
  const uint8_t* qsl = rest;
  const uint8_t* qfl = rest + split;
  const size_t qflSize = restSize - split;
  Put(base + ".QSL", qsl, split);
  Put(base + ".QFL", qfl, qflSize);

  // The name of the first directory entry of each file, so the inputs reach
  // the forms themselves.
  const std::string names[] = {NameAt(qsl, split, 27), NameAt(qfl, qflSize, 0), "FORM"};
  for (const std::string& name : names) {
    std::string lib = base;
    int16_t handling = warble::kShadow;
    int16_t error = 0;
    warble::ShowFormScreen(lib, name, 0, handling, error);
    handling = warble::kResetAndShadow;
    warble::ShowFormScreen(lib, name, 3, handling, error);
    const int16_t n = warble::CountFormFields(lib, name);
    if (n > 2000) continue;  // a large count only makes the arrays large
    warble::FieldDefs defs;
    warble::FormValues values;
    warble::LoadForm(lib, name, values, defs);
    // A chain after the first form.
    warble::FieldDefs chain(defs.size() + static_cast<size_t>(n) + 1);
    warble::FormValues chainValues(chain.size());
    std::copy(defs.begin(), defs.end(), chain.begin());
    warble::ReadFormDefs(lib, name, static_cast<int16_t>(defs.size()), chain, chainValues, error);
    (void)warble::LastFieldIndex(chain);
  }

  std::string lib = base;
  const int32_t upper = warble::ScreenLibraryWords(lib);
  if (upper >= 0 && upper < 70000) {
    warble::LibraryWords words(static_cast<size_t>(upper) + 1);
    int16_t error = 0;
    warble::LoadScreenLibrary(lib, words, error);
    if (error == 0) {
      for (int k = 0; k <= 3; ++k) (void)warble::FormNameAt(k, words);
      std::string name = warble::FormNameAt(1, words);
      int16_t handling = 0;
      warble::ShowFormScreenFromMemory(name, words, 0, handling, error);
    }
  }
  return 0;
}
