// The monochrome flag and the two colour schemes of the display configuration.
#include "console/display_config.h"

#include <cctype>
#include <string>

namespace warble {
namespace {

bool g_monochrome = false;

}  // namespace

bool MonochromeRequested() { return g_monochrome; }

void SetMonochromeRequested(bool mono) { g_monochrome = mono; }

void SetMonochromeFromCommandLine(int argc, const char* const* argv, const char* no_color) {
  // The switches are looked for in the whole command line, upper-cased and
  // joined into one text, so "/b" counts, and so does "/B" glued to another word.
  std::string tail;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    if (argv[i] == nullptr) continue;
    tail += ' ';
    for (const char* p = argv[i]; *p != '\0'; ++p)
      tail += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  }
  g_monochrome = tail.find("/B") != std::string::npos || (no_color != nullptr && *no_color != '\0');
}

void FillDisplayConfig(DisplayConfig& cfg, Adapter adapter, bool mono) {
  cfg.MonitorKind = adapter;
  if (AdapterIsColour(adapter) && !mono) {
    cfg.BarColour = 48;
    cfg.BoxColour = 49;
    cfg.ItemColour = 48;
    cfg.InactiveColour = 52;
    cfg.HighlightColour = 31;
  } else {
    cfg.BarColour = 112;
    cfg.BoxColour = 112;
    cfg.ItemColour = 112;
    cfg.InactiveColour = 112;
    cfg.HighlightColour = 15;
  }
}

}  // namespace warble
