// What the main menu's items do: the entry of (menu, item) as it stands for
// a run, read off the menu's rows (app/menu_items.h) with the replacements
// the run was given, and Dispatch, which the main loop calls with the chosen
// item. Every empty row only saves and restores the screen. Relies on the task
// frame (app/tasks.h).
#pragma once

#include <string>
#include <vector>

#include "app/menu_items.h"
#include "app/tasks.h"

namespace warble {

// A routine that takes an item's place for one run (a test's own routine on
// a real item); Kind says how it runs. Quit cannot be replaced.
struct ItemReplacement {
  int Menu = 0;
  int Item = 0;
  ItemKind Kind = ItemKind::kRoutine;
  TaskRoutine Routine;
};
using ItemReplacements = std::vector<ItemReplacement>;

// How (menu, item) runs for now.
struct DispatchEntry {
  ItemKind Kind = ItemKind::kNothing;
  // The item's form ("" for none): the data screen's form, or the report's
  // data file for the report items.
  std::string FormName;
  TaskRoutine Routine;
};

// The entry of (menu, item): its row, unless `replaced` holds a replacement
// for it (the last one counts); kNothing outside the table.
DispatchEntry LookupDispatch(int menu, int item, const ItemReplacements& replaced = {});

// The form the row of (menu, item) names: the data screen's form, or for the
// report items the data file the report reads; "" for none.
std::string ItemFormName(int menu, int item);

// Runs the chosen item on app. Every item but Quit saves the whole screen
// first and restores it afterwards; Quit sets app.QuitRequested.
void Dispatch(AppState& app, int MenuNo, int Choice, const ItemReplacements& replaced = {});

}  // namespace warble
