// The PDF libraries are loaded by the first PDF drawn, not when the program
// starts: a process that has drawn none has not loaded them, and one PDF
// later they are there and the file reads back.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "../console/temp_dir.h"
#include "pdf_reader.h"
#include "reports/pdf_file.h"

namespace warble {
namespace {

// Whether the process has the pango-cairo library loaded (RTLD_NOLOAD loads
// nothing, it only looks).
bool PangoCairoLoaded() {
  void* const handle = dlopen("libpangocairo-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

TEST(PdfLibrary, LoadedByTheFirstPdfNotBefore) {
  EXPECT_FALSE(PangoCairoLoaded());
  testing::TempDir dir;
  const std::string path = dir.File("first.pdf");
  {
    PdfFile pdf(path, SizeOf(Paper::Letter), "First");
    pdf.Text("Drawn after the start", 72, 72, 0, Align::Left, Font{});
    pdf.Finish();
  }
  EXPECT_TRUE(PangoCairoLoaded());
  EXPECT_NE(testing::PdfText(path).find("Drawn after the start"), std::string::npos);
}

}  // namespace
}  // namespace warble
