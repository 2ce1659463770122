// The check of the screen library pair before the program starts: every
// question and message of the program is a form of the pair, and a message
// form can only be left through one of its buttons, so a missing file, a
// missing form, or a message form without a button key would leave the
// operator stuck (or lose data) in the middle of a task; a document form
// must hold every field its printed and PDF documents read by name
// (reports/document_fields.h). The check reads
// only the pair; the program runs it before it takes the terminal or opens
// a data file, and when it fails prints the problem and exits non-zero.
// Relies on the screen library loader (forms/screen_library.h) and the files
// of console/file_names.h and console/os_file.h.
#pragma once

#include <string>
#include <vector>

namespace warble {

// The forms drawn only as painted screens (the .QSL entry is all they need).
const std::vector<std::string>& ScreenOnlyForms();
// The forms loaded with their fields (a .QSL entry and a .QFL entry).
const std::vector<std::string>& LoadedForms();
// The question, message and error forms shown with PickForm: each needs a
// button field with a key.
const std::vector<std::string>& PickForms();

// Checks the pair whose screen library is libraryPath (".QSL"; the form file
// is the same path with ".QFL"). Returns "" when the program can run on it,
// otherwise one line naming the missing or unusable file or form.
std::string CheckLibraryPair(const std::string& libraryPath);

}  // namespace warble
