// The display adapter codes and what the layers above derive from a code:
// the colour scheme, the most rows a form may use, whether the display
// memory is the monochrome one. A terminal console reports VgaColour when the
// terminal shows colours and Monochrome when it does not (DetectAdapter,
// console/video.h); the other codes keep their meaning for the display
// configuration and the tests. Relies on nothing.
#pragma once

#include <cstdint>

namespace warble {

enum class Adapter : int16_t {
  Monochrome = 1,              // monochrome adapter
  Hercules = 2,                // Hercules monochrome
  Cga = 3,                     // CGA: colour memory, writes wait for the retrace
  EgaMonochrome = 4,           // EGA on a monochrome display
  EgaColour = 5,               // EGA on a colour display
  VgaMonochrome = 6,           // VGA showing a monochrome mode
  VgaColour = 7,               // VGA colour
  McgaMonochrome = 8,          // MCGA with a monochrome display
  McgaColour = 9,              // MCGA colour
  EgaColourSecondSwitch = 10,  // EGA colour, second switch setting
  VgaMonochromeColour = 11,    // VGA with a monochrome display in a colour mode
};

// The number of an adapter (1-11), as stored and shown.
constexpr int AdapterNumber(Adapter a) { return static_cast<int>(a); }

// Whether the adapter gives the colour scheme: CGA and EGA colour on (codes 3
// and 5-11); the monochrome adapter, Hercules and EGA on a monochrome
// display give the monochrome one.
constexpr bool AdapterIsColour(Adapter a) {
  return a != Adapter::Monochrome && a != Adapter::Hercules && a != Adapter::EgaMonochrome;
}

// The most screen rows the adapter offers a form: 50 on the VGA kinds that
// have them, 43 on EGA, 25 on every other.
constexpr int AdapterMostRows(Adapter a) {
  switch (a) {
    case Adapter::VgaMonochrome:
    case Adapter::VgaColour:
    case Adapter::VgaMonochromeColour: return 50;
    case Adapter::EgaMonochrome:
    case Adapter::EgaColour: return 43;
    default: return 25;
  }
}

}  // namespace warble
