// Reads a whole screen library pair back into FormImages, for the dump and
// the check of warble-forms. The byte layouts are those the library writer
// (forms/library_writer.h) produces and forms/screen_library.h documents;
// directory entries, screen blocks and field records are taken apart by the
// forms layer's own decoders, and this walk over the whole pair reports a
// damaged file with a message instead of reading out of bounds. Help texts
// and formulas come back as stored, byte for byte (field names, not slots),
// so a dump compiles back to the same bytes.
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
