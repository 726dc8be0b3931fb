// Normalisation of the unit aspect.
#include "geo2/base/items/unit_item.h"

namespace Zav::geo2 {

void unit_item::set_unit(const unit_of_measure& unit)
{
    if (&unit == &unit_)
        return;
    assign_unit_keeping_type(unit_, unit);
    normalize_unit();
}

void unit_item::normalize_unit()
{
    if (!(unit_.factor() > kFactorThreshold)) {
        // By its contract reset_unit() normalises again, so a default unit needs a factor above
        // the threshold, or the two would call each other without end.
        reset_unit();
        return;
    }
    if (unit_.name().empty())
        unit_ = unit_of_measure::find_catalogue_unit(unit_, unit_.type());
}

}  // namespace Zav::geo2
