// Test helpers: a private temporary current directory, and small forms to
// write into screen libraries through the library writer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/field_model.h"
#include "forms/library_writer.h"
#include "forms/screen_library.h"

namespace warble::testing {

// A fresh empty current directory for as long as it lives; the old
// current directory comes back and the directory is removed afterwards.
class ScopedTempDir {
 public:
  ScopedTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "warble-forms-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~ScopedTempDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

 private:
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

// The bytes of a file of the current directory.
inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file's bytes.
inline void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs each test in a fresh empty current directory.
class TempDirTest : public ::testing::Test {
 private:
  ScopedTempDir dir_;
};

// A field record of the given type, place and name.
inline FieldDef Field(int16_t type, int row, int left, int right, const std::string& name,
                      int16_t storeLen = 0) {
  FieldDef d;
  d.FieldType = type;
  d.Row = static_cast<int16_t>(row);
  d.LeftCol = static_cast<int16_t>(left);
  d.RightCol = static_cast<int16_t>(right);
  d.StoreLen = storeLen ? storeLen : static_cast<int16_t>(right - left + 1);
  d.FieldName = MakeText8(name);
  return d;
}

// A rectangle filled with one cell, except the cells listed afterwards.
inline std::string FilledImage(int top, int left, int bottom, int right, ImageCell fill) {
  std::vector<ImageCell> cells(static_cast<size_t>((bottom - top + 1) * (right - left + 1)), fill);
  return PackScreenImage(top, left, bottom, right, cells);
}

// A form with a plain screen in rows top..bottom, columns left..right.
inline LibraryForm SimpleForm(const std::string& name, int top = 2, int left = 3, int bottom = 6,
                              int right = 40, uint8_t attr = 0x1F) {
  LibraryForm f;
  f.Name = name;
  f.Image = FilledImage(top, left, bottom, right, ImageCell{'.', attr});
  return f;
}

}  // namespace warble::testing
