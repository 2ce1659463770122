// One PDF file drawn with cairo, its text set with pango: the paper sizes,
// the file itself (written beside its final name and moved into place only
// once it is complete, so a failed write never leaves half a document or
// spoils an earlier one), and the few drawing operations the documents and
// the printer pages use. Text comes in as code page 437 and goes into the
// PDF as real text (a reader can search and copy it). Every byte goes
// through the console's OS file layer, so tests can fill the disk.
// Relies on cairo, pango, console/os_file.h and console/cp437.h.
//
// A file that cannot be made raises RuntimeError with the number of its
// errno (TrapErrorOfErrno: 53, 61 disk full, 75 access denied, ...).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace warble {

// The two sheet sizes: US Letter unless WARBLE_PAPER says "a4".
enum class Paper { Letter, A4 };

// WARBLE_PAPER as a paper: "a4" in any case is A4, anything else Letter.
Paper PaperFromEnvironment();

// A sheet's width and height in points (1/72 inch).
struct PageSize {
  double Width = 0;
  double Height = 0;
};
PageSize SizeOf(Paper paper);

// How a text lines up in the box it is drawn in.
enum class Align { Left, Right, Center };

// A text's font: the family, its size in points, bold or not.
struct Font {
  const char* Family = "DejaVu Sans";
  double Size = 10;
  bool Bold = false;
};

class PdfFile {
 public:
  // Begins the file that becomes path once Finish has run; title and author
  // (none when empty) go into the document's properties.
  PdfFile(const std::string& path, PageSize size, std::string_view title,
          std::string_view author = {});
  // Removes what was written when the file was not finished.
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  PageSize Size() const { return size_; }

  // Draws cp437 text with its top at y, in the box from x that is width
  // wide, lined up by align; a text too wide for its box is drawn in full
  // (width 0: no box, drawn from x). Returns the height of the line.
  double Text(std::string_view cp437, double x, double y, double width, Align align,
              const Font& font);
  // Draws cp437 text in the box from x that is width wide (width > 0),
  // broken into lines that each fit it (between words where it can, inside
  // a word that is wider than the box). Returns the height of the lines.
  double TextWrapped(std::string_view cp437, double x, double y, double width, Align align,
                     const Font& font);
  // Draws cp437 text on one line in the box, in a smaller size of the font
  // when it is too wide for the box at its own; a left-aligned text is made
  // no smaller than three quarters of its size and cut to what fits there.
  // Returns the line's height.
  double TextFitted(std::string_view cp437, double x, double y, double width, Align align,
                    const Font& font);
  // The width the text takes in that font.
  double TextWidth(std::string_view cp437, const Font& font);
  // A straight line from (x1, y1) to (x2, y2), lineWidth thick, in a grey
  // (0 black .. 1 white).
  void Line(double x1, double y1, double x2, double y2, double lineWidth, double grey);
  // A filled rectangle in a grey.
  void Box(double x, double y, double width, double height, double grey);
  // cp437 text set large across the middle of the page, rising from its
  // lower left to its upper right, in a grey, over what is drawn already
  // (a voided document's "VOID").
  void Stamp(std::string_view cp437, double grey);

  // Ends the page and begins the next one.
  void NextPage();
  // Completes the file: everything written, on disk, and moved to its name.
  void Finish();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  PageSize size_;
  std::string path_;
  std::string partPath_;
  bool finished_ = false;
};

}  // namespace warble
