// VARIANT: the tagged automation value, in the subset the platform's DOM and
// its users exchange: integers of 8 to 32 bits, VARIANT_BOOL, float, double,
// currency, date, BSTR text and byte arrays (VT_ARRAY | VT_UI1). It is a value
// type: copying copies the text and the array, destruction frees them, so
// VariantClear is needed only to empty a value early.
//
// Fill one as on Windows: set `vt`, then the member of that type.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant_types.h"

#include <memory>

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    CHAR cVal;             // VT_I1
    BYTE bVal;             // VT_UI1
    SHORT iVal;            // VT_I2
    USHORT uiVal;          // VT_UI2
    LONG lVal;             // VT_I4
    ULONG ulVal;           // VT_UI4
    INT intVal;            // VT_INT
    UINT uintVal;          // VT_UINT
    FLOAT fltVal;          // VT_R4
    double dblVal;         // VT_R8
    VARIANT_BOOL boolVal;  // VT_BOOL: VARIANT_TRUE (-1) or VARIANT_FALSE (0)
    CY cyVal;              // VT_CY
    DATE date;             // VT_DATE
  };
  BSTR bstrVal;                       // VT_BSTR
  std::unique_ptr<SAFEARRAY> parray;  // VT_ARRAY | VT_UI1

  VARIANT() : cyVal{0} {}
  VARIANT(const VARIANT& other);
  VARIANT(VARIANT&& other) noexcept;
  VARIANT& operator=(const VARIANT& other);
  VARIANT& operator=(VARIANT&& other) noexcept;
  ~VARIANT() = default;
};

using VARIANTARG = VARIANT;

// Makes `value` VT_EMPTY (the text and the array are released).
void VariantInit(VARIANT* value);

// Releases the content and makes `value` VT_EMPTY. E_INVALIDARG for null.
HRESULT VariantClear(VARIANT* value);

// Deep copy of `source` into `destination`. E_INVALIDARG for a null pointer.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);

// ---- Conversion ------------------------------------------------------------------
#ifndef VARIANT_NOVALUEPROP
#define VARIANT_NOVALUEPROP 0x01
#endif
#ifndef VARIANT_ALPHABOOL
#define VARIANT_ALPHABOOL 0x02
#endif

// Converts `source` to type `type` into `destination` (which may be the same
// object as `source`), with the rules of the Windows automation conversions:
// - Between numbers (VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT,
//   VT_UINT, VT_R4, VT_R8, VT_CY, VT_DATE): a value outside the target's range
//   gives DISP_E_OVERFLOW; a real value becomes an integer rounded half to
//   even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); a NaN gives DISP_E_OVERFLOW.
// - VT_BOOL: any non-zero number is VARIANT_TRUE (-1); VARIANT_TRUE becomes -1
//   of the target type (so 255 as VT_UI1, 4294967295 as VT_UI4, -1.0 as VT_R8).
// - VT_BSTR to a number: optional blanks, an optional sign, decimal digits
//   with an optional point and an optional exponent, optional blanks; anything
//   else (the empty text included) gives DISP_E_TYPEMISMATCH; a fraction is
//   rounded as above. VT_BSTR to VT_BOOL also takes "True" and "False" in any
//   case. The decimal point is '.', whatever the locale.
// - A number to VT_BSTR: integers in decimal, VT_BOOL as "-1" or "0" (the
//   VARIANT_ALPHABOOL form is not offered), VT_R8 with 15 and VT_R4 with 7
//   significant digits in the shortest of the fixed and exponent forms ("0.1",
//   "1E+20"), VT_CY with up to four decimals. VT_DATE to and from text is not
//   offered (DISP_E_TYPEMISMATCH).
// - VT_ARRAY | VT_UI1 to VT_BSTR packs the bytes two to a UTF-16 unit, low
//   byte first (an odd last byte fills a unit of its own); VT_BSTR to the
//   array gives the units' bytes, two per unit, low byte first. A byte array
//   converts to nothing else and nothing else converts to it.
// - VT_EMPTY converts to 0, false or the empty text; VT_NULL converts to
//   nothing (DISP_E_TYPEMISMATCH). A value already of `type` is copied.
// - A `type` outside the subset gives DISP_E_BADVARTYPE.
// `flags` are accepted and ignored. On failure `destination` is unchanged.
// E_INVALIDARG for a null pointer.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type);
