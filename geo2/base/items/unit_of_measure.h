// Units of measure: a name, alias and authority with a unit type and a
// factor to the base unit of the type (metre, radian, unity, second), the
// closed catalogue of built-in units and the completion of partly known units.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/base/items/alias_item.h"

namespace Zav::geo2 {

/// A factor, length or angle difference counts as present only above this.
inline constexpr double kFactorThreshold = 1.5696105811844188e-11;

class unit_of_measure : public authorized_alias_item {
public:
    /// Unit types. 10 is treated like 0 by equality, 11 to 14 like 1 to 4 by
    /// the catalogue lookup.
    enum : std::int32_t { unset = 0, length = 1, angle = 2, scale = 3, time = 4 };

    /// Unnamed unit: factor 1.0 unless |factor| > kFactorThreshold, type 0
    /// unless a non-zero type is given; authority code -1.
    explicit unit_of_measure(double factor = 1.0, std::int32_t type = 0);
    /// A complete unit (the builders use it).
    unit_of_measure(std::string name, std::string alias, std::int32_t type, double factor, authority a);
    unit_of_measure(const unit_of_measure& other);
    /// Texts moved (the source's left empty); code, type and factor copied.
    unit_of_measure(unit_of_measure&& other) noexcept;
    unit_of_measure& operator=(const unit_of_measure& other) = default;
    unit_of_measure& operator=(unit_of_measure&& other) noexcept;
    ~unit_of_measure() override = default;

    std::int32_t type() const noexcept { return type_; }
    void set_type(std::int32_t type) noexcept { type_ = type; }
    double factor() const noexcept { return factor_; }
    /// Replaces the factor only when |x| > kFactorThreshold.
    void set_factor(double x) noexcept;
    /// Factor above the threshold and a non-empty name.
    bool is_defined() const noexcept;

    /// Compatible types (either 0 or 10, or both the same) and factors closer
    /// than kFactorThreshold; names, aliases and authorities are not compared.
    friend bool operator==(const unit_of_measure& a, const unit_of_measure& b) noexcept;
    friend bool operator!=(const unit_of_measure& a, const unit_of_measure& b) noexcept { return !(a == b); }

    /// A copy of `unit` when it is defined, else a copy of `fallback`.
    static unit_of_measure defined_or(const unit_of_measure& unit, const unit_of_measure& fallback);

    /// The catalogue unit of the type with the unit's factor (exact match; the
    /// US survey foot within 1e-13); a copy of the unit when the factor is not
    /// above the threshold, the type has no candidates, or nothing matches.
    static unit_of_measure find_catalogue_unit(const unit_of_measure& unit, std::int32_t type);

    /// Completes a unit that may lack name, authority or type: the unit itself
    /// when it has code, authority text and alias; else the catalogue unit
    /// when it has an authority; else the unit itself when it is named; else
    /// "user defined" ("user") with its factor and the type argument (1 when 0).
    static unit_of_measure resolve(const unit_of_measure& unit, std::int32_t type);

    // The built-in units: each call returns an independent value.
    static unit_of_measure metre();
    static unit_of_measure foot();
    static unit_of_measure us_survey_foot();
    static unit_of_measure millimeter();
    static unit_of_measure nautical_mile();
    static unit_of_measure unknown();
    static unit_of_measure fathom();
    static unit_of_measure yard();
    static unit_of_measure link();
    static unit_of_measure survey_unit();
    static unit_of_measure radian();
    static unit_of_measure microradian();
    static unit_of_measure degree();
    static unit_of_measure arcminute();
    static unit_of_measure arcsecond();
    static unit_of_measure milliarcsecond();
    static unit_of_measure grad();
    static unit_of_measure unity();
    static unit_of_measure part_per_million();
    /// Builds "part per million" ("ppm", scale, 1e-6, "EPSG" 9202) in `out`.
    static void part_per_million(unit_of_measure& out) { out = part_per_million(); }
    static unit_of_measure part_per_billion();
    static unit_of_measure second();
    static unit_of_measure year();

private:
    std::int32_t type_ = 0;
    double factor_ = 1.0;
};

/// Copies name, alias, authority and factor of `from` into `to`, and the type
/// only when the source's is non-zero (how the unit setters of the mixins copy).
void assign_unit_keeping_type(unit_of_measure& to, const unit_of_measure& from);

}  // namespace Zav::geo2
