// Tests of the datum-ellipsoid header record (record 13, 72 bytes of data)
// against WGS 84, GRS 80 and the ITRF realisations, and the comparison the
// legacy spheroids make against a reference ellipsoid. The record is read
// through a bounded view of its 72 bytes: datum name at 4..22, ellipsoid name
// at 23..43 (bytes 44..47 hold the transformation code and type that the
// legacy geodesy reads, never part of the name), semi-major axis at 48 in
// the record's unit, metres per unit at 56, inverse flattening at 64.
// Axes agree within 1e-6 relative to the reference, inverse flattenings within
// 1e-6 absolute: close enough for rounded values, apart enough to tell WGS 84
// from GRS 80 (a relative 1e-6 would make them one).
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t kDatumEllipsoidSize = 72;

// False for null; else whether the stored axis (without the unit factor) lies in
// 6370000..6380000 (narrow) or 6300000..6400000.
bool IsEllipsoidAxisInMetres(const void* rec, bool narrow);
// False for null. When the unit factor is not exactly 1.0 and the stored axis
// lies in 6300000..6400000 (it is in metres already) the factor becomes 1.0.
// True.
bool NormalizeDatumAxisUnit(void* rec);
// Both non-null and the axes in metres and the inverse flattenings agree
// within the tolerances above, r2 being the reference.
bool SameEllipsoidAxes(const void* r1, const void* r2);
// SameEllipsoidAxes, equal ellipsoid names and equal datum names.
bool SameDatumEllipsoid(const void* r1, const void* r2);
// -1 null; 0 not the WGS 84 axes; 2 ellipsoid name "WGS..." containing "84"
// and datum name "WGS..."; else 1.
int TestWgs84Datum(const void* rec);
// -1 null; 0 not the GRS 80 axes; 2 ellipsoid "GRS..." containing "80" and a
// datum name not starting "ITRF"; else 1.
int TestGrs80Datum(const void* rec);
// As TestGrs80Datum, but 2 when the datum name does start with "ITRF".
int TestItrfDatum(const void* rec);
// -1 null; 0 not the GRS 80 axes or a datum name not starting "ITRF"; 2 when
// the datum name contains the last two characters of `text`; else 1.
int TestItrfRealisation(const void* rec, std::string text);
// -1 when any of a, rf, refA, refRf is 0; 0 when a or rf differs from its
// reference (see above); 1 when `name` does not begin with
// `refPrefix`; 2 when `text` contains `refText`; else 1.
int CompareEllipsoids(double a, double rf, std::string name, std::string text, double refA, double refRf,
                      std::string refPrefix, std::string refText);
