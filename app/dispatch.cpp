// The dispatch of the main menu's items.
#include "app/dispatch.h"

#include <algorithm>

#include "app/app_state.h"

namespace warble {

// A menu and item without a row give an empty name. Replacements are not looked at, so the name
// stays the row's even in a run that replaces the item.
std::string ItemFormName(int menu, int item) {
  const MenuItem* row = FindMenuItem(menu, item);
  return row != nullptr ? std::string(row->Form) : std::string();
}

DispatchEntry LookupDispatch(int menu, int item, const ItemReplacements& replaced) {
  DispatchEntry e;
  const MenuItem* row = FindMenuItem(menu, item);
  if (row != nullptr) {
    e.Kind = row->Kind;
    e.FormName = row->Form;
    if (row->Routine != nullptr) e.Routine = row->Routine;
  }
  // Leaving the program stays what Quit does, whatever a run was given.
  if (e.Kind == ItemKind::kQuit) return e;
  const auto it = std::find_if(replaced.rbegin(), replaced.rend(), [&](const ItemReplacement& r) {
    return r.Menu == menu && r.Item == item;
  });
  // Only the kind and the routine are taken over. FormName stays the row's, so an item replaced by
  // another data screen routine still opens with the form of its row.
  if (it != replaced.rend()) {
    e.Kind = it->Kind;
    e.Routine = it->Routine;
  }
  return e;
}

void Dispatch(AppState& app, int MenuNo, int Choice, const ItemReplacements& replaced) {
  const DispatchEntry e = LookupDispatch(MenuNo, Choice, replaced);
  switch (e.Kind) {
    case ItemKind::kQuit: app.QuitRequested = true; return;
    case ItemKind::kDataScreen:
      // RunTask saves and restores the screen itself.
      RunTask(app, e.FormName, e.Routine);
      return;
    case ItemKind::kRoutine: {
      const SavedRect saved = SaveWholeScreen();
      // The screen has to come back on both ways out: a routine that throws gets it restored here
      // before the error travels on to the caller, and a normal return restores it below.
      try {
        if (e.Routine) e.Routine(app);
      } catch (...) {
        RestoreWholeScreen(saved);
        throw;
      }
      RestoreWholeScreen(saved);
      return;
    }
    case ItemKind::kNothing: {
      const SavedRect saved = SaveWholeScreen();
      RestoreWholeScreen(saved);
      return;
    }
  }
}

}  // namespace warble
