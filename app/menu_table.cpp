// The menu and help tables of the main menu, read off the menu's rows.
#include "app/menu_table.h"

#include "app/menu_items.h"

namespace warble {

MenuTable BuildMenuText() {
  MenuTable text(kMenuRows, std::vector<std::string>(kMenuCount));
  for (int m = 0; m < kMenuCount; ++m) text[0][m] = MenuTitle(m);
  // Row first, then menu: Receipts, item 4 of menu 3, lands at text[4][3]. Row 0 keeps the titles
  // since items start at 1.
  for (const MenuItem& item : MenuItems()) text[item.Item][item.Menu] = item.Title;
  return text;
}

MenuFlags BuildItemInactive() { return MenuFlags(kMenuRows, std::vector<int>(kMenuCount, 0)); }

HelpTable BuildHelpText() {
  HelpTable help(kMenuRows, std::vector<std::string>(kMenuCount));
  help[0][0] = GeneralHelp();
  for (const MenuItem& item : MenuItems()) help[item.Item][item.Menu] = item.Help;
  return help;
}

// The result refers into help or to kNone, so help must outlive it; a temporary table must not be
// passed.
const std::string& HelpFor(const HelpTable& help, int item, int menu) {
  // Static, because a reference to a local string would dangle after the return.
  static const std::string kNone;
  if (item < 0 || menu < 0 || item >= static_cast<int>(help.size())) return kNone;
  const auto& row = help[static_cast<size_t>(item)];
  if (menu >= static_cast<int>(row.size())) return kNone;
  return row[static_cast<size_t>(menu)];
}

}  // namespace warble
