// The field names the screens speak to, form by form: the one place that
// says which fields of the shipped forms the program relies on. The screens
// reach every field through the running form by these names; the library
// check refuses, before the program starts, a screen library whose forms
// lack one, so a renamed or missing field is found at start-up and not in
// the middle of a task. Relies on nothing but the standard library.
#pragma once

#include <string_view>
#include <vector>

namespace warble {

// The names one form must have.
struct FormNames {
  std::string_view Form;
  std::vector<std::string_view> Fields;
  // The fields of each repeating line, named with the line's number after
  // them (CODE1 ... CODE8), for lines 1..Lines.
  std::vector<std::string_view> LineFields = {};
  int Lines = 0;
};

// Every form whose fields the program sets or reads by name.
const std::vector<FormNames>& ScreenFieldNames();

}  // namespace warble
