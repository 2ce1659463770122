// The menu and help tables and the dispatch table of the main menu.
#include "app/menu_table.h"

#include <gtest/gtest.h>

#include <string>

#include "app/dispatch.h"

namespace warble {
namespace {

TEST(MenuTable, ShapeAndTitles) {
  const MenuTable text = BuildMenuText();
  ASSERT_EQ(text.size(), 10U);
  for (const auto& row : text) ASSERT_EQ(row.size(), 6U);
  EXPECT_EQ(text[0][0], "\xF0");
  EXPECT_EQ(text[0][1], "File Maintenance");
  EXPECT_EQ(text[0][5], "Reports");
  // The last row ends every menu.
  for (int m = 0; m < 6; ++m) EXPECT_EQ(text[9][m], "") << m;
  // Menu 0 has no items.
  for (int r = 1; r < 10; ++r) EXPECT_EQ(text[r][0], "");
  const MenuFlags flags = BuildItemInactive();
  for (const auto& row : flags) {
    for (int f : row) EXPECT_EQ(f, 0);
  }
}

TEST(MenuTable, ItemsAreDottedToOneWidthPerMenu) {
  const MenuTable text = BuildMenuText();
  struct Case {
    int menu;
    size_t width;
    int items;
  };
  for (const Case& c :
       {Case{1, 20, 5}, Case{2, 24, 7}, Case{3, 18, 7}, Case{4, 20, 4}, Case{5, 16, 8}}) {
    for (int r = 1; r <= 8; ++r) {
      if (r <= c.items) {
        EXPECT_EQ(text[r][c.menu].size(), c.width) << c.menu << "," << r << " " << text[r][c.menu];
      } else {
        EXPECT_EQ(text[r][c.menu], "") << c.menu << "," << r;
      }
    }
  }
  EXPECT_EQ(text[4][1], "Shell To Dos........");
  EXPECT_EQ(text[3][2], "Employee's..............");
  EXPECT_EQ(text[1][3], "Inventory Products");
  EXPECT_EQ(text[3][4], "Customer Receipts No");
  EXPECT_EQ(text[5][5], "Product Listing.");
  EXPECT_EQ(text[8][5], "Statements......");
}

TEST(MenuTable, HelpTexts) {
  const HelpTable help = BuildHelpText();
  EXPECT_EQ(HelpFor(help, 1, 4), "This Will Go to Invoice Next Numbers");
  // Backup and Restore say where the backups are kept on this machine.
  for (const int item : {2, 3}) {
    const std::string& line = HelpFor(help, item, 1);
    EXPECT_NE(line.find("Backup Folder"), std::string::npos) << line;
    EXPECT_NE(line.find("$WARBLE_BACKUP (~/warble-backup When It Is Not Set)"), std::string::npos)
        << line;
    EXPECT_EQ(line.find("Drive"), std::string::npos) << line;
  }
  EXPECT_EQ(HelpFor(help, 4, 2), "This Will Go to the Workman's Compensation File ");
  EXPECT_EQ(HelpFor(help, 3, 5), "Run Report on Labor  Expense Per Job");
  const std::string& general = HelpFor(help, 0, 0);
  EXPECT_EQ(general.rfind("Use the Left or Right arrow keys to move from menu to menu.  ", 0), 0U);
  EXPECT_EQ(general.substr(general.size() - 11), "continue.  ");
  // Every item has a help line and nothing else has one.
  const MenuTable text = BuildMenuText();
  for (int r = 0; r < 9; ++r) {
    for (int m = 0; m < 6; ++m) {
      const bool item = r > 0 && m > 0 && !text[r][m].empty();
      if (r == 0 && m == 0) continue;
      EXPECT_EQ(!HelpFor(help, r, m).empty(), item) << r << "," << m;
    }
  }
  EXPECT_EQ(HelpFor(help, 9, 1), "");
  EXPECT_EQ(HelpFor(help, -1, 1), "");
  EXPECT_EQ(HelpFor(help, 1, 6), "");
}

TEST(DispatchTable, FormsAndBuiltInItems) {
  ClearDispatchRegistrations();
  struct Case {
    int menu;
    int item;
    ItemKind kind;
    const char* form;
  };
  const Case cases[] = {
      {1, 1, ItemKind::kNothing, "COMPINF"}, {1, 2, ItemKind::kRoutine, ""},
      {1, 3, ItemKind::kRoutine, ""},        {1, 4, ItemKind::kRoutine, ""},
      {1, 5, ItemKind::kQuit, ""},           {1, 6, ItemKind::kNothing, ""},
      {2, 2, ItemKind::kNothing, "WBCUST"},  {2, 7, ItemKind::kNothing, "SERVICE"},
      {3, 1, ItemKind::kNothing, "MERCREC"}, {3, 7, ItemKind::kNothing, "INVOI"},
      {4, 4, ItemKind::kNothing, "VENPANO"}, {4, 5, ItemKind::kNothing, ""},
      {5, 3, ItemKind::kNothing, "LABEXP"},  {5, 7, ItemKind::kNothing, "WORKMAN"},
      {0, 0, ItemKind::kNothing, ""},
  };
  for (const Case& c : cases) {
    const DispatchEntry e = LookupDispatch(c.menu, c.item);
    EXPECT_EQ(e.Kind, c.kind) << c.menu << "," << c.item;
    EXPECT_EQ(e.FormName, c.form) << c.menu << "," << c.item;
  }
}

TEST(DispatchTable, RegisteredRoutinesAreFoundAndCleared) {
  ClearDispatchRegistrations();
  int runs = 0;
  RegisterTask(2, 5, [&runs] { ++runs; });
  RegisterMenuRoutine(5, 1, [&runs] { runs += 10; });
  DispatchEntry task = LookupDispatch(2, 5);
  EXPECT_EQ(task.Kind, ItemKind::kDataScreen);
  EXPECT_EQ(task.FormName, "MARKUP");
  DispatchEntry report = LookupDispatch(5, 1);
  EXPECT_EQ(report.Kind, ItemKind::kRoutine);
  EXPECT_EQ(report.FormName, "WBCUST");
  task.Routine();
  report.Routine();
  EXPECT_EQ(runs, 11);
  // The built-in items cannot be replaced by a registration.
  RegisterMenuRoutine(1, 5, [] {});
  EXPECT_EQ(LookupDispatch(1, 5).Kind, ItemKind::kQuit);
  ClearDispatchRegistrations();
  EXPECT_EQ(LookupDispatch(2, 5).Kind, ItemKind::kNothing);
}

}  // namespace
}  // namespace warble
