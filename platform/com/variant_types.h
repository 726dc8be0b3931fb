// The scalar types and codes of the COM automation values: the VARTYPE tags
// (Windows values), VARIANT_BOOL with its true of -1, currency, date and the
// DISP_E results of the conversions.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

using VARTYPE = unsigned short;

// The tags of the subset the platform's VARIANT holds.
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
};

using VARIANT_BOOL = SHORT;
#ifndef VARIANT_TRUE
#define VARIANT_TRUE static_cast<VARIANT_BOOL>(-1)
#endif
#ifndef VARIANT_FALSE
#define VARIANT_FALSE static_cast<VARIANT_BOOL>(0)
#endif

// Currency: a fixed-point number, the value times 10000 in 64 bits.
struct CY {
  LONGLONG int64;
};
inline constexpr LONGLONG kCurrencyScale = 10000;

// Automation date: days since 1899-12-30 00:00; the fraction is the time of
// day, counted away from day 0 (-1.25 is 1899-12-29 06:00).
using DATE = double;

#ifndef DISP_E_BADVARTYPE
#define DISP_E_BADVARTYPE static_cast<HRESULT>(0x80020008u)
#endif
#ifndef DISP_E_TYPEMISMATCH
#define DISP_E_TYPEMISMATCH static_cast<HRESULT>(0x80020005u)
#endif
#ifndef DISP_E_OVERFLOW
#define DISP_E_OVERFLOW static_cast<HRESULT>(0x8002000Au)
#endif
#ifndef DISP_E_BADINDEX
#define DISP_E_BADINDEX static_cast<HRESULT>(0x8002000Bu)
#endif
