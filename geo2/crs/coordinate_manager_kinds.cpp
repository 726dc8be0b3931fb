// The coordinate manager's reading of coordinate kinds: the kind a datum can
// deliver, the unit fields (angle unit 0x0F00, length unit 0xF000) and the
// conversion of positions between the caller's units and radians/metres.
#include "geo2/crs/coordinate_manager.h"

namespace Zav::geo2 {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// A kind with any of these bits set has angles in x and y. The length bits then describe z alone;
// without angle bits they describe all three ordinates.
constexpr coordinate_kind kAngleBits = 0x0F00;
constexpr coordinate_kind kLengthBits = 0xF000;

}  // namespace

// Replaces what the datum cannot deliver and leaves the unit bits alone. For 0x1028, a datum
// without vertical models and without the grid gives 0x1014, while the main datum with both gives
// 0x102C.
coordinate_kind coordinate_manager::kind_for_datum(int index, coordinate_kind kind)
{
    lock_t guard(lock_);
    coordinate_kind k = kind;
    // Exactly one of 0x10 and 0x20 is set afterwards, and 0x20 survives only where the datum has
    // vertical models.
    if ((k & 0x20) != 0) {
        if (vertical_models(index) != nullptr)
            k = static_cast<coordinate_kind>(k & ~0x10);
        else
            k = static_cast<coordinate_kind>((k & ~0x20) | 0x10);
    } else {
        k = static_cast<coordinate_kind>(k | 0x10);
    }
    // Bit 0x08 needs the main datum and its engineering grid. Bit 0x04 is set either way, so a
    // request for the grid falls back to 0x04 alone.
    if ((k & 0x08) != 0) {
        if (index == main_datum_index() && engineering_grid() != nullptr)
            k = static_cast<coordinate_kind>(k | 0x04);
        else
            k = static_cast<coordinate_kind>((k & ~0x08) | 0x04);
    }
    return k;
}

// Angle bits win over length bits: 0x8202 becomes 0x0102 and 0x802C becomes 0x102C. This matches
// the kind to_internal_units returns, which lets cached points be compared by kind. A kind without
// unit bits stays as it is.
coordinate_kind coordinate_manager::internal_kind(coordinate_kind kind) noexcept
{
    if ((kind & kAngleBits) != 0)
        return static_cast<coordinate_kind>((kind & 0xFF) | 0x100);
    if ((kind & kLengthBits) != 0)
        return static_cast<coordinate_kind>((kind & 0xFF) | 0x1000);
    return kind;
}

// Metres in one unit of the kind. The bits are tested from the lowest up, and a kind with none of
// the three fixed units, even one with no length bits, gets the manager's own unit.
double coordinate_manager::length_factor(coordinate_kind kind) const
{
    if ((kind & 0x1000) != 0)
        return 1.0;
    if ((kind & 0x2000) != 0)
        return 0.3048;
    if ((kind & 0x4000) != 0)
        return 0.304800609601219;
    return own_length_unit_.factor();
}

// Radians in one unit of the kind, with the same order of tests and the same fallback as
// length_factor.
double coordinate_manager::angle_factor(coordinate_kind kind) const
{
    if ((kind & 0x100) != 0)
        return 1.0;
    if ((kind & 0x200) != 0)
        return 0.017453292519943295;
    if ((kind & 0x400) != 0)
        return 0.015707963267948967;
    return own_angle_unit_.factor();
}

double coordinate_manager::degrees_per_angle_unit(coordinate_kind kind) const
{
    if ((kind & 0x100) != 0)
        return kDegreesPerRadian;
    if ((kind & 0x200) != 0)
        return 1.0;
    if ((kind & 0x400) != 0)
        return 0.9;
    // The own unit's factor is in radians, so it is scaled to degrees here.
    return own_angle_unit_.factor() * kDegreesPerRadian;
}

// Changes v in place and returns the kind it then has. For kind 0x2202, the position (45, 90, 100)
// becomes about (0.7854, 1.5708, 30.48) and the kind 0x0102. Without unit bits both stay
// unchanged.
coordinate_kind coordinate_manager::to_internal_units(coordinate_kind kind, vertex& v) const
{
    // Bit 0x8000 is tested first and so wins over 0x1000, which means metres and needs no work.
    const auto length = [&](double& value) {
        if ((kind & 0x8000) != 0)
            value *= own_length_unit_.factor();
        else if ((kind & 0x1000) == 0)
            value *= length_factor(kind);
    };
    if ((kind & kAngleBits) != 0) {
        if ((kind & 0x200) != 0) {
            v.x /= kDegreesPerRadian;
            v.y /= kDegreesPerRadian;
        } else if ((kind & 0x800) != 0) {
            v.x *= own_angle_unit_.factor();
            v.y *= own_angle_unit_.factor();
        } else if ((kind & 0x100) == 0) {
            v.x *= angle_factor(kind);
            v.y *= angle_factor(kind);
        }
        // With angles, z is scaled only if the kind names a length unit; otherwise the height
        // passes through untouched.
        if ((kind & kLengthBits) != 0)
            length(v.z);
        return static_cast<coordinate_kind>((kind & 0xFF) | 0x100);
    }
    if ((kind & kLengthBits) != 0) {
        length(v.x);
        length(v.y);
        length(v.z);
        return static_cast<coordinate_kind>((kind & 0xFF) | 0x1000);
    }
    return kind;
}

// Undoes to_internal_units when given the same caller's kind: the branches are tested in the same
// order, with each factor applied the other way. Here kind names the units v should end up in, not
// those it arrives in.
coordinate_kind coordinate_manager::from_internal_units(coordinate_kind kind, vertex& v) const
{
    const auto length = [&](double& value) {
        if ((kind & 0x8000) != 0)
            value /= own_length_unit_.factor();
        else if ((kind & 0x1000) == 0)
            value /= length_factor(kind);
    };
    if ((kind & kAngleBits) != 0) {
        if ((kind & 0x200) != 0) {
            v.x *= kDegreesPerRadian;
            v.y *= kDegreesPerRadian;
        } else if ((kind & 0x800) != 0) {
            v.x /= own_angle_unit_.factor();
            v.y /= own_angle_unit_.factor();
        } else if ((kind & 0x100) == 0) {
            v.x /= angle_factor(kind);
            v.y /= angle_factor(kind);
        }
        if ((kind & kLengthBits) != 0)
            length(v.z);
        return static_cast<coordinate_kind>((kind & 0xFF) | 0x100);
    }
    if ((kind & kLengthBits) != 0) {
        length(v.x);
        length(v.y);
        length(v.z);
        return static_cast<coordinate_kind>((kind & 0xFF) | 0x1000);
    }
    return kind;
}

// Strips kind to its internal form and returns the unit bits it had, which convert later puts
// back. For 0x2202 the kind becomes 0x0102 and 0x2200 is returned. A return of 0 means there were
// no unit bits.
std::uint16_t coordinate_manager::normalise_kind(coordinate_kind& kind) noexcept
{
    const auto before = static_cast<std::uint16_t>(kind & 0xFF00);
    const bool angles = (kind & kAngleBits) != 0;
    if (angles)
        kind = static_cast<coordinate_kind>((kind & ~kAngleBits) | 0x100);
    if ((kind & kLengthBits) != 0) {
        kind = static_cast<coordinate_kind>(kind & ~kLengthBits);
        // Metres are marked only when there are no angles, so the result carries a single unit
        // bit, as in internal_kind.
        if (!angles)
            kind = static_cast<coordinate_kind>(kind | 0x1000);
    }
    return before;
}

// Builds the kind from what the manager holds. A projection, a grid and a vertical datum with
// internal units give 0x102C; none of them with own units gives 0x0802. The angular kinds carry no
// length bits, so unit conversion leaves their heights alone.
coordinate_kind coordinate_manager::output_kind(bool internal_units)
{
    lock_t guard(lock_);
    coordinate_kind k = 0;
    if (main_projection_.get_map_projection() != nullptr)
        k = static_cast<coordinate_kind>(0x04 | (internal_units ? 0x1000 : 0x8000));
    else
        k = static_cast<coordinate_kind>(0x02 | (internal_units ? 0x100 : 0x800));
    if (main_engineering_datum_.grid() != nullptr)
        k = static_cast<coordinate_kind>(k | 0x08);
    if (!vertical_datums_.empty())
        k = static_cast<coordinate_kind>(k | 0x20);
    return k;
}

}  // namespace Zav::geo2
