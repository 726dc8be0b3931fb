// Column fitting by padding with a run of blanks and keeping the wanted end,
// and word-boundary shortening by dropping trailing words.
#include "foundation/text/text_fitting.h"

#include <climits>

CString FitToWidth(const char* text, int width, BOOL exact, BOOL alignRight) {
  CString result(text);
  if (!exact && result.GetLength() >= width) return result;
  const CString blanks(' ', width);
  if (alignRight) return (blanks + result).Right(width);
  return (result + blanks).Left(width);
}

CString TruncateAtWord(const char* text, int maxLength) {
  // One character more than allowed shows whether the cut falls on a blank.
  const int keep = maxLength < INT_MAX ? maxLength + 1 : maxLength;
  CString result = CString(text).Left(keep);
  while (result.GetLength() > maxLength) {
    const int last_blank = result.ReverseFind(' ');
    if (last_blank <= 0) break;
    result = result.Left(last_blank);
  }
  if (result.GetLength() > maxLength) result = result.Left(maxLength);
  return result;
}
