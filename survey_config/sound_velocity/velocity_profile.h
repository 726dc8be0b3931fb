// Zav::Svp::CVelocityProfile: one measured sound-velocity profile, an ordered
// list of items (depth, velocity and up to five further values) with the
// profile's id, time, position and texts. It interpolates the velocity at a
// depth, gives simple statistics over one item field and serialises itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/archive/archive.h"

namespace Zav::Svp {

// Field bits: 1 depth, 2 velocity, 4..64 the five further values.
inline constexpr int kFieldDepth = 1;
inline constexpr int kFieldVelocity = 2;

class CVelocityProfileItem : public Zav::ISerializable {
public:
    CVelocityProfileItem() = default;
    CVelocityProfileItem(const CVelocityProfileItem&) = default;
    CVelocityProfileItem& operator=(const CVelocityProfileItem&) = default;
    ~CVelocityProfileItem() override = default;

    // The value of a field bit (1..64); 0 for any other field.
    double GetField(int field) const;

    // uint8 version 1, uint8 present bits, the seven doubles.
    void serialize_to(Zav::IArchive& archive, int version) const override;
    // Any version other than 1 raises error 7 "CVelocityProfileItem".
    void serialize_from(Zav::IArchive& archive) override;

    std::uint8_t m_present = 0;
    double m_depth = 0.0;
    double m_velocity = 0.0;
    double m_value4 = 0.0;
    double m_value8 = 0.0;
    double m_value16 = 0.0;
    double m_value32 = 0.0;
    double m_value64 = 0.0;
};

class CVelocityProfile : public Zav::ISerializable {
public:
    // The last second that SetTime stores (2037-12-31 23:59:59).
    static constexpr double kLastTime = 2145916799.0;
    static constexpr std::uint8_t kVersion = 5;

    CVelocityProfile();
    ~CVelocityProfile() override;

    // No items, id -1, time, position, extras and values 0, indexes -1,
    // empty texts, windows 43200.0.
    virtual void Clear();
    // s below 0 or above kLastTime stores 0; otherwise s.
    void SetTime(double seconds);
    // Ascending by the field (1..64; any other value by depth).
    void Sort(int field);
    // Over all items: kind 1 minimum, 2 maximum, 3 mean, any other kind the
    // last item's value; 0 without items.
    double GetFieldStatistic(int field, int kind) const;
    // The velocity at a depth by linear interpolation between the items
    // (sorted by depth); the first or last velocity beyond them; 0 without
    // items (index untouched). index: the lower item of the interval.
    virtual double GetVelocityAtDepth(double depth, int* index) const;
    virtual double GetVelocityAtDepth(double depth) const;

    // uint8 version 5 and the fields of that version, texts as compact
    // strings.
    void serialize_to(Zav::IArchive& archive, int version) const override;
    // Reads versions 1 to 5 (a version other than 5 clears first); an unknown
    // version or a negative item count raises error 7 "CVelocityProfile".
    // Items are read one at a time, so a count larger than the data fails
    // at the end of the data instead of allocating for it.
    void serialize_from(Zav::IArchive& archive) override;

    std::vector<CVelocityProfileItem> m_items;
    std::int32_t m_id = -1;
    double m_time = 0.0;  // seconds since 1970
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    double m_extra1 = 0.0;
    double m_extra2 = 0.0;
    double m_valueA = 0.0;
    double m_valueB = 0.0;
    std::int32_t m_indexA = -1;
    std::int32_t m_indexB = -1;
    std::string m_name;
    std::string m_note;
    double m_windowA = 43200.0;
    double m_windowB = 43200.0;
};

} // namespace Zav::Svp
