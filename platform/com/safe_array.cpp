// The byte-vector SAFEARRAY: creation and the bound queries.
#include "platform/com/safe_array.h"

// Makes zero-filled byte vectors and answers for their first and last index, both derived from the
// stored lower bound and the element count.
std::unique_ptr<SAFEARRAY> SafeArrayCreateVector(VARTYPE elementType, LONG lowerBound, ULONG count) {
  if (elementType != VT_UI1) return nullptr;
  auto array = std::make_unique<SAFEARRAY>();
  array->elementType = elementType;
  array->lowerBound = lowerBound;
  array->data.assign(count, 0);
  return array;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = array->lowerBound;
  return S_OK;
}

// The sum is formed in 64 bits so it cannot overflow LONG midway; lower bound 2 with three bytes
// gives 4.
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dimension != 1) return DISP_E_BADINDEX;
  *bound = static_cast<LONG>(static_cast<LONGLONG>(array->lowerBound) +
                             static_cast<LONGLONG>(array->data.size()) - 1);
  return S_OK;
}
