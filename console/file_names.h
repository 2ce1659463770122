// File names as the data files and the screen library pair know them: a
// name is matched without regard to ASCII case inside its directory (the
// files come from a system whose names compare that way, and an operator may
// copy them in any case), and a file name is 1 to 64 characters. Relies on
// POSIX directory listing and console/os_file.h.
#pragma once

#include <string>
#include <string_view>

#include "console/os_file.h"

namespace warble {

// The path to use for name inside dir: the existing entry whose name equals
// name exactly, else one that equals it without regard to ASCII case (the
// first in byte order when several do), else dir/name as given (for a new
// file). An empty dir is the current directory and adds no prefix.
std::string ResolveFileName(std::string_view dir, std::string_view name);
// The same for a name that may carry a directory part: the last component
// is resolved inside the directory before the last "/".
std::string ResolveFileName(std::string_view path);

// Whether the name is one a file may have: its last component 1 to 64
// characters, the whole shorter than a host path, no NUL byte.
bool FileNameOk(std::string_view name);

// Whether a file (not a directory) of that name exists, its name resolved as
// above. A name FileNameOk refuses is no file.
bool FileExists(std::string_view name);

// Opens the file of that name, resolved as above, for reading only; not open
// when FileNameOk refuses the name, or as OsFile::OpenToRead leaves it.
OsFile OpenFileToRead(std::string_view name);

}  // namespace warble
