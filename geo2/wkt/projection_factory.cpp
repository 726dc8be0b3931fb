// The projection factory: name normalisation, parameter conversion, the
// decision list of create() and one builder per projection kind.
#include "geo2/wkt/projection_factory.h"

#include <algorithm>
#include <numbers>

#include "geo2/engine/datums/datum_sphere.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/equidistant_cylindrical.h"
#include "geo2/engine/projections/equidistant_cylindrical_spherical.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/new_zealand_map_grid.h"
#include "geo2/engine/projections/plate_carree.h"
#include "geo2/engine/projections/polar_stereographic.h"
#include "geo2/engine/projections/pseudo_mercator.h"
#include "geo2/engine/projections/stereographic.h"
#include "geo2/engine/projections/tangent_plane.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "geo2/engine/projections/transverse_mercator_south.h"

namespace Zav::geo2::wkt {
namespace {

namespace kw = keywords;

// Words of the decision list that no keyword holds.
constexpr std::string_view kOne = "one", kTwo = "two", kEquirectangular = "equirectangular",
                           kGoogle = "google", kOpenStreetMap = "openstreetmap", kPopular = "popular",
                           kVisualization = "visualization", kLaea = "laea";
constexpr std::string_view kSphereName = "spherical";

constexpr double kHalfPi = std::numbers::pi / 2;

std::string normalised_name(const std::string& name)
{
    std::string out = wkt_reader::lower_case(name);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

template <typename T, typename... Args>
std::unique_ptr<map_projection> make(Args&&... args)
{
    return std::make_unique<T>(std::forward<Args>(args)...);
}

}  // namespace

projection_factory::projection_factory(const datum_ellipsoid& ellipsoid, const std::string& name,
                                       const parameter_list& parameters, const unit_of_measure& angular_unit,
                                       const unit_of_measure& linear_unit, const unit_of_measure& scale_unit)
    : ellipsoid_(&ellipsoid),
      parameters_(&parameters),
      angular_unit_(&angular_unit),
      linear_unit_(&linear_unit),
      scale_unit_(&scale_unit),
      name_(normalised_name(name))
{
}

// --- queries ---------------------------------------------------------------

bool projection_factory::name_contains(std::string_view word) const
{
    return name_.find(word) != std::string::npos;
}

std::string projection_factory::variant() const
{
    const auto at = name_.find(kw::variant);
    if (at == std::string::npos)
        return {};
    const auto letter = name_.find_first_of("abc", at + kw::variant.size());
    return letter == std::string::npos ? std::string{} : std::string(1, name_[letter]);
}

const parameter_entry* projection_factory::find(std::string_view name) const
{
    const std::string key = wkt_reader::lower_case(name);
    for (const parameter_entry& entry : *parameters_) {
        if (entry.name == key)
            return &entry;
    }
    return nullptr;
}

bool projection_factory::has_parameter(std::string_view name) const { return find(name) != nullptr; }

double projection_factory::converted(std::string_view name, double absent, const unit_of_measure* default_unit) const
{
    const parameter_entry* entry = find(name);
    if (entry == nullptr)
        return absent;
    const double value = wkt_reader::to_double(entry->value);
    // The targets (radian, metre, unity) all have the factor 1.
    if (entry->unit.is_defined())
        return value * entry->unit.factor();
    if (default_unit != nullptr && default_unit->is_defined())
        return value * default_unit->factor();
    return value;
}

double projection_factory::angle_parameter(std::string_view name) const
{
    return converted(name, 0.0, angular_unit_);
}

double projection_factory::length_parameter(std::string_view name) const
{
    return converted(name, 0.0, linear_unit_);
}

double projection_factory::scale_factor() const { return converted(kw::scale_factor, 1.0, scale_unit_); }

vertex projection_factory::natural_origin() const
{
    return {angle_parameter(kw::central_meridian), angle_parameter(kw::latitude_of_origin), 0.0};
}

vertex projection_factory::false_origin() const
{
    return {length_parameter(kw::false_easting), length_parameter(kw::false_northing), 0.0};
}

double projection_factory::latitude_of_standard_parallel() const
{
    if (has_parameter(kw::standard_parallel_1))
        return angle_parameter(kw::standard_parallel_1);
    if (has_parameter(kw::latitude_of_standard_parallel))
        return angle_parameter(kw::latitude_of_standard_parallel);
    return angle_parameter(kw::latitude_of_origin);
}

// --- the decision list -----------------------------------------------------

std::unique_ptr<map_projection> projection_factory::create() const
{
    if (name_contains(kw::mercator))
        return create_mercator_family();
    if (name_contains(kw::lambert))
        return create_lambert_family();
    if (name_contains(kw::albers))
        return create_albers_equal_area();
    if (name_contains(kw::stereographic))
        return create_stereographic_family();
    if (name_contains(kw::new_zealand))
        return create_new_zealand_map_grid();
    if (name_contains(kw::swiss) && name_contains(kw::oblique))
        return create_swiss_oblique_cylindrical();
    if ((name_contains(kw::equidistant) && name_contains(kw::cylindrical)) || name_contains(kEquirectangular)) {
        return name_contains(kw::spherical) ? create_equidistant_cylindrical_spherical()
                                            : create_equidistant_cylindrical();
    }
    if (name_contains(kw::cassini))
        return create_cassini_soldner();
    if (name_contains(kw::polyconic))
        return create_american_polyconic();
    if (name_contains(kw::carree))
        return create_plate_carree();
    if (name_contains(kw::tangent))
        return create_tangent_plane();
    if (name_contains(kw::gauss) && (name_contains(kw::kruger) || name_contains(kw::boaga)))
        return create_transverse_mercator();
    if (name_contains(kGoogle) || name_contains(kOpenStreetMap) || name_contains(kPopular) ||
        name_contains(kVisualization))
        return create_pseudo_mercator();
    if (name_ == kLaea)
        return create_lambert_azimuthal_equal_area();
    return nullptr;
}

std::unique_ptr<map_projection> projection_factory::create_mercator_family() const
{
    const std::string v = variant();
    if (name_contains(kw::hotine)) {
        if (v == "c")
            return create_swiss_oblique_cylindrical();
        if (name_contains(kw::center) || v == "b")
            return create_hotine_oblique_mercator_b();
        return create_hotine_oblique_mercator_a();
    }
    if (name_contains(kw::oblique))
        return create_hotine_oblique_mercator_b();
    if (name_contains(kw::pseudo) || name_contains(kw::web) || name_contains(kw::auxiliary) ||
        name_contains(kw::spherical))
        return create_pseudo_mercator();
    if (name_contains(kw::transverse)) {
        return name_contains(kw::south) && name_contains(kw::orientated) ? create_transverse_mercator_south()
                                                                          : create_transverse_mercator();
    }
    if (name_contains(kw::one_sp) || v == "a") {
        if (has_parameter(kw::latitude_of_origin))
            return create_mercator_a();
        // An origin of exactly zero with no latitude is the web Mercator of
        // producers that spell it "Mercator_1SP".
        if (angle_parameter(kw::central_meridian) == 0.0 && length_parameter(kw::false_easting) == 0.0 &&
            length_parameter(kw::false_northing) == 0.0)
            return create_pseudo_mercator();
        return create_mercator_a();
    }
    if (name_contains(kw::two_sp) || v == "b")
        return has_parameter(kw::latitude_of_false_origin) ? create_mercator_c() : create_mercator_b();
    if (v == "c")
        return create_mercator_c();
    if (has_parameter(kw::latitude_of_false_origin))
        return create_mercator_c();
    return has_parameter(kw::standard_parallel_1) ? create_mercator_b() : create_mercator_a();
}

std::unique_ptr<map_projection> projection_factory::create_lambert_1sp_choice() const
{
    return name_contains(kw::west) ? create_lambert_conic_conformal_1sp_west() : create_lambert_conic_conformal_1sp();
}

std::unique_ptr<map_projection> projection_factory::create_lambert_2sp_choice() const
{
    if (name_contains(kw::belgium))
        return create_lambert_conic_conformal_2sp_belgium();
    if (name_contains(kw::michigan))
        return create_lambert_conic_conformal_2sp_michigan();
    return create_lambert_conic_conformal_2sp();
}

std::unique_ptr<map_projection> projection_factory::create_lambert_family() const
{
    if (name_contains(kw::one_sp) || name_contains(kOne))
        return create_lambert_1sp_choice();
    if (name_contains(kw::two_sp) || name_contains(kTwo))
        return create_lambert_2sp_choice();
    if (name_contains(kw::azimuthal))
        return create_lambert_azimuthal_equal_area();
    if (name_contains(kw::conformal) && name_contains(kw::conic)) {
        return has_parameter(kw::standard_parallel_1) && has_parameter(kw::standard_parallel_2)
                   ? create_lambert_2sp_choice()
                   : create_lambert_1sp_choice();
    }
    return nullptr;
}

std::unique_ptr<map_projection> projection_factory::create_stereographic_family() const
{
    const bool polar = name_contains(kw::polar) ||
                       (name_contains(kw::pole) && (name_contains(kw::north) || name_contains(kw::south)));
    if (!polar)
        return create_oblique_stereographic();
    const std::string v = variant();
    if (v == "c")
        return create_polar_stereographic_c();
    if (v == "b" || has_parameter(kw::standard_parallel_1) || has_parameter(kw::latitude_of_standard_parallel))
        return create_polar_stereographic_b();
    return create_polar_stereographic_a();
}

// --- builders ----------------------------------------------------------------

std::unique_ptr<map_projection> projection_factory::create_hotine_oblique_mercator_a() const
{
    const vertex centre{angle_parameter(kw::longitude_of_center), angle_parameter(kw::latitude_of_center), 0.0};
    const double azimuth = angle_parameter(kw::azimuth);
    const double rectified =
        has_parameter(kw::rectified_grid_angle) ? angle_parameter(kw::rectified_grid_angle) : azimuth;
    return make<hotine_oblique_mercator>(*ellipsoid_, centre, false_origin(), scale_factor(), azimuth, rectified);
}

std::unique_ptr<map_projection> projection_factory::create_hotine_oblique_mercator_b() const
{
    const vertex centre{angle_parameter(kw::longitude_of_center), angle_parameter(kw::latitude_of_center), 0.0};
    return make<hotine_oblique_mercator>(*ellipsoid_, centre, length_parameter(kw::false_easting),
                                         length_parameter(kw::false_northing), scale_factor(),
                                         angle_parameter(kw::azimuth), angle_parameter(kw::rectified_grid_angle));
}

std::unique_ptr<map_projection> projection_factory::create_swiss_oblique_cylindrical() const
{
    const vertex centre{angle_parameter(kw::longitude_of_center), angle_parameter(kw::latitude_of_center), 0.0};
    return make<hotine_oblique_mercator>(*ellipsoid_, centre, length_parameter(kw::false_easting),
                                         length_parameter(kw::false_northing), scale_factor(), kHalfPi, kHalfPi);
}

std::unique_ptr<map_projection> projection_factory::create_pseudo_mercator() const
{
    return make<pseudo_mercator>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_transverse_mercator() const
{
    return make<transverse_mercator>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_transverse_mercator_south() const
{
    return make<transverse_mercator_south>(*ellipsoid_, natural_origin(), length_parameter(kw::false_easting),
                                           length_parameter(kw::false_northing), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_mercator_a() const
{
    return make<mercator>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_mercator_b() const
{
    return make<mercator>(*ellipsoid_, angle_parameter(kw::central_meridian),
                          angle_parameter(kw::standard_parallel_1), false_origin());
}

std::unique_ptr<map_projection> projection_factory::create_mercator_c() const
{
    const double latitude = has_parameter(kw::latitude_of_false_origin)
                                ? angle_parameter(kw::latitude_of_false_origin)
                                : angle_parameter(kw::latitude_of_origin);
    const vertex false_origin_position{angle_parameter(kw::central_meridian), latitude, 0.0};
    return make<mercator>(*ellipsoid_, false_origin_position, angle_parameter(kw::standard_parallel_1),
                          false_origin());
}

std::unique_ptr<map_projection> projection_factory::create_lambert_conic_conformal_1sp() const
{
    return make<lambert_conic_conformal_1sp>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_lambert_conic_conformal_1sp_west() const
{
    return make<lambert_conic_conformal_1sp_west>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_lambert_conic_conformal_2sp() const
{
    return make<lambert_conic_conformal_2sp>(*ellipsoid_, natural_origin(), false_origin(), scale_factor(),
                                             angle_parameter(kw::standard_parallel_1),
                                             angle_parameter(kw::standard_parallel_2));
}

std::unique_ptr<map_projection> projection_factory::create_lambert_conic_conformal_2sp_belgium() const
{
    return make<lambert_conic_conformal_2sp_belgium>(*ellipsoid_, natural_origin(), false_origin(), scale_factor(),
                                                     angle_parameter(kw::standard_parallel_1),
                                                     angle_parameter(kw::standard_parallel_2));
}

std::unique_ptr<map_projection> projection_factory::create_lambert_conic_conformal_2sp_michigan() const
{
    return make<lambert_conic_conformal_2sp_michigan>(*ellipsoid_, natural_origin(), false_origin(), scale_factor(),
                                                      angle_parameter(kw::standard_parallel_1),
                                                      angle_parameter(kw::standard_parallel_2));
}

std::unique_ptr<map_projection> projection_factory::create_albers_equal_area() const
{
    return make<albers_equal_area>(*ellipsoid_, natural_origin(), false_origin(), scale_factor(),
                                   angle_parameter(kw::standard_parallel_1), angle_parameter(kw::standard_parallel_2));
}

std::unique_ptr<map_projection> projection_factory::create_oblique_stereographic() const
{
    return make<stereographic>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_polar_stereographic_a() const
{
    return make<polar_stereographic>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_polar_stereographic_b() const
{
    return make<polar_stereographic>(*ellipsoid_, angle_parameter(kw::central_meridian),
                                     latitude_of_standard_parallel(), false_origin());
}

std::unique_ptr<map_projection> projection_factory::create_polar_stereographic_c() const
{
    return make<polar_stereographic>(*ellipsoid_, angle_parameter(kw::central_meridian),
                                     latitude_of_standard_parallel(), length_parameter(kw::false_easting),
                                     length_parameter(kw::false_northing));
}

std::unique_ptr<map_projection> projection_factory::create_lambert_azimuthal_equal_area() const
{
    const vertex centre = has_parameter(kw::longitude_of_center)
                              ? vertex{angle_parameter(kw::longitude_of_center),
                                       angle_parameter(kw::latitude_of_center), 0.0}
                              : natural_origin();
    return make<lambert_azimuthal_equal_area>(*ellipsoid_, centre, false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_equidistant_cylindrical() const
{
    if (!has_parameter(kw::standard_parallel_1))
        return make<equidistant_cylindrical>(*ellipsoid_, natural_origin(), false_origin(), 1.0);
    return make<equidistant_cylindrical>(*ellipsoid_, angle_parameter(kw::central_meridian),
                                         angle_parameter(kw::standard_parallel_1), false_origin());
}

std::unique_ptr<map_projection> projection_factory::create_equidistant_cylindrical_spherical() const
{
    const auto build = [this](const auto& base) -> std::unique_ptr<map_projection> {
        if (!has_parameter(kw::standard_parallel_1))
            return make<equidistant_cylindrical_spherical>(base, natural_origin(), false_origin(), scale_factor());
        return make<equidistant_cylindrical_spherical>(base, natural_origin(), angle_parameter(kw::standard_parallel_1),
                                                       false_origin(), scale_factor());
    };
    if (!has_parameter(kw::radius_of_auxiliary_sphere))
        return build(*ellipsoid_);
    const datum_sphere sphere(std::string(kSphereName), length_parameter(kw::radius_of_auxiliary_sphere));
    return build(sphere);
}

std::unique_ptr<map_projection> projection_factory::create_new_zealand_map_grid() const
{
    return make<new_zealand_map_grid>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_cassini_soldner() const
{
    return make<cassini_soldner>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_american_polyconic() const
{
    return make<american_polyconic>(*ellipsoid_, natural_origin(), false_origin(), scale_factor());
}

std::unique_ptr<map_projection> projection_factory::create_plate_carree() const
{
    return make<plate_carree>(*ellipsoid_);
}

std::unique_ptr<map_projection> projection_factory::create_tangent_plane() const
{
    return make<tangent_plane>(*ellipsoid_, natural_origin(), false_origin(), scale_factor(),
                               length_parameter(kw::vertical_offset), angle_parameter(kw::rectified_grid_angle));
}

}  // namespace Zav::geo2::wkt
