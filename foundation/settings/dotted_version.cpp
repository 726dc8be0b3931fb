// Version parsing with a stream: a failed read leaves the stream failed, so
// every number after the first unreadable one stays 0.
#include "foundation/settings/dotted_version.h"

#include <sstream>
#include <utility>

namespace {

constexpr std::size_t kNumberCount = 4;

}  // namespace

DottedVersion::DottedVersion(std::string text) : text_(std::move(text)), numbers_(kNumberCount, 0) {
  std::istringstream in(text_);
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    if (i > 0) in.ignore(1);
    int number = 0;
    if (!(in >> number)) break;
    numbers_[i] = number;
  }
}

bool DottedVersion::IsLessThan(const std::string& other) const {
  const DottedVersion parsed(other);
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    if (numbers_[i] != parsed.numbers_[i]) return numbers_[i] < parsed.numbers_[i];
  }
  return false;
}
