// Picking pieces out of a line of text: the text between two marker
// characters, the n-th field of a separated line, character counts, splitting
// into fields at one separator or at any of several (separator_guess.h
// guesses which separator a data line uses). None of these reports an error: bad input gives an
// empty or partial result. Positions are zero-based byte indexes.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <string>
#include <vector>

// The characters strictly between the first `open` and the first `close`
// (both searched from the start of text). Empty when either is missing, when
// close comes first, or when nothing lies between them.
CString GetTextBetween(const CString& text, char open, char close);

// Field number `index` (from 0) of text cut at `separator`. Empty when text has
// fewer fields (or index is negative). 'a,b' gives 'a' for 0, 'b' for 1 and ''
// for 2; 'a,,b' gives '' for 1.
CString GetToken(const CString& text, int index, char separator);

// The number of occurrences of c in text (every byte of the text, also those
// behind an embedded zero byte).
int CountChar(const CString& text, char c);
unsigned CountChar(const std::string& text, char c);

// Empties `fields`, then fills it with the texts between neighbouring
// separators of separator + text + separator, in order; with skipEmpty set,
// empty fields are left out. Returns the number of fields. A null or empty
// text gives 0; ',' gives two empty fields; 'a,,b' gives 'a', '' and 'b'.
int SplitAtChar(const char* text, CStringArray& fields, char separator, BOOL skipEmpty);

// Empties `fields`, then cuts text at every character of `separators`. With
// trim set, white space is removed from both ends of the text and from the
// start of every field after the first, but fields keep trailing white space
// ('a , b' at ',' gives 'a ' and 'b'). Empty fields are kept only with
// keepEmpty set; the text behind the last separator counts as a field.
// Returns the number of fields; a null or (after trimming) empty text, or an
// empty separator set, gives 0.
int SplitAtAnyOf(const char* text, CStringArray& fields, const CString& separators, BOOL keepEmpty, BOOL trim);

// The fields of text cut at every `separator`, empty ones included; the text
// behind the last separator is the final field even when empty. An empty text
// gives no fields: 'a;b;' gives 'a', 'b', ''; ';' gives '', ''.
std::vector<std::string> SplitString(const std::string& text, char separator);

// As SplitString, a field ending at any character of `separators`.
std::vector<std::string> SplitStringAtAnyOf(const std::string& text, const std::string& separators);
