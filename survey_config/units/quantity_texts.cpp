// Names, abbreviations and unit texts of the quantity types and prefixes.
// The table holds UTF-8; every text leaves through Utf8ToMbcs, so "°", "²",
// "³" and "µ" reach the caller as the code page's single bytes.
#include "survey_config/units/quantity_types.h"

#include "foundation/text/mbcs_conversion.h"
#include "platform/suite/unit_library.h"
#include "survey_config/units/quantity_table.h"

namespace {

CString Narrow(const char* utf8) { return Utf8ToMbcs(utf8); }

constexpr const char* kPerSecond = " / Second";
constexpr const char* kPerSecondShort = "/s";

bool IsSurveyUnitType(int type) { return type < 0 || type == kQuantitySurveyUnit; }

} // namespace

CString GetQuantityName(int type)
{
    const Zav::units::QuantityRow* row = Zav::units::QuantityRowOf(type);
    return row != nullptr ? Narrow(row->name) : CString("???");
}

CString GetQuantityAbbreviation(int type)
{
    const Zav::units::QuantityRow* row = Zav::units::QuantityRowOf(type);
    return row != nullptr ? Narrow(row->abbreviation) : CString("?");
}

// The survey-unit types are handled first because their text depends on `resolve`. What reaches
// the switch is independent of it: type 20 gives "Meters / Second" either way.
CString GetQuantityUnitText(int type, bool resolve)
{
    if (resolve) {
        if (IsSurveyUnitType(type)) {
            return CString(GetUnitName());
        }
        if (type == kQuantityUnitsPerSecond) {
            return AppendPerSecond(CString(GetUnitName()));
        }
    } else {
        if (IsSurveyUnitType(type)) {
            return CString("Survey Unit");
        }
        if (type == kQuantityUnitsPerSecond) {
            return CString("Units / Second");
        }
    }
    switch (type) {
    case kQuantityMeters: return CString(GetUnitName(kUnitMeter));
    case kQuantityFeet: return CString(GetUnitName(kUnitFoot));
    // Blanks take the place of the table's name, so the word "Other" does not show up as a unit.
    case kQuantityOther: return CString("   ");
    default: return GetQuantityName(type);
    }
}

// Runs through the same cases as GetQuantityUnitText; a type treated specially in one needs the
// same treatment in the other.
CString GetQuantityUnitAbbreviation(int type, bool resolve)
{
    if (resolve) {
        if (IsSurveyUnitType(type)) {
            return CString(GetUnitAbbr());
        }
        if (type == kQuantityUnitsPerSecond) {
            return AppendPerSecondShort(CString(GetUnitAbbr()));
        }
    } else {
        if (IsSurveyUnitType(type)) {
            return CString("su");
        }
        if (type == kQuantityUnitsPerSecond) {
            return CString("su/s");
        }
    }
    switch (type) {
    case kQuantityMeters: return CString(GetUnitAbbr(kUnitMeter));
    case kQuantityFeet: return CString(GetUnitAbbr(kUnitFoot));
    case kQuantityOther: return CString(" ");
    default: return GetQuantityAbbreviation(type);
    }
}

// Speed types are left alone because their text already holds the time part, type 19 having
// received it in GetQuantityUnitText. Type 8 becomes "Seconds / Second".
CString GetQuantityRateText(int type, bool resolve)
{
    CString text = GetQuantityUnitText(type, resolve);
    return IsSpeedQuantity(type) ? text : AppendPerSecond(text);
}

CString GetQuantityRateAbbreviation(int type, bool resolve)
{
    CString text = GetQuantityUnitAbbreviation(type, resolve);
    return IsSpeedQuantity(type) ? text : AppendPerSecondShort(text);
}

CString GetPrefixName(int prefix)
{
    const Zav::units::PrefixRow* row = Zav::units::PrefixRowOf(prefix);
    return row != nullptr ? Narrow(row->name) : CString();
}

CString GetPrefixAbbreviation(int prefix)
{
    const Zav::units::PrefixRow* row = Zav::units::PrefixRowOf(prefix);
    return row != nullptr ? Narrow(row->abbreviation) : CString();
}

namespace {

// Works on its own copy of the text, passed by value. Blanks inside the text go too: "KiloMeters /
// Second" becomes "kilometers/second".
CString Lowered(CString text, bool lower)
{
    if (lower) {
        text.MakeLower();
        text.Remove(' ');
    }
    return text;
}

} // namespace

// Passes false for `resolve`, so the text does not change with the current unit: prefix 3 with
// type 25 gives "MilliSurvey Unit", or "millisurveyunit" when lowered.
CString GetPrefixedUnitText(int prefix, int type, bool lower)
{
    return Lowered(GetPrefixName(prefix) + GetQuantityUnitText(type, false), lower);
}

// Lowering removes the difference between "M" and "m": megapascal and millipascal both give "mpa",
// so a lowered abbreviation does not identify its prefix.
CString GetPrefixedUnitAbbreviation(int prefix, int type, bool lower)
{
    return Lowered(GetPrefixAbbreviation(prefix) + GetQuantityUnitAbbreviation(type, false), lower);
}

CString AppendPerSecond(const CString& text) { return text + kPerSecond; }
CString AppendPerSecondShort(const CString& text) { return text + kPerSecondShort; }
CString AppendSquared(const CString& text) { return text + " Squared"; }
// The sign goes through Narrow because `text` is already in the code page; adding the UTF-8 bytes
// directly would mix two encodings in one string. The plain ASCII suffixes need no conversion.
CString AppendSquaredShort(const CString& text) { return text + Narrow("\u00B2"); }
CString AppendCubed(const CString& text) { return text + " Cubed"; }
CString AppendCubedShort(const CString& text) { return text + Narrow("\u00B3"); }
