// Wildcard to regular expression: escape first (backslash before everything
// else, so escapes are not escaped twice), then turn the escaped wildcard
// characters into their expression forms.
#include "foundation/text/wildcard_to_regex.h"

#include <boost/algorithm/string/replace.hpp>

std::string WildcardToRegex(const std::string& pattern) {
  std::string regex = pattern.empty() ? std::string("*") : pattern;
  static const char* const kEscapes[][2] = {
      {"\\", "\\\\"}, {"^", "\\^"}, {".", "\\."}, {"$", "\\$"}, {"|", "\\|"}, {"(", "\\("}, {")", "\\)"},
      {"[", "\\["},   {"]", "\\]"}, {"*", "\\*"}, {"+", "\\+"}, {"?", "\\?"}, {"/", "\\/"},
  };
  for (const auto& escape : kEscapes) boost::algorithm::replace_all(regex, escape[0], escape[1]);
  boost::algorithm::replace_all(regex, "\\?", ".");
  boost::algorithm::replace_all(regex, "\\*", ".*");
  return regex;
}
