// The screen library pair the build made, copied into a test's data directory
// under the names the program looks for. The build passes the pair's paths as
// WARBLE_LIBRARY_QSL and WARBLE_LIBRARY_QFL; without them the pair is taken
// from the current directory.
#pragma once

#include <filesystem>
#include <string>

#ifndef WARBLE_LIBRARY_QSL
#define WARBLE_LIBRARY_QSL "Warb15.QSL"
#define WARBLE_LIBRARY_QFL "Warb15.QFL"
#endif

namespace warble::testing {

// Copies the pair into dir, over any pair already there.
inline void CopyLibraryPair(const std::string& dir) {
  namespace fs = std::filesystem;
  constexpr auto kOver = fs::copy_options::overwrite_existing;
  fs::copy_file(WARBLE_LIBRARY_QSL, fs::path(dir) / "Warb15.QSL", kOver);
  fs::copy_file(WARBLE_LIBRARY_QFL, fs::path(dir) / "Warb15.QFL", kOver);
}

}  // namespace warble::testing
