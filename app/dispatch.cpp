// The dispatch table of the main menu.
#include "app/dispatch.h"

#include <map>
#include <utility>

#include "app/app_state.h"
#include "app/outside_commands.h"

namespace warble {

namespace {

// The forms of the fixed table: data screens by (menu, item), and for the
// report items the data file the report reads.
struct FixedItem {
  int menu;
  int item;
  const char* form;
};

constexpr FixedItem kFixedItems[] = {
    {1, 1, "COMPINF"}, {2, 1, "PRODUCT"}, {2, 2, "WBCUST"},  {2, 3, "EMPLOYE"}, {2, 4, "WORKMAN"},
    {2, 5, "MARKUP"},  {2, 6, "VENDOR"},  {2, 7, "SERVICE"}, {3, 1, "MERCREC"}, {3, 2, "LABEXP"},
    {3, 3, "MATEXP"},  {3, 4, "CUSTREC"}, {3, 5, "VENDPAY"}, {3, 6, "PURCH"},   {3, 7, "INVOI"},
    {4, 1, "INVOINO"}, {4, 2, "PURCHNO"}, {4, 3, "RECEPNO"}, {4, 4, "VENPANO"}, {5, 1, "WBCUST"},
    {5, 2, "EMPLOYE"}, {5, 3, "LABEXP"},  {5, 4, "MATEXP"},  {5, 5, "PRODUCT"}, {5, 6, "MARKUP"},
    {5, 7, "WORKMAN"},
};

using Key = std::pair<int, int>;

std::map<Key, DispatchEntry>& Registered() {
  static std::map<Key, DispatchEntry> table;
  return table;
}

// The built-in items of the File Maintenance menu.
DispatchEntry BuiltIn(int menu, int item) {
  DispatchEntry e;
  if (menu != 1) return e;
  switch (item) {
    case 2:
      e.Kind = ItemKind::kRoutine;
      e.Routine = [] { BackupDataFiles(); };
      break;
    case 3:
      e.Kind = ItemKind::kRoutine;
      e.Routine = [] { RestoreDataFiles(); };
      break;
    case 4:
      e.Kind = ItemKind::kRoutine;
      e.Routine = [] { RunShell(); };
      break;
    case 5: e.Kind = ItemKind::kQuit; break;
    default: break;
  }
  return e;
}

}  // namespace

std::string ItemFormName(int menu, int item) {
  for (const FixedItem& f : kFixedItems) {
    if (f.menu == menu && f.item == item) return f.form;
  }
  return {};
}

DispatchEntry LookupDispatch(int menu, int item) {
  DispatchEntry builtin = BuiltIn(menu, item);
  if (builtin.Kind != ItemKind::kNothing) return builtin;
  auto it = Registered().find({menu, item});
  if (it != Registered().end()) return it->second;
  DispatchEntry e;
  e.FormName = ItemFormName(menu, item);
  return e;
}

void RegisterTask(int menu, int item, TaskRoutine routine) {
  DispatchEntry e;
  e.Kind = ItemKind::kDataScreen;
  e.FormName = ItemFormName(menu, item);
  e.Routine = std::move(routine);
  Registered()[{menu, item}] = std::move(e);
}

void RegisterMenuRoutine(int menu, int item, TaskRoutine routine) {
  DispatchEntry e;
  e.Kind = ItemKind::kRoutine;
  e.FormName = ItemFormName(menu, item);
  e.Routine = std::move(routine);
  Registered()[{menu, item}] = std::move(e);
}

void ClearDispatchRegistrations() { Registered().clear(); }

void Dispatch(int MenuNo, int Choice) {
  const DispatchEntry e = LookupDispatch(MenuNo, Choice);
  switch (e.Kind) {
    case ItemKind::kQuit: App().QuitRequested = true; return;
    case ItemKind::kDataScreen:
      // RunTask saves and restores the screen itself.
      RunTask(e.FormName, e.Routine);
      return;
    case ItemKind::kRoutine: {
      const SavedRect saved = SaveWholeScreen();
      try {
        if (e.Routine) e.Routine();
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
