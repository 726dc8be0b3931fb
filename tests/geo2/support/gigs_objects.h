// Coordinate managers built from the GIGS 3200 user-defined object files:
// ellipsoids (3202), prime meridians (3203), geodetic datums (3204) and CRSs
// (3205) named by their GIGS CRS names, the Helmert-family transformations
// of 3208, and the vertical datums, CRSs and offsets of 3209-3211. The
// tab-separated files are read with the one GIGS reader of gigs_file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geo2/crs/coordinate_manager.h"

namespace Zav::geo2::test {

/// The geodetic datum of a GIGS CRS (e.g. "GIGS geogCRS B"), named as the
/// CRS, with its ellipsoid and prime meridian; nullopt when the files are
/// absent or the CRS is not defined.
std::optional<geodetic_datum> gigs_geodetic_datum(const std::string& crs_name);

/// The Helmert-family transformation of a 3208 code (geocentric
/// translations, position vector, coordinate frame, Molodensky-Badekas),
/// with its source and target CRS names; nullopt for another method or
/// when absent.
struct gigs_transformation {
    std::string source;
    std::string target;
    std::unique_ptr<transformation> definition;
};
std::optional<gigs_transformation> gigs_helmert(int code);

/// A GIGS vertical CRS (3210, e.g. "GIGS vertCRS W1 height") with the name of
/// its vertical datum (3209), its axis unit in metres and whether its axis
/// points down (a depth); nullopt when the files are absent or the CRS or its
/// datum is not defined.
struct gigs_vertical_crs {
    std::string name;
    std::string datum;
    double unit = 1.0;
    bool depth = false;
};
std::optional<gigs_vertical_crs> gigs_vertical_crs_named(const std::string& name);

/// The "Vertical offset" of a 3211 code, in metres, added to a source height
/// to give the target height, with the source and target CRS names; nullopt
/// for another method or when absent.
struct gigs_vertical_offset {
    std::string source;
    std::string target;
    double offset = 0.0;
};
std::optional<gigs_vertical_offset> gigs_vertical_offset_of(int code);

/// A manager whose main datum is `main_crs` with the other CRSs and the
/// transformations added; nullopt when anything is missing.
std::optional<coordinate_manager> gigs_manager(const std::string& main_crs, const std::vector<std::string>& others,
                                               const std::vector<int>& transformations);

}  // namespace Zav::geo2::test
