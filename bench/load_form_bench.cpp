// Loading a 60-field form with help texts and formulas from a screen library
// pair on disk: the definitions alone (the directory looked up for the count
// and again for the records), drawing the painted screen, and the whole
// LoadForm, beside their peer in the same run: both files of the pair read
// whole (BM_ReadLibraryFiles_Peer), the least a load from them costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_terminal.h"
#include "forms/library_writer.h"
#include "forms/screen_library.h"

namespace warble {
namespace {

// A private directory holding a library of a few forms, the 60-field one last.
struct Library {
  std::string dir;
  std::string name;

  Library() {
    char pattern[] = "/tmp/warble-load-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    name = dir + "/Warb15";
    std::vector<LibraryForm> forms;
    for (const char* other : {"OPENING", "CUSTOMER", "VENDOR"}) forms.push_back(Form(other, 20));
    forms.push_back(Form("INVOICE", 60));
    WriteScreenLibrary(name, forms);
  }
  ~Library() {
    std::remove((name + ".QSL").c_str());
    std::remove((name + ".QFL").c_str());
    rmdir(dir.c_str());
  }

  // A form of n fields laid out in two columns, every field with a help text,
  // every fifth one calculated from the four before it.
  static LibraryForm Form(const std::string& formName, int n) {
    LibraryForm f;
    f.Name = formName;
    f.Effect = 0;
    std::vector<ImageCell> cells;
    for (int r = 1; r <= 24; ++r)
      for (int c = 1; c <= 80; ++c)
        cells.push_back(
            ImageCell{static_cast<uint8_t>(c == 1 || c == 80 ? 186 : (c % 7 ? ' ' : ':')),
                      static_cast<uint8_t>(r == 1 ? 0x4F : 0x1E)});
    f.Image = PackScreenImage(1, 1, 24, 80, cells);
    for (int i = 0; i < n; ++i) {
      FieldDef d;
      const bool calc = i % 5 == 4;
      d.FieldType = calc ? kCalculatedField : kCurrencyField;
      d.Extra = calc ? kCurrencyField : 0;
      d.Row = static_cast<int16_t>(2 + i % 30);
      d.LeftCol = static_cast<int16_t>(i < 30 ? 10 : 50);
      d.RightCol = static_cast<int16_t>(d.LeftCol + 11);
      d.StoreLen = 8;
      d.Decimals = 2;
      d.FieldName = MakeText8("AMT" + std::to_string(i + 1));
      f.Fields.push_back(d);
      f.HelpTexts.push_back("Enter the amount of line " + std::to_string(i + 1) + " in dollars.");
      std::string formula;
      if (calc) {
        for (int k = i - 4; k < i; ++k)
          formula += (k > i - 4 ? "+AMT" : "AMT") + std::to_string(k + 1);
      }
      f.Formulas.push_back(formula);
    }
    return f;
  }
};

Library& TheLibrary() {
  static Library library;
  return library;
}

void BM_ReadFormDefs(benchmark::State& state) {
  const std::string lib = TheLibrary().name;
  for (auto _ : state) {
    const int16_t n = CountFormFields(lib, "INVOICE");
    FieldDefs defs(static_cast<size_t>(n) + 1);
    FormValues values(static_cast<size_t>(n) + 1);
    int16_t error = 0;
    ReadFormDefs(lib, "INVOICE", 0, defs, values, error);
    benchmark::DoNotOptimize(values[60][2].data());
  }
}
BENCHMARK(BM_ReadFormDefs);

void BM_ShowFormScreen(benchmark::State& state) {
  HeadlessConsole console;
  for (auto _ : state) {
    std::string lib = TheLibrary().name;
    int16_t handling = 0;
    int16_t error = 0;
    ShowFormScreen(lib, "INVOICE", 0, handling, error);
    benchmark::DoNotOptimize(error);
  }
}
BENCHMARK(BM_ShowFormScreen);

void BM_LoadForm(benchmark::State& state) {
  HeadlessConsole console;
  FormValues values;
  FieldDefs defs;
  for (auto _ : state) {
    std::string lib = TheLibrary().name;
    LoadForm(lib, "INVOICE", values, defs);
    benchmark::DoNotOptimize(defs.data());
  }
}
BENCHMARK(BM_LoadForm);

void BM_ReadLibraryFiles_Peer(benchmark::State& state) {
  const std::string lib = TheLibrary().name;
  std::vector<char> buf(size_t{1} << 16);
  for (auto _ : state) {
    size_t bytes = 0;
    for (const char* ext : {".QSL", ".QFL"}) {
      std::FILE* f = std::fopen((lib + ext).c_str(), "rb");
      if (f == nullptr) {
        state.SkipWithError("the library pair cannot be read");
        return;
      }
      size_t n = 0;
      while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) bytes += n;
      std::fclose(f);
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadLibraryFiles_Peer);

}  // namespace
}  // namespace warble
