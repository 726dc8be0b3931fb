// Comparison and search on std::string. Case-insensitive work goes through
// the boost string algorithms with the global locale of the moment; the two
// character-class predicates keep one copy of the locale they first saw.
#include "foundation/text/string_compare.h"

#include <algorithm>
#include <locale>

#include <boost/algorithm/string/predicate.hpp>

// Cuts, compares and searches std::string values, leaving the arguments unchanged. The tests
// against a list ask their single-text counterpart about one entry after another, so both follow
// the same case rule. str_equals_ex filters copies through the character-class predicates and
// hands the results to str_equals. The case-ignoring branches fetch the global locale at each call
// while the predicates share one cached facet, so a later change of that locale would reach the
// former but not the latter.
std::string str_left(const std::string& text, std::size_t n) {
  return n < text.size() ? text.substr(0, n) : text;
}

std::string str_right(const std::string& text, std::size_t n) {
  // Testing n first keeps the unsigned subtraction from wrapping: "abc" with n 5 returns "abc",
  // with n 2 it starts at 1 and gives "bc".
  return n < text.size() ? text.substr(text.size() - n) : text;
}

std::string str_mid(const std::string& text, std::size_t pos, std::size_t count) {
  // substr throws when pos is beyond the length, hence the test; it shortens count itself, so pos
  // + count needs no overflow check.
  return pos < text.size() ? text.substr(pos, count) : std::string();
}

std::string str_mid(const std::string& text, std::size_t pos) {
  return pos < text.size() ? text.substr(pos) : std::string();
}

bool str_equals(const std::string& a, const std::string& b, bool ignore_case) {
  if (!ignore_case) return a == b;
  if (a.size() != b.size()) return false;  // spares the locale for the common mismatch
  return boost::algorithm::iequals(a, b, std::locale());
}

namespace {

void RemoveIf(std::string& text, bool (*predicate)(char)) {
  // remove_if only moves the kept characters forward; erase then cuts the leftover tail, without
  // which the length would not shrink.
  text.erase(std::remove_if(text.begin(), text.end(), predicate), text.end());
}

// The ctype<char> facet of the global locale as it was at the first call,
// kept with its locale for the life of the process.
const std::ctype<char>& PredicateFacet() {
  static const std::locale locale;
  // The facet reference is valid only while a locale holding it exists, so the static locale must
  // come first.
  static const std::ctype<char>& facet = std::use_facet<std::ctype<char>>(locale);
  return facet;
}

}  // namespace

bool str_equals_ex(const std::string& a, const std::string& b, bool ignore_case, bool ignore_white_space,
                   bool ignore_punctuation) {
  std::string left = a;
  std::string right = b;
  if (ignore_white_space) {
    RemoveIf(left, str_is_space);
    RemoveIf(right, str_is_space);
  }
  if (ignore_punctuation) {
    RemoveIf(left, str_is_punct);
    RemoveIf(right, str_is_punct);
  }
  // Comparing comes last because str_equals checks lengths: " W.G.S. 84 " shrinks from 11
  // characters to 8, then to the 5 of "WGS84". Texts made only of removed characters equal an
  // empty one.
  return str_equals(left, right, ignore_case);
}

bool str_contains(const std::string& text, const std::string& needle, bool ignore_case) {
  if (!ignore_case) return text.find(needle) != std::string::npos;
  return boost::algorithm::icontains(text, needle, std::locale());
}

bool str_contains_any(const std::string& text, const std::vector<std::string>& needles, bool all,
                      bool ignore_case) {
  auto occurs = [&](const std::string& needle) { return str_contains(text, needle, ignore_case); };
  if (all) return std::all_of(needles.begin(), needles.end(), occurs);
  // An empty needle counts as found, so one empty entry makes this true for every text.
  return std::any_of(needles.begin(), needles.end(), occurs);
}

bool str_starts_with(const std::string& text, const std::string& prefix, bool ignore_case) {
  if (!ignore_case) return text.starts_with(prefix);
  return boost::algorithm::istarts_with(text, prefix, std::locale());
}

bool str_starts_with_any(const std::string& text, const std::vector<std::string>& prefixes, bool ignore_case) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](const std::string& prefix) { return str_starts_with(text, prefix, ignore_case); });
}

bool str_ends_with(const std::string& text, const std::string& suffix, bool ignore_case) {
  if (!ignore_case) return text.ends_with(suffix);
  return boost::algorithm::iends_with(text, suffix, std::locale());
}

bool str_ends_with_any(const std::string& text, const std::vector<std::string>& suffixes, bool ignore_case) {
  return std::any_of(suffixes.begin(), suffixes.end(),
                     [&](const std::string& suffix) { return str_ends_with(text, suffix, ignore_case); });
}

bool str_is_space(char c) {
  // is() accepts a character that has at least one class of the mask, so space or blank is enough.
  return PredicateFacet().is(std::ctype_base::space | std::ctype_base::blank, c);
}

bool str_is_punct(char c) {
  return PredicateFacet().is(std::ctype_base::punct, c);
}
