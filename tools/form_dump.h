// A library form back to readable source text: the painted screen as UTF-8,
// a letter map of its colours, and every field by name with its members.
// Compiling the text gives the same bytes again; where a member cannot be
// written in the readable words (odd padding, a character with no glyph) the
// dump adds exact "raw" and "poke" lines. The same text is the plain rendering
// of a form kept in docs/forms/. Relies on tools/form_source.h and the writer.
#pragma once

#include <string>

#include "tools/form_source.h"

namespace warble::formtool {

// The source text of form; origin names the library in the first comment.
std::string DumpForm(const FormImage& form, const std::string& origin);

}  // namespace warble::formtool
