// From parsed form sources to the screen library pair: turns FormImages into
// the library writer's LibraryForm descriptions (the writer in forms/ is the
// only encoder of the formats) and compiles a list of source files.
// Relies on tools/form_source.h and forms/library_writer.h.
#pragma once

#include <string>
#include <vector>

#include "forms/field_model.h"
#include "forms/library_writer.h"
#include "tools/form_source.h"

namespace warble::formtool {

// The 64-byte record of a field (its Raw bytes when it has them).
FieldDef ToFieldDef(const FieldSource& field);

// The writer's description of one form.
LibraryForm ToLibraryForm(const FormImage& form);

// The writer's descriptions of forms, in the same order.
std::vector<LibraryForm> ToLibraryForms(const std::vector<FormImage>& forms);

// Parses every source file (in order); a form name used twice is an error
// naming both files. Throws SourceError.
std::vector<FormImage> ParseSourceFiles(const std::vector<std::string>& files);

// Reads a list file: one source file name a line ("#" comments, blank lines
// skipped), names relative to the list's own folder.
std::vector<std::string> ReadListFile(const std::string& listPath);

// Encodes the forms into the bytes of both files.
void EncodeLibrary(const std::vector<FormImage>& forms, std::string& qsl, std::string& qfl);

}  // namespace warble::formtool
