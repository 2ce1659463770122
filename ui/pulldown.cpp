// The pull-down menu: bar, drop-down box, highlight, keys and mouse.
#include "ui/pulldown.h"

#include <algorithm>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/video.h"
#include "ui/clipped_print.h"

namespace warble {

// What a pull-down menu keeps from one call to the next.
struct PullDownState {
  int last_menu = 0;
  int last_choice = 0;
  // The open box.
  int left = 0;    // box left column
  int right = 0;   // right inner column (the blank before the border)
  int widest = 0;  // 0: no box shown
  int count = 0;
  bool any_active = false;
  // The highlighted title span on row 1 (0: none).
  int title_left = 0;
  int title_end = 0;
  // Save areas: row 1, and the box with its shadow.
  bool open = false;
  SavedRect bar;
  SavedRect box;
  int box_top = 0, box_left = 0, box_bottom = 0, box_right = 0;
  // Mouse.
  int mouse_row = 0;
  int mouse_col = 0;
  bool engaged = false;
  int row_height = 8;
  // Alt+letter: seen held, and a selection that waits for its release.
  bool alt_seen = false;
  bool alt_armed = false;
};

namespace {

// Frame characters of code page 437.
constexpr char kTopLeft = '\xd5';  // double horizontal, single vertical
constexpr char kTopRight = '\xb8';
constexpr char kDoubleRule = '\xcd';
constexpr char kVertical = '\xb3';
constexpr char kTeeLeft = '\xc3';
constexpr char kTeeRight = '\xb4';
constexpr char kSingleRule = '\xc4';
constexpr char kBottomLeft = '\xc0';
constexpr char kBottomRight = '\xd9';
constexpr int kShadow = 8;

// Alt+key scan codes (Alt+1..Alt+0 taken down to 1..10) to the key they
// stand for; a position outside the keys is a blank.
constexpr std::string_view kAltKeyMap = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

// The number of menus - 1 and of item rows - 1 of the table.
int LastMenu(const MenuTable& t) { return t.empty() ? -1 : static_cast<int>(t[0].size()) - 1; }
int MaxItems(const MenuTable& t) { return static_cast<int>(t.size()) - 1; }

// The text at [row][menu], empty outside the table.
const std::string& Text(const MenuTable& t, int row, int menu) {
  static const std::string empty;
  if (row < 0 || row >= static_cast<int>(t.size())) return empty;
  const auto& r = t[static_cast<size_t>(row)];
  if (menu < 0 || menu >= static_cast<int>(r.size())) return empty;
  return r[static_cast<size_t>(menu)];
}

// Whether item `row` of `menu` is flagged inactive.
bool Flagged(const MenuFlags& f, int row, int menu) {
  if (row < 0 || row >= static_cast<int>(f.size())) return false;
  const auto& r = f[static_cast<size_t>(row)];
  if (menu < 0 || menu >= static_cast<int>(r.size())) return false;
  return r[static_cast<size_t>(menu)] != 0;
}

// An item the operator can highlight and choose.
bool Active(const MenuTable& t, const MenuFlags& f, int item, int menu) {
  const std::string& s = Text(t, item, menu);
  return !s.empty() && s != "-" && !Flagged(f, item, menu);
}

int TitleLength(const MenuTable& t, int menu) { return static_cast<int>(Text(t, 0, menu).size()); }

// Restores row 1 and the box region and releases both save areas.
void CloseMenu(PullDownState& s) {
  if (!s.open) return;
  RestoreRect(1, 1, 1, 80, s.bar);
  if (s.widest > 0) RestoreRect(s.box_top, s.box_left, s.box_bottom, s.box_right, s.box);
  s.bar = SavedRect{};
  s.box = SavedRect{};
  s.widest = 0;
  s.title_left = 0;
  s.open = false;
}

// Paints the last choice's row back and the new choice's row highlighted,
// and leaves the (hidden) cursor on the choice.
void MoveHighlight(PullDownState& s, int choice, const DisplayConfig& config) {
  if (s.any_active && s.widest > 0) {
    if (s.last_choice > 0 && s.last_choice <= s.count)
      PaintRect(s.last_choice + 2, s.left + 1, s.last_choice + 2, s.right, config.ItemColour);
    if (choice > 0 && choice <= s.count)
      PaintRect(choice + 2, s.left + 1, choice + 2, s.right, config.HighlightColour);
  }
  LocateCursor(std::clamp(choice + 2, 1, ScreenRows()), std::clamp(s.left + 1, 1, 80));
}

// Draws the open menu: its title highlighted on the bar and its box.
// `opening` marks the first drawing after the bar was saved; `save` whether
// the screen under the box is saved first (not on a redraw over a screen
// the caller restored).
void DrawMenu(PullDownState& s, const MenuTable& t, const MenuFlags& f, int menu, int& choice,
              bool opening, bool save, const DisplayConfig& config) {
  if (menu != s.last_menu || opening) {
    if (s.widest > 0) RestoreRect(s.box_top, s.box_left, s.box_bottom, s.box_right, s.box);
    if (s.title_left > 0) PaintRect(1, s.title_left, 1, s.title_end, config.BarColour);
    s.widest = 0;
  }
  int left = 1;
  for (int m = 0; m < menu; ++m) left += TitleLength(t, m) + 2;
  s.title_left = std::min(left, 80);
  s.title_end = std::min(left + TitleLength(t, menu) + 1, 80);
  PaintRect(1, s.title_left, 1, s.title_end, config.BarColour / 16 + 8);

  if (choice != 0 && !Active(t, f, choice, menu)) choice = 0;
  int widest = 0;
  int count = 0;
  s.any_active = false;
  for (int i = 1; i <= MaxItems(t); ++i) {
    const std::string& item = Text(t, i, menu);
    if (item.empty()) break;
    ++count;
    widest = std::max(widest, static_cast<int>(item.size()));
    if (Active(t, f, i, menu)) {
      if (!s.any_active && choice == 0) {
        choice = i;
        s.last_choice = i;
      }
      s.any_active = true;
    }
  }
  // A box never wider than the screen allows.
  widest = std::min(widest, 76);
  if (widest + left + 3 >= 80) left = 77 - widest;
  s.left = left;
  s.right = left + widest + 2;
  s.count = count;
  if (widest == 0) {
    s.widest = 0;
    return;
  }
  if (save || s.widest == 0) {
    s.box_top = 2;
    s.box_left = left;
    s.box_bottom = std::min(count + 4, ScreenRows());
    s.box_right = std::min(s.right + 3, 80);
    s.box = SaveRect(s.box_top, s.box_left, s.box_bottom, s.box_right);
  }
  s.widest = widest;

  MouseHide();
  const std::string double_rule(static_cast<size_t>(widest + 2), kDoubleRule);
  const std::string single_rule(static_cast<size_t>(widest + 2), kSingleRule);
  PrintClipped(std::string(1, kTopLeft) + double_rule + kTopRight, 2, left, config.BoxColour);
  for (int i = 1; i <= count; ++i) {
    const std::string& item = Text(t, i, menu);
    if (item == "-") {
      PrintClipped(std::string(1, kTeeLeft) + single_rule + kTeeRight, i + 2, left,
                   config.BoxColour);
      continue;
    }
    std::string padded = item.substr(0, static_cast<size_t>(widest));
    padded.resize(static_cast<size_t>(widest), ' ');
    PrintClipped(std::string(1, kVertical) + " ", i + 2, left, config.BoxColour);
    PrintClipped(padded, i + 2, left + 2,
                 Flagged(f, i, menu) ? config.InactiveColour : config.ItemColour);
    PrintClipped(std::string(" ") + kVertical, i + 2, s.right, config.BoxColour);
  }
  PrintClipped(std::string(1, kBottomLeft) + single_rule + kBottomRight, count + 3, left,
               config.BoxColour);
  MouseShow();
  // The shadow keeps the characters under it and darkens them.
  if (s.right + 2 < 80) PaintRect(3, s.right + 2, count + 4, s.right + 3, kShadow);
  PaintRect(count + 4, left + 2, count + 4, std::min(s.right + 1, 80), kShadow);
}

// Whether the mouse cell lies on an item row between the box's borders.
bool InItemArea(const PullDownState& s, int row, int col) {
  return s.widest > 0 && row - 2 >= 1 && row - 2 <= s.count && col > s.left && col < s.right;
}

// The first active item of the open menu, 0 when none.
int FirstActive(const MenuTable& t, const MenuFlags& f, int menu, int count) {
  for (int i = 1; i <= count; ++i)
    if (Active(t, f, i, menu)) return i;
  return 0;
}

// The last active item of the open menu, 0 when none.
int LastActive(const MenuTable& t, const MenuFlags& f, int menu, int count) {
  for (int i = count; i >= 1; --i)
    if (Active(t, f, i, menu)) return i;
  return 0;
}

// One key or mouse event. Returns true when the call is over (Enter or Esc).
bool Poll(PullDownState& s, const MenuTable& t, const MenuFlags& f, int& menu, int& choice,
          std::string& key, int& action, const DisplayConfig& config) {
  // Releasing Alt after an Alt+letter selection chooses the item.
  if (AltKeyDown()) s.alt_seen = true;
  key = InKey();
  if (!AltKeyDown() && s.alt_seen && s.alt_armed) {
    key = "\r";
    s.alt_seen = false;
    s.alt_armed = false;
  }

  if (config.MousePresent != 0) {
    int status = 0, presses = 0, x = 0, y = 0;
    MousePresses(1, status, presses, x, y);
    if (presses == 0) MouseState(x, y, status);
    // Right-button presses since the last poll, so that a quick click of it
    // that came and went between two polls still counts.
    int right_status = 0, right_presses = 0, rx = 0, ry = 0;
    MousePresses(2, right_status, right_presses, rx, ry);
    const int row = y / s.row_height + 1;
    const int col = x / 8 + 1;
    const bool moved = row != s.mouse_row || col != s.mouse_col;
    // A terminal can deliver a press and its release between two polls: the
    // press is then handled as if held, and the release right after it.
    const int down = (presses > 0 && status == 0) ? 1 : status;
    if (down == 1 && (presses > 0 || moved)) {
      if (InItemArea(s, row, col)) {
        choice = row - 2;
        if (!Active(t, f, choice, menu)) {
          choice = s.last_choice;
        } else {
          s.engaged = true;
        }
      } else if (row == 1) {
        int start = 1;
        for (int i = 0; i <= LastMenu(t); ++i) {
          int len = TitleLength(t, i);
          if (col >= start && col <= start + len + 1) {
            menu = i;
            break;
          }
          start += len + 2;
        }
        choice = 0;
        if (menu != s.last_menu) {
          DrawMenu(s, t, f, menu, choice, false, true, config);
          choice = 0;
          s.last_choice = 0;
          s.last_menu = menu;
        }
        s.engaged = true;
      } else {
        choice = 0;
        s.engaged = true;
      }
      MoveHighlight(s, choice, config);
    } else if ((status & 2) != 0 || right_presses > 0) {
      key = "\x1b";
      // Esc is reported once the right button is let go.
      for (;;) {
        int bx = 0, by = 0, held = 0;
        MouseState(bx, by, held);
        if ((held & 2) == 0) break;
        DelayUnits(8, 0);  // about 10 ms: the wait uses no CPU
      }
    }
    if (status == 0 && s.engaged) {
      s.engaged = false;
      if (InItemArea(s, row, col)) {
        if (choice != 0) key = "\r";
      } else if (row == 1) {
        if (s.widest == 0 || !s.any_active) {
          key = "\r";
        } else {
          choice = FirstActive(t, f, menu, s.count);
          MoveHighlight(s, choice, config);
        }
      } else {
        key = "\x1b";
      }
    }
    s.mouse_row = row;
    s.mouse_col = col;
  }

  if (key.size() == 2 && AltKeyDown()) {
    int code = static_cast<unsigned char>(key[1]);
    if (code >= 120) code -= 119;
    if (code >= 1 && code <= static_cast<int>(kAltKeyMap.size())) {
      key = std::string(1, kAltKeyMap[static_cast<size_t>(code - 1)]);
    } else {
      key.clear();
    }
  }

  if (key.size() == 1) {
    if (key == "\r" || key == "\x1b") {
      if (action == kMenuRunToEnd) {
        CloseMenu(s);
      } else {
        action = kMenuChosen;
      }
      s.last_choice = choice;
      s.last_menu = menu;
      return true;
    }
    if (key != "-" && s.any_active && s.widest > 0) {
      unsigned char c = static_cast<unsigned char>(key[0]);
      if (c >= 'a' && c <= 'z') key[0] = static_cast<char>(c - 32);
      for (int k = 1; k <= s.count; ++k) {
        int i = (std::max(choice, 0) + k - 1) % s.count + 1;
        if (Active(t, f, i, menu) && Text(t, i, menu)[0] == key[0]) {
          choice = i;
          if (AltKeyDown()) s.alt_armed = true;
          break;
        }
      }
      MoveHighlight(s, choice, config);
    }
  } else if (key.size() == 2 && key[0] == '\0') {
    const int scan = static_cast<unsigned char>(key[1]);
    const bool items = s.any_active && s.widest > 0;
    switch (scan) {
      case kScanUp:
        if (items) {
          int c = choice;
          for (int k = 0; k < s.count; ++k) {
            c = c <= 1 ? s.count : c - 1;
            if (Active(t, f, c, menu)) break;
          }
          choice = c;
        }
        break;
      case kScanDown:
        if (items) {
          int c = choice;
          for (int k = 0; k < s.count; ++k) {
            c = c >= s.count ? 1 : c + 1;
            if (Active(t, f, c, menu)) break;
          }
          choice = c;
        }
        break;
      case kScanHome:
        if (items) choice = FirstActive(t, f, menu, s.count);
        break;
      case kScanEnd:
        if (items) choice = LastActive(t, f, menu, s.count);
        break;
      case kScanLeft:
      case kScanRight:
        menu = scan == kScanLeft ? (menu <= 0 ? LastMenu(t) : menu - 1)
                                 : (menu >= LastMenu(t) ? 0 : menu + 1);
        choice = 0;
        s.last_choice = 0;
        DrawMenu(s, t, f, menu, choice, false, true, config);
        break;
      default: break;
    }
    MoveHighlight(s, choice, config);
  }
  s.last_choice = choice;
  s.last_menu = menu;
  return false;
}

}  // namespace

std::vector<int> MenuTitleColumns(const MenuTable& MenuText) {
  std::vector<int> columns;
  int col = 2;
  for (int i = 0; i <= LastMenu(MenuText); ++i) {
    if (col > 80) break;
    columns.push_back(col);
    col += TitleLength(MenuText, i) + 2;
  }
  return columns;
}

void DrawMenuBar(const MenuTable& MenuText, int Colour) {
  std::string row(80, ' ');
  std::vector<int> columns = MenuTitleColumns(MenuText);
  for (size_t i = 0; i < columns.size(); ++i) {
    const std::string& title = Text(MenuText, 0, static_cast<int>(i));
    size_t at = static_cast<size_t>(columns[i] - 1);
    row.replace(at, std::min(title.size(), row.size() - at), title.substr(0, row.size() - at));
  }
  PrintClipped(row, 1, 1, Colour);
}

PullDownMenu::PullDownMenu() : state_(std::make_unique<PullDownState>()) {}
PullDownMenu::~PullDownMenu() = default;
PullDownMenu::PullDownMenu(PullDownMenu&&) noexcept = default;
PullDownMenu& PullDownMenu::operator=(PullDownMenu&&) noexcept = default;

void PullDownMenu::PullDown(const MenuTable& MenuText, const MenuFlags& ItemInactive, int& MenuNo,
                            int& Choice, std::string& KeyText, int& Action,
                            const DisplayConfig& config) {
  PullDownState& s = *state_;
  HideCursor();
  if (Action == kMenuChosen) Action = kMenuOpen;
  const int last_menu = LastMenu(MenuText);
  if (last_menu < 0) {
    KeyText.clear();
    return;
  }
  // A caller's value out of range is brought back inside the table.
  MenuNo = std::clamp(MenuNo, 0, last_menu);
  Choice = std::clamp(Choice, 0, std::max(MaxItems(MenuText), 0));

  if (Action == kMenuClose) {
    CloseMenu(s);
    return;
  }
  if (Action == kMenuRunToEnd || Action == kMenuOpen) {
    s.bar = SaveRect(1, 1, 1, 80);
    s.open = true;
    DrawMenuBar(MenuText, config.BarColour);
    MouseWindow(1, 1, ScreenRows(), 80);
    s.row_height = 8;
    s.widest = 0;
    s.title_left = 0;
    s.engaged = false;
    s.alt_seen = false;
    s.alt_armed = false;
  }
  if (Action == kMenuRunToEnd || Action == kMenuOpen || Action == kMenuRedraw) {
    const bool opening = Action != kMenuRedraw;
    // A redraw saves nothing unless the caller moved to another menu.
    const bool save = opening || MenuNo != s.last_menu;
    if (!s.open) {
      s.bar = SaveRect(1, 1, 1, 80);
      s.open = true;
    }
    DrawMenu(s, MenuText, ItemInactive, MenuNo, Choice, opening, save, config);
    if (Action != kMenuRunToEnd) Action = kMenuContinue;
    s.last_choice = Choice;
    s.last_menu = MenuNo;
    MoveHighlight(s, Choice, config);
  }
  if (Choice != s.last_choice) {
    MoveHighlight(s, Choice, config);
    s.last_choice = Choice;
  }
  if (MenuNo != s.last_menu) {
    DrawMenu(s, MenuText, ItemInactive, MenuNo, Choice, false, true, config);
    s.last_choice = Choice;
    s.last_menu = MenuNo;
    MoveHighlight(s, Choice, config);
  }
  if (Action == kMenuRunToEnd) {
    while (!Poll(s, MenuText, ItemInactive, MenuNo, Choice, KeyText, Action, config)) {
    }
    return;
  }
  Poll(s, MenuText, ItemInactive, MenuNo, Choice, KeyText, Action, config);
}

}  // namespace warble
