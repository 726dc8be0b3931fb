// The spherical navigation in one include: ellipsoid offsets, great circles,
// rhumb lines, track vector differences, approach and motion, Fresnel
// integrals.
#pragma once

#include "foundation/math/ellipsoid_offsets.h"
#include "foundation/math/fresnel_integrals.h"
#include "foundation/math/great_circle.h"
#include "foundation/math/navigation_motion.h"
#include "foundation/math/rhumb_line.h"
#include "foundation/math/track_vectors.h"
