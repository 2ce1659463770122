// The run's display configuration record (adapter, the five menu colours,
// whether a mouse answered) that menus, message boxes, pick lists and the
// form editor receive, and the one monochrome flag that every place asking
// whether "/B" was given reads. Start-up fills both; relies on the adapter
// codes of console/adapter.h.
#pragma once

#include <cstdint>

#include "console/adapter.h"

namespace warble {

struct DisplayConfig {
  Adapter MonitorKind = Adapter::VgaColour;  // the adapter DetectAdapter reported
  int16_t BarColour = 48;                    // the menu bar
  int16_t BoxColour = 49;                    // frames of drop-down box, message box, pick list
  int16_t ItemColour = 48;                   // menu items and message text
  int16_t InactiveColour = 52;               // inactive menu items
  int16_t HighlightColour = 31;              // the highlighted item
  int16_t MousePresent = 0;                  // -1 when a mouse answered MouseInit
};

// Whether the monochrome scheme was asked for ("/B" on the command line or a
// non-empty NO_COLOR). False until SetMonochromeFromCommandLine or
// SetMonochromeRequested says otherwise.
bool MonochromeRequested();

// Sets the monochrome flag directly (tests, start-up).
void SetMonochromeRequested(bool mono);

// Sets the monochrome flag from the command line and the environment: true when
// "/B" (either case, alone or glued to another word) appears anywhere in
// the arguments after the program name, or when `no_color` is non-null and
// non-empty (pass getenv("NO_COLOR")).
void SetMonochromeFromCommandLine(int argc, const char* const* argv, const char* no_color);

// Fills MonitorKind with `adapter` and the five colours from the colour scheme
// (48, 49, 48, 52, 31) when the adapter is a colour one and `mono` is false,
// else from the monochrome scheme (112 each, highlight 15). MousePresent is
// left as it is.
void FillDisplayConfig(DisplayConfig& cfg, Adapter adapter, bool mono);

}  // namespace warble
