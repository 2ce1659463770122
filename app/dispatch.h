// What the main menu's items do: the dispatch table from (menu, item) to the
// item's form and routine, and Dispatch, which the main loop calls with the
// chosen item. The shell's own items (Backup, Restore, Shell, Quit) are built
// in; the data screens and reports register their routines here as they are
// built (RegisterTask, RegisterMenuRoutine). An item with nothing registered,
// and every empty row, only saves and restores the screen. Relies on the task
// frame (app/tasks.h) and the outside commands (app/outside_commands.h).
#pragma once

#include <string>

#include "app/tasks.h"

namespace warble {

// How an item runs.
enum class ItemKind {
  kNothing,     // save and restore the screen only
  kDataScreen,  // RunTask(FormName, routine)
  kRoutine,     // the routine between a save and a restore of the screen
  kQuit,        // end the program
};

// One entry of the dispatch table.
struct DispatchEntry {
  ItemKind Kind = ItemKind::kNothing;
  // The item's form ("" for none): the data screen's form, or the report's
  // data file for the listing items.
  std::string FormName;
  TaskRoutine Routine;
};

// The entry of (menu, item) as it stands now (kNothing outside the table).
DispatchEntry LookupDispatch(int menu, int item);

// The form the fixed table names for (menu, item): the data screen's form, or
// for the report items the data file the report reads; "" for none.
std::string ItemFormName(int menu, int item);

// Registers the task routine of a data-screen item; Dispatch runs it through
// RunTask with the item's form. Replaces what was registered before.
void RegisterTask(int menu, int item, TaskRoutine routine);

// Registers a routine for an item without a form frame (the report items);
// Dispatch runs it between a save and a restore of the whole screen.
void RegisterMenuRoutine(int menu, int item, TaskRoutine routine);

// Forgets every registration (tests), leaving the built-in items.
void ClearDispatchRegistrations();

// Runs the chosen item. Every item but Quit saves the whole screen first and
// restores it afterwards; Quit sets App().QuitRequested.
void Dispatch(int MenuNo, int Choice);

}  // namespace warble
