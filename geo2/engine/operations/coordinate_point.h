// A coordinate as the operations pass it along: its position, the system it
// belongs to (name and index in the owner's tables), its kind, a validity
// word (0x0F once stored; high-byte bits are failure marks) and the
// comparison tolerance that follows the kind's unit bits.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "geo2/engine/operations/coordinate_kind.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

class coordinate_point {
public:
    /// Bits ORed into `validity` by every store of a position.
    static constexpr std::uint16_t kStored = 0x0F;
    /// A failure mark that operations set beside kStored (e.g. a foreign
    /// input passed through the input policy, a point no grid covers).
    static constexpr std::uint16_t kFailed = 0x0100;

    /// Empty name, index -1, kind 0, zero vertices, validity 0, tolerance 0.
    coordinate_point() = default;
    coordinate_point(std::string name, coordinate_kind kind);
    coordinate_point(std::string name, coordinate_kind kind, const vertex& position);
    coordinate_point(std::string name, int index, coordinate_kind kind);
    coordinate_point(std::string name, int index, coordinate_kind kind, const vertex& position);
    coordinate_point(std::string name, int index, coordinate_kind kind, const vertex& position,
                     const vertex& second);

    /// The setters clear `validity` first, assign what they name, recompute
    /// the tolerance from the new kind and store (validity 0x0F) when given a
    /// position; the other fields keep their values.
    void set(std::string name, coordinate_kind kind);
    void set(std::string name, coordinate_kind kind, const vertex& position);
    void set(std::string name, int index, coordinate_kind kind);
    void set(std::string name, int index, coordinate_kind kind, const vertex& position);
    void set(std::string name, int index, coordinate_kind kind, const vertex& position, const vertex& second);

    /// Stores a position: validity ORed with 0x0F.
    void store(const vertex& position) noexcept
    {
        position_ = position;
        validity_ |= kStored;
    }
    /// validity = 0; nothing else changes.
    void invalidate() noexcept { validity_ = 0; }
    /// Index -1, kind 0, validity 0, tolerance 0; name and vertices stay.
    void reset() noexcept;
    /// Index, kind, both vertices, validity and tolerance of `other`; the name
    /// stays.
    void assign_values(const coordinate_point& other) noexcept
    {
        if (this == &other)
            return;
        index_ = other.index_;
        kind_ = other.kind_;
        position_ = other.position_;
        second_ = other.second_;
        validity_ = other.validity_;
        tolerance_ = other.tolerance_;
    }

    /// Non-zero validity with a zero high byte.
    bool valid() const noexcept { return validity_ != 0 && (validity_ & 0xFF00) == 0; }

    /// |Δx|, |Δy| and |Δz| each strictly below the tolerance (a tolerance of
    /// 0 matches nothing, not even the point's own position; NaN never
    /// matches).
    bool position_equals(const vertex& v) const noexcept { return position_equals(v, 1.0); }
    /// The same with the tolerance times max(factor, 1).
    bool position_equals(const vertex& v, double factor) const noexcept
    {
        const double t = tolerance_ * (factor > 1.0 ? factor : 1.0);
        return std::fabs(position_.x - v.x) < t && std::fabs(position_.y - v.y) < t &&
               std::fabs(position_.z - v.z) < t;
    }

    /// Equal indices (-1 equals -1) and compatible kinds.
    bool matches(int index, coordinate_kind kind) const noexcept
    {
        return index_ == index && kinds_compatible(kind_, kind);
    }
    /// Compatible kinds and equal names (exact, case-sensitive).
    bool matches(const std::string& name, coordinate_kind kind) const noexcept;
    /// Both indices >= 0: equal indices and compatible kinds; else compatible
    /// kinds and equal names.
    bool same_system(const coordinate_point& other) const noexcept
    {
        if (index_ >= 0 && other.index_ >= 0)
            return index_ == other.index_ && kinds_compatible(kind_, other.kind_);
        return kinds_compatible(kind_, other.kind_) && name_ == other.name_;
    }
    /// Both indices >= 0: equal indices; else equal names. Kinds do not count.
    bool same_datum(const coordinate_point& other) const noexcept;

    /// Radians ↔ degrees in place on x and y of both vertices and on the
    /// tolerance (z never changes), when `wanted_kind` asks for the other
    /// angle unit than the point's; returns whether the unit bytes of the
    /// point's kind and `wanted_kind` now agree.
    bool convert_angle_unit(coordinate_kind wanted_kind) noexcept;

    /// "(x,y,z)" of the position, fixed notation with 15 decimals, no blanks.
    std::string to_string() const;

    /// The tolerance a kind implies: metre bit 1e-4, else radian bit
    /// 1.5696105811844188e-11, else degree bit 8.993206178094346e-10, else
    /// 1e-4.
    static double tolerance_for(coordinate_kind kind) noexcept;

    const std::string& name() const noexcept { return name_; }
    int index() const noexcept { return index_; }
    coordinate_kind kind() const noexcept { return kind_; }
    const vertex& position() const noexcept { return position_; }
    const vertex& second() const noexcept { return second_; }
    std::uint16_t validity() const noexcept { return validity_; }
    double tolerance() const noexcept { return tolerance_; }

    /// Field setters for the operations' system bookkeeping; none touches
    /// the validity except set_validity and mark.
    void set_name(std::string name) { name_ = std::move(name); }
    void set_index(int index) noexcept { index_ = index; }
    void set_position(const vertex& v) noexcept { position_ = v; }
    void set_second(const vertex& v) noexcept { second_ = v; }
    void set_validity(std::uint16_t validity) noexcept { validity_ = validity; }
    /// ORs failure or store bits into the validity.
    void mark(std::uint16_t bits) noexcept { validity_ |= bits; }

private:
    void set_kind(coordinate_kind kind) noexcept
    {
        kind_ = kind;
        tolerance_ = tolerance_for(kind);
    }

    std::string name_;
    int index_ = -1;
    coordinate_kind kind_ = 0;
    vertex position_;
    vertex second_;
    std::uint16_t validity_ = 0;
    double tolerance_ = 0;
};

}  // namespace Zav::geo2
