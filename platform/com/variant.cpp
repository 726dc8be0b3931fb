// VARIANT as a value type: deep copies of its text and byte array, and the
// Windows-named helpers that empty and copy it.
#include "platform/com/variant.h"

#include <cstring>
#include <utility>

namespace {

// Every scalar member shares the union's first eight bytes; copy them whole.
void CopyScalar(VARIANT& to, const VARIANT& from) { std::memcpy(&to.cyVal, &from.cyVal, sizeof(CY)); }

}  // namespace

VARIANT::VARIANT(const VARIANT& other) : vt(other.vt), cyVal{0}, bstrVal(other.bstrVal) {
  CopyScalar(*this, other);
  if (other.parray) parray = std::make_unique<SAFEARRAY>(*other.parray);
}

VARIANT::VARIANT(VARIANT&& other) noexcept
    : vt(other.vt), cyVal{0}, bstrVal(std::move(other.bstrVal)), parray(std::move(other.parray)) {
  CopyScalar(*this, other);
  other.vt = VT_EMPTY;
}

VARIANT& VARIANT::operator=(const VARIANT& other) {
  if (this == &other) return *this;
  VARIANT copy(other);
  return *this = std::move(copy);
}

VARIANT& VARIANT::operator=(VARIANT&& other) noexcept {
  if (this == &other) return *this;
  vt = other.vt;
  CopyScalar(*this, other);
  bstrVal = std::move(other.bstrVal);
  parray = std::move(other.parray);
  other.vt = VT_EMPTY;
  return *this;
}

void VariantInit(VARIANT* value) {
  if (value != nullptr) *value = VARIANT();
}

HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  *value = VARIANT();
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source) {
  if (destination == nullptr || source == nullptr) return E_INVALIDARG;
  *destination = *source;
  return S_OK;
}
