// Operations on single settings records of the header list: the line name
// (176), the survey unit (153), the configuration's version (151), the
// metadata version (233) and the driver settings (256). Texts are read at
// their field's width and stop there even without a NUL.
#include <cstring>
#include <string>

#include "foundation/text/text_tokens.h"
#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"

using Zav::BoundedBytes;
using Zav::hdr::I32;

namespace {

constexpr int kVersion = 151;
constexpr int kSurveyUnit = 153;
constexpr int kSurveyUnitSize = 48;
constexpr int kLineName = 176;
constexpr int kMetaData = 233;
constexpr int kDriverSetting = 256;
// Together with the build below, GetVersionText shows this pair as "7.00.0018".
constexpr int kDefaultVersionNumber = 700;
constexpr int kDefaultVersionBuild = 18;

// Field 0 of a version record read as "the full number" (100 or more, as
// unsigned, so negative values count as full numbers too).
bool IsFullVersionNumber(std::int32_t value)
{
    return static_cast<std::uint32_t>(value) >= 100u;
}

} // namespace

// ---- Line ---------------------------------------------------------------------------

void CHdrList::GetLineName(CString& out) const
{
    const sHdrEntry* entry = FindEntry(kLineName, 1);
    // The name takes up to 81 bytes from offset 0. Without a line record the result is empty, the
    // same as for a record with an empty name.
    out = entry == nullptr ? CString() : CString(entry->DataView().ReadText(0, 81).c_str());
}

int CHdrList::GetLineNumber() const
{
    const sHdrEntry* entry = FindEntry(kLineName, 1);
    // -1 stands for a missing line record; the number follows the name field, at offset 84.
    return entry == nullptr ? -1 : I32(*entry, 84);
}

// ---- Survey unit -----------------------------------------------------------------------

bool ApplySurveyUnitRecord(const void* record, int flag)
{
    // The false return still changes the settings: without a record the units go back to meters
    // and degrees, so a unit from an earlier configuration does not linger.
    if (record == nullptr) {
        SetUnit(kUnitMeter);
        SetAngUnit(kAngDegrees);
        return false;
    }
    // The caller's record must hold 48 bytes: the name in 0 to 39 and the double passed to SetUnit
    // in 40 to 47.
    const BoundedBytes data(record, kSurveyUnitSize);
    const std::string name = data.ReadText(0, 40);
    SetUnit(name.c_str(), data.ReadOr<double>(40, 0.0), flag);
    SetAngUnit(kAngDegrees);
    return true;
}

bool CHdrList::ApplySurveyUnit() const
{
    const sHdrEntry* entry = FindEntry(kSurveyUnit, 1);
    // A missing record is passed on as null on purpose, to take the path that resets to meters.
    return ApplySurveyUnitRecord(entry == nullptr ? nullptr : entry->pData(), 1);
}

bool CHdrList::GetSurveyUnitRecord(void* out) const
{
    const sHdrEntry* entry = FindEntry(kSurveyUnit, 1);
    // With a null `out` the call only answers whether a survey unit record exists.
    if (out == nullptr) {
        return entry != nullptr;
    }
    if (entry == nullptr) {
        // The buffer is cleared so that a caller who ignores the result doesn't work with leftover
        // bytes. It must have room for 48 bytes in either case.
        std::memset(out, 0, kSurveyUnitSize);
        return false;
    }
    entry->DataView().CopyPadded(0, out, kSurveyUnitSize);
    return true;
}

void CHdrList::GetSurveyUnitName(CString& out) const
{
    const sHdrEntry* entry = FindEntry(kSurveyUnit, 1);
    // Falls back to the name of the meter, in line with ApplySurveyUnitRecord, which sets meters
    // when the record is missing.
    out = entry != nullptr ? CString(entry->DataView().ReadText(0, 40).c_str()) : CString(GetUnitName(kUnitMeter));
}

// ---- Version -----------------------------------------------------------------------------

int CHdrList::GetVersionNumber() const
{
    const sHdrEntry* entry = FindEntry(kVersion, 1);
    if (entry == nullptr) {
        // An empty list counts as a new configuration and reports 700; a filled list without a
        // version record reports 0.
        return IsEmpty() ? kDefaultVersionNumber : 0;
    }
    const std::int32_t first = I32(*entry, 0);
    // The record comes in two forms. With 620 in field 0 that is the number itself; with 6 in
    // field 0 and 20 in field 4 the result is 6 * 100 + 20 = 620.
    return IsFullVersionNumber(first) ? first : first * 100 + I32(*entry, 4);
}

int CHdrList::GetVersionBuild() const
{
    const sHdrEntry* entry = FindEntry(kVersion, 1);
    if (entry == nullptr) {
        return IsEmpty() ? kDefaultVersionBuild : 0;
    }
    // In the two-part form field 4 is already used up as part of the number, so there is no stored
    // build and a fixed 2 is returned.
    return IsFullVersionNumber(I32(*entry, 0)) ? I32(*entry, 4) : 2;
}

void CHdrList::GetVersionText(CString& out) const
{
    // This is the case in which GetVersionNumber and GetVersionBuild both return 0; the fixed text
    // avoids showing "0.00.0000".
    if (FindEntry(kVersion, 1) == nullptr && !IsEmpty()) {
        out = "< 6.20.0000";
        return;
    }
    // The number / 100 in single precision, as the stored texts have it.
    const float number = static_cast<float>(GetVersionNumber()) / 100.0F;
    // Number 620 with build 5 becomes "6.20.0005".
    out.Format("%.2f.%04d", static_cast<double>(number), GetVersionBuild());
}

bool CHdrList::SetDefaultVersion(bool force)
{
    sHdrEntry* entry = FindEntry(kVersion, 1);
    if (entry == nullptr) {
        const std::int32_t values[2] = {kDefaultVersionNumber, kDefaultVersionBuild};
        AddRecord(kVersion, sizeof values, values, -1);
        return true;
    }
    // An existing version is replaced only with `force`, and an equal one is left alone, so true
    // means that the list was changed.
    if (!force || (I32(*entry, 0) == kDefaultVersionNumber && I32(*entry, 4) == kDefaultVersionBuild)) {
        return false;
    }
    Zav::hdr::Put<std::int32_t>(entry->Data, 0, kDefaultVersionNumber);
    Zav::hdr::Put<std::int32_t>(entry->Data, 4, kDefaultVersionBuild);
    return true;
}

bool CHdrList::SetVersion(int number, int build)
{
    // Works like SetDefaultVersion with force, but for any version. Pass a number of 100 or more:
    // 7 with build 5 would be read back as the two-part form, giving number 705 and build 2.
    sHdrEntry* entry = FindEntry(kVersion, 1);
    if (entry == nullptr) {
        const std::int32_t values[2] = {number, build};
        AddRecord(kVersion, sizeof values, values, -1);
        return true;
    }
    if (I32(*entry, 0) == number && I32(*entry, 4) == build) {
        return false;
    }
    Zav::hdr::Put<std::int32_t>(entry->Data, 0, number);
    Zav::hdr::Put<std::int32_t>(entry->Data, 4, build);
    return true;
}

// ---- Metadata version -----------------------------------------------------------------------

double CHdrList::GetMetaDataVersion() const
{
    const sHdrEntry* entry = FindEntry(kMetaData, 1);
    // The version text fills the rest of the 1280-byte record.
    const std::string text = entry == nullptr ? std::string() : entry->DataView().ReadText(608, 1280 - 608);
    const std::vector<std::string> parts = SplitString(text, '.');
    // A missing record leaves the text empty and so ends here with 0.0, as does a text without a
    // dot.
    if (parts.size() < 2) {
        return 0.0;
    }
    // Parts after the second are dropped, so "7.1.3" gives 7.1. The result is a decimal number:
    // "6.20" becomes 6.2 and is less than "6.3".
    return std::stod(parts[0] + "." + parts[1]);
}

// ---- Driver settings --------------------------------------------------------------------------

void CHdrList::GetDriverSettings(std::map<CString, CString>& out, int key) const
{
    out.clear();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == kDriverSetting && I32(*entry, 0) == key) {
            const BoundedBytes data = entry->DataView();
            // Assigning through operator[] lets the last record win when a name occurs twice under
            // the same key, while GetDriverSetting returns the first one.
            out[CString(data.ReadText(8, 60).c_str())] = CString(data.ReadText(68, 84).c_str());
        }
    }
}

void CHdrList::GetDriverSetting(CString& out, int key, const char* name) const
{
    // A null name is searched for as the empty name, since a std::string must not be built from
    // null.
    const std::string wanted = name == nullptr ? std::string() : std::string(name);
    const sHdrEntry* entry = FindEntryWhere(kDriverSetting, [&](const BoundedBytes& data) {
        // The whole name is compared and case matters.
        return I32(data, 0) == key && data.ReadText(8, 60) == wanted;
    });
    // An empty result can mean that the setting is missing or that its value is empty; the caller
    // can't tell which.
    out = entry == nullptr ? CString() : CString(entry->DataView().ReadText(68, 84).c_str());
}
