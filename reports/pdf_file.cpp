// A PDF file through cairo's stream surface and pango's layouts.
#include "reports/pdf_file.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/cp437.h"
#include "console/error.h"
#include "console/os_file.h"

#if defined(__SANITIZE_ADDRESS__)
#define WARBLE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WARBLE_LEAK_CHECKED 1
#endif
#endif

#ifdef WARBLE_LEAK_CHECKED
// fontconfig keeps the font configuration pango loads until the process
// ends and never frees it; the leak checker of the sanitizer build would
// report it at every exit of a program that drew a PDF. The sanitizer runtime
// looks this hook up by its reserved name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace warble {

namespace {

// Sheet sizes in points: Letter 8.5 x 11 inches, A4 210 x 297 mm.
constexpr PageSize kLetter{612.0, 792.0};
constexpr PageSize kA4{595.2756, 841.8898};

// The error a failed file call raises, by its errno.
[[noreturn]] void Fail(const std::string& path, int errnoValue) {
  throw RuntimeError(TrapErrorOfErrno(errnoValue),
                     "PDF " + path + ": " + std::strerror(errnoValue));
}

}  // namespace

Paper PaperFromEnvironment() {
  const char* env = std::getenv("WARBLE_PAPER");
  return env != nullptr && ::strcasecmp(env, "a4") == 0 ? Paper::A4 : Paper::Letter;
}

PageSize SizeOf(Paper paper) { return paper == Paper::A4 ? kA4 : kLetter; }

// Invariant: fd, surface, cr and layout are set from the constructor until
// Close; writeErrno is the errno of the first write that failed (or of a
// cut-off file, whose further writes are refused).
struct PdfFile::Parts {
  int fd = -1;
  int writeErrno = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;

  // cairo's sink: every byte of the PDF goes through the OS file layer.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* parts = static_cast<Parts*>(closure);
    if (parts->writeErrno != 0) return CAIRO_STATUS_WRITE_ERROR;
    if (!OsWriteAll(parts->fd, data, length)) {
      parts->writeErrno = errno != 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  // Ends cairo's part: the surface is finished (its last bytes written).
  void Close() {
    if (layout != nullptr) g_object_unref(layout);
    layout = nullptr;
    if (cr != nullptr) cairo_destroy(cr);
    cr = nullptr;
    if (surface != nullptr) {
      cairo_surface_finish(surface);
      if (writeErrno == 0 && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        writeErrno = EIO;
      cairo_surface_destroy(surface);
    }
    surface = nullptr;
  }

  // Sets the layout's font and cp437 text.
  void Set(std::string_view cp437, const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.Family);
    pango_font_description_set_absolute_size(desc, font.Size * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    const std::string utf8 = Cp437ToUtf8(cp437);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  }
};

PdfFile::PdfFile(const std::string& path, PageSize size, std::string_view title,
                 std::string_view author)
    : parts_(std::make_unique<Parts>()), size_(size), path_(path), partPath_(path + ".part") {
  parts_->fd = OsOpen(partPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (parts_->fd < 0) Fail(path_, errno);
  parts_->surface =
      cairo_pdf_surface_create_for_stream(&Parts::Write, parts_.get(), size.Width, size.Height);
  const std::string utf8Title = Cp437ToUtf8(title);
  cairo_pdf_surface_set_metadata(parts_->surface, CAIRO_PDF_METADATA_TITLE, utf8Title.c_str());
  if (!author.empty()) {
    const std::string utf8Author = Cp437ToUtf8(author);
    cairo_pdf_surface_set_metadata(parts_->surface, CAIRO_PDF_METADATA_AUTHOR, utf8Author.c_str());
  }
  cairo_pdf_surface_set_metadata(parts_->surface, CAIRO_PDF_METADATA_CREATOR, "Warble Ledger");
  parts_->cr = cairo_create(parts_->surface);
  parts_->layout = pango_cairo_create_layout(parts_->cr);
  // Unhinted metrics: the same widths on every machine, as print wants.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(pango_layout_get_context(parts_->layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(parts_->layout);
  if (cairo_status(parts_->cr) != CAIRO_STATUS_SUCCESS) {
    const int e = parts_->writeErrno != 0 ? parts_->writeErrno : ENOMEM;
    parts_->writeErrno = ECANCELED;
    parts_->Close();
    OsClose(parts_->fd);
    OsUnlink(partPath_.c_str());
    Fail(path_, e);
  }
}

PdfFile::~PdfFile() {
  if (finished_) return;
  // Nothing more reaches the file; what is there goes.
  if (parts_->writeErrno == 0) parts_->writeErrno = ECANCELED;
  parts_->Close();
  if (parts_->fd >= 0) OsClose(parts_->fd);
  OsUnlink(partPath_.c_str());
}

double PdfFile::Text(std::string_view cp437, double x, double y, double width, Align align,
                     const Font& font) {
  parts_->Set(cp437, font);
  int w = 0;
  int h = 0;
  pango_layout_get_size(parts_->layout, &w, &h);
  const double textWidth = static_cast<double>(w) / PANGO_SCALE;
  double left = x;
  if (width > 0 && align == Align::Right) left = x + width - textWidth;
  if (width > 0 && align == Align::Center) left = x + (width - textWidth) / 2;
  cairo_set_source_rgb(parts_->cr, 0, 0, 0);
  cairo_move_to(parts_->cr, left, y);
  pango_cairo_show_layout(parts_->cr, parts_->layout);
  return static_cast<double>(h) / PANGO_SCALE;
}

void PdfFile::Stamp(std::string_view cp437, double grey) {
  const Font font{"DejaVu Sans", 140, true};
  parts_->Set(cp437, font);
  int w = 0;
  int h = 0;
  pango_layout_get_size(parts_->layout, &w, &h);
  cairo_t* cr = parts_->cr;
  cairo_save(cr);
  cairo_translate(cr, size_.Width / 2, size_.Height / 2);
  cairo_rotate(cr, -std::atan2(size_.Height, size_.Width));
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_move_to(cr, -static_cast<double>(w) / PANGO_SCALE / 2,
                -static_cast<double>(h) / PANGO_SCALE / 2);
  pango_cairo_show_layout(cr, parts_->layout);
  cairo_restore(cr);
}

double PdfFile::TextWrapped(std::string_view cp437, double x, double y, double width, Align align,
                            const Font& font) {
  if (width <= 0) return Text(cp437, x, y, width, align, font);
  parts_->Set(cp437, font);
  PangoLayout* layout = parts_->layout;
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout, align == Align::Right    ? PANGO_ALIGN_RIGHT
                                     : align == Align::Center ? PANGO_ALIGN_CENTER
                                                              : PANGO_ALIGN_LEFT);
  int w = 0;
  int h = 0;
  pango_layout_get_size(layout, &w, &h);
  cairo_set_source_rgb(parts_->cr, 0, 0, 0);
  cairo_move_to(parts_->cr, x, y);
  pango_cairo_show_layout(parts_->cr, layout);
  // The one layout is shared: the next text is set on one line again.
  pango_layout_set_width(layout, -1);
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  return static_cast<double>(h) / PANGO_SCALE;
}

double PdfFile::TextFitted(std::string_view cp437, double x, double y, double width, Align align,
                           const Font& font) {
  const double natural = TextWidth(cp437, font);
  if (width <= 0 || natural <= width) return Text(cp437, x, y, width, align, font);
  Font smaller = font;
  // A little under the exact ratio: glyph widths do not scale to the last
  // fraction of a point.
  smaller.Size = font.Size * width / natural * 0.98;
  // Words set smaller than this cannot be read on paper: a left-aligned
  // text (a name, a description) is cut to what fits at that size instead.
  // A figure, lined up otherwise, is never cut.
  constexpr double kSmallestShare = 0.75;
  std::string_view shown = cp437;
  if (align == Align::Left && smaller.Size < font.Size * kSmallestShare) {
    smaller.Size = font.Size * kSmallestShare;
    while (!shown.empty() && TextWidth(shown, smaller) > width) shown.remove_suffix(1);
  }
  const double h = Text(shown, x, y, width, align, smaller);
  // The line keeps the height of its own size, so rows stay even.
  return std::max(h, h * font.Size / smaller.Size);
}

double PdfFile::TextWidth(std::string_view cp437, const Font& font) {
  parts_->Set(cp437, font);
  int w = 0;
  int h = 0;
  pango_layout_get_size(parts_->layout, &w, &h);
  return static_cast<double>(w) / PANGO_SCALE;
}

void PdfFile::Line(double x1, double y1, double x2, double y2, double lineWidth, double grey) {
  cairo_set_source_rgb(parts_->cr, grey, grey, grey);
  cairo_set_line_width(parts_->cr, lineWidth);
  cairo_move_to(parts_->cr, x1, y1);
  cairo_line_to(parts_->cr, x2, y2);
  cairo_stroke(parts_->cr);
}

void PdfFile::Box(double x, double y, double width, double height, double grey) {
  cairo_set_source_rgb(parts_->cr, grey, grey, grey);
  cairo_rectangle(parts_->cr, x, y, width, height);
  cairo_fill(parts_->cr);
}

void PdfFile::NextPage() {
  cairo_show_page(parts_->cr);
  // A long job on a full disk stops at the page that did not fit.
  if (parts_->writeErrno != 0) Fail(path_, parts_->writeErrno);
}

void PdfFile::Finish() {
  parts_->Close();
  int e = parts_->writeErrno;
  if (e == 0 && OsDataSync(parts_->fd) != 0) e = errno;
  const int fd = parts_->fd;
  parts_->fd = -1;
  if (OsClose(fd) != 0 && e == 0) e = errno;
  if (e == 0 && OsRename(partPath_.c_str(), path_.c_str()) != 0) e = errno;
  if (e != 0) {
    OsUnlink(partPath_.c_str());
    finished_ = true;
    Fail(path_, e);
  }
  finished_ = true;
}

}  // namespace warble
