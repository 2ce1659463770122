// The screen library the program ships, read back through the loader: every
// form of its directory draws on a 25-row colour screen and its definitions
// read with a record length that is the sum of its fields' lengths.
#include <gtest/gtest.h>

#include <filesystem>

#include "display_fixture.h"
#include "forms/screen_library.h"
#include "library_fixture.h"

namespace warble {
namespace {

class ShippedLibraryTest : public testing::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    for (const char* ext : {".QSL", ".QFL"})
      std::filesystem::copy_file(std::string(WARBLE_LIBRARY_BASE) + ext,
                                 std::string("Warb15") + ext);
  }
  testing::ScopedTempDir dir_;
};

TEST_F(ShippedLibraryTest, EveryFormLoads) {
  std::string lib = "Warb15";
  LibraryWords words(static_cast<size_t>(ScreenLibraryWords(lib)) + 1);
  int16_t error = 0;
  LoadScreenLibrary(lib, words, error);
  ASSERT_EQ(error, 0);
  ASSERT_GT(words[0], 0);
  for (int k = 1; k <= words[0]; ++k) {
    const std::string name = FormNameAt(k, words);
    SCOPED_TRACE(name);
    FormValues values;
    FieldDefs defs;
    int16_t handling = kShadow;
    ShowFormScreen(lib, name, 0, handling, error);
    EXPECT_EQ(error, 0);
    LoadForm(lib, name, values, defs);
    ASSERT_EQ(defs.size(), static_cast<size_t>(CountFormFields(lib, name)) + 1);
    int sum = 0;
    for (size_t i = 1; i < defs.size(); ++i) {
      EXPECT_NE(defs[i].FieldType, kHeaderType) << "field " << i;
      sum += defs[i].StoreLen;
    }
    EXPECT_EQ(defs[0].RecordLength(), sum);
  }
}

}  // namespace
}  // namespace warble
