// Small string and integer primitives the forms engine, the editors, the
// evaluator and the application share: blank handling, pattern searches,
// parenthesis matching, alphanumeric code increment and line shifting in the
// line arrays of the memo editor. Text is code page 437 bytes in std::string.
// Relies on nothing but the standard library; no routine keeps state.
//
// A blank is the space (32) or the NUL character (0) wherever leading or
// trailing blanks are skipped or trimmed. Truth values are -1 and 0.
//
// Line arrays: the memo editor keeps its lines in a std::vector<std::string>
// and numbers them from 1, so line k is lines[k - 1] and the array's upper
// bound is lines.size(). The line routines take those 1-based numbers and
// never touch an element outside 1 .. lines.size() (a range that reaches
// past the end is cut at the last line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace warble {

// Code of the first character of s (0-255); -1 for an empty string.
int AscOrNone(std::string_view s);

// Number of blanks at the start of s.
int LeadingBlankCount(std::string_view s);

// -1 when s is empty or holds only blanks; 0 otherwise.
int IsBlank(std::string_view s);

// s without trailing blanks: a view of the argument's own text.
std::string_view TrimRight(std::string_view s);
// A view into a temporary would dangle as soon as the statement ends.
std::string_view TrimRight(std::string&&) = delete;
// Literals live for the whole run.
inline std::string_view TrimRight(const char* s) { return TrimRight(std::string_view(s)); }

// s without leading and trailing blanks (empty when s is all blanks): a view
// of the argument's own text.
std::string_view TrimBoth(std::string_view s);
std::string_view TrimBoth(std::string&&) = delete;
inline std::string_view TrimBoth(const char* s) { return TrimBoth(std::string_view(s)); }

// s with every space removed that is not inside double quotes (each quote
// toggles inside/outside); quotes and quoted text stay. The argument's
// memory is reused for the result, so pass it by std::move when it is not
// needed any more.
std::string SqueezeBlanks(std::string s);

// Turns every letter a-z that starts s or follows a space into upper case.
void CapitalizeWords(std::string& s);

// Next alphanumeric code in place: the last digit or letter is stepped
// (9 -> 0, Z -> A, z -> a carry to the left; other characters are skipped);
// a carry past the first character is lost (ZZ9 -> AA0).
void IncrementCode(std::string& s);

// Non-overlapping occurrences of pattern in text, left to right; "?" in
// pattern matches any one character; 0 for an empty pattern.
int CountMatches(std::string_view text, std::string_view pattern);

// Position (from 1) of the last occurrence of pattern in text that begins at
// or before position start; start -1 means anywhere, any other start below 1
// finds nothing. "?" matches any character. 0 when there is none, when the
// pattern is empty or longer than the text.
int FindLastMatch(int start, std::string_view text, std::string_view pattern);

// Counting "(" up and ")" down from the first character, the position (from
// 1) of the first ")" at which the count returns to 0; 0 if it never does.
int MatchParen(std::string_view s);

// Scanning lines n, n-1, ..., 1, the number of the first one that is not
// empty (length above 0); 0 if all are empty. n is cut to lines.size().
int LastNonEmptyLine(const std::vector<std::string>& lines, int n);

// Lines k+1 .. k+count move up by one and the old line k goes to k+count
// (deleting line k: the caller then empties line k+count).
void ShiftLinesUp(std::vector<std::string>& lines, int k, int count);

// Lines k .. k+count-1 move down by one, line k receives v, and v receives
// the old line k+count (inserting a line before line k).
void ShiftLinesDown(std::vector<std::string>& lines, int k, std::string& v, int count);

// The larger of a and b.
int MaxInt(int a, int b);
// The smaller of a and b.
int MinInt(int a, int b);
// low if value < low, else high if value > high, else value.
int ClampInt(int value, int low, int high);

}  // namespace warble
