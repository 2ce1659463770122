// Calculated fields: formulas written in terms of other fields of the form.
// ConvertFormula turns the field names of a formula into numbered reference
// slots when a form is loaded; RecalcDependents recomputes, stores and shows
// every field that depends on a changed field. Relies on the form model
// (forms/field_model.h), packing (forms/field_format.h) and the evaluator.
#pragma once

#include <functional>
#include <string>

#include "forms/field_model.h"

namespace warble {

// Width of one reference slot: "F", the field number as number text, blanks.
inline constexpr int kSlotWidth = 23;

// Replaces every whole-word field name of formula (in place) by its slot.
void ConvertFormula(std::string& formula, const FieldDefs& defs);

// Called for each recomputed field that belongs to the form being edited, so
// the editor can draw its new screen text.
using RedrawField = std::function<void(int field)>;

// Recomputes every field depending on field n, directly or through others.
void RecalcDependents(const EditState& state, int n, FieldDefs& defs, FormValues& values,
                      const RedrawField& redraw = {});

}  // namespace warble
