// Builders for VARIANTs of each type and a printable form, so the tests of
// the conversions and typed values can be written as tables.
#pragma once

#include "platform/com/variant.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace zav_test {

// Makes VARIANTs of one given type and turns any VARIANT into text, so that table rows can name
// their values and tests can compare them as strings. Each builder sets the type tag together with
// the member that belongs to it, which has to stay in step because Describe picks the member to
// read by the tag alone. A type added to the builders therefore needs its own case in Describe.
inline VARIANT MakeI1(CHAR v) { VARIANT r; r.vt = VT_I1; r.cVal = v; return r; }
inline VARIANT MakeUi1(BYTE v) { VARIANT r; r.vt = VT_UI1; r.bVal = v; return r; }
inline VARIANT MakeI2(SHORT v) { VARIANT r; r.vt = VT_I2; r.iVal = v; return r; }
inline VARIANT MakeUi2(USHORT v) { VARIANT r; r.vt = VT_UI2; r.uiVal = v; return r; }
inline VARIANT MakeI4(LONG v) { VARIANT r; r.vt = VT_I4; r.lVal = v; return r; }
inline VARIANT MakeUi4(ULONG v) { VARIANT r; r.vt = VT_UI4; r.ulVal = v; return r; }
inline VARIANT MakeInt(INT v) { VARIANT r; r.vt = VT_INT; r.intVal = v; return r; }
inline VARIANT MakeUint(UINT v) { VARIANT r; r.vt = VT_UINT; r.uintVal = v; return r; }
inline VARIANT MakeR4(float v) { VARIANT r; r.vt = VT_R4; r.fltVal = v; return r; }
inline VARIANT MakeR8(double v) { VARIANT r; r.vt = VT_R8; r.dblVal = v; return r; }
// VARIANT_TRUE is -1, so storing the C++ value true directly would give 1, which Describe prints
// differently.
inline VARIANT MakeBool(bool v) { VARIANT r; r.vt = VT_BOOL; r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return r; }
// The amount is the raw count of ten-thousandths: 15000 stands for 1.5.
inline VARIANT MakeCy(LONGLONG amount) { VARIANT r; r.vt = VT_CY; r.cyVal.int64 = amount; return r; }
inline VARIANT MakeDate(DATE v) { VARIANT r; r.vt = VT_DATE; r.date = v; return r; }
inline VARIANT MakeText(const std::wstring& v) { VARIANT r; r.vt = VT_BSTR; r.bstrVal = v; return r; }
// The array has to be created before its data is assigned. An empty list still gives an array, one
// of length zero, and not a null pointer.
inline VARIANT MakeBytes(const std::vector<BYTE>& bytes) {
  VARIANT r;
  r.vt = VT_ARRAY | VT_UI1;
  r.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  r.parray->data = bytes;
  return r;
}

// "VT_I4 -5", "VT_BSTR 'abc'", "bytes [1 2 3]".
inline std::string Describe(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    case VT_EMPTY: return "VT_EMPTY";
    case VT_NULL: return "VT_NULL";
    // Plain char is unsigned on some platforms, where -5 would print as 251 without the inner
    // cast.
    case VT_I1: return "VT_I1 " + std::to_string(static_cast<int>(static_cast<signed char>(v.cVal)));
    case VT_UI1: return "VT_UI1 " + std::to_string(v.bVal);
    case VT_I2: return "VT_I2 " + std::to_string(v.iVal);
    case VT_UI2: return "VT_UI2 " + std::to_string(v.uiVal);
    case VT_I4: return "VT_I4 " + std::to_string(v.lVal);
    case VT_UI4: return "VT_UI4 " + std::to_string(v.ulVal);
    case VT_INT: return "VT_INT " + std::to_string(v.intVal);
    case VT_UINT: return "VT_UINT " + std::to_string(v.uintVal);
    case VT_BOOL: return "VT_BOOL " + std::to_string(v.boolVal);
    // Nine significant digits tell any two different floats apart, and seventeen do the same for
    // doubles, so equal text means equal values.
    case VT_R4: std::snprintf(buffer, sizeof buffer, "VT_R4 %.9g", v.fltVal); return buffer;
    case VT_R8: std::snprintf(buffer, sizeof buffer, "VT_R8 %.17g", v.dblVal); return buffer;
    case VT_DATE: std::snprintf(buffer, sizeof buffer, "VT_DATE %.17g", v.date); return buffer;
    case VT_CY: return "VT_CY " + std::to_string(v.cyVal.int64);
    case VT_BSTR: {
      std::string text;
      for (wchar_t unit : v.bstrVal) {
        if (unit >= 0x20 && unit < 0x7F) {
          text += static_cast<char>(unit);
        } else {
          std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
          text += buffer;
        }
      }
      return "VT_BSTR '" + text + "'";
    }
    case VT_ARRAY | VT_UI1: {
      std::string text = "bytes [";
      // A missing array prints like an empty one, as "bytes []".
      if (v.parray) {
        for (std::size_t i = 0; i < v.parray->data.size(); ++i) {
          text += (i == 0 ? "" : " ") + std::to_string(v.parray->data[i]);
        }
      }
      return text + "]";
    }
    // Only the type number is printed, so two different values of an unlisted type would compare
    // as equal.
    default: return "VT " + std::to_string(v.vt);
  }
}

}  // namespace zav_test
