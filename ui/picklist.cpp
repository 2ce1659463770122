// The code pick list: placement, narrowing by the letters typed.
#include "ui/picklist.h"

#include <algorithm>

#include "console/console.h"
#include "ui/vertmenu.h"

namespace warble {

namespace {

constexpr int kBackspace = 8;
constexpr int kMaxWidth = 74;  // the widest text area the pick list takes

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWith(const std::string& line, const std::string& prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Upper(line[i]) != Upper(prefix[i])) return false;
  return true;
}

// A key that narrows the list: a printable character but the blank.
bool NarrowingKey(int key) { return (key >= 33 && key <= 126) || key == kBackspace; }

}  // namespace

int PickFromList(std::vector<std::string> lines, int choice, int fieldRow, int fieldCol,
                 const DisplayConfig& config, const PickPages* pages) {
  const int count = static_cast<int>(lines.size()) - 1;
  if (count < 1) return 0;
  size_t longest = 1;
  if (pages != nullptr) {
    longest = static_cast<size_t>(std::max(1, pages->Width));
  } else {
    for (size_t i = 1; i < lines.size(); ++i) longest = std::max(longest, lines[i].size());
  }
  const int width = static_cast<int>(std::min<size_t>(longest, kMaxWidth));
  // The box is width + 4 columns and its shadow two more; it opens under
  // the field when the whole list fits there, else as high as it needs.
  const int col = std::clamp(fieldCol, 1, 80 - width - 5);
  const int lastBorder = ScreenRows() - 1;
  int top = fieldRow + 1;
  if (top + count + 1 > lastBorder) top = std::max(1, lastBorder - count - 1);

  VerticalMenu list;
  std::vector<std::string> narrowed;  // the lines shown while letters narrow
  std::vector<int> narrowedFrom;      // the number in lines of each
  std::string typed;
  bool narrowing = false;
  int shown = std::clamp(choice, 1, count);
  int action = 1;
  std::string key;
  if (pages != nullptr && pages->Fill) {
    // The window shows the whole list's lines or the narrowed ones: a
    // narrowed line is completed in the whole list and copied.
    list.FillBeforeDrawing([&](std::vector<std::string>& items, int first, int last) {
      if (&items == &lines) {
        pages->Fill(lines, first, last);
        return;
      }
      for (int i = first; i <= last && i < static_cast<int>(narrowedFrom.size()); ++i) {
        const int from = narrowedFrom[static_cast<size_t>(i)];
        pages->Fill(lines, from, from);
        items[static_cast<size_t>(i)] = lines[static_cast<size_t>(from)];
      }
    });
  }
  // A letter or Backspace narrows the list to the codes that begin with
  // what was typed; one that would leave nothing is refused.
  const auto narrow = [&](int next) {
    std::string wanted = typed;
    if (next == kBackspace) {
      if (wanted.empty()) return;
      wanted.pop_back();
    } else {
      wanted += static_cast<char>(next);
    }
    std::vector<std::string> keep(1);
    std::vector<int> from(1, 0);
    if (!wanted.empty()) {
      for (int i = 1; i <= count; ++i) {
        if (StartsWith(lines[static_cast<size_t>(i)], wanted)) {
          keep.push_back(lines[static_cast<size_t>(i)]);
          from.push_back(i);
        }
      }
      if (keep.size() == 1) {
        Beep();  // no code begins so; the list stays as it was
        return;
      }
    }
    typed = wanted;
    narrowing = !typed.empty();
    narrowed = std::move(keep);
    narrowedFrom = std::move(from);
    shown = 1;
    if (action != 1) {
      int close = 5;
      list.VertMenu(lines, shown, width, 0, key, close, config);
    }
    action = 1;
  };
  // The open list hands letters back rather than moving to them: at a
  // terminal they come while it waits for a key, and must narrow as the
  // letters typed ahead do.
  list.HandLettersBack(true);
  while (true) {
    const int next = KeyPeek();
    if (NarrowingKey(next)) {
      InKey();
      narrow(next);
      continue;
    }
    const bool opening = action == 1;
    if (opening) LocateCursor(top, col);
    std::vector<std::string>& items = narrowing ? narrowed : lines;
    list.VertMenu(items, shown, width, 0, key, action, config, typed);
    if (action == 3 && NarrowingKey(KeyNumber(key))) {
      narrow(KeyNumber(key));
      continue;
    }
    if (action == 4) {
      int close = 5;
      list.VertMenu(items, shown, width, 0, key, close, config);
      if (key != "\r") return 0;
      return narrowing ? narrowedFrom[static_cast<size_t>(shown)] : shown;
    }
  }
}

}  // namespace warble
