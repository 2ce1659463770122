// Fuzz target for the terminal key decoder: any input, split anywhere and
// mixed with named keys and pauses, gives only well-formed PC key strings and
// mouse events on the grid, and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace {

// Stops the run when an event breaks the decoder's promises.
void Check(const std::vector<warble::InputEvent>& events) {
  for (const warble::InputEvent& ev : events) {
    if (ev.kind == warble::InputEvent::Kind::Key) {
      const std::string& k = ev.key;
      const bool ordinary = k.size() == 1 && k[0] != '\0';
      const bool extended = k.size() == 2 && k[0] == '\0' && k[1] != '\0';
      if (!ordinary && !extended) std::abort();
    } else if (ev.kind == warble::InputEvent::Kind::Mouse) {
      if (ev.row < 1 || ev.col < 1 || ev.button < 0 || ev.button > 2) std::abort();
      if (ev.buttons < 0 || ev.buttons > 7) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the form of the run: raw bytes only, or a unit stream
  // where byte 0xFF introduces a named key (next byte: key, then modifiers) and
  // 0xFE is a pause (Flush).
  if (size == 0) return 0;
  warble::KeyDecoder decoder;
  std::vector<warble::InputEvent> out;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    // Raw bytes, fed in pieces whose length the data chooses.
    size_t i = 0;
    while (i < rest.size()) {
      const size_t n = 1 + static_cast<uint8_t>(rest[i]) % 7;
      decoder.FeedBytes(rest.substr(i, n), out);
      i += n;
    }
  } else {
    for (size_t i = 0; i < rest.size(); ++i) {
      const auto b = static_cast<uint8_t>(rest[i]);
      if (b == 0xFF && i + 2 < rest.size()) {
        const int key = static_cast<uint8_t>(rest[i + 1]) % 27;
        const int mods = static_cast<uint8_t>(rest[i + 2]) & 7;
        decoder.Feed(warble::TermUnit::Key(static_cast<warble::TermKey>(key), mods), out);
        i += 2;
      } else if (b == 0xFE) {
        decoder.Flush(out);
      } else {
        decoder.Feed(warble::TermUnit::Char(b), out);
      }
    }
  }
  decoder.Flush(out);
  if (decoder.Pending()) std::abort();
  Check(out);
  return 0;
}
