// The polled form editor: one call of EditForm looks at the keyboard and the
// mouse once, handles at most one key or click on the loaded form, updates the
// application's EditState and returns at once. It moves between fields, edits
// the current field's screen text (memo fields through the text field editor,
// choice fields through the pick list), checks and packs a field when it is
// left, shows the reason when a value is refused, recalculates the fields that
// depend on a changed one and shows help on F1. Chains of forms are walked with
// PgUp/PgDn and by moving past a form's first or last field.
// Relies on the form model (forms/field_model.h), packing (forms/field_format.h),
// form display (forms/form_display.h), calculated fields (forms/calculated_fields.h), the memo
// editor (forms/memo_editor.h), the pick list (ui/vertmenu.h) and the console's
// screen, keyboard, mouse and sound primitives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/display_config.h"
#include "forms/field_model.h"

namespace warble {

// Action values of EditForm.
inline constexpr int kEditPrepare = 1;   // 0 or 1: prepare and paint the form's fields
inline constexpr int kEditResume = 2;    // enter the current field afresh, set the cursor
inline constexpr int kEditContinue = 3;  // 3 or more: go on

struct FormEditorState;

// The form editor of one form (or chain of forms) and its EditState record:
// what it keeps between calls (the open pick list, memo, help, the field's
// text when it was entered). Its owner keeps it as long as the form is edited;
// a question asked with an editor of its own in the middle of a task leaves
// the task's form as it was.
class FormEditor {
 public:
  FormEditor();
  ~FormEditor();
  FormEditor(FormEditor&&) noexcept;
  FormEditor& operator=(FormEditor&&) noexcept;

  // One call of the form editor on the form whose header is State.FirstIndex.
  // Action in: 0/1 prepare, 2 resume, 3 and above continue; out: 3, or 1 after
  // a move to another form of a chain (the next call prepares it). After the
  // call, State.KeyCode holds the key handled (0 none; a button's Extra for a
  // button), and when a field was left, State.FieldNo names the next field
  // while State.PrevFieldNo names the field left and State.Edited tells
  // whether it was changed. Choice fields use the pick lists of
  // AppChoiceLists().
  void EditForm(FormValues& Values, FieldDefs& Defs, EditState& State, const DisplayConfig& Config,
                int& Action);

  // The same, with the pick lists passed explicitly (tests, other tables).
  void EditForm(FormValues& Values, FieldDefs& Defs, EditState& State, const DisplayConfig& Config,
                int& Action, const ChoiceLists& Lists);

  // Whether the editor's message box (a field's help, or why a value was
  // refused) is open.
  bool HelpBoxOpen() const;

 private:
  std::unique_ptr<FormEditorState> state_;
};

}  // namespace warble
