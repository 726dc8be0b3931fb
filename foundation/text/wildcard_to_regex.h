// Turns a file wildcard ("*.txt", "a?b") into the text of a regular
// expression (Perl syntax) that matches the same names; the wildcard file
// search of the file-system utilities compiles it.
#pragma once

#include <string>

// Every character that means something in a regular expression is escaped,
// then "?" becomes "." and "*" becomes ".*"; an empty pattern means every name.
// '*.txt' gives '.*\.txt', 'a?b(1)' gives 'a.b\(1\)', '' gives '.*'.
std::string WildcardToRegex(const std::string& pattern);
