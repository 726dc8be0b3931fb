// The plane survey geometry in one include: bearings and side tests, points
// and dead reckoning, chords and arcs, intersections.
#pragma once

#include "foundation/math/plane_arcs.h"
#include "foundation/math/plane_basics.h"
#include "foundation/math/plane_intersections.h"
#include "foundation/math/plane_offsets.h"
#include "foundation/math/sinc.h"
