// Fitting a text to a column: padding or cutting to a width for fixed-column
// reports, and shortening at a word boundary for captions and list entries.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// Without exact, a text of width characters or more comes back unchanged and
// a shorter one is padded with blanks to width. With exact set the result
// always has exactly width characters: a longer text is cut on the far side
// from the alignment. alignRight pads (or cuts) on the left, otherwise on the
// right. 'abcdef', width 4: 'abcdef' (not exact), 'abcd' (exact, left), 'cdef'
// (exact, right). A null text counts as empty; a width below 1 gives an empty
// text when padding or cutting is due.
CString FitToWidth(const char* text, int width, BOOL exact, BOOL alignRight);

// The text shortened to at most maxLength characters, cut before a blank
// where one allows it: of the first maxLength + 1 characters, trailing words
// are dropped (cutting before the last blank that is not the first
// character) while the text is too long; a text still too long is cut hard.
// 'hello big world'/9 gives 'hello big'; 'abcdefghij'/4 gives 'abcd'. A null
// text counts as empty.
CString TruncateAtWord(const char* text, int maxLength);
