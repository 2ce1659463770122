// The main menu, one row per item: where the item stands (menu, item), its
// title as the drop-down shows it, the help line F1 shows for it, its form,
// how it runs and its routine. The menu titles and the general help come from
// here too. The pull-down's text and help tables (app/menu_table.h) and the
// dispatch (app/dispatch.h) are read off these rows. Relies on the screens and
// reports whose routines the rows name.
#pragma once

#include <span>
#include <string_view>

namespace warble {

struct AppState;

// How an item runs.
enum class ItemKind {
  kNothing,     // save and restore the screen only
  kDataScreen,  // RunTask(Form, routine): the task frame around the routine
  kRoutine,     // the routine between a save and a restore of the screen
  kQuit,        // end the program
};

// One item of the main menu.
struct MenuItem {
  int Menu;                // 1..5
  int Item;                // 1.., its row in the drop-down
  std::string_view Title;  // dotted out to its menu's width, so the box has an even edge
  std::string_view Help;   // the line F1 shows on the item
  // The data screen's form, or for a report the data file it reads; "" for
  // an item with neither.
  std::string_view Form;
  ItemKind Kind;
  void (*Routine)(AppState&);  // nullptr for Quit
};

// Every item, by menu and then by item.
std::span<const MenuItem> MenuItems();

// The row of (menu, item), or nullptr.
const MenuItem* FindMenuItem(int menu, int item);

// The title of menu 0..5 on the menu bar ("" for any other number); menu 0's
// is the single character 240.
std::string_view MenuTitle(int menu);

// The help F1 shows on menu 0's title.
std::string_view GeneralHelp();

}  // namespace warble
