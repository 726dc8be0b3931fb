// Comparing and searching texts without regard to case, for the older code's
// sorted name lists and the legacy geodesy's grid-file lookup. Only the ASCII
// letters fold (the global locale is never changed); other bytes compare as
// themselves.
#pragma once

#include "platform/mfc/mfc_string.h"

#include <string>

// a against b, character by character after toupper: -1 when a sorts first,
// 0 when equal, 1 when b sorts first. At the first differing character the
// lower upper-cased code (as unsigned byte) sorts first; when one text is a
// prefix of the other, the shorter sorts first. 'ab'/'AB' gives 0, 'ab'/'abc'
// gives -1.
int StrCompareNoCase(const std::string& a, const std::string& b);

// CString::CompareNoCase of *(const CString*)a with *(const CString*)b: a
// comparison function of the qsort shape. Note: CString is not a plain record
// here, so an array of CStrings must not be sorted with qsort (which moves
// bytes); use std::sort with this function's sign instead.
int CompareCStringNoCase(const void* a, const void* b);

// The position of the first occurrence of what in text, both taken in lower
// case; -1 when there is none. An empty what is found at 0.
int FindNoCase(const CString& text, const CString& what);
