// Reads a whole screen library pair back into FormImages, for the dump and
// the check of warble-forms. The byte layouts are those the library writer
// (forms/library_writer.h) produces and forms/screen_library.h documents; this
// is a decoder only, reporting a damaged file with a message instead of
// reading out of bounds. Formulas come back as stored (field names).
#pragma once

#include <string>
#include <vector>

#include "tools/form_source.h"

namespace warble::formtool {

// A library read into memory, forms in directory order.
struct LibraryContents {
  std::vector<FormImage> Forms;
  size_t QslBytes = 0;
  size_t QflBytes = 0;
};

// Decodes the two files' bytes. Throws SourceError naming the file on damage.
LibraryContents DecodeLibrary(const std::string& qsl, const std::string& qfl,
                              const std::string& qslName, const std::string& qflName);

// Reads qslPath and its .QFL companion from disk and decodes them.
LibraryContents ReadLibrary(const std::string& qslPath);

// Reads a whole file; throws SourceError when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace warble::formtool
