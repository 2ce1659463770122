// Fuzz target for the date readers: any text gives either the bad-date
// number or a day number in range whose text reads back to the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int days : {warble::DateToDays(text), warble::DmyToDays(text)}) {
    if (days == warble::kBadDayNumber) continue;
    if (days < warble::kFirstDayNumber || days > warble::kLastDayNumber) std::abort();
    if (warble::DateToDays(warble::DaysToDate(days)) != days) std::abort();
    if (warble::DmyToDays(warble::DaysToDmy(days)) != days) std::abort();
  }
  return 0;
}
