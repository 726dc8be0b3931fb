// A product version as the installation records name it ("9.0", "9.2.1"):
// the text as given and its four numbers, compared number by number, so
// that "9.10" comes after "9.9" and "9" equals "9.0".
#pragma once

#include <string>
#include <vector>

class DottedVersion {
 public:
  // Parses at once: a decimal integer from the start of the text, then three
  // times one character skipped and the next integer read. A number that
  // cannot be read stays 0, and so do all after it: "9.0" gives 9 0 0 0,
  // "9.2.1" gives 9 2 1 0, "" and "x" give 0 0 0 0.
  explicit DottedVersion(std::string text);

  // Whether this version's numbers are less than those of `other` (parsed
  // the same way), the first differing number deciding; equal numbers are
  // not less.
  bool IsLessThan(const std::string& other) const;

  const std::string& Text() const { return text_; }
  // Always four numbers.
  const std::vector<int>& Numbers() const { return numbers_; }

 private:
  std::string text_;
  std::vector<int> numbers_;
};
