// The scalar arithmetic of the survey code in one include: bit flags,
// rounding, averages, interpolation, angles and degree-minute-second forms.
#pragma once

#include "foundation/math/angles.h"
#include "foundation/math/bit_flags.h"
#include "foundation/math/degrees_minutes_seconds.h"
#include "foundation/math/interpolation.h"
#include "foundation/math/rounding.h"
#include "foundation/math/statistics.h"
