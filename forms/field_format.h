// Field values in their two views: the screen text of a field and its bytes
// in the form's data record. PackField checks, tidies and stores a screen
// text; UnpackFields rebuilds screen texts from the record; FormatNumberField
// lays a number out in a field's width; RoundCurrency keeps an amount in the
// cents it shows; ParseNumber reads typed numbers and
// NormaliseDate tidies typed dates. Relies on the form model
// (forms/field_model.h) and the text, number and date primitives of console/.
#pragma once

#include <cstdint>
#include <string>

#include "forms/field_model.h"

namespace warble {

// Results of PackField.
inline constexpr int16_t kPackStored = 0;
inline constexpr int16_t kPackOutOfRange = -1;  // not a number, or outside MinValue..MaxValue
inline constexpr int16_t kPackBadDate = -2;     // not a valid date

// Checks the screen text of field i and stores it into the data record
// (values[0][0]); error receives one of the kPack* results. On an error
// nothing is stored. Never writes more than the field's StoreLen bytes.
void PackField(int i, FormValues& values, const FieldDefs& defs, int16_t& error);

// Rebuilds the screen texts of fields first..last from the data record;
// first below 1 means 1, last 0 means the last field of the chain.
void UnpackFields(int first, int last, FormValues& values, const FieldDefs& defs);

// Whether field i's screen text is exactly what its stored bytes give (what
// UnpackFields would put there). Packing such a text again could only lose
// what the record holds beyond the digits shown (7.125 shown as 7.13), so
// the editor and the screens store a field only when this is false.
bool TextShowsStored(int i, const FormValues& values, const FieldDefs& defs);

// Lays value out in def's style into text, whose current length is the width.
void FormatNumberField(double value, FieldDef def, std::string& text);

// value as a currency field (type 10, or calculated with Extra 10) keeps it:
// rounded half away from zero, in decimal, to the decimals the field shows
// (two in free format). Any other field's value comes back unchanged.
double RoundCurrency(double value, const FieldDef& def);
// The decimals RoundCurrency rounds a currency field to.
int CurrencyPlaces(const FieldDef& def);

// Reads a typed number: error 0 and value, or error -1 and value 0.
void ParseNumber(const std::string& text, int16_t& error, double& value);

// Tidies a typed 10-character date in place (leading zeros, dashes, century).
void NormaliseDate(std::string& text);

// The century a year typed as two digits belongs to: "20" for 00-65, "19"
// for 66-99 (no day number reaches beyond November 2065).
const char* CenturyOfYear(int twoDigitYear);

// The message shown when packing rejected screen text rejected with error
// (kPackOutOfRange or kPackBadDate); "" for any other error.
std::string PackFieldMessage(int16_t error, const std::string& rejected, const FieldDef& def);

}  // namespace warble
