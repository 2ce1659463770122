// The PDF printer: what a print job sends to a line printer (code page 437
// text, CR, LF, form feed, the page-length escape), set as the printer would
// put it on paper, one sheet per form feed or per page length of lines, in a
// monospaced font with every code page 437 glyph drawn (line drawing and the
// PC glyphs of the control bytes included). The console's pdf: printer hands
// its jobs here (console/printer.h). Relies on reports/pdf_file.h.
//
// Bytes read: CR back to column 1; LF the next line; FF the next sheet; Esc
// "C" n a page of n lines (Esc "C" 0 n: n inches of six lines); Esc with any
// other byte is passed over (before a control byte, the Esc alone). Every
// other byte is a glyph. The page length is 66 lines until a job sets it.
#pragma once

#include <string>

#include "console/printer.h"

namespace warble {

// A document job that becomes the PDF file at path (on the paper
// WARBLE_PAPER names), its title and author those of info ("Print job"
// for a job without a title). Its Write and Finish raise RuntimeError(27)
// for a full disk and RuntimeError(25) for any other failure to write.
DocumentJob OpenPdfPrintJob(const std::string& path, const PrintJobInfo& info);

}  // namespace warble
