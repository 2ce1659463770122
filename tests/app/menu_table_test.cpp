// The menu's rows, the menu and help tables read off them, and the dispatch.
#include "app/menu_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dispatch.h"
#include "app/master_screens.h"
#include "app/menu_items.h"
#include "app/next_numbers.h"

namespace warble {
namespace {

// Checks that the menu texts, the help lines and the dispatch entries agree on which items exist
// and on what each one runs. The text and help tables are read by row and then menu, while the
// dispatch lookups take the menu first, so the dispatch case {5, 10} belongs to text[10][5], "Job
// Status......". Row 0 holds the titles, items start at row 1 and the last row stays blank. Each
// test builds or looks up what it needs, so the tests share no state and can run in any order.
TEST(MenuTable, ShapeAndTitles) {
  const MenuTable text = BuildMenuText();
  // The sizes are asserted, not just expected, because the lines below index up to row kMenuRows -
  // 1 and column 5.
  ASSERT_EQ(text.size(), static_cast<size_t>(kMenuRows));
  for (const auto& row : text) ASSERT_EQ(row.size(), 6U);
  EXPECT_EQ(text[0][0], "\xF0");
  EXPECT_EQ(text[0][1], "File Maintenance");
  EXPECT_EQ(text[0][5], "Reports");
  // The last row ends every menu.
  for (int m = 0; m < 6; ++m) EXPECT_EQ(text[kMenuRows - 1][m], "") << m;
  // Menu 0 has no items.
  for (int r = 1; r < kMenuRows; ++r) EXPECT_EQ(text[r][0], "");
  const MenuFlags flags = BuildItemInactive();
  for (const auto& row : flags) {
    for (int f : row) EXPECT_EQ(f, 0);
  }
}

// Each menu has one width for its items, and shorter names are filled out with dots: "Shell To
// Dos" is 12 characters and takes 8 dots to reach the 20 of menu 1. Rows past a menu's item count
// must be empty.
TEST(MenuTable, ItemsAreDottedToOneWidthPerMenu) {
  const MenuTable text = BuildMenuText();
  struct Case {
    int menu;
    size_t width;
    int items;
  };
  // An item added to a menu changes its count here, in the list of last items further down and in
  // the help lines.
  for (const Case& c :
       {Case{1, 20, 6}, Case{2, 24, 8}, Case{3, 18, 10}, Case{4, 20, 5}, Case{5, 16, 12}}) {
    for (int r = 1; r < kMenuRows; ++r) {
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
  EXPECT_EQ(text[9][5], "Change log......");
  EXPECT_EQ(text[6][1], "Jobs................");
  EXPECT_EQ(text[8][3], "Change Orders.....");
  EXPECT_EQ(text[5][4], "Change Order No.....");
  EXPECT_EQ(text[10][5], "Job Status......");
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
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(general.rfind("Use the Left or Right arrow keys to move from menu to menu.  ", 0), 0U);
  // The ending is 11 characters, two trailing blanks included; a shorter text would wrap the
  // subtraction and make substr throw.
  EXPECT_EQ(general.substr(general.size() - 11), "continue.  ");
  // Every item has a help line and nothing else has one.
  const MenuTable text = BuildMenuText();
  for (int r = 0; r < kMenuRows; ++r) {
    for (int m = 0; m < 6; ++m) {
      // Titles in row 0 are not empty but are not items, so the row has to be tested as well as
      // the text.
      const bool item = r > 0 && m > 0 && !text[r][m].empty();
      // Cell 0,0 holds the general help though it is no item, so it is left out of the comparison.
      if (r == 0 && m == 0) continue;
      EXPECT_EQ(!HelpFor(help, r, m).empty(), item) << r << "," << m;
    }
  }
  // A row past the end, a negative row and a menu past the last all give an empty text instead of
  // reading outside the table.
  EXPECT_EQ(HelpFor(help, kMenuRows, 1), "");
  EXPECT_EQ(HelpFor(help, -1, 1), "");
  EXPECT_EQ(HelpFor(help, 1, 6), "");
}

TEST(DispatchTable, EachItemsFormAndHowItRuns) {
  struct Case {
    int menu;
    int item;
    ItemKind kind;
    const char* form;
  };
  // Reports in menu 5 are routines even where they carry a form name. The pairs one past a menu's
  // last item, such as {4, 6}, and {0, 0} give kNothing with no form.
  const Case cases[] = {
      {1, 1, ItemKind::kDataScreen, "COMPINF"},
      {1, 2, ItemKind::kRoutine, ""},
      {1, 3, ItemKind::kRoutine, ""},
      {1, 4, ItemKind::kRoutine, ""},
      {1, 5, ItemKind::kQuit, ""},
      {1, 6, ItemKind::kDataScreen, "JOBS"},
      {1, 7, ItemKind::kNothing, ""},
      {2, 2, ItemKind::kDataScreen, "WBCUST"},
      {2, 7, ItemKind::kDataScreen, "SERVICE"},
      {2, 8, ItemKind::kDataScreen, "VENDTAX"},
      {3, 1, ItemKind::kDataScreen, "MERCREC"},
      {3, 2, ItemKind::kDataScreen, "LABEXP"},
      {3, 7, ItemKind::kDataScreen, "INVOI"},
      {3, 8, ItemKind::kDataScreen, "CHGORD"},
      {4, 4, ItemKind::kDataScreen, "VENPANO"},
      {4, 5, ItemKind::kDataScreen, "CHGORDNO"},
      {4, 6, ItemKind::kNothing, ""},
      {5, 3, ItemKind::kRoutine, "LABEXP"},
      {5, 7, ItemKind::kRoutine, "WORKMAN"},
      {5, 8, ItemKind::kRoutine, "INVOI"},
      {5, 9, ItemKind::kRoutine, ""},
      {0, 0, ItemKind::kNothing, ""},
      {5, 10, ItemKind::kRoutine, "JOBS"},
      {5, 11, ItemKind::kRoutine, "VENDPAY"},
      {5, 12, ItemKind::kRoutine, "VENDPAY"},
      {5, 13, ItemKind::kNothing, ""},
  };
  for (const Case& c : cases) {
    const DispatchEntry e = LookupDispatch(c.menu, c.item);
    EXPECT_EQ(e.Kind, c.kind) << c.menu << "," << c.item;
    EXPECT_EQ(e.FormName, c.form) << c.menu << "," << c.item;
    EXPECT_EQ(ItemFormName(c.menu, c.item), c.form) << c.menu << "," << c.item;
    // Every item but Quit has something to run.
    const bool runs = c.kind == ItemKind::kDataScreen || c.kind == ItemKind::kRoutine;
    // The conversion to bool asks whether a routine is set without running it.
    EXPECT_EQ(static_cast<bool>(e.Routine), runs) << c.menu << "," << c.item;
  }
}

TEST(DispatchTable, RowsFillEachMenuFromItemOneAndNameFormsTheScreensKnow) {
  // Holds the last item seen in each menu; starting from zero makes the first expected item 1.
  int last[kMenuCount] = {};
  for (const MenuItem& row : MenuItems()) {
    ASSERT_GE(row.Menu, 1);
    ASSERT_LT(row.Menu, kMenuCount);
    // In menu order, no gaps: the drop-down shows rows 1.. and row 9 ends it.
    EXPECT_EQ(row.Item, last[row.Menu] + 1) << row.Menu << "," << row.Item;
    ASSERT_LT(row.Item, kMenuRows - 1);
    last[row.Menu] = row.Item;
    EXPECT_EQ(row.Routine == nullptr, row.Kind == ItemKind::kQuit) << row.Menu << "," << row.Item;
    // A form makes an item a data screen only in menus 1 to 4; in menu 5 it goes with a report
    // routine.
    EXPECT_EQ(row.Kind == ItemKind::kDataScreen, !row.Form.empty() && row.Menu < 5)
        << row.Menu << "," << row.Item;
  }
  // Slot 0 is skipped because no row may belong to menu 0.
  EXPECT_EQ(std::vector<int>(last + 1, last + kMenuCount), (std::vector<int>{6, 8, 10, 5, 12}));
  // The master and next-number screens find their own row by the form the
  // task frame loaded: each such item's form must have one.
  for (int item = 1; item <= 7; ++item) {
    EXPECT_NE(FindMasterEntry(ItemFormName(2, item)), nullptr) << item;
  }
  for (int item = 1; item <= 4; ++item) {
    EXPECT_NE(FindNextNumberEntry(ItemFormName(4, item)), nullptr) << item;
  }
}

TEST(DispatchTable, ReplacementsTakeAnItemsPlaceExceptQuits) {
  int runs = 0;
  // Each routine adds a different power of ten, so the total tells which ones ran: 110 means the
  // second and third did, and neither the first entry for 2,5 nor the one for Quit.
  const ItemReplacements replaced = {
      {2, 5, ItemKind::kRoutine, [&runs](AppState&) { ++runs; }},
      {2, 5, ItemKind::kDataScreen, [&runs](AppState&) { runs += 10; }},
      {4, 9, ItemKind::kRoutine, [&runs](AppState&) { runs += 100; }},
      {1, 5, ItemKind::kRoutine, [&runs](AppState&) { runs += 1000; }},
      {2, 1, ItemKind::kNothing, {}},
  };
  AppState app;
  // The last replacement of an item counts; the item keeps its form.
  const DispatchEntry task = LookupDispatch(2, 5, replaced);
  EXPECT_EQ(task.Kind, ItemKind::kDataScreen);
  EXPECT_EQ(task.FormName, "MARKUP");
  task.Routine(app);
  EXPECT_EQ(runs, 10);
  // An empty row can be given a routine.
  const DispatchEntry empty = LookupDispatch(4, 9, replaced);
  EXPECT_EQ(empty.Kind, ItemKind::kRoutine);
  empty.Routine(app);
  EXPECT_EQ(runs, 110);
  const DispatchEntry nothing = LookupDispatch(2, 1, replaced);
  EXPECT_EQ(nothing.Kind, ItemKind::kNothing);
  // A replacement of kNothing takes away an item that is a data screen by default, and leaves no
  // routine to call.
  EXPECT_FALSE(nothing.Routine);
  // Quit cannot be replaced, and still ends the program.
  EXPECT_EQ(LookupDispatch(1, 5, replaced).Kind, ItemKind::kQuit);
  Dispatch(app, 1, 5, replaced);
  EXPECT_TRUE(app.QuitRequested);
  // The total is still 110, so the routine offered for Quit was not run on the way out.
  EXPECT_EQ(runs, 110);
  // Without replacements every item is its own.
  EXPECT_EQ(LookupDispatch(2, 5).Kind, ItemKind::kDataScreen);
  EXPECT_EQ(LookupDispatch(2, 1).Kind, ItemKind::kDataScreen);
}

}  // namespace
}  // namespace warble
