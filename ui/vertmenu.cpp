// The pick list: geometry, scroll bar, highlight, keys and mouse.
#include "ui/vertmenu.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/video.h"
#include "ui/clipped_print.h"

namespace warble {

// What a pick list keeps from one call to the next.
struct VertMenuState {
  bool open = false;
  // Geometry, fixed at opening.
  int r0 = 0, left = 0, first_row = 0, last_row = 0, visible = 1, right = 0, max_row = 0;
  int count = 0;
  bool scroll = false;
  int top = 0;  // elements scrolled off above the window
  int highlight_row = 0;
  int thumb_row = 0;
  SavedRect saved;
  int save_bottom = 0, save_right = 0;
  // Mouse.
  int row_height = 8;
  bool press_inside = false;
  bool on_track = false;
  bool dragging = false;
  bool held = false;  // a button was held at the last poll
  int mouse_row = 0, mouse_col = 0;
  int32_t last_repeat = -1000;
  int32_t last_release = -1000;
  int release_choice = 0;
  // Completes the elements of a window before they are drawn (may be empty).
  std::function<void(std::vector<std::string>& items, int first, int last)> fill;
  bool hand_letters_back = false;  // letters end the call for the owner
};

namespace {

constexpr unsigned char kLine = 196;  // a separator line is made of these
constexpr char kThumb = '\x08';       // inverse bullet
constexpr char kTrack = '\xb2';
constexpr char kUpArrow = '\x18';
constexpr char kDownArrow = '\x19';
constexpr int kShadow = 8;
constexpr int kDoubleClickTicks = 10;

// The element `i` of the list, empty outside it.
const std::string& Element(const std::vector<std::string>& items, int i) {
  static const std::string empty;
  if (i < 1 || i >= static_cast<int>(items.size())) return empty;
  return items[static_cast<size_t>(i)];
}

bool Separator(const std::vector<std::string>& items, int i) {
  const std::string& e = Element(items, i);
  return !e.empty() && static_cast<unsigned char>(e[0]) == kLine;
}

// The key letter of an element: its first character, or the third after "[".
int KeyLetter(const std::string& e) {
  if (e.empty()) return -1;
  if (e[0] == '[') return e.size() >= 3 ? static_cast<unsigned char>(e[2]) : -1;
  return static_cast<unsigned char>(e[0]);
}

int Lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

int ScrollColour(const DisplayConfig& config) {
  return (config.BoxColour % 8) * 16 + config.BoxColour / 16;
}

// The element text cut or padded to n characters.
std::string Fit(const std::string& e, int n) {
  std::string s = e.substr(0, static_cast<size_t>(std::max(n, 0)));
  s.resize(static_cast<size_t>(std::max(n, 0)), ' ');
  return s;
}

// Writes the texts of the window, keeping the attributes of the cells.
// Lets the owner complete the elements the window shows.
void FillWindow(VertMenuState& s, std::vector<std::string>& items) {
  if (s.fill) s.fill(items, s.top + 1, std::min(s.top + s.visible, s.count));
}

void RedrawWindow(VertMenuState& s, std::vector<std::string>& items, int& choice, int width) {
  if (choice <= s.top) s.top = choice - 1;
  if (choice > s.top + s.visible) s.top = choice - s.visible;
  s.top = std::clamp(s.top, 0, std::max(s.count - s.visible, 0));
  FillWindow(s, items);
  for (int r = s.first_row; r <= s.last_row; ++r)
    PrintClipped(Fit(Element(items, s.top + (r - s.first_row) + 1), width), r, s.left + 2, 255);
}

// Paints the old highlighted row back, the choice's row highlighted, moves
// the scroll-bar thumb and leaves the cursor on the choice.
void MoveHighlight(VertMenuState& s, int choice, int width, const DisplayConfig& config) {
  int row = std::clamp(choice + s.first_row - s.top - 1, s.first_row, s.last_row);
  if (s.highlight_row != 0 && s.highlight_row != row)
    PaintRect(s.highlight_row, s.left + 1, s.highlight_row, s.left + width + 2, config.ItemColour);
  PaintRect(row, s.left + 1, row, s.left + width + 2, config.HighlightColour);
  s.highlight_row = row;
  if (s.scroll && s.visible >= 3) {
    int64_t step = static_cast<int64_t>(choice) * (s.visible - 3) / std::max(s.count - 1, 1);
    int thumb =
        std::clamp(s.first_row + 1 + static_cast<int>(step), s.first_row + 1, s.last_row - 1);
    if (thumb != s.thumb_row) {
      if (s.thumb_row != 0)
        PrintClipped(std::string(1, kTrack), s.thumb_row, s.right, ScrollColour(config));
      PrintClipped(std::string(1, kThumb), thumb, s.right, config.BoxColour);
      s.thumb_row = thumb;
    }
  }
  LocateCursor(row, s.left + 2);
}

// Opens the list: geometry, saved screen, frame, texts, scroll bar.
void Open(VertMenuState& s, std::vector<std::string>& items, int& choice, int width, int max_row,
          const DisplayConfig& config, std::string_view caption) {
  const int rows = ScreenRows();
  MouseWindow(1, 1, rows, 80);
  s.row_height = 8;
  s.max_row = (max_row <= 0 || max_row > rows - 1) ? rows - 1 : max_row;
  s.count = 0;
  for (int i = static_cast<int>(items.size()) - 1; i >= 1; --i) {
    if (!items[static_cast<size_t>(i)].empty()) {
      s.count = i;
      break;
    }
  }
  // An empty list still shows one blank row, so the box has an inside.
  s.count = std::max(s.count, 1);
  for (int i = 1; i <= s.count && i < static_cast<int>(items.size()); ++i)
    if (items[static_cast<size_t>(i)] == "-")
      items[static_cast<size_t>(i)] =
          std::string(static_cast<size_t>(std::max(width, 0)), static_cast<char>(kLine));

  s.r0 = std::clamp(CursorRow(), 1, rows);
  s.left = std::clamp(CursorCol(), 1, 80);
  s.first_row = s.r0 + 1;
  s.last_row = s.first_row + s.count - 1;
  s.scroll = false;
  if (s.last_row >= s.max_row) {
    s.last_row = std::max(s.max_row - 1, s.first_row);
    s.scroll = s.last_row - s.first_row + 1 < s.count;
  }
  s.visible = s.last_row - s.first_row + 1;
  s.right = s.left + width + 3;
  s.top = 0;
  s.highlight_row = 0;
  s.thumb_row = 0;
  s.save_bottom = std::min(s.last_row + 2, rows);
  s.save_right = std::min(s.right + 2, 80);
  s.saved = SaveRect(s.r0, s.left, s.save_bottom, s.save_right);
  s.open = true;
  s.press_inside = s.on_track = s.dragging = s.held = false;
  s.mouse_row = s.mouse_col = 0;

  if (choice <= 0 || choice > s.count) choice = 1;
  if (choice > s.top + s.visible) s.top = choice - s.visible;

  MouseHide();
  const std::string rule(static_cast<size_t>(width + 2), '\xcd');
  PrintClipped("\xc9" + rule + "\xbb", s.r0, s.left, config.BoxColour);
  if (!caption.empty())
    PrintClipped(" " + std::string(caption.substr(0, static_cast<size_t>(width))) + " ", s.r0,
                 s.left + 2, config.BoxColour);
  FillWindow(s, items);
  for (int r = s.first_row; r <= s.last_row; ++r) {
    PrintClipped("\xba ", r, s.left, config.BoxColour);
    PrintClipped(Fit(Element(items, s.top + (r - s.first_row) + 1), width + 1), r, s.left + 2,
                 config.ItemColour);
    if (s.scroll) {
      char c = r == s.first_row ? kUpArrow : r == s.last_row ? kDownArrow : kTrack;
      PrintClipped(std::string(1, c), r, s.right, ScrollColour(config));
    } else {
      PrintClipped("\xba", r, s.right, config.BoxColour);
    }
  }
  PrintClipped("\xc8" + rule + "\xbc", s.last_row + 1, s.left, config.BoxColour);
  PaintRect(s.first_row, s.right + 1, s.last_row + 1, s.right + 2, kShadow);
  PaintRect(s.last_row + 2, s.left + 2, s.last_row + 2, s.right + 2, kShadow);
  MouseShow();
  MoveHighlight(s, choice, width, config);
}

// Restores the screen under the box and releases it.
void Close(VertMenuState& s) {
  if (!s.open) return;
  RestoreRect(s.r0, s.left, s.save_bottom, s.save_right, s.saved);
  s.saved = SavedRect{};
  s.open = false;
}

// Whether an arrow or border action may fire now; a new press waits longer
// before it repeats.
bool RepeatDue(VertMenuState& s, bool new_press) {
  int32_t now = TickCount();
  // The count starts again at midnight; a repeat time far ahead is from the day before.
  if (s.last_repeat > now + 5) s.last_repeat = now - 2;
  if (now <= s.last_repeat + 1) return false;
  s.last_repeat = now + (new_press ? 4 : 0);
  return true;
}

// The mouse part of one poll.
void PollMouse(VertMenuState& s, std::vector<std::string>& items, int& choice, int width,
               std::string& key, const DisplayConfig& config) {
  // Where the pointer is now, read without taking any press. A press is only
  // taken from the driver while the pointer is on the box (or a press inside
  // is being held), so a click elsewhere stays waiting for the caller.
  int x = 0, y = 0, status = 0, presses = 0;
  MouseState(x, y, status);
  const int now_row = y / s.row_height + 1;
  const int now_col = x / 8 + 1;
  const int inner_right = s.scroll ? s.right : s.right - 1;
  const bool over_box = now_row >= s.r0 && now_row <= s.last_row + 1 && now_col >= s.left + 1 &&
                        now_col <= inner_right;
  if (over_box || (s.press_inside && s.held)) {
    MousePresses(1, status, presses, x, y);
  } else if (status != 0 && !s.held) {
    s.press_inside = false;  // a press outside, left for the caller
  }
  // Right-button presses since the last poll count even when already let go.
  int right_status = 0, right_presses = 0, rx = 0, ry = 0;
  MousePresses(2, right_status, right_presses, rx, ry);
  const int row = y / s.row_height + 1;
  const int col = x / 8 + 1;
  const bool new_press = presses > 0;
  // A terminal can deliver a press and its release between two polls: the
  // press is handled as if held, then the release.
  const bool click = new_press && status == 0;
  const int down = click ? 1 : status;
  const bool moved = row != s.mouse_row || col != s.mouse_col;
  const bool released = (s.held || click) && status == 0;

  if (new_press) {
    s.press_inside =
        row >= s.r0 && row <= s.last_row + 1 && col >= s.left + 1 && col <= inner_right;
    if (s.press_inside) MouseWindow(s.r0, s.left + 1, s.last_row + 1, inner_right);
  }

  if ((status & 2) != 0 || right_presses > 0) {
    key = "\x1b";
  } else if (s.press_inside) {
    const bool on_element = row >= s.first_row && row <= s.last_row;
    bool track_release = false;
    if (new_press && s.scroll && col == s.right && row > s.first_row && row < s.last_row) {
      s.on_track = true;
      if (row == s.thumb_row) {
        s.dragging = true;
        MouseWindow(s.first_row + 1, s.right, s.last_row - 1, s.right);
      }
    }
    if (s.on_track && status == 0) {
      if (!s.dragging) {
        if (s.thumb_row < row) key = std::string(1, '\0') + '\x51';
        if (s.thumb_row > row) key = std::string(1, '\0') + '\x49';
      }
      s.on_track = s.dragging = false;
      track_release = true;
      MouseWindow(1, 1, ScreenRows(), 80);
    } else if (s.on_track) {
      if (s.dragging && row != s.mouse_row && s.visible > 3) {
        int r = std::clamp(row, s.first_row + 1, s.last_row - 1);
        choice = static_cast<int>(static_cast<int64_t>(r - s.first_row - 1) * (s.count - 1) /
                                  (s.visible - 3)) +
                 1;
        choice = std::clamp(choice, 1, s.count);
        s.top = std::min(choice - 1, s.count - s.visible);
        RedrawWindow(s, items, choice, width);
        MoveHighlight(s, choice, width, config);
      }
    } else if ((down & 1) != 0 && s.scroll && col == s.right &&
               (row == s.first_row || row == s.last_row)) {
      // The arrows: the highlight jumps to the window's edge, then the list
      // scrolls one element a step.
      if (RepeatDue(s, new_press)) {
        if (row == s.first_row) {
          if (choice > s.top + 1) choice = s.top + 2;
          key = std::string(1, '\0') + '\x48';
        } else {
          if (choice < s.top + s.visible - 1) choice = s.top + s.visible - 1;
          key = std::string(1, '\0') + '\x50';
        }
      }
    } else if ((down & 1) != 0 && s.scroll && (row == s.r0 || row == s.last_row + 1)) {
      if (RepeatDue(s, new_press)) key = std::string(1, '\0') + (row == s.r0 ? '\x48' : '\x50');
    } else if (down != 0 && (new_press || moved)) {
      int e = s.top + (row - s.first_row) + 1;
      if (on_element && e <= s.count && !Separator(items, e)) {
        choice = e;
        MoveHighlight(s, choice, width, config);
      }
    }
    if (released && !track_release) {
      if (on_element && col > s.left && col < s.right) {
        int32_t now = TickCount();
        if (now >= s.last_release && now - s.last_release < kDoubleClickTicks &&
            s.release_choice >= 1 && !Separator(items, s.release_choice)) {
          // A double click chooses the element of the first click.
          choice = s.release_choice;
          key = "\r";
          s.last_release = -1000;
        } else {
          s.last_release = now;
          s.release_choice = choice;
        }
      }
      MouseWindow(1, 1, ScreenRows(), 80);
    }
  }
  s.held = status != 0;
  if (s.held) {
    s.mouse_row = row;
    s.mouse_col = col;
  } else {
    s.mouse_row = s.mouse_col = 0;
  }
}

// Steps from the choice by `dir` to the next element that is not a
// separator line; wraps at the ends only when the list does not scroll.
int Step(const VertMenuState& s, const std::vector<std::string>& items, int choice, int dir) {
  int c = choice;
  for (int k = 0; k < s.count; ++k) {
    c += dir;
    if (c < 1 || c > s.count) {
      if (s.scroll) return choice;
      c = c < 1 ? s.count : 1;
    }
    if (!Separator(items, c)) return c;
  }
  return choice;
}

// One key or mouse event. Returns true when the call is over (Enter or Esc).
bool Poll(VertMenuState& s, std::vector<std::string>& items, int& choice, int width,
          std::string& key, int& action, const DisplayConfig& config) {
  key = InKey();
  if (config.MousePresent != 0) PollMouse(s, items, choice, width, key, config);
  if (action == 0 && key.empty()) return false;

  if (key.size() == 1) {
    const int c = static_cast<unsigned char>(key[0]);
    if (c == 13 || c == 27) {
      if (action == 0) {
        Close(s);
      } else {
        action = 4;
      }
      ShowCursor();
      return true;
    }
    if (s.hand_letters_back && action != 0 && ((c >= 33 && c <= 126) || c == 8)) return false;
    if (c >= 33 && c <= 122) {
      for (int k = 1; k <= s.count; ++k) {
        int i = (choice + k - 1) % s.count + 1;
        if (Lower(KeyLetter(Element(items, i))) == Lower(c)) {
          if (i > s.top + s.visible) {
            s.top = i - s.visible;
          } else if (i <= s.top) {
            s.top = i - 1;
          }
          choice = i;
          RedrawWindow(s, items, choice, width);
          break;
        }
      }
      MoveHighlight(s, choice, width, config);
    }
  } else if (key.size() == 2 && key[0] == '\0') {
    const int row_offset = s.highlight_row - s.first_row;
    switch (static_cast<unsigned char>(key[1])) {
      case kScanUp:
        choice = Step(s, items, choice, -1);
        RedrawWindow(s, items, choice, width);
        break;
      case kScanDown:
        choice = Step(s, items, choice, +1);
        RedrawWindow(s, items, choice, width);
        break;
      case kScanPgUp:
        if (s.top > 0) {
          s.top = std::max(s.top - s.visible, 0);
          choice = std::clamp(s.top + row_offset + 1, 1, s.count);
          RedrawWindow(s, items, choice, width);
        }
        break;
      case kScanPgDn:
        s.top =
            s.top + 2 * s.visible < s.count ? s.top + s.visible : std::max(s.count - s.visible, 0);
        choice = std::clamp(s.top + row_offset + 1, 1, s.count);
        RedrawWindow(s, items, choice, width);
        break;
      case kScanHome:
        choice = 1;
        s.top = 0;
        RedrawWindow(s, items, choice, width);
        break;
      case kScanEnd:
        choice = s.count;
        s.top = std::max(s.count - s.visible, 0);
        RedrawWindow(s, items, choice, width);
        break;
      default: break;
    }
    MoveHighlight(s, choice, width, config);
  }
  return false;
}

}  // namespace

VerticalMenu::VerticalMenu() : state_(std::make_unique<VertMenuState>()) {}
VerticalMenu::~VerticalMenu() = default;
VerticalMenu::VerticalMenu(VerticalMenu&&) noexcept = default;
VerticalMenu& VerticalMenu::operator=(VerticalMenu&&) noexcept = default;

void VerticalMenu::HandLettersBack(bool back) { state_->hand_letters_back = back; }

void VerticalMenu::FillBeforeDrawing(
    std::function<void(std::vector<std::string>& items, int first, int last)> fill) {
  state_->fill = std::move(fill);
}

void VerticalMenu::VertMenu(std::vector<std::string>& Items, int& Choice, int Width, int MaxRow,
                            std::string& KeyText, int& Action, const DisplayConfig& config,
                            std::string_view Caption) {
  VertMenuState& s = *state_;
  Width = std::clamp(Width, 1, 74);
  if (Action == 4) Action = 1;
  if (Action == 5) {
    Close(s);
    return;
  }
  if (Action == 0 || Action == 1 || !s.open) {
    Open(s, Items, Choice, Width, MaxRow, config, Caption);
  } else if (Action == 2) {
    RedrawWindow(s, Items, Choice, Width);
    MoveHighlight(s, Choice, Width, config);
  }
  Choice = std::clamp(Choice, 1, s.count);
  if (Action != 0) Action = 3;
  while (!Poll(s, Items, Choice, Width, KeyText, Action, config)) {
    if (Action != 0) {
      return;
    }
  }
}

}  // namespace warble
