// The cairo and pango functions the PDF file (reports/pdf_file.cpp) calls,
// each handing on to its namesake in the libraries, which are loaded when
// the first PDF is drawn rather than when the program starts. pangocairo
// brings some forty shared libraries with it (glib, fontconfig, harfbuzz,
// X11's among them), and loading them took twice as long as the rest of the
// start-up up to the drawn menu; most runs never draw a PDF at all.
//
// The program is not linked against these libraries, so these definitions
// are the only ones it has; they are not exported, so the loaded libraries
// still call each other directly. Every signature is checked against the
// libraries' own headers.
//
// When the libraries cannot be loaded, the first call raises RuntimeError 53
// (a file not found), before anything has been drawn or opened.
#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <pango/pangocairo.h>

#include <string>

#include "console/error.h"

namespace warble {
namespace {

// The shared library whose dependencies hold every function below.
constexpr char kPangoCairo[] = "libpangocairo-1.0.so.0";

// The loaded libraries, loaded on first use; nullptr when they cannot be.
void* Libraries() {
  static void* const handle = dlopen(kPangoCairo, RTLD_NOW | RTLD_GLOBAL);
  return handle;
}

// The function called name in the loaded libraries.
template <typename Function>
Function Resolve(const char* name) {
  void* const libraries = Libraries();
  void* const address = libraries != nullptr ? dlsym(libraries, name) : nullptr;
  if (address == nullptr) {
    throw RuntimeError(kErrFileNotFound,
                       std::string("the PDF libraries (") + kPangoCairo + ") lack " + name);
  }
  return reinterpret_cast<Function>(address);
}

}  // namespace
}  // namespace warble

// Defines function `name` of the given return type and parameters, handing
// its arguments on to the libraries' function of that name. params and args
// are parenthesised lists themselves.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define WARBLE_HAND_ON(result, name, params, args)                     \
  extern "C" result name params {                                      \
    static const auto real = warble::Resolve<result(*) params>(#name); \
    return real args;                                                  \
  }
// NOLINTEND(bugprone-macro-parentheses)

WARBLE_HAND_ON(cairo_t*, cairo_create, (cairo_surface_t * target), (target))
WARBLE_HAND_ON(void, cairo_destroy, (cairo_t * cr), (cr))
WARBLE_HAND_ON(void, cairo_fill, (cairo_t * cr), (cr))
WARBLE_HAND_ON(cairo_font_options_t*, cairo_font_options_create, (void), ())
WARBLE_HAND_ON(void, cairo_font_options_destroy, (cairo_font_options_t * options), (options))
WARBLE_HAND_ON(void, cairo_font_options_set_hint_metrics,
               (cairo_font_options_t * options, cairo_hint_metrics_t hint_metrics),
               (options, hint_metrics))
WARBLE_HAND_ON(void, cairo_font_options_set_hint_style,
               (cairo_font_options_t * options, cairo_hint_style_t hint_style),
               (options, hint_style))
WARBLE_HAND_ON(void, cairo_line_to, (cairo_t * cr, double x, double y), (cr, x, y))
WARBLE_HAND_ON(void, cairo_move_to, (cairo_t * cr, double x, double y), (cr, x, y))
WARBLE_HAND_ON(cairo_surface_t*, cairo_pdf_surface_create_for_stream,
               (cairo_write_func_t write_func, void* closure, double width_in_points,
                double height_in_points),
               (write_func, closure, width_in_points, height_in_points))
WARBLE_HAND_ON(void, cairo_pdf_surface_set_metadata,
               (cairo_surface_t * surface, cairo_pdf_metadata_t metadata, const char* utf8),
               (surface, metadata, utf8))
WARBLE_HAND_ON(void, cairo_rectangle,
               (cairo_t * cr, double x, double y, double width, double height),
               (cr, x, y, width, height))
WARBLE_HAND_ON(void, cairo_restore, (cairo_t * cr), (cr))
WARBLE_HAND_ON(void, cairo_rotate, (cairo_t * cr, double angle), (cr, angle))
WARBLE_HAND_ON(void, cairo_save, (cairo_t * cr), (cr))
WARBLE_HAND_ON(void, cairo_translate, (cairo_t * cr, double tx, double ty), (cr, tx, ty))
WARBLE_HAND_ON(void, cairo_set_line_width, (cairo_t * cr, double width), (cr, width))
WARBLE_HAND_ON(void, cairo_set_source_rgb, (cairo_t * cr, double red, double green, double blue),
               (cr, red, green, blue))
WARBLE_HAND_ON(void, cairo_show_page, (cairo_t * cr), (cr))
WARBLE_HAND_ON(cairo_status_t, cairo_status, (cairo_t * cr), (cr))
WARBLE_HAND_ON(void, cairo_stroke, (cairo_t * cr), (cr))
WARBLE_HAND_ON(void, cairo_surface_destroy, (cairo_surface_t * surface), (surface))
WARBLE_HAND_ON(void, cairo_surface_finish, (cairo_surface_t * surface), (surface))
WARBLE_HAND_ON(cairo_status_t, cairo_surface_status, (cairo_surface_t * surface), (surface))
WARBLE_HAND_ON(void, g_object_unref, (gpointer object), (object))
WARBLE_HAND_ON(void, pango_cairo_context_set_font_options,
               (PangoContext * context, const cairo_font_options_t* options), (context, options))
WARBLE_HAND_ON(PangoLayout*, pango_cairo_create_layout, (cairo_t * cr), (cr))
WARBLE_HAND_ON(void, pango_cairo_show_layout, (cairo_t * cr, PangoLayout* layout), (cr, layout))
WARBLE_HAND_ON(void, pango_font_description_free, (PangoFontDescription * desc), (desc))
WARBLE_HAND_ON(PangoFontDescription*, pango_font_description_new, (void), ())
WARBLE_HAND_ON(void, pango_font_description_set_absolute_size,
               (PangoFontDescription * desc, double size), (desc, size))
WARBLE_HAND_ON(void, pango_font_description_set_family,
               (PangoFontDescription * desc, const char* family), (desc, family))
WARBLE_HAND_ON(void, pango_font_description_set_weight,
               (PangoFontDescription * desc, PangoWeight weight), (desc, weight))
WARBLE_HAND_ON(void, pango_layout_context_changed, (PangoLayout * layout), (layout))
WARBLE_HAND_ON(PangoContext*, pango_layout_get_context, (PangoLayout * layout), (layout))
WARBLE_HAND_ON(void, pango_layout_get_size, (PangoLayout * layout, int* width, int* height),
               (layout, width, height))
WARBLE_HAND_ON(void, pango_layout_set_font_description,
               (PangoLayout * layout, const PangoFontDescription* desc), (layout, desc))
WARBLE_HAND_ON(void, pango_layout_set_text, (PangoLayout * layout, const char* text, int length),
               (layout, text, length))
WARBLE_HAND_ON(void, pango_layout_set_width, (PangoLayout * layout, int width), (layout, width))
WARBLE_HAND_ON(void, pango_layout_set_wrap, (PangoLayout * layout, PangoWrapMode wrap),
               (layout, wrap))
WARBLE_HAND_ON(void, pango_layout_set_alignment, (PangoLayout * layout, PangoAlignment alignment),
               (layout, alignment))
