// The slots the Helmert-family PARAMETER readers fill: translations,
// rotations, evaluation point and scale difference with their units, the
// rates and epochs of the time-dependent form, and the matrix form code.
#pragma once

#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2::wkt {

struct helmert_slots {
    /// Units of the values (and of the rates): metre, arc-second and part
    /// per million unless a parameter brings its own.
    helmert_slots();
    helmert_slots(const unit_of_measure& length, const unit_of_measure& angle, const unit_of_measure& scale);

    vertex translation;
    vertex rotation;
    vertex evaluation_point;
    double scale_difference = 0.0;
    unit_of_measure length_unit;
    unit_of_measure angle_unit;
    unit_of_measure scale_unit;
    /// 0 affine, 1 helmert_ra, 2 variant_rc.
    int form = 0;
    /// 1 translations, 2 seven parameters, 3 with an evaluation point; 0 none.
    int level = 0;

    vertex translation_rate;
    vertex rotation_rate;
    double scale_difference_rate = 0.0;
    double reference_epoch = 0.0;
    double transformation_epoch = 0.0;
};

}  // namespace Zav::geo2::wkt
