// The task frame's opening of a form's files: the record state it leaves.
#include "app/tasks.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "data/record_files.h"
#include "forms/byte_order.h"
#include "tests/console/temp_dir.h"

namespace warble {
namespace {

TEST(TaskFilesTest, OpeningSetsTheRecordCountAndANewRecordNumber) {
  testing::TempDir dir(true);
  // Two whole 14-byte records and a torn third.
  dir.Write("MEMOF.DB", std::string(28, 'x') + "torn");
  AppState app;
  app.Defs.assign(3, FieldDef{});
  app.Defs[0].FieldCount() = 2;
  app.Defs[0].RecordLength() = 14;
  app.Defs[1].FieldType = kTextField;
  app.Defs[1].Start = 1;
  app.Defs[1].StoreLen = 10;
  app.Defs[2].FieldType = kMemoField;
  app.Defs[2].Start = 11;
  app.Defs[2].StoreLen = 4;
  app.Values.assign(3, {});
  OpenTaskFiles(app, "MEMOF");
  EXPECT_EQ(app.RecCount, 2);
  EXPECT_EQ(app.RecNo, 3);
  EXPECT_TRUE(app.Files.RecordFileOpen(app.Defs[0].DataFileNo));
  EXPECT_TRUE(app.Files.RecordFileOpen(app.Defs[0].NotesFileNo()));
  app.Files.CloseAllFiles();
  EXPECT_FALSE(app.Files.RecordFileOpen(app.Defs[0].DataFileNo));
}

}  // namespace
}  // namespace warble
