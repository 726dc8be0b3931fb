// The record of one horizontal grid shift (NADCON pairs, easting/northing
// difference grids, NTv2 and similar): read from a WKT definition of a
// ".wkt" file of the Shift or NadCon folders, it keeps the model's id,
// names, codes, grid file base name, the two geographic CS with their
// ellipsoids and, for a shift between projected coordinates, a derived
// projected CS text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/catalogues/model_id.h"
#include "geo2/catalogues/model_record_support.h"

namespace Zav::geo2::wkt {

class shift_model_info {
public:
    model_id id = 0;
    bool id_is_decimal = false;
    std::string name;
    std::string grid_file;
    int epsg_method_code = 0;
    int transform_code = 0;
    int projected_crs_code = 0;
    int source_crs_code = 0;
    int target_projected_crs_code = 0;
    int target_crs_code = 0;
    datum_ellipsoid source_ellipsoid;
    datum_ellipsoid target_ellipsoid;
    unit_of_measure grid_unit;
    unit_of_measure value_unit;
    bool has_accuracy = false;
    double accuracy = 0.0;
    std::string file_format;
    std::string interpolation_method;
    std::string transform_name;
    std::string projected_crs_name;
    std::string source_crs_name;
    std::string target_crs_name;
    std::string crs_wkt;
    std::string wkt_path;
    std::uint32_t reference_year = 0;
    std::string area_name;

    /// The defaults (WGS 84 for both ellipsoids).
    shift_model_info();
    /// The defaults, then parse of the text (the result is not reported).
    explicit shift_model_info(const std::string& text);

    /// Every field to its default except the two ellipsoids.
    void clear();
    /// Reads the definition. False without a TRANSFORM, for a decimal "ZAV"
    /// id text without a number or outside the int range, or for a grid
    /// file name that leaves the definition's folder (fields set so far
    /// stay). A hexadecimal id text with a character that is no hexadecimal
    /// digit throws std::runtime_error.
    bool parse(const std::string& text);
    /// parse with the reason of a failure.
    parse_outcome parse_checked(const std::string& text);

    /// The parameter set of the grid shift (kind 3); unassigned for id 0.
    grid_model_parameters to_grid_model_parameters() const;
    /// With an EPSG code: crs_wkt without its "ZAV" authority below the
    /// TRANSFORM, compact; otherwise crs_wkt as stored.
    std::string to_wkt() const;
};

/// Every ".wkt" file of the folders (see for_each_wkt_file) that parses, as
/// a record with its wkt_path, in reading order. A file whose id cannot be
/// read or whose grid file name leaves the folder is skipped with a warning
/// in the process log; other failures are skipped quietly.
std::vector<std::shared_ptr<shift_model_info>> read_shift_model_files(const std::vector<std::string>& folders);

}  // namespace Zav::geo2::wkt
