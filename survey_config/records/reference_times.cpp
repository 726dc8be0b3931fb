// Reference-point conversions of record times.
#include "survey_config/records/reference_times.h"

namespace {

// Moves a time stamp from its own reference point to the first, middle or last one; the three
// public functions differ only in the target point they pass.
int Move(CZAVTime& out, std::uint16_t mode, const CZAVTime& t, double offset, double spacing, int point)
{
    out = t;
    if (mode > 2) {
        return 1;
    }
    // From mode 2 to point 0 with spacing 0.5 and offset 0, the move is (0 - 2) * 0.5 = -1 second.
    out += offset + (point - static_cast<int>(mode)) * spacing;
    return 0;
}

} // namespace

int TimeAtFirstReference(CZAVTime& out, std::uint16_t mode, const CZAVTime& t, double offset, double spacing)
{
    return Move(out, mode, t, offset, spacing, 0);
}

int TimeAtMiddleReference(CZAVTime& out, std::uint16_t mode, const CZAVTime& t, double offset, double spacing)
{
    return Move(out, mode, t, offset, spacing, 1);
}

int TimeAtLastReference(CZAVTime& out, std::uint16_t mode, const CZAVTime& t, double offset, double spacing)
{
    return Move(out, mode, t, offset, spacing, 2);
}
