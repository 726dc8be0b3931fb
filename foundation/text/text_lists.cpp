// Unique names by trying numbered candidates against a sorted set of the
// existing names, and the two list conversions.
#include "foundation/text/text_lists.h"

#include "foundation/text/mbcs_conversion.h"

#include <set>

namespace {

CString ForComparison(const CString& name, BOOL caseSensitive) {
  if (caseSensitive) return name;
  CString upper(name);
  upper.MakeUpper();
  return upper;
}

}  // namespace

CString MakeUniqueName(const CStringArray& names, BOOL caseSensitive, const CString& base) {
  std::set<CString> taken;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) taken.insert(ForComparison(names[i], caseSensitive));
  // The set is finite, so some candidate is free.
  CString candidate = base;
  for (int number = 1; taken.count(ForComparison(candidate, caseSensitive)) != 0; ++number) {
    candidate.Format("%s%d", base, number);
  }
  return candidate;
}

std::vector<std::string> ToStringVector(const CStringArray& array) {
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(array.GetSize()));
  for (INT_PTR i = 0; i < array.GetSize(); ++i) list.push_back(CStringToStdString(array[i]));
  return list;
}

void ToCStringArray(const std::vector<std::string>& list, CStringArray& array) {
  array.RemoveAll();
  for (const std::string& text : list) array.Add(text.c_str());
}
