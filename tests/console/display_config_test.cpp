// The monochrome switch and the two colour schemes.
#include "console/display_config.h"

#include <gtest/gtest.h>

#include <vector>

namespace warble {
namespace {

TEST(Monochrome, SlashBAnywhereOrNoColorSetsIt) {
  struct Case {
    // Passed as argv, so element 0 is the program name.
    std::vector<const char*> args;
    // Null stands for an unset variable; an empty value counts as unset too.
    const char* no_color;
    bool mono;
  };
  // The slash and the letter must be adjacent inside one argument, at any position in it: "data/B"
  // and "/Bonus" match, while "B" followed by "/" does not.
  const std::vector<Case> cases = {
      {{"warble"}, nullptr, false},
      {{"warble", "/B"}, nullptr, true},
      {{"warble", "/b"}, nullptr, true},
      {{"warble", "x", "data/B"}, nullptr, true},
      {{"warble", "/Bonus"}, nullptr, true},
      {{"warble", "B", "/"}, nullptr, false},
      {{"/B"}, nullptr, false},  // the program's own name is not the command line
      {{"warble"}, "", false},
      {{"warble"}, "1", true},
  };
  for (const Case& c : cases) {
    // Starts from the opposite state, so a call that left the switch alone would fail in both
    // directions.
    SetMonochromeRequested(!c.mono);
    SetMonochromeFromCommandLine(static_cast<int>(c.args.size()), c.args.data(), c.no_color);
    EXPECT_EQ(MonochromeRequested(), c.mono) << c.args.back();
  }
  // The last case left the switch on, so the false below shows that a call with no arguments
  // clears it, and that a null argv is accepted with a count of 0.
  SetMonochromeFromCommandLine(0, nullptr, nullptr);
  EXPECT_FALSE(MonochromeRequested());
}

TEST(DisplayConfig, SchemeFollowsAdapterAndSwitch) {
  for (int adapter = 1; adapter <= 11; ++adapter) {
    for (bool mono : {false, true}) {
      DisplayConfig cfg;
      // A marker value, checked at the end of the loop to show that filling the colours leaves the
      // mouse field alone.
      cfg.MousePresent = -1;
      FillDisplayConfig(cfg, adapter, mono);
      const bool colour = !mono && adapter != 1 && adapter != 2 && adapter != 4;
      // AdapterIsColour depends on the adapter alone; the monochrome switch changes only the
      // scheme.
      EXPECT_EQ(AdapterIsColour(adapter), adapter != 1 && adapter != 2 && adapter != 4);
      EXPECT_EQ(cfg.MonitorKind, adapter);
      // In monochrome the bar, box, item and inactive colours share 112, and only the highlight
      // differs, with 15.
      EXPECT_EQ(cfg.BarColour, colour ? 48 : 112) << adapter;
      EXPECT_EQ(cfg.BoxColour, colour ? 49 : 112) << adapter;
      EXPECT_EQ(cfg.ItemColour, colour ? 48 : 112) << adapter;
      EXPECT_EQ(cfg.InactiveColour, colour ? 52 : 112) << adapter;
      EXPECT_EQ(cfg.HighlightColour, colour ? 31 : 15) << adapter;
      EXPECT_EQ(cfg.MousePresent, -1);
    }
  }
}

}  // namespace
}  // namespace warble
