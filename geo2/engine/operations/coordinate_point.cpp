// Construction, matching, unit conversion and text of coordinate points.
#include "geo2/engine/operations/coordinate_point.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

// Builds, resets, compares and converts points whose kind, tolerance and validity have to stay in
// step. Constructors and set overloads pass the kind through set_kind, which derives the
// tolerance, and a position through store, which raises the stored bits. The set overloads clear
// validity first, so a point given no new position does not read as valid.
coordinate_point::coordinate_point(std::string name, coordinate_kind kind) : name_(std::move(name))
{
    set_kind(kind);
}

coordinate_point::coordinate_point(std::string name, coordinate_kind kind, const vertex& position)
    : coordinate_point(std::move(name), kind)
{
    store(position);
}

coordinate_point::coordinate_point(std::string name, int index, coordinate_kind kind)
    : name_(std::move(name)), index_(index)
{
    set_kind(kind);
}

coordinate_point::coordinate_point(std::string name, int index, coordinate_kind kind, const vertex& position)
    : coordinate_point(std::move(name), index, kind)
{
    store(position);
}

coordinate_point::coordinate_point(std::string name, int index, coordinate_kind kind, const vertex& position,
                                   const vertex& second)
    : coordinate_point(std::move(name), index, kind, position)
{
    second_ = second;
}

void coordinate_point::set(std::string name, coordinate_kind kind)
{
    // The index and both vertices keep their old values here, so a reused point still carries its
    // former index unless an overload that takes one is called.
    validity_ = 0;
    name_ = std::move(name);
    set_kind(kind);
}

void coordinate_point::set(std::string name, coordinate_kind kind, const vertex& position)
{
    set(std::move(name), kind);
    store(position);
}

void coordinate_point::set(std::string name, int index, coordinate_kind kind)
{
    set(std::move(name), kind);
    index_ = index;
}

void coordinate_point::set(std::string name, int index, coordinate_kind kind, const vertex& position)
{
    set(std::move(name), index, kind);
    store(position);
}

void coordinate_point::set(std::string name, int index, coordinate_kind kind, const vertex& position,
                           const vertex& second)
{
    set(std::move(name), index, kind, position);
    second_ = second;
}

void coordinate_point::reset() noexcept
{
    index_ = -1;
    validity_ = 0;
    kind_ = 0;
    // With a tolerance of 0, position_equals matches nothing, because its comparisons are strict.
    tolerance_ = 0;
}

double coordinate_point::tolerance_for(coordinate_kind kind) noexcept
{
    // The order decides when several unit bits are set: metre wins over radian, and radian over
    // degree. Other units and unitless kinds end at the length tolerance.
    if (kind & unit_metre)
        return kLengthTolerance;
    if (kind & unit_radian)
        return kAngleTolerance;
    if (kind & unit_degree)
        return kDegreeTolerance;
    return kLengthTolerance;
}

bool coordinate_point::matches(const std::string& name, coordinate_kind kind) const noexcept
{
    return kinds_compatible(kind_, kind) && name_ == name;
}

bool coordinate_point::same_datum(const coordinate_point& other) const noexcept
{
    // Indices decide only when both points have one, and then differing names are ignored; 4
    // against -1 compares names.
    if (index_ >= 0 && other.index_ >= 0)
        return index_ == other.index_;
    return name_ == other.name_;
}

bool coordinate_point::convert_angle_unit(coordinate_kind wanted_kind) noexcept
{
    // Divided, not multiplied by the reciprocal: 90° must give π/2 to the bit.
    auto scale = [this](bool to_radians) {
        // The tolerance is scaled with the angles, so position_equals accepts the same angular
        // difference in either unit.
        for (double* value : {&position_.x, &position_.y, &second_.x, &second_.y, &tolerance_})
            *value = to_radians ? *value / kDegreesPerRadian : *value * kDegreesPerRadian;
    };
    if ((wanted_kind & unit_radian) && (kind_ & unit_degree)) {
        scale(true);
        // The mask clears the degree bit before the radian bit is set: 0x0212 becomes 0x0012, then
        // 0x0112.
        kind_ = static_cast<coordinate_kind>((kind_ & 0xFDFF) | unit_radian);
    } else if ((wanted_kind & unit_degree) && (kind_ & unit_radian)) {
        scale(false);
        kind_ = static_cast<coordinate_kind>((kind_ & 0xFEFF) | unit_degree);
    }
    // A point of kind 0x1011 asked for 0x0112 has no angle bit, so nothing is scaled and the
    // result is false.
    return ((kind_ ^ wanted_kind) & 0xFF00) == 0;
}

std::string coordinate_point::to_string() const
{
    // The longest finite double needs 326 characters in this format: sign, 309 digits, point and
    // 15 decimals. 340 per value therefore suffices, with 8 more for punctuation and the
    // terminator.
    char text[3 * 340 + 8];
    std::snprintf(text, sizeof text, "(%.15f,%.15f,%.15f)", position_.x, position_.y, position_.z);
    return text;
}

}  // namespace Zav::geo2
