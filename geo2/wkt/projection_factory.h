// Turns the free-text PROJECTION name of a WKT PROJCS and its PARAMETER list
// into one map projection object. Producers spell the same method in many
// ways, so the method is recognised by words in the normalised name, refined
// by a variant letter and by which parameters are present.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/vertex.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2::wkt {

/// A short-lived object for one PROJCS: it keeps pointers to the caller's
/// ellipsoid, parameter list and units (which must outlive it) and nothing
/// of them after create() returns. Used by one thread.
class projection_factory {
public:
    /// `name` is normalised: ASCII letters lower-cased (whatever the process
    /// locale), every "_" turned into a blank, nothing else changed.
    /// `angular_unit` is the default of angle parameters without a UNIT of
    /// their own (the GEOGCS unit), `linear_unit` that of lengths (the
    /// PROJCS unit), `scale_unit` that of the scale factor (unity).
    projection_factory(const datum_ellipsoid& ellipsoid, const std::string& name, const parameter_list& parameters,
                       const unit_of_measure& angular_unit, const unit_of_measure& linear_unit,
                       const unit_of_measure& scale_unit);

    /// The projection the decision list picks for the name, or null when no
    /// rule matches (nothing is reported). A constructor's exception
    /// (geo_error and the like) passes through unchanged.
    std::unique_ptr<map_projection> create() const;

    /// The normalised name.
    const std::string& name() const noexcept { return name_; }
    /// Plain substring test on the normalised name.
    bool name_contains(std::string_view word) const;
    /// The first "a", "b" or "c" after the first "variant" in the name, as a
    /// one-character text; empty when there is no "variant" or no letter
    /// follows it.
    std::string variant() const;
    /// The list holds an entry of that name (the key is lower-cased first).
    bool has_parameter(std::string_view name) const;
    /// The first entry of that name as a number (0 when absent or not a
    /// number) in radians, metres or as a ratio: times the factor of its own
    /// unit when defined, else of the default unit of its kind when defined,
    /// else unchanged.
    double angle_parameter(std::string_view name) const;
    double length_parameter(std::string_view name) const;
    /// scale_factor; 1 when absent.
    double scale_factor() const;
    /// (central_meridian, latitude_of_origin) in radians.
    vertex natural_origin() const;
    /// (false_easting, false_northing) in metres.
    vertex false_origin() const;

    // One builder per projection kind; each reads exactly the parameters its
    // constructor takes and builds one object.
    std::unique_ptr<map_projection> create_hotine_oblique_mercator_a() const;
    std::unique_ptr<map_projection> create_hotine_oblique_mercator_b() const;
    /// Hotine variant B with azimuth and rectified grid angle both π/2; the
    /// azimuth and rectified_grid_angle parameters are not read.
    std::unique_ptr<map_projection> create_swiss_oblique_cylindrical() const;
    std::unique_ptr<map_projection> create_pseudo_mercator() const;
    std::unique_ptr<map_projection> create_transverse_mercator() const;
    /// The south-orientated class from its (FE, FN) numbers constructor
    /// (orientation 1, signs kept).
    std::unique_ptr<map_projection> create_transverse_mercator_south() const;
    std::unique_ptr<map_projection> create_mercator_a() const;
    /// No scale factor is read.
    std::unique_ptr<map_projection> create_mercator_b() const;
    /// Latitude of the false origin from latitude_of_false_origin, else
    /// latitude_of_origin.
    std::unique_ptr<map_projection> create_mercator_c() const;
    std::unique_ptr<map_projection> create_lambert_conic_conformal_1sp() const;
    /// The west-orientated class from its false-origin pair constructor
    /// (orientation 3, stored false easting negated by the class).
    std::unique_ptr<map_projection> create_lambert_conic_conformal_1sp_west() const;
    std::unique_ptr<map_projection> create_lambert_conic_conformal_2sp() const;
    std::unique_ptr<map_projection> create_lambert_conic_conformal_2sp_belgium() const;
    std::unique_ptr<map_projection> create_lambert_conic_conformal_2sp_michigan() const;
    std::unique_ptr<map_projection> create_albers_equal_area() const;
    std::unique_ptr<map_projection> create_oblique_stereographic() const;
    std::unique_ptr<map_projection> create_polar_stereographic_a() const;
    /// Latitude of the standard parallel: standard_parallel_1, else
    /// latitude_of_standard_parallel, else latitude_of_origin (also for C).
    std::unique_ptr<map_projection> create_polar_stereographic_b() const;
    std::unique_ptr<map_projection> create_polar_stereographic_c() const;
    /// Centre from longitude_of_center/latitude_of_center when
    /// longitude_of_center is given, else the natural origin.
    std::unique_ptr<map_projection> create_lambert_azimuthal_equal_area() const;
    /// Without standard_parallel_1 a scale of exactly 1 (scale_factor unread).
    std::unique_ptr<map_projection> create_equidistant_cylindrical() const;
    /// On a sphere named "spherical" of radius_of_auxiliary_sphere when given,
    /// else on the ellipsoid.
    std::unique_ptr<map_projection> create_equidistant_cylindrical_spherical() const;
    std::unique_ptr<map_projection> create_new_zealand_map_grid() const;
    std::unique_ptr<map_projection> create_cassini_soldner() const;
    std::unique_ptr<map_projection> create_american_polyconic() const;
    /// Reads no parameter.
    std::unique_ptr<map_projection> create_plate_carree() const;
    /// With vertical_offset (a length) and rectified_grid_angle (an angle).
    std::unique_ptr<map_projection> create_tangent_plane() const;

private:
    std::unique_ptr<map_projection> create_mercator_family() const;
    std::unique_ptr<map_projection> create_lambert_family() const;
    std::unique_ptr<map_projection> create_stereographic_family() const;
    std::unique_ptr<map_projection> create_lambert_1sp_choice() const;
    std::unique_ptr<map_projection> create_lambert_2sp_choice() const;

    const parameter_entry* find(std::string_view name) const;
    double converted(std::string_view name, double absent, const unit_of_measure* default_unit) const;
    double latitude_of_standard_parallel() const;

    const datum_ellipsoid* ellipsoid_;
    const parameter_list* parameters_;
    const unit_of_measure* angular_unit_;
    const unit_of_measure* linear_unit_;
    const unit_of_measure* scale_unit_;
    std::string name_;
};

}  // namespace Zav::geo2::wkt
