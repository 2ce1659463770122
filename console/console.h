// The console facade every layer above calls: the one current Screen, the
// active Terminal and Clock (set by the program or a test), the cursor, key
// reading with the program's own type-ahead, the mouse in driver units (8 per
// cell), the tick clock and delays, the bell, and suspending the
// terminal around outside commands. Relies on console/screen.h,
// console/terminal.h and console/clock.h.
//
// Frames: the screen reaches the terminal (Terminal::Present) whenever the
// program reads input or waits: InKey, KeyPeek, MouseState, MousePresses,
// WaitTicks, DelayUnits, CalibrateDelay, and PresentScreen for the steps of a
// display effect. So every state the program waits in is what the operator
// sees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace warble {

// --- Set-up -------------------------------------------------------------------

// The one text page every primitive writes.
Screen& CurrentScreen();
// Installs the terminal the console reads and presents to (nullptr: none, every
// operation of it does nothing) and starts a fresh console for it: blank 80 x 25
// screen with attribute 7, cursor at (1, 1) visible, empty type-ahead, no Alt,
// Num Lock off, no mouse, adapter and delay calibration not yet measured, the
// monochrome flag cleared. The installed clock stays. The caller keeps the
// terminal alive while installed.
void SetTerminal(Terminal* terminal);
// The installed terminal (a do-nothing one when none is installed).
Terminal& ActiveTerminal();
// Installs the clock (nullptr: the real clock). The caller keeps it alive.
void SetClock(Clock* clock);
// The installed clock.
Clock& ActiveClock();
// Sends the screen to the terminal now (a frame).
void PresentScreen();
// The screen's rows and columns.
int ScreenRows();
int ScreenCols();

// --- Cursor -------------------------------------------------------------------

// Puts the cursor at (row, col), clipped to the screen.
void LocateCursor(int row, int col);
int CursorRow();
int CursorCol();
// Shows or hides the cursor.
void ShowCursor();
void HideCursor();
bool CursorVisible();
// Sets the cursor's shape as first and last scan line (0-31 each).
void SetCursorShape(int start, int end);

// --- Keyboard -----------------------------------------------------------------

// The key number of a key string: the character code for one character, minus
// the scan code for character 0 and a scan code, 0 for an empty string.
int KeyNumber(std::string_view key);
// The non-waiting key read: the next key string of the type-ahead, or "" when
// none waits. Before returning "" it waits for the terminal (and the mouse),
// so that a polling loop sleeps while nothing happens: until the next whole
// second of the clock, or until the time asked for with WakeBy when that lies
// at most 2 seconds ahead; but only 10 ms while a mouse button is held or
// after a key that came with Alt, the states callers time by the tick.
std::string InKey();
// Asks that waiting key reads end by `ms_since_midnight` (a time of day on
// the installed clock, kMsPerDay for midnight): for a caller with something
// due then, such as the on-screen clock. It holds until that time has passed
// or another call replaces it.
void WakeBy(int64_t ms_since_midnight);
// The key number of the next waiting key, which stays waiting; 0 when none.
int KeyPeek();
// Empties the type-ahead and puts the keys of `keys` in it: character 0 and the
// next character are one extended key, any other character one key. At most 15
// keys are kept; the rest are dropped.
void StuffKeys(std::string_view keys);
// -1 while Alt is "held", else 0. A terminal reports no shift state, only keys
// that came with Alt, so Alt counts as held while such a key waits and for the
// poll that read it, and as released from the next key read on.
int AltKeyDown();
// The Num Lock flag (the calculator switches it on while it is open).
void NumLockOn();
void NumLockOff();
bool NumLockState();

// --- Mouse ----------------------------------------------------------------------
//
// Positions are in the driver's units: kMouseCellUnits (8) per column and per
// row on every screen size, so cell (row, col) is x = (col - 1) x 8,
// y = (row - 1) x 8. Buttons are bits: 1 left,
// 2 right, 4 middle. Without a mouse (MouseInit found none) every operation does
// nothing and every result is 0.

inline constexpr int kMouseCellUnits = 8;

// Resets the mouse: present = -1 when the terminal reports mouse events, else 0.
// The pointer starts hidden (one hide), at (0, 0), counts cleared, no window.
void MouseInit(int& present);
// Whether the last MouseInit found a mouse.
bool MousePresentFlag();
// Shows the pointer (undoes one hide) / hides it (hides are counted).
void MouseShow();
void MouseHide();
// Whether the pointer is shown now (a mouse, and every hide matched by a show).
bool MousePointerShown();
// The pointer position and the buttons held now.
void MouseState(int& x, int& y, int& buttons);
// For button 1 left, 2 right, 3 middle: status = buttons held now; count =
// presses of that button since the previous call for it (then cleared); x, y =
// where the last of them happened (the pointer position when there was none).
void MousePresses(int button, int& status, int& count, int& x, int& y);
// Moves the pointer (driver units), kept inside the window.
void MouseSetPos(int x, int y);
// Confines the pointer to that rectangle of cells.
void MouseWindow(int top, int left, int bottom, int right);
// The text pointer's colours (see MouseTextAttr). Nothing to draw on a terminal,
// which shows its own pointer; kept so saving and restoring the state is whole.
void MouseTextPointer(int foreground, int background);
// The attribute the text pointer gives a cell of attribute `attr`.
int MouseTextAttr(int attr);
// Bytes needed by MouseSaveState.
int MouseStateSize();
// Saves the driver's state into the first MouseStateSize bytes of `state` /
// restores it from them: 0 on success, -1 without a mouse or when `state` is
// shorter than MouseStateSize.
int MouseSaveState(std::string& state);
int MouseRestoreState(const std::string& state);

// --- Timing ---------------------------------------------------------------------

// Clock ticks since midnight (18.2 a second).
int32_t TickCount();
// Waits until the tick count has changed n times; n <= 0 returns at once.
void WaitTicks(int n);
// Waits for a tick to begin and returns the delay calibration. The delay is
// timed by the clock, so the figure is nominal: 44 rounds a unit.
int32_t CalibrateDelay();
// The delay calibration of the run: CalibrateDelay's figure, measured at the
// first call after a terminal is installed and remembered until the next.
int32_t RunDelayCalibration();
// Waits n units of about 1.25 ms (1/44 of a tick); n <= 0 returns at once.
// `calibration` is accepted for the callers' sake and not needed.
void DelayUnits(int n, int32_t calibration);
// Seconds since midnight, with the fraction.
double SecondsSinceMidnight();
// Today's date as "MM-DD-YYYY" and the time as "HH:MM:SS".
std::string CurrentDateText();
std::string CurrentTimeText();

// --- Terminal ---------------------------------------------------------------------

// Gives the terminal back to the shell for an outside command, its own screen
// cleared / takes it back and redraws the screen exactly as it was.
// Type-ahead is kept.
void ConsoleSuspend();
void ConsoleResume();
// While suspended: writes text in attr at row, col of the terminal's own
// (cleared) screen, a notice for the operator; the cursor is left at the top.
void ConsoleWriteSuspended(int row, int col, const std::string& text, int attr);
// Sounds the terminal bell.
void Beep();

}  // namespace warble
