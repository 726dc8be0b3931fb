// The XML-Data Reduced (XDR) data types of the DOM's typed values: their
// names, the VARIANT type each one yields, and the conversion between a
// typed element's text and its VARIANT. The data-type attribute that names
// the type lives in the namespace kXdrDataTypesNamespace.
#pragma once

#include "platform/com/variant.h"

#include <optional>
#include <string>
#include <string_view>

namespace Zav::com {

inline constexpr std::string_view kXdrDataTypesNamespace = "urn:schemas-microsoft-com:datatypes";

// The types the DOM knows.
enum class XdrType {
  kString,     // "string"      -> VT_BSTR
  kI1,         // "i1"          -> VT_I1
  kI2,         // "i2"          -> VT_I2
  kI4,         // "i4"          -> VT_I4
  kInt,        // "int"         -> VT_I4
  kUi1,        // "ui1"         -> VT_UI1
  kUi2,        // "ui2"         -> VT_UI2
  kUi4,        // "ui4"         -> VT_UI4
  kR4,         // "r4"          -> VT_R4
  kR8,         // "r8"          -> VT_R8
  kBoolean,    // "boolean"     -> VT_BOOL
  kBinBase64,  // "bin.base64"  -> VT_ARRAY | VT_UI1
  kDateTime,   // "dateTime"    -> VT_DATE
  kFixed14_4,  // "fixed.14.4"  -> VT_CY
};

// The type a data-type name stands for; names compare without regard to ASCII
// case ("Boolean" and "boolean" are one type). Nothing for another name.
std::optional<XdrType> XdrTypeFromName(std::string_view name);

// The VARIANT type a value of `type` is delivered as.
VARTYPE XdrVariantType(XdrType type);

// Reads the text of a typed element. XML white space around the text is
// ignored (inside it, only in Base64). Forms accepted:
// - integers: decimal digits with an optional minus sign, within the type's range;
// - "boolean": "1" or "0";
// - "r4", "r8": a decimal number with an optional exponent ("-1.5", "2E-3",
//   ".5"), or "INF", "-INF", "NaN"; beyond the type's range fails;
// - "fixed.14.4": an optional minus sign, 1 to 14 digits, optionally a point and 1
//   to 4 digits;
// - "dateTime": "YYYY-MM-DD" with an optional "Thh:mm", ":ss" and fraction of
//   a second, no time zone; years 100 to 9999;
// - "bin.base64": Base64 (white space anywhere is skipped);
// - "string": any text, as it is.
// E_FAIL when the text is not of the type's form; `value` is then unchanged.
HRESULT ParseXdrText(XdrType type, std::string_view text, VARIANT& value);

// The text of `value` as a value of `type`: `value` is first converted to the
// type's VARIANT type (VariantChangeType, whose failure is returned), then
// written in the form ParseXdrText reads: integers in decimal, "boolean" as
// "1" or "0", "r4"/"r8" in the shortest form that reads back to the same
// value, "fixed.14.4" with at most four decimals (DISP_E_OVERFLOW beyond 14
// integer digits), "dateTime" as "YYYY-MM-DDThh:mm:ss" with ".fff" when the
// milliseconds are not zero, "bin.base64" as Base64 on one line.
HRESULT FormatXdrText(XdrType type, const VARIANT& value, std::string& text);

}  // namespace Zav::com
