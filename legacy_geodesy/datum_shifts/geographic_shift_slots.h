// The four conversion slots of the shifts that work on geographic positions
// (Molodensky, NTv2): each input is taken to its geographic form on its own
// datum, moved by the shift's Apply onto the other datum and given back in
// the requested form. The datums' own grids are not applied here.
#pragma once

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"

namespace legacy_shift_slots {

// The other datum of the shift: to for from, from for to; anything else
// stays as it is.
inline CSpheroid* OtherDatum(const CDatumShift& shift, CSpheroid* datum)
{
    if (datum == shift.m_pFrom)
        return shift.m_pTo;
    if (datum == shift.m_pTo)
        return shift.m_pFrom;
    return datum;
}

// A point converted on its own datum; a point without one is left alone.
inline void ToGeographic(const CCartesianPoint& in, CGeographicPoint& out)
{
    if (CSpheroid* datum = in.GetDatum())
        datum->CartesianToGeographic(in, out);
}

inline void ToCartesian(const CGeographicPoint& in, CCartesianPoint& out)
{
    if (CSpheroid* datum = in.GetDatum())
        datum->GeographicToCartesian(in, out);
}

// Slot 7: height copied, the output onto the other datum, then apply(in,
// out) moves latitude and longitude.
template <class Apply>
void GeographicToGeographic(const CDatumShift& shift, const CGeographicPoint& in, CGeographicPoint& out,
                            Apply&& apply)
{
    const CGeographicPoint source(in);  // `in` may be `out`
    out.SetHeight(source.GetHeight());
    out.SetDatum(OtherDatum(shift, source.GetDatum()));
    apply(source, out);
}

// Slot 8: as slot 7, then geocentric on the output's datum.
template <class Apply>
void GeographicToCartesian(const CDatumShift& shift, const CGeographicPoint& in, CCartesianPoint& out,
                           Apply&& apply)
{
    CGeographicPoint moved(in);
    GeographicToGeographic(shift, in, moved, apply);
    if (CSpheroid* datum = moved.GetDatum())
        datum->GeographicToCartesian(moved, out);
}

// Slot 9: the input's geographic form on its datum, then as slot 7. An input
// without a datum leaves the output as it is.
template <class Apply>
void CartesianToGeographic(const CDatumShift& shift, const CCartesianPoint& in, CGeographicPoint& out,
                           Apply&& apply)
{
    CSpheroid* datum = in.GetDatum();
    if (datum == nullptr)
        return;
    CGeographicPoint geographic(datum);
    datum->CartesianToGeographic(in, geographic);
    GeographicToGeographic(shift, geographic, out, apply);
}

// Slot 10: geographic on the input's datum, moved, geocentric on the other.
template <class Apply>
void CartesianToCartesian(const CDatumShift& shift, const CCartesianPoint& in, CCartesianPoint& out,
                          Apply&& apply)
{
    CSpheroid* datum = in.GetDatum();
    if (datum == nullptr)
        return;
    CGeographicPoint geographic(datum);
    datum->CartesianToGeographic(in, geographic);
    GeographicToCartesian(shift, geographic, out, apply);
}

} // namespace legacy_shift_slots
