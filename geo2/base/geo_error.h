// Zav::geo2::geo_error, the geodesy library's own error: a runtime error
// whose message is exactly the text it was made with. The settings throw it,
// and the library's other errors (missing files, undefined results, invalid
// sequences) derive from it, so a caller can catch every geodesy failure at
// once.
#pragma once

#include <stdexcept>
#include <string>

namespace Zav::geo2 {

class geo_error : public std::runtime_error {
 public:
  explicit geo_error(const std::string& message) : std::runtime_error(message) {}
  explicit geo_error(const char* message) : std::runtime_error(message) {}
};

}  // namespace Zav::geo2
