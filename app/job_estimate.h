// The estimate of the Jobs screen as a window over all of the job's lines:
// the form shows ten lines (its record's PH1..SV10), the job may have up to
// kJobLinesMax, the lines past the tenth kept in JOBLINES.DB. The window
// scrolls a line at a time when the cursor goes down off its last line or up
// off its first, and ten at a time with Ctrl-PgDn and Ctrl-PgUp; it moves a
// line by its stored bytes between the record's lines and its own list, so
// nothing is retyped or reformatted. Before a save (and whenever the job is
// read as a whole) the record's ten lines are put back to lines 1-10. Relies
// on the running form (forms/running_form.h) and the line bytes of
// data/jobs.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/jobs.h"

namespace warble {

struct ScreenContext;

class EstimateWindow {
 public:
  EstimateWindow(const ScreenContext& app, FileLayout jobs, JobLayouts layouts);

  // The form shows another record, or the record shown anew: the lines are
  // the stored job's (a record on file: its record and its further lines),
  // or the form's own ten for a new one; the window at the top.
  void Reset();
  // Reset when the form shows another record than the window last saw.
  void Follow();

  // After a call of the editor that left a field with Down, Up, Ctrl-PgDn or
  // Ctrl-PgUp: scrolls when the key asks for lines outside the window, and
  // keeps the cursor on the line's field it was in. Returns whether it did.
  bool Key(int key);

  // Puts lines 1-10 back into the record's ten lines (the form then holds
  // the job's record as it is saved) and the window at the top.
  void ToTop();
  // Every line as bytes, the record's ten first (the form's lines taken as
  // they stand).
  std::vector<std::string> Lines();
  // The lines past the tenth (for JOBLINES.DB).
  std::vector<std::string> FurtherLines();
  // The job as the form holds it, with every line.
  JobRecord Job();
  // The first line shown (0-based) and how many lines hold something.
  int Top() const { return top_; }
  int Count();

 private:
  // Takes the ten lines the form shows into the list.
  void Capture();
  // Shows lines top..top+9 of the list in the form's ten lines.
  void Arrange();
  // The highest top the window may scroll to: one empty line past the last
  // that holds something, as long as there is room.
  int MaxTop();

  const ScreenContext& app_;
  FileLayout jobs_;
  JobLayouts layouts_;
  std::vector<std::string> lines_;
  int top_ = 0;
  int32_t recNo_ = -1;
  int32_t recCount_ = -1;
};

}  // namespace warble
