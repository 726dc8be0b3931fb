// Sign and number fields of loosely written angle text: the readers of both
// angle families skip whatever is not a digit between the numbers.
#include "foundation/text/angle_text_fields.h"

#include <cstdlib>
#include <cstring>

namespace Zav::angle_text {

int SignOfFirstHemisphereMark(const char* text) {
  if (text == nullptr) {
    return 1;
  }
  const char* mark = std::strpbrk(text, "nNeEsSwW+-");
  if (mark == nullptr) {
    return 1;
  }
  switch (*mark) {
    case '-':
    case 'S':
    case 'W':
    case 's':
    case 'w':
      return -1;
    default:
      return 1;
  }
}

void ReadNumberFields(const char* text, double (&fields)[3]) {
  fields[0] = fields[1] = fields[2] = 0.0;
  if (text == nullptr) {
    return;
  }
  const char* cursor = text;
  for (double& field : fields) {
    const char* digit = std::strpbrk(cursor, "0123456789");
    if (digit == nullptr) {
      return;
    }
    char* end = nullptr;
    field = std::strtod(digit, &end);
    cursor = end;
  }
}

}  // namespace Zav::angle_text
