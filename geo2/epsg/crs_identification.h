// The EPSG codes found for the parts of a coordinate reference system written
// as WKT by another program: filled by epsg_dataset::identify_crs.
#pragma once

#include <cstdint>

namespace Zav::geo2 {

/// Every code is an EPSG code, 0 when that part was not identified.
struct crs_identification {
    /// A geographic 2D CRS, or the geographic 3D CRS of a geocentric one.
    std::int64_t geographic_crs = 0;
    std::int64_t projected_crs = 0;
    std::int64_t compound_crs = 0;
    std::int64_t vertical_crs = 0;
    /// The geodetic datum, set only when a CRS had to be found through it.
    std::int64_t datum = 0;
    /// The EPSG method of the projection.
    std::int64_t projection_method = 0;
    /// Linear unit of the projected CRS, angular unit of a geographic one.
    std::int64_t horizontal_unit = 0;
    /// The vertical datum, set only when the vertical CRS was found through it.
    std::int64_t vertical_datum = 0;
    std::int64_t vertical_unit = 0;
    /// Area of use of the identified CRS, set only when complete.
    std::int64_t area = 0;
    std::int64_t geocentric_crs = 0;
    /// A VERT_CS inside a COMPD_CS was identified.
    bool vertical_found = false;
    /// The horizontal part was identified.
    bool horizontal_found = false;
    /// The whole text was identified (for a compound text: both parts and the
    /// compound CRS itself).
    bool complete = false;
    /// The text holds a FITTED_CS.
    bool fitted = false;
};

}  // namespace Zav::geo2
