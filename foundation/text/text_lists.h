// Lists of texts: making a new name unique within a list, and moving lists
// between the two generations' types (CStringArray and
// std::vector<std::string>) byte for byte, without code-page conversion.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <string>
#include <vector>

// The first of base, base + "1", base + "2", ... (format "%s%d") that is not
// among names; with caseSensitive FALSE names and candidates are compared in
// upper case. The result is the candidate as built, never upper-cased. With
// the names 'Line' and 'Line1', base 'line' gives 'line2' ignoring case and
// 'line' when case counts.
CString MakeUniqueName(const CStringArray& names, BOOL caseSensitive, const CString& base);

// Each element copied byte for byte, in order.
std::vector<std::string> ToStringVector(const CStringArray& array);

// Empties array, then appends each element in order (each up to its first
// zero byte, as a CString is made from a text).
void ToCStringArray(const std::vector<std::string>& list, CStringArray& array);
