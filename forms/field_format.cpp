// Field values between their screen text and their data-record bytes. The
// record layout of every type is the one of the form model; integers and
// reals are written little-endian byte by byte, never by copying memory.
#include "forms/field_format.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/dates.h"
#include "console/error.h"
#include "console/numbers.h"
#include "console/text.h"
#include "forms/byte_order.h"

namespace warble {
namespace {

// The empty date as the program writes it, and as older screens wrote it.
constexpr std::string_view kEmptyDate = "  -  -20  ";
constexpr std::string_view kOldEmptyDate = "  -  -19  ";

bool IsNumberType(int t) {
  return t == kIntegerField || t == kLongField || t == kSingleField || t == kDoubleField ||
         t == kCurrencyField;
}

bool IsDateType(int t) { return t == kDateField || t == kDayFirstDateField; }

// text filled with spaces or cut to width.
std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// Writes bytes into the data record at the field's place, never more than
// the field's own StoreLen bytes, so no field can reach into its neighbour.
// A record too short for the field is first filled out with spaces.
void Store(std::string& record, const FieldDef& def, std::string_view bytes) {
  if (def.Start < 1 || def.StoreLen <= 0) return;
  const size_t at = static_cast<size_t>(def.Start) - 1;
  const size_t n = std::min(bytes.size(), static_cast<size_t>(def.StoreLen));
  if (record.size() < at + static_cast<size_t>(def.StoreLen)) {
    record.resize(at + static_cast<size_t>(def.StoreLen), ' ');
  }
  record.replace(at, n, bytes.substr(0, n));
}

// Stores a text: exactly StoreLen bytes, a shorter text filled with spaces so
// that nothing of the field's previous value stays behind.
void StoreText(std::string& record, const FieldDef& def, std::string_view text) {
  Store(record, def, Fit(text, static_cast<size_t>(std::max<int>(0, def.StoreLen))));
}

// The field's bytes in the record, or an empty view when the record does
// not hold them (or the field needs more than it has).
std::string_view Stored(const std::string& record, const FieldDef& def, size_t need) {
  if (def.Start < 1 || def.StoreLen <= 0 || static_cast<size_t>(def.StoreLen) < need) return {};
  const size_t at = static_cast<size_t>(def.Start) - 1;
  if (record.size() < at + need) return {};
  return std::string_view(record).substr(at, need);
}

// Characters from..to (1-based, inclusive) of text, blanks where it is short.
std::string Chars(std::string_view text, size_t from, size_t to) {
  std::string out;
  for (size_t p = from; p <= to; ++p) out.push_back(p <= text.size() ? text[p - 1] : ' ');
  return out;
}

// Writes part over text from position at (1-based), as far as text reaches.
void Overwrite(std::string& text, size_t at, std::string_view part) {
  for (size_t k = 0; k < part.size() && at - 1 + k < text.size(); ++k) text[at - 1 + k] = part[k];
}

// The screen text of a masked type (7, 8, 9) rebuilt from its stored digits.
std::string MaskedText(int t, std::string_view stored) {
  std::string text(ScreenTemplate(static_cast<int16_t>(t)));
  auto put = [&](size_t from, size_t to, size_t at) {
    for (size_t p = from; p <= to; ++p) {
      if (p <= stored.size()) text[at + (p - from) - 1] = stored[p - 1];
    }
  };
  if (t == kPhoneField) {
    put(1, 3, 2);
    put(4, 6, 7);
    put(7, 10, 11);
  } else if (t == kSocialSecurityField) {
    put(1, 3, 1);
    put(4, 5, 5);
    put(6, 9, 8);
  } else {
    put(1, 5, 1);
    put(6, 9, 7);
  }
  return text;
}

// Number of bytes a numeric type occupies in the record.
size_t NumberSize(int t) {
  switch (t) {
    case kIntegerField: return 2;
    case kLongField:
    case kSingleField: return 4;
    default: return 8;
  }
}

// The picture mask a number is laid out with in width w (w > 0, d >= 0):
// "#" digits, "," and "." before d decimals, "$$" in front for currency.
std::string NumberPicture(const FieldDef& def, size_t w) {
  const int d = def.Decimals;
  std::string picture(w, '#');
  const long p = static_cast<long>(w) - d - 1;  // 1-based place of the separator comma
  if (d > 0 && p > 0) {
    picture[static_cast<size_t>(p) - 1] = ',';
    picture[static_cast<size_t>(p)] = '.';
  } else if (d == 0) {
    picture[w - 1] = ',';
  }
  if (EffectiveType(def) == kCurrencyField) {
    picture[0] = '$';
    if (w > 1) picture[1] = '$';
  }
  return picture;
}

}  // namespace

int CurrencyPlaces(const FieldDef& def) {
  // The decimals the field shows: those of its picture (a field too narrow
  // for its point shows none), two for an amount in free format.
  const size_t w = static_cast<size_t>(std::max(0, def.Width()));
  if (def.Decimals >= 0 && w == 0) {
    return std::min<int>(def.Decimals, 20);  // nothing shown: as many as a double holds
  }
  if (def.Decimals >= 0) {
    const std::string picture = NumberPicture(def, w);
    const size_t point = picture.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(picture.size() - point - 1);
  }
  return 2;
}

double RoundCurrency(double value, const FieldDef& def) {
  if (EffectiveType(def) != kCurrencyField || !std::isfinite(value)) return value;
  const long places = CurrencyPlaces(def);
  // Rounded by the formatter the screen uses, on the number text, so that
  // 2.675 (a double just below it) becomes 2.68 as it is shown, and a
  // negative amount rounds away from zero like a positive one.
  std::string mask(20, '#');
  if (places > 0) mask += "." + std::string(static_cast<size_t>(places), '#');
  const std::string text = FormatNumber(mask, NumberText(value));
  // Too many digits for the mask: far beyond any fraction a double holds.
  if (text.find('%') != std::string::npos) return value;
  const double rounded = NumberValue(text);
  return rounded == 0 ? 0.0 : rounded;  // no minus zero in the record
}

void FormatNumberField(double value, FieldDef def, std::string& text) {
  const size_t w = text.size();
  if (w == 0) return;
  const int d = def.Decimals;
  if (d < 0) {
    std::string number = NumberText(value);
    if (!number.empty() && number[0] == ' ') number.erase(0, 1);
    if (number.size() >= w) {
      text = number.substr(0, w);
    } else {
      text = std::string(w - number.size(), ' ') + number;
    }
    return;
  }
  const bool currency = EffectiveType(def) == kCurrencyField;
  text = Fit(FormatNumber(NumberPicture(def, w), NumberText(value)), w);

  if (!currency) return;
  const std::string currencyText = Text8String(def.CurrencyText);
  if (currencyText.find('$') != std::string::npos) return;
  std::string c(TrimRight(currencyText));
  const size_t q = text.find('$');
  if (c.empty() || q == std::string::npos) return;
  const long dollar = static_cast<long>(q) + 1;  // 1-based
  long start = dollar - static_cast<long>(c.size()) + 1;
  if (c.size() > 1) {
    c.push_back(' ');
    --start;
  }
  if (start < 1) start = 1;
  const size_t most = std::min<size_t>(c.size(), q + 1);  // at most up to the "$"
  Overwrite(text, static_cast<size_t>(start), std::string_view(c).substr(0, most));
}

void ParseNumber(const std::string& text, int16_t& error, double& value) {
  error = kPackOutOfRange;
  value = 0;
  const std::string_view in = TrimRight(text);

  // Cleaning: characters that cannot belong to a number go, and the scan
  // stops at a third sign or at a second point or exponent letter.
  std::string clean;
  int signs = 0;
  bool point = false;
  bool exponent = false;
  bool digit = false;
  for (char c : in) {
    if (c >= '0' && c <= '9') {
      digit = true;
      clean.push_back(c);
    } else if (c == '+' || c == '-') {
      if (++signs == 3) break;
      clean.push_back(c);
    } else if (c == '.') {
      if (point) break;
      point = true;
      clean.push_back(c);
    } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && digit) {
      if (exponent) break;
      exponent = true;
      clean.push_back(c);
    }
    // Blanks and every other character are dropped.
  }

  // Refuse a number too large for a double, judged on the digits and the
  // exponent that the reading below will take.
  size_t i = 0;
  if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) ++i;
  long decimalExponent = 0;
  bool seenPoint = false;
  bool significant = false;
  std::string mantissa;
  for (; i < clean.size(); ++i) {
    const char c = clean[i];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (!significant && c == '0') {
        if (seenPoint) --decimalExponent;
        continue;
      }
      if (!significant) {
        significant = true;
        if (seenPoint) --decimalExponent;
      } else if (!seenPoint) {
        ++decimalExponent;
      }
      mantissa.push_back(c);
    } else {
      break;
    }
  }
  if (i < clean.size() &&
      (clean[i] == 'E' || clean[i] == 'e' || clean[i] == 'D' || clean[i] == 'd')) {
    ++i;
    bool negative = false;
    if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) negative = clean[i++] == '-';
    long part = 0;
    for (; i < clean.size() && clean[i] >= '0' && clean[i] <= '9'; ++i) {
      part = std::min<long>(part * 10 + (clean[i] - '0'), 100000);
    }
    decimalExponent += negative ? -part : part;
  }
  if (significant) {
    if (decimalExponent > 308) return;
    if (decimalExponent == 308) {
      std::string m = mantissa.substr(0, 1) + "." + mantissa.substr(1);
      if (std::stod(m) > 1.79769313486232) return;
    }
  }
  double v = 0;
  try {
    v = NumberValue(clean);
  } catch (const RuntimeError&) {
    return;  // just beyond a double after all: not a number a field can hold
  }
  if (!std::isfinite(v)) return;
  value = v;
  error = kPackStored;
}

const char* CenturyOfYear(int twoDigitYear) { return twoDigitYear <= 65 ? "20" : "19"; }

void NormaliseDate(std::string& text) {
  // Month and day (or day and month): a single digit gets its leading zero.
  for (size_t at : {size_t{1}, size_t{4}}) {
    std::string group;
    for (size_t p = at; p <= at + 1 && p <= text.size(); ++p) {
      if (text[p - 1] != ' ' && text[p - 1] != '\0') group.push_back(text[p - 1]);
    }
    if (group.size() == 1) Overwrite(text, at, "0" + group);
  }
  Overwrite(text, 3, "-");
  Overwrite(text, 6, "-");

  // The year. A year of one or two digits belongs to this century up to 65
  // and to the last from 66 on (no day number reaches beyond November 2065),
  // and a four-digit year 2066-2099 is read as 1966-1999 for the same reason.
  std::string year;
  for (size_t p = 7; p <= text.size(); ++p) {
    if (text[p - 1] != ' ' && text[p - 1] != '\0') year.push_back(text[p - 1]);
  }
  const bool digits = !year.empty() && year.find_first_not_of("0123456789") == std::string::npos;
  if (year == "19" || year == "20") {
    // The century alone: no year was typed, and the date check says so.
  } else if (digits && year.size() <= 2) {
    const int yy = std::stoi(year);
    Overwrite(text, 7, CenturyOfYear(yy) + std::string(year.size() == 1 ? "0" : "") + year);
  } else if (digits && year.size() == 4 && year >= "2066" && year <= "2099") {
    Overwrite(text, 7, "19" + year.substr(2));
  } else if (year.size() < 4 && year != "19" && year != "20") {
    Overwrite(text, 7, "19" + year);
  }
}

void PackField(int i, FormValues& values, const FieldDefs& defs, int16_t& error) {
  error = kPackStored;
  if (i < 1 || static_cast<size_t>(i) >= defs.size() || static_cast<size_t>(i) >= values.size() ||
      values.empty()) {
    return;
  }
  const FieldDef& def = defs[static_cast<size_t>(i)];
  std::string& screen = values[static_cast<size_t>(i)][0];
  std::string& record = values[0][0];
  const int t = EffectiveType(def);

  if (IsNumberType(t)) {
    if (IsBlank(screen)) {
      Store(record, def, NullValueBytes(def));
      return;
    }
    double v = 0;
    ParseNumber(screen, error, v);
    // An amount is kept as it is shown, so that the limits, the record and
    // every sum that reads it see the same cents.
    if (error == kPackStored) v = RoundCurrency(v, def);
    if (error != kPackStored || v > def.MaxValue || v < def.MinValue) {
      error = kPackOutOfRange;
      return;
    }
    // A value the type cannot hold is refused like one outside the limits.
    std::string bytes;
    switch (t) {
      // Halves round away from zero, as the screen text shows them.
      case kIntegerField: {
        const double r = std::round(v);
        if (r < -32768 || r > 32767) {
          error = kPackOutOfRange;
          return;
        }
        le::Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(r)));
        break;
      }
      case kLongField: {
        const double r = std::round(v);
        if (r < -2147483648.0 || r > 2147483647.0) {
          error = kPackOutOfRange;
          return;
        }
        le::Put32(bytes, static_cast<uint32_t>(static_cast<int32_t>(r)));
        break;
      }
      case kSingleField: {
        if (std::fabs(v) > FLT_MAX) {
          error = kPackOutOfRange;
          return;
        }
        le::Put32(bytes, std::bit_cast<uint32_t>(static_cast<float>(v)));
        break;
      }
      default: le::PutDouble(bytes, v); break;
    }
    // The tidied text fills the field's width, however the text was typed.
    std::string text(static_cast<size_t>(std::max(0, def.Width())), ' ');
    FormatNumberField(v, def, text);
    screen = text;
    Store(record, def, bytes);
    return;
  }

  if (IsDateType(t)) {
    NormaliseDate(screen);
    int days = kNullDate;
    if (screen != kEmptyDate && screen != kOldEmptyDate) {
      days = t == kDateField ? DateToDays(screen) : DmyToDays(screen);
      const std::string back = t == kDateField ? DaysToDate(days) : DaysToDmy(days);
      if (back != screen) {
        error = kPackBadDate;
        return;
      }
      if (days >= -32766 && (days > def.MaxValue || days < def.MinValue)) {
        error = kPackOutOfRange;
        return;
      }
    }
    std::string bytes;
    le::Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(days)));
    Store(record, def, bytes);
    return;
  }

  switch (t) {
    case kPhoneField:
      StoreText(record, def, Chars(screen, 2, 4) + Chars(screen, 7, 9) + Chars(screen, 11, 14));
      return;
    case kSocialSecurityField:
      StoreText(record, def, Chars(screen, 1, 3) + Chars(screen, 5, 6) + Chars(screen, 8, 11));
      return;
    case kZipField: StoreText(record, def, Chars(screen, 1, 5) + Chars(screen, 7, 10)); return;
    case kProperNameField:
      CapitalizeWords(screen);
      StoreText(record, def, screen);
      return;
    case kUpperField:
      for (char& c : screen) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      StoreText(record, def, screen);
      return;
    case kMemoField:
    case kButtonField: return;
    default: StoreText(record, def, screen); return;
  }
}

namespace {

// The screen text the stored bytes of a field give, width characters: what
// UnpackFields puts into the field (not for memo fields, whose text the
// record-file layer fills in, nor buttons and headers).
std::string UnpackedText(const std::string& record, const FieldDef& def) {
  const int t = EffectiveType(def);
  const size_t w = static_cast<size_t>(std::max(0, def.Width()));
  if (IsNumberType(t)) {
    std::string_view b = Stored(record, def, NumberSize(t));
    bool null = b.empty();
    double v = 0;
    if (!null) {
      switch (t) {
        case kIntegerField:
          v = le::S16(b, 0);
          null = v == kNullInteger;
          break;
        case kLongField:
          v = le::S32(b, 0);
          null = v == kNullLong;
          break;
        case kSingleField:
          null = le::U32(b, 0) == kNullSingleBits;
          v = std::bit_cast<float>(le::U32(b, 0));
          break;
        default:
          v = le::Double(b, 0);
          null = v <= std::bit_cast<double>(kNullDoubleBits);
          break;
      }
    }
    // A damaged record may hold a pattern that is no number: show it blank.
    if (null || !std::isfinite(v)) return std::string(w, ' ');
    std::string text(w, ' ');
    FormatNumberField(v, def, text);
    return Fit(text, w);
  }
  if (IsDateType(t)) {
    std::string_view b = Stored(record, def, 2);
    const int days = b.empty() ? kNullDate : le::S16(b, 0);
    if (days < -32766) return Fit(ScreenTemplate(static_cast<int16_t>(t)), w);
    return Fit(t == kDateField ? DaysToDate(days) : DaysToDmy(days), w);
  }
  if (t == kPhoneField || t == kSocialSecurityField || t == kZipField) {
    const size_t n = t == kPhoneField ? 10 : 9;
    return Fit(MaskedText(t, Stored(record, def, n)), w);
  }
  return Fit(Stored(record, def, static_cast<size_t>(std::max<int>(0, def.StoreLen))), w);
}

}  // namespace

void UnpackFields(int first, int last, FormValues& values, const FieldDefs& defs) {
  if (values.empty() || defs.empty()) return;
  if (first < 1) first = 1;
  if (last == 0) last = LastFieldIndex(defs);
  last = std::min<int>(last, static_cast<int>(std::min(defs.size(), values.size())) - 1);
  const std::string& record = values[0][0];
  for (int i = first; i <= last; ++i) {
    const FieldDef& def = defs[static_cast<size_t>(i)];
    if (def.FieldType == kHeaderType) continue;  // the header of the next form of a chain
    const int t = EffectiveType(def);
    if (t == kMemoField) continue;  // the record-file layer fills in a memo's text
    std::string& screen = values[static_cast<size_t>(i)][0];
    if (t == kButtonField) {
      const size_t w = static_cast<size_t>(std::max(0, def.Width()));
      if (screen.size() != w) screen.assign(w, ' ');
      continue;
    }
    screen = UnpackedText(record, def);
  }
}

bool TextShowsStored(int i, const FormValues& values, const FieldDefs& defs) {
  if (i < 1 || static_cast<size_t>(i) >= defs.size() || static_cast<size_t>(i) >= values.size() ||
      values.empty()) {
    return false;
  }
  const FieldDef& def = defs[static_cast<size_t>(i)];
  const int t = EffectiveType(def);
  if (def.FieldType == kHeaderType || t == kMemoField || t == kButtonField) return false;
  return values[static_cast<size_t>(i)][0] == UnpackedText(values[0][0], def);
}

std::string PackFieldMessage(int16_t error, const std::string& rejected, const FieldDef& def) {
  const std::string arrow = std::string(3, static_cast<char>(196)) + static_cast<char>(16);
  if (error == kPackBadDate) return "Invalid Date!  " + arrow + "(" + rejected + ")";
  if (error != kPackOutOfRange) return "";
  std::string low;
  std::string high;
  const int t = EffectiveType(def);
  if (IsDateType(t)) {
    auto dateText = [t](double limit) {
      const double r = std::nearbyint(limit);
      // A limit outside every day number shows as the date primitives show it.
      const int days = r < -32768 ? -32768 : (r > 32767 ? 32767 : static_cast<int>(r));
      return t == kDateField ? DaysToDate(days) : DaysToDmy(days);
    };
    low = dateText(def.MinValue);
    high = dateText(def.MaxValue);
  } else {
    low = NumberText(def.MinValue);
    high = NumberText(def.MaxValue);
  }
  return "Value out of range!  " + arrow + "(" + rejected + ")" + static_cast<char>(13) + low +
         " .. " + high;
}

}  // namespace warble
