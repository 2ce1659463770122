// The pull-down menu: the menu bar on row 1 with one title per menu and,
// under the open menu's title, a framed drop-down box of its items with a
// shadow. Driven by the keyboard (arrows, Home, End, first letters,
// Alt+letter, Enter, Esc) and the left and right mouse buttons. PullDown runs
// to completion (Action 0) or one poll per call under the Action protocol
// below; it knows nothing of what the items do. Relies on the console's
// screen, keyboard and mouse primitives (console/video.h, console/console.h)
// and on DisplayConfig for its colours and the mouse flag.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/display_config.h"

namespace warble {

// Menu texts indexed [item row][menu number]: row 0 holds the titles, rows 1
// and up the items; a menu's items end at its first empty text; an item that
// is exactly "-" is a separator. Every row has the same number of menus.
using MenuTable = std::vector<std::vector<std::string>>;
// Nonzero marks an item inactive; same shape as the MenuTable.
using MenuFlags = std::vector<std::vector<int>>;

// Action codes of the polled menus (the pick list uses them too).
enum MenuAction : int {
  kMenuRunToEnd = 0,  // open, run until Enter or Esc, close
  kMenuOpen = 1,      // open and poll once
  kMenuRedraw = 2,    // draw the box again (the caller restored the screen)
  kMenuContinue = 3,  // poll once
  kMenuChosen = 4,    // returned on Enter or Esc; as input the same as 1
  kMenuClose = 5,     // restore the screen and release the save areas
};

struct PullDownState;

// The pull-down menu and what it keeps from one poll to the next: the open
// box and the screen saved under it, the highlight, the mouse and a pending
// Alt+letter. Its owner keeps it while the menu is polled (the program's main
// loop keeps its menu in the application state).
class PullDownMenu {
 public:
  PullDownMenu();
  ~PullDownMenu();
  PullDownMenu(PullDownMenu&&) noexcept;
  PullDownMenu& operator=(PullDownMenu&&) noexcept;

  // One call of the menu under the Action protocol: MenuNo, Choice, KeyText
  // and Action are updated in place. Returns Action 4 on Enter or Esc
  // (KeyText is "\r" or "\x1b"), else 3 with KeyText the key read ("" for
  // none; a key the menu does not act on, such as F1, comes back for the
  // caller).
  void PullDown(const MenuTable& MenuText, const MenuFlags& ItemInactive, int& MenuNo, int& Choice,
                std::string& KeyText, int& Action, const DisplayConfig& config);

 private:
  std::unique_ptr<PullDownState> state_;
};

// Draws the bar on row 1 in Colour: each title from column 2, the next one
// its length + 2 further on, cut at column 80. The cursor does not move.
void DrawMenuBar(const MenuTable& MenuText, int Colour);

// The first column of each title on the bar (menu 0 first).
std::vector<int> MenuTitleColumns(const MenuTable& MenuText);

}  // namespace warble
