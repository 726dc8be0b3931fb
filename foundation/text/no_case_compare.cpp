// Case-blind comparison and search: upper-case folding for the ordering,
// lower-case copies for the search, as the older code always did.
#include "foundation/text/no_case_compare.h"

#include <cctype>

int StrCompareNoCase(const std::string& a, const std::string& b) {
  const std::string::size_type common = a.size() < b.size() ? a.size() : b.size();
  for (std::string::size_type i = 0; i < common; ++i) {
    const int ca = std::toupper(static_cast<unsigned char>(a[i]));
    const int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareCStringNoCase(const void* a, const void* b) {
  return static_cast<const CString*>(a)->CompareNoCase(*static_cast<const CString*>(b));
}

int FindNoCase(const CString& text, const CString& what) {
  CString lower_text(text);
  CString lower_what(what);
  lower_text.MakeLower();
  lower_what.MakeLower();
  return lower_text.Find(lower_what);
}
