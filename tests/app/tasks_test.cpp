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
  app.Form.Defs.assign(3, FieldDef{});
  app.Form.Defs[0].FieldCount() = 2;
  app.Form.Defs[0].RecordLength() = 14;
  app.Form.Defs[1].FieldType = kTextField;
  app.Form.Defs[1].Start = 1;
  app.Form.Defs[1].StoreLen = 10;
  app.Form.Defs[2].FieldType = kMemoField;
  app.Form.Defs[2].Start = 11;
  app.Form.Defs[2].StoreLen = 4;
  app.Form.Values.assign(3, {});
  OpenTaskFiles(app, "MEMOF");
  EXPECT_EQ(app.Form.RecCount, 2);
  EXPECT_EQ(app.Form.RecNo, 3);
  EXPECT_TRUE(app.Files.RecordFileOpen(app.Form.Defs[0].DataFileNo));
  EXPECT_TRUE(app.Files.RecordFileOpen(app.Form.Defs[0].NotesFileNo()));
  app.Files.CloseAllFiles();
  EXPECT_FALSE(app.Files.RecordFileOpen(app.Form.Defs[0].DataFileNo));
}

}  // namespace
}  // namespace warble
