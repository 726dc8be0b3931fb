// Plausibility test of the legacy date record.
#include "foundation/text/date_record.h"

bool IsValidDate(const sDate& date) {
  return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 && date.year >= 1980;
}
