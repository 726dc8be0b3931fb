// Construction, comparison and completion of units of measure.
#include "geo2/base/items/unit_of_measure.h"

#include <cmath>

namespace Zav::geo2 {

// Only the magnitude is tested: -2 is kept, while 1e-12 and NaN become 1.0.
unit_of_measure::unit_of_measure(double factor, std::int32_t type)
    : type_(type != 0 ? type : 0), factor_(std::fabs(factor) > kFactorThreshold ? factor : 1.0)
{
}

// Stores the factor as given, even 0; is_defined() is then false for such a unit.
unit_of_measure::unit_of_measure(std::string name, std::string alias, std::int32_t type, double factor, authority a)
    : authorized_alias_item(std::move(name), std::move(alias), std::move(a)), type_(type), factor_(factor)
{
}

unit_of_measure::unit_of_measure(const unit_of_measure& other)
    : authorized_alias_item(other), type_(other.type_ != 0 ? other.type_ : 0), factor_(other.factor_)
{
}

unit_of_measure::unit_of_measure(unit_of_measure&& other) noexcept
    : authorized_alias_item(std::move(other)), type_(other.type_), factor_(other.factor_)
{
    // A moved-from string has unspecified content, so clearing it is what guarantees the empty
    // texts. Without a name the source also fails is_defined().
    other.name_.clear();
    other.alias_.clear();
    other.authority_.set_name(std::string());
}

// Unlike the move constructor, this does not clear the source's texts, so do not rely on what they
// hold afterwards.
unit_of_measure& unit_of_measure::operator=(unit_of_measure&& other) noexcept
{
    if (this != &other) {
        name_ = std::move(other.name_);
        alias_ = std::move(other.alias_);
        authority_ = std::move(other.authority_);
        type_ = other.type_;
        factor_ = other.factor_;
    }
    return *this;
}

void unit_of_measure::set_factor(double x) noexcept
{
    if (std::fabs(x) > kFactorThreshold)
        factor_ = x;
}

// No absolute value here: a named unit of factor -1, which set_factor accepts, does not count as
// defined.
bool unit_of_measure::is_defined() const noexcept { return factor_ > kFactorThreshold && !name_.empty(); }

// Not transitive: with equal factors, type 0 equals both type 1 and type 2, yet those two differ.
// Do not use it to group or deduplicate units.
bool operator==(const unit_of_measure& a, const unit_of_measure& b) noexcept
{
    const bool compatible = a.type_ == 0 || a.type_ == 10 || b.type_ == 0 || b.type_ == 10 || a.type_ == b.type_;
    return compatible && std::fabs(a.factor_ - b.factor_) < kFactorThreshold;
}

unit_of_measure unit_of_measure::defined_or(const unit_of_measure& unit, const unit_of_measure& fallback)
{
    return unit.is_defined() ? unit : fallback;
}

void assign_unit_keeping_type(unit_of_measure& to, const unit_of_measure& from)
{
    if (&to == &from)
        return;
    // Worked out before the assignment, which overwrites the target's own type.
    const std::int32_t type = from.type() != 0 ? from.type() : to.type();
    to = from;
    to.set_type(type);
}

}  // namespace Zav::geo2
