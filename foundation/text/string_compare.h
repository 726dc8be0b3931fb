// Substrings by position, equality with options, and substring, prefix and
// suffix tests (singly and against a list) on std::string, with and without
// case. The geodesy readers match datum, ellipsoid and file-kind names with
// these. None of them throws for any text or position.
//
// Ignoring case folds both characters to upper case through the ctype facet of
// the global locale fetched at each call; nothing in the system changes that
// locale, so only the ASCII letters fold and a byte from 0x80 up equals only
// itself.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The first n characters of text; the whole text when n >= its length.
std::string str_left(const std::string& text, std::size_t n);

// The last n characters of text; the whole text when n >= its length.
std::string str_right(const std::string& text, std::size_t n);

// Up to count characters of text from pos (fewer when the text ends first);
// empty when pos >= the length.
std::string str_mid(const std::string& text, std::size_t pos, std::size_t count);

// The characters of text from pos to the end; empty when pos >= the length.
std::string str_mid(const std::string& text, std::size_t pos);

// a equals b: exactly, or with ignore_case of the same length and every pair
// of characters equal ignoring case.
bool str_equals(const std::string& a, const std::string& b, bool ignore_case);

// a equals b as str_equals does, after removing from copies of both every
// white-space character (ignore_white_space, see str_is_space) and every
// punctuation character (ignore_punctuation, see str_is_punct), wherever they
// stand. With all options " W.G.S. 84 " equals "wgs84".
bool str_equals_ex(const std::string& a, const std::string& b, bool ignore_case, bool ignore_white_space,
                   bool ignore_punctuation);

// needle occurs in text; an empty needle always occurs.
bool str_contains(const std::string& text, const std::string& needle, bool ignore_case);

// all: every needle occurs in text (true for an empty list); otherwise at
// least one does (false for an empty list). Stops as soon as the answer is
// known.
bool str_contains_any(const std::string& text, const std::vector<std::string>& needles, bool all,
                      bool ignore_case);

// text begins with prefix; an empty prefix always matches.
bool str_starts_with(const std::string& text, const std::string& prefix, bool ignore_case);

// Some prefix of the list matches (false for an empty list).
bool str_starts_with_any(const std::string& text, const std::vector<std::string>& prefixes, bool ignore_case);

// text ends with suffix; an empty suffix always matches.
bool str_ends_with(const std::string& text, const std::string& suffix, bool ignore_case);

// Some suffix of the list matches (false for an empty list).
bool str_ends_with_any(const std::string& text, const std::vector<std::string>& suffixes, bool ignore_case);

// c is white space (the space or blank class of the global locale as it was
// at the first call): under the classic locale space, tab, line feed,
// vertical tab, form feed and carriage return. Bytes from 0x80 up are not.
bool str_is_space(char c);

// c is punctuation (the punct class of the global locale as it was at the
// first call): under the classic locale the 32 printable ASCII characters
// that are neither letters, digits nor space. Bytes from 0x80 up are not.
bool str_is_punct(char c);
