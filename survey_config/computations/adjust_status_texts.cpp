// Status texts and DOP names of the computation results.
#include "survey_config/computations/adjust_status_texts.h"

#include <cstring>

namespace {

// Turns status bits and DOP kinds into display texts, and stores a computation's status in a raw
// record. The two composed texts test the flags against tables of bits and join the matching parts
// through AppendPart. GetResultStatusText gives a single word instead, and SetAdjustStatus writes
// the flags together with the one value that their text needs.
struct BitText {
    std::uint32_t bit;
    const char* text;
};

// The order of the entries, not the value of the bits, sets the order of the text: 0x100001 gives
// "Old data" before "No check".
constexpr BitText kObservationBits[] = {
    {0x100000, "Old data"},      {0x200000, "No rotation"},  {0x400000, "No MWLM"},
    {0x800000, "Outside MWLM"},  {0x1, "No check"},          {0x2, "No data"},
    {0x4, "Disabled"},           {0x8, "Standby"},           {0x10, "Stale"},
    {0x20, "Blocked"},           {0x40, "Unlinked"},         {0x80, "Unknown node"},
    {0x100, "Bad data"},         {0x80000, "Disconnected"},  {0x200, "Snooped"},
    {0x400, "W-test failure"},   {0x800, "F-test failure"},  {0x1000, "No range"},
    {0x2000, "No correction"},   {0x4000, "Wrong IODE"},     {0x8000, "No ephemeris"},
    {0x10000, "Bad ephemeris"},  {0x20000, "Unhealthy"},     {0x40000, "Below mask"},
};

constexpr BitText kQualityPrefixes[] = {
    {0x10000000, "[Predicted]"}, {0x20000000, "[Old]"}, {0x40000000, "[Invalid]"}, {0x80000000, "[Reset]"}};

// The caller owns `first` and passes the same variable for every part, so that no separator
// precedes the first one. A null separator joins the parts directly.
void AppendPart(CString& text, bool& first, const CString& part, const char* separator)
{
    if (!first && separator != nullptr) {
        text += separator;
    }
    text += part;
    first = false;
}

} // namespace

// Flags 0x12 with node 7 and separator ", " give "No unknowns, LSA singular at node 7". Nonzero
// flags with no known bit give an empty text, not "OK".
CString GetAdjustStatusText(std::uint32_t flags, int nodeId, float convergence, const char* separator)
{
    if (flags == 0) {
        return CString("OK");
    }
    CString text;
    bool first = true;
    const BitText plain[] = {{0x1, "No degrees of freedom"}, {0x2, "No unknowns"}, {0x4, "No observations"},
                             {0x8, "No solution"}};
    for (const BitText& entry : plain) {
        if ((flags & entry.bit) != 0) {
            AppendPart(text, first, entry.text, separator);
        }
    }
    if ((flags & 0x10u) != 0) {
        CString part;
        part.Format("LSA singular at node %d", nodeId);
        AppendPart(text, first, part, separator);
    }
    if ((flags & 0x20u) != 0) {
        CString part;
        part.Format("No convergence below %2.2G", static_cast<double>(convergence));
        AppendPart(text, first, part, separator);
    }
    const BitText rest[] = {{0x40, "No reference time"}, {0x80, "F-test failure"}, {0x100, "Large shift"}};
    for (const BitText& entry : rest) {
        if ((flags & entry.bit) != 0) {
            AppendPart(text, first, entry.text, separator);
        }
    }
    return text;
}

CString GetObservationStatusText(std::uint32_t flags, const char* separator)
{
    if (flags == 0) {
        return CString("OK");
    }
    CString text;
    bool first = true;
    for (const BitText& prefix : kQualityPrefixes) {
        if ((flags & prefix.bit) != 0) {
            AppendPart(text, first, prefix.text, separator);
            // At most one prefix is shown, the first match in table order: 0x30000000 gives
            // "[Predicted]" alone.
            break;
        }
    }
    for (const BitText& entry : kObservationBits) {
        if ((flags & entry.bit) != 0) {
            AppendPart(text, first, entry.text, separator);
        }
    }
    return text;
}

CString GetResultStatusText(std::uint32_t flags)
{
    if (flags == 0) {
        return CString("OK");
    }
    if ((flags & 0x10000000u) != 0) {
        return CString("Predicted");
    }
    if ((flags & 0x20000000u) != 0) {
        return CString("Old");
    }
    if ((flags & 0x40000000u) != 0) {
        return CString("Invalid");
    }
    if ((flags & 0x80000000u) != 0) {
        return CString("Reset");
    }
    // Flags are set, but none of the four quality bits is among them.
    return CString();
}

CString GetDopName(int kind)
{
    static const char* const kNames[] = {"GDOP", "PDOP", "HDOP", "TDOP", "VDOP", "user", "RTCM"};
    return CString(kind >= 0 && kind <= 6 ? kNames[kind] : "N/A");
}

// The node id and the convergence share the four bytes at offset 84, and the flags at offset 80
// tell which one is there. The record must therefore have at least 88 bytes.
void SetAdjustStatus(void* record, std::uint32_t flags, int nodeId, float convergence)
{
    if (record == nullptr) {
        return;
    }
    std::uint32_t parameter = 0;
    if ((flags & 0x10u) != 0) {
        // A singular solution takes precedence: flags 0x30 with node 7 are stored as 0x10 with
        // parameter 7, and the convergence is dropped.
        flags &= ~0x20u;
        std::memcpy(&parameter, &nodeId, sizeof parameter);
    } else if ((flags & 0x20u) != 0) {
        flags &= ~0x10u;
        // Copies the bits of the float unchanged; an assignment would convert the value and lose
        // its fraction.
        std::memcpy(&parameter, &convergence, sizeof parameter);
    }
    auto* bytes = static_cast<unsigned char*>(record);
    std::memcpy(bytes + 80, &flags, sizeof flags);
    std::memcpy(bytes + 84, &parameter, sizeof parameter);
}
