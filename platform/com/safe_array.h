// SAFEARRAY: the automation array, in the one shape the platform's users
// need: a one-dimensional vector of unsigned bytes (VT_UI1) with a lower
// bound. It is owned by value (std::unique_ptr), never locked or destroyed by
// hand.
#pragma once

#include "platform/com/variant_types.h"

#include <memory>
#include <vector>

struct SAFEARRAY {
  VARTYPE elementType = VT_UI1;  // the only element type made here
  LONG lowerBound = 0;
  std::vector<BYTE> data;    // the elements, from lowerBound on
};

// A one-dimensional array of `count` zero bytes whose first index is
// `lowerBound`. Null when `elementType` is not VT_UI1 (the subset made here).
std::unique_ptr<SAFEARRAY> SafeArrayCreateVector(VARTYPE elementType, LONG lowerBound, ULONG count);

// The first and the last index of dimension `dimension` (1-based). An empty
// array's upper bound is its lower bound minus 1. E_INVALIDARG for a null
// array or out pointer, DISP_E_BADINDEX for a dimension other than 1.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dimension, LONG* bound);
