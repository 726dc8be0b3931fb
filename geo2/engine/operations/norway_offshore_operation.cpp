// The Norway offshore definition.
#include "geo2/engine/operations/norway_offshore_operation.h"

namespace Zav::geo2 {

// Defines the Norway offshore transformation by its variant alone, which selects both the
// operation class that does the converting and the displayed name.
norway_offshore_transformation::norway_offshore_transformation(int variant) : transformation(-1, 0, 0, 0, 0, 1.0)
{
    set_variant(variant, false);
}

std::unique_ptr<operation> norway_offshore_transformation::create_operation() const
{
    // A variant() of 0 or 1 gets the 1991 scheme, 2 or 3 the 2001 one. Values outside the enum are
    // not refused here: 7 would give a 2001 operation, which treats it like the recommendation.
    if (variant() > 1)
        return std::make_unique<norway_offshore_operation_2001>(variant());
    return std::make_unique<norway_offshore_operation>(variant());
}

int norway_offshore_transformation::operation_type() const
{
    return operation_norway_offshore;
}

std::unique_ptr<transformation> norway_offshore_transformation::clone() const
{
    return std::make_unique<norway_offshore_transformation>(*this);
}

std::string norway_offshore_transformation::epsg_name() const
{
    switch (variant()) {
    case norway_interpolation: return "Norway Offshore Interpolation";
    case norway_north_sea_polynomial: return "Norway North Sea Polynomial";
    case norway_recommendation: return "Norway Offshore Recommendation";
    case norway_approximation: return "Norway Offshore Approximation";
    default: return "unknown transformation";
    }
}

}  // namespace Zav::geo2
