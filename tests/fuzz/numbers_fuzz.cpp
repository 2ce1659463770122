// Fuzz target for the number readers and the picture formatter: the first
// byte picks how the input is split into a mask and a number text. The
// layout is always exactly as wide as the mask, and the standard text of the
// value read reads back to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/numbers.h"
#include "console/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = data[0] % (all.size() + 1);
  const std::string_view mask = all.substr(0, cut);
  const std::string_view number = all.substr(cut);

  if (warble::FormatNumber(mask, number).size() != mask.size()) std::abort();

  const double value = warble::NumberValue(number);
  const std::string text = warble::NumberText(value);
  if (std::isfinite(value)) {
    if (text.size() > 23) std::abort();
    const double back = warble::NumberValue(text);
    if (std::fabs(value) < 1e99 && std::fabs(value) > 1e-99 && back != value) std::abort();
    if (value != 0 && std::fabs(back / value - 1) > 1e-15) std::abort();
  }
  if (warble::FormatNumber(mask, text).size() != mask.size()) std::abort();

  std::string code(number);
  warble::IncrementCode(code);
  if (code.size() != number.size()) std::abort();
  (void)warble::FindLastMatch(static_cast<int>(cut) - 1, number, mask);
  (void)warble::CountMatches(number, mask);
  return 0;
}
