// Helpers of the datum-shift tests of this folder: shift records, figures
// and points on a datum.
#pragma once

#include <cstdint>
#include <memory>
#include <numbers>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/setup_records.h"

namespace legacy_shift_test {

inline constexpr double kDeg = std::numbers::pi / 180;
inline constexpr double kArcSecond = kDeg / 3600;

// A shift record: translations (m), rotations (arc-seconds), scale (ppm),
// the method kind and the rotation convention flag.
inline sDatumShiftRecord Record(double tx, double ty, double tz, double rx = 0, double ry = 0, double rz = 0,
                                double ppm = 0, int methodKind = 0, int flags = 0)
{
    sDatumShiftRecord record{};
    WriteRecordField<std::int32_t>(record.Bytes, kShiftRotationConvention, flags);
    WriteRecordField<std::int32_t>(record.Bytes, kShiftExtra24, methodKind);
    WriteRecordField<double>(record.Bytes, kShiftDx, tx);
    WriteRecordField<double>(record.Bytes, kShiftDy, ty);
    WriteRecordField<double>(record.Bytes, kShiftDz, tz);
    WriteRecordField<double>(record.Bytes, kShiftRx, rx);
    WriteRecordField<double>(record.Bytes, kShiftRy, ry);
    WriteRecordField<double>(record.Bytes, kShiftRz, rz);
    WriteRecordField<double>(record.Bytes, kShiftScalePpm, ppm);
    return record;
}

inline std::unique_ptr<CSpheroid> Figure(const char* name, double a, double invF)
{
    return std::make_unique<CSpheroid>(name, a, 0, invF, 1.0, 1.0);
}

// A geographic point in degrees on `datum`.
inline CGeographicPoint At(CSpheroid* datum, double latDeg, double lonDeg, double height = 0)
{
    CGeographicPoint p(datum);
    p.SetLatitude(latDeg * kDeg);
    p.SetLongitude(lonDeg * kDeg);
    p.SetHeight(height);
    return p;
}

} // namespace legacy_shift_test
