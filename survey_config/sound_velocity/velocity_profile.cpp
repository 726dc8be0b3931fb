// The sound-velocity profile: interpolation, statistics and serialisation.
#include "survey_config/sound_velocity/velocity_profile.h"

#include <algorithm>

#include "foundation/archive/compact_encoding.h"

namespace Zav::Svp {

// Holds the samples of a velocity profile, looks up velocities between them and moves the whole
// profile through an archive. The item list is public and is not sorted on insertion or after
// reading, so Sort by depth has to come before a depth lookup whenever the order is not already
// given. Sorting and statistics reach an item's values through a single field bit, which lets one
// routine serve all seven values. Writing uses the current layout, while reading also accepts the
// older ones.
double CVelocityProfileItem::GetField(int field) const
{
    switch (field) {
    case 1: return m_depth;
    case 2: return m_velocity;
    case 4: return m_value4;
    case 8: return m_value8;
    case 16: return m_value16;
    case 32: return m_value32;
    case 64: return m_value64;
    default: return 0.0;
    }
}

void CVelocityProfileItem::serialize_to(Zav::IArchive& archive, int) const
{
    archive.write_uchar(1);
    archive.write_uchar(m_present);
    // All seven doubles are written whatever the present bits say. serialize_from must read them
    // in this same order.
    for (double value : {m_depth, m_velocity, m_value4, m_value8, m_value16, m_value32, m_value64}) {
        archive.write_double(value);
    }
}

void CVelocityProfileItem::serialize_from(Zav::IArchive& archive)
{
    std::uint8_t version = 0;
    archive.read_uchar(version);
    if (version != 1) {
        archive.error(Zav::kArchiveErrorCode, "CVelocityProfileItem");
    }
    archive.read_uchar(m_present);
    for (double* value : {&m_depth, &m_velocity, &m_value4, &m_value8, &m_value16, &m_value32, &m_value64}) {
        archive.read_double(*value);
    }
}

// The qualified call states that this class's own Clear runs; virtual dispatch does not reach a
// derived override during construction or destruction.
CVelocityProfile::CVelocityProfile() { CVelocityProfile::Clear(); }

CVelocityProfile::~CVelocityProfile() { CVelocityProfile::Clear(); }

void CVelocityProfile::Clear()
{
    m_items.clear();
    m_id = -1;
    m_time = 0.0;
    m_latitude = m_longitude = 0.0;
    m_extra1 = m_extra2 = 0.0;
    m_valueA = m_valueB = 0.0;
    m_indexA = m_indexB = -1;
    m_name.clear();
    m_note.clear();
    m_windowA = m_windowB = 43200.0;
}

void CVelocityProfile::SetTime(double seconds)
{
    // Written so that NaN also stores 0.
    m_time = seconds >= 0.0 && seconds <= kLastTime ? seconds : 0.0;
}

void CVelocityProfile::Sort(int field)
{
    // A combined value such as 3 is no single field: GetField would give 0 for every item and the
    // sort would have no key, so depth is used instead.
    switch (field) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: break;
    default: field = kFieldDepth;
    }
    // std::sort does not keep the order of equal keys, so items at the same depth may change
    // places. The keys must not be NaN, which would break the ordering it requires.
    std::sort(m_items.begin(), m_items.end(), [field](const CVelocityProfileItem& a, const CVelocityProfileItem& b) {
        return a.GetField(field) < b.GetField(field);
    });
}

double CVelocityProfile::GetFieldStatistic(int field, int kind) const
{
    if (m_items.empty()) {
        return 0.0;
    }
    // Starting from the first item avoids an artificial limit and gives the right extremes when
    // all values are negative.
    double minimum = m_items.front().GetField(field);
    double maximum = minimum;
    double sum = 0.0;
    for (const CVelocityProfileItem& item : m_items) {
        const double value = item.GetField(field);
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
        sum += value;
    }
    switch (kind) {
    case 1: return minimum;
    case 2: return maximum;
    case 3: return sum / static_cast<double>(m_items.size());
    default: return m_items.back().GetField(field);
    }
}

double CVelocityProfile::GetVelocityAtDepth(double x, int* index) const
{
    const std::size_t n = m_items.size();
    if (n == 0) {
        return 0.0;
    }
    // Stands in for a null `index`, so the code below can write through `i` without testing.
    int local = 0;
    int& i = index != nullptr ? *index : local;
    i = 0;
    if (x <= m_items.front().m_depth) {
        return m_items.front().m_velocity;
    }
    // Set before the test so that a depth at or below the last item reports that item's index; the
    // walk then starts again from 0.
    i = static_cast<int>(n) - 1;
    if (x >= m_items.back().m_depth) {
        return m_items.back().m_velocity;
    }
    i = 0;
    // Looks for the first item deeper than x. With depths 0, 10 and 30 and x = 20, it steps past
    // 10 and stops at 30 with i = 1. A depth that equals an item returns that item's velocity,
    // with i still on the item before it.
    while (static_cast<std::size_t>(i) < n - 1) {
        const CVelocityProfileItem& b = m_items[static_cast<std::size_t>(i) + 1];
        if (x == b.m_depth) {
            return b.m_velocity;
        }
        if (b.m_depth > x) {
            break;
        }
        ++i;
    }
    // A NaN depth fails every comparison above and ends here, which keeps the access to i + 1
    // below inside the list.
    if (static_cast<std::size_t>(i) == n - 1) {
        return m_items.back().m_velocity;
    }
    const CVelocityProfileItem& a = m_items[static_cast<std::size_t>(i)];
    const CVelocityProfileItem& b = m_items[static_cast<std::size_t>(i) + 1];
    if (a.m_depth == b.m_depth) {
        return b.m_velocity;
    }
    // With 1500 at depth 10 and 1480 at depth 30, x = 15 gives 1500 + 5/20 * (-20) = 1495.
    return a.m_velocity + (x - a.m_depth) / (b.m_depth - a.m_depth) * (b.m_velocity - a.m_velocity);
}

double CVelocityProfile::GetVelocityAtDepth(double depth) const { return GetVelocityAtDepth(depth, nullptr); }

void CVelocityProfile::serialize_to(Zav::IArchive& archive, int version) const
{
    // The layout written is fixed by kVersion; the `version` argument is only handed on to the
    // items. A change to the fields or their order needs a new version number and a matching
    // branch in serialize_from.
    archive.write_uchar(kVersion);
    archive.write_int(m_id);
    archive.write_double(m_time);
    archive.write_double(m_latitude);
    archive.write_double(m_longitude);
    archive.write_double(m_valueA);
    archive.write_double(m_valueB);
    archive.write_int(m_indexA);
    archive.write_int(m_indexB);
    Zav::write_compact_string(archive, m_name);
    archive.write_double(m_extra1);
    archive.write_double(m_extra2);
    archive.write_double(m_windowA);
    archive.write_double(m_windowB);
    archive.write_int(static_cast<std::int32_t>(m_items.size()));
    for (const CVelocityProfileItem& item : m_items) {
        item.serialize_to(archive, version);
    }
    Zav::write_compact_string(archive, m_note);
}

void CVelocityProfile::serialize_from(Zav::IArchive& archive)
{
    std::uint8_t version = 0;
    archive.read_uchar(version);
    // An older layout lacks some fields, and clearing first gives those their defaults: version 2
    // data ends with empty texts and windows of 43200. Version 5 supplies every field, so nothing
    // needs clearing.
    if (version != kVersion) {
        Clear();
    }
    if (version < 1 || version > kVersion) {
        archive.error(Zav::kArchiveErrorCode, "CVelocityProfile");
    }
    archive.read_int(m_id);
    double time = 0.0;
    archive.read_double(time);
    // Goes through SetTime so that a stored time out of range becomes 0.
    SetTime(time);
    archive.read_double(m_latitude);
    archive.read_double(m_longitude);
    if (version >= 2) {
        archive.read_double(m_valueA);
        archive.read_double(m_valueB);
        archive.read_int(m_indexA);
        archive.read_int(m_indexB);
    }
    if (version >= 3) {
        Zav::read_compact_string(archive, m_name);
    }
    if (version >= 4) {
        archive.read_double(m_extra1);
        archive.read_double(m_extra2);
        archive.read_double(m_windowA);
        archive.read_double(m_windowB);
    }
    std::int32_t count = 0;
    archive.read_int(count);
    // Tested before the cast, where -1 would turn into a huge unsigned count.
    if (count < 0) {
        archive.error(Zav::kArchiveErrorCode, "CVelocityProfile");
    }
    const std::size_t wanted = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < wanted; ++i) {
        // Items already held are overwritten in place, and further ones are appended as they are
        // read.
        if (i < m_items.size()) {
            m_items[i].serialize_from(archive);
        } else {
            CVelocityProfileItem item;
            item.serialize_from(archive);
            m_items.push_back(item);
        }
    }
    // Drops what is left of a longer list: with 5 items held and 3 read, the last 2 go.
    if (m_items.size() > wanted) {
        m_items.resize(wanted);
    }
    // The note follows the items in the data, so it can only be read after the loop.
    if (version >= 5) {
        Zav::read_compact_string(archive, m_note);
    }
}

} // namespace Zav::Svp
