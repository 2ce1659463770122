// The monochrome switch and the two colour schemes.
#include "console/display_config.h"

#include <gtest/gtest.h>

#include <vector>

namespace warble {
namespace {

// Checks how the monochrome request is worked out from the arguments and the no_color text, and
// how an adapter code turns into colours and a row limit. The request is kept between calls and
// read back through MonochromeRequested. FillDisplayConfig takes the switch as a parameter
// instead, so the scheme test doesn't depend on that kept state.
TEST(Monochrome, SlashBAnywhereOrNoColorSetsIt) {
  struct Case {
    std::vector<const char*> args;
    const char* no_color;
    bool mono;
  };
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
    // Start from the opposite of the expected answer, so a call that left the flag alone fails: it
    // must clear the flag as well as set it.
    SetMonochromeRequested(!c.mono);
    SetMonochromeFromCommandLine(static_cast<int>(c.args.size()), c.args.data(), c.no_color);
    EXPECT_EQ(MonochromeRequested(), c.mono) << c.args.back();
  }
  // The last case left the flag on, so this also shows that an empty command line with null
  // pointers turns it off.
  SetMonochromeFromCommandLine(0, nullptr, nullptr);
  EXPECT_FALSE(MonochromeRequested());
}

TEST(DisplayConfig, SchemeFollowsAdapterAndSwitch) {
  for (int code = 1; code <= 11; ++code) {
    const auto adapter = static_cast<Adapter>(code);
    for (bool mono : {false, true}) {
      DisplayConfig cfg;
      // A marker value: filling the scheme must leave this field as it was.
      cfg.MousePresent = -1;
      FillDisplayConfig(cfg, adapter, mono);
      // Codes 6 and 8 get colours despite their Monochrome names. Code 6 gives BarColour 48
      // without the switch and 112 with it.
      const bool colour = !mono && code != 1 && code != 2 && code != 4;
      EXPECT_EQ(cfg.MonitorKind, adapter);
      EXPECT_EQ(cfg.BarColour, colour ? 48 : 112) << code;
      EXPECT_EQ(cfg.BoxColour, colour ? 49 : 112) << code;
      EXPECT_EQ(cfg.ItemColour, colour ? 48 : 112) << code;
      EXPECT_EQ(cfg.InactiveColour, colour ? 52 : 112) << code;
      EXPECT_EQ(cfg.HighlightColour, colour ? 31 : 15) << code;
      EXPECT_EQ(cfg.MousePresent, -1);
    }
  }
}

// What each adapter code gives: the colour scheme and the most rows a form
// may use (every code, so a shifted boundary shows).
TEST(DisplayConfig, AdapterProperties) {
  const struct {
    Adapter adapter;
    int code;
    bool colour;
    int rows;
  } cases[] = {
      {Adapter::Monochrome, 1, false, 25},
      {Adapter::Hercules, 2, false, 25},
      {Adapter::Cga, 3, true, 25},
      {Adapter::EgaMonochrome, 4, false, 43},
      {Adapter::EgaColour, 5, true, 43},
      {Adapter::VgaMonochrome, 6, true, 50},
      {Adapter::VgaColour, 7, true, 50},
      {Adapter::McgaMonochrome, 8, true, 25},
      {Adapter::McgaColour, 9, true, 25},
      {Adapter::EgaColourSecondSwitch, 10, true, 25},
      {Adapter::VgaMonochromeColour, 11, true, 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AdapterNumber(c.adapter), c.code);
    EXPECT_EQ(AdapterIsColour(c.adapter), c.colour) << c.code;
    EXPECT_EQ(AdapterMostRows(c.adapter), c.rows) << c.code;
  }
}

}  // namespace
}  // namespace warble
