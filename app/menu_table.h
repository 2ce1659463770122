// The tables the pull-down menu and F1 work from: the titles and items the
// menu shows (MenuText, rows 0..kMenuRows - 1 by menus 0..5, row 0 the titles), the
// all-zero ItemInactive flags of the same shape, and the one-line help of
// each item (HelpText, same shape). All of it is read off the menu's rows
// (app/menu_items.h). Relies on the MenuTable types of ui/pulldown.h.
#pragma once

#include <string>
#include <vector>

#include "ui/pulldown.h"

namespace warble {

// Help texts indexed [item row][menu number], like MenuText.
using HelpTable = std::vector<std::vector<std::string>>;

// Rows 0..kMenuRows - 1 and menus 0..kMenuCount - 1 of the tables.
// A menu holds up to kMenuRows - 2 items: the row after the last is empty.
inline constexpr int kMenuRows = 16;
inline constexpr int kMenuCount = 6;

// Builds MenuText: the menu titles in row 0, each item's title at (item,
// menu); the last row and the rows after a menu's last item empty.
MenuTable BuildMenuText();

// Builds ItemInactive: every flag 0 (every item is active).
MenuFlags BuildItemInactive();

// Builds HelpText: the general help at (0, 0) and each item's help line; every
// other entry empty.
HelpTable BuildHelpText();

// The help text of (item row, menu), or "" outside the table.
const std::string& HelpFor(const HelpTable& help, int item, int menu);

}  // namespace warble
