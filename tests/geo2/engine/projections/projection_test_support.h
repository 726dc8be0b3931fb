// Helpers of the projection method tests: applying a transform by value,
// angles from degrees-minutes-seconds, the EPSG worked-example text of a
// method, and a round trip over a latitude band that need not be symmetric
// (the polar and oblique methods cover one side of the globe).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "geo2/base/geo_error.h"
#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/operations/transform.h"
#include "tests/geo2/support/round_trip.h"

namespace Zav::geo2::test {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDeg = std::numbers::pi / 180;
/// 0.001″ in radians: the printed precision of the worked examples.
inline constexpr double kMilliArcSecond = kDeg / 3600 / 1000;
inline constexpr double kUsSurveyFoot = 0.3048006096012192;

// Ellipsoids of the worked examples.
inline datum_ellipsoid bessel1841() { return datum_ellipsoid("Bessel 1841", 6377397.155, 299.1528128); }
inline datum_ellipsoid clarke1866() { return datum_ellipsoid("Clarke 1866", 6378206.4, 294.9786982); }
inline datum_ellipsoid grs1980() { return datum_ellipsoid("GRS 1980", 6378137, 298.257222101); }
inline datum_ellipsoid international1924() { return datum_ellipsoid("International 1924", 6378388, 297); }
inline datum_ellipsoid krassowsky1940() { return datum_ellipsoid("Krassowsky 1940", 6378245, 298.3); }

inline vertex run(const transform& t, const vertex& v)
{
    vertex out;
    return t.apply(out, v);
}

/// The answer of `t` to `in` in `out`, or false when `t` refuses it.
inline bool answers(const transform& t, const vertex& in, vertex& out)
{
    try {
        t.apply(out, in);
        return true;
    } catch (const geo_error&) {
        return false;
    }
}

/// The angle between two geographic positions (radians), longitudes modulo
/// whole turns and measured along b's parallel, so that every longitude of
/// a pole is the pole.
inline double angle_apart(const vertex& a, const vertex& b)
{
    const double dlam = std::remainder(a.x - b.x, 2 * kPi) * std::cos(b.y);
    return std::hypot(dlam, a.y - b.y);
}

/// Over a grid of positions (degrees: longitudes lon0 + [−half_width,
/// half_width], latitudes [south, north], one step), the forward answers
/// that are no true answer by the projection's own reverse: refused by it,
/// or reversed more than 1.5e-7 rad (the forward round trip) away. `answered`
/// counts the forward's answers.
inline long answers_not_reversed(const transform& forward, const transform& reverse, double lon0,
                                 double half_width, double south, double north, double step, long& answered)
{
    long faults = 0;
    answered = 0;
    for (double lon = -half_width; lon <= half_width + 1e-9; lon += step)
        for (double lat = south; lat <= north + 1e-9; lat += step) {
            const vertex p{(lon0 + lon) * kDeg, std::clamp(lat, -90.0, 90.0) * kDeg, 0};
            vertex g, back;
            if (!answers(forward, p, g))
                continue;
            ++answered;
            if (!answers(reverse, g, back) || !(angle_apart(back, p) <= 1.5e-7))
                ++faults;
        }
    return faults;
}

/// Degrees from degrees, minutes and seconds, the sign from `degrees` (or
/// from `negative`).
inline double dms(double degrees, double minutes, double seconds, bool negative = false)
{
    const double value = std::fabs(degrees) + minutes / 60 + seconds / 3600;
    return (negative || degrees < 0) ? -value : value;
}

/// The `example` text of an EPSG coordinate operation method, or empty.
inline std::string method_example(sqlite3* db, int method)
{
    sqlite3_stmt* query = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, "SELECT example FROM epsg_coordoperationmethod WHERE coord_op_method_code = ?", -1,
                           &query, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(query, 1, method);
        if (sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0) != nullptr)
            text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
    return text;
}

/// Both round trips over longitudes lon0 ± half_width and latitudes
/// [south, north] (degrees); points the forward refuses are skipped.
inline round_trip_result band_round_trip(const transform& forward, const transform& reverse, double lon0,
                                         double half_width, double south, double north, double lon_step,
                                         double lat_step)
{
    round_trip_result result;
    for (double phi = south; phi <= north + 1e-9; phi += lat_step)
        for (double dlam = -half_width; dlam <= half_width + 1e-9; dlam += lon_step) {
            const vertex geographic{(lon0 + dlam) * kDeg, phi * kDeg, 0};
            vertex projected, back, again;
            try {
                forward.apply(projected, geographic);
            } catch (const geo_error&) {
                continue;
            }
            reverse.apply(back, projected);
            const double dlon = std::remainder(back.x - geographic.x, 2 * std::numbers::pi);
            // At a pole every longitude is the same point.
            const double cos_phi = std::fabs(phi) >= 90 - 1e-12 ? 0.0 : std::cos(geographic.y);
            result.worst_degrees = std::max({result.worst_degrees, std::fabs(back.y - geographic.y) / kDeg,
                                             std::fabs(dlon * cos_phi) / kDeg});
            forward.apply(again, back);
            result.worst_metres =
                std::max(result.worst_metres, std::hypot(again.x - projected.x, again.y - projected.y));
            ++result.points;
        }
    return result;
}

}  // namespace Zav::geo2::test
