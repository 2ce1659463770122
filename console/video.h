// Screen primitives: write text with a colour, save, restore, paint, clear,
// frame and scroll rectangles, decode packed screen images, and the adapter
// and video state the layers above ask about. Every operation is a memory
// operation on the console's one Screen (console/console.h: CurrentScreen);
// the terminal shows it at the next frame. Relies on console/screen.h and the
// console facade for the screen, the terminal's colour answer and the mouse
// pointer's hide count.
//
// Conventions: rows and columns count from 1; a rectangle is top, left,
// bottom, right, inclusive. An attribute of 255 (or -1) keeps each cell's
// attribute and writes only characters. Only page 0 exists: a page argument of
// 0, -1 or 255 names it; any other page is not there and the call does
// nothing. Nothing is ever written outside the screen: coordinates off the
// screen are clipped, a text that runs past the right edge continues on the
// next row and stops at the end of the last row.
//
// Rectangle buffer: one uint16_t per cell, row after row with no gap, the
// character in the low byte and the attribute in the high byte (two bytes
// per cell, character first, as a little-endian word). A whole
// 25 x 80 screen is 2000 cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/adapter.h"
#include "console/screen.h"

namespace warble {

// The rectangle buffer word of a cell, and the cell of a word.
inline uint16_t PackCell(const Cell& c) { return static_cast<uint16_t>(c.ch | (c.attr << 8)); }
inline Cell UnpackCell(uint16_t w) {
  return Cell{static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
}

// A saved rectangle: where it came from and its cells in buffer layout.
struct SavedRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  std::vector<uint16_t> cells;
};

// --- Video set-up and state -------------------------------------------------

// The adapter: VgaColour when the terminal shows colours, Monochrome when
// it does not. Asked of the terminal at the first call after it is
// installed, and remembered while it stays installed.
Adapter DetectAdapter();
// Whether the display is monochrome: the terminal shows no colours.
bool MonochromeAdapter();
// The bottom line of a character cell, which cursor shapes are measured
// against: 12 on a monochrome display, 7 in colour.
int CursorCellBottom();
// Attribute from foreground (0-15, +16 for blink) and background (0-7).
int PackAttr(int foreground, int background);
// Foreground (0-15, +16 when blinking) and background (0-7) of an attribute.
void UnpackAttr(int attribute, int& foreground, int& background);

// --- Text output --------------------------------------------------------------

// Writes `text` from (row, col); the cursor does not move.
void PrintAt(std::string_view text, int row, int col, int attr);
// Writes `text` from the cursor position (cursor not moved), hiding the mouse
// pointer for the write.
void PrintAtCursor(std::string_view text, int attr);
// As PrintAtCursor, without touching the mouse pointer.
void PrintAtCursorDirect(std::string_view text, int attr);
// Writes `text` at (row, col) into the display memory of `kind`, as 80 columns:
// 1 monochrome, 2 colour with retrace wait, 3 colour, -1..-11 that adapter
// code's memory. There is one screen, so every valid kind writes to it; any
// other kind writes nothing.
void PrintToAdapter(std::string_view text, int attr, int kind, int row, int col);
// For i = 0 .. count - 1: writes characters start .. start + width - 1 (start
// counts from 1) of lines[first + i], blank-filled where it is shorter or
// missing, at the cursor column, i rows below the cursor row.
void PrintLines(const std::vector<std::string>& lines, int first, int count, int start, int width,
                int attr);
// PrintLines on `page` (-1 the active one), which has the one cursor.
void PrintLinesOnPage(const std::vector<std::string>& lines, int first, int count, int start,
                      int width, int attr, int page);
// Overwrites the characters of `text`, as many as it is long, with those on
// screen from (row, col) on (blanks past the end of the screen).
void ReadScreenText(int row, int col, std::string& text);

// --- Rectangles ---------------------------------------------------------------

// Copies the rectangle into a new buffer (hides and shows the mouse pointer).
SavedRect SaveRect(int top, int left, int bottom, int right);
// Copies the rectangle into `buffer`, growing it when it is too small.
void SaveRect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer);
// Copies a buffer back into the rectangle (hides and shows the mouse pointer);
// a buffer shorter than the rectangle restores only the cells it has.
void RestoreRect(int top, int left, int bottom, int right, const SavedRect& saved);
void RestoreRect(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer);
// SaveRect / RestoreRect without touching the mouse pointer.
SavedRect SaveRectDirect(int top, int left, int bottom, int right);
void SaveRectDirect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer);
void RestoreRectDirect(int top, int left, int bottom, int right, const SavedRect& saved);
void RestoreRectDirect(int top, int left, int bottom, int right,
                       const std::vector<uint16_t>& buffer);
// Restores the rectangle from a saved image `width` cells wide, starting at
// cell `first` of `buffer`: each screen row takes right - left + 1 cells and the
// source then advances by `width` cells.
void RestoreRectFromWide(int top, int left, int bottom, int right, int width,
                         const std::vector<uint16_t>& buffer, size_t first = 0);
// Blanks every cell (character 32) and gives it `attr`.
void ClearRect(int top, int left, int bottom, int right, int attr, int page = -1);
// Sets every cell's attribute, characters kept (hides and shows the pointer).
void PaintRect(int top, int left, int bottom, int right, int attr);
// PaintRect on `page`, without touching the mouse pointer.
void PaintRectOnPage(int top, int left, int bottom, int right, int attr, int page);
// Draws a frame: style 1 single, 2 double, 3 double horizontal with single
// vertical, 4 single horizontal with double vertical, any other value v uses
// character v throughout. The inside is not touched.
void DrawBox(int top, int left, int bottom, int right, int style, int attr);
void DrawBoxOnPage(int top, int left, int bottom, int right, int style, int attr, int page);
// Scrolls the rectangle by n rows or columns; vacated cells get blank
// characters and keep their attributes. n of 0 or less does nothing; n larger
// than the rectangle blanks it all.
void ScrollRectUp(int top, int left, int bottom, int right, int n, int page = -1);
void ScrollRectDown(int top, int left, int bottom, int right, int n, int page = -1);
void ScrollRectLeft(int top, int left, int bottom, int right, int n, int page = -1);
void ScrollRectRight(int top, int left, int bottom, int right, int n, int page = -1);

// --- Packed screen images -----------------------------------------------------
//
// OFFSET SIZE DESCRIPTION
// 0      1    top row (1-based)
// 1      1    left column
// 2      1    bottom row
// 3      1    right column
// 4      2n   cells row after row: character byte, attribute byte. A pair
//             whose character is 7 is a repeat marker: the pair after it stands
//             for (marker's attribute + 1) cells. Runs may cross rows.
//
// A truncated image stops where its bytes end; the cells not reached keep
// what they had.

// The attribute a stored attribute shows as in display mode `mode` (0 and
// above 4 as stored; 1 normal, 2 reverse, 3 and 4 the mixed monochrome
// renderings).
int DisplayModeAttr(int attr, int mode);
// Decodes a packed image onto the screen (mouse pointer hidden meanwhile).
void DrawScreenImage(std::string_view image, int mode);
// Decodes a packed image into `buffer` laid out like the screen (current
// columns), cell (r, c) at index (r - 1) x columns + c - 1; the buffer grows
// to hold the image's bottom row when it is shorter.
void DrawScreenImageToBuffer(std::string_view image, std::vector<uint16_t>& buffer, int mode);

}  // namespace warble
